/*
 * Checks how ConfigMgr takes its fields from the settings file, saves them, copies them and
 * expands path templates. The fixture makes an empty INI file, installs it as the current one and
 * prepares the tables; a test then writes keys, calls Load and inspects the fields. Load can be
 * repeated on one object to pick up later edits of the file. Saving depends on the `changed` flag,
 * which Load leaves clear.
 */
#include "cmn/core/AFilenameString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/IniFile.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own empty settings file. `m_path` is computed from `m_temp`, so the folder
// has to be declared first.
class ConfigMgrTest : public testing::Test {
protected:
    ConfigMgrTest()
    {
        testsupport::WriteFileBytes(m_path, "");
        m_ini.Init(m_path.c_str(), "Orvanel", "QEN");
        // ConfigMgr is not handed the file; it finds it through this global pointer. The
        // destructor resets it because `m_ini` goes away with the fixture.
        SetIniFile(&m_ini);
        // The tables are set up before anything is loaded; the test that reloads a saved file
        // keeps the same order.
        m_config.InitTables();
        m_config.SetDefaults();
    }
    ~ConfigMgrTest() override { SetIniFile(nullptr); }

    void Write(const char* key, const char* value) { m_ini.WriteString(key, value); }

    testsupport::TempDir m_temp;
    std::string m_path = m_temp.File("QEN.INI");
    IniFile m_ini;
    ConfigMgr m_config;
};

