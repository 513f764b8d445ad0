/*
 * Drives QenTreeCtrl through its calls and checks the outcome both through the control and through
 * the QTreeWidget behind it. Several tests build two trees, one with a batch call and one item by
 * item, and require the same children, pictures or rows; the item-by-item tree is the reference.
 * Tests that ask where a row lies first show a small window and lay it out, so that there are rows
 * and a scroll range to check. The last tests add items within a fill, where an empty tree's
 * window gets no items until the fill ends, and check the state it leaves.
 */
#include "cmn/framework/QenTreeCtrl.h"

#include "testsupport/ScriptedMessageBox.h"

#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

class QenTreeCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }
};

using Texts = std::vector<std::string>;

// The cast gives null for any other kind of window, and callers use the result directly, so the
// tests rest on the control keeping a QTreeWidget.
QTreeWidget* Window(const QenTreeCtrl& tree)
{
    return qobject_cast<QTreeWidget*>(tree.GetWindow());
}

// Whether the item's row lies wholly inside the shown part of the tree.
bool RowShows(const QenTreeCtrl& tree, QenTreeCtrl::Item item)
{
    QTreeWidget* window = Window(tree);
    QRect row = window->visualItemRect(item);
    // An item without a row, such as one under a collapsed parent, has an invalid rectangle. The
    // rectangle is in viewport coordinates, so a row scrolled half out of view does not count as
    // shown.
    return row.isValid() && window->viewport()->rect().contains(row);
}

// The model index of an item of the window, column 0, found through rows alone.
QModelIndex ModelIndex(QTreeWidget& window, QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    // Top-level items have a null parent, and their row counts within the widget itself.
    if (!parent)
        return window.model()->index(window.indexOfTopLevelItem(item), 0);
    // Walks up to the top level, then builds the index down again: the third child of the second
    // group is index(2, 0, index(1, 0)).
    return window.model()->index(parent->indexOfChild(item), 0, ModelIndex(window, parent));
}

// Makes the window too small for the 40 to 60 rows the scroll tests add, so that showing an item
// needs real scrolling. The layout is run at once since the tests run no event loop that would do
// it later.
void ShowSmall(QenTreeCtrl& tree)
{
    QTreeWidget* window = Window(tree);
    window->resize(200, 120);
    window->show();
    window->doItemsLayout();
}

TEST_F(QenTreeCtrlTest, SortedInsertKeepsCaseSensitiveNaturalOrderAfterEqualNames)
{
    struct Case {
        Texts inserted;
        Texts children;
    };
    // Each text is inserted on its own in the given order. In the first case R2 goes before R10
    // because 2 is less than 10, and R1 then goes before both.
    const Case kCases[] = {
        {{"R10", "R2", "R1"}, {"R1", "R2", "R10"}},
        {{"R01", "R1"}, {"R01", "R1"}},  // equal by value: the newcomer goes after
        {{"R1", "R01"}, {"R1", "R01"}},
        {{"b", "B", "a"}, {"B", "a", "b"}},  // upper case sorts before lower case
        {{"C2", "C10", "C1", "C100", "C9"}, {"C1", "C2", "C9", "C10", "C100"}},
        {{"NET_B", "NET_A", "NET_A"}, {"NET_A", "NET_A", "NET_B"}},
    };
    for (const Case& c : kCases) {
        QenTreeCtrl tree(891);
        QenTreeCtrl::Item parent = tree.AppendItem("Nets", tree.GetRootItem());
        for (const std::string& text : c.inserted)
            ASSERT_NE(tree.InsertSortedItem(text, parent), nullptr) << text;
        EXPECT_EQ(tree.GetChildTexts(parent), c.children) << c.inserted.front();
    }
}

