#include "cmn/framework/QenTreeCtrl.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

TEST(QenTreeCtrlNames, TopLevelAndStringFormsInsertWhereTheirTextFormsDo)
{
    testsupport::EnsureQtApplication();
    QenTreeCtrl tree(1);
    QenTreeCtrl::Item root = tree.GetRootItem();
    ASSERT_NE(tree.AppendRootItem(std::string("Nets")), nullptr);
    ASSERT_NE(tree.AppendRootItemText("Rooms"), nullptr);
    ASSERT_NE(tree.InsertRootItemFirstByName(std::string("Design")), nullptr);
    ASSERT_NE(tree.InsertRootItemFirst("Classes"), nullptr);
    EXPECT_EQ(tree.GetChildTexts(root), (Texts{"Classes", "Design", "Nets", "Rooms"}));
    EXPECT_TRUE(tree.AppendRootItems({"X1", "X2"}));
    EXPECT_EQ(tree.GetChildCount(root), 6);
    // An empty text fails, in every form, and adds nothing.
    EXPECT_EQ(tree.AppendRootItem(std::string()), nullptr);
    EXPECT_EQ(tree.InsertRootItemFirst(""), nullptr);
    EXPECT_EQ(tree.AppendRootItemText(nullptr), nullptr);
    EXPECT_FALSE(tree.AppendRootItems({"X3", ""}));
    EXPECT_EQ(tree.GetChildCount(root), 7);  // X3 went in before the empty text stopped it

    // Sorted at the top level: natural order, letter case counting.
    QenTreeCtrl sorted(2);
    for (const char* text : {"R10", "a1", "R2", "Z1"})
        sorted.InsertSortedRootItemText(text);
    sorted.InsertSortedRootItem(std::string("R1"));
    EXPECT_EQ(sorted.GetChildTexts(sorted.GetRootItem()), (Texts{"R1", "R2", "R10", "Z1", "a1"}));

    // By name under a path, found in any letter case; a missing path adds nothing.
    QenTreeCtrl::Item nets = tree.FindItemByPath({"NETS"});
    ASSERT_NE(tree.AppendItemByName(std::string("GND"), nets), nullptr);
    ASSERT_NE(tree.InsertItemFirstByName(std::string("CLK"), nets), nullptr);
    ASSERT_NE(tree.AppendItemByNameUnderPath(std::string("VCC"), {"nets"}), nullptr);
    ASSERT_NE(tree.InsertItemFirstByNameUnderPath(std::string("A0"), {"Nets"}), nullptr);
    EXPECT_TRUE(tree.AppendItemsUnderPath({"T1", "T2"}, {"Nets"}));
    EXPECT_EQ(tree.GetChildTexts(nets), (Texts{"A0", "CLK", "GND", "VCC", "T1", "T2"}));
    EXPECT_EQ(tree.AppendItemByNameUnderPath(std::string("P"), {"Nets", "none"}), nullptr);
    EXPECT_EQ(tree.InsertItemFirstByNameUnderPath(std::string("P"), {}), nullptr);
    EXPECT_FALSE(tree.AppendItemsUnderPath({"P"}, {"none"}));
    EXPECT_EQ(tree.FindItemByPath({"Nets", "P"}), nullptr);
}

}  // namespace
