#include "QEN/app/QenConstraintTreeView.h"

#include "cmn/core/AString.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <unordered_map>

namespace {

constexpr int kNetClassesTextId = 21092;
constexpr int kNetsTextId = 21093;
constexpr int kClassToClassTextId = 21094;
// The strip of the tree's pictures: images 20 x 16, white clear.
constexpr int kTreeBitmap = 357;
constexpr int kTreeImageWidth = 20;
constexpr unsigned kTreeImageMask = 0xFFFFFF;

bool SameNoCase(const std::string& a, const std::string& b) { return GenStrCompareNoCase(a.c_str(), b.c_str()) == 0; }

std::string Text(int id) { return AString(id).GetString(); }

// Opens the item's closed ancestors, from the domain inwards; a veto stops there.
void OpenAncestors(QenTreeCtrl& tree, QenTreeCtrl::Item item)
{
    if (!item)
        return;
    std::vector<QenTreeCtrl::Item> closed;
    for (QenTreeCtrl::Item up = tree.GetParentItem(item); up && up != tree.GetRootItem(); up = tree.GetParentItem(up))
        if (!tree.IsExpanded(up))
            closed.push_back(up);
    for (auto it = closed.rbegin(); it != closed.rend(); ++it)
        if (!tree.ExpandWithNotify(*it, true))
            break;
}

}  // namespace

// Where the item of a member is found. A layer of an object is the item at its path. An
// object alone is the first item without children of its name among the domain's items,
// then among its sub-list's (the sub-list comes last; the last item of a level is searched
// the same way when it has children); failing those, an object with layer rules answers,
// a branch directly under the domain. Names compare without letter case. Each domain is
// walked once, however many members are looked up: selecting every net of a design again
// is linear. Opening and selecting items changes no item, so what a walk found stays.
class QENConstraintTreeView::MemberItems {
public:
    explicit MemberItems(const QENConstraintTreeView& view) : view(view) {}

    QenTreeCtrl::Item Find(const PrecedenceMember& member)
    {
        if (!member.secondObjectName.empty())
            return view.tree.FindItemByPath(
                {member.domainName, member.objectName, view.LayerLabel(), member.secondObjectName});
        if (QenTreeCtrl::Item leaf = FindLeaf(member.domainName, member.objectName))
            return leaf;
        const Domain& domain = DomainNamed(member.domainName);
        const auto child = domain.children.find(platform::AsciiLower(member.objectName));
        return child != domain.children.end() && view.tree.GetItemData(child->second) != kSubListData ? child->second
                                                                                                      : nullptr;
    }

    // The object's item without children; null when there is none.
    QenTreeCtrl::Item FindLeaf(const std::string& domainName, const std::string& object)
    {
        const Domain& domain = DomainNamed(domainName);
        const auto leaf = domain.leaves.find(platform::AsciiLower(object));
        return leaf != domain.leaves.end() ? leaf->second : nullptr;
    }

private:
    struct Domain {
        // The first item without children of each name, the domain's before its sub-list's.
        std::unordered_map<std::string, QenTreeCtrl::Item> leaves;
        // The first item of each name directly under the domain.
        std::unordered_map<std::string, QenTreeCtrl::Item> children;
    };

    const Domain& DomainNamed(const std::string& name)
    {
        const auto [found, added] = domains.try_emplace(platform::AsciiLower(name));
        if (added)
            Walk(name, &found->second);
        return found->second;
    }

    void Walk(const std::string& name, Domain* domain) const
    {
        const QenTreeCtrl& tree = view.tree;
        QenTreeCtrl::Item parent = view.FindDomainItem(name);
        for (QenTreeCtrl::Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
            domain->children.try_emplace(platform::AsciiLower(tree.GetItemText(child)), child);
        while (parent) {
            QenTreeCtrl::Item last = nullptr;
            for (QenTreeCtrl::Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
                if (!tree.GetChildItem(child))
                    domain->leaves.try_emplace(platform::AsciiLower(tree.GetItemText(child)), child);
                last = child;
            }
            parent = last && tree.GetChildItem(last) ? last : nullptr;
        }
    }

    const QENConstraintTreeView& view;
    std::unordered_map<std::string, Domain> domains;
};

QENConstraintTreeView::QENConstraintTreeView(int id)
    : tree(id),
      layerLabel(Text(kLayersTextId)),
      subListText(Text(kSubListTextId)),
      fixedImageDomains{Text(kNetClassesTextId), Text(kNetsTextId), Text(kClassToClassTextId)}
{
    tree.SetImageList(kTreeBitmap, kTreeImageWidth, kTreeImageMask);
}

QENConstraintTreeView::~QENConstraintTreeView() = default;

const std::string& QENConstraintTreeView::LayerLabel() const { return layerLabel; }
const std::string& QENConstraintTreeView::SubListText() const { return subListText; }

QenTreeCtrl::Item QENConstraintTreeView::FindDomainItem(const std::string& name) const
{
    QenTreeCtrl::Item root = tree.GetRootItem();
    for (QenTreeCtrl::Item item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item))
        if (SameNoCase(tree.GetItemText(item), name))
            return item;
    return nullptr;
}

