/*
 * Checks how objects are numbered, which kind code they carry and what the root name operations do
 * when a class has no name. Two small subclasses supply what the tests need: one does nothing, the
 * other returns a given name so that the string form can be tested for length.
 */
#include "cmn/core/VaskoObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class Plain : public VaskoObj {
public:
    bool Read(FileObj*) override { return true; }
    bool Write(FileObj*) override { return true; }
};

class Named : public Plain {
public:
    explicit Named(std::string name) : m_name(std::move(name)) { kind = kDrawObj; }
    int GetName(char* buffer, int length, int) override
    {
        // One place is held back for the terminator, which the returned count leaves out.
        const int copied = std::min(static_cast<int>(m_name.size()), length - 1);
        std::memcpy(buffer, m_name.data(), static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
        return copied;
    }

private:
    std::string m_name;
};

TEST(VaskoObj, SerialNumbersFollowConstructionOrder)
{
    Plain first;
    Named second("n");
    Plain third;
    EXPECT_EQ(second.serialNumber, first.serialNumber + 1);
    EXPECT_EQ(third.serialNumber, first.serialNumber + 2);
    EXPECT_GE(first.serialNumber, 1);
    // Copying takes over the serial number and uses none up, which is why the next fresh object is
    // still third plus one.
    Plain copy(third);
    EXPECT_EQ(copy.serialNumber, third.serialNumber);
    Plain fourth;
    EXPECT_EQ(fourth.serialNumber, third.serialNumber + 1);
}

TEST(VaskoObj, KindIsTheMostDerivedClassCode)
{
    EXPECT_EQ(Plain().kind, 1);
    EXPECT_EQ(Named("n").kind, 2);
}

TEST(VaskoObj, RootNameOperations)
{
    Plain root;
    EXPECT_EQ(root.GetName(nullptr, 10, 0), 0);
    char buffer[4] = "abc";
    EXPECT_EQ(root.GetName(buffer, sizeof buffer, 0), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(root.SetName("x"));
    AString name("old");
    EXPECT_EQ(root.GetNameString(&name), &name);
    EXPECT_TRUE(name.IsEmpty());
}

TEST(VaskoObj, NameStringIsCutTo127Characters)
{
    Named named(std::string(200, 'N'));
    AString name;
    named.GetNameString(&name);
    EXPECT_EQ(std::string(name.GetString()), std::string(127, 'N'));
}

}  // namespace
