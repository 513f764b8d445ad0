/*
 * Checks the mapping from POSIX-style locale names to Windows language ids, and from those ids to
 * three-letter language names. The id found for a name is fed to the second lookup, so a table row
 * covers both steps.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

TEST(Locale, LocaleNamesGiveTheirWindowsIdAndLanguageName)
{
    struct Case {
        const char* name;
        std::uint32_t lcid;
        const char* language;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407, "DEU"},
        {"de_AT", 0x0C07, "DEA"},
        {"es_ES@euro", 0x0C0A, "ESN"},
        {"ja", 0x0411, "JPN"},        // a language alone: its primary territory
        {"pt", 0x0416, "PTB"},
        {"zh", 0x0804, "CHS"},
        {"zh_TW.Big5", 0x0404, "CHT"},
        {"uk_UA.UTF-8", 0x0422, "UKR"},
        {"de_LU", 0x0407, "DEU"},     // an unknown territory: the language's primary one
        {"C", 0x0409, "ENU"},
        {"POSIX", 0x0409, "ENU"},
        {"", 0x0409, "ENU"},
        {"xx_YY", 0x0409, "ENU"},
        {"_DE", 0x0409, "ENU"},
    };
    for (const Case& c : cases) {
        const std::uint32_t lcid = platform::LcidOfLocaleName(c.name);
        EXPECT_EQ(lcid, c.lcid) << c.name;
        EXPECT_EQ(platform::AbbreviatedLanguageName(lcid), c.language) << c.name;
    }
}

TEST(Locale, IdsWithoutALocaleNameStillHaveTheirLanguageName)
{
    // 0x040A and 0x0C0A share the low ten bits 0x00A, the primary language, and differ in the
    // sublanguage above them, so one name cannot serve both.
    EXPECT_EQ(platform::AbbreviatedLanguageName(0x040A), "ESP");  // Spanish, traditional sort
    EXPECT_EQ(platform::AbbreviatedLanguageName(0x7FFF), "ENU");
    EXPECT_EQ(platform::AbbreviatedLanguageName(0), "ENU");
}
