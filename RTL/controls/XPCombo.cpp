/*
 * Implements the editable combo box and the list window it drops down, keeping the edit text and
 * the list's current item in step. SetText looks the text up in the list, while an item picked by
 * click, arrow key, wheel or completion is copied into the text; changeLock and m_setTextGuard
 * keep the two directions from feeding each other. A button click goes through ButtonClick to
 * SetDroppedDown, which calls DropDown and then shows the list, and CloseList ends it with
 * CloseUp. Meanwhile the combo hands its keys and wheel to the list. The list window must not take
 * the focus, because a combo that loses it closes its list.
 */
#include "RTL/controls/XPCombo.h"

#include "RTL/controls/XPUtils.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

namespace {

constexpr int kMaxDropDownWidth = 400;

bool IsXPLook()
{
    // Whatever is not classic counts as the XP look, which gives the list a frame of 2 instead of
    // 1.
    return GetXPPaintMode() != xpmClassic;
}

}  // namespace

// While a list shows: closes it on a press or release outside it and when the
// application loses the activation.
class TXPCustomComboBox::Hook : public QObject {
public:
    explicit Hook(TXPCustomComboBox& combo) : m_combo(combo) {}
    ~Hook() override { Remove(); }
    void Install()
    {
        m_installed = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    // Safe from inside the filter itself: Qt skips a filter removed while it runs.
    void Remove()
    {
        // The destructor comes here too, possibly after the application object is gone, so the
        // instance is checked before use. m_installed makes a second call do nothing.
        if (m_installed && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
        m_installed = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationDeactivate) {
            m_combo.CloseList(false);
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // An application filter also sees the mouse event on its way to the native window object,
        // which is no QWidget. Only the delivery to a widget can be compared with the list.
        if (!widget || mouse->button() != Qt::LeftButton)
            return false;
        TXPPopupListBox& list = m_combo.PopupList();
        // The list's child widgets, its scroll bars among them, count as inside, so scrolling with
        // the mouse keeps the list open.
        if (widget == &list || list.isAncestorOf(widget))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        const bool onCombo = QRect(m_combo.mapToGlobal(QPoint(0, 0)), m_combo.size()).contains(global);
        m_combo.CloseList(false);
        // Remembered for ButtonClick: the click that this press may end in must not open the list
        // again.
        if (onCombo)
            m_combo.m_closeClick = true;
        // The event goes on to its widget, so a press outside both closes the list and does its
        // usual work there.
        return false;
    }

private:
    TXPCustomComboBox& m_combo;
    bool m_installed = false;
};

// ---- Drop-down list ------------------------------------------------------------------

TXPPopupListBox::TXPPopupListBox(TXPCustomComboBox& combo) : TXPListBox(nullptr), m_combo(combo)
{
    // These flags and attributes let the window show while the combo keeps the activation and the
    // focus. If the list took the focus, the combo's focusOutEvent would close it at once.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    SetBorderColor(clWindowFrame);
    SetFrameWidth(IsXPLook() ? 2 : 1);
    hide();
}

void TXPPopupListBox::Click()
{
    TXPListBox::Click();
    m_combo.ListClicked();
}

void TXPPopupListBox::FirstItemAdded()
{
    if (!m_combo.CopiesFirstItem())
        return;
    // The combo shows the new current item without reporting a change.
    ++m_combo.changeLock;
    m_combo.SetText(Items().Strings(ItemIndex()));
    --m_combo.changeLock;
}

void TXPPopupListBox::mousePressEvent(QMouseEvent* event)
{
    TXPListBox::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // A negative index means no item lies under the pointer; the current item then stays as it
        // is.
        const int index = ItemAtPos(ToList(event->position().toPoint()), false);
        if (index >= 0)
            SetItemIndex(index);
    }
}

void TXPPopupListBox::mouseMoveEvent(QMouseEvent* event)
{
    // The item under the pointer becomes current, without scrolling and without a click.
    const int index = ItemAtPos(ToList(event->position().toPoint()), false);
    if (index >= 0) {
        mouseSelection = true;
        SetItemIndex(index);
    }
    TXPListBox::mouseMoveEvent(event);
}

void TXPPopupListBox::mouseReleaseEvent(QMouseEvent* event)
{
    TXPListBox::mouseReleaseEvent(event);
    // Accepts whichever item is current, which the press and move handlers have kept under the
    // pointer. The base handles the release first, while the list still shows.
    if (event->button() == Qt::LeftButton)
        m_combo.CloseList(true);
}

// The bars depend on the size: lays the list out at it, then adds the horizontal bar.
int TXPPopupListBox::FitHeight(int width, int height)
{
    resize(width, height);
    Layout();
    ItemUpdate();
    // isVisibleTo is asked because the list window itself is usually still hidden here, and
    // isVisible would then be false for the bar too. The bar takes its height from the rows, so
    // the window grows by that much: with a ScrollButtonSize of 17, a height of 52 becomes 69.
    if (HorizontalBar().isVisibleTo(this)) {
        height += XPColors.ScrollButtonSize;
        resize(width, height);
        Layout();
    }
    return height;
}

bool TXPPopupListBox::PopupKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shifted = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !shifted) {
        m_combo.CloseList(true);
        return true;
    }
    if (key == Qt::Key_Escape && !shifted) {
        m_combo.CloseList(false);
        return true;
    }
    // Tested before the plain list keys below, which would otherwise take Alt+Up and Alt+Down as
    // moves within the list.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (modifiers & Qt::AltModifier)) {
        m_combo.CloseList(true);
        return true;
    }
    const int listKeys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Up, Qt::Key_Down};
    if (std::find(std::begin(listKeys), std::end(listKeys), key) != std::end(listKeys))
        return KeyDown(key, modifiers);
    // Other keys and characters are the combo's key events, not the list's.
    return true;
}

