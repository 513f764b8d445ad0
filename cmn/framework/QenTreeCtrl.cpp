#include "cmn/framework/QenTreeCtrl.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/DragDrop.h"

#include "gen/GenStr.h"
#include "platform/CodePage.h"
#include "platform/VirtualKeys.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int kImageRole = Qt::UserRole;
constexpr int kDropHighlightRole = Qt::UserRole + 1;

// A drag's data as Qt carries it: a format is a MIME type of that name.
class MimeData : public framework::DragData {
public:
    explicit MimeData(const QMimeData* mime) : mime(mime) {}
    bool GetFormat(const char* format, std::string* bytes) const override
    {
        const QString name = QString::fromLatin1(format);
        if (!mime || !mime->hasFormat(name))
            return false;
        const QByteArray data = mime->data(name);
        bytes->assign(data.constData(), static_cast<std::size_t>(data.size()));
        return true;
    }

private:
    const QMimeData* mime;
};

Qt::DropAction ActionOf(int effect)
{
    if (effect & framework::kDropEffectMove)
        return Qt::MoveAction;
    return effect & framework::kDropEffectCopy ? Qt::CopyAction : Qt::IgnoreAction;
}

// The tree window: a drag of the selection goes to the owner instead of Qt's own, and so
// do the drags that arrive.
class DragTree : public QTreeWidget {
public:
    std::function<void()> beginDrag;
    QenTreeCtrl::DropHooks drops;

protected:
    void startDrag(Qt::DropActions) override
    {
        if (beginDrag)
            beginDrag();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Accepted so that the moves follow; each move decides the effect.
        if (drops.over)
            event->accept();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const MimeData data(event->mimeData());
        const QPoint at = event->position().toPoint();
        const Qt::DropAction action = drops.over ? ActionOf(drops.over(data, win::POINT{at.x(), at.y()})) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        event->setDropAction(action);
        event->accept();
    }
    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        if (drops.leave)
            drops.leave();
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        const MimeData data(event->mimeData());
        const QPoint at = event->position().toPoint();
        const Qt::DropAction action = drops.drop ? ActionOf(drops.drop(data, win::POINT{at.x(), at.y()})) : Qt::IgnoreAction;
        if (action == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        event->setDropAction(action);
        event->accept();
    }
};

QTreeWidgetItem* NewItem(const char* text)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, platform::ToQString(text ? text : ""));
    item->setData(0, kImageRole, 0);
    return item;
}

}  // namespace

// Keys of the tree go to the owner first.
class QenTreeCtrl::Filter : public QObject {
public:
    explicit Filter(QenTreeCtrl& owner) : owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == owner.Tree()) {
            const int virtualKey = VirtualKeyOf(*static_cast<QKeyEvent*>(event));
            return virtualKey != 0 && owner.OnKey(virtualKey);
        }
        return false;
    }

private:
    QenTreeCtrl& owner;
};

// The label editor: the owner decides whether the item takes the edited text.
class QenTreeCtrl::Delegate : public QStyledItemDelegate {
public:
    Delegate(QenTreeCtrl& owner, QObject* parent) : QStyledItemDelegate(parent), owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        owner.labelEditor.Reset(editor);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        Item item = owner.editedItem;
        if (!line || !item)
            return;
        const std::string text = platform::FromQString(line->text());
        owner.editedItem = nullptr;
        committed = true;
        if (!owner.endLabelEdit || owner.endLabelEdit(item, &text))
            QStyledItemDelegate::setModelData(editor, model, index);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (!committed && owner.editedItem) {
            Item item = owner.editedItem;
            owner.editedItem = nullptr;
            if (owner.endLabelEdit)
                owner.endLabelEdit(item, nullptr);
        }
        committed = false;
        if (owner.labelEditor.Get() == editor)
            owner.labelEditor.Reset(nullptr);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    QenTreeCtrl& owner;
    mutable bool committed = false;
};

QenTreeCtrl::QenTreeCtrl(int id) : controlId(id)
{
    auto* window = new DragTree;
    window->setHeaderHidden(true);
    window->setColumnCount(1);
    window->setSortingEnabled(false);
    window->setSelectionMode(QAbstractItemView::ExtendedSelection);
    window->setObjectName(QString::number(id));
    window->setEditTriggers(QAbstractItemView::NoEditTriggers);
    window->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    window->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    window->setItemDelegate(new Delegate(*this, window));
    filter = std::make_unique<Filter>(*this);
    window->installEventFilter(filter.get());
    tree.Reset(window);
}

QenTreeCtrl::~QenTreeCtrl()
{
    QTreeWidget* window = Tree();
    if (window)
        window->removeEventFilter(filter.get());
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
    for (Item up = dropHighlight; up; up = up->parent()) {
        if (up == item) {
            dropHighlight = nullptr;
            break;
        }
    }
    for (Item up = editedItem; up; up = up->parent()) {
        if (up == item) {
            EndLabelEdit(false);
            break;
        }
    }
    delete item;
    return true;
}