// Texts inserted at once land where InsertSortedItem puts them one after another, on random
// children (in order or not, with equal and case-different names, empty texts among the new
// ones), in one place or many; the children that were selected stay selected, the current
// one stays current, and each text answers its own new item.
TEST_F(QenTreeCtrlTest, InsertingManyAtOnceEqualsInsertingEachInTurn)
{
    // The fixed seed repeats the same rounds on every run, so a reported round number leads back
    // to the same data.
    std::mt19937 random(17);
    const char* const stems[] = {"R", "r", "U", "C", "NET_", ""};
    const auto text = [&] {
        // About one text in 18 is empty: one stem in six, then one in three of those. One in five
        // of the others gets a zero in front of its number, so R07 can meet R7, equal by value,
        // and numbers below 40 make repeats common.
        const std::string stem = stems[random() % 6];
        if (stem.empty() && random() % 3 == 0)
            return std::string();
        return stem + (random() % 5 == 0 ? "0" : "") + std::to_string(random() % 40);
    };
    for (int round = 0; round < 120; ++round) {
        QenTreeCtrl batch(891);
        QenTreeCtrl each(892);
        QenTreeCtrl::Item batchParent = batch.AppendItem("Group", batch.GetRootItem());
        QenTreeCtrl::Item eachParent = each.AppendItem("Group", each.GetRootItem());
        // Two rounds in three start from sorted children; in the others the old children stand in
        // random order, and both ways still have to choose the same places.
        const bool ordered = round % 3 != 0;
        const int oldCount = static_cast<int>(random() % 50);
        for (int i = 0; i < oldCount; ++i) {
            std::string name = text();
            // An empty text would add no item, and the loops below need exactly oldCount children.
            if (name.empty())
                name = "X";
            if (ordered) {
                batch.InsertSortedItem(name, batchParent);
                each.InsertSortedItem(name, eachParent);
            } else {
                batch.AppendItem(name.c_str(), batchParent);
                each.AppendItem(name.c_str(), eachParent);
            }
        }
        // Some children selected, one of them current, as a user leaves them.
        std::vector<bool> selected;
        for (int i = 0; i < oldCount; ++i) {
            // Kept by index here and matched with the item pointers collected below, because the
            // inserts move the children to other rows.
            selected.push_back(random() % 4 == 0);
            batchParent->child(i)->setSelected(selected.back());
        }
        // With no old children there is no current item, and the remainder by zero is avoided.
        // NoUpdate makes the item current without touching the selection just set.
        QTreeWidgetItem* current = oldCount > 0 ? batchParent->child(static_cast<int>(random() % oldCount)) : nullptr;
        if (current)
            Window(batch)->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        std::vector<QTreeWidgetItem*> oldItems;
        for (int i = 0; i < oldCount; ++i)
            oldItems.push_back(batchParent->child(i));

        Texts texts;
        const int newCount = static_cast<int>(random() % 80);
        for (int i = 0; i < newCount; ++i)
            texts.push_back(text());
        // Every other round the new items show a picture, given with the batch and set on
        // each item after its insertion.
        const std::optional<int> image = round % 2 == 0 ? std::optional<int>(3) : std::nullopt;
        // The result has one entry for each text, in the order of the texts and not of the rows.
        const std::vector<QenTreeCtrl::Item> made = batch.InsertEachSorted(texts, batchParent, image);
        // The reference: one insert after another, each picture set on the finished item. An empty
        // text gives null and gets no picture.
        for (const std::string& t : texts)
            if (QenTreeCtrl::Item item = each.InsertSortedItem(t, eachParent); item && image)
                each.SetItemImage(item, *image);

        ASSERT_EQ(batch.GetChildTexts(batchParent), each.GetChildTexts(eachParent)) << "round " << round;
        for (int i = 0; i < batch.GetChildCount(batchParent); ++i)
            ASSERT_EQ(batch.GetItemImage(batchParent->child(i)), each.GetItemImage(eachParent->child(i)))
                << "round " << round << ", child " << i;
        ASSERT_EQ(made.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // An empty text keeps its slot as null, so later entries still line up with their
            // texts.
            if (texts[i].empty()) {
                EXPECT_EQ(made[i], nullptr);
                continue;
            }
            ASSERT_NE(made[i], nullptr);
            EXPECT_EQ(made[i]->parent(), batchParent);
            EXPECT_EQ(batch.GetItemText(made[i]), texts[i]);
            EXPECT_FALSE(made[i]->isSelected());
        }
        // The old children must still be the same objects and not copies, since callers hold them
        // as handles.
        for (int i = 0; i < oldCount; ++i) {
            EXPECT_EQ(oldItems[i]->parent(), batchParent) << "round " << round;
            EXPECT_EQ(oldItems[i]->isSelected(), selected[static_cast<std::size_t>(i)]) << "round " << round;
        }
        if (current) {
            EXPECT_EQ(Window(batch)->currentItem(), current) << "round " << round;
        }
    }
    QenTreeCtrl tree(893);
    // Without a parent the answer still has one null for each text.
    EXPECT_EQ(tree.InsertEachSorted({"R1"}, nullptr), (std::vector<QenTreeCtrl::Item>{nullptr}));
}