// Pins down the values used when no key is present. They matter to existing users: changing one
// alters the behaviour of settings files that do not mention it.
TEST_F(ConfigMgrTest, EmptyFileGivesEveryDefault)
{
    m_config.Load();
    EXPECT_EQ(m_config.switches, (std::vector<std::uint8_t>{1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_config.integers, (std::vector<std::int32_t>{0, 3, 1, 20, 3}));
    char viewer[64];
    // The result is the length of the text, 8 for "xdg-open".
    EXPECT_EQ(m_config.GetString(1, viewer, sizeof viewer), 8);
    EXPECT_STREQ(viewer, "xdg-open");
    const bool lineModes[] = {1, 1, 0, 1, 0, 1, 0, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(m_config.GetSwitch(k), lineModes[k]) << k;
    EXPECT_EQ(m_config.crossProbing, 1);
    EXPECT_EQ(m_config.cursorStep, 25);
    EXPECT_EQ(m_config.GetRotationStep(), 450);
    EXPECT_FLOAT_EQ(m_config.zoomFactor, 2.0f);
    EXPECT_EQ(m_config.option7371, 100);
    EXPECT_EQ(m_config.displayUnit, 0);
    // Filling in defaults does not count as a change, so a later Save has nothing to write.
    EXPECT_FALSE(m_config.changed);
    // There are eight line modes, 0 to 7, so 8 is the first index out of range: a failed check and
    // false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(m_config.GetSwitch(8)));
}

TEST_F(ConfigMgrTest, NamedFieldsFromTheFile)
{
    // The three values serve modes 1, 3 and 5, giving off, on, off. Mode 7, off with an empty
    // file, is expected on after this short list and off after the four values further down.
    Write("LineModes", "0 1 0");
    // A factor of exactly 1.0 is refused and the default of 2.0 stays, as happens with 0.5 below;
    // 1.5 is accepted.
    Write("ZoomFactor", "1.0");
    Write("RotationStep", "900");
    Write("DisplayUnit", "2");
    Write("CrossProbing", "256");
    Write("Switch7", "1");
    Write("MetricDecimals", "4");
    Write("Viewer", "less -R");
    m_config.Load();
    EXPECT_FALSE(m_config.GetSwitch(1));
    EXPECT_TRUE(m_config.GetSwitch(3));
    EXPECT_FALSE(m_config.GetSwitch(5));
    EXPECT_TRUE(m_config.GetSwitch(7));
    EXPECT_FLOAT_EQ(m_config.zoomFactor, 2.0f);
    EXPECT_EQ(m_config.rotationStep, 900);
    EXPECT_EQ(m_config.displayUnit, 2);
    EXPECT_EQ(m_config.crossProbing, 0);  // the low byte of 256
    EXPECT_EQ(m_config.switches[7], 1);
    EXPECT_EQ(m_config.integers[4], 4);
    EXPECT_EQ(m_config.strings[1], "less -R");

    Write("ZoomFactor", "0.5");
    m_config.Load();
    EXPECT_FLOAT_EQ(m_config.zoomFactor, 2.0f);
    Write("ZoomFactor", "1.5");
    Write("LineModes", "1 0 1 0");
    m_config.Load();
    EXPECT_FLOAT_EQ(m_config.zoomFactor, 1.5f);
    EXPECT_FALSE(m_config.GetSwitch(7));
}

// Saves twice: once with nothing changed, where the bytes of the file must stay the same, and once
// after a change, where a second object must read the same values back.
TEST_F(ConfigMgrTest, SaveWritesOnlyWhenChangedAndReloadsTheSame)
{
    Write("RotationStep", "900");
    const std::string before = testsupport::ReadFileBytes(m_path);
    m_config.Load();
    m_config.Save();
    EXPECT_EQ(testsupport::ReadFileBytes(m_path), before);

    // This call sets `changed`. The two fields below are assigned directly, yet they reach the
    // file through the same save.
    m_config.SetString(3, "12.5mil");
    m_config.lineModes[3] = 0;
    m_config.zoomFactor = 3.0f;
    EXPECT_TRUE(m_config.changed);
    m_config.Save();
    EXPECT_FALSE(m_config.changed);

    ConfigMgr reloaded;
    reloaded.InitTables();
    reloaded.Load();
    EXPECT_EQ(reloaded.strings[3], "12.5mil");
    EXPECT_FALSE(reloaded.GetSwitch(3));
    EXPECT_FLOAT_EQ(reloaded.zoomFactor, 3.0f);
    // 900 came from the file and was not touched afterwards, so the save must have carried it
    // along.
    EXPECT_EQ(reloaded.rotationStep, 900);
    EXPECT_EQ(reloaded.switches, m_config.switches);
}

// Copies twice, from `m_config` to `copy` to `back`, so that a field lost on either way shows up.
// The `changed` flag and the mapped strings travel with the rest, and the targets need no
// InitTables first.
TEST_F(ConfigMgrTest, CopyToRoundTrip)
{
    m_config.Load();
    m_config.SetMappedString(25300, "<dir>/out");
    m_config.displayUnit = 2;
    ConfigMgr copy;
    ASSERT_TRUE(m_config.CopyTo(&copy));
    copy.SetString(1, "other");
    copy.changed = true;
    ConfigMgr back;
    ASSERT_TRUE(copy.CopyTo(&back));
    EXPECT_EQ(back.strings[1], "other");
    EXPECT_EQ(back.displayUnit, 2);
    EXPECT_TRUE(back.changed);
    CString mapped;
    EXPECT_TRUE(back.GetMappedString(25300, &mapped));
    EXPECT_EQ(mapped, "<dir>/out");
    // Clone returns a new object that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<ConfigMgr> clone(m_config.Clone());
    EXPECT_EQ(clone->strings, m_config.strings);
}

TEST_F(ConfigMgrTest, ExpandTemplate)
{
    m_config.Load();
    struct Case {
        const char* pattern;
        const char* path;
        bool ok;
        const char* expected;
    };
    // An unknown variable stays as written, brackets included. A stray ">" or a second "<" inside
    // a variable fails the expansion, but a "<" left open at the end succeeds and drops the
    // unfinished part, so "x<name" gives "x".
    const Case cases[] = {
        {"<a>x", "c:\\d\\b.pcb", true, "<a>x"},
        {"<dir>\\<name>.rep", "c:\\work\\board.pcb", true, "c:\\work\\board.rep"},
        {"<name><path>", "c:\\work\\board.pcb", false, ""},  // the third variable is empty
        {"a>b", "c:\\x.pcb", false, ""},
        {"<<name>", "c:\\x.pcb", false, ""},
        {"x<name", "c:\\x.pcb", true, "x"},
    };
    for (const Case& c : cases) {
        m_config.SetMappedString(25300, c.pattern);
        CString out;
        EXPECT_EQ(m_config.ExpandTemplate(25300, AFilenameString(c.path), &out), c.ok) << c.pattern;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.pattern;
        }
    }
    // String 4 supplies <path>. While it was empty the third case above failed; with "/srv/out"
    // the template gives "/srv/out/b", the name losing its folder and extension.
    m_config.SetString(4, "/srv/out");
    m_config.SetMappedString(25300, "<path>/<name>");
    CString out;
    EXPECT_TRUE(m_config.ExpandTemplate(25300, AFilenameString("c:\\b.pcb"), &out));
    EXPECT_EQ(out, "/srv/out/b");
    // No template was set under this id, so there is nothing to expand.
    EXPECT_FALSE(m_config.ExpandTemplate(25999, AFilenameString("c:\\b.pcb"), &out));
}

}  // namespace
