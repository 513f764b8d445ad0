/*
 * Tests one attribute, the list that manages attributes, and the interface through which an
 * exchange reads and writes an attribute. Attributes are built by a helper and handed to lists,
 * which are then searched, edited, compared, matched against patterns, or written to a memory
 * store and read back. Setting a name consults the static attribute registry, so the registry has
 * to be running first. Names are compared whole and without regard to case throughout, and the
 * expected values are read as text.
 */
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

// Keeps the registry running for the whole test body. Attributes and lists are locals of that
// body, so they are destroyed before TearDown empties the registry.
class AttrTest : public ::testing::Test {
protected:
    void SetUp() override { AttrReg::Initialize(); }
    void TearDown() override { AttrReg::Shutdown(); }

    // An attribute without a text style, so that its texts need no design.
    static Attr* Make(const char* name, const char* value)
    {
        // The caller gets a plain pointer and must either add it to a list or delete it.
        auto* attr = new Attr();
        // Has to come before the two setters, which already produce the texts.
        attr->styleId = -1;
        attr->SetName(name);
        attr->SetValue(value);
        return attr;
    }

    // Gives the value as a copy, since the AString it is read into ends with this function. An
    // attribute with a name but no value yet gives its name in braces, such as "{Speed}".
    static std::string Value(const Attr& attr)
    {
        AString text;
        return attr.GetValueString(&text)->GetString();
    }
};

TEST_F(AttrTest, NewAttributeIsEmpty)
{
    Attr attr;
    EXPECT_EQ(attr.kind, 14);
    EXPECT_EQ(attr.nameId, 0);
    EXPECT_FALSE(attr.userName);
    EXPECT_TRUE(attr.formula.IsEmpty());
    EXPECT_TRUE(attr.auxiliaryText.IsEmpty());
    // The same type code the registry answers for a name it does not know.
    EXPECT_EQ(attr.valueType, 53);
    AString name;
    // An attribute must be named before its name is asked for; otherwise the call asserts.
    EXPECT_ASSERTS(1, attr.GetNameString(&name));
}

// Renames one attribute from a registered name to a user-defined one. The registered name brings
// its own id and value type and clears the formula; the user-defined one takes the shared id 14525
// and leaves the type alone.
TEST_F(AttrTest, NamesRegisteredAndUserDefined)
{
    Attr attr;
    attr.styleId = -1;
    attr.formula = "f";
    // A type that the registered name must overwrite; the same 7 is set again further down, where
    // it must survive.
    attr.valueType = 7;
    ASSERT_TRUE(attr.SetName("refdes"));
    EXPECT_EQ(attr.nameId, 14526);
    // The placeholder takes the registry's spelling, not the "refdes" that was passed in.
    EXPECT_EQ(Value(attr), "{" + std::string(AString(14526).GetString()) + "}");
    EXPECT_EQ(attr.valueType, AttrReg::GetValueTypeCode("RefDes"));
    EXPECT_TRUE(attr.formula.IsEmpty());
    EXPECT_TRUE(attr.IsPrimaryAttr());

    attr.valueType = 7;
    ASSERT_TRUE(attr.SetName("Speed"));
    EXPECT_EQ(attr.nameId, 14525);
    EXPECT_EQ(Value(attr), "{Speed}");
    EXPECT_EQ(attr.valueType, 7);

    Attr other;
    other.styleId = -1;
    other.SetName("SPEED");
    // Both have id 14525, so the comparison has to look at the user's text, and it ignores case
    // there.
    EXPECT_TRUE(attr.CompareName(&other));
    other.SetName("RefDes");
    EXPECT_FALSE(attr.CompareName(&other));
}

TEST_F(AttrTest, ANameTooLongForItsPlaceholderIsRefusedAndTheOldNameStays)
{
    Attr attr;
    attr.styleId = -1;
    ASSERT_TRUE(attr.SetName("Speed"));
    // "{" name "}" must fit a text: 1,997 bytes is the longest name that does.
    const std::string longest(VaskoText::kMaxTextLength - 2, 'n');
    // 1,997 bytes and two braces make 1,999, the most a text holds.
    ASSERT_TRUE(attr.SetName(longest.c_str()));
    EXPECT_EQ(Value(attr), "{" + longest + "}");
    // One byte more would need 2,000. The refusal must come before anything changes, as both the
    // name and the placeholder are still the old ones afterwards.
    EXPECT_FALSE(attr.SetName((longest + "n").c_str()));
    AString name;
    attr.GetNameString(&name);
    EXPECT_EQ(std::string(name.GetString()), longest);
    EXPECT_EQ(Value(attr), "{" + longest + "}");
}

