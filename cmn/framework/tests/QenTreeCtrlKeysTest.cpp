/*
 * Presses keys on a tree and checks what becomes selected and focused, what the type-ahead buffer
 * holds and what the owner's hooks hear. The buffer and its clock are static in QenTreeCtrl, so
 * the fixture installs a clock that reads its own counter, starts with an empty buffer and undoes
 * both afterwards. A test fills the tree, sets the focus and moves the counter by hand to place
 * keys inside or outside the pause. Later tests cover path lookup, sorted inserts, Shift ranges
 * and refused expansion.
 */
#include "cmn/framework/QenTreeCtrl.h"

#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A tree with a clock the test moves; the shared type-ahead state starts idle.
class TreeKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

    TreeKeysTest()
    {
        QenTreeCtrl::SetTypeAheadClock([this] { return now; });
        QenTreeCtrl::ResetTypeAhead();
        tree.SetSelChangedHook([this] { ++selectionNotices; });
        // Returning false leaves the key to the tree, so its search or range selection still
        // follows after the hook has recorded it.
        tree.SetKeyDownHook([this](int key) {
            keys.push_back(key);
            return false;
        });
    }
    ~TreeKeysTest() override
    {
        // The clock holds a pointer to this fixture and is static, so it has to go before the
        // fixture does, or a later key press would read a dead counter.
        QenTreeCtrl::ResetTypeAhead();
        QenTreeCtrl::SetTypeAheadClock(nullptr);
    }

    // A top-level item "Nets" (expanded) holding the names.
    QenTreeCtrl::Item Fill(const Texts& names)
    {
        QenTreeCtrl::Item nets = tree.AppendItem("Nets", tree.GetRootItem());
        tree.AppendItems(names, nets);
        tree.Expand(nets, true);
        return nets;
    }
    void Type(const char* keys)
    {
        // Lower-case letters go in as their upper-case codes, so typing a presses 65; everything
        // else passes unchanged.
        for (const char* k = keys; *k; ++k)
            tree.PressKey(*k >= 'a' && *k <= 'z' ? *k - 'a' + 'A' : *k);
    }
    Texts Selected() const
    {
        Texts texts;
        for (QenTreeCtrl::Item item : tree.GetSelectedItems())
            texts.push_back(tree.GetItemText(item));
        return texts;
    }

    QenTreeCtrl tree{888};
    std::int64_t now = 10000;
    int selectionNotices = 0;
    std::vector<int> keys;
};

TEST_F(TreeKeysTest, TwoKeysWithinThePauseSearchThePrefixAndAPauseStartsAgain)
{
    QenTreeCtrl::Item nets = Fill({"AA1", "AB2", "ab3", "B1", "BX"});
    tree.SetFocusedItem(tree.GetChildItem(nets));
    Type("a");
    // The keys fall at 10000, 11499 and 12999: a gap of 1499 still extends the prefix to AB, a gap
    // of 1500 starts a new one with B.
    now += 1499;
    Type("b");
    EXPECT_EQ(Selected(), (Texts{"AB2"}));
    EXPECT_EQ(tree.GetFocusedItem(), tree.FindItemByPath({"nets", "ab2"}));
    EXPECT_GE(selectionNotices, 1);
    EXPECT_EQ(keys, (std::vector<int>{'A', 'B'}));

    now += 1500;
    Type("b");
    EXPECT_EQ(QenTreeCtrl::GetTypeAheadBuffer(), "B");
    EXPECT_EQ(Selected(), (Texts{"B1"}));
}

TEST_F(TreeKeysTest, TheSameLetterAgainStepsThroughItsSiblingsAndWraps)
{
    QenTreeCtrl::Item nets = Fill({"A", "K1", "K2", "K3", "Z"});
    tree.SetFocusedItem(tree.GetChildItem(nets));
    std::vector<std::string> steps;
    for (int i = 0; i < 4; ++i) {
        Type("k");
        steps.push_back(Selected().empty() ? "-" : Selected().front());
    }
    EXPECT_EQ(steps, (Texts{"K1", "K2", "K3", "K1"}));
}

TEST_F(TreeKeysTest, NineteenCharactersSearchOnceMoreAndThenReset)
{
    QenTreeCtrl::Item nets = Fill({"ABCDEFGHIJKLMNOPQRS", "T1"});
    tree.SetFocusedItem(tree.GetChildItem(nets));
    Type("abcdefghijklmnopqr");
    EXPECT_EQ(QenTreeCtrl::GetTypeAheadBuffer().size(), 18u);
    // The nineteenth letter is still searched for, then the buffer empties. The clock does not
    // move, so the T below starts afresh because of the length and not of a pause.
    Type("s");
    EXPECT_EQ(Selected(), (Texts{"ABCDEFGHIJKLMNOPQRS"}));
    EXPECT_EQ(QenTreeCtrl::GetTypeAheadBuffer(), "");
    Type("t");
    EXPECT_EQ(QenTreeCtrl::GetTypeAheadBuffer(), "T");
    EXPECT_EQ(Selected(), (Texts{"T1"}));
}

