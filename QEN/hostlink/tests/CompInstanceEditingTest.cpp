/*
 * Tests editing of component instances without a user: matching names by wildcard, selecting by a
 * filter, merging a selection into a pattern, applying a pattern and building the context menu. A
 * pattern is itself a component instance, in which values such as a fixed state of -1 mean mixed
 * or don't care. EditProperties passes the pattern to a property sheet runner, which the tests
 * replace by a lambda that edits, confirms or cancels. The selection is read from the fixture and
 * not passed in, so a test sets it before it merges, applies or builds a menu. The menu tests also
 * install a frame, a view and a command table globally and take them out again afterwards.
 */
#include "QEN/hostlink/CompInstance.h"

#include "QEN/hostlink/tests/PlacementFixture.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/AView.h"
#include "platform/StringTable.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The in-band text of a marker (delete, unchanged) of attribute lists edited for several
// objects.
std::string Marker(int id)
{
    // An id that the string table lacks gives an empty text instead of a null dereference.
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

using placementtest::PlacementFixture;

const GenPoint kAt(10000000, 10000000);

class CompInstanceEditingTest : public PlacementFixture {
protected:
    // A pattern that restricts nothing until a test fills it in. The fixed state has to be mixed,
    // because a definite one filters: with 0, a fixed instance would be left out.
    static std::unique_ptr<CompInstance> Pattern()
    {
        auto pattern = std::make_unique<CompInstance>();
        pattern->SetFixed(-1);
        return pattern;
    }
};

TEST(CompInstanceWildcard, QuestionMarksMatchOneCharacterAndAFinalStarTheRest)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The whole text has to match, so "U1" does not match "U10", and letter case is ignored. A
    // question mark needs exactly one character, so "R?" fails on "R", while a final star also
    // accepts nothing, so "R*" matches "R". A star before the end does not stand for a run of
    // characters: "R*1" fails on "R21".
    const Case kCases[] = {
        {"R1?", "r12", true}, {"R*", "r5", true},   {"R*", "R", true},     {"R?", "R", false},
        {"U1", "U10", false}, {"U1", "u1", true},   {"*", "", true},       {"R1?", "R123", false},
        {"C?0", "c10", true}, {"C*", "U1", false},  {"?", "", false},      {"R*1", "R21", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CompInstance::WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
    // A null pattern raises one assertion and counts as no match.
    EXPECT_ASSERTS(1, EXPECT_FALSE(CompInstance::WildcardMatch(nullptr, "R1")));
}

TEST_F(CompInstanceEditingTest, TheFilterSelectsInstancesThatMatchEveryGivenField)
{
    CompInstance* r1 = Make("R1", kAt);
    CompInstance* r2 = Make("R2", kAt);
    CompInstance* u1 = Make("U1", kAt);
    ASSERT_TRUE(r1->AddAttribute(MakeAttr("Tolerance", "1%")));
    ASSERT_TRUE(r2->AddAttribute(MakeAttr("Tolerance", "5%")));
    r2->SetFixed(1);

    // An all-don't-care pattern with one attribute selects every instance that has it.
    auto pattern = Pattern();
    // An attribute with an empty value asks for its presence alone, so 1% and 5% both match and
    // u1, which has no such attribute, does not.
    pattern->AddAttribute(MakeAttr("Tolerance", ""));
    for (CompInstance* instance : {r1, r2, u1})
        instance->SelectIfMatching(pattern.get());
    EXPECT_TRUE(r1->IsSelected());
    EXPECT_TRUE(r2->IsSelected());
    EXPECT_FALSE(u1->IsSelected());
    // Selecting an instance selects its pads as well.
    EXPECT_TRUE(r1->GetPads()[0]->IsSelected());

    struct Case {
        const char* refDes;
        const char* value;
        int fixed;
        bool r1;
        bool r2;
        bool u1;
    };
    // Given fields combine with "and": "U1" with state 0 finds u1 alone, although state 0 by
    // itself also finds r1. The value "5*" uses the same wildcards and finds r2, whose tolerance
    // is 5%.
    const Case kCases[] = {
        {"R*", "", -1, true, true, false},  {"r?", "", -1, true, true, false},  {"", "5*", -1, false, true, false},
        {"", "", 1, false, true, false},    {"", "", 0, true, false, true},     {"U1", "", 0, false, false, true},
    };
    for (const Case& c : kCases) {
        // Clears the selection so that a result cannot be left over from the case before.
        for (CompInstance* instance : {r1, r2, u1})
            instance->SetSelected(false);
        auto filter = Pattern();
        filter->refDes = c.refDes;
        // An empty value in the table means no attribute in the filter at all. Adding it with an
        // empty value would ask for its presence and drop u1 from the cases that expect it.
        if (*c.value)
            filter->AddAttribute(MakeAttr("Tolerance", c.value));
        filter->SetFixed(static_cast<std::int8_t>(c.fixed));
        for (CompInstance* instance : {r1, r2, u1})
            instance->SelectIfMatching(filter.get());
        EXPECT_EQ(r1->IsSelected(), c.r1) << c.refDes << " " << c.value << " " << c.fixed;
        EXPECT_EQ(r2->IsSelected(), c.r2) << c.refDes << " " << c.value << " " << c.fixed;
        EXPECT_EQ(u1->IsSelected(), c.u1) << c.refDes << " " << c.value << " " << c.fixed;
    }
    // An instance of mixed fixed state never matches a definite state.
    u1->SetSelected(false);
    // While free, u1 matched a filter of state 0 in the table above, so the mixed state is what
    // makes it fail now.
    u1->SetFixed(-1);
    auto freeOnly = Pattern();
    freeOnly->SetFixed(0);
    u1->SelectIfMatching(freeOnly.get());
    EXPECT_FALSE(u1->IsSelected());
}

TEST_F(CompInstanceEditingTest, ApplyingAPatternDeletesSetsAddsAndLeavesMarkedValues)
{
    CompInstance* u1 = Make("U1", kAt);
    // The number of selected objects matters here: with a single one the instance itself
    // invalidates the board when rules are displayed.
    selection.selected = {u1};
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"Kept", "a"}, {"Gone", "b"}, {"Changed", "c"}, {"Same", "Case"}})
        ASSERT_TRUE(u1->AddAttribute(MakeAttr(name, value)));
    // The marker 2037 leaves things as they are: "Kept" keeps its value and "Leave", which the
    // instance lacks, is not added. The marker 2027 deletes: "Gone" disappears, and "Absent"
    // passes although there is nothing to delete. An ordinary value replaces the present one or
    // adds a new attribute.
    auto pattern = Pattern();
    pattern->AddAttribute(MakeAttr("Kept", Marker(2037).c_str()));
    pattern->AddAttribute(MakeAttr("Gone", Marker(2027).c_str()));
    pattern->AddAttribute(MakeAttr("Changed", "C2"));
    // The values differ in letter case alone, which counts as equal, so the instance keeps its own
    // spelling "Case".
    pattern->AddAttribute(MakeAttr("Same", "CASE"));
    pattern->AddAttribute(MakeAttr("Absent", Marker(2027).c_str()));
    pattern->AddAttribute(MakeAttr("Leave", Marker(2037).c_str()));
    pattern->AddAttribute(MakeAttr("New", "n"));
    pattern->SetFixed(1);
    ASSERT_TRUE(u1->ApplyProperties(pattern.get()));
    EXPECT_EQ(ValueOf(*u1, "Kept"), "a");
    EXPECT_EQ(ValueOf(*u1, "Gone"), "(none)");
    EXPECT_EQ(ValueOf(*u1, "Changed"), "C2");
    EXPECT_EQ(ValueOf(*u1, "Same"), "Case");
    EXPECT_EQ(ValueOf(*u1, "Absent"), "(none)");
    EXPECT_EQ(ValueOf(*u1, "Leave"), "(none)");
    EXPECT_EQ(ValueOf(*u1, "New"), "n");
    EXPECT_EQ(u1->GetFixedState(), 1);
    // No rule is displayed yet, so changed attributes do not repaint the board.
    EXPECT_EQ(placement.boardInvalidations, 0);

    // A mixed fixed state leaves the instance's; a displayed rule repaints the board.
    placement.displayedRules = true;
    // Pattern() starts with the mixed state, so the state 1 set by the first pattern has to
    // survive this one.
    auto again = Pattern();
    again->AddAttribute(MakeAttr("Changed", "C3"));
    ASSERT_TRUE(u1->ApplyProperties(again.get()));
    EXPECT_EQ(u1->GetFixedState(), 1);
    EXPECT_EQ(placement.boardInvalidations, 1);
    // With several selected the caller repaints.
    selection.selected = {u1, Make("U2", kAt)};
    auto third = Pattern();
    third->AddAttribute(MakeAttr("Changed", "C4"));
    ASSERT_TRUE(u1->ApplyProperties(third.get()));
    // The count stays at 1, because two instances are selected now.
    EXPECT_EQ(placement.boardInvalidations, 1);
}

