#include "gen/tmap.h"
#include "cmn/core/AString.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The attribute registry's kind of value: three 32-bit words.
struct Registered {
    int id;
    int type;
    int flags;
};

// Sets the case switch for one test and restores it afterwards.
class CaseSwitch {
public:
    explicit CaseSwitch(bool caseSensitive) : m_saved(AString::CaseSensitive) { AString::CaseSensitive = caseSensitive; }
    ~CaseSwitch() { AString::CaseSensitive = m_saved; }

private:
    bool m_saved;
};

TEST(TMap, LookupIgnoresCaseOnlyWithTheSwitchOff)
{
    TMap<Registered> map;
    ASSERT_TRUE(map.SetBucketCount(211));
    ASSERT_TRUE(map.Insert("WIDTH", Registered{1, 2, 3}));
    Registered found{};
    {
        CaseSwitch off(false);
        ASSERT_TRUE(map.Lookup("Width", found));
        EXPECT_EQ(found.id, 1);
        EXPECT_EQ(found.flags, 3);
    }
    // Case-sensitive by default: same bucket, different key.
    EXPECT_FALSE(map.Lookup("Width", found));
    EXPECT_TRUE(map.Lookup("WIDTH", found));
}

TEST(TMap, ASecondInsertOfAKeyIsFoundSecond)
{
    TMap<int> map;
    ASSERT_TRUE(map.SetBucketCount(13));
    map.Insert("NET", 1);
    map.Insert("NET", 2);
    EXPECT_EQ(map.GetCount(), 2);
    int value = 0;
    ASSERT_TRUE(map.Lookup("NET", value));
    EXPECT_EQ(value, 1);
}

TEST(TMap, ManyKeysSpreadOverTheBuckets)
{
    TMap<int> map;
    ASSERT_TRUE(map.SetBucketCount(211));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(map.Insert(AString("NAME" + std::to_string(i)), i));
    EXPECT_EQ(map.GetCount(), 500);
    for (int i = 0; i < 500; ++i) {
        int value = -1;
        ASSERT_TRUE(map.Lookup(AString("NAME" + std::to_string(i)), value)) << i;
        EXPECT_EQ(value, i);
    }
    int value = -1;
    EXPECT_FALSE(map.Lookup("NAME500", value));

    ASSERT_TRUE(map.SetBucketCount(0));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Lookup("NAME1", value)));
}

TEST(TMap, UseBeforeSizingIsReported)
{
    TMap<int> map;
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Insert("A", 1)));
    int value = 0;
    EXPECT_ASSERTS(1, EXPECT_FALSE(map.Lookup("A", value)));
    EXPECT_EQ(map.GetCount(), 0);
}

}  // namespace
