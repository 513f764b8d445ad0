#pragma once

#include "RTL/controls/XPUtils.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

class QMenu;

// A single-line edit that draws and edits its wide text itself: a one-pixel caret,
// selection by keyboard, mouse and double-click, clipboard commands, one-step undo, a
// shared context menu and an optional transparent mode. Positions count UTF-16 code
// units from 0; position p lies before the character with index p.
class TCustomXPEdit : public TXPCustomControl {
public:
    explicit TCustomXPEdit(QWidget* parent = nullptr);
    ~TCustomXPEdit() override;

    // ---- Text ----
    // Replaces the text as the program's own action (8-bit text in the active code page).
    virtual void SetText(const std::string& text);
    void SetWideText(const std::u16string& text);
    std::string Text() const;
    const std::u16string& WideText() const { return m_text; }
    // The text as a window reports it: at most size - 1 characters and a terminating
    // zero; the count copied.
    int GetTextBuf(char* buffer, int size) const;
    int GetTextLen() const;

    // ---- Properties ----
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength < 0 ? 0 : maxLength; }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool transparent);
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool hotTrack) { m_hotTrack = hotTrack; }
    bool Modified() const { return m_modified; }
    bool MouseInside() const { return m_mouseInside; }
    // A menu of the caller's instead of the shared one.
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }

    std::function<void(TCustomXPEdit&)> OnChange;

    // ---- Caret and selection ----
    int CaretPos() const { return m_caret; }
    int FirstVisible() const { return m_firstVisible; }
    int DrawnCount() const { return m_drawnCount; }
    int FittingCount() const { return m_fittingCount; }
    int SelStart() const { return std::min(m_anchor, m_selEnd); }
    int SelLength() const { return std::abs(m_selEnd - m_anchor); }
    void SetSelStart(int position);
    void SetSelLength(int length);
    std::u16string SelText() const;
    virtual void MoveCaret(int position);
    virtual void SelectAll();
    bool CaretShown() const { return m_caretShown; }
    // Where the caret is drawn, in client coordinates.
    QPoint CaretPoint() const { return m_caretPoint; }
    // The character position under a client point.
    int HitPosition(const QPoint& point) const;

    // ---- Editing ----
    void Insert(const std::u16string& text);
    void DeleteForward(int count);
    void DeleteBackward(int count);
    void DeleteSelection();
    void CopyToClipboard() const;
    void CutToClipboard();
    virtual void PasteFromClipboard();
    void Undo();
    virtual void Clear();
    void ClearUndo();
    void WordLeft();
    void WordRight();
    void SelectWordAt(int position);
    // A character as typed (control characters included: 3 copy, 8 backspace, 22 paste,
    // 24 cut, 26 undo).
    virtual void KeyPress(char16_t character);
    // A key as pressed; true when the edit used it.
    virtual bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // While above 0, no change notification; while the key lock is above 0, typed
    // characters are ignored.
    int changeLock = 0;
    int keyLock = 0;

    // ---- Geometry ----
    int BorderWidth() const { return m_borderWidth; }
    int InnerMargin() const { return m_innerMargin; }
    virtual QRect GetEditRect() const;
    virtual QRect GetButtonRect() const;
    virtual int GetContentWidth() const;
    virtual int GetTextHeight() const;
    // The height the font asks for.
    int NeededHeight() const;

    // ---- Look ----
    enum TEditState { esNormal = 1, esHot = 2, esFocused = 3, esDisabled = 4, esReadOnly = 5 };
    virtual TEditState GetEditState() const;
    struct EditColors {
        TColor back;
        TColor text;
        TColor selBack;
        TColor selFore;
        TColor frame;
    };
    // The colours of the current state and paint mode.
    EditColors CurrentColors() const;

    bool GetValueModified() const override;
    void ResetValueModified() override;

    // The shared context menu prepared for this edit: commands bound to it, items
    // enabled by its state. Its items: Undo, -, Cut, Copy, Paste, Delete, -, Select All.
    QMenu* PrepareContextMenu();

    // The shared images of the button edits.
    static const QImage& SharedBitmap(const std::string& name);

protected:
    // The text-changed notification (the program set the text).
    virtual void TextChanged();
    // The change notification.
    virtual void Change();
    virtual void ShowEditCaret();
    virtual void HideEditCaret();
    virtual void HotTrackChanged(bool hot);
    virtual void EndMouseSelect();
    virtual void UpdateCursor(const QPoint& point);
    virtual void DrawEditText(QPainter& painter, const QRect& rect, TColor back, TColor frame, TColor selFore,
                              TColor selBack, TColor fore);
    virtual void MouseEntered();
    virtual void MouseLeft();
    virtual void EnabledChanged();
    void Paint(QPainter& painter) override;
    void PaintFrame(QPainter& painter, const EditColors& colors);

    // The common store of every change of the text.
    void StoreText(std::u16string text);
    // A text about to be inserted, before its control characters become blanks.
    virtual void AdjustInserted(std::u16string& text);
    void SetCaret(int position);
    void SetFirstVisible(int index);
    void ScrollToCaret();
    void PlaceCaret();
    void UpdateHeight();
    // The classic paint rules and no frame, for in-place editors.
    void SetInPlace(bool inPlace);
    bool InPlace() const { return m_inPlace; }
    // Set while the control itself replaces the text.
    bool internalChange = false;
    bool shiftHeld = false;

    // Qt events.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int TextWidth(int from, int to) const;
    int CharWidth(int index) const;
    int AvailableWidth() const;
    void ChooseBorder();
    void UpdateClassicMargins();

    std::u16string m_text;
    int m_caret = 0;
    int m_firstVisible = 0;
    int m_drawnCount = 0;
    int m_fittingCount = 0;
    int m_anchor = 0;
    int m_selEnd = 0;
    bool m_mouseSelecting = false;
    bool m_readOnly = false;
    int m_maxLength = 0;
    bool m_autoSelect = true;
    bool m_autoSize = true;
    bool m_modified = false;
    bool m_saveForUndo = true;
    std::u16string m_undoText;
    std::u16string m_savedText;
    bool m_transparent = false;
    bool m_hotTrack = false;
    bool m_mouseInside = false;
    bool m_caretShown = false;
    QPoint m_caretPoint;
    int m_borderWidth = 1;
    int m_innerMargin = 2;
    bool m_inPlace = false;
    TXPPaintMode m_createdMode = xpmThemed;
    QMenu* m_popupMenu = nullptr;
};

class TXPEdit : public TCustomXPEdit {
public:
    using TCustomXPEdit::TCustomXPEdit;
};
