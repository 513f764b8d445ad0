/*
 * Draws a tab control with its tabs above or below a pane, and builds on it a page control that
 * shows one sheet per tab. A change to the tab strings reaches TabsChanged, which picks a valid
 * selection, lays out the row and scrolls it. A selection from mouse, keys or code goes through
 * SetTabIndex, which asks CanChange and then calls ApplyTabIndex; the page control uses that hook
 * to swap the shown sheet. Both levels share m_tabIndex, so code that reorders pages must keep it
 * in step with m_activePage. BeginUpdate and EndUpdate bracket compound changes, and the refresh
 * waits for the outermost EndUpdate.
 */
#include "RTL/controls/XPPageControl.h"

#include "RTL/controls/SmoothText.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <qdrawutil.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace {

// The character after the last single "&" of a caption, 0 for none.
char16_t Accelerator(const std::string& caption)
{
    std::u16string text = ToWideText(caption);
    // The position counts from 1 and 0 means no accelerator, so a result of 3 reads text[2].
    const int position = StripHotkeyPrefix(text);
    return position > 0 ? text[static_cast<std::size_t>(position - 1)] : 0;
}

char16_t FoldCase(char16_t c)
{
    // Folds a single UTF-16 unit, which is enough to let Alt+a match a caption marked with "&A".
    return QChar(c).toUpper().unicode();
}

// The class name a message gives for a control.
std::string ClassNameOf(const QWidget& widget)
{
    // Tab controls report the name they give themselves; other widgets fall back to their C++ type
    // name.
    if (const auto* tabs = dynamic_cast<const TWinXPCustomTabControl*>(&widget))
        return tabs->ClassName();
    int status = 0;
    // The demangler returns a malloc'ed buffer or null. The text is copied into `name` before the
    // buffer is freed, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(typeid(widget).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(widget).name();
    std::free(demangled);
    return name;
}

// The first control of `root` that takes the focus, or null.
QWidget* FirstFocusable(QWidget* root)
{
    // The search is recursive and follows the order of the child lists, not the tab order.
    // isVisibleTo(root) ignores whether root itself is on screen, so only a widget hidden below
    // root is passed over.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->isVisibleTo(root) && child->isEnabled() && child->focusPolicy() != Qt::NoFocus)
            return child;
    }
    return nullptr;
}

}  // namespace

// ---- Tab strings ---------------------------------------------------------------------

void TTabControlStrings::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

std::string TTabControlStrings::Get(int index) const
{
    Check(index);
    return m_items[static_cast<std::size_t>(index)].text;
}

void TTabControlStrings::Put(int index, const std::string& text)
{
    Check(index);
    m_items[static_cast<std::size_t>(index)].text = text;
    Changed();
}

void* TTabControlStrings::Objects(int index) const
{
    Check(index);
    return m_items[static_cast<std::size_t>(index)].object;
}

void TTabControlStrings::InsertObject(int index, const std::string& text, void* object)
{
    // Unlike Check, this accepts index == Count(), which appends.
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    m_items.insert(m_items.begin() + index, Entry{text, object});
    Changed();
}

void TTabControlStrings::Delete(int index)
{
    Check(index);
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TTabControlStrings::Clear()
{
    m_items.clear();
    Changed();
}

void TTabControlStrings::Exchange(int a, int b)
{
    Check(a);
    Check(b);
    std::swap(m_items[static_cast<std::size_t>(a)], m_items[static_cast<std::size_t>(b)]);
    Changed();
}

void TTabControlStrings::Move(int from, int to)
{
    Check(from);
    Check(to);
    // The entry is copied before the erase destroys it. `to` is the index after the removal:
    // moving 0 to 2 in A, B, C gives B, C, A. Since `to` is below the old count, it is at most the
    // end of the shortened list.
    Entry moved = m_items[static_cast<std::size_t>(from)];
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, moved);
    Changed();
}

void TTabControlStrings::BeginUpdate()
{
    ++m_updating;
}

void TTabControlStrings::EndUpdate()
{
    // Nested updates refresh once, at the outermost call; a call without a matching BeginUpdate
    // does nothing.
    if (m_updating > 0 && --m_updating == 0)
        Changed();
}

void TTabControlStrings::Changed()
{
    // This counter belongs to the string list. TabsChanged has a second one in the control, so a
    // refresh runs only when both are zero.
    if (m_updating == 0)
        m_owner.TabsChanged();
}

// ---- Tab control ---------------------------------------------------------------------

TWinXPCustomTabControl::TWinXPCustomTabControl(QWidget* parent)
    : TXPCustomControl(parent), m_scroller(new TXPUpDown(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers mouse moves without a pressed button, which the hot tab depends on.
    setMouseTracking(true);
    m_scroller->hide();
    m_scroller->OnUpClick = [this](TXPUpDown&) {
        // Scrolling by hand may move the selected tab out of view. With the flag left on,
        // ScrollTabs would pull the row straight back to it.
        m_keepSelectedVisible = false;
        ScrollTabs(m_firstVisible - 1);
    };
    m_scroller->OnDownClick = [this](TXPUpDown&) {
        m_keepSelectedVisible = false;
        ScrollTabs(m_firstVisible + 1);
    };
    resize(289, 193);
    // Qt holds back the resize event of a widget that isn't shown yet, so the first layout is made
    // here. m_tabs is still null, and the layout counts zero tabs.
    RecalcLayout();
    // Alt+letter has to work while another widget of the window has the focus, so key presses are
    // watched on the application object.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TWinXPCustomTabControl::~TWinXPCustomTabControl() = default;

bool TWinXPCustomTabControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::AltModifier) || key->text().isEmpty())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The application filter sees the keys of all windows; an accelerator applies just to the
    // window this control is in.
    if (widget->window() != window())
        return false;
    // True swallows the key press, so the focused widget doesn't get the character as well.
    return DialogChar(key->text().at(0).unicode());
}