// A block put in front stands as InsertItemFirst of each text from the last leaves it,
// with the picture each would have been given after it, empty texts passed over.
TEST_F(QenTreeCtrlTest, ABlockInFrontEqualsEachTextPutFirstFromTheLast)
{
    struct Case {
        Texts old;
        Texts texts;
        std::optional<int> image;
    };
    // The block keeps its given order and its repeats, unsorted: the second case ends as N2, N1,
    // N2, Z1, A1. The last two cases add nothing.
    const Case kCases[] = {
        {{}, {"N1", "N2", "N10"}, 2},
        {{"Z1", "A1"}, {"N2", "", "N1", "N2"}, 4},
        {{"Z1"}, {"B", "A"}, std::nullopt},
        {{"Z1"}, {}, 2},
        {{"Z1"}, {""}, 2},
    };
    for (const Case& c : kCases) {
        QenTreeCtrl block(891);
        QenTreeCtrl each(892);
        QenTreeCtrl::Item blockParent = block.AppendItem("Group", block.GetRootItem());
        QenTreeCtrl::Item eachParent = each.AppendItem("Group", each.GetRootItem());
        for (const std::string& text : c.old) {
            block.SetItemImage(block.AppendItem(text.c_str(), blockParent), 1);
            each.SetItemImage(each.AppendItem(text.c_str(), eachParent), 1);
        }
        block.InsertItemsFirst(c.texts, blockParent, c.image);
        // Going backwards, each insert lands ahead of the one before, which leaves the texts in
        // their given order.
        for (auto text = c.texts.rbegin(); text != c.texts.rend(); ++text)
            if (QenTreeCtrl::Item item = each.InsertItemFirst(text->c_str(), eachParent); item && c.image)
                each.SetItemImage(item, *c.image);
        ASSERT_EQ(block.GetChildTexts(blockParent), each.GetChildTexts(eachParent));
        for (int i = 0; i < block.GetChildCount(blockParent); ++i)
            EXPECT_EQ(block.GetItemImage(blockParent->child(i)), each.GetItemImage(eachParent->child(i))) << i;
    }
    QenTreeCtrl tree(893);
    tree.InsertItemsFirst({"N1"}, nullptr, 1);
    EXPECT_EQ(tree.GetChildCount(tree.GetRootItem()), 0);
}

// Pictures set together end as SetItemImage of each leaves them, in a shown tree and in
// one being filled; the window hears of every changed item through a change that covers
// its row, and of nothing when no picture changed.
TEST_F(QenTreeCtrlTest, PicturesSetTogetherEqualPicturesSetOneByOne)
{
    std::mt19937 random(23);
    for (int round = 0; round < 30; ++round) {
        QenTreeCtrl together(891);
        QenTreeCtrl each(892);
        const bool filling = round % 5 == 4;
        if (filling) {
            together.BeginFill();
            each.BeginFill();
        }
        // The two lists hold matching items at matching indexes, 63 in each: three groups with 20
        // children apiece.
        std::vector<QenTreeCtrl::Item> togetherItems;
        std::vector<QenTreeCtrl::Item> eachItems;
        for (int group = 0; group < 3; ++group) {
            const std::string name = "G" + std::to_string(group);
            QenTreeCtrl::Item togetherGroup = together.AppendItem(name.c_str(), together.GetRootItem());
            QenTreeCtrl::Item eachGroup = each.AppendItem(name.c_str(), each.GetRootItem());
            togetherItems.push_back(togetherGroup);
            eachItems.push_back(eachGroup);
            for (int child = 0; child < 20; ++child) {
                const std::string text = name + "-" + std::to_string(child);
                togetherItems.push_back(together.AppendItem(text.c_str(), togetherGroup));
                eachItems.push_back(each.AppendItem(text.c_str(), eachGroup));
            }
        }
        if (filling) {
            together.EndFill();
            each.EndFill();
        }
        // Model indexes hold only while no rows come or go; from here on only pictures change, so
        // they can be kept.
        struct Heard {
            QModelIndex from;
            QModelIndex to;
        };
        std::vector<Heard> heard;
        QObject::connect(Window(together)->model(), &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to) { heard.push_back({from, to}); });
        std::vector<std::pair<QenTreeCtrl::Item, int>> images;
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < togetherItems.size(); ++i) {
            if (random() % 3 != 0)
                continue;
            const int image = static_cast<int>(random() % 3);
            // Compared before anything is set in this tree. Pictures start at 0 and the new one is
            // 0, 1 or 2, so about a third of the picks change nothing and are not listed.
            if (image != together.GetItemImage(togetherItems[i]))
                changed.push_back(i);
            images.emplace_back(togetherItems[i], image);
            each.SetItemImage(eachItems[i], image);
        }
        // A null item in the list is to be passed over.
        images.emplace_back(nullptr, 2);
        together.SetItemImages(images);
        for (std::size_t i = 0; i < togetherItems.size(); ++i)
            ASSERT_EQ(together.GetItemImage(togetherItems[i]), each.GetItemImage(eachItems[i])) << "round " << round;
        if (changed.empty()) {
            EXPECT_TRUE(heard.empty()) << "round " << round;
        }
        for (std::size_t i : changed) {
            const QModelIndex index = ModelIndex(*Window(together), togetherItems[i]);
            // One signal may span several rows under one parent, so a changed item counts as
            // announced if a range there includes its row. With rows 2 to 6 announced, row 4 is
            // covered.
            const bool covered = std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
                return h.from.parent() == index.parent() && h.from.row() <= index.row() && index.row() <= h.to.row();
            });
            EXPECT_TRUE(covered) << "round " << round << ", item " << i;
        }
    }
}