QenTreeCtrl::Item QENConstraintTreeView::FindBranchItem(const std::string& domain, const std::string& name) const
{
    QenTreeCtrl::Item parent = FindDomainItem(domain);
    if (!parent)
        parent = tree.GetRootItem();
    for (QenTreeCtrl::Item child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
        QenTreeCtrl::Item first = tree.GetChildItem(child);
        if (first) {
            if (name.empty())
                return child;
            if (SameNoCase(tree.GetItemText(first), name))
                return first;
        } else if (tree.GetItemData(child) == kSubListData) {
            return child;
        }
    }
    return nullptr;
}

QenTreeCtrl::Item QENConstraintTreeView::AddDomainItem(const std::string& text)
{
    QenTreeCtrl::Item item = tree.AppendItem(text.c_str(), tree.GetRootItem());
    tree.SetItemImage(item, kClosedImage);
    tree.SetItemSelectedImage(item, kClosedImage);
    return item;
}

bool QENConstraintTreeView::FillDomain(const std::string& domain, const std::vector<std::string>& names)
{
    QenTreeCtrl::Item item = FindDomainItem(domain);
    return item && tree.InsertSortedItems(names, item);
}

bool QENConstraintTreeView::AppendToDomain(const std::string& domain, const std::vector<std::string>& names)
{
    QenTreeCtrl::Item item = FindDomainItem(domain);
    return item && tree.AppendItems(names, item);
}

QenTreeCtrl::Item QENConstraintTreeView::InsertSortedIntoDomain(const std::string& domain, const std::string& text)
{
    return tree.InsertSortedItem(text, FindDomainItem(domain));
}

void QENConstraintTreeView::AddLayerLabel(const std::string& domain, const std::string& object,
                                          const std::string& label)
{
    if (tree.FindItemByPath({domain, object, label}))
        return;
    QenTreeCtrl::Item owner = tree.FindItemByPath({domain, object});
    QenTreeCtrl::Item item = tree.InsertItemFirst(label.c_str(), owner);
    tree.SetItemImage(item, kClosedImage);
    tree.SetItemSelectedImage(item, kClosedImage);
}

bool QENConstraintTreeView::AppendAtPath(const std::vector<std::string>& path, const std::vector<std::string>& names)
{
    QenTreeCtrl::Item item = tree.FindItemByPath(path);
    return item && tree.AppendItems(names, item);
}

bool QENConstraintTreeView::FillSubList(const std::string& domain, const std::vector<std::string>& names)
{
    if (names.empty())
        return true;
    QenTreeCtrl::Item item = FindBranchItem(domain, SubListText());
    if (!item) {
        item = tree.AppendItem(SubListText().c_str(), FindDomainItem(domain));
        if (!item)
            return false;
        tree.SetItemData(item, kSubListData);
        tree.SetItemBold(item);
        tree.SetItemImage(item, kClosedImage);
        tree.SetItemSelectedImage(item, kOpenImage);
    }
    return tree.InsertSortedItems(names, item);
}

bool QENConstraintTreeView::DeleteDomainChildren(const std::string& domain)
{
    QenTreeCtrl::Item item = FindDomainItem(domain);
    // Each row taken out while many are selected costs the control a walk of the whole
    // selection: the selection goes first, and the fill that follows selects the members
    // again.
    tree.ClearSelection();
    while (QenTreeCtrl::Item child = tree.GetChildItem(item))
        tree.DeleteItem(child);
    // An item without children is shut; the fill decides whether it opens again.
    tree.Expand(item, false);
    return true;
}

void QENConstraintTreeView::DeleteAllItems() { tree.DeleteAllItems(); }

bool QENConstraintTreeView::IsDomainExpanded(const std::string& domain) const
{
    QenTreeCtrl::Item item = FindDomainItem(domain);
    return item && tree.IsExpanded(item);
}

