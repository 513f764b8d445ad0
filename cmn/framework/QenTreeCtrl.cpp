/*
 * Wraps a Qt tree window behind item handles and adds bulk filling, sorted insertion, label
 * editing, drag and drop and keyboard selection. The counter quiet is raised around many of the
 * control's own changes, so the Qt signals for them do not reach the owner's hooks; methods that
 * should tell the owner call NotifySelChanged or the hook directly. Between BeginFill and EndFill
 * the root is a detached item, and expansion is noted in a list until the items enter the window.
 * Keys run from the event filter through PressKey to type-ahead, paging, Home and End.
 */
#include "cmn/framework/QenTreeCtrl.h"

#include "cmn/framework/AView.h"
#include "cmn/framework/DragDrop.h"
#include "cmn/framework/Pictures.h"

#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/VirtualKeys.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// TreeItem answers the image role from a field of its own; the other three roles go into the value
// list of Qt's base item, which therefore grows for the items that use them.
constexpr int kImageRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kDropHighlightRole = Qt::UserRole + 3;

// The keys of the tree's keyboard handling.
constexpr int kVkPageUp = 33;
constexpr int kVkPageDown = 34;
constexpr int kVkEnd = 35;
constexpr int kVkHome = 36;

// The type-ahead state every tree shares.
struct TypeAheadState {
    bool timerRunning = false;
    // In milliseconds of TypeAheadNow; it has a meaning while timerRunning is set.
    std::int64_t deadline = 0;
    char buffer[QenTreeCtrl::kTypeAheadBufferSize] = {};
    int count = 0;
    // A string of one character, so that it can be compared with the whole buffer to see whether
    // that holds just this key.
    char lastKey[2] = {'`', '\0'};
    QenTreeCtrl::Clock clock;
};

TypeAheadState& TypeAhead()
{
    // One state for all trees: letters typed in one tree and then in another within the time limit
    // add up to one prefix.
    static TypeAheadState state;
    return state;
}

std::int64_t TypeAheadNow()
{
    TypeAheadState& state = TypeAhead();
    if (state.clock)
        return state.clock();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so a deadline cannot move.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The character a key types without Shift; 0 for keys that type none.
char UnshiftedChar(int vk)
{
    // Digits and letters have their own character as key code, letters in upper case; the searches
    // fold case, so this does not limit them.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return static_cast<char>(vk);
    switch (vk) {
    case 186: return ';';
    case 187: return '=';
    case 188: return ',';
    case 190: return '.';
    case 191: return '/';
    case 192: return '`';
    case 219: return '[';
    case 220: return '\\';
    case 222: return '\'';
    default: return 0;
    }
}

bool StartsWithNoCase(const std::string& text, char c)
{
    return !text.empty() && platform::AsciiToUpper(text[0]) == platform::AsciiToUpper(c);
}

// The virtual key of a key the tree handles itself (the keys that type a character, and
// the page keys); 0 for the others.
int TreeKeyOf(const QKeyEvent& key)
{
    const int vk = VirtualKeyOf(key);
    // Page Up, Page Down, End and Home are the codes 33 to 36. They are tested before the
    // modifiers because the tree has its own handling for Ctrl with them.
    if (vk >= kVkPageUp && vk <= kVkHome)
        return vk;
    // A letter with Ctrl or Alt types nothing: it is a command's key, the frame's.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    return UnshiftedChar(vk) != 0 ? vk : 0;
}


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
    // Borrowed from the drag event, so this object must not outlive the event's handler.
    const QMimeData* mime;
};

Qt::DropAction ActionOf(int effect)
{
    // Move wins when both bits are set; an effect with neither bit becomes IgnoreAction, which the
    // handlers below take as a refusal.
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

    QModelIndex IndexOf(QTreeWidgetItem* item) const { return indexFromItem(item); }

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
        // The proposed action is replaced by the one the hook chose, so the drag shows what a drop
        // here would do.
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

// An item of the tree that keeps its label and image index itself. Qt's own item keeps
// every value in lists of role and value, three blocks of memory an item, and the trees
// of a large design hold their names and pins by the hundred thousand.
class TreeItem : public QTreeWidgetItem {
public:
    explicit TreeItem(QString text) : QTreeWidgetItem(UserType), label(std::move(text)) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return label;
        if (column == 0 && role == kImageRole)
            return image;
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            QString text = value.toString();
            // The same text again ends here without a change signal, which spares the view an
            // update.
            if (text == label)
                return;
            label = std::move(text);
            emitDataChanged();
            return;
        }
        if (column == 0 && role == kImageRole) {
            if (SetImageQuietly(value.toInt()))
                emitDataChanged();
            return;
        }
        // Whatever has no field here stays with the base item, other columns included.
        QTreeWidgetItem::setData(column, role, value);
    }
    QTreeWidgetItem* clone() const override
    {
        auto* copy = new TreeItem(label);
        copy->image = image;
        for (int i = 0; i < childCount(); ++i)
            copy->addChild(child(i)->clone());
        copy->setFlags(flags());
        // Label and image came over as fields; these roles live in the base item and are copied
        // when they were set.
        for (int role : {kDataRole, kSelectedImageRole, kDropHighlightRole})
            if (const QVariant value = QTreeWidgetItem::data(0, role); value.isValid())
                copy->QTreeWidgetItem::setData(0, role, value);
        return copy;
    }

    // The picture changed without a word to the tree; false when it was the same.
    bool SetImageQuietly(int index)
    {
        if (index == image)
            return false;
        image = index;
        return true;
    }

private:
    QString label;
    int image = 0;
};

// The model index of an item of a tree window (not its invisible root), column 0.
QModelIndex IndexOf(QAbstractItemModel& model, QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    if (!parent)
        return model.index(item->treeWidget()->indexOfTopLevelItem(item), 0);
    // Builds the index from the top level down by recursion, since each level needs the index of
    // its parent. Every level also searches the parent's children for the row, so the cost grows
    // with depth and with the number of siblings.
    return model.index(parent->indexOfChild(item), 0, IndexOf(model, parent));
}

QTreeWidgetItem* NewItem(const char* text)
{
    // A null text gives an empty label. The caller owns the item until it is put under a parent.
    return new TreeItem(platform::ToQString(text ? text : ""));
}

}  // namespace

// Keys of the tree go to the owner first.
class QenTreeCtrl::Filter : public QObject {
public:
    explicit Filter(QenTreeCtrl& owner) : owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != owner.Tree())
            return false;
        // The keys the tree handles itself go to it whole (the owner first); the others
        // only to the owner, and on to the window when the owner leaves them.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const int treeKey = TreeKeyOf(*key)) {
            // The answer of PressKey is dropped and the event consumed either way, so Qt's own key
            // search and paging stay out of it.
            owner.PressKey(treeKey, key->modifiers() & Qt::ShiftModifier, key->modifiers() & Qt::ControlModifier);
            return true;
        }
        const int virtualKey = VirtualKeyOf(*key);
        // True stops the key here because the owner used it; false lets Qt pass it on.
        return virtualKey != 0 && owner.keyDown && owner.keyDown(virtualKey);
    }