TEST_F(QenTreeCtrlTest, SortedInsertRefusesEmptyTextsAndMissingParents)
{
    QenTreeCtrl tree(891);
    QenTreeCtrl::Item root = tree.GetRootItem();
    EXPECT_EQ(tree.InsertSortedItem("", root), nullptr);
    EXPECT_EQ(tree.InsertSortedItem("R1", nullptr), nullptr);
    EXPECT_EQ(tree.InsertSortedItemText(nullptr, root), nullptr);
    EXPECT_EQ(tree.InsertSortedItemText("", root), nullptr);
    EXPECT_EQ(tree.GetChildCount(root), 0);
    // The root takes top-level items.
    tree.InsertSortedItemText("U2", root);
    tree.InsertSortedItemText("U10", root);
    tree.InsertSortedItemText("U1", root);
    EXPECT_EQ(tree.GetChildTexts(root), (Texts{"U1", "U2", "U10"}));
}

TEST_F(QenTreeCtrlTest, BatchGoesSortedInFrontOfTheExistingChildren)
{
    QenTreeCtrl tree(893);
    QenTreeCtrl::Item parent = tree.AppendItem("Group", tree.GetRootItem());
    tree.AppendItem("Z9", parent);
    tree.AppendItem("A1", parent);
    // The batch is sorted within itself but not merged: Z9 and A1 stay behind it in their old
    // order. InsertEachSorted, in contrast, gives each text its own place among the old children.
    EXPECT_TRUE(tree.InsertSortedItems({"R10", "R2", "R1", "C3"}, parent));
    EXPECT_EQ(tree.GetChildTexts(parent), (Texts{"C3", "R1", "R2", "R10", "Z9", "A1"}));

    EXPECT_TRUE(tree.InsertSortedItems({}, parent));
    // With nothing to insert the parent is not needed, so only a batch with texts fails on null.
    EXPECT_TRUE(tree.InsertSortedItems({}, nullptr));
    EXPECT_FALSE(tree.InsertSortedItems({"R1"}, nullptr));
    EXPECT_EQ(tree.GetChildCount(parent), 6);
}

TEST_F(QenTreeCtrlTest, InsertUnderACollapsedParentShowsNoRowUntilExpanded)
{
    QenTreeCtrl tree(894);
    ShowSmall(tree);
    QenTreeCtrl::Item parent = tree.AppendItem("Rooms", tree.GetRootItem());
    tree.InsertSortedItem("U3", parent);
    QenTreeCtrl::Item added = tree.InsertSortedItem("U1", parent);
    // The parent was never expanded, so the item exists without a row.
    EXPECT_FALSE(tree.HasRow(added));
    EXPECT_FALSE(Window(tree)->visualItemRect(added).isValid());

    tree.Expand(parent, true);
    Window(tree)->doItemsLayout();
    EXPECT_TRUE(tree.HasRow(added));
    EXPECT_LT(Window(tree)->visualItemRect(added).top(), Window(tree)->visualItemRect(parent->child(1)).top());
}

TEST_F(QenTreeCtrlTest, EnsureItemVisibleExpandsAncestorsAndScrollsToTheRow)
{
    QenTreeCtrl tree(891);
    ShowSmall(tree);
    QenTreeCtrl::Item root = tree.GetRootItem();
    QenTreeCtrl::Item nets = tree.AppendItem("Nets", root);
    tree.Expand(nets, true);
    QenTreeCtrl::Item last = nullptr;
    for (int i = 0; i < 60; ++i)
        last = tree.AppendItem(("N" + std::to_string(i)).c_str(), nets);
    QenTreeCtrl::Item pin = tree.AppendItem("U1-1", last);
    Window(tree)->doItemsLayout();
    // The pin's parent is still collapsed, so the call below has to expand it before there is a
    // row to scroll to.
    ASSERT_FALSE(tree.HasRow(pin));

    tree.EnsureItemVisible(pin);
    Window(tree)->doItemsLayout();
    EXPECT_TRUE(tree.IsExpanded(last));
    EXPECT_TRUE(tree.HasRow(pin));
    EXPECT_TRUE(RowShows(tree, pin));
    // The pin is row 62, after Nets and its 60 children, so showing it pushes Nets out at the top.
    EXPECT_FALSE(RowShows(tree, nets));
}