TEST_F(AttrTest, CloneIsDeepAndEqual)
{
    Attr* attr = Make("Speed", "10");
    attr->formula = "a*2";
    // Clone answers a base pointer to a new object that the caller owns.
    std::unique_ptr<Attr> copy(static_cast<Attr*>(attr->Clone()));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsEqual(attr));
    // The user's name sits behind a pointer, so the copy needs a text of its own; sharing one
    // would tie the two attributes together.
    EXPECT_NE(copy->userName.get(), attr->userName.get());
    copy->auxiliaryText = "other";
    EXPECT_FALSE(copy->IsEqual(attr));
    // This attribute was never added to a list, so the test deletes it itself.
    delete attr;
}

// Sends a list through a store and back, with a user-defined and a registered name, all the text
// fields, and two long names that differ only near their ends.
TEST_F(AttrTest, ListWritesAndReadsBack)
{
    AttrMgr list;
    Attr* speed = Make("Speed", "10mm");
    speed->formula = "x+1";
    speed->auxiliaryText = "aux";
    speed->valueType = 2;
    list.Add(speed);
    list.Add(Make("RefDes", "U1"));
    // Names are read back whole: two that agree in their first 21 characters stay two.
    const std::string top = "CLEARANCE_TO_BOARD_EDGE_TOP";
    // 24 characters, 74 of 'B' and the final digit make a name of 99.
    const std::string longest = "CLEARANCE_TO_BOARD_EDGE_" + std::string(74, 'B') + "1";
    list.Add(Make(top.c_str(), "5mil"));
    list.Add(Make(longest.c_str(), "6mil"));

    testsupport::MemoryStore store(8192, 16384);
    store.Open(nullptr, FileObj::kWrite);
    ASSERT_TRUE(list.Write(&store));
    // The store is closed after writing and opened anew, so that reading starts at its first
    // record.
    ASSERT_TRUE(store.Close());

    store.Open(nullptr, FileObj::kRead);
    // The list reads on from a record already loaded, so the first one is fetched here.
    ASSERT_TRUE(store.ReadRecord(0xFE));
    AttrMgr read;
    // The list makes its attributes with text style 0, which no design here holds.
    ASSERT_TRUE(read.Read(&store));
    // Drops the asserts raised while reading on account of that missing style, so that they do not
    // count against the test.
    testsupport::TakeAsserts();
    ASSERT_EQ(read.GetCount(), 4);
    const Attr* first = read.GetFirst();
    EXPECT_TRUE(first->IsEqual(speed));
    // Continues the walk begun by GetFirst, and so checks that the order of the attributes is kept
    // too.
    EXPECT_EQ(Value(*read.GetNext()), "U1");
    ASSERT_NE(read.FindByName(top.c_str()), nullptr);
    EXPECT_EQ(Value(*read.FindByName(top.c_str())), "5mil");
    ASSERT_NE(read.FindByName(longest.c_str()), nullptr);
    EXPECT_EQ(Value(*read.FindByName(longest.c_str())), "6mil");
}

// Writes record 31 and then either 0 or 29. The read succeeds only when 0 follows; any attributes
// are absent in both cases, so the count stays 0 and the result alone tells them apart.
TEST_F(AttrTest, ListReadEndsOnlyAtTheListEnd)
{
    struct Case {
        int following;
        bool ok;
    };
    for (const Case c : {Case{0, true}, Case{29, false}}) {
        testsupport::MemoryStore store(256, 1024);
        store.Open(nullptr, FileObj::kWrite);
        store.BeginRecord(31);
        store.EndRecord();
        store.BeginRecord(c.following);
        store.EndRecord();
        store.Close();
        store.Open(nullptr, FileObj::kRead);
        ASSERT_TRUE(store.ReadRecord(0xFE));
        AttrMgr list;
        EXPECT_EQ(list.Read(&store), c.ok) << c.following;
        EXPECT_EQ(list.GetCount(), 0);
    }
}

// Covers both sorts of name: "SPEED" is user-defined and "RefDes" is registered.
TEST_F(AttrTest, FindByNameIgnoresCase)
{
    AttrMgr list;
    list.Add(Make("SPEED", "1"));
    list.Add(Make("RefDes", "U1"));
    EXPECT_EQ(Value(*list.FindByName("speed")), "1");
    EXPECT_EQ(Value(*list.FindByName("REFDES")), "U1");
    EXPECT_EQ(list.FindByName("Other"), nullptr);
}

