/*
 * Checks the attribute registry, a set of static functions that answer an attribute name with its
 * id, object kind, type code and value class, and fill lists with names. Expected names are
 * fetched by id through AString instead of being spelled out, so the tests compare ids, kinds and
 * codes and do not depend on wording. The registry is shared static state: the fixture starts it
 * before a test body and shuts it down afterwards, and a lookup without that start finds no names.
 */
#include "cmn/model/objects/AttrReg.h"

#include "cmn/core/AString.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/core/VaskoSList.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The returned std::string copies the characters before the temporary AString that holds them is
// destroyed.
std::string Text(int id)
{
    return AString(id).GetString();
}

// Changes ASCII letters only, by the fixed distance of 32 ('A' 65 becomes 'a' 97); other bytes
// pass unchanged, whatever the locale.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

// Copies the strings, so the result outlives a refill of the list. The walk uses the position kept
// in the collection itself, which is why the list is not const and two walks of one list must not
// be nested.
std::vector<std::string> Texts(VaskoSList& list)
{
    std::vector<std::string> texts;
    for (void* item = VaskoCollection::GetFirst(list); item; item = VaskoCollection::GetNext(list))
        texts.emplace_back(static_cast<const char*>(item));
    return texts;
}

class AttrRegTest : public ::testing::Test {
protected:
    void SetUp() override { AttrReg::Initialize(); }
    void TearDown() override
    {
        // The list holds untyped pointers, so the element type has to be named for its strings to
        // be freed.
        m_list.DeleteAll<char>();
        AttrReg::Shutdown();
    }

    VaskoSList m_list;
};

// Runs the four lookups on each name, which must agree on the same registered entry. A name held
// by several kinds answers the lowest: 14533 belongs to kinds 1 and 6 and gives 1.
TEST_F(AttrRegTest, NameLookupsIgnoreCaseAndAnswerTheFirstKindRegistered)
{
    struct Case {
        std::string name;
        int id;
        int kind;
        int type;
        int valueClass;
    };
    // The last column follows from the one before it by ClassifyTypeCode: type 43 gives class 16,
    // type 0 gives 8, type 53 gives 0. An unknown or empty name answers 14525, 0, 53, 0.
    const Case cases[] = {
        {Lower(Text(14526)), 14526, 1, 43, 16},
        {Upper(Text(14526)), 14526, 1, 43, 16},
        {Text(14533), 14533, 1, 0, 8},     // also a room name: the lower kind wins
        {Text(14625), 14625, 4, 42, 7},    // design and via
        {Text(14711), 14711, 4, 42, 7},    // design and room
        {Text(14554), 14554, 3, 0, 8},     // layer and design
        {Text(14576), 14576, 2, 0, 8},     // net and net class
        {Text(14734), 14734, 7, 13, 1},
        {Text(14535), 14535, 1, 6, 14},
        {Text(14650), 14650, 2, 7, 15},
        {Text(14540), 14540, 2, 41, 2},
        {Text(14651), 14651, 10, 53, 0},
        {Text(14690), 14690, 12, 43, 16},  // kinds without a name are found too
        {Text(14536), 14525, 0, 53, 0},    // partition: a user-defined name
        {"No Such Attribute", 14525, 0, 53, 0},
        {"", 14525, 0, 53, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AttrReg::GetNameId(c.name.c_str()), c.id) << c.name;
        EXPECT_EQ(AttrReg::GetObjectKind(c.name.c_str()), c.kind) << c.name;
        EXPECT_EQ(AttrReg::GetValueTypeCode(c.name.c_str()), c.type) << c.name;
        EXPECT_EQ(AttrReg::GetValueClass(c.name.c_str()), c.valueClass) << c.name;
    }
    // A null name is taken as an unknown one and raises no error.
    EXPECT_EQ(AttrReg::GetNameId(nullptr), 14525);
}

// A lookup ignores case and leaves the switch as its caller had it, either way, and
// for a name it finds as for one it does not.
TEST_F(AttrRegTest, LookupsLeaveTheCaseSwitchAsTheyFoundIt)
{
    for (const bool before : {false, true}) {
        for (const char* name : {"RefDes", "nobody knows this"}) {
            AString::CaseSensitive = before;
            AttrReg::GetNameId(name);
            EXPECT_EQ(AString::CaseSensitive, before) << name;
            AttrReg::GetValueClass(name);
            EXPECT_EQ(AString::CaseSensitive, before) << name;
            AttrReg::GetObjectKind(name);
            AttrReg::GetValueTypeCode(name);
            EXPECT_EQ(AString::CaseSensitive, before) << name;
        }
        // Set afresh, so that this check starts from the wanted state even when an expectation
        // above has failed.
        AString::CaseSensitive = before;
        EXPECT_NE(AttrReg::GetNameId(Text(14528).c_str()), AttrReg::kUserDefinedNameId);
        EXPECT_EQ(AString::CaseSensitive, before);
    }
    // The switch is static and outlives the test. A failed EXPECT does not end the body, so this
    // leaves it on for later tests in any event.
    AString::CaseSensitive = true;
}