TTabStrings& TWinXPCustomTabControl::Tabs()
{
    // The list is made on first use because CreateTabs is virtual: called from the constructor, it
    // would give the base list even in a page control. Const methods therefore have to treat a
    // null m_tabs as zero tabs.
    if (!m_tabs)
        m_tabs = CreateTabs();
    return *m_tabs;
}

std::unique_ptr<TTabStrings> TWinXPCustomTabControl::CreateTabs()
{
    return std::make_unique<TTabControlStrings>(*this);
}

bool TWinXPCustomTabControl::CanShowTab(int) const
{
    return true;
}

bool TWinXPCustomTabControl::TabVisible(int index) const
{
    return m_tabs && index >= 0 && index < m_tabs->Count();
}

bool TWinXPCustomTabControl::TabHasNoImage(int index) const
{
    return m_tabs && index >= 0 && index < m_tabs->Count();
}

int TWinXPCustomTabControl::TabImageIndex(int index) const
{
    return index;
}

void TWinXPCustomTabControl::ApplyTabIndex(int) {}

void TWinXPCustomTabControl::FocusAfterClick()
{
    setFocus(Qt::MouseFocusReason);
}

bool TWinXPCustomTabControl::CanChange()
{
    bool allow = true;
    // A handler vetoes the change by clearing `allow`; without a handler the change goes ahead.
    if (OnChanging)
        OnChanging(*this, allow);
    return allow;
}

void TWinXPCustomTabControl::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TWinXPCustomTabControl::ContentChanged()
{
    RecalcLayout();
    update();
}

void TWinXPCustomTabControl::SetImages(TXPImageList* images)
{
    m_images = images;
    // Image height feeds the row height and image width the tab widths, so the row is laid out
    // again before the scroll position is checked.
    RecalcLayout();
    m_keepSelectedVisible = true;
    ScrollTabs(m_firstVisible);
    update();
}

void TWinXPCustomTabControl::SetTabPosition(TWinXPTabPosition position)
{
    if (position == m_tabPosition)
        return;
    m_tabPosition = position;
    RecalcLayout();
    update();
}

// ---- Metrics -------------------------------------------------------------------------

int TWinXPCustomTabControl::TabWidth(int index) const
{
    // Width 0 for a tab that isn't visible lets Offset add up all indexes without testing
    // visibility again.
    if (!TabVisible(index))
        return 0;
    const std::string caption = m_tabs->Get(index);
    const int text = SmoothDraw() ? GetSmoothTextWidth(font(), ToWideText(caption))
                                  : QFontMetrics(font()).horizontalAdvance(platform::ToQString(caption));
    const int image = m_images && !TabHasNoImage(index) ? m_images->Width + 2 : 0;
    // 12 pixels of padding with a minimum of 42: a 20 pixel text gives 32 and becomes 42, while a
    // 50 pixel text with a 16 pixel image gives 50 + 18 + 12 = 80.
    return std::max(text + image + 12, 42);
}

int TWinXPCustomTabControl::TabHeight(int index) const
{
    const int images = m_images ? m_images->Height : 0;
    // The selected tab is 2 pixels taller: a font height of 13 without images gives 19, or 21 when
    // selected.
    return std::max(QFontMetrics(font()).height(), images) + 6 + (index == m_tabIndex ? 2 : 0);
}

int TWinXPCustomTabControl::TabTop(int index) const
{
    // In a row at the top, unselected tabs start 2 pixels lower so that the selected one stands
    // out. In a row at the bottom they share the same top, and TabRect shortens their lower end
    // instead.
    const bool raised = m_tabPosition == tpTop && TabVisible(index) && index != m_tabIndex;
    return m_tabRow.top() + (raised ? 2 : 0);
}

int TWinXPCustomTabControl::Offset(int index) const
{
    int offset = 0;
    for (int i = 0; i < index; ++i)
        offset += TabWidth(i);
    return offset;
}

int TWinXPCustomTabControl::TopEdge() const
{
    // The number of pixels by which the pane reaches up into a tab row above it; RecalcLayout
    // subtracts it from the row height.
    switch (GetXPPaintMode()) {
    case xpmClassic: return 2;
    case xpmEmulated: return 1;
    default: return 1;
    }
}

int TWinXPCustomTabControl::BottomEdge() const
{
    // The same overlap for a row below the pane, which RecalcLayout adds to the pane's height.
    switch (GetXPPaintMode()) {
    case xpmClassic: return 2;
    case xpmEmulated: return 3;
    default: return 1;
    }
}