// Names are matched whole: two that agree in their first 21 characters, or a long name
// and its first 21 characters, are two names to every lookup, to an edit and to a pattern.
TEST_F(AttrTest, NamesAlikeInTheirFirstCharactersStayApart)
{
    // The shared part is 21 characters, so the first pair differs at the 22nd. The other two pairs
    // hold the same names in opposite order, so that a long name is tried both before and after
    // its own beginning.
    const std::pair<const char*, const char*> kPairs[] = {
        {"ClearanceToCopperPourA", "ClearanceToCopperPourB"},
        {"ClearanceToCopperPourMinim", "ClearanceToCopperPour"},
        {"ClearanceToCopperPour", "ClearanceToCopperPourMinim"},
    };
    for (const auto& [first, second] : kPairs) {
        SCOPED_TRACE(std::string(first) + ", " + second);
        AttrMgr list;
        Attr* one = Make(first, "11mil");
        Attr* two = Make(second, "12mil");
        list.Add(one);
        list.Add(two);
        EXPECT_EQ(list.FindByName(first), one);
        EXPECT_EQ(list.FindByName(second), two);
        EXPECT_EQ(list.FindLike(two), two);
        // 20 characters, a beginning of both names, which must find neither.
        EXPECT_EQ(list.FindByName("ClearanceToCopperPou"), nullptr);

        // The edit names the second attribute only: its value goes from 12mil to 13mil, while the
        // first keeps 11mil and nothing is added.
        AttrMgr edits;
        edits.Add(Make(second, "13mil"));
        EXPECT_TRUE(list.ApplyEdits(&edits));
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(Value(*one), "11mil");
        EXPECT_EQ(Value(*two), "13mil");

        AttrMgr pattern;
        // Fits the 13mil set by the edit above, so this check depends on that step.
        pattern.Add(Make(second, "13*"));
        EXPECT_TRUE(list.MatchesPattern(&pattern));
        AttrMgr onlyFirst;
        onlyFirst.Add(Make(first, "11mil"));
        EXPECT_FALSE(onlyFirst.MatchesPattern(&pattern));
    }
}

// The list is the object and the pattern is the argument. "?" takes exactly one character, so
// "R1?" fits "R12" but not "R1"; "*" takes none or more, so "R*" fits "R". An empty pattern fits
// any value, and case is ignored.
TEST_F(AttrTest, MatchesPattern)
{
    struct Case {
        const char* pattern;
        const char* value;
        bool matches;
    };
    const Case kCases[] = {{"R1?", "R12", true}, {"R1?", "R1", false}, {"R*", "R", true},  {"R*", "R12", true},
                           {"R*", "r5", true},   {"R*", "X1", false},  {"", "any", true},  {"abc", "ABC", true}};
    for (const Case& c : kCases) {
        AttrMgr pattern;
        pattern.Add(Make("Speed", c.pattern));
        AttrMgr list;
        list.Add(Make("Speed", c.value));
        EXPECT_EQ(list.MatchesPattern(&pattern), c.matches) << c.pattern << " vs " << c.value;
    }
    AttrMgr pattern;
    pattern.Add(Make("Speed", "1"));
    AttrMgr empty;
    EXPECT_FALSE(empty.MatchesPattern(&pattern));
    // The roles are swapped here: a pattern list without entries asks for nothing, so it fits.
    EXPECT_TRUE(pattern.MatchesPattern(&empty));
    AttrMgr other;
    other.Add(Make("Width", "1"));
    // The values agree but the names do not, and a pattern entry needs an attribute of its own
    // name.
    EXPECT_FALSE(other.MatchesPattern(&pattern));
}

// Two texts act as commands when given as an edit's value: 2027 deletes the attribute and 2037
// keeps its old value. Any other value used here replaces the old one or adds a new attribute.
TEST_F(AttrTest, ApplyEditsDeletesKeepsChangesAndAdds)
{
    AttrMgr list;
    list.Add(Make("Gone", "1"));
    list.Add(Make("Kept", "2"));
    list.Add(Make("Changed", "3"));
    AttrMgr edits;
    edits.Add(Make("Gone", AString(2027).GetString()));
    edits.Add(Make("Kept", AString(2037).GetString()));
    edits.Add(Make("Changed", "4"));
    // Deleting a name the list does not hold must neither fail nor add it.
    edits.Add(Make("Absent", AString(2027).GetString()));
    Attr* added = Make("New", "5");
    // Set to show that a new attribute does not take its layer from the edit: the added one has
    // layer 0.
    added->layerId = 7;
    edits.Add(added);

    EXPECT_TRUE(list.ApplyEdits(&edits));
    EXPECT_EQ(list.FindByName("Gone"), nullptr);
    EXPECT_EQ(list.FindByName("Absent"), nullptr);
    EXPECT_EQ(Value(*list.FindByName("Kept")), "2");
    EXPECT_EQ(Value(*list.FindByName("Changed")), "4");
    const Attr* fresh = list.FindByName("New");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetVisibility(), 0);
    EXPECT_EQ(fresh->layerId, 0);
    // Three at the start, less "Gone", plus "New" makes three.
    EXPECT_EQ(list.GetCount(), 3);
}

