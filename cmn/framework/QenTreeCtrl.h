#pragma once

#include "cmn/framework/WidgetRef.h"
#include "cmn/framework/WinMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QObject;
namespace framework {
class DragData;
}
class QImage;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The tree control of the design-manager pane and the constraint trees: items of a text
// and an image, several selected at once, siblings kept in natural order by the insert
// operations below (never by the window's own sorting). An item is a handle that stays
// valid until the item or one of its ancestors is deleted. The root stands for the
// invisible top level: its children are the top-level items.
class QenTreeCtrl {
public:
    using Item = QTreeWidgetItem*;

    // Makes the control's window, without a parent; the control deletes it unless a
    // parent (a pane's tab window) took it over.
    explicit QenTreeCtrl(int id);
    ~QenTreeCtrl();
    QenTreeCtrl(const QenTreeCtrl&) = delete;
    QenTreeCtrl& operator=(const QenTreeCtrl&) = delete;

    QWidget* GetWindow() const;
    int GetDlgCtrlID() const { return controlId; }

    // The invisible top level; null once the window is gone.
    Item GetRootItem() const;

    // Filling an empty tree: between BeginFill and EndFill the items are built apart from
    // the window, which takes them all in one step at EndFill (one by one, each shown
    // tree item costs the window a row update). Items expanded meanwhile open at EndFill.
    // A tree that has items when the fill begins is filled as usual. An expansion with
    // the notifications ends the fill.
    void BeginFill();
    void EndFill();
    // A fill for the length of a scope.
    class FillScope {
    public:
        explicit FillScope(QenTreeCtrl& tree) : tree(tree) { tree.BeginFill(); }
        ~FillScope() { tree.EndFill(); }
        FillScope(const FillScope&) = delete;
        FillScope& operator=(const FillScope&) = delete;

    private:
        QenTreeCtrl& tree;
    };
    // A new last child of `parent` (the root for top-level items); null for a null parent
    // or an empty text.
    Item AppendItem(const char* text, Item parent);
    // A new first child of `parent`; null for a null parent or an empty text.
    Item InsertItemFirst(const char* text, Item parent);
    // The texts, in their order, in front of the parent's children, as InsertItemFirst of
    // each from the last to the first; empty texts are passed over. Each new item shows
    // `image` when one is given, set before it joins the tree (see InsertEachSorted).
    void InsertItemsFirst(const std::vector<std::string>& texts, Item parent, std::optional<int> image = std::nullopt);
    // A new child of `parent` right after `after` (first when `after` is null).
    Item InsertItemAfter(const char* text, Item parent, Item after);
    // Deletes the item with its children; false for a null item or the root.
    bool DeleteItem(Item item);
    void DeleteAllItems();

    std::string GetItemText(Item item) const;
    void SetItemText(Item item, const char* text);
    int GetItemImage(Item item) const;
    void SetItemImage(Item item, int image);
    // Each item's picture set as SetItemImage sets it, and the tree told of the change once
    // for the children of each parent whose items changed: told item by item, the tree looks
    // for each item's row among its siblings.
    void SetItemImages(const std::vector<std::pair<Item, int>>& images);

    // The pictures of the items: bitmap `bitmapId` of the resource library cut into
    // images `imageWidth` pixels wide (as high as the bitmap), its pixels of `maskColour`
    // (0xRRGGBB) clear. An item shows the image its image index names, and while selected
    // its selected image; an index outside the list shows none. False, leaving the tree
    // without pictures, when the library has no such bitmap or it holds no whole image.
    bool SetImageList(int bitmapId, int imageWidth, unsigned maskColour);
    void RemoveImageList();
    bool HasImageList() const;
    int GetImageCount() const;
    // The picture the item shows, selected or not; a null image when it shows none.
    QImage GetItemPicture(Item item, bool selected) const;

