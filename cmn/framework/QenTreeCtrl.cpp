#include "cmn/framework/QenTreeCtrl.h"

#include "gen/GenStr.h"
#include "platform/CodePage.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kImageRole = Qt::UserRole;

QTreeWidgetItem* NewItem(const char* text)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, platform::ToQString(text ? text : ""));
    item->setData(0, kImageRole, 0);
    return item;
}

}  // namespace

QenTreeCtrl::QenTreeCtrl(int id) : controlId(id)
{
    auto* window = new QTreeWidget;
    window->setHeaderHidden(true);
    window->setColumnCount(1);
    window->setSortingEnabled(false);
    window->setSelectionMode(QAbstractItemView::ExtendedSelection);
    window->setObjectName(QString::number(id));
    tree.Reset(window);
}

QenTreeCtrl::~QenTreeCtrl()
{
    QTreeWidget* window = Tree();
    if (window && !window->parent())
        delete window;
}

QTreeWidget* QenTreeCtrl::Tree() const
{
    return tree.As<QTreeWidget>();
}

QWidget* QenTreeCtrl::GetWindow() const
{
    return tree.Get();
}

QenTreeCtrl::Item QenTreeCtrl::GetRootItem() const
{
    QTreeWidget* window = Tree();
    return window ? window->invisibleRootItem() : nullptr;
}

QenTreeCtrl::Item QenTreeCtrl::AppendItem(const char* text, Item parent)
{
    if (!parent)
        return nullptr;
    QTreeWidgetItem* item = NewItem(text);
    parent->addChild(item);
    return item;
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemFirst(const char* text, Item parent)
{
    if (!parent)
        return nullptr;
    QTreeWidgetItem* item = NewItem(text);
    parent->insertChild(0, item);
    return item;
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemAfter(const char* text, Item parent, Item after)
{
    if (!parent)
        return nullptr;
    int index = after ? parent->indexOfChild(after) + 1 : 0;
    QTreeWidgetItem* item = NewItem(text);
    parent->insertChild(index, item);
    return item;
}

bool QenTreeCtrl::DeleteItem(Item item)
{
    if (!item || item == GetRootItem())
        return false;
    delete item;
    return true;
}

void QenTreeCtrl::DeleteAllItems()
{
    if (QTreeWidget* window = Tree())
        window->clear();
}

std::string QenTreeCtrl::GetItemText(Item item) const
{
    return item ? platform::FromQString(item->text(0)) : std::string();
}

void QenTreeCtrl::SetItemText(Item item, const char* text)
{
    if (item)
        item->setText(0, platform::ToQString(text ? text : ""));
}

int QenTreeCtrl::GetItemImage(Item item) const
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void QenTreeCtrl::SetItemImage(Item item, int image)
{
    if (item)
        item->setData(0, kImageRole, image);
}

QenTreeCtrl::Item QenTreeCtrl::GetParentItem(Item item) const
{
    if (!item || item == GetRootItem())
        return nullptr;
    return item->parent() ? item->parent() : GetRootItem();
}

QenTreeCtrl::Item QenTreeCtrl::GetChildItem(Item item) const
{
    return item && item->childCount() > 0 ? item->child(0) : nullptr;
}

QenTreeCtrl::Item QenTreeCtrl::GetNextSiblingItem(Item item) const
{
    Item parent = GetParentItem(item);
    if (!parent)
        return nullptr;
    int index = parent->indexOfChild(item) + 1;
    return index < parent->childCount() ? parent->child(index) : nullptr;
}

int QenTreeCtrl::GetChildCount(Item item) const
{
    return item ? item->childCount() : 0;
}

std::vector<std::string> QenTreeCtrl::GetChildTexts(Item item) const
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetChildCount(item); ++i)
        texts.push_back(GetItemText(item->child(i)));
    return texts;
}

bool QenTreeCtrl::Expand(Item item, bool expand)
{
    if (!item || !Tree())
        return false;
    if (item != GetRootItem())
        item->setExpanded(expand);
    return true;
}