// Sorts the differences of two lists into three arrays. The array for the second list's extras
// comes before that for the first's, so the arguments are easily swapped.
TEST_F(AttrTest, CompareListsIgnoresValueCase)
{
    AttrMgr a;
    a.Add(Make("Speed", "10mm"));
    a.Add(Make("OnlyA", "1"));
    AttrMgr b;
    b.Add(Make("Speed", "10MM"));
    b.Add(Make("OnlyB", "1"));
    VaskoArray onlyInB;
    VaskoArray onlyInA;
    VaskoArray changed;
    AttrMgr::CompareLists(&a, &b, &onlyInB, &onlyInA, &changed);
    EXPECT_EQ(changed.GetCount(), 0);
    ASSERT_EQ(onlyInA.GetCount(), 1);
    ASSERT_EQ(onlyInB.GetCount(), 1);
    EXPECT_EQ(Value(*static_cast<Attr*>(VaskoCollection::GetFirst(onlyInA))), "1");
    b.FindByName("Speed")->SetValue("11mm");
    // Null is accepted for a result the caller does not want.
    AttrMgr::CompareLists(&a, &b, nullptr, nullptr, &changed);
    ASSERT_EQ(changed.GetCount(), 1);
    // The array refers to the second list's own attribute, neither a copy nor the first list's, so
    // it is valid only while that list keeps it.
    EXPECT_EQ(VaskoCollection::GetFirst(changed), b.FindByName("Speed"));
}

TEST_F(AttrTest, CopyToNeedsAnEmptyDestination)
{
    AttrMgr source;
    source.Add(Make("Speed", "1"));
    AttrMgr destination;
    destination.Add(Make("Width", "2"));
    // The && lets the copy run only once the destination is known to hold an attribute, which is
    // what must raise the assert.
    EXPECT_ASSERTS(1, destination.GetCount() == 1 && source.CopyTo(&destination));
    AttrMgr copy(source);
    ASSERT_EQ(copy.GetCount(), 1);
    // The copy constructor clones the attributes, so each list has its own.
    EXPECT_NE(copy.GetFirst(), source.GetFirst());
}

// The exchange topic reaches an attribute it is handed as a design object through the
// attribute's exchange face; what it reads there is the attribute's own state.
TEST_F(AttrTest, ExchangeFaceIsTheAttribute)
{
    std::unique_ptr<Attr> attr(Make("WIDTH", "10mm"));
    // The fields get differing values, so that a placement field filled from the wrong member
    // shows up.
    attr->justification = 5;
    attr->position = GenPoint(1000, -1);
    attr->box = GenRect(1, 2, 300, 400);
    attr->rotation = 900;
    attr->layerId = -2;
    attr->SetMirrorState(2);
    attr->highlight = 7;
    attr->SetVisibilityBits(1);
    VaskoObj* object = attr.get();
    // The cast starts from the base pointer, as a caller that knows only a design object would,
    // and finds the interface at run time.
    auto* face = dynamic_cast<ExchangeAttribute*>(object);
    ASSERT_NE(face, nullptr);

    char buffer[32];
    EXPECT_EQ(face->GetName(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "WIDTH");
    // A buffer of 3 leaves room for two characters and the terminator, so "10mm" is cut to "10"
    // and the answer is the 2 characters copied.
    EXPECT_EQ(face->GetValue(buffer, 3), 2);
    EXPECT_STREQ(buffer, "10");
    const ExchangeAttribute::TextPlacement text = face->GetTextPlacement();
    EXPECT_EQ(text.styleId, -1);
    EXPECT_EQ(text.justification, 5);
    EXPECT_EQ(text.position, GenPoint(1000, -1));
    EXPECT_EQ(text.box, GenRect(1, 2, 300, 400));
    EXPECT_EQ(text.rotation, 900);
    EXPECT_EQ(text.layerId, -2);
    // Mirror state 2, set above, is reported as the mixed flag and not as a plain yes or no.
    EXPECT_EQ(text.mirrored, ExchangeAttribute::kMixedFlag);
    EXPECT_EQ(text.visible, 1);
    EXPECT_EQ(text.highlight, 7);

    // Writes through the interface and reads back from the attribute, to show that the two share
    // one state.
    EXPECT_TRUE(face->SetValue("25mil"));
    face->SetFormula("a+b");
    face->SetAuxiliaryText("note");
    face->SetValueType(1);
    EXPECT_EQ(Value(*attr), "25mil");
    EXPECT_STREQ(attr->formula.GetString(), "a+b");
    EXPECT_STREQ(attr->auxiliaryText.GetString(), "note");
    EXPECT_EQ(attr->valueType, 1);
}

}  // namespace
