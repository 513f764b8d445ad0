/*
 * Exercises StyleMgr through a fake design and a small style class, checking which ids and names
 * styles get, who owns them, and how often the design is marked, drawn or loses its undo history.
 * The fixture installs a built-in style at id 0 and makes the fake design active; further styles
 * go in through AddStyleUnique, which may swap the caller's pointer for a style already held.
 * Counters on the design and an optional deletion counter in the style make these side effects
 * visible.
 */
#include "cmn/model/objects/StyleMgr.h"

#include "cmn/model/objects/DesignContext.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Styles are equivalent when their descriptions are equal. Uses are a list of names of
// objects shared by the test.
class TestStyle : public StyleObj {
public:
    // A style starts at id 0, which InitWithBuiltInStyle requires; AddStyleUnique gives it its
    // final id later.
    TestStyle(const char* name, const char* description, int* deletions = nullptr)
        : StyleObj(0), m_deletions(deletions)
    {
        SetNameAndDescription(name, description);
    }
    ~TestStyle() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    bool IsEquivalent(const StyleObj* other) const override
    {
        return std::string(GetDescriptionText()) == other->GetDescriptionText();
    }
    bool IsInUse() const override { return users > 0; }
    bool IsUsableByAll() const override { return true; }
    void ReplaceUses(StyleObj* replacement) override
    {
        // The cast relies on the manager holding nothing but TestStyle objects here. Uses are
        // added rather than assigned, so a target with 3 users that takes over 2 ends with 5.
        static_cast<TestStyle*>(replacement)->users += users;
        users = 0;
    }

    int users = 0;

private:
    // May be null. Otherwise the counter must outlive the style: the manager belongs to the
    // fixture and outlives the test body, so a style still held at the end would keep a pointer to
    // a dead local.
    int* m_deletions;
};

class StyleMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        design.hasPort = true;
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(manager.InitWithBuiltInStyle(new TestStyle("Default", "built-in")));
    }
    void TearDown() override { testsupport::SetActiveDesign(nullptr); }

    // Adds a new style and answers the style the manager now holds for it.
    TestStyle* AddUnique(const char* name, const char* description, int* deletions = nullptr)
    {
        StyleObj* style = new TestStyle(name, description, deletions);
        // On success the pointer names the style the manager holds, which is an older one if an
        // equivalent existed, and the new object is then gone. On failure the caller still owns it
        // and has to delete it.
        if (!manager.AddStyleUnique(&style)) {
            delete style;
            return nullptr;
        }
        return static_cast<TestStyle*>(style);
    }

    std::string NameOf(short id)
    {
        return manager.GetNameStringById(id).GetString();
    }

    testsupport::FakeDesign design;
    StyleMgr manager{&design};
};

TEST_F(StyleMgrTest, BuiltInStyleIsCurrentAtIdZero)
{
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.currentStyleId, 0);
    ASSERT_NE(manager.GetBuiltInStyle(), nullptr);
    EXPECT_EQ(manager.GetCurrentStyle(), manager.GetBuiltInStyle());
    EXPECT_EQ(StyleMgr::GetBuiltInStyleId(), 0);
    EXPECT_TRUE(manager.HasZeroBasedIds());

    StyleMgr fresh{nullptr};
    EXPECT_EQ(fresh.currentStyleId, -1);
    EXPECT_ASSERTS(1, EXPECT_EQ(fresh.GetCurrentStyle(), nullptr));
    EXPECT_ASSERTS(1, EXPECT_EQ(fresh.GetBuiltInStyle(), nullptr));
    // This style lives on the stack, so the test depends on a refused call not taking ownership.
    TestStyle notZero("X", "x");
    notZero.id = 1;
    EXPECT_ASSERTS(1, EXPECT_FALSE(fresh.InitWithBuiltInStyle(&notZero)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(fresh.InitWithBuiltInStyle(nullptr)));
}

