/*
 * Checks a registry kept as a text file in the configuration folder, and the conversion of GUIDs
 * between bytes and text. Each registry test first points the folder at a temporary one through
 * the environment, so its answers depend only on what it wrote there.
 */
#include "platform/Guid.h"
#include "platform/Registry.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(Registry, AbsentFileMeansNotRegistered)
{
    testsupport::TempDir temp;
    testsupport::EnvOverride config("TIRVO_CONFIG_DIR", temp.Path());
    std::string value;
    EXPECT_FALSE(platform::RegKeyExists(platform::RegistryRoot::ClassesRoot, "VarnelDesignFile"));
    EXPECT_FALSE(platform::RegQueryString(platform::RegistryRoot::ClassesRoot, "VarnelDesignFile", "", &value, 256));
}

TEST(Registry, ReadsKeysAndValuesFromTheUserFile)
{
    testsupport::TempDir temp;
    testsupport::EnvOverride config("TIRVO_CONFIG_DIR", temp.Path());
    ASSERT_EQ(platform::RegistryFilePath(), temp.File("registry"));
    // The line that starts with @ holds the key's default value, which the first query reads. Its
    // quotes are part of the value and come back unchanged.
    testsupport::WriteFileBytes(platform::RegistryFilePath(),
                                "[HKEY_CLASSES_ROOT\\VarnelDesignFile\\Shell\\Open\\Command]\r\n"
                                "@=\"/opt/host/host\" \"%1\"\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Tirvo]\n"
                                "Folder = /srv/tirvo\n");
    std::string value;
    EXPECT_TRUE(platform::RegQueryString(platform::RegistryRoot::ClassesRoot,
                                         "varneldesignfile\\shell\\open\\command", "", &value, 1024));
    EXPECT_EQ(value, "\"/opt/host/host\" \"%1\"");
    EXPECT_TRUE(platform::RegQueryString(platform::RegistryRoot::CurrentUser, "Software\\Tirvo", "folder", &value, 256));
    // Blanks before the equals sign do not belong to the name, but the one after it stays in the
    // value.
    EXPECT_EQ(value, " /srv/tirvo");
    // The value has 11 characters including its leading blank. A limit of 11 is refused, so the
    // limit must be larger than the length; the value is not cut to fit.
    EXPECT_FALSE(platform::RegQueryString(platform::RegistryRoot::CurrentUser, "Software\\Tirvo", "folder", &value, 11));
    EXPECT_FALSE(platform::RegQueryString(platform::RegistryRoot::LocalMachine, "Software\\Tirvo", "folder", &value, 256));
    EXPECT_TRUE(platform::RegKeyExists(platform::RegistryRoot::CurrentUser, "Software\\Tirvo"));
}

TEST(Guid, TextFormStoresTheFirstThreeFieldsLittleEndian)
{
    platform::Guid guid{};
    ASSERT_TRUE(platform::GuidFromString("{00112233-4455-6677-8899-aabbccddeeff}", &guid));
    // 00112233 is stored as 33 22 11 00, and 4455 and 6677 are swapped in the same way. The last
    // eight bytes keep the order of the text.
    const platform::Guid expected = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                     0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(guid, expected);
    EXPECT_EQ(platform::GuidToString(guid), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    // The braces are required, and a single character that is no hex digit, the G below, spoils
    // the whole text.
    EXPECT_FALSE(platform::GuidFromString("00112233-4455-6677-8899-aabbccddeeff", &guid));
    EXPECT_FALSE(platform::GuidFromString("{0011223G-4455-6677-8899-aabbccddeeff}", &guid));

    const platform::Guid a = platform::CreateGuid();
    EXPECT_NE(a, platform::CreateGuid());
    EXPECT_EQ(a[7] >> 4, 4);  // version 4, the high nibble of Data3's stored high byte
    platform::Guid back{};
    ASSERT_TRUE(platform::GuidFromString(platform::GuidToString(a), &back));
    EXPECT_EQ(back, a);
}

}  // namespace