private:
    QenTreeCtrl& owner;
};

// The label editor: the owner decides whether the item takes the edited text.
struct QenTreeCtrl::ImageList {
    std::vector<QImage> images;
    QSize size;
};

class QenTreeCtrl::Delegate : public QStyledItemDelegate {
public:
    Delegate(QenTreeCtrl& owner, QObject* parent) : QStyledItemDelegate(parent), owner(owner) {}

    // The item's picture from the tree's image list, by its image index or, selected, by
    // its selected image index.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!owner.images)
            return;
        const QVariant selectedImage = index.data(kSelectedImageRole);
        // An item without a selected image of its own keeps its normal image when selected.
        const bool selected = (option->state & QStyle::State_Selected) && selectedImage.isValid();
        const int image = selected ? selectedImage.toInt() : index.data(kImageRole).toInt();
        const std::vector<QImage>& images = owner.images->images;
        // An index outside the list adds no picture to the option and does not read past the
        // vector.
        if (image < 0 || image >= static_cast<int>(images.size()))
            return;
        option->icon = QIcon(QPixmap::fromImage(images[static_cast<std::size_t>(image)]));
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = owner.images->size;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The editor is remembered so that EndLabelEdit can name it in its signals to the view.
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
        // Cleared before the hook runs: the edit counts as ended, so neither destroyEditor nor
        // EndLabelEdit reports it a second time.
        owner.editedItem = nullptr;
        committed = true;
        // Without a hook the text is taken. When the hook refuses, the model keeps the old label
        // although the edit is over.
        if (!owner.endLabelEdit || owner.endLabelEdit(item, &text))
            QStyledItemDelegate::setModelData(editor, model, index);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // An editor that goes without a commit is a cancelled edit, and the owner hears of it with
        // a null text.
        if (!committed && owner.editedItem) {
            Item item = owner.editedItem;
            owner.editedItem = nullptr;
            if (owner.endLabelEdit)
                owner.endLabelEdit(item, nullptr);
        }
        // The delegate serves every edit of the tree, so the flag is set back for the next one.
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
    // Qt opens no editor by itself; an edit starts through EditLabel, which can ask the owner
    // first.
    window->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by item makes the scroll bar's value a row number, which ScrollRows and
    // GetTopRowIndex depend on.
    window->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    window->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The delegate is a child of the window and is deleted with it.
    window->setItemDelegate(new Delegate(*this, window));
    filter = std::make_unique<Filter>(*this);
    window->installEventFilter(filter.get());
    tree.Reset(window);
    InstallHooks();
}

void QenTreeCtrl::InstallHooks()
{
    QTreeWidget* window = Tree();
    // The connections below use this object as context, so destroying it ends them all at once.
    hooks = std::make_unique<QObject>();
    QObject* context = hooks.get();
    QObject::connect(window, &QTreeWidget::itemSelectionChanged, context, [this] {
        // A counter and not a flag, since a method that raised it can reach another that does so
        // too, for example through an owner's hook during DeleteItem.
        if (quiet == 0)
            NotifySelChanged();
    });
    QObject::connect(window, &QTreeWidget::itemExpanded, context, [this](QTreeWidgetItem* item) {
        if (quiet == 0 && expanded)
            expanded(item, true);
    });
    QObject::connect(window, &QTreeWidget::itemCollapsed, context, [this](QTreeWidgetItem* item) {
        if (quiet == 0 && expanded)
            expanded(item, false);
    });
}

void QenTreeCtrl::NotifySelChanged()
{
    if (selChanged)
        selChanged();
}

QenTreeCtrl::~QenTreeCtrl()
{
    // The connections go first, so that taking the window down cannot call hooks of a half
    // destroyed object.
    hooks.reset();
    QTreeWidget* window = Tree();
    if (window)
        window->removeEventFilter(filter.get());
    // A window with a parent is left for that parent to delete.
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
    if (!window)
        return nullptr;
    // During a fill the detached root stands in for the window's, so the same insertion calls
    // build either tree.
    return fillRoot ? fillRoot.get() : window->invisibleRootItem();
}

void QenTreeCtrl::BeginFill()
{
    QTreeWidget* window = Tree();
    // A fill needs an empty window, since EndFill appends its items behind whatever the window
    // holds; a second call during a fill changes nothing.
    if (fillRoot || !window || window->topLevelItemCount() != 0)
        return;
    fillRoot = std::make_unique<QTreeWidgetItem>();
    fillExpanded.clear();
}

void QenTreeCtrl::EndFill()
{
    if (!fillRoot)
        return;
    // The members are emptied before the items move, so GetRootItem names the window's root again
    // from here on.
    std::unique_ptr<QTreeWidgetItem> built = std::move(fillRoot);
    std::vector<Item> expand = std::move(fillExpanded);
    fillExpanded.clear();
    QTreeWidget* window = Tree();
    if (!window)
        return;
    // The top-level items go in as one change, and their ownership passes from the detached root
    // to the window.
    window->addTopLevelItems(built->takeChildren());
    ++quiet;
    // Qt keeps the open state in the view, so an item can be opened once it belongs to the window
    // and not before.
    for (Item item : expand)
        item->setExpanded(true);
    --quiet;
}