void TXPPopupListBox::keyPressEvent(QKeyEvent* event)
{
    PopupKeyDown(event->key(), event->modifiers());
}

void TXPPopupListBox::changeEvent(QEvent* event)
{
    TXPListBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        RecomputeRowHeight();
}

// ---- Combo box -----------------------------------------------------------------------

TXPCustomComboBox::TXPCustomComboBox(QWidget* parent)
    : TXPCustomButtonEdit(parent), m_extraButton(new TXPEditButton(this))
{
    // Most of the combo's methods reach through m_list without a check, so it is made before
    // anything here can call them.
    m_list = std::make_unique<TXPPopupListBox>(*this);
    m_hook = std::make_unique<Hook>(*this);
    m_list->SetItemIndex(-1);
    m_extraButton->hide();
    // A handler set in OnExtraButtonClick replaces the virtual ExtraButtonClick rather than
    // running along with it.
    QObject::connect(m_extraButton, &QAbstractButton::clicked, [this] {
        if (OnExtraButtonClick)
            OnExtraButtonClick(*this);
        else
            ExtraButtonClick();
    });
    SizeButtons();
}

TXPCustomComboBox::~TXPCustomComboBox()
{
    // The filter goes first, so that no application event can reach the combo or its list through
    // it while they are being destroyed.
    m_hook.reset();
}

int TXPCustomComboBox::DropButtonWidth() const
{
    return GetXPPaintMode() == xpmThemed ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                                         : XPColors.ScrollButtonSize;
}

void TXPCustomComboBox::SizeButtons()
{
    const int width = DropButtonWidth();
    Button().resize(width, Button().height());
    m_extraButton->resize(width, m_extraButton->height());
    PlaceAttachedControl();
}

void TXPCustomComboBox::showEvent(QShowEvent* event)
{
    TXPCustomButtonEdit::showEvent(event);
    // Sized again because the constructor's call runs this class's DropButtonWidth even for a
    // derived class. By the time of showing, an override counts, as do the current paint mode and
    // style.
    SizeButtons();
}

