#include "platform/Locale.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

struct LocaleId {
    const char* name;  // language_TERRITORY; the first row of a language is its primary territory
    std::uint32_t lcid;
};

constexpr LocaleId kLocales[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"de_DE", 0x0407},
    {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C},
    {"fr_CH", 0x100C}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"it_IT", 0x0410}, {"ja_JP", 0x0411},
    {"ko_KR", 0x0412}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"ru_RU", 0x0419}, {"pt_BR", 0x0416},
    {"pt_PT", 0x0816}, {"nl_NL", 0x0413}, {"sv_SE", 0x041D}, {"pl_PL", 0x0415}, {"cs_CZ", 0x0405},
    {"da_DK", 0x0406}, {"fi_FI", 0x040B}, {"nb_NO", 0x0414}, {"hu_HU", 0x040E}, {"tr_TR", 0x041F},
};

constexpr std::uint32_t kEnglishUnitedStates = 0x0409;

}  // namespace

std::uint32_t LcidOfLocaleName(const std::string& name)
{
    std::string_view text = name;
    text = text.substr(0, text.find_first_of(".@"));
    const std::string_view language = text.substr(0, text.find('_'));
    if (language.empty())
        return kEnglishUnitedStates;
    for (const LocaleId& locale : kLocales)
        if (text == locale.name)
            return locale.lcid;
    for (const LocaleId& locale : kLocales)
        if (std::string_view(locale.name).substr(0, std::string_view(locale.name).find('_')) == language)
            return locale.lcid;
    return kEnglishUnitedStates;
}

std::uint32_t SystemDefaultLcid()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return LcidOfLocaleName(value);
    }
    return kEnglishUnitedStates;
}

}  // namespace platform
