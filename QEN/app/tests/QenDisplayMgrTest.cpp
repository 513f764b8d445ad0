/*
 * Checks how display settings travel between QenDisplayMgr and the program's INI file. Most cases
 * install a private file through IniFixture, write keys as text, and compare what Load makes of
 * them with the defaults. Save goes the other way and writes only while displaySettingsModified is
 * set. Colours are stored as hexadecimal text, and the four colours of a layer share one key.
 */
#include "QEN/app/QenDisplayMgr.h"

#include "cmn/core/IniFile.h"
#include "platform/Profile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A private QEN.INI installed as the program's INI file, its current section "Orvanel".
class IniFixture {
public:
    // Path() reads the temporary folder, which is declared ahead of the INI object and so already
    // exists. The file installed before is remembered for the destructor to put back.
    IniFixture()
    {
        EXPECT_TRUE(ini.Init(Path().c_str(), "Orvanel", "QEN"));
        previous = GetIniFile();
        SetIniFile(&ini);
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead IniFile.
    ~IniFixture() { SetIniFile(previous); }
    // A copy would hold its own IniFile and restore the global pointer a second time.
    IniFixture(const IniFixture&) = delete;
    IniFixture& operator=(const IniFixture&) = delete;

    std::string Path() const { return folder.File("QEN.INI"); }
    // Writes straight to the file instead of through the installed IniFile, so tests call it
    // before Load.
    void Write(const char* key, const char* value)
    {
        platform::WritePrivateProfileString("Orvanel", key, value, Path());
    }
    std::string Read(const char* key) const
    {
        char value[256] = "";
        // The default text tells an absent key from one stored with an empty value.
        platform::GetPrivateProfileString("Orvanel", key, "<missing>", value, sizeof value, Path());
        return value;
    }

    testsupport::TempDir folder;
    IniFile ini;

private:
    IniFile* previous = nullptr;
};

TEST(QenDisplayMgr, WithoutKeysEverySettingKeepsItsDefault)
{
    IniFixture fixture;
    QenDisplayMgr display;
    display.Load();
    EXPECT_EQ(display.backgroundColor(), 0x000000u);
    EXPECT_EQ(display.gridColor, 0xFFFFFFu);
    EXPECT_EQ(display.coarseGridColor, 0x00FF00u);
    EXPECT_EQ(display.selectionColor(), 0x00FFFFu);
    EXPECT_EQ(display.highlightColor(), 0xFFFF00u);
    EXPECT_EQ(display.fixedColor(), 0x008080u);
    EXPECT_EQ(display.placementAreaColor, 0xF0CAA6u);
    EXPECT_EQ(display.markBColor, 0xC0DCC0u);
    EXPECT_EQ(display.markAColor, 0xF0FBFFu);
    EXPECT_EQ(display.GetLayerColor(1, 1), 0x0000FFu);
    EXPECT_EQ(display.GetLayerColor(1, 2), 0xFFFFFFu);
    EXPECT_EQ(display.GetLayerColor(2, 3), 0x008000u);
    EXPECT_EQ(display.GetLayerColor(3, 2), 0xFFFF00u);
    EXPECT_TRUE(display.showScrollBars);
    EXPECT_FALSE(display.GetDisplayFlag());
    EXPECT_TRUE(display.showToolTips);
    EXPECT_TRUE(display.showRefDesLabels);
    EXPECT_TRUE(display.markType10Pads);
    EXPECT_EQ(display.maxRefDesLabelHeight, 72);
    EXPECT_TRUE(display.UseFixedColor());
    EXPECT_FALSE(display.displaySettingsModified);
}

TEST(QenDisplayMgr, LayerValuesAreListedAsOneTwoFourThree)
{
    IniFixture fixture;
    // The third number belongs to value 4 and the fourth to value 3, so 80 lands in value 4 and
    // 8000 in value 3.
    fixture.Write("LayerColors1", "ff ffffff 80 8000");
    QenDisplayMgr display;
    display.Load();
    EXPECT_EQ(display.GetLayerColor(1, 1), 0xFFu);
    EXPECT_EQ(display.GetLayerColor(1, 2), 0xFFFFFFu);
    EXPECT_EQ(display.GetLayerColor(1, 4), 0x80u);
    EXPECT_EQ(display.GetLayerColor(1, 3), 0x8000u);
}

TEST(QenDisplayMgr, ALayerSetThatIsNotFourNumbersTakesTheFallbackColour)
{
    struct Case {
        const char* key;
        const char* value;
        int layer;
        std::uint32_t expected;
    };
    // A bad list is dropped whole: "1 2 3" does not even set value 1 to 1. All four values take
    // one colour, which differs by layer: 0x0000FF for layer 1, 0x00FF00 for layer 2.
    const Case kCases[] = {
        {"LayerColors1", "1 2 3", 1, 0x0000FF},
        {"LayerColors2", "zz", 2, 0x00FF00},
    };
    for (const Case& c : kCases) {
        // A new fixture for each case gives it an empty folder, so no key from the case before is
        // read.
        IniFixture fixture;
        fixture.Write(c.key, c.value);
        QenDisplayMgr display;
        display.Load();
        for (int value = 1; value <= 4; ++value)
            EXPECT_EQ(display.GetLayerColor(c.layer, value), c.expected) << c.value << " value " << value;
    }
}

TEST(QenDisplayMgr, TheLabelHeightIsTakenOnlyAboveZero)
{
    struct Case {
        const char* value;
        int expected;
    };
    // Zero, negative numbers and text that is no number all leave the default of 72; 40 replaces
    // it.
    const Case kCases[] = {{"0", 72}, {"-5", 72}, {"abc", 72}, {"40", 40}};
    for (const Case& c : kCases) {
        IniFixture fixture;
        fixture.Write("MaxRefDesLabelHeight", c.value);
        QenDisplayMgr display;
        display.Load();
        EXPECT_EQ(display.maxRefDesLabelHeight, c.expected) << c.value;
    }
}

TEST(QenDisplayMgr, ColoursAndSwitchesAreReadAndBadValuesIgnored)
{
    IniFixture fixture;
    fixture.Write("BackgroundColor", "102030");
    // Text that does not parse leaves the colour at its default, 0xFF0000.
    fixture.Write("ConnectionColor", "not hex");
    fixture.Write("ShowScrollBars", "256");  // low byte 0
    fixture.Write("DisplayFlag", "1");
    QenDisplayMgr display;
    display.Load();
    EXPECT_EQ(display.backgroundColor(), 0x102030u);
    EXPECT_EQ(display.connectionColor, 0xFF0000u);
    // The default is true, so false shows that 256 was read and not skipped as a bad value.
    EXPECT_FALSE(display.showScrollBars);
    EXPECT_TRUE(display.GetDisplayFlag());
}

TEST(QenDisplayMgr, NothingIsWrittenUnlessAPageChangedASetting)
{
    IniFixture fixture;
    QenDisplayMgr display;
    display.Load();
    // Assigning the field does not raise displaySettingsModified, so the Save below has nothing to
    // do.
    display.gridColor = 0x123456;
    display.Save();
    EXPECT_EQ(fixture.Read("GridColor"), "<missing>");
    // Stronger than the missing key: not even a section heading reached the file.
    EXPECT_EQ(testsupport::ReadFileBytes(fixture.Path()), "");
}

TEST(QenDisplayMgr, SavedSettingsLoadBackTheSame)
{
    IniFixture fixture;
    {
        QenDisplayMgr display;
        // The arguments are layer, colour, value. Each colour is 0x11 times its value, so any
        // mix-up of positions shows in the checks below.
        display.SetLayerColor(1, 0x000011, 1);
        display.SetLayerColor(1, 0x000022, 2);
        display.SetLayerColor(1, 0x000033, 3);
        display.SetLayerColor(1, 0x000044, 4);
        display.setHighlightColor(0xABCDEF);
        display.placementAreaColor = 0x010203;
        display.showToolTips = false;
        display.SetDisplayFlag(true);
        display.maxRefDesLabelHeight = 50;
        // Raised by hand, as a settings page would; without it Save writes nothing.
        display.displaySettingsModified = true;
        display.Save();
        EXPECT_FALSE(display.displaySettingsModified);
    }
    // Value 4 is written ahead of value 3, the same order Load expects, in lower-case hexadecimal
    // without leading zeros.
    EXPECT_EQ(fixture.Read("LayerColors1"), "11 22 44 33");
    EXPECT_EQ(fixture.Read("HighlightColor"), "abcdef");
    EXPECT_EQ(fixture.Read("ShowToolTips"), "0");
    EXPECT_EQ(fixture.Read("MaxRefDesLabelHeight"), "50");

    // A fresh manager, so whatever differs from the defaults can only have come from the file.
    QenDisplayMgr loaded;
    loaded.Load();
    for (int value = 1; value <= 4; ++value)
        EXPECT_EQ(loaded.GetLayerColor(1, value), static_cast<std::uint32_t>(0x11 * value));
    EXPECT_EQ(loaded.highlightColor(), 0xABCDEFu);
    EXPECT_EQ(loaded.placementAreaColor, 0x010203u);
    EXPECT_FALSE(loaded.showToolTips);
    EXPECT_TRUE(loaded.GetDisplayFlag());
    EXPECT_EQ(loaded.maxRefDesLabelHeight, 50);
}

TEST(QenDisplayMgr, WithoutAnIniFileLoadAndSaveReport)
{
    // There is no fixture here, so the installed file is put back by hand at the end. The checks
    // between use EXPECT, which does not leave the test early and skip that.
    IniFile* previous = GetIniFile();
    SetIniFile(nullptr);
    QenDisplayMgr display;
    EXPECT_ASSERTS(1, display.Load());
    // An unmodified manager writes nothing, so the flag is set to make Save need the file; it then
    // raises one assertion.
    display.displaySettingsModified = true;
    EXPECT_ASSERTS(1, display.Save());
    SetIniFile(previous);
}

}  // namespace
