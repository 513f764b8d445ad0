/*
 * Wraps the tree control of a dialog, found by control id, and hands out its items as opaque
 * handles that are the QTreeWidgetItem pointers themselves. The widget holds all the state: an
 * item's number and image index sit in its data roles, the picture ids in a property of the tree.
 * Program changes to items run with the tree's signals blocked, so only UserSelect lets a
 * selection be heard. SetImages has to come before InsertItem, which looks up the icon just once,
 * at insertion.
 */
#include "cmn/framework/DialogTreeView.h"

#include "cmn/framework/ADialog.h"
#include "cmn/framework/Pictures.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace framework {
namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr const char* kImagesProperty = "tirvoTreeImages";

// The cast checks nothing, so a handle must still belong to a live item; null passes through as
// null.
QTreeWidgetItem* ItemOf(DialogTreeView::Item item)
{
    return static_cast<QTreeWidgetItem*>(item);
}

// Texts compared as the tree sorts them: ASCII letters without regard to case.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes are compared unsigned so that characters above 127 sort after ASCII; as signed
        // char they would be negative and come first.
        const unsigned char x = static_cast<unsigned char>(platform::AsciiToUpper(a[i]));
        const unsigned char y = static_cast<unsigned char>(platform::AsciiToUpper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is the start of the other, the shorter sorts first: "Ab" against "abc" matches
    // over two characters and gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

DialogTreeView::DialogTreeView(ADialog& dialog, int id)
{
    // The cast gives null when the control is missing or is not a tree; the methods that use
    // m_tree test it for that reason.
    m_tree = qobject_cast<QTreeWidget*>(dialog.GetControl(id));
}

void DialogTreeView::SetImages(const std::vector<int>& pictureIds, int width, int height)
{
    if (!GEN_CHECK(m_tree))
        return;
    QList<QVariant> images;
    for (int id : pictureIds)
        images.append(id);
    // Kept on the widget, so the list outlasts this object and serves any other wrapper of the
    // same tree. Icons of items already inserted do not change.
    m_tree->setProperty(kImagesProperty, images);
    m_tree->setIconSize(QSize(width, height));
}

DialogTreeView::Item DialogTreeView::InsertItem(const char* text, Item parent, int image, long data, bool sorted)
{
    if (!GEN_CHECK(m_tree && text))
        return nullptr;
    const QSignalBlocker quiet(m_tree);
    auto* item = new QTreeWidgetItem();
    item->setText(0, platform::ToQString(text));
    // Stored as a 64-bit value, since the width of long differs between platforms; GetItemData
    // casts it back.
    item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
    // The index is kept even when it is out of range or its picture fails to load; the item then
    // just has no icon.
    item->setData(0, kImageRole, image);
    const QList<QVariant> images = m_tree->property(kImagesProperty).toList();
    if (image >= 0 && image < images.size()) {
        const QImage picture = LoadPicture(resources::PictureKind::Bitmap, images[image].toInt());
        if (!picture.isNull())
            item->setIcon(0, QIcon(QPixmap::fromImage(picture)));
    }
    QTreeWidgetItem* owner = parent ? ItemOf(parent) : m_tree->invisibleRootItem();
    int at = owner->childCount();
    // The new item goes before the first sibling that sorts after it, so the siblings must already
    // be in order. Equal texts keep insertion order: "b" among "A", "B", "C" passes "B" on a tie,
    // stops at "C" and lands at index 2. Without sorting it goes last.
    if (sorted) {
        const std::string key = text;
        for (int i = 0; i < owner->childCount(); ++i) {
            if (CompareNoCase(key, platform::FromQString(owner->child(i)->text(0))) < 0) {
                at = i;
                break;
            }
        }
    }
    owner->insertChild(at, item);
    return item;
}

bool DialogTreeView::DeleteItem(Item item)
{
    if (!m_tree || !item)
        return false;
    const QSignalBlocker quiet(m_tree);
    // Qt's item destructor unhooks the item from its parent and deletes its whole subtree, so
    // handles to its descendants become invalid too.
    delete ItemOf(item);
    return true;
}

void DialogTreeView::DeleteAllItems()
{
    if (m_tree) {
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
    }
}

DialogTreeView::Item DialogTreeView::GetRootItem() const
{
    return m_tree ? m_tree->topLevelItem(0) : nullptr;
}

DialogTreeView::Item DialogTreeView::GetChildItem(Item item) const
{
    return item && ItemOf(item)->childCount() > 0 ? ItemOf(item)->child(0) : nullptr;
}

DialogTreeView::Item DialogTreeView::GetNextSiblingItem(Item item) const
{
    if (!m_tree || !item)
        return nullptr;
    // Top-level items have a null parent(), so their siblings are found through the invisible
    // root.
    QTreeWidgetItem* owner = ItemOf(item)->parent() ? ItemOf(item)->parent() : m_tree->invisibleRootItem();
    const int index = owner->indexOfChild(ItemOf(item));
    return index >= 0 && index + 1 < owner->childCount() ? owner->child(index + 1) : nullptr;
}

DialogTreeView::Item DialogTreeView::GetParentItem(Item item) const
{
    return item ? ItemOf(item)->parent() : nullptr;
}

DialogTreeView::Item DialogTreeView::GetSelectedItem() const
{
    if (!m_tree)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

int DialogTreeView::GetCount() const
{
    if (!m_tree)
        return 0;
    int count = 0;
    // The iterator walks every level, so children of collapsed items count as well.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ++count;
    return count;
}

std::string DialogTreeView::GetItemText(Item item) const
{
    return item ? platform::FromQString(ItemOf(item)->text(0)) : std::string();
}

bool DialogTreeView::SetItemText(Item item, const char* text)
{
    if (!item || !text)
        return false;
    const QSignalBlocker quiet(m_tree);
    ItemOf(item)->setText(0, platform::ToQString(text));
    return true;
}

long DialogTreeView::GetItemData(Item item) const
{
    return item ? static_cast<long>(ItemOf(item)->data(0, kDataRole).toLongLong()) : 0;
}

int DialogTreeView::GetItemImage(Item item) const
{
    return item ? ItemOf(item)->data(0, kImageRole).toInt() : -1;
}

bool DialogTreeView::SelectItem(Item item)
{
    if (!m_tree || !item)
        return false;
    const QSignalBlocker quiet(m_tree);
    m_tree->setCurrentItem(ItemOf(item));
    // GetSelectedItem reads the selection, not the current item, and whether setCurrentItem also
    // selects depends on the selection mode.
    ItemOf(item)->setSelected(true);
    return true;
}

void DialogTreeView::UserSelect(Item item)
{
    if (!GEN_CHECK(m_tree && item))
        return;
    // Signals stay unblocked here, unlike in SelectItem, so listeners react as they would to a
    // click.
    m_tree->setCurrentItem(ItemOf(item));
}

bool DialogTreeView::Expand(Item item)
{
    if (!m_tree || !item)
        return false;
    const QSignalBlocker quiet(m_tree);
    ItemOf(item)->setExpanded(true);
    return true;
}

bool DialogTreeView::IsExpanded(Item item) const
{
    return item && ItemOf(item)->isExpanded();
}

bool DialogTreeView::EnsureVisible(Item item)
{
    if (!m_tree || !item)
        return false;
    const QSignalBlocker quiet(m_tree);
    // Starts at the parent, so the item's own expansion state is left alone.
    for (QTreeWidgetItem* up = ItemOf(item)->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->scrollToItem(ItemOf(item));
    return true;
}

}  // namespace framework
