/*
 * Shows the full text of a list item or table cell in a floating label when it is too wide for its
 * place. The list and report-view classes filter the events of a view and its viewport:
 * ClassifyTipEvent sorts an event, OnMouseMove finds the item under the pointer, and ShowTipFor
 * shows the tip through ShowTipOver and TitleTipRect or hides it. A shown tip makes the viewport
 * grab the mouse, noted in captured, so that moves outside the item still arrive. The filters
 * return false, so the view handles the event too, after the tip.
 */
#include "cmn/framework/TitleTip.h"

#include "cmn/framework/ADialog.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QCursor>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace {

int ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 640 serves as the right limit in TitleTipRect.
    return screen ? screen->geometry().width() : 640;
}

bool IsMouseButton(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
        return button == Qt::LeftButton || button == Qt::RightButton;
    }
    default:
        return false;
    }
}

// Shared by all tips. While it is empty CursorPosition reads the real pointer, so setting an empty
// function undoes a replacement.
TitleTip::CursorSource g_cursorSource;

QPoint CursorPosition()
{
    return g_cursorSource ? g_cursorSource() : QCursor::pos();
}

}  // namespace

// --- TitleTip ---

void TitleTip::SetCursorSource(CursorSource source)
{
    g_cursorSource = std::move(source);
}

TitleTip::~TitleTip()
{
    Destroy();
}

bool TitleTip::Create(QWidget* owner)
{
    // The label is a QPointer: if the owner has deleted it as its child, this test fails and a new
    // label and timer are made.
    if (label)
        return true;
    label = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setAlignment(Qt::AlignCenter);
    label->resize(0, 0);
    if (owner)
        label->setFont(owner->font());
    timer = std::make_unique<QTimer>();
    timer->setInterval(kHideDelay);
    // The callback holds a raw this, which relies on the tip owning the timer and not being
    // copyable.
    QObject::connect(timer.get(), &QTimer::timeout, [this] { OnHideTimer(); });
    return true;
}

void TitleTip::SetText(const std::string& newText)
{
    text = newText;
    if (label)
        label->setText(platform::ToQString(text));
}

void TitleTip::Show(const QRect& screenRect)
{
    if (!label)
        return;
    // A new Show starts the hide delay afresh from the pointer's present place. OnMouseMove comes
    // here again for moves within one item, so the delay counts from the latest of them.
    timer->stop();
    lastCursor = CursorPosition();
    timer->start();
    // Hide leaves shownRect alone, so showing the tip again at the same place does not count as a
    // new rectangle; Destroy clears it.
    if (screenRect != shownRect) {
        shownRect = screenRect;
        label->update();
        ++invalidations;
    }
    label->setGeometry(screenRect);
    label->show();
    label->raise();
}

void TitleTip::Hide()
{
    if (label)
        label->hide();
    if (timer)
        timer->stop();
}

void TitleTip::OnHideTimer()
{
    const QPoint now = CursorPosition();
    // Positions are compared from tick to tick. If the pointer moves 1 second after Show and then
    // rests, with no further Show, the tick at 3 seconds records the new place and the one at 6
    // seconds hides the tip.
    if (now == lastCursor)
        Hide();
    else
        lastCursor = now;
}

bool TitleTip::IsTimerRunning() const
{
    return timer && timer->isActive();
}

void TitleTip::Destroy()
{
    // The timer goes first, so no tick can find the tip half destroyed. Deleting a null label does
    // nothing, so this may run before Create or twice.
    timer.reset();
    delete label;
    label = nullptr;
    shownRect = QRect();
}

bool TitleTip::IsVisible() const
{
    return label && label->isVisible();
}

QRect TitleTip::GetRect() const
{
    return label ? label->geometry() : QRect();
}

QWidget* TitleTip::GetWindow() const
{
    return label;
}