TEST_F(StyleMgrTest, PlainAddIsRefused)
{
    TestStyle style("Other", "o");
    style.id = 1;
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.Add(&style)));
    EXPECT_EQ(manager.GetCount(), 1);
}

TEST_F(StyleMgrTest, AddStyleUniqueNumbersDifferentStylesOfOneName)
{
    TestStyle* first = AddUnique("Style", "one");
    TestStyle* second = AddUnique("Style", "two");
    TestStyle* third = AddUnique("Style", "three");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(NameOf(first->id), "Style");
    EXPECT_EQ(NameOf(second->id), "Style [1]");
    EXPECT_EQ(NameOf(third->id), "Style [2]");
    EXPECT_EQ((std::vector<int>{first->id, second->id, third->id}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(design.modifiedCount, 3);
    // Adding does not change the current style.
    EXPECT_EQ(manager.currentStyleId, 0);
}

TEST_F(StyleMgrTest, AddStyleUniqueIgnoresCaseAndReusesEquivalentStyles)
{
    TestStyle* existing = AddUnique("Style", "same");
    ASSERT_NE(existing, nullptr);

    int deletions = 0;
    // The names match without regard to case and the descriptions are equal, so the new object is
    // deleted and the pointer moves to the existing style.
    TestStyle* reused = AddUnique("style", "same", &deletions);
    EXPECT_EQ(reused, existing);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(manager.GetCount(), 2);

    // A different style keeps the caller's letter case in its numbered name.
    TestStyle* numbered = AddUnique("style", "different");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(NameOf(numbered->id), "style [1]");

    // An equivalent style under a numbered name is found on the way.
    int more = 0;
    // The base name is taken by a style with another description, so the search goes on to number
    // 1, where "style [1]" matches without regard to case and is equivalent.
    EXPECT_EQ(AddUnique("STYLE", "different", &more), numbered);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(manager.GetCount(), 3);
    // Four calls give four marks: the two that only reused a style mark the design as well.
    EXPECT_EQ(design.modifiedCount, 4);
}

TEST_F(StyleMgrTest, AddStyleUniqueFillsTheLowestHole)
{
    AddUnique("A", "a");
    AddUnique("B", "b");
    // Deleting "A" frees id 1 while "B" keeps id 2, so the next style takes 1 instead of 3.
    ASSERT_TRUE(manager.DeleteStyle("A"));
    TestStyle* c = AddUnique("C", "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 1);
}

// The manager's changes mark its own design, whichever design is active, and a deleted
// style drops its own design's undo history; a manager of no design marks none.
TEST_F(StyleMgrTest, ChangesMarkTheManagersOwnDesign)
{
    testsupport::FakeDesign other;
    other.hasPort = true;
    // The second pass has no active design at all, so a manager that marked the active design
    // instead of its own would fail in both passes.
    for (DesignContext* active : {static_cast<DesignContext*>(&other), static_cast<DesignContext*>(nullptr)}) {
        testsupport::SetActiveDesign(active);
        const int modified = design.modifiedCount;
        const int undoCleared = design.undoClearedCount;
        const std::string name = active ? "Other" : "None";
        ASSERT_NE(AddUnique(name.c_str(), "l"), nullptr);
        EXPECT_TRUE(manager.RenameStyle(name.c_str(), (name + "2").c_str()));
        EXPECT_TRUE(manager.DeleteStyle((name + "2").c_str()));
        // Adding and renaming mark the design once each and deleting does not, hence 2; the
        // deletion clears the undo history, hence 1.
        EXPECT_EQ(design.modifiedCount, modified + 2);
        EXPECT_EQ(design.undoClearedCount, undoCleared + 1);
    }
    EXPECT_EQ(other.modifiedCount, 0);
    EXPECT_EQ(other.undoClearedCount, 0);
    // Only the active design's port draws what a merge changes.
    testsupport::SetActiveDesign(&other);
    ASSERT_NE(AddUnique("From", "f"), nullptr);
    ASSERT_NE(AddUnique("Into", "i"), nullptr);
    EXPECT_TRUE(manager.MergeStyle("From", "Into"));
    // The manager's design has a port but is not active, and the active design is not the
    // manager's, so neither is drawn.
    EXPECT_EQ(design.drawCount, 0);
    EXPECT_EQ(other.drawCount, 0);

    const int modified = design.modifiedCount;
    StyleMgr lone{nullptr};
    ASSERT_TRUE(lone.InitWithBuiltInStyle(new TestStyle("Default", "built-in")));
    StyleObj* added = new TestStyle("Lonely", "l");
    EXPECT_TRUE(lone.AddStyleUnique(&added));
    EXPECT_EQ(design.modifiedCount, modified);
    EXPECT_EQ(other.modifiedCount, 0);

    StyleMgr unready{nullptr};
    StyleObj* style = new TestStyle("X", "x");
    EXPECT_ASSERTS(1, EXPECT_FALSE(unready.AddStyleUnique(&style)));
    delete style;
}

TEST_F(StyleMgrTest, DeleteStyle)
{
    TestStyle* used = AddUnique("Used", "u");
    TestStyle* current = AddUnique("Current", "c");
    AddUnique("Plain", "p");
    ASSERT_TRUE(used && current);
    used->users = 1;
    // The lookup for the current style ignores case, while DeleteStyle below wants the exact name,
    // so "plain" is refused there.
    ASSERT_TRUE(manager.SetCurrentStyleByName("current"));

    struct Case {
        const char* name;
    };
    // The reasons in order: the built-in style, a style in use, a name in the wrong case and a
    // name that does not exist.
    const Case kRefused[] = {{"Default"}, {"Used"}, {"plain"}, {"Missing"}};
    for (const Case& c : kRefused)
        EXPECT_FALSE(manager.DeleteStyle(c.name)) << c.name;
    EXPECT_EQ(manager.GetCount(), 4);
    EXPECT_EQ(design.undoClearedCount, 0);

    EXPECT_TRUE(manager.DeleteStyle("Plain"));
    EXPECT_EQ(manager.GetCurrentStyle(), current);
    EXPECT_EQ(design.undoClearedCount, 1);

    const int modifiedBefore = design.modifiedCount;
    // Deleting the current style is allowed; the manager falls back to the built-in one so that
    // the current id does not point at an empty slot.
    EXPECT_TRUE(manager.DeleteStyle("Current"));
    EXPECT_EQ(manager.currentStyleId, 0);
    EXPECT_EQ(manager.GetCurrentStyle(), manager.GetBuiltInStyle());
    EXPECT_EQ(design.undoClearedCount, 2);
    EXPECT_EQ(design.modifiedCount, modifiedBefore) << "deleting does not mark the design modified";

    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.DeleteStyle(nullptr)));
    StyleMgr unready{nullptr};
    EXPECT_ASSERTS(1, EXPECT_FALSE(unready.DeleteStyle("Default")));
}

TEST_F(StyleMgrTest, MergeStyleMovesUsesAndKeepsTheFromStyle)
{
    TestStyle* from = AddUnique("From", "f");
    TestStyle* into = AddUnique("Into", "i");
    ASSERT_TRUE(from && into);
    from->users = 3;
    EXPECT_TRUE(manager.MergeStyle("From", "Into"));
    EXPECT_EQ(into->users, 3);
    EXPECT_EQ(from->users, 0);
    EXPECT_EQ(manager.FindByName("From"), from);
    EXPECT_EQ(design.drawCount, 1);
    EXPECT_EQ(design.endDrawCount, 1);
    // The built-in style may be merged like any other.
    EXPECT_TRUE(manager.MergeStyle("Default", "From"));

    EXPECT_FALSE(manager.MergeStyle("From", "into"));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.MergeStyle("from", "Into")));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.MergeStyle(nullptr, "Into")));

    // Without a port the uses still move, nothing is drawn, and nothing is reported.
    from->users = 2;
    design.hasPort = false;
    EXPECT_ASSERTS(0, EXPECT_TRUE(manager.MergeStyle("From", "Into")));
    EXPECT_EQ(into->users, 5);
    // The two earlier successful merges ended a drawing each; this one adds none, so the count
    // stays at 2.
    EXPECT_EQ(design.endDrawCount, 2);
}