QRect TWinXPCustomTabControl::TabRect(int index) const
{
    // A tab that is hidden or scrolled off to the left has an empty rectangle, so it is neither
    // hit nor painted.
    if (!TabVisible(index) || index < m_firstVisible)
        return QRect();
    const bool selected = index == m_tabIndex;
    // The selected tab is widened over its neighbours. With widths 50, 60 and 60, nothing scrolled
    // and tab 1 selected, tab 0 spans 2 to 52, tab 1 spans 50 to 116 and tab 2 starts at 112.
    const int left = Offset(index) - Offset(m_firstVisible) + (selected ? 0 : 2);
    const int right = left + TabWidth(index) + (selected ? 6 : 0);
    int top = TabTop(index);
    int bottom = m_tabRow.top() + m_tabRow.height();
    // Unselected tabs end where the pane begins, while the selected one keeps the full row height
    // and so covers the pane's edge.
    if (!selected) {
        if (m_tabPosition == tpTop) {
            bottom = m_display.top();
        } else {
            top = m_display.top() + m_display.height();
            bottom -= 2;
        }
    }
    // `right` and `bottom` are exclusive, but QRect's corner constructor takes inclusive points.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int TWinXPCustomTabControl::LastTabEnd(int first) const
{
    const int count = m_tabs ? m_tabs->Count() : 0;
    // The 2 is the left inset TabRect gives an unselected tab: widths 50 and 60 from tab 0 end at
    // 112.
    return Offset(count) - Offset(first) + 2;
}

void TWinXPCustomTabControl::RecalcLayout()
{
    const int count = m_tabs ? m_tabs->Count() : 0;
    int rowHeight = 0;
    bool anyTab = false;
    for (int i = 0; i < count; ++i) {
        if (!TabVisible(i))
            continue;
        anyTab = true;
        // The 2 pixel drop of an unselected top tab and the 2 extra pixels of the selected one
        // balance: with a font height of 13 both need a 21 pixel row, so selecting a tab doesn't
        // change the row height.
        const bool raised = m_tabPosition == tpTop && i != m_tabIndex;
        rowHeight = std::max(rowHeight, (raised ? 2 : 0) + TabHeight(i));
    }
    if (!anyTab)
        rowHeight = 2;
    const int w = width();
    const int h = height();
    if (m_tabPosition == tpTop) {
        m_tabRow = QRect(0, 0, w, rowHeight);
        // Pane and row overlap by TopEdge. At height 193 with a 21 pixel row and an edge of 1, the
        // pane starts at 20 and is 173 high.
        const int top = rowHeight - TopEdge();
        m_display = QRect(0, top, w, h - top);
    } else {
        // The row at the bottom is one pixel higher than its tabs need; PlaceScroller takes that
        // pixel off again.
        m_tabRow = QRect(0, h - rowHeight - 1, w, rowHeight + 1);
        m_display = QRect(0, 0, w, m_tabRow.top() + BottomEdge());
    }
    // Needs the new m_tabRow, and has to run before ScrollTabs, which reads the scroller's
    // position as its right limit.
    PlaceScroller();
    for (QObject* child : children())
        if (auto* sheet = dynamic_cast<TWinXPTabSheet*>(child))
            sheet->setGeometry(ChildArea());
}

void TWinXPCustomTabControl::PlaceScroller()
{
    const int h = m_tabRow.height() - (m_tabPosition == tpBottom ? 1 : 0);
    // Two square buttons side by side at the right end: a 21 pixel row gives 17 by 17 each, 34 in
    // all. The lower bound of 1 keeps the size positive in a very low row.
    const int size = std::max(h - 4, 1);
    m_scroller->setGeometry(width() - 2 * size, m_tabRow.top() + 1, 2 * size, size);
    // The tab list may be half changed during an update, so visibility and scroll position wait
    // for the refresh at its end.
    if (m_updateCount > 0)
        return;
    const int count = m_tabs ? m_tabs->Count() : 0;
    // The 6 pixels leave room for the extra width a selected last tab gets. At width 289 the
    // scroller appears once the tabs end at 284 or beyond.
    const bool show = count > 0 && LastTabEnd(0) > width() - 6;
    m_scroller->setVisible(show);
    // With everything fitting there is no scroller left to bring the leading tabs back, so the row
    // returns to the start.
    if (!show && m_firstVisible != 0) {
        m_firstVisible = 0;
        update();
    }
}

void TWinXPCustomTabControl::ScrollTabs(int requested)
{
    const int count = m_tabs ? m_tabs->Count() : 0;
    if (count == 0) {
        m_firstVisible = 0;
        return;
    }
    const int f = std::clamp(requested, 0, count - 1);
    // isHidden is the scroller's own flag. isVisible would also be false while the control itself
    // isn't shown, and would give too wide a limit.
    const int limit = m_scroller->isHidden() ? width() : m_scroller->x();
    int first = f;
    // The selected tab lies left of the visible part, so the row jumps straight to it.
    if (m_keepSelectedVisible && m_tabIndex >= 0 && m_firstVisible > m_tabIndex) {
        first = m_tabIndex;
    } else {
        // No empty space right of the last tab.
        while (first > 0 && LastTabEnd(first - 1) <= limit)
            --first;
        if (m_keepSelectedVisible && m_tabIndex >= 0) {
            // Tabs are dropped from the left until the selected one fits. With 60 pixel tabs,
            // limit 200 and tab 4 selected, starts 0 and 1 need 306 and 246; start 2 needs 186 and
            // is taken. A selected tab wider than the limit could never fit and isn't pursued.
            const int selectedWidth = TabWidth(m_tabIndex) + 6;
            while (first < m_tabIndex && selectedWidth <= limit &&
                   Offset(m_tabIndex) - Offset(first) + selectedWidth > limit)
                ++first;
        }
    }
    if (first != m_firstVisible) {
        m_firstVisible = first;
        update();
    }
}

void TWinXPCustomTabControl::TabsChanged()
{
    if (m_updateCount > 0) {
        // The change is only noted; the outermost EndUpdate calls this method again.
        m_refreshPending = true;
        return;
    }
    const int count = Tabs().Count();
    // The selection stays while its index is in range and its tab visible. Otherwise the first
    // visible tab takes over, or -1 if there is none, assigned directly without passing through
    // SetTabIndex.
    if (!(m_tabIndex >= 0 && m_tabIndex < count && TabVisible(m_tabIndex))) {
        m_tabIndex = -1;
        for (int i = 0; i < count; ++i)
            if (TabVisible(i)) {
                m_tabIndex = i;
                break;
            }
    }
    RecalcLayout();
    ReapplyTabIndex();
    m_keepSelectedVisible = true;
    ScrollTabs(m_firstVisible);
    update();
}

void TWinXPCustomTabControl::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0) {
        m_refreshPending = false;
        TabsChanged();
    }
}