std::optional<QRect> TitleTipRect(const QRect& itemRect, int clientWidth, int textWidth, const TipMargins& margins,
                                  const QPoint& clientOrigin, int screenWidth)
{
    // Rectangles in the Windows manner: right and bottom are exclusive.
    int left = itemRect.left();
    int top = itemRect.top();
    int right = std::min(itemRect.left() + itemRect.width(), clientWidth);
    int bottom = itemRect.top() + itemRect.height();
    // Room beyond the client edge does not count. An item at left 10, 100 wide, in a client 80
    // wide has 70 pixels: a text of 65 gives 69 and fits, one of 66 gives 70 and gets a tip.
    if (textWidth + 4 < right - left)
        return std::nullopt;
    // From here the width follows the text, not the item. With that text of 66 and the list box
    // margins, 10 to 76 grows to 8 to 82.
    right = left + textWidth;
    left -= margins.left;
    top -= margins.top;
    right += margins.right;
    bottom += margins.bottom;
    left += clientOrigin.x();
    right += clientOrigin.x();
    top += clientOrigin.y();
    bottom += clientOrigin.y();
    // Shifts the tip left by its overhang and keeps its width: 1008 to 1082 on a screen 1050 wide
    // becomes 976 to 1050.
    if (right > screenWidth) {
        left -= right - screenWidth;
        right = screenWidth;
    }
    // Done after the right-edge shift, so the left edge has the last word and the start of a very
    // wide text stays in view.
    if (left < 0) {
        right -= left;
        left = 0;
    }
    return QRect(left, top, right - left, bottom - top);
}

namespace {

// Shows `tip` over an item of `view` at `cell` (client coordinates) whose text does not
// fit there; false, showing nothing, when it fits.
bool ShowTipOver(TitleTip& tip, QAbstractItemView* view, const QRect& cell, const QString& text,
                 const TipMargins& margins)
{
    // The text is measured in the view's font, which Create also gives the label, so the rectangle
    // matches what the label draws.
    const std::optional<QRect> rect =
        TitleTipRect(cell, view->viewport()->width(), view->fontMetrics().horizontalAdvance(text), margins,
                     view->viewport()->mapToGlobal(QPoint(0, 0)), ScreenWidth());
    if (!rect)
        return false;
    tip.SetText(platform::FromQString(text));
    tip.Show(*rect);
    return true;
}

// Takes the mouse while a tip shows, so that leaving the item is seen; the pointer's
// place now is the last one seen.
void CaptureMouse(QAbstractItemView* view, QPoint* lastPosition, bool* captured)
{
    // Runs after each successful showing; the flag keeps it to one grab until HideAndRelease gives
    // that grab back.
    if (*captured)
        return;
    *lastPosition = view->viewport()->mapFromGlobal(QCursor::pos());
    view->viewport()->grabMouse();
    *captured = true;
}

void HideAndRelease(TitleTip& tip, QAbstractItemView* view, bool* captured)
{
    tip.Hide();
    // The view must not be null while the flag is set. The callers of HideTip see to that by
    // returning early once the list is gone.
    if (*captured) {
        view->viewport()->releaseMouse();
        *captured = false;
    }
}

// Watches a list and its viewport for its tip, with mouse moves seen without a button.
void WatchList(QAbstractItemView* view, QObject* filter)
{
    // Both need the filter: key, focus and hide events come to the view, mouse events to its
    // viewport.
    view->installEventFilter(filter);
    view->viewport()->installEventFilter(filter);
    view->viewport()->setMouseTracking(true);
}

void UnwatchList(QAbstractItemView* view, QObject* filter)
{
    view->removeEventFilter(filter);
    view->viewport()->removeEventFilter(filter);
}

enum class TipEvent { Other, Hide, MouseMove, KeyPress };

// What an event of a list or its viewport means for the list's tip: a mouse button while
// the tip shows (the tip goes before the click is handled), the focus going anywhere but
// the tip, or the list hiding hide it; a move over the viewport looks for the item under
// the mouse. Each list answers a key press in its own way.
TipEvent ClassifyTipEvent(const QObject* watched, const QEvent* event, const QAbstractItemView* view,
                          const TitleTip& tip)
{
    // With no tip showing, a button falls through to Other and the click changes nothing here.
    if (IsMouseButton(event) && tip.IsVisible())
        return TipEvent::Hide;
    switch (event->type()) {
    case QEvent::MouseMove:
        return watched == view->viewport() ? TipEvent::MouseMove : TipEvent::Other;
    case QEvent::KeyPress:
        return TipEvent::KeyPress;
    case QEvent::FocusOut:
        return QApplication::focusWidget() != tip.GetWindow() ? TipEvent::Hide : TipEvent::Other;
    case QEvent::Hide:
        return watched == view ? TipEvent::Hide : TipEvent::Other;
    default:
        return TipEvent::Other;
    }
}

QPoint MousePoint(const QEvent* event)
{
    return static_cast<const QMouseEvent*>(event)->position().toPoint();
}

}  // namespace