TEST_F(QenTreeCtrlTest, BlockIntoViewStartsWithTheFirstSibling)
{
    QenTreeCtrl tree(892);
    ShowSmall(tree);
    QenTreeCtrl::Item group = tree.AppendItem("Class", tree.GetRootItem());
    tree.Expand(group, true);
    std::vector<QenTreeCtrl::Item> nets;
    for (int i = 0; i < 60; ++i)
        nets.push_back(tree.AppendItem(("N" + std::to_string(i)).c_str(), group));
    QTreeWidget* window = Window(tree);
    window->doItemsLayout();
    window->scrollToBottom();

    tree.ScrollItemBlockIntoView(nets[3]);
    // The first sibling lands at the very top of the view, and N3, three rows below it, is still
    // in view.
    EXPECT_EQ(window->visualItemRect(nets[0]).top(), 0);
    EXPECT_TRUE(RowShows(tree, nets[3]));

    // The first child itself moves nothing.
    window->scrollToBottom();
    int bottom = window->verticalScrollBar()->value();
    tree.ScrollItemBlockIntoView(nets[0]);
    EXPECT_EQ(window->verticalScrollBar()->value(), bottom);
}

TEST_F(QenTreeCtrlTest, ShowFirstChildExpandsFromTheItemUpwards)
{
    QenTreeCtrl tree(893);
    ShowSmall(tree);
    QenTreeCtrl::Item root = tree.GetRootItem();
    // These 40 rows push Outer below the shown part.
    for (int i = 0; i < 40; ++i)
        tree.AppendItem(("P" + std::to_string(i)).c_str(), root);
    QenTreeCtrl::Item outer = tree.AppendItem("Outer", root);
    QenTreeCtrl::Item inner = tree.AppendItem("Inner", outer);
    QenTreeCtrl::Item first = tree.AppendItem("U1", inner);
    tree.AppendItem("U2", inner);
    QenTreeCtrl::Item leaf = tree.AppendItem("Leaf", root);

    tree.ShowFirstChild(leaf);  // no children: nothing happens
    EXPECT_FALSE(tree.IsExpanded(leaf));

    // Both Inner and Outer are collapsed. Inner alone is named, so its ancestor has to be expanded
    // too before U1 has a row.
    tree.ShowFirstChild(inner);
    Window(tree)->doItemsLayout();
    EXPECT_TRUE(tree.IsExpanded(outer));
    EXPECT_TRUE(tree.IsExpanded(inner));
    EXPECT_TRUE(RowShows(tree, first));
}

TEST_F(QenTreeCtrlTest, ItemsKeepTextImageAndDisplayOrderSelection)
{
    QenTreeCtrl tree(895);
    QenTreeCtrl::Item root = tree.GetRootItem();
    QenTreeCtrl::Item a = tree.AppendItem("A", root);
    QenTreeCtrl::Item b = tree.InsertItemFirst("B", root);
    QenTreeCtrl::Item c = tree.InsertItemAfter("C", root, b);
    EXPECT_EQ(tree.GetChildTexts(root), (Texts{"B", "C", "A"}));
    tree.SetItemImage(c, 3);
    EXPECT_EQ(tree.GetItemImage(c), 3);
    EXPECT_EQ(tree.GetItemImage(a), 0);
    // A is selected first, but the answer follows the rows: B, then A.
    tree.SelectItem(a, true);
    tree.SelectItem(b, true);
    EXPECT_EQ(tree.GetSelectedItems(), (std::vector<QenTreeCtrl::Item>{b, a}));
    // Top-level items answer the root here, where QTreeWidgetItem::parent() gives null.
    EXPECT_EQ(tree.GetParentItem(a), root);
    EXPECT_EQ(tree.GetNextSiblingItem(c), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), nullptr);
    // Deleting the root is refused with false, and its children remain.
    EXPECT_FALSE(tree.DeleteItem(root));
    EXPECT_TRUE(tree.DeleteItem(c));
    EXPECT_EQ(tree.GetChildTexts(root), (Texts{"B", "A"}));
}