bool QENConstraintTreeView::IsBranchExpanded(const std::string& domain) const
{
    QenTreeCtrl::Item item = FindBranchItem(domain, "");
    return item && tree.IsExpanded(item);
}

void QENConstraintTreeView::ExpandDomain(const std::string& domain, bool expand)
{
    QenTreeCtrl::Item item = FindDomainItem(domain);
    tree.ExpandWithNotify(item, expand);
    UpdateFolderImage(item, expand);
}

void QENConstraintTreeView::ExpandBranch(const std::string& domain, bool expand)
{
    QenTreeCtrl::Item item = FindBranchItem(domain, "");
    tree.ExpandWithNotify(item, expand);
    UpdateFolderImage(item, expand);
}

void QENConstraintTreeView::ClearSelection() { tree.ClearSelection(); }

void QENConstraintTreeView::SelectMemberItem(const PrecedenceMember& member, bool select)
{
    QenTreeCtrl::Item item = MemberItems(*this).Find(member);
    OpenAncestors(tree, item);
    if (item)
        tree.SelectItem(item, select);
}

void QENConstraintTreeView::SelectMembers(const std::vector<std::unique_ptr<PrecedenceMember>>& members)
{
    MemberItems found(*this);
    std::vector<QenTreeCtrl::Item> items;
    items.reserve(members.size());
    for (const auto& member : members) {
        if (!GEN_CHECK(member != nullptr))
            continue;
        QenTreeCtrl::Item item = found.Find(*member);
        OpenAncestors(tree, item);
        if (item)
            items.push_back(item);
    }
    // One change of the selection for all of them: item by item, each would cost a walk
    // of the selection made so far.
    tree.SelectItems(items);
    if (members.empty() || !members.front())
        return;
    QenTreeCtrl::Item item = found.Find(*members.front());
    if (!item)
        return;
    QenTreeCtrl::Item parent = tree.GetParentItem(item);
    if (parent && parent != tree.GetRootItem())
        UpdateFolderImage(parent, true);
    const int row = tree.GetRowIndex(item);
    if (row >= 0) {
        tree.ScrollRowToTop(row);
        tree.SelectItem(item, true);
        tree.SetFocusedItem(item);
    }
}

void QENConstraintTreeView::GetSelectedMembers(std::vector<std::unique_ptr<PrecedenceMember>>& out) const
{
    GEN_CHECK(out.empty());
    QenTreeCtrl::Item root = tree.GetRootItem();
    for (QenTreeCtrl::Item item : tree.GetSelectedItems()) {
        QenTreeCtrl::Item parent = tree.GetParentItem(item);
        const std::string name = tree.GetItemText(item);
        if (parent == root || tree.GetItemData(item) == kSubListData || name == LayerLabel())
            continue;
        QenTreeCtrl::Item container = parent;
        if (tree.GetItemData(parent) == kSubListData)
            container = tree.GetParentItem(parent);
        auto member = std::make_unique<PrecedenceMember>();
        // The layers domain shares its text with the layer labels: only a label below an
        // object makes a layer-rule member.
        if (tree.GetItemText(container) == LayerLabel() && tree.GetParentItem(container) != root) {
            QenTreeCtrl::Item object = tree.GetParentItem(container);
            member->domainName = tree.GetItemText(tree.GetParentItem(object));
            member->objectName = tree.GetItemText(object);
            member->secondObjectName = name;
        } else {
            member->domainName = tree.GetItemText(container);
            member->objectName = name;
        }
        out.push_back(std::move(member));
    }
    out.shrink_to_fit();
}

void QENConstraintTreeView::UpdateFolderImage(QenTreeCtrl::Item item, bool expanded)
{
    if (!item || !tree.HasImageList())
        return;
    QenTreeCtrl::Item parent = tree.GetParentItem(item);
    if (parent && parent != tree.GetRootItem() && tree.GetParentItem(parent) == tree.GetRootItem()) {
        // The objects of the domains with per-layer rules keep their picture; only their
        // sub-list changes.
        const std::string domain = tree.GetItemText(parent);
        for (const std::string& fixed : fixedImageDomains)
            if (domain == fixed && tree.GetItemText(item) != SubListText())
                return;
    }
    const int image = expanded ? kOpenImage : kClosedImage;
    tree.SetItemImage(item, image);
    tree.SetItemSelectedImage(item, image);
}
