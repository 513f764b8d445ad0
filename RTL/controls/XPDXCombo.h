#pragma once

#include "RTL/controls/XPCombo.h"
#include "RTL/controls/XPDXEdit.h"

#include <vector>

// The classic drop-down button of the in-place combo: the face inside its left column
// and edge, and the downward triangle drawn in it.
struct ClassicComboArrow {
    QRect inner;
    QPoint left;
    QPoint right;
    QPoint tip;
};
ClassicComboArrow ComputeClassicComboArrow(const QRect& client, bool pressed);

// The editable drop-down combo box as a cell editor of the tree list.
class TXPDXCustomComboBox : public TXPDXInplaceEdit<TXPCustomComboBox> {
public:
    explicit TXPDXCustomComboBox(QWidget* parent = nullptr);
    ~TXPDXCustomComboBox() override;

    // What a pick column writes: its item strings, then its sorted flag.
    void SetItems(const std::vector<std::string>& items);
    void SetSorted(bool sorted);

    QRect DropDownGeometry(const QPoint& corner) override;
    QPoint DropDownCorner() const override;
    bool CopiesFirstItem() const override { return false; }
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void DrawButton(QPainter& painter, TXPEditButton& button) override;

protected:
    int DropButtonWidth() const override;
};

class TXPDXCombobox : public TXPDXCustomComboBox {
public:
    using TXPDXCustomComboBox::TXPDXCustomComboBox;
};
using TdxInplaceTreeListDropDownEditW = TXPDXCombobox;
using TdxInplaceTreeListPickEditW = TXPDXCombobox;