TEST_F(TreeKeysTest, APrefixOnACollapsedTopLevelItemSelectsNothing)
{
    QenTreeCtrl::Item nets = Fill({"AB1", "AB2"});
    // ABSENT at the top level matches the prefix just as the hidden AB1 and AB2 do, yet none of
    // them is selected.
    tree.AppendItem("ABSENT", tree.GetRootItem());
    tree.Expand(nets, false);
    tree.SetFocusedItem(nets);
    Type("ab");
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TreeKeysTest, TheTypeAheadIsSharedByEveryTree)
{
    QenTreeCtrl other(889);
    Fill({"AB"});
    QenTreeCtrl::Item top = other.AppendItem("X", other.GetRootItem());
    other.SetFocusedItem(top);
    other.PressKey('A');
    EXPECT_EQ(QenTreeCtrl::GetTypeAheadBuffer(), "A");
    tree.PressKey('B');
    EXPECT_EQ(QenTreeCtrl::GetTypeAheadBuffer(), "AB");
}

TEST_F(TreeKeysTest, PathsIgnoreLetterCaseAndSortedInsertsKeepNaturalCaseSensitiveOrder)
{
    QenTreeCtrl::Item classes = tree.AppendItem("NetClass", tree.GetRootItem());
    tree.AppendItem("GND", classes);
    EXPECT_EQ(tree.FindItemByPath({"NETCLASS", "gnd"}), tree.GetChildItem(classes));
    EXPECT_EQ(tree.FindItemByPath({"NETCLASS", "vcc"}), nullptr);
    EXPECT_EQ(tree.FindItemByPath({}), nullptr);

    QenTreeCtrl::Item parts = tree.AppendItem("Parts", tree.GetRootItem());
    for (const char* name : {"R10", "a1", "R2", "Z1"})
        tree.InsertSortedItemText(name, parts);
    // Digit runs compare by value, 2 before 10, and letters by code, Z (90) before a (97).
    EXPECT_EQ(tree.GetChildTexts(parts), (Texts{"R2", "R10", "Z1", "a1"}));
    EXPECT_LT(tree.CompareItems(tree.FindItemByPath({"parts", "Z1"}), tree.FindItemByPath({"parts", "a1"})), 0);

    EXPECT_EQ(tree.AppendItem("", parts), nullptr);
    EXPECT_EQ(tree.AppendItem("X", nullptr), nullptr);
    EXPECT_EQ(tree.GetChildCount(parts), 4);
    ASSERT_NE(tree.AppendItemAtPath({"Parts", "U1"}), nullptr);
    EXPECT_EQ(tree.AppendItemAtPath({"Missing", "U1"}), nullptr);
    // U1 stands last though its sorted place is before Z1: adding by path appends.
    EXPECT_EQ(tree.GetChildTexts(parts).back(), "U1");
}

TEST_F(TreeKeysTest, ShiftEndSelectsTheFollowingSiblingsAndShiftHomeTheFormerOnes)
{
    QenTreeCtrl::Item nets = Fill({"N1", "N2", "N3", "N4"});
    QenTreeCtrl::Item n2 = tree.FindItemByPath({"Nets", "N2"});
    tree.SetFocusedItem(n2);
    tree.PressKey(35, true, false);
    // Shift+End leaves out the focused N2, whereas Shift+Home below takes in the focused N3.
    EXPECT_EQ(Selected(), (Texts{"N3", "N4"}));
    EXPECT_EQ(tree.GetItemText(tree.GetFocusedItem()), "N4");

    tree.ClearSelection();
    tree.SetFocusedItem(tree.FindItemByPath({"Nets", "N3"}));
    tree.PressKey(36, true, false);
    EXPECT_EQ(Selected(), (Texts{"N1", "N2", "N3"}));

    tree.ClearSelection();
    tree.SetFocusedItem(nets);
    // On the expanded parent, which has no sibling after it, the same key selects its children.
    tree.PressKey(35, true, false);
    EXPECT_EQ(Selected(), (Texts{"N1", "N2", "N3", "N4"}));
}

TEST_F(TreeKeysTest, ACollapseMovesTheFocusToTheItemAndAVetoKeepsItOpen)
{
    QenTreeCtrl::Item nets = Fill({"N1", "N2"});
    tree.SetFocusedItem(tree.FindItemByPath({"Nets", "N2"}));
    std::vector<bool> heard;
    tree.SetExpandedHook([&](QenTreeCtrl::Item, bool expanded) { heard.push_back(expanded); });
    EXPECT_TRUE(tree.ExpandWithNotify(nets, false));
    EXPECT_EQ(tree.GetFocusedItem(), nets);
    tree.SetExpandingHook([](QenTreeCtrl::Item, bool) { return false; });
    EXPECT_FALSE(tree.ExpandWithNotify(nets, true));
    EXPECT_FALSE(tree.IsExpanded(nets));
    // Only the collapse was heard: a refused expansion returns false and does not reach this hook.
    EXPECT_EQ(heard, (std::vector<bool>{false}));
}

}  // namespace