TEST_F(CompInstanceEditingTest, ASelectionMergesIntoOnePatternWithMixedFields)
{
    // The two instances agree in location and component value and differ in rotation, 0 against
    // 900, in designator and in fixed state. Fields that agree reach the merged pattern; the
    // others become -1, empty or 2.
    CompInstance* u1 = Make("U1", kAt, 0);
    CompInstance* u2 = Make("U2", kAt, 900);
    u1->SetFixed(1);
    ASSERT_TRUE(u1->AddAttribute(MakeAttr("Both", "x")));
    ASSERT_TRUE(u2->AddAttribute(MakeAttr("Both", "y")));
    ASSERT_TRUE(u1->AddAttribute(MakeAttr("Same", "s")));
    ASSERT_TRUE(u2->AddAttribute(MakeAttr("Same", "S")));
    ASSERT_TRUE(u1->AddAttribute(MakeAttr("OnlyU1", "1")));
    selection.selected = {u1, u2};

    CompInstance* shown = nullptr;
    bool selectionMode = false;
    // Stands in for the dialog. It notes what it was given and adds an attribute, because a
    // confirmed sheet without any change gives no pattern back.
    CompInstance::SetPropertySheetRunner([&](CompInstance* pattern, bool mode) {
        shown = pattern;
        selectionMode = mode;
        pattern->AddAttribute(MakeAttr("Added", "a"));
        return true;
    });
    // The caller owns the merged pattern, which is the same object that the runner edited.
    std::unique_ptr<DrawObj> merged(u1->EditProperties(true, nullptr, 0));
    // The lambda holds references to locals of this test, so it must not stay installed.
    CompInstance::SetPropertySheetRunner(nullptr);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged.get(), shown);
    EXPECT_TRUE(selectionMode);
    const auto& m = static_cast<const CompInstance&>(*merged);
    EXPECT_EQ(m.rotation, -1);
    EXPECT_TRUE(m.refDes.IsEmpty());
    EXPECT_EQ(m.GetFixedState(), 2);
    EXPECT_EQ(m.compValue, AString("10k"));
    EXPECT_EQ(m.patternId, -1);
    EXPECT_EQ(m.location, kAt);
    // "x" and "y" differ, so the marker takes the place of a value. "s" and "S" are equal but for
    // case, so the first instance's value stays. "OnlyU1" is dropped, because u2 does not have it.
    EXPECT_EQ(ValueOf(m, "Both"), Marker(2037));
    EXPECT_EQ(ValueOf(m, "Same"), "s");
    EXPECT_EQ(ValueOf(m, "OnlyU1"), "(none)");
    // The instances themselves are untouched.
    EXPECT_EQ(u1->rotation, 0);
    EXPECT_EQ(ValueOf(*u1, "Both"), "x");

    // A selection holding another kind, a cancelled sheet and an empty selection give nothing.
    std::unique_ptr<Attr> text(MakeAttr("Note", "n"));
    selection.selected = {u1, text.get()};
    EXPECT_EQ(u1->EditProperties(true, nullptr, 0), nullptr);
    EXPECT_EQ(shown, merged.get());
    selection.selected = {u1, u2};
    // A runner that answers false acts as Cancel, and the merged pattern is not handed out.
    CompInstance::SetPropertySheetRunner([](CompInstance*, bool) { return false; });
    EXPECT_EQ(u1->EditProperties(true, nullptr, 0), nullptr);
    // OK on a sheet left as it opened, or edited to what every instance already has, gives
    // nothing to apply either.
    CompInstance::SetPropertySheetRunner([](CompInstance*, bool) { return true; });
    EXPECT_EQ(u1->EditProperties(true, nullptr, 0), nullptr);
    CompInstance::SetPropertySheetRunner([](CompInstance* pattern, bool) {
        // The merged value is "s", and a change of case alone is no change, so there is nothing to
        // apply.
        pattern->FindAttribute("Same")->SetValue("S");
        return true;
    });
    EXPECT_EQ(u1->EditProperties(true, nullptr, 0), nullptr);
    CompInstance::SetPropertySheetRunner([](CompInstance* pattern, bool) {
        pattern->FindAttribute("Same")->SetValue("t");
        return true;
    });
    std::unique_ptr<DrawObj> changed(u1->EditProperties(true, nullptr, 0));
    EXPECT_NE(changed, nullptr) << "a value that differs is applied";
    selection.selected.clear();
    EXPECT_EQ(u1->EditProperties(true, nullptr, 0), nullptr);
    CompInstance::SetPropertySheetRunner(nullptr);
}