    Item GetParentItem(Item item) const;  // the root for a top-level item
    Item GetChildItem(Item item) const;
    Item GetNextSiblingItem(Item item) const;
    int GetChildCount(Item item) const;
    std::vector<std::string> GetChildTexts(Item item) const;

    bool Expand(Item item, bool expand);
    bool IsExpanded(Item item) const;
    // Whether the item has a row: every ancestor below the root is expanded.
    bool HasRow(Item item) const;
    // The item shown in the top row; null for an empty tree.
    Item GetFirstVisibleItem() const;
    void SelectItem(Item item, bool select);
    // Adds the items to the selection as SelectItem adds each one, the owner not told, but
    // in one step: the window hears of one change however many items there are. Null
    // items and the root are passed over.
    void SelectItems(const std::vector<Item>& items);
    bool IsSelected(Item item) const;
    void ClearSelection();
    std::vector<Item> GetSelectedItems() const;  // in display order
    void SetFocus();

    // Whether the user may edit item texts in place; off at first.
    void EnableLabelEditing(bool enable) { labelEditing = enable; }
    bool CanEditLabels() const { return labelEditing; }
    // Opens the label editor on the item; false when editing is off or there is no item.
    bool EditLabel(Item item);

    // Inserts `text` among the children of `parent` in case-sensitive natural order,
    // after the children equal to it. Null for an empty text or a null parent.
    Item InsertSortedItem(const std::string& text, Item parent);
    Item InsertSortedItemText(const char* text, Item parent);
    // The same as InsertSortedItem for each text in turn, in one pass over the children:
    // the new items, one per text (null for an empty text), in the order of the texts.
    // Each new item shows `image` when one is given, set before the item joins the tree:
    // an item changed in a tree is looked for among its siblings, and a batch of many
    // would look for each.
    std::vector<Item> InsertEachSorted(const std::vector<std::string>& texts, Item parent,
                                       std::optional<int> image = std::nullopt);
    // Inserts the texts in ascending natural order in front of the parent's children;
    // true for an empty batch, false at the first insertion that fails. Each new item
    // shows `image` when one is given.
    bool InsertSortedItems(const std::vector<std::string>& texts, Item parent, std::optional<int> image = std::nullopt);
    // Expands every collapsed ancestor and scrolls the item's row into view.
    void EnsureItemVisible(Item item);
    // Scrolls so that the rows from the parent's first child down to the item show,
    // starting with the first child's row.
    void ScrollItemBlockIntoView(Item item);
    // Scrolls the item's row to the top of the window.
    void ScrollItemToTop(Item item);
    // Brings the item's first child into view, expanding the item and its ancestors.
    void ShowFirstChild(Item item);

    // Constraint trees.
    // What an item carries beside its text: a number of the owner's, the picture shown
    // while it is selected, and bold text.
    std::intptr_t GetItemData(Item item) const;
    void SetItemData(Item item, std::intptr_t data);
    int GetItemSelectedImage(Item item) const;
    void SetItemSelectedImage(Item item, int image);
    void SetItemBold(Item item);
    bool IsItemBold(Item item) const;

