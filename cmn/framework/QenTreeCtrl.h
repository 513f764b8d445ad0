#pragma once

#include "cmn/framework/WidgetRef.h"

#include <string>
#include <vector>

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
    // A new last child of `parent` (the root for top-level items); null for a null parent.
    Item AppendItem(const char* text, Item parent);
    // A new first child of `parent`; null for a null parent.
    Item InsertItemFirst(const char* text, Item parent);
    // A new child of `parent` right after `after` (first when `after` is null).
    Item InsertItemAfter(const char* text, Item parent, Item after);
    // Deletes the item with its children; false for a null item or the root.
    bool DeleteItem(Item item);
    void DeleteAllItems();

    std::string GetItemText(Item item) const;
    void SetItemText(Item item, const char* text);
    int GetItemImage(Item item) const;
    void SetItemImage(Item item, int image);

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
    // Inserts the texts in ascending natural order in front of the parent's children;
    // true for an empty batch, false at the first insertion that fails.
    bool InsertSortedItems(std::vector<std::string> texts, Item parent);
    // Expands every collapsed ancestor and scrolls the item's row into view.
    void EnsureItemVisible(Item item);
    // Scrolls so that the rows from the parent's first child down to the item show,
    // starting with the first child's row.
    void ScrollItemBlockIntoView(Item item);
    // Brings the item's first child into view, expanding the item and its ancestors.
    void ShowFirstChild(Item item);

private:
    QTreeWidget* Tree() const;

    framework::WidgetRef tree;
    int controlId = 0;
    bool labelEditing = false;
};