TEST_F(CompInstanceEditingTest, DefaultsAreEditedOnTheEnvironmentsPatternObject)
{
    CompInstance* u1 = Make("U1", kAt);
    // The runner's own checks run at both calls; the counter proves that it was called at all.
    int runs = 0;
    CompInstance::SetPropertySheetRunner([&](CompInstance* pattern, bool mode) {
        ++runs;
        EXPECT_FALSE(mode);
        // The defaults object starts with don't-care values: mixed fixed state, no rotation and
        // 255 for the orientation graphics.
        EXPECT_EQ(pattern->GetFixedState(), 2);
        EXPECT_EQ(pattern->rotation, -1);
        EXPECT_EQ(pattern->useOrientationGraphics, 255);
        return true;
    });
    DrawObj* first = u1->EditProperties(false, nullptr, 0);
    ASSERT_NE(first, nullptr);
    // Unlike the merged pattern, this object stays with the environment, which keeps it under 19,
    // so the result is not wrapped in a unique_ptr. A second call edits the same object again.
    EXPECT_EQ(defaults.GetDefaultObject(19), first);
    EXPECT_EQ(u1->EditProperties(false, nullptr, 0), first);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(u1->GetRefDes(), AString("U1"));
    CompInstance::SetPropertySheetRunner(nullptr);
}