    // Descends one level per element from `start` (null for the root), taking the first
    // child whose text equals the element in any letter case; null when a level has no
    // match or the path is empty.
    Item FindItemByPath(const std::vector<std::string>& path, Item start = nullptr) const;
    // Appends the texts in order; false at the first failure, true for none.
    bool AppendItems(const std::vector<std::string>& texts, Item parent);
    // The same operations for a name held in a string, and at the top level.
    Item AppendItemByName(const std::string& name, Item parent);
    Item InsertItemFirstByName(const std::string& name, Item parent);
    Item AppendRootItem(const std::string& name);
    Item AppendRootItemText(const char* text);
    Item InsertRootItemFirstByName(const std::string& name);
    Item InsertRootItemFirst(const char* text);
    Item InsertSortedRootItem(const std::string& name);
    Item InsertSortedRootItemText(const char* text);
    bool AppendRootItems(const std::vector<std::string>& texts);
    // Under the item at `path`; null or false when there is none.
    Item AppendItemByNameUnderPath(const std::string& name, const std::vector<std::string>& path);
    Item InsertItemFirstByNameUnderPath(const std::string& name, const std::vector<std::string>& path);
    bool AppendItemsUnderPath(const std::vector<std::string>& texts, const std::vector<std::string>& path);
    // The text appended, put first or inserted sorted under the item at `path`; null when
    // there is none.
    Item AppendItemUnderPath(const char* text, const std::vector<std::string>& path);
    Item InsertItemFirstUnderPath(const char* text, const std::vector<std::string>& path);
    Item InsertSortedItemUnderPath(const char* text, const std::vector<std::string>& path);
    // The path's last element under the item at the rest of the path (the root for a
    // one-element path); null for an empty path.
    Item AppendItemAtPath(const std::vector<std::string>& path);
    Item InsertItemFirstAtPath(const std::vector<std::string>& path);
    Item InsertSortedItemAtPath(const std::vector<std::string>& path);
    // The order of the sorted inserts: natural order of the texts, letter case counting.
    int CompareItems(Item a, Item b) const;

    // The row with the keyboard focus (null when none); focusing selects nothing.
    Item GetFocusedItem() const;
    void SetFocusedItem(Item item);
    // The items that have rows, from the top.
    std::vector<Item> GetRows() const;
    int GetRowIndex(Item item) const;  // -1 when the item has no row
    // The index of the row shown at the top, and of the last row wholly shown.
    int GetTopRow() const;
    int GetLastFullyVisibleRow() const;
    // Scrolls so that the row comes to the top.
    void ScrollRowToTop(int row);

    // The selection operations of the keyboard: every following sibling selected; the
    // siblings from the first up to the item; the item's children.
    void SelectToLastSibling(Item item);
    void SelectToFirstSibling(Item item);
    void SelectChildren(Item item);

    // Notifications to the owner. Selection changes by the user or the keyboard
    // searches (not by the program's own selecting); expanding, which the owner may veto
    // by answering false, and the expanded or collapsed item (every key pressed goes to
    // the key-down hook below before the control handles it).
    void SetSelChangedHook(std::function<void()> hook) { selChanged = std::move(hook); }
    void SetExpandingHook(std::function<bool(Item, bool expand)> hook) { expanding = std::move(hook); }
    void SetExpandedHook(std::function<void(Item, bool expanded)> hook) { expanded = std::move(hook); }
    // Expands or collapses with the notifications; false when vetoed or there is nothing
    // to expand. A collapse moves the focus out of the item's subtree to the item.
    bool ExpandWithNotify(Item item, bool expand);

    // Keyboard. The type-ahead state is shared by every tree of the program; a pause of
    // kTypeAheadMilliseconds (by the type-ahead clock) after the last key starts a new
    // search.
    static constexpr int kTypeAheadMilliseconds = 1500;
    static constexpr int kTypeAheadBufferSize = 20;
    using Clock = std::function<std::int64_t()>;
    // The clock in milliseconds; null restores the steady clock.
    static void SetTypeAheadClock(Clock clock);
    static void ResetTypeAhead();
    static std::string GetTypeAheadBuffer();
    // A key pressed in the tree, as the window delivers it: the owner's key-down hook
    // first, then the tree's own keys; true when either handled it.
    bool PressKey(int virtualKey, bool shift = false, bool ctrl = false);
    // The tree's own key handling: the type-ahead and the page keys; true when the key
    // was handled.
    bool OnKeyDownHook(int virtualKey, bool shift, bool ctrl);
    bool OnHomeKey(bool shift, bool ctrl);
    bool OnEndKey(bool shift, bool ctrl);
    void SelectByFirstLetter(char c);
    void SelectByPrefix(const std::string& prefix);
    // The first child of `parent` whose text starts with `prefix` (natural order, any
    // letter case).
    Item FindChildWithPrefix(const std::string& prefix, Item parent) const;