// Fills one list four times without clearing it in between; the exact two names at the end show
// that a fill replaces the old content.
TEST_F(AttrRegTest, AttributeNameListsAreSortedWithoutDuplicates)
{
    EXPECT_EQ(AttrReg::FillAttrNames(9, &m_list), 22);

    // Every kind's names with kind 0, except those of kind 12: each of the 154 names
    // has a text of its own, listed once although some belong to several kinds.
    EXPECT_EQ(AttrReg::FillAttrNames(0, &m_list), 148);
    const std::vector<std::string> all = Texts(m_list);
    // A strict "less than" between neighbours proves both the byte order and the absence of
    // duplicates.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(std::strcmp(all[i - 1].c_str(), all[i].c_str()), 0) << all[i];
    for (const int id : {14590, 14690, 14694})
        EXPECT_EQ(std::count(all.begin(), all.end(), Text(id)), 0) << id;
    EXPECT_EQ(std::count(all.begin(), all.end(), Text(14533)), 1);

    // These six are the names missing from the list for kind 0: 154 - 6 = 148.
    EXPECT_EQ(AttrReg::FillAttrNames(12, &m_list), 6);
    EXPECT_EQ(Texts(m_list).front(), Text(14690));  // "Export Name" sorts before "Group"

    EXPECT_EQ(AttrReg::FillAttrNames(5, &m_list), 2);
    EXPECT_EQ(Texts(m_list), (std::vector<std::string>{Text(14576), Text(14577)}));
}

// Filling the names replaces what the list held, while adding the ids appends to the array. The
// ids do not rise with the kind: kind 4 is 14509 and kind 8 is 14504.
TEST_F(AttrRegTest, KindListsNameKindsZeroToEleven)
{
    m_list.AddString("left over");
    EXPECT_EQ(AttrReg::FillObjectKindNames(&m_list), 12);
    const std::vector<std::string> names = Texts(m_list);
    // Must be an ASSERT: the indexing below is undefined on a shorter vector.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), Text(14500));
    EXPECT_EQ(names[4], Text(14509));
    EXPECT_EQ(names[8], Text(14504));
    EXPECT_EQ(names.back(), Text(14506));

    VaskoArray ids(4);
    // A null placed first shows that the ids are appended: it stays at 0 and they take 1 to 12.
    ids.Add(nullptr);
    EXPECT_EQ(AttrReg::AddObjectKindIds(&ids), 12);
    ASSERT_EQ(ids.GetCount(), 13);
    void* item = nullptr;
    ASSERT_TRUE(ids.GetAt(&item, 1));
    // The array stores the id itself in the pointer's bits, so it is cast back to an integer and
    // must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(item), 14500);
    ASSERT_TRUE(ids.GetAt(&item, 12));
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(item), 14506);
}

TEST_F(AttrRegTest, AttributeOfKindComparesIgnoringCase)
{
    EXPECT_TRUE(AttrReg::IsAttrOfKind(6, Upper(Text(14533)).c_str()));
    EXPECT_TRUE(AttrReg::IsAttrOfKind(12, Text(14590).c_str()));
    EXPECT_TRUE(AttrReg::IsAttrOfKind(0, Text(14760).c_str()));
    // Kind 0 does not take in the names of kind 12, just as in the list filled for kind 0.
    EXPECT_FALSE(AttrReg::IsAttrOfKind(0, Text(14590).c_str()));
    EXPECT_FALSE(AttrReg::IsAttrOfKind(5, Text(14533).c_str()));
    EXPECT_FALSE(AttrReg::IsAttrOfKind(1, "unknown"));
    // Starts as true, so that the false expected below can only come from the call.
    bool found = true;
    EXPECT_ASSERTS(1, found = AttrReg::IsAttrOfKind(1, ""));
    EXPECT_FALSE(found);
}

TEST_F(AttrRegTest, KindByNameGoesThroughTheKindNames)
{
    EXPECT_EQ(AttrReg::FindObjectKindByName(Upper(Text(14500)).c_str()), 0);
    EXPECT_EQ(AttrReg::FindObjectKindByName(Lower(Text(14509)).c_str()), 4);
    EXPECT_EQ(AttrReg::FindObjectKindByName(Text(14511).c_str()), 9);
    // The kinds with names run from 0 to 11, so 12 tells that no name matched.
    EXPECT_EQ(AttrReg::FindObjectKindByName("not a kind"), 12);
    EXPECT_EQ(AttrReg::FindObjectKindByName(""), 12);

    // The constraint kinds by position: kind 9 is not among them.
    EXPECT_EQ(std::string(AttrReg::GetObjectKindEntryName(0).GetString()), Text(14500));
    EXPECT_EQ(std::string(AttrReg::GetObjectKindEntryName(9).GetString()), Text(14505));
    // With kind 9 skipped, the position falls one behind the kind: position 10 gives 14506, which
    // the full list holds at 11.
    EXPECT_EQ(std::string(AttrReg::GetObjectKindEntryName(10).GetString()), Text(14506));
}

