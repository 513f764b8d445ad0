#include "QEN/app/QenConstraintTreeView.h"

#include "cmn/core/AString.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Items = std::vector<QenTreeCtrl::Item>;

std::unique_ptr<PrecedenceMember> Member(const char* domain, const char* object, const char* second = "")
{
    auto member = std::make_unique<PrecedenceMember>();
    member->domainName = domain;
    member->objectName = object;
    member->secondObjectName = second;
    return member;
}

// Selecting many members at once finds each one's item where selecting it alone does: the
// domain's own objects before its sub-list's, names without case, an object with layer
// rules as its branch, a layer below its object, and nothing for a name the tree lacks. The
// owner hears of neither selecting (the program's own), and the window of one change for all
// the members together.
TEST(QenConstraintTreeViewTest, SelectingMembersTogetherFindsTheItemsEachFindsAlone)
{
    testsupport::EnsureQtApplication();
    QENConstraintTreeView view;
    QenTreeCtrl& tree = view.GetTreeCtrl();
    view.AddDomainItem("Nets");
    view.AddDomainItem("Rooms");
    ASSERT_TRUE(view.FillDomain("Nets", {"B2", "A1", "Wide"}));
    // The label the tree itself gives the layers below an object.
    const std::string layers = AString(QENConstraintTreeView::kLayersTextId).GetString();
    ASSERT_FALSE(layers.empty());
    view.AddLayerLabel("Nets", "Wide", layers);
    ASSERT_TRUE(view.AppendAtPath({"Nets", "Wide", layers}, {"Top", "Bottom"}));
    ASSERT_TRUE(view.FillSubList("Nets", {"a1", "C3"}));
    ASSERT_TRUE(view.FillDomain("Rooms", {"R1"}));

    QenTreeCtrl::Item a1 = tree.FindItemByPath({"Nets", "A1"});
    QenTreeCtrl::Item wide = tree.FindItemByPath({"Nets", "Wide"});
    QenTreeCtrl::Item bottom = tree.FindItemByPath({"Nets", "Wide", layers, "Bottom"});
    QenTreeCtrl::Item subList = nullptr;
    for (QenTreeCtrl::Item item = tree.GetChildItem(view.FindDomainItem("Nets")); item; item = tree.GetNextSiblingItem(item))
        subList = tree.GetItemData(item) == QENConstraintTreeView::kSubListData ? item : subList;
    ASSERT_NE(subList, nullptr);
    QenTreeCtrl::Item c3 = nullptr;
    for (QenTreeCtrl::Item item = tree.GetChildItem(subList); item; item = tree.GetNextSiblingItem(item))
        c3 = tree.GetItemText(item) == "C3" ? item : c3;
    ASSERT_NE(c3, nullptr);
    QenTreeCtrl::Item r1 = tree.FindItemByPath({"Rooms", "R1"});

    struct Case {
        const char* domain;
        const char* object;
        const char* second;
        QenTreeCtrl::Item expected;
    };
    const Case kCases[] = {
        {"nets", "a1", "", a1},
        {"Nets", "c3", "", c3},
        {"Nets", "WIDE", "", wide},
        {"Nets", "Wide", "bottom", bottom},
        {"Nets", "Nope", "", nullptr},
        {"Rooms", "r1", "", r1},
        {"Nowhere", "A1", "", nullptr},
    };
    int notices = 0;
    tree.SetSelChangedHook([&notices] { ++notices; });
    std::vector<std::unique_ptr<PrecedenceMember>> members;
    Items alone;
    for (const Case& c : kCases) {
        std::unique_ptr<PrecedenceMember> member = Member(c.domain, c.object, c.second);
        view.ClearSelection();
        view.SelectMemberItem(*member, true);
        const Items selected = tree.GetSelectedItems();
        EXPECT_EQ(selected, c.expected ? Items{c.expected} : Items{}) << c.domain << " " << c.object << " " << c.second;
        alone.insert(alone.end(), selected.begin(), selected.end());
        members.push_back(std::move(member));
    }

    int changes = 0;
    QObject::connect(qobject_cast<QTreeWidget*>(tree.GetWindow()), &QTreeWidget::itemSelectionChanged,
                     [&changes] { ++changes; });
    view.ClearSelection();
    changes = 0;
    view.SelectMembers(members);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(notices, 0);
    Items together = tree.GetSelectedItems();
    Items expected;
    for (QenTreeCtrl::Item item : tree.GetRows())
        for (QenTreeCtrl::Item found : alone)
            if (item == found)
                expected.push_back(item);
    EXPECT_EQ(together, expected);
    EXPECT_EQ(together.size(), 5U);
}

}  // namespace