// --- TitleTipListBox ---

TitleTipListBox::~TitleTipListBox()
{
    // GetList is null once the list is being destroyed, and then there is nothing to detach from.
    if (QListView* list = GetList())
        UnwatchList(list, this);
}

bool TitleTipListBox::Attach(QListView* target)
{
    // One object serves one list while that list lives; afterwards GetList is null and another can
    // be attached.
    if (!target || GetList())
        return false;
    watched = target;
    WatchList(target, this);
    return true;
}

bool TitleTipListBox::SubclassDlgItem(int controlId, ADialog* dialog)
{
    // A control of another class becomes null in the cast, and Attach answers false for null.
    return dialog && Attach(qobject_cast<QListView*>(dialog->GetControl(controlId)));
}

void TitleTipListBox::HideTip()
{
    HideAndRelease(tip, GetList(), &captured);
}

void TitleTipListBox::ShowTipFor(int item)
{
    QListView* list = GetList();
    if (!list)
        return;
    // The tip window is made at first need with the list as its parent, so it goes when the list
    // does.
    if (!tip.IsCreated())
        tip.Create(list);
    // kNoItem becomes an invalid index and so shares the hiding branch with a text that fits.
    const QModelIndex entry =
        item == kNoItem || !list->model() ? QModelIndex() : list->model()->index(item, list->modelColumn());
    if (!entry.isValid() ||
        !ShowTipOver(tip, list, list->visualRect(entry), entry.data(Qt::DisplayRole).toString(), kMargins)) {
        HideTip();
        return;
    }
    CaptureMouse(list, &lastPosition, &captured);
}

void TitleTipListBox::OnMouseMove(const QPoint& point)
{
    QListView* list = GetList();
    // A repeated event at the same point is dropped; otherwise it would restart the hide timer
    // through Show.
    if (!list || point == lastPosition || !QApplication::activeWindow())
        return;
    lastPosition = point;
    int found = kNoItem;
    // Under the grab, points outside the viewport arrive too. They keep kNoItem, which hides the
    // tip and releases the mouse.
    if (list->viewport()->rect().contains(point)) {
        // The first item from the top whose rectangle holds the point.
        const int count = list->model() ? list->model()->rowCount() : 0;
        // Starts at the row at the viewport's top, skipping those scrolled out above. With no item
        // there indexAt gives row -1, which max turns into 0.
        for (int i = std::max(0, list->indexAt(QPoint(0, 0)).row()); i < count; ++i) {
            if (list->visualRect(list->model()->index(i, list->modelColumn())).contains(point)) {
                found = i;
                break;
            }
        }
    }
    ShowTipFor(found);
}

bool TitleTipListBox::eventFilter(QObject* target, QEvent* event)
{
    QListView* list = GetList();
    if (!list)
        return false;
    switch (ClassifyTipEvent(target, event, list, tip)) {
    case TipEvent::MouseMove:
        OnMouseMove(MousePoint(event));
        break;
    case TipEvent::Hide:
    // Runs even when no tip is visible: the timer hides the label alone, and the grab is given
    // back here.
    case TipEvent::KeyPress:
        HideTip();
        break;
    case TipEvent::Other:
        break;
    }
    return false;
}

// --- TitleTipComboBox ---

bool TitleTipComboBox::Attach(QComboBox* combo)
{
    // A combo box whose view is not a QListView is refused, since the cast gives null.
    return combo && listBox.Attach(qobject_cast<QListView*>(combo->view()));
}

bool TitleTipComboBox::SubclassDlgItem(int controlId, ADialog* dialog)
{
    return dialog && Attach(qobject_cast<QComboBox*>(dialog->GetControl(controlId)));
}

// --- TitleTipListCtrl ---

