#pragma once

#include "QEN/app/ConstraintPaneMessages.h"
#include "QEN/constraints/Constraint.h"
#include "cmn/framework/QenTreeCtrl.h"

#include <memory>
#include <string>
#include <vector>

// The constraint tree of the constraint editor: the seven constraint domains at the top,
// the design objects of each domain below them (objects without constraints gathered in
// a bold sub-list item), and below an object with per-layer rules a layer label with the
// layers it has rules for. It turns the selected items into precedence members and
// selects the items of given members; the pane decides what it holds.
class QENConstraintTreeView {
public:
    // Images of the strip: an object, and a branch closed and open.
    static constexpr int kObjectImage = 0;
    static constexpr int kClosedImage = 1;
    static constexpr int kOpenImage = 2;
    // Item data of the sub-list item; every other item holds 0.
    static constexpr std::intptr_t kSubListData = 1;
    static constexpr int kSubListTextId = 25030;
    static constexpr int kLayersTextId = 21089;

    explicit QENConstraintTreeView(int id = qen::kConstraintTreeId);
    virtual ~QENConstraintTreeView();
    QENConstraintTreeView(const QENConstraintTreeView&) = delete;
    QENConstraintTreeView& operator=(const QENConstraintTreeView&) = delete;

    QenTreeCtrl& GetTreeCtrl() { return tree; }
    const QenTreeCtrl& GetTreeCtrl() const { return tree; }

    QenTreeCtrl::Item FindDomainItem(const std::string& name) const;
    QenTreeCtrl::Item FindBranchItem(const std::string& domain, const std::string& name) const;

    QenTreeCtrl::Item AddDomainItem(const std::string& text);
    bool FillDomain(const std::string& domain, const std::vector<std::string>& names);
    bool AppendToDomain(const std::string& domain, const std::vector<std::string>& names);
    QenTreeCtrl::Item InsertSortedIntoDomain(const std::string& domain, const std::string& text);
    void AddLayerLabel(const std::string& domain, const std::string& object, const std::string& label);
    bool AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names);
    bool FillSubList(const std::string& domain, const std::vector<std::string>& names);
    bool DeleteDomainChildren(const std::string& domain);
    void DeleteAllItems();

    bool IsDomainExpanded(const std::string& domain) const;
    bool IsBranchExpanded(const std::string& domain) const;
    void ExpandDomain(const std::string& domain, bool expand);
    void ExpandBranch(const std::string& domain, bool expand);

    void ClearSelection();
    void SelectMembers(const std::vector<std::unique_ptr<PrecedenceMember>>& members);
    void SelectMemberItem(const PrecedenceMember& member, bool select);
    // Appends a member per selected object or layer item; `out` must be empty.
    void GetSelectedMembers(std::vector<std::unique_ptr<PrecedenceMember>>& out) const;
    void UpdateFolderImage(QenTreeCtrl::Item item, bool expanded);

private:
    // The items of members, found by one walk of each domain.
    class MemberItems;
    const std::string& LayerLabel() const;
    const std::string& SubListText() const;

    QenTreeCtrl tree;
    std::string layerLabel;
    std::string subListText;
    // The domains whose object items keep their picture: net classes, nets, class-to-class.
    std::vector<std::string> fixedImageDomains;
};
