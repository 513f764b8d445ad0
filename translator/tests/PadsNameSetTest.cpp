#include "translator/PadsItem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A name of the kind pours and parts carry: letters, digits and the copy suffixes the
// large designs have, in mixed case so that spellings of one name meet.
std::string RandomName(std::mt19937& random)
{
    static constexpr char kLetters[] = "AaBbNnPp_019.-";
    std::uniform_int_distribution<int> length(1, 20);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLetters) - 2);
    std::string name;
    for (int n = length(random); n > 0; --n)
        name += kLetters[letter(random)];
    return name;
}

}  // namespace

TEST(PadsNameSet, AnEmptySetHoldsNoName)
{
    PadsNameSet set;
    EXPECT_FALSE(set.Contains(""));
    EXPECT_FALSE(set.Contains("GND"));
    EXPECT_EQ(set.Size(), 0u);
}

TEST(PadsNameSet, ANameIsFoundInAnyLetterCaseAndAddedOnce)
{
    PadsNameSet set;
    EXPECT_TRUE(set.Insert("Pour_12"));
    EXPECT_FALSE(set.Insert("POUR_12"));
    EXPECT_TRUE(set.Contains("pour_12"));
    EXPECT_FALSE(set.Contains("pour_1"));
    EXPECT_FALSE(set.Contains("pour_12 "));
    EXPECT_TRUE(set.Insert(""));
    EXPECT_TRUE(set.Contains(""));
    EXPECT_EQ(set.Size(), 2u);

    set.Clear();
    EXPECT_FALSE(set.Contains("Pour_12"));
    EXPECT_TRUE(set.Insert("Pour_12"));
}

// The set answers as a node-based set of the same hash and equality does, through many
// growths of its table and with names that differ only in letter case, and each name
// keeps the place it was added at.
TEST(PadsNameSet, AnswersAsAPlainSetOfTheSameNames)
{
    std::mt19937 random(70);
    PadsNameSet set;
    std::unordered_set<std::string, PadsNameHash, PadsNameEqual> plain;
    std::vector<std::string> added;
    for (int i = 0; i < 40000; ++i) {
        const std::string name = RandomName(random);
        ASSERT_EQ(set.Contains(name), plain.count(name) != 0) << name;
        const bool inserted = plain.insert(name).second;
        ASSERT_EQ(set.Insert(name), inserted) << name;
        if (inserted)
            added.push_back(name);
    }
    EXPECT_EQ(set.Size(), plain.size());
    for (std::size_t at = 0; at < added.size(); ++at) {
        std::string other = added[at];
        for (char& c : other)
            c = static_cast<char>(c ^ (std::isalpha(static_cast<unsigned char>(c)) ? 0x20 : 0));
        ASSERT_EQ(set.IndexOf(other), at) << other;
    }
    for (int i = 0; i < 40000; ++i) {
        const std::string name = RandomName(random);
        ASSERT_EQ(set.IndexOf(name) != PadsNameSet::npos, plain.count(name) != 0) << name;
    }
}