// ---- Selecting -----------------------------------------------------------------------

void TWinXPCustomTabControl::SetTabIndex(int index)
{
    // ApplyTabIndex of the page control comes back here through SetActivePage. The flag drops that
    // inner call, and also calls made from OnChanging and OnChange handlers.
    if (m_changing)
        return;
    m_changing = true;
    const int count = Tabs().Count();
    // Negative values mean no selection and large ones the last tab: with 3 tabs 7 becomes 2, and
    // with no tabs any index becomes -1.
    int i = index < 0 ? -1 : index;
    if (i >= count)
        i = count - 1;
    if (i != m_tabIndex && CanChange()) {
        // The index is stored before ApplyTabIndex because ChangeActivePage may set it back when
        // the focus can't leave the old page. The layout follows, since it depends on which tab is
        // selected.
        m_tabIndex = i;
        ApplyTabIndex(i);
        RecalcLayout();
        m_keepSelectedVisible = true;
        ScrollTabs(m_firstVisible);
        Change();
        update();
    }
    m_changing = false;
}

int TWinXPCustomTabControl::GetVisibleTabIndex() const
{
    if (m_tabIndex < 0)
        return -1;
    // Counts just the visible tabs before the selection: with tab 1 of three hidden and tab 2
    // selected the result is 1.
    int visible = 0;
    for (int i = 0; i < m_tabIndex; ++i)
        visible += TabVisible(i) ? 1 : 0;
    return visible;
}

void TWinXPCustomTabControl::SetVisibleTabIndex(int index)
{
    // The reverse mapping: with tab 1 hidden, visible index 1 selects tab 2. A negative index or
    // one past the last visible tab clears the selection.
    int visible = -1;
    for (int i = 0; i < Tabs().Count(); ++i)
        if (TabVisible(i) && ++visible == index) {
            SetTabIndex(i);
            return;
        }
    SetTabIndex(-1);
}

int TWinXPCustomTabControl::FindNextTab(bool forward) const
{
    const int count = m_tabs ? m_tabs->Count() : 0;
    if (count == 0)
        return -1;
    // Without a selection the search starts one step outside: forward from the last index, so that
    // the first step lands on 0, and backward from 0, so that it lands on the last.
    int i = m_tabIndex >= 0 ? m_tabIndex : (forward ? count - 1 : 0);
    for (int step = 0; step < count; ++step) {
        // Adding count keeps the remainder from going negative when stepping back from 0. After
        // count steps the search is back at its start, so a lone visible tab finds itself.
        i = (i + (forward ? 1 : -1) + count) % count;
        if (TabVisible(i))
            return i;
    }
    return -1;
}

void TWinXPCustomTabControl::SelectNextTab(bool forward)
{
    const int next = FindNextTab(forward);
    if (next >= 0 && next != m_tabIndex && CanChange())
        SetTabIndex(next);
}

bool TWinXPCustomTabControl::DialogChar(char16_t character)
{
    if (!isEnabled() || !isVisible())
        return false;
    for (int i = 0; i < Tabs().Count(); ++i) {
        const char16_t accelerator = Accelerator(Tabs().Get(i));
        // A tab that is hidden or can't be shown is passed over, so a later tab with the same
        // accelerator can still answer.
        if (accelerator == 0 || FoldCase(accelerator) != FoldCase(character) || !CanShowTab(i) || !TabVisible(i))
            continue;
        if (CanChange())
            SetTabIndex(i);
        // The key counts as handled even if OnChanging refused the change.
        return true;
    }
    return false;
}

void TWinXPCustomTabControl::InsertControl(QWidget& child)
{
    // The test comes before the reparenting, so a refused widget keeps its parent.
    if (!dynamic_cast<TWinXPTabSheet*>(&child) && &child != m_scroller)
        throw ETabControlError(ClassNameOf(child) + " can't be inserted into " + ClassName() + ".");
    child.setParent(this);
    child.setGeometry(ChildArea());
}

// ---- Mouse, keys, focus --------------------------------------------------------------