    // Notifications to the control's owner.
    // Right-click, with the cursor's screen position.
    void SetContextMenuHook(std::function<void(win::POINT screen)> hook);
    // A key pressed in the tree, as a virtual-key code; true when the owner handled it.
    void SetKeyDownHook(std::function<bool(int virtualKey)> hook) { keyDown = std::move(hook); }
    // Whether the label editor may open on the item.
    void SetBeginLabelEditHook(std::function<bool(Item item)> hook) { beginLabelEdit = std::move(hook); }
    // The label editor closed: `text` is the new text, null when the edit was cancelled;
    // the item takes the text only when the hook answers true.
    void SetEndLabelEditHook(std::function<bool(Item item, const std::string* text)> hook)
    {
        endLabelEdit = std::move(hook);
    }
    // The user started to drag the selected items.
    void SetBeginDragHook(std::function<void()> hook);
    bool IsEditingLabel() const { return editedItem != nullptr; }
    // Ends an open label editor as the user would: with the editor's text, or cancelled.
    void EndLabelEdit(bool accept);
    // The label editor's text field, null when none is open.
    QWidget* GetLabelEditor() const;

    // The tree as a drop target: the owner answers a drop effect (framework/DragDrop.h)
    // for the data at a point of the tree's client area; no effect refuses.
    struct DropHooks {
        std::function<int(const framework::DragData& data, win::POINT point)> over;
        std::function<int(const framework::DragData& data, win::POINT point)> drop;
        std::function<void()> leave;
    };
    void SetDropHooks(DropHooks hooks);

    // Drop targets: the item under a point of the tree's client area (null when none),
    // the drop-highlighted item, the client size and scrolling by rows or pixels.
    Item HitTest(int x, int y) const;
    void SetDropHighlight(Item item);
    Item GetDropHighlight() const { return dropHighlight; }
    win::RECT GetClientRect() const;
    // Maps a point of another window into the tree's client area.
    win::POINT MapFromWindow(QWidget* window, win::POINT point) const;
    void ScrollRows(int rows);
    void ScrollHorizontally(int pixels);
    int GetTopRowIndex() const;
    int GetHorizontalScrollPosition() const;

private:
    QTreeWidget* Tree() const;
    void InstallHooks();
    // Selects the found item alone, with the notification, opening its branch.
    void SelectMatch(Item match);
    // The start of a keyboard search and the item whose children are searched.
    bool SearchStart(Item& start, Item& searched, bool& descended) const;
    void SelectRowAlone(int row);
    void NotifySelChanged();
    void OnLabelEditorClosed(Item item, const std::string* text);
    class Filter;
    class Delegate;
    struct ImageList;

    framework::WidgetRef tree;
    int controlId = 0;
    bool labelEditing = false;
    // The context of the window's connections; they go with the control.
    std::unique_ptr<QObject> hooks;
    // Above 0 while the program changes the selection or the expansion itself.
    int quiet = 0;
    std::function<void()> selChanged;
    std::function<bool(Item, bool)> expanding;
    std::function<void(Item, bool)> expanded;
    std::function<bool(int)> keyDown;
    std::function<bool(Item)> beginLabelEdit;
    std::function<bool(Item, const std::string*)> endLabelEdit;
    std::function<void()> beginDrag;
    std::function<void(win::POINT)> contextMenu;
    Item editedItem = nullptr;
    framework::WidgetRef labelEditor;
    Item dropHighlight = nullptr;
    // Where the item last answered by GetNextSiblingItem sits: a walk over many children
    // finds each next one there instead of searching its parent's children again.
    mutable Item siblingParent = nullptr;
    mutable int siblingIndex = -1;
    // The stand-in top level of a fill, and the items to expand when it ends.
    std::unique_ptr<QTreeWidgetItem> fillRoot;
    std::vector<Item> fillExpanded;
    std::unique_ptr<Filter> filter;
    std::unique_ptr<ImageList> images;
};