void QenTreeCtrl::DeleteAllItems()
{
    dropHighlight = nullptr;
    if (editedItem)
        EndLabelEdit(false);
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
    if (editedItem)
        EndLabelEdit(false);
    if (beginLabelEdit && !beginLabelEdit(item))
        return false;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editedItem = item;
    window->editItem(item, 0);
    if (!GetLabelEditor()) {
        editedItem = nullptr;
        return false;
    }
    return true;
}

QWidget* QenTreeCtrl::GetLabelEditor() const
{
    return editedItem ? labelEditor.Get() : nullptr;
}

void QenTreeCtrl::EndLabelEdit(bool accept)
{
    QTreeWidget* window = Tree();
    QWidget* editor = GetLabelEditor();
    if (!window || !editor) {
        editedItem = nullptr;
        return;
    }
    auto* delegate = window->itemDelegate();
    if (accept)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (editedItem) {
        // The view dropped the editor without telling the delegate.
        Item item = editedItem;
        editedItem = nullptr;
        if (endLabelEdit)
            endLabelEdit(item, nullptr);
    }
}

bool QenTreeCtrl::PressKey(int virtualKey)
{
    return OnKey(virtualKey);
}

bool QenTreeCtrl::OnKey(int virtualKey)
{
    return keyDown && keyDown(virtualKey);
}

void QenTreeCtrl::SetContextMenuHook(std::function<void(win::POINT)> hook)
{
    contextMenu = std::move(hook);
    QTreeWidget* window = Tree();
    if (!window)
        return;
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::disconnect(window, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(window, &QWidget::customContextMenuRequested, window, [this, window](const QPoint& at) {
        const QPoint global = window->viewport()->mapToGlobal(at);
        if (contextMenu)
            contextMenu(win::POINT{global.x(), global.y()});
    });
}

void QenTreeCtrl::SetBeginDragHook(std::function<void()> hook)
{
    beginDrag = std::move(hook);
    if (auto* window = static_cast<DragTree*>(Tree())) {
        window->beginDrag = beginDrag;
        window->setDragEnabled(static_cast<bool>(beginDrag));
        if (!window->drops.over)
            window->setDragDropMode(beginDrag ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    }
}

void QenTreeCtrl::SetDropHooks(DropHooks hooks)
{
    auto* window = static_cast<DragTree*>(Tree());
    if (!window)
        return;
    window->drops = std::move(hooks);
    const bool target = static_cast<bool>(window->drops.over);
    window->setAcceptDrops(target);
    window->viewport()->setAcceptDrops(target);
    // The owner scrolls while a drag waits in the margin.
    window->setAutoScroll(false);
    window->setDragDropMode(target ? QAbstractItemView::DragDrop
                                   : (beginDrag ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop));
}

QenTreeCtrl::Item QenTreeCtrl::HitTest(int x, int y) const
{
    QTreeWidget* window = Tree();
    return window ? window->itemAt(x, y) : nullptr;
}

void QenTreeCtrl::SetDropHighlight(Item item)
{
    if (dropHighlight)
        dropHighlight->setData(0, kDropHighlightRole, QVariant());
    dropHighlight = item == GetRootItem() ? nullptr : item;
    if (dropHighlight)
        dropHighlight->setData(0, kDropHighlightRole, true);
    if (QTreeWidget* window = Tree())
        window->viewport()->update();
}

win::RECT QenTreeCtrl::GetClientRect() const
{
    QTreeWidget* window = Tree();
    if (!window)
        return {};
    const QRect area = window->viewport()->rect();
    return win::RECT{0, 0, area.width(), area.height()};
}

win::POINT QenTreeCtrl::MapFromWindow(QWidget* from, win::POINT point) const
{
    QTreeWidget* window = Tree();
    if (!window || !from)
        return point;
    const QPoint mapped = window->viewport()->mapFrom(from->window(), from->mapTo(from->window(), QPoint(point.x, point.y)));
    return win::POINT{mapped.x(), mapped.y()};
}

void QenTreeCtrl::ScrollRows(int rows)
{
    if (QTreeWidget* window = Tree())
        window->verticalScrollBar()->setValue(window->verticalScrollBar()->value() + rows);
}

void QenTreeCtrl::ScrollHorizontally(int pixels)
{
    if (QTreeWidget* window = Tree())
        window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->value() - pixels);
}

int QenTreeCtrl::GetTopRowIndex() const
{
    QTreeWidget* window = Tree();
    return window ? window->verticalScrollBar()->value() : 0;
}

int QenTreeCtrl::GetHorizontalScrollPosition() const
{
    QTreeWidget* window = Tree();
    return window ? window->horizontalScrollBar()->value() : 0;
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

void QenTreeCtrl::ScrollItemToTop(Item item)
{
    QTreeWidget* window = Tree();
    if (window && item && item != GetRootItem())
        window->scrollToItem(item, QAbstractItemView::PositionAtTop);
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