// Selecting many items at once selects what selecting each one does: items of several
// parents given in any order, runs and gaps, one given twice, what was selected before
// kept, null items and the root passed over, items under a closed branch too. The owner
// hears of neither (the program's own selecting); the window of one change instead of one
// an item.
TEST_F(QenTreeCtrlTest, SelectingManyAtOnceSelectsWhatEachAloneSelectsInOneChange)
{
    QenTreeCtrl tree(895);
    QenTreeCtrl::Item root = tree.GetRootItem();
    QenTreeCtrl::Item nets = tree.AppendItem("Nets", root);
    QenTreeCtrl::Item rooms = tree.AppendItem("Rooms", root);
    std::vector<QenTreeCtrl::Item> net;
    for (int i = 0; i < 12; ++i)
        net.push_back(tree.AppendItem(("N" + std::to_string(i)).c_str(), nets));
    QenTreeCtrl::Item room = tree.AppendItem("R1", rooms);
    // N5 and Rooms stay collapsed, so Top and R1 have no rows and still must be selectable.
    QenTreeCtrl::Item layer = tree.AppendItem("Top", net[5]);
    tree.Expand(nets, true);
    tree.Expand(rooms, false);

    int notices = 0;
    tree.SetSelChangedHook([&notices] { ++notices; });
    int changes = 0;
    QObject::connect(Window(tree), &QTreeWidget::itemSelectionChanged, [&changes] { ++changes; });

    const std::vector<QenTreeCtrl::Item> kCases[] = {
        {},
        {net[3]},
        {net[7], net[2], net[3], net[4], nullptr, net[11], room, net[3], root, nets, layer, net[0]},
        {net[11], net[10], net[9], net[8], net[7], net[6], net[5], net[4], net[3], net[2], net[1], net[0]},
    };
    for (const auto& items : kCases) {
        for (bool together : {false, true}) {
            tree.ClearSelection();
            // N9 stands for an earlier selection that must survive. The counters are cleared after
            // this step, so its own signals do not count.
            tree.SelectItem(net[9], true);
            notices = 0;
            changes = 0;
            if (together) {
                tree.SelectItems(items);
            } else {
                for (QenTreeCtrl::Item item : items)
                    tree.SelectItem(item, true);
            }
            // Going through the items in display order and keeping those asked for drops nulls,
            // the root and repeats by itself. The third case leaves ten: Nets, N0, N2, N3, N4,
            // Top, N7, N9, N11 and R1.
            std::vector<QenTreeCtrl::Item> expected;
            for (QenTreeCtrl::Item item : {nets, net[0], net[1], net[2], net[3], net[4], net[5], layer, net[6], net[7],
                                           net[8], net[9], net[10], net[11], rooms, room})
                if (item == net[9] || std::find(items.begin(), items.end(), item) != items.end())
                    expected.push_back(item);
            EXPECT_EQ(tree.GetSelectedItems(), expected) << items.size() << (together ? " together" : " alone");
            EXPECT_EQ(notices, 0);
            if (together) {
                EXPECT_EQ(changes, items.empty() ? 0 : 1) << items.size();
            }
        }
    }
}

// What an item holds reaches the window's model, and each change of its text or image
// tells the view to draw the row again; setting what it holds already tells nothing.