int TXPCustomComboBox::GetItemWidth(int index) const
{
    const std::string& text = m_list->Items().Strings(index);
    if (text.empty())
        return 0;
    return QFontMetrics(font()).horizontalAdvance(platform::ToQString(text));
}

void TXPCustomComboBox::SetItemWithText(int index)
{
    m_list->SetItemIndex(index);
    const int current = m_list->ItemIndex();
    SetText(current >= 0 ? m_list->Items().Strings(current) : std::string());
}

void TXPCustomComboBox::ListClicked()
{
    // With the lock held, SetText leaves the list alone, so the clicked item stays current instead
    // of being looked up again by its text. Change and Select follow once the lock is released.
    ++changeLock;
    const int current = m_list->ItemIndex();
    SetText(current >= 0 ? m_list->Items().Strings(current) : std::string());
    --changeLock;
    Change();
    Select();
}

void TXPCustomComboBox::SetText(const std::string& text)
{
    // Setting the list's index below may call back into SetText; such a nested call is dropped, so
    // the text just set stands.
    if (m_setTextGuard > 0)
        return;
    TXPCustomButtonEdit::SetText(text);
    // Callers that have already settled the list's item raise changeLock to skip this lookup.
    if (changeLock == 0) {
        ++m_setTextGuard;
        m_list->SetItemIndex(m_list->Items().IndexOf(text));
        --m_setTextGuard;
    }
}

void TXPCustomComboBox::Clear()
{
    TXPCustomButtonEdit::Clear();
    m_list->Clear();
}

void TXPCustomComboBox::PasteFromClipboard()
{
    // Empties the text and drops the current item first, so the pasted text replaces the whole
    // text instead of going in at the caret.
    SetItemWithText(-1);
    TXPCustomButtonEdit::PasteFromClipboard();
}

// ---- Dropping down and closing -------------------------------------------------------

void TXPCustomComboBox::SetDroppedDown(bool dropped)
{
    // Has to come before m_droppedDown is set, because HotTrackChanged ignores changes while the
    // list shows.
    HotTrackChanged(false);
    // Turns one request to open into a request to close. The list is already closed by then, so
    // the comparison below ends the call.
    if (m_suppressReopen) {
        m_suppressReopen = false;
        dropped = false;
    }
    if (dropped == m_droppedDown)
        return;
    if (!dropped) {
        CloseList(false);
        if (focusPolicy() != Qt::NoFocus && isEnabled())
            setFocus(Qt::OtherFocusReason);
        return;
    }
    // Runs before the list is measured, so an OnDropDown handler can still fill or change the
    // items.
    DropDown();
    if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
    m_droppedDown = true;
    ShowList();
    update();
}

QRect TXPCustomComboBox::DropDownGeometry(const QPoint& corner)
{
    TXPPopupListBox& list = *m_list;
    QFont listFont = font();
    if (HotTrack())
        listFont.setUnderline(false);
    // A changed font reaches the list's changeEvent, which recomputes the row height. This must
    // precede the RowHeight call below.
    list.setFont(listFont);
    const int count = list.Items().Count();
    int width = this->width();
    if (m_autoWidth) {
        int widest = 0;
        for (int i = 0; i < count; ++i)
            widest = std::max(widest, GetItemWidth(i));
        // With more items than visible rows the vertical bar takes part of the width.
        if (count > m_dropDownCount)
            widest += XPColors.ScrollButtonSize;
        // Room on both sides of the text: 2 * (1 + 2 + 1) = 8 in the XP look, 6 in classic.
        widest += 2 * (1 + 2 + (IsXPLook() ? 1 : 0));
        // The limit holds for the items, not for the combo. A widest item of 500 gives 400 under a
        // combo of 120, but 450 under a combo of 450.
        width = std::max(std::min(widest, kMaxDropDownWidth), this->width());
    }
    const int frame = IsXPLook() ? 2 : 1;
    list.SetFrameWidth(frame);
    // An empty list still gets one row. With rows of 16, 3 items, a drop-down count of 8 and a
    // frame of 2, the height is 16 * 3 + 4 = 52.
    const int height = list.RowHeight() * std::max(std::min(m_dropDownCount, count), 1) + 2 * frame;
    return OntoMonitor(QRect(corner, QSize(width, list.FitHeight(width, height))));
}