TEST_F(AttrRegTest, TypeCodesClassify)
{
    // Pairs of type code and expected value class. Codes 5, 6 and 7 break the run around them: 4
    // and 11 give class 8, but these give 0, 14 and 15.
    const int cases[][2] = {
        {5, 0},  {52, 0}, {53, 0}, {55, 0}, {-1, 0}, {54, 6},  {0, 8},   {4, 8},  {11, 8},
        {12, 1}, {13, 1}, {14, 9}, {15, 10}, {20, 4}, {21, 3}, {30, 11}, {35, 12}, {40, 5},
        {46, 6}, {51, 13}, {41, 2}, {42, 7}, {43, 16}, {6, 14}, {7, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttrReg::ClassifyTypeCode(c[0]), c[1]) << c[0];
}

TEST_F(AttrRegTest, TypeNamesAndClassNames)
{
    EXPECT_EQ(AttrReg::FindTypeCodeByName(Text(20627).c_str()), 1);
    EXPECT_EQ(AttrReg::FindTypeCodeByName(Upper(Text(20636)).c_str()), 8);
    EXPECT_EQ(AttrReg::FindTypeCodeByName(Text(10590).c_str()), 4);
    // Failure is -1 and not 0, because 0 is itself a type code.
    EXPECT_EQ(AttrReg::FindTypeCodeByName(""), -1);
    EXPECT_EQ(AttrReg::FindTypeCodeByName("furlong"), -1);

    // Filled beforehand, so that a call which leaves the string untouched is told from one that
    // empties it.
    CString name("stale");
    EXPECT_EQ(AttrReg::GetTypeName(&name, 51), &name);
    EXPECT_EQ(std::string(name.GetString()), Text(20677));
    // Type 53 has no name and quietly gives an empty one; type 5, below, gives an empty one too
    // but raises an assert.
    AttrReg::GetTypeName(&name, 53);
    EXPECT_TRUE(name.IsEmpty());
    name = "stale";
    EXPECT_ASSERTS(1, AttrReg::GetTypeName(&name, 5));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(AttrReg::GetTypeNameId(9), 20633);
    EXPECT_EQ(AttrReg::GetTypeNameId(53), 0);
    int id = -1;
    EXPECT_ASSERTS(1, id = AttrReg::GetTypeNameId(52));
    EXPECT_EQ(id, 0);

    AttrReg::GetTypeNameAlt(&name, 4);
    EXPECT_EQ(std::string(name.GetString()), Text(25008));
    // Class 17 is the last with a name; 18 asserts and empties the string.
    AttrReg::GetTypeNameAlt(&name, 17);
    EXPECT_EQ(std::string(name.GetString()), Text(25021));
    EXPECT_ASSERTS(1, AttrReg::GetTypeNameAlt(&name, 18));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(AttrReg::GetValueClassNameId(16), 25020);
    EXPECT_ASSERTS(1, id = AttrReg::GetValueClassNameId(18));
    EXPECT_EQ(id, 0);
    EXPECT_ASSERTS(1, id = AttrReg::GetValueClassNameId(-1));
    EXPECT_EQ(id, 0);

    EXPECT_EQ(AttrReg::FindValueClassByName(Text(25008).c_str()), 4);
    EXPECT_EQ(AttrReg::FindValueClassByName(Lower(Text(25020)).c_str()), 16);
    // Unlike an unknown type name, an unknown class name asserts, and it answers class 0 instead
    // of -1.
    EXPECT_ASSERTS(1, id = AttrReg::FindValueClassByName("no class"));
    EXPECT_EQ(id, 0);
}

// An empty registry treats a registered name as user-defined: 14526 turns into 14525 with type 53.
TEST_F(AttrRegTest, ShutdownEmptiesTheRegistry)
{
    EXPECT_TRUE(AttrReg::Shutdown());
    EXPECT_EQ(AttrReg::GetNameId(Text(14526).c_str()), 14525);
    EXPECT_EQ(AttrReg::GetValueTypeCode(Text(14526).c_str()), 53);
    EXPECT_EQ(AttrReg::FillAttrNames(9, &m_list), 0);
    EXPECT_FALSE(AttrReg::IsAttrOfKind(1, Text(14526).c_str()));

    // Starting again after a shutdown must restore the full registry, and it pairs with the
    // shutdown in TearDown.
    AttrReg::Initialize();
    EXPECT_EQ(AttrReg::GetNameId(Text(14526).c_str()), 14526);
    EXPECT_EQ(AttrReg::FillAttrNames(9, &m_list), 22);
}

}  // namespace