int TWinXPCustomTabControl::TabAt(const QPoint& point) const
{
    if (!m_tabRow.contains(point))
        return -1;
    // The leftmost pixel column of a scrolled row stands for the tab just before the visible part:
    // with m_firstVisible 3 it gives 2, and selecting that tab scrolls it into view.
    if (point.x() == m_tabRow.left() && m_firstVisible > 0)
        return m_firstVisible - 1;
    // The selected tab lies over its neighbours.
    if (TabRect(m_tabIndex).contains(point))
        return m_tabIndex;
    const int count = m_tabs ? m_tabs->Count() : 0;
    for (int i = m_firstVisible; i < count; ++i)
        if (TabRect(i).contains(point))
            return i;
    return -1;
}

void TWinXPCustomTabControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int tab = TabAt(event->position().toPoint());
    if (tab >= 0)
        SetTabIndex(tab);
    // The focus moves after the tab change, so a page control passes it to the newly shown page. A
    // press beside the tabs takes the focus too.
    if (focusPolicy() != Qt::NoFocus)
        FocusAfterClick();
}

void TWinXPCustomTabControl::SetHotTab(int tab)
{
    if (tab == m_hotTab)
        return;
    m_hotTab = tab;
    update(m_tabRow);
    m_scroller->update();
}

void TWinXPCustomTabControl::mouseMoveEvent(QMouseEvent* event)
{
    SetHotTab(TabAt(event->position().toPoint()));
}

void TWinXPCustomTabControl::leaveEvent(QEvent* event)
{
    TXPCustomControl::leaveEvent(event);
    SetHotTab(-1);
}

void TWinXPCustomTabControl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        // Qt reports Shift+Tab as Key_Backtab, so either that key or the Shift modifier means
        // backward.
        SelectNextTab(!(mods & Qt::ShiftModifier) && event->key() == Qt::Key_Tab);
        return;
    }
    if (event->key() == Qt::Key_Left && !(mods & ~Qt::KeypadModifier)) {
        // Unlike Ctrl+Tab, the arrow keys stop at the ends; without this test FindNextTab would
        // wrap round.
        if (GetVisibleTabIndex() > 0)
            SelectNextTab(false);
        return;
    }
    if (event->key() == Qt::Key_Right && !(mods & ~Qt::KeypadModifier)) {
        int visible = 0;
        for (int i = 0; i < Tabs().Count(); ++i)
            visible += TabVisible(i) ? 1 : 0;
        if (GetVisibleTabIndex() < visible - 1)
            SelectNextTab(true);
        return;
    }
    TXPCustomControl::keyPressEvent(event);
}

void TWinXPCustomTabControl::focusInEvent(QFocusEvent* event)
{
    TXPCustomControl::focusInEvent(event);
    update(m_tabRow);
}

void TWinXPCustomTabControl::focusOutEvent(QFocusEvent* event)
{
    TXPCustomControl::focusOutEvent(event);
    update(m_tabRow);
}

void TWinXPCustomTabControl::resizeEvent(QResizeEvent* event)
{
    TXPCustomControl::resizeEvent(event);
    // The layout comes first because it moves the scroller, whose position limits ScrollTabs.
    RecalcLayout();
    m_keepSelectedVisible = true;
    ScrollTabs(m_firstVisible);
}

void TWinXPCustomTabControl::changeEvent(QEvent* event)
{
    TXPCustomControl::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        RecalcLayout();
        m_keepSelectedVisible = true;
        ScrollTabs(m_firstVisible);
        update();
    } else if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

// ---- Painting ------------------------------------------------------------------------

void TWinXPCustomTabControl::Paint(QPainter& painter)
{
    const TXPPaintMode mode = GetXPPaintMode();
    // The strip of the row outside the pane.
    const QColor strip = mode == xpmEmulated ? QColor(236, 233, 216) : ToQColor(ControlColor(this));
    painter.fillRect(rect(), strip);
    // The pane edge.
    if (mode == xpmEmulated) {
        DrawNineGrid(m_display, QRect(2, 2, 41, 41), QRect(0, 0, 45, 45), painter, SharedResourceImage("TABPANEEDGE"),
                     true);
    } else if (mode == xpmClassic) {
        qDrawWinPanel(&painter, m_display, palette(), false);
    } else {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        option.rect = m_display;
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }
    SavedClip saved;
    if (!m_scroller->isHidden())
        PushClipRect(painter, m_scroller->geometry(), saved, true);
    const int count = m_tabs ? m_tabs->Count() : 0;
    for (int i = m_firstVisible; i < count; ++i)
        if (i != m_tabIndex)
            DrawTab(painter, i);
    // The selected tab is painted last because its rectangle overlaps its neighbours and the
    // pane's edge.
    if (m_tabIndex >= m_firstVisible)
        DrawTab(painter, m_tabIndex);
    if (!m_scroller->isHidden())
        PopClipRect(painter, saved);
}