// A walk over many children takes each next one where the last answer left it; items put in
// or taken out between the steps, under this parent or another, do not lead it astray.
TEST_F(QenTreeCtrlTest, TheNextSiblingFollowsChangesBetweenTheSteps)
{
    QenTreeCtrl tree(895);
    QenTreeCtrl::Item root = tree.GetRootItem();
    QenTreeCtrl::Item other = tree.AppendItem("Other", root);
    QenTreeCtrl::Item parent = tree.AppendItem("Parent", root);
    std::vector<QenTreeCtrl::Item> children;
    for (int i = 0; i < 6; ++i)
        children.push_back(tree.AppendItem(("C" + std::to_string(i)).c_str(), parent));
    tree.AppendItem("O0", other);
    tree.AppendItem("O1", other);

    // Each comparison is also a step of the walk, so the order of these lines matters: the changes
    // below have to come between two steps.
    EXPECT_EQ(tree.GetNextSiblingItem(children[0]), children[1]);
    EXPECT_EQ(tree.GetNextSiblingItem(children[1]), children[2]);
    // One put in before the walk's place moves every later child down a row.
    QenTreeCtrl::Item first = tree.InsertItemFirst("New", parent);
    // The rows are now New, then C0 to C5: C2 has moved from row 2 to row 3, and the answer must
    // come from row 4.
    EXPECT_EQ(tree.GetNextSiblingItem(children[2]), children[3]);
    EXPECT_EQ(tree.GetNextSiblingItem(first), children[0]);
    // One taken out before the walk's place moves them up.
    EXPECT_EQ(tree.GetNextSiblingItem(children[3]), children[4]);
    EXPECT_TRUE(tree.DeleteItem(children[1]));
    // With C1 gone, C4 has moved from row 5 back to row 4.
    EXPECT_EQ(tree.GetNextSiblingItem(children[4]), children[5]);
    EXPECT_EQ(tree.GetNextSiblingItem(children[0]), children[2]);
    // A step under another parent, then back.
    EXPECT_EQ(tree.GetNextSiblingItem(tree.GetChildItem(other)), tree.GetNextSiblingItem(tree.GetChildItem(other)));
    EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(tree.GetChildItem(other))), "O1");
    EXPECT_EQ(tree.GetNextSiblingItem(children[2]), children[3]);
    EXPECT_EQ(tree.GetNextSiblingItem(children[5]), nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(other), parent);
    EXPECT_EQ(tree.GetNextSiblingItem(parent), nullptr);
    // The walk's parent goes and others take its place.
    EXPECT_TRUE(tree.DeleteItem(parent));
    // Again takes the deleted parent's row, and its children may get the memory of deleted ones,
    // so nothing remembered from the earlier walk may be used to answer.
    QenTreeCtrl::Item again = tree.AppendItem("Again", root);
    QenTreeCtrl::Item a = tree.AppendItem("A", again);
    QenTreeCtrl::Item b = tree.AppendItem("B", again);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    EXPECT_EQ(tree.GetNextSiblingItem(b), nullptr);
}
TEST_F(QenTreeCtrlTest, TextAndImageChangesReachTheView)
{
    QenTreeCtrl tree(896);
    QenTreeCtrl::Item item = tree.AppendItem("U1-1", tree.GetRootItem());
    QTreeWidget* window = Window(tree);
    const QModelIndex index = window->indexFromItem(item);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("U1-1"));
    int changes = 0;
    QObject::connect(window->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         // A true comparison adds 1, so each signal whose range covers the item's
                         // row counts once.
                         changes += from.row() <= index.row() && index.row() <= to.row() && from.parent() == index.parent();
                     });

    tree.SetItemText(item, "U1-2");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree.GetItemText(item), "U1-2");
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("U1-2"));
    tree.SetItemImage(item, 2);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(tree.GetItemImage(item), 2);
    // The text and picture are what the item holds already, so the count stays at 2.
    tree.SetItemText(item, "U1-2");
    tree.SetItemImage(item, 2);
    EXPECT_EQ(changes, 2);
    tree.SetItemData(item, 77);
    EXPECT_EQ(tree.GetItemData(item), 77);
    EXPECT_EQ(tree.GetItemText(item), "U1-2");
    EXPECT_EQ(tree.GetItemImage(item), 2);
}

// The rows a tree shows, each as its depth in dots and its text.
Texts ShownRows(const QenTreeCtrl& tree)
{
    Texts rows;
    for (QenTreeCtrl::Item item : tree.GetRows()) {
        // A top-level item has a null parent and so depth 0; VCC under Nets reads as .VCC.
        int depth = 0;
        for (QenTreeCtrl::Item up = item->parent(); up; up = up->parent())
            ++depth;
        rows.push_back(std::string(static_cast<std::size_t>(depth), '.') + tree.GetItemText(item));
    }
    return rows;
}

// The same items added live and in a fill: the window shows the same rows, expanded
// where the fill expanded them, and the items stay usable handles.
TEST_F(QenTreeCtrlTest, FillShowsWhatLiveInsertsShow)
{
    // One recipe for both trees, so that a difference in rows can only come from the fill. It
    // returns an item handed out during the build, for use after the fill.
    const auto build = [](QenTreeCtrl& tree) {
        QenTreeCtrl::Item nets = tree.AppendItem("Nets", tree.GetRootItem());
        QenTreeCtrl::Item gnd = tree.AppendItem("GND", nets);
        tree.InsertSortedItems({"U2-1", "U1-7", "U10-3"}, gnd);
        QenTreeCtrl::Item vcc = tree.InsertItemFirst("VCC", nets);
        tree.AppendItem("U1-14", vcc);
        tree.InsertSortedRootItem("Classes");
        QenTreeCtrl::Item closed = tree.AppendItem("Closed", tree.GetRootItem());
        tree.AppendItem("Hidden", closed);
        tree.Expand(nets, true);
        tree.Expand(gnd, true);
        tree.Expand(closed, true);
        // The later call wins: Closed ends collapsed, and Hidden gets no row.
        tree.Expand(closed, false);
        // The expanded state can be asked for during a fill, when the window does not hold the
        // item yet.
        EXPECT_TRUE(tree.IsExpanded(gnd));
        EXPECT_FALSE(tree.IsExpanded(closed));
        return gnd;
    };
    QenTreeCtrl live(891);
    build(live);
    QenTreeCtrl filled(891);
    QenTreeCtrl::Item gnd = nullptr;
    {
        QenTreeCtrl::FillScope fill(filled);
        gnd = build(filled);
        EXPECT_EQ(Window(filled)->topLevelItemCount(), 0) << "the window takes the items at the end";
    }
    EXPECT_EQ(ShownRows(filled), ShownRows(live));
    // VCC has a child but was never expanded, so U1-14 does not show. Under GND the order is
    // natural: 1, 2, 10.
    EXPECT_EQ(ShownRows(filled), (Texts{"Classes", "Nets", ".VCC", ".GND", "..U1-7", "..U2-1", "..U10-3", "Closed"}));
    // Once the fill is over, the root is the window's own, and handles taken during the fill lead
    // up to it.
    EXPECT_EQ(filled.GetRootItem(), Window(filled)->invisibleRootItem());
    EXPECT_EQ(filled.GetParentItem(filled.GetParentItem(gnd)), filled.GetRootItem());
    filled.SelectItem(gnd, true);
    EXPECT_EQ(filled.GetSelectedItems(), std::vector<QenTreeCtrl::Item>{gnd});
}

