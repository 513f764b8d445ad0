/*
 * Maps POSIX locale names to Windows locale identifiers, and those to abbreviated language names,
 * through one constant table scanned from the top. The system default comes from the environment,
 * whose chosen value goes through the same name lookup. Failed lookups fall back to United States
 * English, so callers get no error to handle.
 */
#include "platform/Locale.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

struct LocaleId {
    // language_TERRITORY; the first row of a language is its primary territory. Null for
    // a locale no POSIX name stands for (Spanish with the traditional sort).
    const char* name;
    std::uint32_t lcid;
    const char* abbreviation;  // the abbreviated language name Windows gives the locale
};

// Row order matters: a language without a known territory takes its first named row, so a new
// territory belongs below its language's primary one.
constexpr LocaleId kLocales[] = {
    {"en_US", 0x0409, "ENU"}, {"en_GB", 0x0809, "ENG"}, {"en_AU", 0x0C09, "ENA"}, {"en_CA", 0x1009, "ENC"},
    {"en_NZ", 0x1409, "ENZ"}, {"en_IE", 0x1809, "ENI"}, {"de_DE", 0x0407, "DEU"}, {"de_CH", 0x0807, "DES"},
    {"de_AT", 0x0C07, "DEA"}, {"fr_FR", 0x040C, "FRA"}, {"fr_BE", 0x080C, "FRB"}, {"fr_CA", 0x0C0C, "FRC"},
    {"fr_CH", 0x100C, "FRS"}, {"es_ES", 0x0C0A, "ESN"}, {"es_MX", 0x080A, "ESM"}, {nullptr, 0x040A, "ESP"},
    {"it_IT", 0x0410, "ITA"}, {"it_CH", 0x0810, "ITS"}, {"ja_JP", 0x0411, "JPN"}, {"ko_KR", 0x0412, "KOR"},
    {"zh_CN", 0x0804, "CHS"}, {"zh_TW", 0x0404, "CHT"}, {"ru_RU", 0x0419, "RUS"}, {"pt_BR", 0x0416, "PTB"},
    {"pt_PT", 0x0816, "PTG"}, {"nl_NL", 0x0413, "NLD"}, {"nl_BE", 0x0813, "NLB"}, {"sv_SE", 0x041D, "SVE"},
    {"pl_PL", 0x0415, "PLK"}, {"cs_CZ", 0x0405, "CSY"}, {"da_DK", 0x0406, "DAN"}, {"fi_FI", 0x040B, "FIN"},
    {"nb_NO", 0x0414, "NOR"}, {"hu_HU", 0x040E, "HUN"}, {"tr_TR", 0x041F, "TRK"}, {"ar_SA", 0x0401, "ARA"},
    {"bg_BG", 0x0402, "BGR"}, {"ca_ES", 0x0403, "CAT"}, {"el_GR", 0x0408, "ELL"}, {"he_IL", 0x040D, "HEB"},
    {"is_IS", 0x040F, "ISL"}, {"ro_RO", 0x0418, "ROM"}, {"hr_HR", 0x041A, "HRV"}, {"sk_SK", 0x041B, "SKY"},
    {"th_TH", 0x041E, "THA"}, {"id_ID", 0x0421, "IND"}, {"uk_UA", 0x0422, "UKR"}, {"sl_SI", 0x0424, "SLV"},
    {"et_EE", 0x0425, "ETI"}, {"lv_LV", 0x0426, "LVI"}, {"lt_LT", 0x0427, "LTH"}, {"vi_VN", 0x042A, "VIT"},
};

// Without an underscore, find gives npos and substr keeps the whole name, so "ja" stays "ja". The
// view points into the caller's characters.
std::string_view LanguageOf(std::string_view localeName)
{
    return localeName.substr(0, localeName.find('_'));
}

constexpr std::uint32_t kEnglishUnitedStates = 0x0409;

}  // namespace

std::uint32_t LcidOfLocaleName(const std::string& name)
{
    std::string_view text = name;
    // Cuts the codeset and modifier: "de_DE.UTF-8" becomes "de_DE".
    text = text.substr(0, text.find_first_of(".@"));
    const std::string_view language = LanguageOf(text);
    if (language.empty())
        return kEnglishUnitedStates;
    // The exact match runs first, so "de_CH" gives 0x0807 and not the 0x0407 of the earlier German
    // row.
    for (const LocaleId& locale : kLocales)
        if (locale.name && text == locale.name)
            return locale.lcid;
    // An unlisted territory falls back to its language: "de_LU" gives 0x0407.
    for (const LocaleId& locale : kLocales)
        if (locale.name && LanguageOf(locale.name) == language)
            return locale.lcid;
    return kEnglishUnitedStates;
}

std::uint32_t SystemDefaultLcid()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, but "C" in LC_ALL ends the search with 0x0409
        // whatever LANG holds.
        if (value && *value)
            return LcidOfLocaleName(value);
    }
    return kEnglishUnitedStates;
}

std::string AbbreviatedLanguageName(std::uint32_t lcid)
{
    // Rows without a POSIX name count here too, so 0x040A gives "ESP".
    for (const LocaleId& locale : kLocales)
        if (locale.lcid == lcid)
            return locale.abbreviation;
    return "ENU";
}

}  // namespace platform
