/*
 * Checks reading and writing of INI files through the profile functions, with real files in a
 * temporary folder. Each test lays down exact bytes or builds a file by successive calls, then
 * compares answers, buffers and the bytes left on disk. Plain value lookups go through one helper.
 * The truncation test calls the function itself, because there the count and the closing zeros are
 * the subject.
 */
#include "platform/Profile.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

std::string Read(const std::string& path, const char* section, const char* key, unsigned size = 64,
                 const char* fallback = "dflt")
{
    // The '#' fill makes a wrong count visible: if it runs past what was stored, stray characters
    // end up in the result and the comparison fails.
    std::string buffer(size, '#');
    const unsigned count = platform::GetPrivateProfileString(section, key, fallback, buffer.data(), size, path);
    return buffer.substr(0, count);
}

TEST(Profile, ReadsValuesWithTheSystemRules)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("test.ini");
    // The line ends are mixed on purpose. Single ends with a lone carriage return, so Mixed is
    // found as a key only if that ends a line too.
    testsupport::WriteFileBytes(path,
                                "[Main]\r\n"
                                "  Name =  spaced value  \r\n"
                                "Quoted=\"  inner  \"\n"
                                "Single='x'\r"
                                "Mixed=\"x'\r\n"
                                "Empty=\r\n"
                                "[ Other ]\r\n"
                                "name=other\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Only a matching pair of quotes is taken off, and blanks inside it stay; Mixed keeps both of
    // its unequal quotes. A key with nothing after the sign gives an empty text, not the fallback.
    const Case cases[] = {
        {"Main", "Name", "spaced value"}, {"MAIN", "name", "spaced value"}, {"main", "QUOTED", "  inner  "},
        {"Main", "Single", "x"},          {"Main", "Mixed", "\"x'"},       {"Main", "Empty", ""},
        {"other", "NAME", "other"},       {"Main", "absent", "dflt"},      {"Nowhere", "Name", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(path, c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(Read(temp.File("missing.ini"), "Main", "Name"), "dflt");
    // The fallback loses its trailing blanks as well.
    EXPECT_EQ(Read(path, "Main", "absent", 64, "trail  "), "trail");
}

TEST(Profile, TruncationAnswersSizeMinusOneAndMinusTwo)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("test.ini");
    testsupport::WriteFileBytes(path, "[S]\r\nalpha=0123456789\r\nbeta=1\r\n");
    char buffer[8];
    // Ten digits into 8 bytes: seven are kept, the eighth byte is the terminator, and the answer
    // is 7.
    EXPECT_EQ(platform::GetPrivateProfileString("S", "alpha", "", buffer, sizeof buffer, path), 7u);
    EXPECT_STREQ(buffer, "0123456");

    char keys[32];
    const unsigned listed = platform::GetPrivateProfileString("S", nullptr, "", keys, sizeof keys, path);
    // "alpha" and "beta" with a terminator each make 6 + 5 = 11. The extra zero that closes the
    // list is not counted, so 12 bytes are compared.
    EXPECT_EQ(listed, 11u);
    EXPECT_EQ(std::string(keys, 12), std::string("alpha\0beta\0\0", 12));

    char small[8];
    // A list that does not fit answers size minus two, here 6, and the last two bytes are both
    // zero.
    EXPECT_EQ(platform::GetPrivateProfileString("S", nullptr, "", small, sizeof small, path), 6u);
    EXPECT_EQ(small[6], '\0');
    EXPECT_EQ(small[7], '\0');

    // "alpha" and its terminator fill all but the last byte: "beta" has no room at all.
    char tight[7];
    EXPECT_EQ(platform::GetPrivateProfileString("S", nullptr, "", tight, sizeof tight, path), 5u);
    EXPECT_EQ(std::string(tight, 7), std::string("alpha\0\0", 7));

    char sections[16];
    EXPECT_EQ(platform::GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, path), 2u);
    EXPECT_EQ(std::string(sections, 3), std::string("S\0\0", 3));
}

TEST(Profile, WritesCreateDeleteAndKeepTheRest)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("new.ini");
    EXPECT_NE(platform::WritePrivateProfileString("First", "a", "1", path), 0);
    EXPECT_NE(platform::WritePrivateProfileString("Second", "b", "2", path), 0);
    // Names match whatever their case, and the spelling already in the file stays: this changes
    // the value of "a" under "[First]".
    EXPECT_NE(platform::WritePrivateProfileString("FIRST", "A", "one", path), 0);
    EXPECT_NE(platform::WritePrivateProfileString("first", "c", "3", path), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "[First]\r\na=one\r\nc=3\r\n\r\n[Second]\r\nb=2\r\n");

    // A null value deletes the key and a null key deletes the whole section. The blank line that
    // stood before the section remains.
    EXPECT_NE(platform::WritePrivateProfileString("First", "a", nullptr, path), 0);
    EXPECT_NE(platform::WritePrivateProfileString("Second", nullptr, nullptr, path), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "[First]\r\nc=3\r\n\r\n");
}

TEST(Profile, ReadOnlyFileIsNotWritten)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("ro.ini");
    testsupport::WriteFileBytes(path, "[S]\r\nk=v\r\n");
    // Only the file's mode changes, not the folder's, so the refusal has to come from the file
    // itself.
    chmod(path.c_str(), 0444);
    EXPECT_EQ(platform::WritePrivateProfileString("S", "k", "new", path), 0);
    EXPECT_EQ(Read(path, "S", "k"), "v");
}

TEST(Profile, WinIniLivesInTheConfigurationFolder)
{
    testsupport::TempDir temp;
    testsupport::EnvOverride config("TIRVO_CONFIG_DIR", temp.Path());
    EXPECT_EQ(platform::WinIniPath(), temp.File("WIN.INI"));
    EXPECT_NE(platform::WriteProfileString("TIRVO", "QEN-PATH", "/somewhere"), 0);
    char buffer[32];
    EXPECT_EQ(platform::GetProfileString("tirvo", "qen-path", "", buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "/somewhere");
}

}  // namespace