// A tree that has items is filled as usual; an item deleted during a fill is not
// expanded afterwards, nor are the items of a tree emptied during it.
TEST_F(QenTreeCtrlTest, FillOfATreeWithItemsOrDeletedItems)
{
    QenTreeCtrl tree(891);
    QenTreeCtrl::Item first = tree.AppendItem("First", tree.GetRootItem());
    {
        QenTreeCtrl::FillScope fill(tree);
        // The tree already has an item, so the root is the window's own even during the fill.
        EXPECT_EQ(tree.GetRootItem(), Window(tree)->invisibleRootItem());
        tree.InsertItemFirst("Before", tree.GetRootItem());
    }
    EXPECT_EQ(tree.GetChildTexts(tree.GetRootItem()), (Texts{"Before", "First"}));
    tree.DeleteItem(first);
    tree.DeleteAllItems();

    {
        QenTreeCtrl::FillScope fill(tree);
        QenTreeCtrl::Item gone = tree.AppendItem("Gone", tree.GetRootItem());
        QenTreeCtrl::Item child = tree.AppendItem("Child", gone);
        tree.AppendItem("Grandchild", child);
        // Both expansions are asked for before the items go, Child along with its parent, so
        // ending the fill must not touch either.
        tree.Expand(gone, true);
        tree.Expand(child, true);
        EXPECT_TRUE(tree.DeleteItem(gone));
        QenTreeCtrl::Item emptied = tree.AppendItem("Emptied", tree.GetRootItem());
        tree.AppendItem("Child", emptied);
        tree.Expand(emptied, true);
        // Also drops the expansion asked for Emptied, and the tree stays usable within the fill:
        // Kept is added after it.
        tree.DeleteAllItems();
        QenTreeCtrl::Item kept = tree.AppendItem("Kept", tree.GetRootItem());
        tree.AppendItem("Child", kept);
    }
    EXPECT_EQ(ShownRows(tree), (Texts{"Kept"}));
}

// An expansion with the notifications ends a fill: the owner hears of rows the window
// shows, and the items added after it go to the window directly.
TEST_F(QenTreeCtrlTest, NotifiedExpansionEndsAFill)
{
    QenTreeCtrl tree(891);
    std::vector<std::pair<std::string, bool>> heard;
    tree.SetExpandedHook([&](QenTreeCtrl::Item item, bool expanded) {
        heard.emplace_back(tree.GetItemText(item), expanded);
        // Fails if the owner is told of an item that the window does not hold yet.
        EXPECT_NE(item->treeWidget(), nullptr);
    });
    {
        QenTreeCtrl::FillScope fill(tree);
        QenTreeCtrl::Item design = tree.AppendItem("Design", tree.GetRootItem());
        tree.AppendItem("Clearance", design);
        QenTreeCtrl::Item nets = tree.AppendItem("Nets", tree.GetRootItem());
        tree.AppendItem("GND", nets);
        EXPECT_EQ(Window(tree)->topLevelItemCount(), 0);
        // Nets is collapsed already, yet the call answers true, tells the owner and moves both
        // top-level items into the window.
        EXPECT_TRUE(tree.ExpandWithNotify(nets, false));
        EXPECT_EQ(Window(tree)->topLevelItemCount(), 2);
        EXPECT_TRUE(tree.ExpandWithNotify(design, true));
        // The scope is still open, but the fill is over, so Rooms reaches the window at once.
        tree.AppendItem("Rooms", tree.GetRootItem());
        EXPECT_EQ(Window(tree)->topLevelItemCount(), 3);
    }
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"Nets", false}, {"Design", true}}));
    // Closing the scope after the fill has ended adds nothing a second time.
    EXPECT_EQ(ShownRows(tree), (Texts{"Design", ".Clearance", "Nets", "Rooms"}));
}

}  // namespace