void TWinXPCustomTabControl::DrawTab(QPainter& painter, int index)
{
    const QRect tab = TabRect(index);
    if (tab.isEmpty())
        return;
    const bool selected = index == m_tabIndex;
    const TXPPaintMode mode = GetXPPaintMode();
    if (mode == xpmEmulated) {
        // Looks for the nearest visible neighbour on either side, including tabs scrolled out of
        // view; a tab without one gets the image for an end of the row.
        int previous = -1;
        int next = -1;
        for (int i = index - 1; i >= 0 && previous < 0; --i)
            previous = TabVisible(i) ? i : -1;
        for (int i = index + 1; i < m_tabs->Count() && next < 0; ++i)
            next = TabVisible(i) ? i : -1;
        const char* image = previous < 0 && next < 0 ? "TABITEMTOPBOTH"
                            : previous < 0            ? "TABITEMTOPLEFT"
                            : next < 0                ? "TABITEMTOPRIGHT"
                                                      : "TABITEMTOP";
        const int state = selected ? 2 : index == m_hotTab ? 1 : 0;
        // The image stacks 17 pixel cells for normal, hot and selected, so the selected cell
        // starts at y 34. Selected wins over hot.
        QImage cell = SharedResourceImage(image).copy(0, 17 * state, 17, 17);
        if (m_tabPosition == tpBottom)
            cell = cell.mirrored(false, true);
        DrawNineGrid(tab, QRect(5, 5, 7, 7), QRect(0, 0, 17, 17), painter, cell, true);
    } else {
        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = tab;
        option.shape = m_tabPosition == tpTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth;
        if (selected)
            option.state |= QStyle::State_Selected;
        if (index == m_hotTab)
            option.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
    }
    // The different insets keep the caption in place when the selection changes: the first tab
    // starts at 2 unselected and at 0 selected, and 2 + 6 equals 0 + 8.
    QRect text = tab.adjusted(selected ? 8 : 6, 0, 0, selected ? -2 : 0);
    if (m_images && !TabHasNoImage(index)) {
        const int imageIndex = TabImageIndex(index);
        if (imageIndex >= 0 && imageIndex < m_images->Count())
            painter.drawImage(QPoint(text.left(), tab.top() + 2), m_images->Images[static_cast<std::size_t>(imageIndex)]);
        text.setLeft(text.left() + m_images->Width + 2);
    }
    DrawXPCaption(painter, text, ToWideText(m_tabs->Get(index)), font(), clBtnText, haLeft, vaCenter,
                  SmoothDraw() ? xtfSmooth : 0);
    if (selected && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = m_tabPosition == tpTop ? tab.adjusted(3, 3, -3, -2) : tab.adjusted(3, 2, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// ---- Page strings --------------------------------------------------------------------

class TPageControlStrings : public TTabStrings {
public:
    // Presents the pages as tab strings without storing any text itself: captions and objects live
    // in the sheets, in the order of m_pages.
    explicit TPageControlStrings(TWinXPPageControl& owner) : m_owner(owner) {}

    int Count() const override { return m_owner.PageCount(); }
    std::string Get(int index) const override { return Page(index)->Caption(); }
    void Put(int index, const std::string& text) override
    {
        Update update(m_owner);
        Page(index)->SetCaption(text);
    }
    void* Objects(int index) const override { return Page(index)->TabObject(); }
    void InsertObject(int index, const std::string& text, void* object) override
    {
        Update update(m_owner);
        // The sheet is a Qt child of the control, which thereby owns it. Caption and object are
        // set while it belongs to no page list, so SetCaption triggers no refresh. InsertPage
        // clamps the index instead of throwing.
        auto* sheet = new TWinXPTabSheet(&m_owner);
        sheet->SetCaption(text);
        sheet->SetTabObject(object);
        m_owner.InsertPage(sheet, index);
    }
    void Delete(int index) override
    {
        Update update(m_owner);
        // The sheet's destructor takes it out of m_pages through RemovePage, so nothing is erased
        // here.
        delete Page(index);
    }
    void Clear() override
    {
        Update update(m_owner);
        // Runs from the end because each delete shortens m_pages.
        for (int i = Count() - 1; i >= 0; --i)
            delete Page(i);
    }
    void Exchange(int a, int b) override
    {
        Update update(m_owner);
        // These two calls are made for their range check, which throws before the unchecked access
        // below.
        Page(a);
        Page(b);
        std::swap(m_owner.m_pages[static_cast<std::size_t>(a)], m_owner.m_pages[static_cast<std::size_t>(b)]);
    }
    void Move(int from, int to) override
    {
        Update update(m_owner);
        m_owner.MovePage(Page(from), to);
    }

private:
    // Holds the control in update mode for one scope, so the refresh is also released when Page
    // throws.
    struct Update {
        explicit Update(TWinXPPageControl& control) : m_control(control) { m_control.BeginUpdate(); }
        ~Update() { m_control.EndUpdate(); }
        TWinXPPageControl& m_control;
    };
    TWinXPTabSheet* Page(int index) const
    {
        TWinXPTabSheet* page = m_owner.Pages(index);
        if (!page)
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return page;
    }
    TWinXPPageControl& m_owner;
};

// ---- Tab sheet -----------------------------------------------------------------------

TWinXPTabSheet::TWinXPTabSheet(QWidget* parent) : TXPCustomControl(parent)
{
    // NoFocus keeps clicks and the Tab key from focusing the sheet itself. An explicit setFocus
    // still works, and ChangeActivePage relies on that.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

TWinXPTabSheet::~TWinXPTabSheet()
{
    // Unregisters a sheet that is deleted directly. The page control's destructor clears this
    // pointer first, so sheets it destroys as children don't call back into it.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

void TWinXPTabSheet::SetCaption(const std::string& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // A showing tab implies an owner: RemovePage clears m_tabShowing and m_pageControl together,
    // so the pointer needs no test of its own.
    if (m_tabShowing)
        m_pageControl->TabsChanged();
}

void TWinXPTabSheet::SetPageControl(TWinXPPageControl* control)
{
    if (control == m_pageControl)
        return;
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    // With a null control the sheet ends up without a Qt parent, and the caller is responsible for
    // deleting it.
    setParent(control);
    if (control)
        control->InsertPage(this, control->PageCount());
}

int TWinXPTabSheet::PageIndex() const
{
    return m_pageControl ? m_pageControl->IndexOfPage(this) : -1;
}

void TWinXPTabSheet::SetPageIndex(int index)
{
    if (!m_pageControl)
        return;
    TWinXPPageControl* control = m_pageControl;
    // Too large an index means the last place; a negative one is ignored by MovePage. Either way
    // the page's tab is selected afterwards.
    control->MovePage(this, std::min(index, control->PageCount() - 1));
    control->SetTabIndex(PageIndex());
}

void TWinXPTabSheet::SetTabVisible(bool visible)
{
    if (visible == m_tabVisible)
        return;
    m_tabVisible = visible;
    UpdateTabShowing();
}

void TWinXPTabSheet::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    if (m_tabShowing)
        m_pageControl->TabsChanged();
}

void TWinXPTabSheet::UpdateTabShowing()
{
    // A tab shows when the sheet has a control and is marked visible. Just the transitions are
    // reported, so repeated calls cause no refresh.
    const bool showing = m_pageControl && m_tabVisible;
    if (showing == m_tabShowing)
        return;
    m_tabShowing = showing;
    if (m_pageControl)
        m_pageControl->TabShowingChanged(this, showing);
}

void TWinXPTabSheet::showEvent(QShowEvent* event)
{
    TXPCustomControl::showEvent(event);
    // Qt also sends this event when the window around the shown page appears, so OnShow isn't
    // limited to page changes.
    if (OnShow)
        OnShow(*this);
}

void TWinXPTabSheet::hideEvent(QHideEvent* event)
{
    TXPCustomControl::hideEvent(event);
    if (OnHide)
        OnHide(*this);
}

void TWinXPTabSheet::Paint(QPainter&)
{
    // The page control's pane shows through.
}

// ---- Page control --------------------------------------------------------------------

TWinXPPageControl::TWinXPPageControl(QWidget* parent) : TWinXPCustomTabControl(parent) {}

TWinXPPageControl::~TWinXPPageControl()
{
    // The sheets are Qt children and are deleted after this body, by the base class. Without their
    // back pointer cleared they would call RemovePage on a half destroyed control.
    for (TWinXPTabSheet* page : m_pages)
        page->m_pageControl = nullptr;
    m_pages.clear();
    m_activePage = nullptr;
}

std::unique_ptr<TTabStrings> TWinXPPageControl::CreateTabs()
{
    return std::make_unique<TPageControlStrings>(*this);
}

TWinXPTabSheet* TWinXPPageControl::Pages(int index) const
{
    // Null for an index out of range, including -1 for no selection; the callers here test for it.
    return index >= 0 && index < PageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int TWinXPPageControl::IndexOfPage(const TWinXPTabSheet* page) const
{
    const auto at = std::find(m_pages.begin(), m_pages.end(), page);
    return at == m_pages.end() ? -1 : static_cast<int>(at - m_pages.begin());
}

TWinXPTabSheet* TWinXPPageControl::AddPage(const std::string& caption)
{
    Tabs().Add(caption);
    return m_pages.back();
}

bool TWinXPPageControl::CanShowTab(int index) const
{
    const TWinXPTabSheet* page = Pages(index);
    return page && page->isEnabled();
}

bool TWinXPPageControl::TabVisible(int index) const
{
    const TWinXPTabSheet* page = Pages(index);
    return page && page->TabVisible();
}

bool TWinXPPageControl::TabHasNoImage(int index) const
{
    const TWinXPTabSheet* page = Pages(index);
    // An index outside the image list counts as no image, so TabWidth reserves no space for it:
    // with 3 images, both -1 and 3 do.
    return page && (page->ImageIndex() < 0 || !Images() || page->ImageIndex() >= Images()->Count());
}

int TWinXPPageControl::TabImageIndex(int index) const
{
    const TWinXPTabSheet* page = Pages(index);
    return page ? page->ImageIndex() : -1;
}

void TWinXPPageControl::InsertControl(QWidget& child)
{
    auto* sheet = dynamic_cast<TWinXPTabSheet*>(&child);
    if (!sheet)
        throw ETabControlError(ClassNameOf(child) + " can't be inserted into " + ClassName() + ".");
    sheet->SetPageControl(this);
}

void TWinXPPageControl::InsertPage(TWinXPTabSheet* page, int index)
{
    BeginUpdate();
    // Indexes are clamped: 5 with two pages appends at 2. The page must not be in another
    // control's list any more; SetPageControl sees to that.
    m_pages.insert(m_pages.begin() + std::clamp(index, 0, PageCount()), page);
    page->m_pageControl = this;
    page->setParent(this);
    page->setGeometry(ChildArea());
    page->hide();
    // Needs m_pageControl set, since that is half of the showing condition. The refresh it asks
    // for waits for EndUpdate.
    page->UpdateTabShowing();
    EndUpdate();
}

void TWinXPPageControl::TabShowingChanged(TWinXPTabSheet* page, bool showing)
{
    if (showing) {
        TabsChanged();
        return;
    }
    BeginUpdate();
    update(TabRowRect());
    // The selection is pointed at the page whose tab has just gone. The TabsChanged run by
    // EndUpdate then finds that index not visible and moves to the first visible tab.
    if (page == m_activePage && IndexOfPage(page) >= 0)
        m_tabIndex = std::min(IndexOfPage(page), PageCount() - 1);
    ReapplyTabIndex();
    EndUpdate();
}

void TWinXPPageControl::RemovePage(TWinXPTabSheet* page)
{
    const int index = IndexOfPage(page);
    if (index < 0)
        return;
    // The next page with a visible tab, wrapping round.
    TWinXPTabSheet* next = nullptr;
    // Removing the last of three pages tries index 0 first. The final step arrives at the page
    // itself, which the test after the loop rejects.
    for (int step = 1; step <= PageCount() && !next; ++step) {
        TWinXPTabSheet* candidate = m_pages[static_cast<std::size_t>((index + step) % PageCount())];
        if (candidate->TabVisible())
            next = candidate;
    }
    if (next == page)
        next = nullptr;
    const bool wasActive = page == m_activePage;
    BeginUpdate();
    m_pages.erase(m_pages.begin() + index);
    // Both fields are cleared directly, since going through UpdateTabShowing would notify this
    // control about a page it no longer holds.
    page->m_tabShowing = false;
    page->m_pageControl = nullptr;
    if (wasActive) {
        // The shown page goes: the next page with a visible tab is shown instead.
        page->hide();
        // Cleared before EndUpdate refreshes, because the page may be in the middle of its
        // destructor. The index of `next` is looked up after the erase and so already allows for
        // the shift.
        m_activePage = nullptr;
        m_tabIndex = next ? IndexOfPage(next) : -1;
    } else if (m_activePage) {
        // Removing another page leaves the shown page as it is.
        m_tabIndex = IndexOfPage(m_activePage);
    }
    EndUpdate();
}

void TWinXPPageControl::MovePage(TWinXPTabSheet* page, int index)
{
    const int from = IndexOfPage(page);
    if (from < 0 || index < 0 || index >= PageCount())
        return;
    BeginUpdate();
    m_pages.erase(m_pages.begin() + from);
    // `index` is the place after the removal. Moving the shown page A of A, B, C to 2 gives B, C,
    // A, and m_tabIndex follows from 0 to 2.
    m_pages.insert(m_pages.begin() + index, page);
    // The selected tab follows the shown page.
    if (m_activePage)
        m_tabIndex = IndexOfPage(m_activePage);
    EndUpdate();
}

void TWinXPPageControl::SetActivePage(TWinXPTabSheet* page)
{
    if (page && page->PageControl() != this)
        return;
    // The page is changed before the tab, and the tab follows only if the page really became
    // active. SetTabIndex comes back here with the same page, finds nothing to change, and its
    // m_changing flag ends the round trip.
    ChangeActivePage(page);
    if (page && page == m_activePage)
        SetTabIndex(IndexOfPage(page));
    else if (!page)
        SetTabIndex(-1);
}

void TWinXPPageControl::ChangeActivePage(TWinXPTabSheet* page)
{
    if (page == m_activePage)
        return;
    TWinXPTabSheet* previous = m_activePage;
    bool focusOnPage = false;
    QWidget* focus = QApplication::focusWidget();
    if (previous && focus && previous->isAncestorOf(focus)) {
        // The focus is first taken from the control inside the old page to the page itself. If it
        // doesn't arrive there, for instance because a handler took it back, the change is dropped
        // and the tab index returns to the old page.
        previous->setFocus(Qt::OtherFocusReason);
        if (QApplication::focusWidget() != previous) {
            m_tabIndex = IndexOfPage(previous);
            update(TabRowRect());
            return;
        }
        focusOnPage = true;
    }
    if (page) {
        // The new page is shown and focused before the old one is hidden; hiding the page that
        // holds the focus would make Qt choose another widget for it.
        page->setGeometry(ChildArea());
        page->raise();
        page->show();
        if (focusOnPage) {
            if (page->isEnabled() && page->isVisible())
                page->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        }
    } else if (focusOnPage) {
        setFocus(Qt::OtherFocusReason);
    }
    if (previous)
        previous->hide();
    // Stored last, so OnShow and OnHide handlers that run during the switch still find the
    // previous page active.
    m_activePage = page;
    // The focus rested on the sheet just for the handover and goes on to its first usable control,
    // if there is one.
    if (page && QApplication::focusWidget() == page)
        if (QWidget* first = FirstFocusable(page))
            first->setFocus(Qt::TabFocusReason);
}

void TWinXPPageControl::ApplyTabIndex(int index)
{
    // Index -1 gives a null page, which hides the shown one and leaves the pane empty.
    SetActivePage(Pages(index));
}

void TWinXPPageControl::FocusAfterClick()
{
    if (PassFocusOnChange() && m_activePage) {
        // With focus passing on, a click on a tab goes to the page's first usable control, or to
        // the sheet itself if it has none.
        QWidget* first = FirstFocusable(m_activePage);
        (first ? first : m_activePage)->setFocus(Qt::MouseFocusReason);
        return;
    }
    setFocus(Qt::MouseFocusReason);
}
