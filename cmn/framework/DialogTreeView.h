#pragma once

#include <string>
#include <vector>

class ADialog;
class QTreeWidget;

namespace framework {

// The tree view control of a dialog (template kind TREEVIEW): items of a text, an image
// index and a value of the program's, under invisible top level. An item is a handle
// that stays valid until it or an ancestor is deleted. Changes made through these
// operations send no notification; UserSelect acts for the user and sends the dialog
// TVN_SELCHANGED, as a click on the item does.
class DialogTreeView {
public:
    using Item = void*;

    // The tree control `id` of the dialog's window; IsValid is false without one.
    DialogTreeView(ADialog& dialog, int id);

    bool IsValid() const { return m_tree != nullptr; }
    // Images by index, from the pictures of the resource library (ids missing from the
    // library leave their index without an image).
    void SetImages(const std::vector<int>& pictureIds, int width, int height);

    // A new child of `parent` (null: a top-level item), last or, with `sorted`, in the
    // order of its siblings' texts ignoring ASCII case.
    Item InsertItem(const char* text, Item parent, int image, long data, bool sorted);
    bool DeleteItem(Item item);
    void DeleteAllItems();

    // The first top-level item.
    Item GetRootItem() const;
    Item GetChildItem(Item item) const;
    Item GetNextSiblingItem(Item item) const;
    // Null for a top-level item.
    Item GetParentItem(Item item) const;
    Item GetSelectedItem() const;
    int GetCount() const;

    std::string GetItemText(Item item) const;
    bool SetItemText(Item item, const char* text);
    long GetItemData(Item item) const;
    int GetItemImage(Item item) const;

    bool SelectItem(Item item);
    void UserSelect(Item item);
    bool Expand(Item item);
    bool IsExpanded(Item item) const;
    // Expands the ancestors and scrolls the item into view.
    bool EnsureVisible(Item item);

private:
    QTreeWidget* m_tree = nullptr;
};

}  // namespace framework