// Notes the command and the id it was called with, so a test can tell which callback a menu item
// leads to.
class MenuFrame : public AMainFrame {
public:
    MenuFrame() : AMainFrame('p') {}
    bool Fix(int id) { return Note("fix", id); }
    bool Unfix(int id) { return Note("unfix", id); }
    bool Swap(int id) { return Note("swap", id); }
    bool Light(int id) { return Note("highlight", id); }
    bool Unlight(int id) { return Note("unhighlight", id); }
    bool Note(const char* what, int id)
    {
        calls.push_back(std::string(what) + " " + std::to_string(id));
        return true;
    }
    std::vector<std::string> calls;
};

// Chooses a given command from the menu shown.
class ChoosingTracker : public APopupMenu::Tracker {
public:
    // Installs itself on construction and puts the earlier tracker back on destruction, so the
    // replacement lasts as long as the object does.
    ChoosingTracker() : previous(APopupMenu::SetTracker(this)) {}
    ~ChoosingTracker() override { APopupMenu::SetTracker(previous); }
    int Track(const std::vector<APopupMenu::Entry>&, win::POINT) override { return choice; }
    int choice = 0;

private:
    APopupMenu::Tracker* previous;
};

class CompInstanceMenuTest : public CompInstanceEditingTest {
protected:
    void SetUp() override
    {
        CompInstanceEditingTest::SetUp();
        testsupport::EnsureQtApplication();
        AMainFrame::Set(&frame);
        testsupport::SetActiveView(&view);
        CompInstance::MenuCommands& commands = CompInstance::GetMenuCommands();
        // The casts turn members of MenuFrame into members of its base. Calling them is valid
        // because the frame installed above really is a MenuFrame.
        commands.fixSelection = static_cast<AMainFrame::MenuCallback>(&MenuFrame::Fix);
        commands.unfixSelection = static_cast<AMainFrame::MenuCallback>(&MenuFrame::Unfix);
        commands.swapComponents = static_cast<AMainFrame::MenuCallback>(&MenuFrame::Swap);
        commands.highlightSelection = static_cast<AMainFrame::MenuCallback>(&MenuFrame::Light);
        commands.unhighlightSelection = static_cast<AMainFrame::MenuCallback>(&MenuFrame::Unlight);
        // The board is a square of 50,000,000 from the origin. It contains kAt at 10,000,000,
        // while an instance at 60,000,000 lies outside.
        for (const GenPoint& p : {GenPoint(0, 0), GenPoint(50000000, 0), GenPoint(50000000, 50000000),
                                  GenPoint(0, 50000000)})
            placement.outline.AddPoint(&p);
    }
    void TearDown() override
    {
        // The command table is global, so it is emptied to keep these callbacks from reaching
        // later tests.
        CompInstance::GetMenuCommands() = {};
        testsupport::SetActiveView(nullptr);
        AMainFrame::Set(nullptr);
        CompInstanceEditingTest::TearDown();
    }