bool QenTreeCtrl::IsExpanded(Item item) const
{
    if (!item)
        return false;
    return item == GetRootItem() || item->isExpanded();
}

bool QenTreeCtrl::HasRow(Item item) const
{
    if (!item || item == GetRootItem())
        return false;
    for (Item parent = item->parent(); parent; parent = parent->parent()) {
        if (!parent->isExpanded())
            return false;
    }
    return true;
}

QenTreeCtrl::Item QenTreeCtrl::GetFirstVisibleItem() const
{
    QTreeWidget* window = Tree();
    if (!window || window->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* item = window->itemAt(0, 0);
    return item ? item : window->topLevelItem(0);
}

void QenTreeCtrl::SelectItem(Item item, bool select)
{
    if (item && item != GetRootItem())
        item->setSelected(select);
}

bool QenTreeCtrl::IsSelected(Item item) const
{
    return item && item->isSelected();
}

void QenTreeCtrl::ClearSelection()
{
    if (QTreeWidget* window = Tree())
        window->clearSelection();
}

std::vector<QenTreeCtrl::Item> QenTreeCtrl::GetSelectedItems() const
{
    std::vector<Item> selected;
    QTreeWidget* window = Tree();
    if (!window)
        return selected;
    for (QTreeWidgetItemIterator it(window, QTreeWidgetItemIterator::Selected); *it; ++it)
        selected.push_back(*it);
    return selected;
}

void QenTreeCtrl::SetFocus()
{
    if (QTreeWidget* window = Tree())
        window->setFocus();
}

bool QenTreeCtrl::EditLabel(Item item)
{
    QTreeWidget* window = Tree();
    if (!window || !labelEditing || !item || item == GetRootItem())
        return false;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    window->editItem(item, 0);
    return true;
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedItem(const std::string& text, Item parent)
{
    if (text.empty() || !parent)
        return nullptr;
    // After every child that sorts equal, so equal names keep the order they came in.
    int index = 0;
    const int count = parent->childCount();
    while (index < count && GenStrNaturalCompare(GetItemText(parent->child(index)).c_str(), text.c_str()) <= 0)
        ++index;
    QTreeWidgetItem* item = NewItem(text.c_str());
    parent->insertChild(index, item);
    return item;
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedItemText(const char* text, Item parent)
{
    if (!text)
        return nullptr;
    return InsertSortedItem(text, parent);
}

bool QenTreeCtrl::InsertSortedItems(std::vector<std::string> texts, Item parent)
{
    if (texts.empty())
        return true;
    // Descending, each put in front: the batch ends up ascending before the old children.
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return GenStrNaturalCompare(a.c_str(), b.c_str()) > 0;
    });
    for (const std::string& text : texts) {
        if (!InsertItemFirst(text.c_str(), parent))
            return false;
    }
    return true;
}

void QenTreeCtrl::EnsureItemVisible(Item item)
{
    QTreeWidget* window = Tree();
    if (!window)
        return;
    if (!item)
        item = GetRootItem();
    for (Item parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    if (item != GetRootItem())
        window->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void QenTreeCtrl::ScrollItemBlockIntoView(Item item)
{
    QTreeWidget* window = Tree();
    Item parent = GetParentItem(item);
    if (!window || !parent)
        return;
    Item first = parent->child(0);
    if (first == item)
        return;
    window->scrollToItem(first, QAbstractItemView::PositionAtTop);
    window->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void QenTreeCtrl::ShowFirstChild(Item item)
{
    QTreeWidget* window = Tree();
    Item first = GetChildItem(item);
    if (!window || !first)
        return;
    if (!HasRow(first)) {
        for (Item up = item; up && up != GetRootItem(); up = up->parent())
            up->setExpanded(true);
        window->doItemsLayout();
        window->viewport()->update();
    }
    window->scrollToItem(first, QAbstractItemView::EnsureVisible);
    EnsureItemVisible(first);
}