TEST_F(StyleMgrTest, RenameStyle)
{
    TestStyle* style = AddUnique("Old", "o");
    AddUnique("Taken", "t");
    ASSERT_NE(style, nullptr);
    const int modifiedBefore = design.modifiedCount;

    // A name that exists only in another case is free for the exact match.
    EXPECT_TRUE(manager.RenameStyle("Old", "TAKEN"));
    EXPECT_EQ(manager.FindByName("TAKEN"), style);
    EXPECT_EQ(manager.FindByName("Old"), nullptr);
    EXPECT_EQ(style->id, 1);
    EXPECT_EQ(manager.GetById(1), style);
    EXPECT_EQ(design.modifiedCount, modifiedBefore + 1);

    EXPECT_FALSE(manager.RenameStyle("TAKEN", "Taken"));
    EXPECT_EQ(manager.FindByName("TAKEN"), style);

    // A name that the style refuses keeps the old one registered.
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.RenameStyle("TAKEN", "ABCDEFGHIJKLMNOPQRSTU")));
    // After the refused name of 21 characters, the style must still be found both by its old name
    // and by its id.
    EXPECT_EQ(manager.FindByName("TAKEN"), style);
    EXPECT_EQ(manager.GetById(1), style);

    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.RenameStyle("Default", "Other")));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.RenameStyle("taken2", "Other")));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.RenameStyle("TAKEN", nullptr)));
    EXPECT_EQ(manager.GetCount(), 3);
}