    // The items by their texts, separators as "-", sub-menus in brackets.
    std::vector<std::string> Items(std::vector<DrawObj*> selected)
    {
        selection.selected = std::move(selected);
        // The first selected object builds the menu for the whole selection, and the caller owns
        // the result. The cast requires that object to be a component instance.
        std::unique_ptr<APopupMenu> menu(static_cast<CompInstance*>(selection.selected.front())->CreateContextMenu());
        std::vector<std::string> items;
        if (!menu)
            return items;
        for (const APopupMenu::Entry& entry : menu->Entries()) {
            if (entry.separator)
                items.push_back("-");
            else if (entry.popup)
                items.push_back("[" + entry.text + "]");
            else
                items.push_back(entry.text);
        }
        return items;
    }

    // What choosing the item at the position calls on the frame.
    std::string Choose(std::vector<DrawObj*> selected, int position)
    {
        selection.selected = std::move(selected);
        std::unique_ptr<APopupMenu> menu(static_cast<CompInstance*>(selection.selected.front())->CreateContextMenu());
        frame.calls.clear();
        // The position counts from 0 and includes separators, since commands are numbered by place
        // in the menu. In "Properties...", "Align", "-", "Fix" the position of "Fix" is 3.
        tracker.choice = APopupMenu::kFirstItemCommand + position;
        menu->Track(0, 0);
        return frame.calls.empty() ? "(nothing)" : frame.calls.front();
    }

    MenuFrame frame;
    AView view;
    ChoosingTracker tracker;
};

TEST_F(CompInstanceMenuTest, ItemsFollowTheSelectionsState)
{
    CompInstance* u1 = Make("U1", kAt);
    CompInstance* u2 = Make("U2", kAt);
    CompInstance* offBoard = Make("U3", GenPoint(60000000, 60000000));
    using Texts = std::vector<std::string>;
    const Texts tail = {"-", "Highlight", "Unhighlight", "Highlight Nets", "Unhighlight Nets", "-", "Reference Point",
                        "-", "[Rotate To]", "[Side]"};
    // Takes the head by value, so appending the common tail does not alter the caller's list.
    const auto with = [&tail](Texts head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    EXPECT_EQ(Items({u1}), with({"Properties...", "Align", "-", "Fix"}));
    EXPECT_EQ(Items({offBoard}), with({"Properties...", "Align"}));
    u2->SetFixed(1);
    // One free and one fixed instance give both "Fix" and "Unfix", and the pair can be swapped.
    EXPECT_EQ(Items({u1, u2}), with({"Properties...", "Align", "-", "Fix", "Unfix", "Swap Components"}));
    EXPECT_EQ(Items({u2}), with({"Properties...", "Align", "-", "Unfix"}));
    // With the instance outside the board among the three, "Fix" is not offered although u1 is
    // free; "Unfix" remains for u2.
    EXPECT_EQ(Items({u2, offBoard, u1}), with({"Properties...", "Align", "-", "Unfix"}));
    u1->listedMark = 1;
    Texts listed = with({"Properties...", "Align", "-", "Fix"});
    // Index 9 is the place after "Unhighlight Nets", so the mark puts a second separator next to
    // the one already there.
    listed.insert(listed.begin() + 9, "-");
    EXPECT_EQ(Items({u1}), listed);
}

TEST_F(CompInstanceMenuTest, EachItemCallsItsCommandWithItsStringId)
{
    CompInstance* u1 = Make("U1", kAt);
    CompInstance* u2 = Make("U2", kAt);
    // With one instance fixed and one free, all of fix, unfix and swap are present, at 3, 4 and 5.
    // Position 6 is a separator, so the highlight commands follow at 7 and 8.
    u2->SetFixed(1);
    EXPECT_EQ(Choose({u1, u2}, 3), "fix 14327");
    EXPECT_EQ(Choose({u1, u2}, 4), "unfix 14328");
    EXPECT_EQ(Choose({u1, u2}, 5), "swap 14333");
    EXPECT_EQ(Choose({u1, u2}, 7), "highlight 2044");
    EXPECT_EQ(Choose({u1, u2}, 8), "unhighlight 2045");
}

}  // namespace
