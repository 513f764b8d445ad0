#pragma once

#include "RTL/controls/XPEdit.h"
#include "RTL/controls/XPExtCtrls.h"

#include <QAbstractButton>

#include <cstdint>
#include <functional>

// Edits with a small control at their right end: the integer spin edit with an
// up-down, and the edit with one push button that the combo boxes build on. Both keep
// the text clear of the control and draw a gap between them; in transparent mode the
// control shows only while the user is at the edit.

// What the two kinds share: the control at the edit's right end is kept there, enabled
// with the edit and shown or hidden, by the kind's own rule, as the mouse and the focus
// come and go; the gap between the text and the control is drawn.
class TXPAttachedControlEdit : public TCustomXPEdit {
public:
    explicit TXPAttachedControlEdit(QWidget* parent) : TCustomXPEdit(parent) {}

protected:
    // Shows or hides the control by the kind's rule.
    virtual void UpdateAttachedVisibility() = 0;
    // The kind's constructor hands over the control it made, as a child of the edit.
    void SetAttachedControl(QWidget* control) { m_attached = control; }
    // Puts the control at the right end, inside the border.
    void PlaceAttachedControl();

    void MouseEntered() override;
    void MouseLeft() override;
    void EnabledChanged() override;
    void Paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* m_attached = nullptr;
};

class TXPSpinEdit : public TXPAttachedControlEdit {
public:
    explicit TXPSpinEdit(QWidget* parent = nullptr);

    std::int32_t MinValue() const { return m_minValue; }
    void SetMinValue(std::int32_t value) { m_minValue = value; }
    std::int32_t MaxValue() const { return m_maxValue; }
    void SetMaxValue(std::int32_t value) { m_maxValue = value; }
    std::int32_t Increment() const { return m_increment; }
    void SetIncrement(std::int32_t increment) { m_increment = increment; }
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool enabled) { m_editorEnabled = enabled; }

    // The trimmed text as an integer; MinValue when it is empty or not an integer.
    std::int32_t Value() const;
    void SetValue(std::int32_t value);
    // No limit when MinValue equals MaxValue.
    std::int32_t Clamp(std::int64_t value) const;

    TXPUpDown& UpDown() { return *m_upDown; }
    virtual bool IsValidChar(char16_t character) const;

    QRect GetEditRect() const override;
    QRect GetButtonRect() const override;
    int GetContentWidth() const override;
    void SetTransparent(bool transparent) override;
    void KeyPress(char16_t character) override;
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void UpdateUpDownVisibility();

protected:
    void TextChanged() override;
    void UpdateAttachedVisibility() override { UpdateUpDownVisibility(); }
    void wheelEvent(QWheelEvent* event) override;

private:
    std::int32_t m_minValue = 0;
    std::int32_t m_maxValue = 0;
    std::int32_t m_increment = 1;
    bool m_editorEnabled = true;
    TXPUpDown* m_upDown;
};

class TXPCustomButtonEdit;

// The push button of a button edit.
class TXPEditButton : public QAbstractButton {
public:
    explicit TXPEditButton(TXPCustomButtonEdit* edit);
    // 4 disabled, 3 pressed, 2 hot, 1 normal.
    int ButtonState() const;
    bool MouseInside() const { return m_mouseInside; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TXPCustomButtonEdit* m_edit;
    bool m_mouseInside = false;
};

class TXPCustomButtonEdit : public TXPAttachedControlEdit {
public:
    explicit TXPCustomButtonEdit(QWidget* parent = nullptr);

    bool ButtonVisible() const { return m_buttonVisible; }
    void SetButtonVisible(bool visible);
    TXPEditButton& Button() { return *m_button; }
    std::function<void(TXPCustomButtonEdit&)> OnButtonClick;

    virtual void DrawButton(QPainter& painter, TXPEditButton& button);
    virtual void DrawButtonGlyph(QPainter& painter, TXPEditButton& button, const QRect& rect);
    virtual bool ComputeButtonVisible(TXPEditButton& button, bool wanted) const;
    virtual void ButtonClick();
    // Clicks the button as the mouse would.
    virtual void PressButton();
    virtual const QImage& GetButtonGlyph(TXPEditButton& button) = 0;
    void UpdateButtonVisibility();

    QRect GetEditRect() const override;
    QRect GetButtonRect() const override;
    int GetContentWidth() const override;
    void SetTransparent(bool transparent) override;
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    // The drop-down glyph of the paint mode, and the ellipsis glyph.
    static const QImage& GetComboGlyph();
    static const QImage& GetEllipsisGlyph();

protected:
    // The classic push-button face in every paint mode (the in-place editors).
    void SetClassicButtonFace(bool classic) { m_classicButtonFace = classic; }
    void UpdateAttachedVisibility() override { UpdateButtonVisibility(); }
    bool event(QEvent* event) override;

private:
    friend class TXPEditButton;
    void DispatchButtonClick();

    bool m_buttonVisible = true;
    bool m_classicButtonFace = false;
    TXPEditButton* m_button;
};

// The gap lines and the visibility rule of an attached control.
void DrawAttachedGap(QPainter& painter, const QWidget& edit, const QWidget& attached, int borderWidth, int innerMargin);
bool AttachedControlShown(const TCustomXPEdit& edit, const QWidget& attached, bool wanted);

// Whether two colours are close, on the hue, saturation and lightness bytes.
bool ColorsClose(QRgb a, QRgb b);
// Repaints the runs of a themed drop-down arrow as gradients of their surroundings.
void EraseArrowRuns(QImage& image, const QRect& rect);