QRect TXPCustomComboBox::OntoMonitor(const QRect& geometry)
{
    QPoint at = geometry.topLeft();
    const TMonitorInfo monitor = GetMonitorInfoAt(at);
    // With no monitor information the geometry is returned unmoved.
    if (monitor.cbSize != 0) {
        const QRect work = monitor.rcWork;
        // Left plus width is the first column past the work area; QRect::right() would be one
        // less. With a right edge of 1920, a list of width 200 at 1800 moves back by 80 to 1720.
        const int right = work.left() + work.width();
        const int bottom = work.top() + work.height();
        // Moved back onto the monitor, never flipped above the combo.
        if (at.x() + geometry.width() > right)
            at.rx() -= at.x() + geometry.width() - right;
        if (at.y() + geometry.height() > bottom)
            at.ry() -= at.y() + geometry.height() - bottom;
    }
    return QRect(at, geometry.size());
}

QPoint TXPCustomComboBox::DropDownCorner() const
{
    QPoint corner = mapToGlobal(QPoint(0, height()));
    if (GetXPPaintMode() == xpmClassic)
        corner -= QPoint(2, 2);
    return corner;
}

void TXPCustomComboBox::ShowList()
{
    const QRect geometry = DropDownGeometry(DropDownCorner());
    TXPPopupListBox& list = *m_list;
    list.setGeometry(geometry);
    // The current item becomes the top row, as far as the list can scroll.
    list.SetTopIndex(list.ItemIndex());
    list.show();
    list.raise();
    list.SetTextBuf(Text());
    m_hook->Install();
}

void TXPCustomComboBox::CloseList(bool accept)
{
    if (!m_droppedDown)
        return;
    m_hook->Remove();
    m_list->hide();
    // Cleared before the text is set and CloseUp runs, so a further CloseList from a handler
    // returns at the check above.
    m_droppedDown = false;
    if (accept) {
        if (m_list->ItemIndex() >= 0)
            SetText(m_list->Items().Strings(m_list->ItemIndex()));
        ShowEditCaret();
        SelectAll();
    } else {
        // Hovering or moving in the list may have changed its current item. The text stays as it
        // is, and the list goes back to the item that matches it.
        ++changeLock;
        m_list->SetItemIndex(m_list->Items().IndexOf(Text()));
        --changeLock;
    }
    update();
    CloseUp();
}

void TXPCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(*this);
}

void TXPCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(*this);
}

void TXPCustomComboBox::Select()
{
    if (OnSelect)
        OnSelect(*this);
}

void TXPCustomComboBox::ExtraButtonClick() {}

void TXPCustomComboBox::ButtonClick()
{
    if (ReadOnly())
        return;
    // The press on the combo has already closed the list through the hook, so m_droppedDown is
    // false and this click would open it again. m_suppressReopen makes the SetDroppedDown call
    // below leave it closed.
    if (m_closeClick) {
        m_closeClick = false;
        m_suppressReopen = true;
    }
    SetDroppedDown(true);
}

void TXPCustomComboBox::PressButton()
{
    // The keyboard's button command is the extra button's.
    m_extraButton->click();
}

// ---- Typing --------------------------------------------------------------------------