QenTreeCtrl::Item QenTreeCtrl::AppendItem(const char* text, Item parent)
{
    // An empty label makes no item here, and the caller sees null; InsertItemAfter, in contrast,
    // takes one.
    if (!parent || !text || !*text)
        return nullptr;
    QTreeWidgetItem* item = NewItem(text);
    parent->addChild(item);
    return item;
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemFirst(const char* text, Item parent)
{
    if (!parent || !text || !*text)
        return nullptr;
    QTreeWidgetItem* item = NewItem(text);
    parent->insertChild(0, item);
    return item;
}

void QenTreeCtrl::InsertItemsFirst(const std::vector<std::string>& texts, Item parent, std::optional<int> image)
{
    if (!parent)
        return;
    QList<QTreeWidgetItem*> block;
    block.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) {
        // Empty texts are left out and the others keep their order: a, an empty text and b put a
        // and b in front of the old children.
        if (text.empty())
            continue;
        QTreeWidgetItem* item = NewItem(text.c_str());
        if (image)
            item->setData(0, kImageRole, *image);
        block.push_back(item);
    }
    if (!block.isEmpty())
        parent->insertChildren(0, block);
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemAfter(const char* text, Item parent, Item after)
{
    if (!parent)
        return nullptr;
    // A null sibling gives 0, the front. So does one that is not under this parent, as
    // indexOfChild then answers -1.
    int index = after ? parent->indexOfChild(after) + 1 : 0;
    QTreeWidgetItem* item = NewItem(text);
    parent->insertChild(index, item);
    return item;
}

bool QenTreeCtrl::DeleteItem(Item item)
{
    if (!item || item == GetRootItem())
        return false;
    // Deleting a selected item changes the selection; the raised counter keeps that from the
    // owner.
    ++quiet;
    // The walk goes from the highlighted item up, since deleting an ancestor deletes the
    // highlighted item as well and would leave the pointer dangling.
    for (Item up = dropHighlight; up; up = up->parent()) {
        if (up == item) {
            dropHighlight = nullptr;
            break;
        }
    }
    for (Item up = editedItem; up; up = up->parent()) {
        if (up == item) {
            // An edit inside the subtree is cancelled while its item still exists, because the
            // owner's hook receives that item.
            EndLabelEdit(false);
            break;
        }
    }
    // Items noted for opening are dropped with the subtree; EndFill would otherwise touch deleted
    // ones.
    std::erase_if(fillExpanded, [item](Item expanded) {
        for (Item up = expanded; up; up = up->parent())
            if (up == item)
                return true;
        return false;
    });
    // The destructor takes the item out of its parent and deletes its children with it.
    delete item;
    --quiet;
    return true;
}

void QenTreeCtrl::DeleteAllItems()
{
    ++quiet;
    dropHighlight = nullptr;
    // The edit ends before the clear, because its hook is given an item that the clear deletes.
    if (editedItem)
        EndLabelEdit(false);
    if (QTreeWidget* window = Tree())
        window->clear();
    // Items of a running fill are not in the window and need their own deletion; the fill itself
    // goes on with an empty root.
    if (fillRoot) {
        qDeleteAll(fillRoot->takeChildren());
        fillExpanded.clear();
    }
    --quiet;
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
    // An item made here whose image was never set gives 0, while no item gives -1.
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void QenTreeCtrl::SetItemImage(Item item, int image)
{
    if (item)
        item->setData(0, kImageRole, image);
}

bool QenTreeCtrl::SetImageList(int bitmapId, int imageWidth, unsigned maskColour)
{
    // The old list goes first, so a strip that fails to load leaves the tree without pictures.
    RemoveImageList();
    const QImage strip = framework::LoadPicture(resources::PictureKind::Bitmap, bitmapId);
    if (strip.isNull() || imageWidth <= 0 || strip.width() < imageWidth)
        return false;
    const QImage colours = strip.convertToFormat(QImage::Format_ARGB32);
    // The mask is read as 0x00RRGGBB, with red in the highest of the three bytes.
    const QRgb mask = qRgb(static_cast<int>((maskColour >> 16) & 0xFF), static_cast<int>((maskColour >> 8) & 0xFF),
                           static_cast<int>(maskColour & 0xFF));
    auto list = std::make_unique<ImageList>();
    list->size = QSize(imageWidth, colours.height());
    // A remainder narrower than one image is ignored: a strip of 50 pixels cut by 16 gives images
    // at 0, 16 and 32.
    for (int left = 0; left + imageWidth <= colours.width(); left += imageWidth) {
        QImage image = colours.copy(left, 0, imageWidth, colours.height());
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Opaque pixels of the mask colour become clear; partly transparent ones stay as they
            // are.
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFFu) == (mask & 0xFFFFFFu))
                    line[x] = qRgba(0, 0, 0, 0);
        }
        list->images.push_back(std::move(image));
    }
    images = std::move(list);
    if (QTreeWidget* window = Tree()) {
        window->setIconSize(images->size);
        window->viewport()->update();
    }
    return true;
}

void QenTreeCtrl::RemoveImageList()
{
    if (!images)
        return;
    images.reset();
    if (QTreeWidget* window = Tree())
        window->viewport()->update();
}

bool QenTreeCtrl::HasImageList() const
{
    return images != nullptr;
}

int QenTreeCtrl::GetImageCount() const
{
    return images ? static_cast<int>(images->images.size()) : 0;
}

QImage QenTreeCtrl::GetItemPicture(Item item, bool selected) const
{
    if (!item || !images)
        return QImage();
    const int image = selected ? GetItemSelectedImage(item) : GetItemImage(item);
    if (image < 0 || image >= GetImageCount())
        return QImage();
    return images->images[static_cast<std::size_t>(image)];
}

QenTreeCtrl::Item QenTreeCtrl::GetParentItem(Item item) const
{
    if (!item || item == GetRootItem())
        return nullptr;
    // Qt gives a top-level item no parent; answering the root here lets sibling walks work on the
    // top level too.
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
    // The last answer is remembered, so a walk along siblings finds each item at once and does not
    // search the child list every time. The remembered place counts only if the item still stands
    // there; after an insertion or deletion has moved it, the search runs again.
    const bool hinted = parent == siblingParent && siblingIndex >= 0 && siblingIndex < parent->childCount() &&
                        parent->child(siblingIndex) == item;
    const int index = (hinted ? siblingIndex : parent->indexOfChild(item)) + 1;
    if (index >= parent->childCount())
        return nullptr;
    siblingParent = parent;
    siblingIndex = index;
    return parent->child(index);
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
    if (item == GetRootItem())
        return true;
    if (fillRoot && !item->treeWidget()) {
        // Built apart from the window: it opens when the fill ends.
        fillExpanded.erase(std::remove(fillExpanded.begin(), fillExpanded.end(), item), fillExpanded.end());
        // The erase above keeps an item from standing in the list twice, and is all that a
        // collapse needs.
        if (expand)
            fillExpanded.push_back(item);
        return true;
    }
    // Raised so that the owner's expanded hook stays silent; ExpandWithNotify is the variant that
    // calls it.
    ++quiet;
    item->setExpanded(expand);
    --quiet;
    return true;
}

bool QenTreeCtrl::IsExpanded(Item item) const
{
    if (!item)
        return false;
    // For an item outside the window the list of the fill decides; the fill's root counts as open.
    if (fillRoot && !item->treeWidget())
        return item == fillRoot.get() || std::find(fillExpanded.begin(), fillExpanded.end(), item) != fillExpanded.end();
    return item == GetRootItem() || item->isExpanded();
}

bool QenTreeCtrl::HasRow(Item item) const
{
    if (!item || item == GetRootItem())
        return false;
    // An item has a row when all its ancestors are open, whether or not it is scrolled into view.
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
    if (item && item != GetRootItem()) {
        ++quiet;
        item->setSelected(select);
        --quiet;
    }
}

