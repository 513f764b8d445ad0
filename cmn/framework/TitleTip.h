#pragma once

#include <QObject>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTreeWidget>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ADialog;
class QComboBox;
class QWidget;

// A tip window that shows a text exactly over a rectangle of the screen, for an item of
// a list that is too narrow for its text. It hides itself once the mouse pointer has
// rested for the hide delay.
class TitleTip {
public:
    static constexpr int kHideDelay = 3000;
    // Where the mouse pointer is, in screen coordinates (replaceable for tests).
    using CursorSource = std::function<QPoint()>;
    static void SetCursorSource(CursorSource source);

    TitleTip() = default;
    ~TitleTip();
    TitleTip(const TitleTip&) = delete;
    TitleTip& operator=(const TitleTip&) = delete;

    bool Create(QWidget* owner);
    bool IsCreated() const { return label != nullptr; }
    void SetText(const std::string& text);
    // Shows the tip over `screenRect` with the text set before.
    void Show(const QRect& screenRect);
    void Hide();
    void Destroy();
    bool IsVisible() const;
    std::string GetText() const { return text; }
    QRect GetRect() const;
    QWidget* GetWindow() const;
    // The hide timer's tick: hides the tip when the pointer has not moved since the last
    // tick (or since Show), else remembers where it is now.
    void OnHideTimer();
    bool IsTimerRunning() const;
    // How often the tip's window was invalidated for a new rectangle.
    int GetInvalidateCount() const { return invalidations; }

private:
    QPointer<QLabel> label;
    std::string text;
    QRect shownRect;
    std::unique_ptr<QTimer> timer;
    QPoint lastCursor{-1, -1};
    int invalidations = 0;
};

// How far a tip reaches past the item's text on each side.
struct TipMargins {
    int left, top, right, bottom;
};

// Where the tip of an item goes, in screen coordinates: none when the text fits (its
// width + 4 below the item's width, the item's right edge limited to the client width);
// else the item's left edge to left + text width, enlarged by the margins, moved by
// `clientOrigin` to the screen and kept inside 0 .. screen width.
std::optional<QRect> TitleTipRect(const QRect& itemRect, int clientWidth, int textWidth, const TipMargins& margins,
                                  const QPoint& clientOrigin, int screenWidth);

// A list box whose items too narrow for their text show a title tip while the mouse
// rests on them. Attaches to an existing list (a dialog's control).
class TitleTipListBox : public QObject {
public:
    static constexpr int kNoItem = -1;
    static constexpr TipMargins kMargins{2, 1, 6, 2};

    TitleTipListBox() = default;
    ~TitleTipListBox() override;

    // Any list view of one column: a dialog's list box, a combo box's drop-down list.
    bool Attach(QListView* list);
    bool SubclassDlgItem(int controlId, ADialog* dialog);
    // The list, or null once it is gone or on its way out: a list being destroyed tells its
    // filters so from its base class, a list no more, and must not be read as one.
    QListView* GetList() const { return qobject_cast<QListView*>(watched.data()); }

    // Shows or hides the tip for an item (kNoItem hides it).
    void ShowTipFor(int item);
    // The mouse at a client (viewport) point.
    void OnMouseMove(const QPoint& point);
    const TitleTip& GetTip() const { return tip; }
    bool HasCapture() const { return captured; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void HideTip();

    QPointer<QObject> watched;
    TitleTip tip;
    QPoint lastPosition{-1, -1};
    bool captured = false;
};

// A combo box whose drop-down list shows title tips.
class TitleTipComboBox {
public:
    bool Attach(QComboBox* combo);
    bool SubclassDlgItem(int controlId, ADialog* dialog);
    const TitleTipListBox& GetListBox() const { return listBox; }

private:
    TitleTipListBox listBox;
};

// The same for the cells of a report-view list control; its columns cannot be resized.
class TitleTipListCtrl : public QObject {
public:
    static constexpr int kNoItem = -1;
    static constexpr TipMargins kMargins{0, 1, 7, 2};

    TitleTipListCtrl() = default;
    ~TitleTipListCtrl() override;

    bool Attach(QTreeWidget* view);
    // Rules pages: attaches to the dialog's list view `controlId`.
    bool SubclassDlgItem(int controlId, ADialog* dialog);
    // The control, or null once it is gone or on its way out (see TitleTipListBox).
    QTreeWidget* GetView() const { return qobject_cast<QTreeWidget*>(watched.data()); }
    // The cell's rectangle in the client: false unless the control shows its header.
    bool GetCellRect(QRect* rect, int item, int column) const;
    void ShowTipFor(int item, int column);
    void OnMouseMove(const QPoint& point);
    const TitleTip& GetTip() const { return tip; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void HideTip();

    QPointer<QObject> watched;
    TitleTip tip;
    QPoint lastPosition{-1, -1};
    bool captured = false;
};
