#pragma once

#include "cmn/framework/StatusLine.h"

#include <QWidget>

#include <map>

class QBoxLayout;
class QComboBox;
class QSpinBox;

// The status line's window: its fields in one row, and the message field under them with
// the bar's whole width (a message wider still ends in an ellipsis, whole in the field's
// tip). The status line's logic is told of every user action.
class StatusLineWidget : public QWidget, public framework::StatusLineControls {
public:
    explicit StatusLineWidget(QWidget* parent = nullptr);
    ~StatusLineWidget() override;

    void SetStatusLine(StatusLine* line) { statusLine = line; }
    QWidget* Control(int id) const;

    bool IsVisible() override { return isVisible(); }
    bool Exists(int id) override { return Control(id) != nullptr; }
    std::string GetText(int id) override;
    void SetText(int id, const std::string& text) override;
    bool IsModified(int id) override;
    void SetModified(int id, bool modified) override;
    bool HasEditField(int id) override;
    bool Enable(int id, bool enable) override;
    bool FocusInBar() override;
    bool HasFocus(int id) override;
    void FocusAndSelectAll(int id) override;
    void ComboReset(int id) override;
    void ComboInsert(int id, int index, const std::string& text) override;
    int ComboCount(int id) override;
    std::string ComboItem(int id, int index) override;
    void ComboSelect(int id, int index) override;
    void PaintIndicator(int id, std::uint32_t colour) override;
    void Invalidate(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QComboBox* Combo(int id) const;
    // Adds the control to `row`, by default the row of fields.
    void Add(int id, QWidget* control, QBoxLayout* row = nullptr);

    StatusLine* statusLine = nullptr;
    std::map<int, QWidget*> controls;
    // Per edit field, the length of the longest text it has been widened for.
    std::map<int, qsizetype> longestShown;
    QSpinBox* spin = nullptr;
    QBoxLayout* fields = nullptr;
};