bool TXPCustomComboBox::AutoCompleteText(const std::u16string& typed)
{
    if (typed.empty()) {
        SetItemWithText(-1);
        Change();
        return false;
    }
    const TXPListBoxStrings& items = m_list->Items();
    const int count = items.Count();
    int start = m_list->ItemIndex();
    // The search starts after the current item. When the text no longer equals item 0, starting at
    // -1 tests that item first instead of last.
    if (start == 0 && count > 0 && Text() != items.Strings(0))
        start = -1;
    // Only ASCII letters are folded; other characters must match exactly.
    const std::string prefix = platform::AsciiLower(ToNarrowText(typed));
    int match = -1;
    // Goes once round the list and ends at the current item. With 4 items and a start of 2 the
    // order is 3, 0, 1, 2; a start of -1 gives 0, 1, 2, 3. An empty list skips the loop, so there
    // is no division by zero.
    for (int step = 1; step <= count && match < 0; ++step) {
        const int i = ((start + step) % count + count) % count;
        if (platform::AsciiLower(items.Strings(i).substr(0, prefix.size())) == prefix)
            match = i;
    }
    if (match < 0)
        return false;
    // Taken before SetItemWithText moves the index. A match on the item that was already current
    // does not call OnClick.
    const bool moved = match != m_list->ItemIndex();
    SetItemWithText(match);
    const std::u16string item = ToWideText(items.Strings(match));
    // Keeps the letters as typed and adds the rest of the item: "ap" with the item "Apple" gives
    // "apple", with "ple" selected from position 2. The next character typed then replaces that
    // tail.
    const std::u16string completed = typed + (item.size() > typed.size() ? item.substr(typed.size()) : u"");
    ++changeLock;
    SetWideText(completed);
    --changeLock;
    SetSelStart(static_cast<int>(typed.size()));
    SetSelLength(static_cast<int>(completed.size() - typed.size()));
    if (moved && OnClick)
        OnClick(*this);
    return true;
}

void TXPCustomComboBox::KeyPress(char16_t character)
{
    if (ReadOnly() || keyLock > 0)
        return;
    if (!m_autoComplete) {
        TXPCustomButtonEdit::KeyPress(character);
        return;
    }
    const std::u16string text = WideText();
    m_typed = text;
    // Completion works only at the end of the text. With characters after the caret or selection,
    // the key is an ordinary edit.
    if (SelStart() + SelLength() < static_cast<int>(text.size())) {
        TXPCustomButtonEdit::KeyPress(character);
        return;
    }
    if (character == 8) {
        // After a completion the selection is the proposed tail, so backspace turns "apple" with
        // "ple" selected back into "ap" and proposes nothing new.
        if (SelLength() > 0) {
            // Only the selection goes; the list no longer has a current item.
            const int start = SelStart();
            DeleteSelection();
            ++changeLock;
            m_list->SetItemIndex(-1);
            --changeLock;
            MoveCaret(start);
        } else if (!text.empty() && CaretPos() > 0) {
            // Without a selection the character before the caret is removed by hand: "app" with
            // the caret at 3 becomes "ap" with the caret at 2. SetItemWithText(-1) empties the
            // text on the way, so the shortened text must be set after it.
            std::u16string shorter = text;
            const int caret = CaretPos() - 1;
            shorter.erase(static_cast<std::size_t>(caret), 1);
            ++changeLock;
            SetItemWithText(-1);
            SetWideText(shorter);
            --changeLock;
            MoveCaret(caret);
            m_typed = shorter;
            Change();
        }
        return;
    }
    if (character == 9 || character == 27) {
        TXPCustomButtonEdit::KeyPress(character);
        return;
    }
    // A selection here reaches the end of the text, so the part before it is what the user has
    // typed so far.
    std::u16string typed = SelLength() > 0 ? text.substr(0, static_cast<std::size_t>(SelStart())) : text;
    typed += character;
    if (!AutoCompleteText(typed))
        TXPCustomButtonEdit::KeyPress(character);
}