TEST_F(StyleMgrTest, CurrentStyleAndCaseInsensitiveLookup)
{
    TestStyle* bold = AddUnique("Bold", "b");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(manager.FindByNameNoCase("BOLD"), bold);
    EXPECT_EQ(manager.FindByNameNoCase("Bol"), nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.FindByNameNoCase(nullptr), nullptr));

    EXPECT_TRUE(manager.SetCurrentStyleByName("bold"));
    EXPECT_EQ(manager.GetCurrentStyle(), bold);
    EXPECT_FALSE(manager.SetCurrentStyleByName("Italic"));
    EXPECT_EQ(manager.currentStyleId, bold->id);

    EXPECT_TRUE(manager.SetCurrentStyleById(0));
    EXPECT_EQ(manager.currentStyleId, 0);
    EXPECT_FALSE(manager.SetCurrentStyleById(7));
    EXPECT_ASSERTS(1, EXPECT_FALSE(manager.SetCurrentStyleById(-1)));
    EXPECT_EQ(manager.currentStyleId, 0);

    // The field is public and can hold an id without a style, in which case the getter asserts and
    // answers null instead of falling back.
    manager.currentStyleId = 9;
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.GetCurrentStyle(), nullptr));
}

TEST_F(StyleMgrTest, DeleteAllEmptiesTheManager)
{
    int deletions = 0;
    AddUnique("One", "1", &deletions);
    AddUnique("Two", "2", &deletions);
    ASSERT_TRUE(manager.SetCurrentStyleByName("Two"));
    // True keeps the built-in style and makes it current again; both added styles are deleted,
    // which also ends the use of the local counter.
    EXPECT_TRUE(manager.DeleteAll(true));
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(manager.currentStyleId, 0);
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_NE(manager.GetBuiltInStyle(), nullptr);

    // False removes the built-in style too, so the manager is back in a state where
    // GetBuiltInStyle asserts.
    EXPECT_TRUE(manager.DeleteAll(false));
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_ASSERTS(1, EXPECT_EQ(manager.GetBuiltInStyle(), nullptr));
}

}  // namespace