TitleTipListCtrl::~TitleTipListCtrl()
{
    if (QTreeWidget* view = GetView())
        UnwatchList(view, this);
}

bool TitleTipListCtrl::Attach(QTreeWidget* target)
{
    if (!target || GetView())
        return false;
    watched = target;
    WatchList(target, this);
    // Dragging or double-clicking a divider is refused: the columns keep their widths.
    target->header()->setSectionResizeMode(QHeaderView::Fixed);
    return true;
}

bool TitleTipListCtrl::SubclassDlgItem(int controlId, ADialog* dialog)
{
    return dialog && Attach(qobject_cast<QTreeWidget*>(dialog->GetControl(controlId)));
}

bool TitleTipListCtrl::GetCellRect(QRect* rect, int item, int column) const
{
    QTreeWidget* view = GetView();
    // On each failure path the caller's rectangle stays untouched.
    if (!rect || !view || view->isHeaderHidden() || column < 0 || column >= view->columnCount())
        return false;
    QTreeWidgetItem* entry = view->topLevelItem(item);
    if (!entry)
        return false;
    QRect cell = view->visualItemRect(entry);
    // visualItemRect spans the whole row, so column 0 takes the row's left edge with its own
    // column width.
    if (column > 0) {
        cell = view->visualRect(view->model()->index(item, column));
    } else {
        cell.setWidth(view->columnWidth(0));
    }
    // Cuts the cell at the viewport's right edge: left 150 and width 100 in a viewport of 200
    // leave a width of 50.
    if (cell.left() + cell.width() > view->viewport()->width())
        cell.setWidth(view->viewport()->width() - cell.left());
    *rect = cell;
    return true;
}

void TitleTipListCtrl::HideTip()
{
    HideAndRelease(tip, GetView(), &captured);
}

void TitleTipListCtrl::ShowTipFor(int item, int column)
{
    QTreeWidget* view = GetView();
    if (!view)
        return;
    if (!tip.IsCreated())
        tip.Create(view);
    QRect cell;
    // The order matters: success of GetCellRect proves that the item exists before
    // topLevelItem(item) is dereferenced.
    if (item == kNoItem || !GetCellRect(&cell, item, column) ||
        !ShowTipOver(tip, view, cell, view->topLevelItem(item)->text(column), kMargins)) {
        HideTip();
        return;
    }
    CaptureMouse(view, &lastPosition, &captured);
}

void TitleTipListCtrl::OnMouseMove(const QPoint& point)
{
    QTreeWidget* view = GetView();
    if (!view || point == lastPosition || !QApplication::activeWindow())
        return;
    lastPosition = point;
    int item = kNoItem;
    int column = kNoItem;
    if (view->viewport()->rect().contains(point) && !view->isHeaderHidden()) {
        if (QTreeWidgetItem* entry = view->itemAt(point)) {
            // A child entry gives -1 here, the same value as kNoItem, so nested rows get no tip.
            item = view->indexOfTopLevelItem(entry);
            int left = view->visualItemRect(entry).left() - view->header()->offset();
            for (int c = 0; c < view->columnCount(); ++c) {
                const int width = view->columnWidth(c);
                // The right bound is exclusive. With left 0 and widths 100 and 80, x 99 is in
                // column 0, x 100 in column 1, and x 180 in none.
                if (point.x() >= left && point.x() < left + width) {
                    column = c;
                    break;
                }
                left += width;
            }
            // Beside the last column a row is found but no column; that counts as no item and
            // hides the tip.
            if (column == kNoItem)
                item = kNoItem;
        }
    }
    ShowTipFor(item, column);
}

bool TitleTipListCtrl::eventFilter(QObject* target, QEvent* event)
{
    QTreeWidget* view = GetView();
    if (!view)
        return false;
    switch (ClassifyTipEvent(target, event, view, tip)) {
    case TipEvent::MouseMove:
        OnMouseMove(MousePoint(event));
        break;
    case TipEvent::Hide:
        HideTip();
        break;
    case TipEvent::KeyPress:
        // The cells under a tip taken away by a key are drawn again.
        if (tip.IsVisible()) {
            HideTip();
            view->viewport()->update();
        }
        break;
    case TipEvent::Other:
        break;
    }
    return false;
}