bool TXPCustomComboBox::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (ReadOnly()) {
        const int allowed[] = {Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Right, Qt::Key_Insert};
        if (std::find(std::begin(allowed), std::end(allowed), key) != std::end(allowed))
            return TXPCustomButtonEdit::KeyDown(key, modifiers);
        // Reported as handled without effect, so that no other key, Up and Down included, can
        // change a read-only combo.
        return true;
    }
    if (m_droppedDown)
        return m_list->PopupKeyDown(key, modifiers);
    if (TXPCustomButtonEdit::KeyDown(key, modifiers))
        return true;
    // Up from the first item, or with no current item, goes to item 0. Down relies on SetItemIndex
    // to keep an index past the end within the list.
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    if (modifiers & Qt::AltModifier)
        ListClicked();
    else if (key == Qt::Key_Up)
        SetItemWithText(std::max(ItemIndex() - 1, 0));
    else
        SetItemWithText(ItemIndex() + 1);
    SelectAll();
    return true;
}

void TXPCustomComboBox::wheelEvent(QWheelEvent* event)
{
    if (ReadOnly()) {
        TXPCustomButtonEdit::wheelEvent(event);
        return;
    }
    if (m_droppedDown) {
        // The open list scrolls instead of the combo stepping through its items.
        QApplication::sendEvent(m_list.get(), event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta > 0)
        SetItemWithText(std::max(ItemIndex() - 1, 0));
    else if (delta < 0)
        SetItemWithText(ItemIndex() + 1);
    if (delta != 0)
        SelectAll();
    event->accept();
}

// ---- State ---------------------------------------------------------------------------

void TXPCustomComboBox::HotTrackChanged(bool hot)
{
    // While the list shows, the hot state stays as SetDroppedDown left it, even if the mouse
    // leaves the combo.
    if (m_droppedDown)
        return;
    TXPCustomButtonEdit::HotTrackChanged(hot);
}

void TXPCustomComboBox::EnabledChanged()
{
    // The base must run first: it enables or disables the drop-down button, whose state the extra
    // button copies below.
    TXPCustomButtonEdit::EnabledChanged();
    SetDroppedDown(false);
    m_extraButton->setEnabled(Button().isEnabled());
}

void TXPCustomComboBox::focusOutEvent(QFocusEvent* event)
{
    SetDroppedDown(false);
    TXPCustomButtonEdit::focusOutEvent(event);
}

// ---- Buttons -------------------------------------------------------------------------

const QImage& TXPCustomComboBox::GetButtonGlyph(TXPEditButton& button)
{
    return &button == m_extraButton ? GetEllipsisGlyph() : GetComboGlyph();
}

void TXPCustomComboBox::DrawButton(QPainter& painter, TXPEditButton& button)
{
    if (&button == m_extraButton || GetXPPaintMode() != xpmThemed) {
        TXPCustomButtonEdit::DrawButton(painter, button);
        return;
    }
    // In transparent mode the button is left undrawn until the combo has the focus or the mouse is
    // over it.
    if (Transparent() && !hasFocus() && !MouseInside() && !button.MouseInside())
        return;
    painter.fillRect(button.rect(), ToQColor(ParentColorOf(this)));
    QStyleOptionComboBox option;
    option.initFrom(&button);
    // The style lays out a whole combo box and puts the arrow at its right end, so the rectangle
    // reaches back to the combo's left edge. For a button at x 100 and 17 wide it starts at -100
    // and is 117 wide.
    option.rect = button.rect().adjusted(-button.x(), 0, 0, 0);
    option.subControls = QStyle::SC_ComboBoxArrow;
    option.editable = true;
    option.frame = false;
    const int state = button.ButtonState();
    if (state == 4)
        option.state &= ~QStyle::State_Enabled;
    if (state == 2)
        option.state |= QStyle::State_MouseOver;
    if (state == 3)
        option.state |= QStyle::State_Sunken;
    painter.save();
    // Keeps what the style draws of that wider box within the button.
    painter.setClipRect(button.rect());
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &button);
    painter.restore();
}

void TXPCustomComboBox::DrawButtonGlyph(QPainter& painter, TXPEditButton& button, const QRect& rect)
{
    // The themed drop-down button carries its own arrow.
    if (&button != m_extraButton && GetXPPaintMode() == xpmThemed)
        return;
    TXPCustomButtonEdit::DrawButtonGlyph(painter, button, rect);
}