void QenTreeCtrl::SelectItems(const std::vector<Item>& items)
{
    auto* window = static_cast<DragTree*>(Tree());
    if (!window || !window->selectionModel())
        return;
    // Each item selected alone costs the selection model a comparison of its whole
    // selection before and after: the rows go in as runs of neighbouring siblings, one
    // change for all of them. The runs come from one walk of each parent's children (the
    // window's own search for an item's row starts from the end after rows were put in).
    std::unordered_map<Item, std::unordered_set<Item>> wanted;
    // Kept beside the map because the map has no order; the ranges then follow the parents in the
    // order they were first met.
    std::vector<Item> parents;
    for (Item item : items) {
        if (!item || item == GetRootItem())
            continue;
        if (item->treeWidget() != window) {
            // Not in the window (built by a fill): as SelectItem does with it.
            SelectItem(item, true);
            continue;
        }
        Item parent = item->parent() ? item->parent() : window->invisibleRootItem();
        const auto [group, added] = wanted.try_emplace(parent);
        if (added)
            parents.push_back(parent);
        group->second.insert(item);
    }
    QAbstractItemModel* model = window->model();
    QItemSelection selection;
    for (Item parent : parents) {
        const std::unordered_set<Item>& chosen = wanted[parent];
        const QModelIndex parentIndex = parent == window->invisibleRootItem() ? QModelIndex() : window->IndexOf(parent);
        const int count = parent->childCount();
        int first = -1;
        // One step past the last row closes a run that reaches the end: rows 2, 3, 4 and 7 of 8
        // give the ranges 2 to 4 and 7 to 7.
        for (int row = 0; row <= count; ++row) {
            const bool in = row < count && chosen.count(parent->child(row)) != 0;
            if (in && first < 0) {
                first = row;
            } else if (!in && first >= 0) {
                selection.append(QItemSelectionRange(model->index(first, 0, parentIndex),
                                                     model->index(row - 1, 0, parentIndex)));
                first = -1;
            }
        }
    }
    if (selection.isEmpty())
        return;
    ++quiet;
    // Select adds to what is selected already and deselects nothing.
    window->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    --quiet;
}

bool QenTreeCtrl::IsSelected(Item item) const
{
    return item && item->isSelected();
}

void QenTreeCtrl::ClearSelection()
{
    ++quiet;
    if (QTreeWidget* window = Tree())
        window->clearSelection();
    --quiet;
}

std::vector<QenTreeCtrl::Item> QenTreeCtrl::GetSelectedItems() const
{
    std::vector<Item> selected;
    QTreeWidget* window = Tree();
    if (!window)
        return selected;
    // Asking each item costs a walk of every selection range: read the ranges once.
    const QList<QTreeWidgetItem*> items = window->selectedItems();
    if (items.isEmpty())
        return selected;
    const std::unordered_set<QTreeWidgetItem*> chosen(items.begin(), items.end());
    // The walk yields the items in tree order, which selectedItems does not promise, and stops
    // once all of them are found.
    for (QTreeWidgetItemIterator it(window); *it && selected.size() < chosen.size(); ++it)
        if (chosen.count(*it))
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
    // One edit at a time: a running one is cancelled, and reported to the owner, before the new
    // one is asked for.
    if (editedItem)
        EndLabelEdit(false);
    if (beginLabelEdit && !beginLabelEdit(item))
        return false;
    // Qt opens an editor for editable items alone, so the flag is set here; it stays set after the
    // edit.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Set before the editor opens, because GetLabelEditor answers null while no item is edited and
    // the delegate needs the item when the edit ends.
    editedItem = item;
    window->editItem(item, 0);
    // No editor appeared, so nothing would report the end of this edit; the item is forgotten
    // here.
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
    // The view answers commitData through the delegate's setModelData, which asks the owner, and
    // closeEditor through destroyEditor. Without the commit the second one reports a cancelled
    // edit.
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

void QenTreeCtrl::SetContextMenuHook(std::function<void(win::POINT)> hook)
{
    contextMenu = std::move(hook);
    QTreeWidget* window = Tree();
    if (!window)
        return;
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    // Earlier connections are cut, so setting a hook again does not call it twice for one click.
    QObject::disconnect(window, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(window, &QWidget::customContextMenuRequested, window, [this, window](const QPoint& at) {
        // The position comes in viewport coordinates and the hook receives screen coordinates.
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
        // With drop hooks in place the mode already covers both directions and must stay.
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
    // In DragDrop mode Qt also lets drags begin; without a begin hook, startDrag then does
    // nothing.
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
    // The root cannot be highlighted and clears the mark instead; at most one item carries it.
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
    // The point goes by way of the source widget's top-level window, which must hold the tree as
    // well.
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
    // Positive pixels lower the value and so show more of the left side, while positive rows in
    // ScrollRows raise it.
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

void QenTreeCtrl::SetItemImages(const std::vector<std::pair<Item, int>>& images)
{
    // The parents in a tree window whose children changed, each once, in the order they came.
    std::vector<Item> parents;
    std::unordered_set<Item> seen;
    for (const auto& [item, image] : images) {
        if (!item)
            continue;
        // Items of another class, the root among them, take the usual way with its own signal.
        auto* treeItem = dynamic_cast<TreeItem*>(item);
        if (!treeItem) {
            item->setData(0, kImageRole, image);
            continue;
        }
        QTreeWidget* window = item->treeWidget();
        // There is nothing to announce when the index was the same already or the item is in no
        // window.
        if (!treeItem->SetImageQuietly(image) || !window)
            continue;
        Item parent = item->parent() ? item->parent() : window->invisibleRootItem();
        if (seen.insert(parent).second)
            parents.push_back(parent);
    }
    // One change over all the children of each parent, as the tree tells a change of many
    // rows; a view shows them again when it next paints.
    for (Item parent : parents) {
        QTreeWidget* window = parent->treeWidget();
        QAbstractItemModel* model = window->model();
        const QModelIndex under = parent == window->invisibleRootItem() ? QModelIndex() : IndexOf(*model, parent);
        const int lastRow = model->rowCount(under) - 1;
        const int lastColumn = model->columnCount(under) - 1;
        // One signal spans the first to the last child: for 500 changed items under one parent the
        // view hears once instead of 500 times.
        if (lastRow >= 0 && lastColumn >= 0)
            emit model->dataChanged(model->index(0, 0, under), model->index(lastRow, lastColumn, under));
    }
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedItem(const std::string& text, Item parent)
{
    if (text.empty() || !parent)
        return nullptr;
    // After every child that sorts equal, so equal names keep the order they came in.
    int index = 0;
    const int count = parent->childCount();
    // The scan ends at the first greater child: c among a, c and e passes a and c and lands at
    // index 2.
    while (index < count && GenStrNaturalCompare(GetItemText(parent->child(index)).c_str(), text.c_str()) <= 0)
        ++index;
    QTreeWidgetItem* item = NewItem(text.c_str());
    parent->insertChild(index, item);
    return item;
}

std::vector<QenTreeCtrl::Item> QenTreeCtrl::InsertEachSorted(const std::vector<std::string>& texts, Item parent,
                                                             std::optional<int> image)
{
    // One entry for each text, in the order given and not in sorted order; empty texts keep their
    // null.
    std::vector<Item> made(texts.size(), nullptr);
    if (!parent || texts.empty())
        return made;
    const int count = parent->childCount();
    std::vector<std::string> old;
    old.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        old.push_back(GetItemText(parent->child(i)));
    const auto after = [](const std::string& a, const std::string& b) {
        return GenStrNaturalCompare(a.c_str(), b.c_str()) > 0;
    };
    // Children out of order put each text where the first greater child stands: only a
    // text at a time finds that place.
    if (std::adjacent_find(old.begin(), old.end(), after) != old.end()) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            made[i] = InsertSortedItem(texts[i], parent);
            if (made[i] && image)
                made[i]->setData(0, kImageRole, *image);
        }
        return made;
    }
    // In order, each text goes after every child and every earlier text equal to it: the
    // texts in stable order, each after the old children not greater than it.
    std::vector<std::size_t> order;
    order.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty())
            order.push_back(i);
    // The comparison asks whether b is greater than a, so the order is ascending, and stability
    // keeps equal texts as they came.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return after(texts[b], texts[a]); });
    // Runs of new items, each with the number of old children before it.
    std::vector<std::pair<int, QList<QTreeWidgetItem*>>> runs;
    int place = 0;
    for (std::size_t index : order) {
        // The place moves forward and not back since the texts ascend, so texts and children are
        // each passed once. Old b and d with new c, a, e give a at 0, c at 1 and e at 2.
        while (place < count && !after(old[static_cast<std::size_t>(place)], texts[index]))
            ++place;
        QTreeWidgetItem* item = NewItem(texts[index].c_str());
        if (image)
            item->setData(0, kImageRole, *image);
        made[index] = item;
        if (runs.empty() || runs.back().first != place)
            runs.emplace_back(place, QList<QTreeWidgetItem*>());
        runs.back().second.push_back(item);
    }
    bool leaves = true;
    for (int i = 0; i < count && leaves; ++i)
        leaves = parent->child(i)->childCount() == 0;
    // Up to 16 runs go in one by one. So do more of them when a child has children or an edit is
    // running, because taking items out of the window loses their open state and their editor.
    if (runs.size() <= 16 || !leaves || editedItem) {
        // From the last run back, so that the places of the runs before stay.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            parent->insertChildren(run->first, run->second);
        return made;
    }
    // Many runs among childless children: all of them go in again at once, those that
    // were selected selected again and the current one current again.
    ++quiet;
    // Read before takeChildren, since an item that leaves the window loses its selection.
    std::vector<bool> selected(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        selected[static_cast<std::size_t>(i)] = parent->child(i)->isSelected();
    QTreeWidget* window = parent->treeWidget();
    QTreeWidgetItem* current = window ? window->currentItem() : nullptr;
    QList<QTreeWidgetItem*> taken = parent->takeChildren();
    QList<QTreeWidgetItem*> merged;
    merged.reserve(taken.size() + static_cast<qsizetype>(order.size()));
    place = 0;
    // The places count old children alone, so place steps through the taken ones while the new
    // runs slip in between; the loop after this one adds the old children behind the last run.
    for (const auto& [before, run] : runs) {
        for (; place < before; ++place)
            merged.push_back(taken[place]);
        merged.append(run);
    }
    for (; place < count; ++place)
        merged.push_back(taken[place]);
    parent->addChildren(merged);
    for (int i = 0; i < count; ++i)
        if (selected[static_cast<std::size_t>(i)])
            taken[i]->setSelected(true);
    // NoUpdate makes the item current without touching the selection restored just above.
    if (window && current && current->parent() == parent && window->currentItem() != current)
        window->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    --quiet;
    return made;
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedItemText(const char* text, Item parent)
{
    // Checked here because a std::string cannot be built from null.
    if (!text)
        return nullptr;
    return InsertSortedItem(text, parent);
}

bool QenTreeCtrl::InsertSortedItems(const std::vector<std::string>& texts, Item parent, std::optional<int> image)
{
    if (texts.empty())
        return true;
    if (!parent)
        return false;
    // Descending, each put in front: the batch ends up ascending before the old children.
    // The same order goes in as one block. The texts are sorted by reference, which
    // moves no strings.
    std::vector<const std::string*> order;
    order.reserve(texts.size());
    for (const std::string& text : texts)
        order.push_back(&text);
    // Texts b, a, c become c, b, a. Putting them in front one after another would leave a, b, c,
    // and the block below gets that same order by reading from the back.
    std::stable_sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) {
        return GenStrNaturalCompare(a->c_str(), b->c_str()) > 0;
    });
    auto withImage = [image](QTreeWidgetItem* item) {
        if (item && image)
            item->setData(0, kImageRole, *image);
        return item;
    };
    QList<QTreeWidgetItem*> block;
    block.reserve(static_cast<qsizetype>(order.size()));
    for (auto text = order.rbegin(); text != order.rend(); ++text) {
        // Inserting stops at the first text that cannot be an item; those before it stay.
        if ((*text)->empty())
            break;
        block.push_back(withImage(NewItem((*text)->c_str())));
    }
    // The block is short by at least one text when an empty one was met.
    const bool complete = block.size() == static_cast<qsizetype>(texts.size());
    if (!complete) {
        // Descending insertion put the texts after the failing one in already.
        for (QTreeWidgetItem* item : block)
            delete item;
        block.clear();
        // Repeats the insertion one text at a time in descending order; the empty text makes it
        // fail, with the texts sorted before it already in the tree.
        for (const std::string* text : order) {
            if (!withImage(InsertItemFirst(text->c_str(), parent)))
                return false;
        }
        return true;
    }
    parent->insertChildren(0, block);
    return true;
}

void QenTreeCtrl::EnsureItemVisible(Item item)
{
    QTreeWidget* window = Tree();
    if (!window)
        return;
    // No item means the root, for which there is nothing to open or scroll.
    if (!item)
        item = GetRootItem();
    // quiet is not raised, so the owner hears of each ancestor that opens here.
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
    // First the top of the block, then as little scrolling as brings the item in: if both fit, the
    // first sibling stays at the top, otherwise the item wins.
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
        // Qt lays out newly opened rows later; done now, the scroll below finds the row's real
        // position.
        window->doItemsLayout();
        window->viewport()->update();
    }
    window->scrollToItem(first, QAbstractItemView::EnsureVisible);
    EnsureItemVisible(first);
}

// --- constraint trees ---

std::intptr_t QenTreeCtrl::GetItemData(Item item) const
{
    // An item without data gives 0, the same as no item, so a caller cannot tell the two apart.
    return item ? static_cast<std::intptr_t>(item->data(0, kDataRole).toLongLong()) : 0;
}

void QenTreeCtrl::SetItemData(Item item, std::intptr_t data)
{
    if (item)
        item->setData(0, kDataRole, static_cast<qlonglong>(data));
}

int QenTreeCtrl::GetItemSelectedImage(Item item) const
{
    if (!item)
        return -1;
    const QVariant image = item->data(0, kSelectedImageRole);
    // Without a selected image the plain one answers, as in the delegate's painting.
    return image.isValid() ? image.toInt() : GetItemImage(item);
}

void QenTreeCtrl::SetItemSelectedImage(Item item, int image)
{
    if (item)
        item->setData(0, kSelectedImageRole, image);
}

void QenTreeCtrl::SetItemBold(Item item)
{
    if (!item || item == GetRootItem())
        return;
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
}

bool QenTreeCtrl::IsItemBold(Item item) const
{
    return item && item->font(0).bold();
}

QenTreeCtrl::Item QenTreeCtrl::FindItemByPath(const std::vector<std::string>& path, Item start) const
{
    if (path.empty())
        return nullptr;
    Item level = start ? start : GetRootItem();
    for (const std::string& element : path) {
        Item match = nullptr;
        for (int i = 0; level && i < level->childCount() && !match; ++i) {
            // Case is ignored and the first match is taken without coming back: of two siblings
            // named A, a child of the second is not found by a path through A.
            if (GenStrCompareNoCase(GetItemText(level->child(i)).c_str(), element.c_str()) == 0)
                match = level->child(i);
        }
        if (!match)
            return nullptr;
        level = match;
    }
    return level;
}

bool QenTreeCtrl::AppendItems(const std::vector<std::string>& texts, Item parent)
{
    for (const std::string& text : texts) {
        // Stops at the first empty text; the items appended before it stay.
        if (text.empty() || !AppendItem(text.c_str(), parent))
            return false;
    }
    return true;
}

QenTreeCtrl::Item QenTreeCtrl::AppendItemByName(const std::string& name, Item parent)
{
    return AppendItem(name.c_str(), parent);
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemFirstByName(const std::string& name, Item parent)
{
    return InsertItemFirst(name.c_str(), parent);
}

QenTreeCtrl::Item QenTreeCtrl::AppendRootItem(const std::string& name)
{
    return AppendItem(name.c_str(), GetRootItem());
}

QenTreeCtrl::Item QenTreeCtrl::AppendRootItemText(const char* text)
{
    return AppendItem(text, GetRootItem());
}

QenTreeCtrl::Item QenTreeCtrl::InsertRootItemFirstByName(const std::string& name)
{
    return InsertItemFirst(name.c_str(), GetRootItem());
}

QenTreeCtrl::Item QenTreeCtrl::InsertRootItemFirst(const char* text)
{
    return InsertItemFirst(text, GetRootItem());
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedRootItem(const std::string& name)
{
    return InsertSortedItem(name, GetRootItem());
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedRootItemText(const char* text)
{
    return InsertSortedItemText(text, GetRootItem());
}

bool QenTreeCtrl::AppendRootItems(const std::vector<std::string>& texts)
{
    Item root = GetRootItem();
    return root && AppendItems(texts, root);
}

QenTreeCtrl::Item QenTreeCtrl::AppendItemByNameUnderPath(const std::string& name, const std::vector<std::string>& path)
{
    return AppendItemUnderPath(name.c_str(), path);
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemFirstByNameUnderPath(const std::string& name,
                                                              const std::vector<std::string>& path)
{
    return InsertItemFirstUnderPath(name.c_str(), path);
}

bool QenTreeCtrl::AppendItemsUnderPath(const std::vector<std::string>& texts, const std::vector<std::string>& path)
{
    // An empty path finds nothing here, so it does not stand for the root.
    Item parent = FindItemByPath(path);
    return parent && AppendItems(texts, parent);
}

QenTreeCtrl::Item QenTreeCtrl::AppendItemUnderPath(const char* text, const std::vector<std::string>& path)
{
    Item parent = FindItemByPath(path);
    return parent && text && *text ? AppendItem(text, parent) : nullptr;
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemFirstUnderPath(const char* text, const std::vector<std::string>& path)
{
    Item parent = FindItemByPath(path);
    return parent && text && *text ? InsertItemFirst(text, parent) : nullptr;
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedItemUnderPath(const char* text, const std::vector<std::string>& path)
{
    Item parent = FindItemByPath(path);
    return parent ? InsertSortedItemText(text, parent) : nullptr;
}

namespace {

// The parent a path's last element goes under: the root for a one-element path.
QenTreeCtrl::Item ParentOfPath(const QenTreeCtrl& tree, const std::vector<std::string>& path)
{
    // Needed because FindItemByPath gives null for the empty path that is left when the last
    // element is cut off.
    if (path.size() == 1)
        return tree.GetRootItem();
    return tree.FindItemByPath(std::vector<std::string>(path.begin(), path.end() - 1));
}

}  // namespace

QenTreeCtrl::Item QenTreeCtrl::AppendItemAtPath(const std::vector<std::string>& path)
{
    if (path.empty() || path.back().empty())
        return nullptr;
    Item parent = ParentOfPath(*this, path);
    return parent ? AppendItem(path.back().c_str(), parent) : nullptr;
}

QenTreeCtrl::Item QenTreeCtrl::InsertItemFirstAtPath(const std::vector<std::string>& path)
{
    if (path.empty() || path.back().empty())
        return nullptr;
    Item parent = ParentOfPath(*this, path);
    return parent ? InsertItemFirst(path.back().c_str(), parent) : nullptr;
}

QenTreeCtrl::Item QenTreeCtrl::InsertSortedItemAtPath(const std::vector<std::string>& path)
{
    // An empty last element is turned away later, in InsertSortedItem.
    if (path.empty())
        return nullptr;
    Item parent = ParentOfPath(*this, path);
    return parent ? InsertSortedItem(path.back(), parent) : nullptr;
}

int QenTreeCtrl::CompareItems(Item a, Item b) const
{
    return GenStrNaturalCompare(GetItemText(a).c_str(), GetItemText(b).c_str());
}

QenTreeCtrl::Item QenTreeCtrl::GetFocusedItem() const
{
    QTreeWidget* window = Tree();
    return window ? window->currentItem() : nullptr;
}

void QenTreeCtrl::SetFocusedItem(Item item)
{
    QTreeWidget* window = Tree();
    if (!window || !item || item == GetRootItem())
        return;
    ++quiet;
    // NoUpdate moves the focus and leaves the selection as it is.
    window->selectionModel()->setCurrentIndex(window->indexFromItem(item), QItemSelectionModel::NoUpdate);
    --quiet;
}

std::vector<QenTreeCtrl::Item> QenTreeCtrl::GetRows() const
{
    std::vector<Item> rows;
    QTreeWidget* window = Tree();
    if (!window)
        return rows;
    // Each item's place in the model comes from the walk: asking an item whether it is
    // expanded makes the window search its parent's children for it.
    QAbstractItemModel* model = window->model();
    struct Pending {
        Item item;
        QModelIndex index;
    };
    std::vector<Pending> pending;
    // Pushed from last to first so that the first comes off the stack first. An open A with
    // children A1 and A2, followed by B, gives the rows A, A1, A2, B.
    for (int i = window->topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(Pending{window->topLevelItem(i), model->index(i, 0)});
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        rows.push_back(next.item);
        if (next.item->childCount() > 0 && window->isExpanded(next.index))
            for (int i = next.item->childCount() - 1; i >= 0; --i)
                pending.push_back(Pending{next.item->child(i), model->index(i, 0, next.index)});
    }
    return rows;
}

int QenTreeCtrl::GetRowIndex(Item item) const
{
    const std::vector<Item> rows = GetRows();
    const auto found = std::find(rows.begin(), rows.end(), item);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

int QenTreeCtrl::GetTopRow() const
{
    QTreeWidget* window = Tree();
    if (!window)
        return 0;
    // Nothing at the top left corner, as in an empty tree, counts as row 0.
    QTreeWidgetItem* top = window->itemAt(0, 0);
    const int row = top ? GetRowIndex(top) : 0;
    return row < 0 ? 0 : row;
}

int QenTreeCtrl::GetLastFullyVisibleRow() const
{
    QTreeWidget* window = Tree();
    const std::vector<Item> rows = GetRows();
    if (!window || rows.empty())
        return 0;
    const int height = window->viewport()->height();
    // The top row is the answer even when it does not fit into the view as a whole.
    int last = GetTopRow();
    for (int row = last; row < static_cast<int>(rows.size()); ++row) {
        const QRect rect = window->visualItemRect(rows[static_cast<std::size_t>(row)]);
        // A row whose lower edge reaches the height is cut off: at height 100 and 20 pixels a row,
        // the fifth row ends at 99 and still counts.
        if (rect.bottom() >= height)
            break;
        last = row;
    }
    return last;
}

void QenTreeCtrl::ScrollRowToTop(int row)
{
    QTreeWidget* window = Tree();
    const std::vector<Item> rows = GetRows();
    if (!window || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    window->scrollToItem(rows[static_cast<std::size_t>(row)], QAbstractItemView::PositionAtTop);
}

void QenTreeCtrl::SelectToLastSibling(Item item)
{
    Item last = nullptr;
    // The walk begins behind the item, whose own selection is left as it is; the owner is told
    // after each row.
    for (Item next = GetNextSiblingItem(item); next; next = GetNextSiblingItem(next)) {
        SelectItem(next, true);
        NotifySelChanged();
        last = next;
    }
    if (!last)
        return;
    SetFocusedItem(last);
    EnsureItemVisible(last);
}

void QenTreeCtrl::SelectToFirstSibling(Item item)
{
    Item parent = GetParentItem(item);
    Item first = GetChildItem(parent);
    if (!first)
        return;
    // The focus goes to the far end first; then the rows from the first sibling through the item
    // are selected, and what was selected before stays selected.
    SetFocusedItem(first);
    for (Item next = first; next; next = GetNextSiblingItem(next)) {
        SelectItem(next, true);
        NotifySelChanged();
        if (next == item)
            break;
    }
    EnsureItemVisible(first);
}

void QenTreeCtrl::SelectChildren(Item item)
{
    Item first = GetChildItem(item);
    if (!first)
        return;
    ClearSelection();
    if (!HasRow(first))
        EnsureItemVisible(first);
    // The first child is selected here because the sibling walk below begins behind the item it is
    // given.
    SelectItem(first, true);
    NotifySelChanged();
    SelectToLastSibling(first);
}

bool QenTreeCtrl::ExpandWithNotify(Item item, bool expand)
{
    // The owner hears of rows the window shows: a fill ends here.
    EndFill();
    if (!item || item == GetRootItem() || !Tree())
        return false;
    // Opening an item without children would show nothing, so it is refused before the owner is
    // asked.
    if (expand && item->childCount() == 0)
        return false;
    // The owner can refuse while neither the item nor the focus has changed yet.
    if (expanding && !expanding(item, expand))
        return false;
    if (!expand) {
        // The focus leaves the subtree that goes out of sight.
        for (Item up = GetFocusedItem(); up; up = up->parent())
            if (up->parent() == item) {
                SetFocusedItem(item);
                break;
            }
    }
    // Qt's signal is silenced and the hook called by hand, so the owner hears once, and also when
    // the item was in that state already.
    ++quiet;
    item->setExpanded(expand);
    --quiet;
    if (expanded)
        expanded(item, expand);
    return true;
}

// --- keyboard ---

void QenTreeCtrl::SetTypeAheadClock(Clock clock)
{
    TypeAhead().clock = std::move(clock);
}

void QenTreeCtrl::ResetTypeAhead()
{
    TypeAheadState& state = TypeAhead();
    state.timerRunning = false;
    state.deadline = 0;
    std::memset(state.buffer, 0, sizeof state.buffer);
    // lastKey stays as it was; an empty buffer differs from it, so the next key does not count as
    // a repeat.
    state.count = 0;
}

std::string QenTreeCtrl::GetTypeAheadBuffer()
{
    return TypeAhead().buffer;
}

bool QenTreeCtrl::PressKey(int virtualKey, bool shift, bool ctrl)
{
    // The owner comes first and can take any key, then type-ahead and paging. Home and End come
    // last, since OnKeyDownHook answers false for them.
    if (keyDown && keyDown(virtualKey))
        return true;
    if (OnKeyDownHook(virtualKey, shift, ctrl))
        return true;
    if (virtualKey == kVkHome)
        return OnHomeKey(shift, ctrl);
    if (virtualKey == kVkEnd)
        return OnEndKey(shift, ctrl);
    return false;
}

bool QenTreeCtrl::OnKeyDownHook(int virtualKey, bool /*shift*/, bool ctrl)
{
    TypeAheadState& state = TypeAhead();
    const std::int64_t now = TypeAheadNow();
    // The timer of the last key has run out: its reset comes first.
    if (state.timerRunning && now >= state.deadline)
        ResetTypeAhead();
    // Every key that comes this far restarts the time limit, Home and End included.
    state.timerRunning = true;
    state.deadline = now + kTypeAheadMilliseconds;

    const std::vector<Item> rows = GetRows();
    if ((virtualKey == kVkPageUp || virtualKey == kVkPageDown) && !rows.empty()) {
        QTreeWidget* window = Tree();
        if (ctrl) {
            QScrollBar* bar = window->verticalScrollBar();
            bar->triggerAction(virtualKey == kVkPageUp ? QAbstractSlider::SliderPageStepSub
                                                       : QAbstractSlider::SliderPageStepAdd);
            return true;
        }
        // Without a focused row GetRowIndex gives -1, and paging starts from row 0.
        const int focused = std::max(0, GetRowIndex(GetFocusedItem()));
        const int span = GetLastFullyVisibleRow() - GetTopRow();
        if (virtualKey == kVkPageDown) {
            // The focused row moves to the top and the last row that fits is selected: with ten
            // rows in view, row 9 focused and enough rows after it, row 9 goes up and row 18 is
            // selected. When a single row fits, the step is one row.
            ScrollRowToTop(span <= 0 ? focused + 1 : focused);
            SelectRowAlone(GetLastFullyVisibleRow());
        } else {
            // Goes back by the rows in view, so the same ten rows lead from row 18 to row 9; going
            // past the start gives row 0.
            int row = focused - (span <= 0 ? 1 : span);
            if (row < 0 || row >= static_cast<int>(rows.size()))
                row = 0;
            SelectRowAlone(row);
        }
        return true;
    }
    const char typed = UnshiftedChar(virtualKey);
    if (typed == 0)
        return false;
    // The same key again while the buffer holds just that key steps to the next item with this
    // letter and leaves the buffer alone: a, a moves on, while a, b searches for ab.
    if (GenStrCompareNoCase(state.buffer, state.lastKey) == 0
        && platform::AsciiToUpper(typed) == platform::AsciiToUpper(state.lastKey[0])) {
        SelectByFirstLetter(typed);
        return true;
    }
    state.lastKey[0] = typed;
    state.buffer[state.count++] = typed;
    if (state.count == 1)
        SelectByFirstLetter(typed);
    else
        SelectByPrefix(state.buffer);
    // The buffer is read as a C string, so its last byte has to stay zero; the reset comes before
    // another key could fill it.
    if (state.count >= kTypeAheadBufferSize - 1)
        ResetTypeAhead();
    return true;
}

void QenTreeCtrl::SelectRowAlone(int row)
{
    const std::vector<Item> rows = GetRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    Item item = rows[static_cast<std::size_t>(row)];
    // The steps before the notification are silent, so the owner hears of one change, with the
    // final selection.
    ClearSelection();
    SetFocusedItem(item);
    SelectItem(item, true);
    NotifySelChanged();
    if (QTreeWidget* window = Tree())
        window->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

bool QenTreeCtrl::SearchStart(Item& start, Item& searched, bool& descended) const
{
    start = GetFocusedItem();
    if (!start)
        return false;
    descended = false;
    // In an open item the search goes into its children; otherwise it runs among the siblings of
    // the focused item.
    if (start->isExpanded() && start->childCount() > 0) {
        start = start->child(0);
        descended = true;
    }
    // A top-level start is searched itself.
    searched = start->parent() ? start->parent() : start;
    return true;
}

void QenTreeCtrl::SelectByFirstLetter(char c)
{
    Item start = nullptr;
    Item searched = nullptr;
    bool descended = false;
    if (!SearchStart(start, searched, descended))
        return;
    if (StartsWithNoCase(GetItemText(start), c)) {
        // With apple, avocado and banana as siblings, the letter a moves from apple to avocado.
        // From avocado the next one does not match, and the search below starts over at apple.
        Item candidate = descended ? start : GetNextSiblingItem(start);
        if (candidate && StartsWithNoCase(GetItemText(candidate), c)) {
            SelectMatch(candidate);
            return;
        }
    }
    Item match = FindChildWithPrefix(std::string(1, c), searched);
    if (match && StartsWithNoCase(GetItemText(match), c) && IsExpanded(searched))
        SelectMatch(match);
}

void QenTreeCtrl::SelectByPrefix(const std::string& prefix)
{
    Item start = nullptr;
    Item searched = nullptr;
    bool descended = false;
    if (!SearchStart(start, searched, descended))
        return;
    // The search runs from the first child each time, so a longer prefix can stay on the item that
    // the shorter one found.
    Item match = FindChildWithPrefix(prefix, searched);
    if (match && IsExpanded(searched))
        SelectMatch(match);
}

QenTreeCtrl::Item QenTreeCtrl::FindChildWithPrefix(const std::string& prefix, Item parent) const
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        // Both sides are cut to the same length, so an item counts as soon as its beginning equals
        // the prefix.
        const std::string text = GetItemText(parent->child(i)).substr(0, prefix.size());
        if (GenStrNaturalCompareNoCase(text.c_str(), prefix.c_str()) == 0)
            return parent->child(i);
    }
    return nullptr;
}

void QenTreeCtrl::SelectMatch(Item match)
{
    ClearSelection();
    SetFocusedItem(match);
    SelectItem(match, true);
    NotifySelChanged();
    // The ancestors open without quiet raised, so the owner's expanded hook runs for each of them.
    if (!HasRow(match)) {
        for (Item up = match->parent(); up; up = up->parent())
            if (!up->isExpanded())
                up->setExpanded(true);
    }
    if (QTreeWidget* window = Tree())
        window->scrollToItem(match, QAbstractItemView::EnsureVisible);
}

bool QenTreeCtrl::OnHomeKey(bool shift, bool ctrl)
{
    Item focused = GetFocusedItem();
    if (ctrl && !shift) {
        // Ctrl+Home scrolls and leaves the selection alone; without a focused row the first one
        // goes to the top.
        ScrollRowToTop(std::max(0, GetRowIndex(focused)));
        return true;
    }
    // A top-level item has no parent in Qt, so Shift+Home on one goes on to the plain handling
    // below and selects the first row.
    if (shift && !ctrl && focused && focused->parent()) {
        SelectToFirstSibling(focused);
        return true;
    }
    const std::vector<Item> rows = GetRows();
    if (rows.empty())
        return false;
    ScrollRowToTop(0);
    SelectRowAlone(0);
    return true;
}

bool QenTreeCtrl::OnEndKey(bool shift, bool ctrl)
{
    Item focused = GetFocusedItem();
    const std::vector<Item> rows = GetRows();
    if (ctrl && !shift) {
        // Ctrl+End takes the last row whatever has the focus; in an empty tree the index is -1,
        // which ScrollRowToTop turns away.
        ScrollRowToTop(static_cast<int>(rows.size()) - 1);
        return true;
    }
    if (shift && !ctrl && focused) {
        // Shift+End in an open item selects its children, and in a closed one below another item
        // the siblings after it. A closed top-level item falls through to the last row of the
        // tree.
        if (focused->isExpanded()) {
            SelectChildren(focused);
            return true;
        }
        if (focused->parent()) {
            SelectToLastSibling(focused);
            return true;
        }
    }
    if (rows.empty())
        return false;
    const int last = static_cast<int>(rows.size()) - 1;
    ScrollRowToTop(last);
    SelectRowAlone(last);
    return true;
}
