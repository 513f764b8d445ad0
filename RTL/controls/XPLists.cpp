/*
 * Implements a list box with optional check boxes, columns and multiple selection, together with
 * the string list that holds its items. A change to the strings calls back into the owner, which
 * measures the items again, updates its scroll bars and repaints; between BeginUpdate and
 * EndUpdate this is put off to the end. Mouse, keys and type-ahead all go through SetItemIndex,
 * which scrolls through SetTopIndex and raises Click unless clickLock or mouseSelection holds it
 * back. Layout must have set the list size before row counts, hit tests and painting can be right.
 */
#include "RTL/controls/XPLists.h"

#include "RTL/controls/AlphaImage.h"
#include "RTL/rt_StrUtils.h"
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
#include <qdrawutil.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The frame of the list: a border and one more pixel in the XP looks, the sunken
// client edge in the classic look; both two pixels wide.
constexpr int kFrame = 2;

}  // namespace

// ---- Strings -------------------------------------------------------------------------

void TXPListBoxStrings::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

// The reference points into the item vector, so it is good only until the strings are next
// changed.
const std::string& TXPListBoxStrings::Strings(int index) const
{
    CheckIndex(index);
    return m_items[static_cast<std::size_t>(index)].text;
}

TXPListItem& TXPListBoxStrings::Item(int index)
{
    CheckIndex(index);
    return *m_items[static_cast<std::size_t>(index)].item;
}

const TXPListItem& TXPListBoxStrings::Item(int index) const
{
    CheckIndex(index);
    return *m_items[static_cast<std::size_t>(index)].item;
}

void* TXPListBoxStrings::Objects(int index) const
{
    return Item(index).StdObject;
}

void TXPListBoxStrings::PutObject(int index, void* object)
{
    Item(index).StdObject = object;
}

// Only the text changes; the item's object, check state and selection stay. The scroll width is
// measured again because the new text may be the widest, or may replace the widest.
void TXPListBoxStrings::Put(int index, const std::string& text)
{
    CheckIndex(index);
    m_items[static_cast<std::size_t>(index)].text = text;
    if (Updating())
        return;
    m_owner.update();
    m_owner.UpdateScrollWidth();
}

// The one ordering used for sorting, inserting and IndexOf, so all three agree on which texts are
// equal. The plain comparison ignores ASCII case and its result is brought down to -1, 0 or 1.
int TXPListBoxStrings::CompareStrings(const std::string& a, const std::string& b) const
{
    if (m_owner.AlphaNumericSorting())
        return CompareNatural(a, b, false);
    const int r = platform::AsciiCompareNoCase(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Binary search, which needs the items to be in CompareStrings order already. Adding "b" to "a",
// "B", "c" gives position 2, behind the equal "B".
int TXPListBoxStrings::SortedPosition(const std::string& text) const
{
    // After the equal ones: duplicates keep the order they were added in.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), text, [this](const std::string& t, const Entry& e) {
        return CompareStrings(t, e.text) < 0;
    });
    return static_cast<int>(at - m_items.begin());
}

int TXPListBoxStrings::InsertItem(int index, const std::string& text, void* object)
{
    // The current item's text is copied before the insert, because the insert shifts positions and
    // may move the strings in memory.
    const int current = m_owner.m_itemIndex;
    const std::string currentText = current >= 0 && current < Count() ? Strings(current) : std::string();
    // The item data has its own allocation, so its address holds while the vector grows or is
    // reordered.
    auto item = std::make_unique<TXPListItem>();
    item->StdObject = object;
    m_items.insert(m_items.begin() + index, Entry{text, std::move(item)});
    if (Updating())
        return index;
    if (current >= 0)
        for (int i = 0; i < Count(); ++i)
            if (m_items[static_cast<std::size_t>(i)].text == currentText) {
                m_owner.m_itemIndex = i;
                break;
            }
    // The owner is told after the index has been settled, since the bar updates read the new
    // count.
    m_owner.ItemUpdate();
    m_owner.update();
    return index;
}

int TXPListBoxStrings::AddObject(const std::string& text, void* object)
{
    // Taken before the insert. The first item added to a list with no current item becomes
    // current, with clickLock raised so that filling the list does not look like a user's click.
    const bool wasEmptySelection = m_owner.m_itemIndex == -1;
    const int index = InsertItem(m_sorted ? SortedPosition(text) : Count(), text, object);
    if (!Updating() && wasEmptySelection) {
        ++m_owner.clickLock;
        m_owner.SetItemIndex(0);
        --m_owner.clickLock;
        m_owner.FirstItemAdded();
    }
    return index;
}

void TXPListBoxStrings::InsertObject(int index, const std::string& text, void* object)
{
    // A position chosen by the caller could break the order that SortedPosition searches by.
    if (m_sorted)
        throw std::logic_error("Operation not allowed on sorted list");
    // An index equal to Count() is allowed here and appends, which is why CheckIndex cannot be
    // used.
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, text, object);
}

void TXPListBoxStrings::Delete(int index)
{
    CheckIndex(index);
    m_items.erase(m_items.begin() + index);
    if (Updating())
        return;
    // Both setters are given their own current values to bring them back into range: with the last
    // of five items current and deleted, index 4 becomes 3. The clickLock keeps this correction
    // from raising Click.
    m_owner.SetTopIndex(m_owner.m_topIndex);
    ++m_owner.clickLock;
    m_owner.SetItemIndex(m_owner.m_itemIndex);
    --m_owner.clickLock;
    m_owner.ItemUpdate();
    m_owner.update();
}

void TXPListBoxStrings::Clear()
{
    m_items.clear();
    if (Updating())
        return;
    m_owner.m_itemIndex = -1;
    m_owner.m_topIndex = 0;
    // These may still name items that are now gone, so they are dropped together with the
    // selection.
    m_owner.m_hotIndex = m_owner.m_pointerItem = m_owner.m_pressedCheck = -1;
    m_owner.ItemUpdate();
    m_owner.update();
}

void TXPListBoxStrings::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(m_items[static_cast<std::size_t>(a)], m_items[static_cast<std::size_t>(b)]);
    if (!Updating())
        m_owner.update();
}

// The target is the position after the removal: moving 0 to 3 in A, B, C, D gives B, C, D, A. Both
// indexes must name existing items.
void TXPListBoxStrings::Move(int from, int to)
{
    CheckIndex(from);
    CheckIndex(to);
    Entry moved = std::move(m_items[static_cast<std::size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(moved));
    if (!Updating())
        m_owner.update();
}

// The update bracket makes the owner measure and repaint once at the end instead of once for each
// text. Add puts every text in its sorted place when sorting is on.
void TXPListBoxStrings::Assign(const std::vector<std::string>& texts)
{
    BeginUpdate();
    Clear();
    for (const std::string& text : texts)
        Add(text);
    EndUpdate();
}

// A linear search in list order that returns the first match under CompareStrings, so "ABC" finds
// "abc".
int TXPListBoxStrings::IndexOf(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(m_items[static_cast<std::size_t>(i)].text, text) == 0)
            return i;
    return -1;
}

void TXPListBoxStrings::Sort()
{
    // The sort is stable, so texts that compare equal keep their order, as SortedPosition also
    // does for added ones.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Entry& a, const Entry& b) { return CompareStrings(a.text, b.text) < 0; });
}

void TXPListBoxStrings::SetSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    m_sorted = sorted;
    if (sorted)
        Sort();
}

void TXPListBoxStrings::EndUpdate()
{
    // Only the outermost EndUpdate does the work, and a call without a matching BeginUpdate is
    // ignored.
    if (m_updating == 0 || --m_updating > 0)
        return;
    if (Count() == 0)
        m_owner.m_hotIndex = m_owner.m_pointerItem = m_owner.m_pressedCheck = -1;
    // Catches up on what the single changes skipped. The top and current index may lie past the
    // new end, so both are clamped again, and a list without a current item gets the first one. An
    // empty list ends up at -1, as SetItemIndex(0) is then limited to count - 1.
    m_owner.SetTopIndex(m_owner.m_topIndex);
    ++m_owner.clickLock;
    if (m_owner.m_itemIndex == -1)
        m_owner.SetItemIndex(0);
    m_owner.SetItemIndex(m_owner.m_itemIndex);
    --m_owner.clickLock;
    m_owner.ItemUpdate();
    m_owner.update();
}

// ---- List box ------------------------------------------------------------------------

TXPListBox::TXPListBox(QWidget* parent)
    : TXPCustomControl(parent),
      m_items(std::make_unique<TXPListBoxStrings>(*this)),
      m_verticalBar(new TXPScrollBar(this)),
      m_bottomStrip(new QWidget(this)),
      m_cornerBox(new QWidget(m_bottomStrip)),
      m_horizontalBar(new TXPScrollBar(m_bottomStrip))
{
    // Qt no longer clears the background before painting, so Paint has to fill the space beside
    // the items itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is down, and the hot item would not
    // follow the pointer.
    setMouseTracking(true);
    setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    m_verticalBar->SetEmbedded(true);
    m_verticalBar->SetKind(sbVertical);
    m_verticalBar->SetSmallChange(1);
    // Neither bar takes the focus, so a click on one leaves the keys with the list.
    m_verticalBar->setFocusPolicy(Qt::NoFocus);
    m_verticalBar->hide();
    m_verticalBar->OnChange = [this](TXPScrollBar& bar) {
        // With columns the list scrolls sideways only, so this bar then has no say over the top
        // index.
        if (m_columns == 0)
            SetTopIndex(bar.Position());
    };
    m_cornerBox->setAutoFillBackground(true);
    m_horizontalBar->SetEmbedded(true);
    m_horizontalBar->SetKind(sbHorizontal);
    m_horizontalBar->SetSmallChange(4);
    m_horizontalBar->SetLargeChange(40);
    m_horizontalBar->setFocusPolicy(Qt::NoFocus);
    m_horizontalBar->hide();
    m_bottomStrip->hide();
    // The bar's unit depends on the mode: pixels in a single column, whole columns otherwise. With
    // 5 rows per column, position 2 makes item 10 the top one.
    m_horizontalBar->OnChange = [this](TXPScrollBar& bar) {
        if (m_columns == 0)
            SetHorizontalOffset(bar.Position());
        else
            SetTopIndex(bar.Position() * m_rowsPerColumn);
    };
    m_dragTimer.OnTimer = [this] { DragTick(); };
    resize(121, 97);
    // Comes last, since it reads the bars and the item list set up above.
    Layout();
}

TXPListBox::~TXPListBox()
{
    // The items go first, while the owner they report to still exists.
    m_items.reset();
}

void TXPListBox::SetItems(const std::vector<std::string>& texts)
{
    m_items->Assign(texts);
    ItemUpdate();
}

// ---- Geometry ------------------------------------------------------------------------

QPoint TXPListBox::ToList(const QPoint& widgetPoint) const
{
    return widgetPoint - contentsRect().topLeft();
}

// Two pixels go on top of the box for spacing, so the emulated look gives 13 + 2 = 15.
// DrawCheckBox takes the two off again to get the box size, so both must change together.
int TXPListBox::CheckColumnWidth() const
{
    if (!m_useCheckBoxes)
        return 0;
    const TXPPaintMode mode = GetXPPaintMode();
    const int box = mode == xpmEmulated ? 13
                    : mode == xpmThemed ? style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
                                        : GetCheckBoxSize().width();
    return box + 2;
}

int TXPListBox::ColumnWidth() const
{
    if (m_columns > 0)
        return m_listWidth / static_cast<int>(m_columns);
    // A row is at least as wide as the view, so that its selection fills the line even when the
    // texts are short.
    return std::max(m_listWidth, m_scrollWidth);
}

int TXPListBox::ColumnCount() const
{
    // Rounds up: 10 items in columns of 4 rows need (10 - 1) / 4 + 1 = 3 columns.
    return (m_items->Count() - 1) / std::max(m_rowsPerColumn, 1) + 1;
}

// Gives the place relative to the top item, also for items scrolled out of view. With 5 rows, an
// item two before the top has offset -2; the division yields column 0 and row -2, which are
// corrected to column -1 and row 3.
QRect TXPListBox::ItemRect(int index) const
{
    const int offset = index - m_topIndex;
    int left = -m_horizontalOffset;
    int top = offset * m_rowHeight;
    if (m_columns > 0) {
        const int rows = std::max(m_rowsPerColumn, 1);
        // Floor division, so items before the top fall in earlier columns.
        int column = offset / rows;
        int row = offset % rows;
        if (row < 0) {
            row += rows;
            --column;
        }
        top = row * m_rowHeight;
        left = column * ColumnWidth();
    }
    return QRect(left, top, ColumnWidth(), m_rowHeight);
}

QRect TXPListBox::TextRect(int index) const
{
    return ItemRect(index).adjusted(CheckColumnWidth(), 0, 0, 0);
}

QRect TXPListBox::CheckRect(int index) const
{
    const QRect item = ItemRect(index);
    return QRect(item.left(), item.top(), CheckColumnWidth(), item.height());
}

// Returns an index that may lie outside the items, so callers check it. In a single column a point
// above gives the index before the top and one below the rows gives -1; with columns, a point
// below gives the first index after the visible page. Unbounded skips the lower limit, which lets
// a drag run past the edge.
int TXPListBox::ItemAtPos(const QPoint& point, bool unbounded) const
{
    const int h = std::max(m_rowHeight, 1);
    const int t = m_topIndex;
    if (m_columns == 0) {
        if (!unbounded) {
            if (point.y() < 0)
                return t - 1;
            // The extra row is the partly visible one at the bottom, which can be clicked too.
            if (point.y() >= std::min(m_visibleCount + 1, m_items->Count() - t) * h)
                return -1;
        }
        return point.y() / h + t;
    }
    if (point.y() < 0)
        return t - 1;
    if (!unbounded && point.y() >= m_rowsPerColumn * h)
        return m_rowsPerColumn * static_cast<int>(m_columns) + t;
    const int width = std::max(ColumnWidth(), 1);
    return (point.x() / width) * m_rowsPerColumn + point.y() / h + t;
}

bool TXPListBox::InCheckColumn(const QPoint& point) const
{
    if (!m_useCheckBoxes)
        return false;
    if (m_columns > 0)
        return point.x() % std::max(ColumnWidth(), 1) < CheckColumnWidth();
    // The check column scrolls along with the text: 15 pixels wide and scrolled by 10, only the
    // first 5 pixels still count.
    return point.x() < CheckColumnWidth() - m_horizontalOffset;
}

// Works out the row height and from it how many rows fit, so it has to run again when the font,
// style, check boxes, item height or list height change.
void TXPListBox::RecomputeRowHeight()
{
    int height = 1;
    if (m_style == lbOwnerDrawFixed) {
        height = m_itemHeight;
    } else if (m_useCheckBoxes) {
        const TXPPaintMode mode = GetXPPaintMode();
        height = mode == xpmClassic  ? GetCheckBoxSize().height()
                 : mode == xpmEmulated ? 13 + 3
                                       : style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this) + 3;
    }
    // Takes the height by reference, so a measurement can replace it. For the standard style the
    // font height is applied afterwards and stays the lower limit.
    MeasureItemHeight(height);
    if (m_style == lbStandard)
        height = std::max(height, QFontMetrics(font()).height());
    m_rowHeight = std::max(height, 1);
    // Only whole rows count, and at least one: a height of 90 with rows of 16 gives 5. The zero
    // m_rowsPerColumn set below for a single column is what makes the Left and Right keys stay
    // put.
    const int rows = std::max(m_listHeight / m_rowHeight, 1);
    if (m_columns > 0) {
        m_rowsPerColumn = rows;
        m_visibleCount = rows * static_cast<int>(m_columns);
    } else {
        m_rowsPerColumn = 0;
        m_visibleCount = rows;
    }
    UpdateVerticalBar();
}

void TXPListBox::MeasureItemHeight(int&) {}

void TXPListBox::Layout()
{
    // RecomputeRowHeight ends in UpdateVerticalBar, which calls Layout when it shows or hides the
    // bar. The flag stops that circle.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const QRect client = contentsRect();
    const int thickness = XPColors.ScrollButtonSize;
    // Asks isHidden rather than isVisible, because isVisible is also false while a parent is not
    // on screen, as before the window is first shown.
    const bool vertical = !m_verticalBar->isHidden();
    const bool horizontal = !m_horizontalBar->isHidden();
    m_listWidth = client.width() - (vertical ? thickness : 0);
    m_listHeight = client.height() - (horizontal ? thickness : 0);
    m_bottomStrip->setVisible(horizontal);
    m_cornerBox->setVisible(vertical);
    // The bottom of a QRect is its last row, not the one after, hence the + 1. The strip spans the
    // full width, and the corner box fills the square where both bars would meet.
    m_bottomStrip->setGeometry(client.left(), client.bottom() + 1 - thickness, client.width(), thickness);
    m_cornerBox->setGeometry(client.width() - thickness, 0, thickness, thickness);
    m_horizontalBar->setGeometry(0, 0, client.width() - (vertical ? thickness : 0), thickness);
    m_verticalBar->setGeometry(client.right() + 1 - thickness, client.top(), thickness, m_listHeight);
    // Must follow the new list height, from which the number of visible rows is taken.
    RecomputeRowHeight();
    m_inLayout = false;
}

void TXPListBox::UpdateVerticalBar()
{
    const int count = m_items->Count();
    TXPScrollBar& bar = *m_verticalBar;
    bar.SetPageSize(0);
    if (count > 0) {
        bar.SetParams(m_topIndex, 0, count - 1);
        bar.SetPageSize(std::min(m_visibleCount, count - 1));
        // Clamped before the cast, since a page beyond 32767 would not fit the 16-bit step, and a
        // short page would give a step of 0 or less.
        bar.SetLargeChange(static_cast<std::int16_t>(std::clamp(bar.PageSize() - 1, 1, 32767)));
    }
    bool show = false;
    if (m_columns == 0)
        show = m_scrollBars == pssVertical || m_scrollBars == pssBoth ||
               ((m_scrollBars == pssAuto || m_scrollBars == pssAutoVertical) && count > m_visibleCount);
    // Layout runs only when the visibility really changes, as it is then that the list width
    // changes.
    if (show != !bar.isHidden()) {
        bar.setVisible(show);
        Layout();
    }
}

void TXPListBox::UpdateHorizontalBar()
{
    const int count = m_items->Count();
    TXPScrollBar& bar = *m_horizontalBar;
    bar.SetPageSize(0);
    bool wanted = false;
    // In a single column the range is the width in pixels; with columns it counts columns, and the
    // bar is wanted once there are more of them than fit side by side.
    if (m_columns == 0) {
        if (m_scrollWidth != 0) {
            bar.SetParams(m_horizontalOffset, 0, m_scrollWidth - 1);
            bar.SetPageSize(std::min(m_listWidth, m_scrollWidth - 1));
        }
        wanted = m_scrollWidth > m_listWidth;
    } else {
        if (count > 0) {
            bar.SetParams(m_topIndex / std::max(m_rowsPerColumn, 1), 0, ColumnCount() - 1);
            bar.SetPageSize((count - 1) / static_cast<int>(m_columns));
            bar.SetLargeChange(static_cast<std::int16_t>(std::clamp(m_verticalBar->PageSize() - 1, 1, 32767)));
        }
        wanted = ColumnCount() > static_cast<int>(m_columns);
    }
    const bool show = m_scrollBars == pssHorizontal || m_scrollBars == pssBoth ||
                      ((m_scrollBars == pssAuto || m_scrollBars == pssAutoHorizontal) && wanted);
    if (show != !bar.isHidden()) {
        bar.setVisible(show);
        if (!show)
            m_horizontalOffset = 0;
        Layout();
    }
}

// Measures every text, so its cost grows with the list. The 4 pixels are room around the text,
// which is drawn 2 pixels in.
void TXPListBox::UpdateScrollWidth()
{
    if (m_columns > 0) {
        m_scrollWidth = ColumnWidth();
    } else {
        const QFontMetrics metrics(font());
        int widest = 0;
        for (int i = 0; i < m_items->Count(); ++i) {
            const std::string& text = m_items->Strings(i);
            if (!text.empty())
                widest = std::max(widest, metrics.horizontalAdvance(platform::ToQString(text)));
        }
        m_scrollWidth = widest + 4 + CheckColumnWidth();
    }
    UpdateHorizontalBar();
}

void TXPListBox::ItemUpdate()
{
    if (m_items->Updating())
        return;
    UpdateScrollWidth();
    UpdateVerticalBar();
    // With columns the horizontal bar takes its large step from the vertical bar's page size,
    // which has only just been set, so it is updated a second time.
    if (m_columns > 0)
        UpdateHorizontalBar();
}

void TXPListBox::SyncScrollPosition()
{
    if (m_columns == 0)
        m_verticalBar->SetPosition(m_topIndex);
    else
        m_horizontalBar->SetPosition(m_topIndex / std::max(m_rowsPerColumn, 1));
}

void TXPListBox::SetHorizontalOffset(int offset)
{
    int clamped = 0;
    if (m_columns == 0)
        clamped = std::clamp(offset, 0, std::max(0, m_scrollWidth - m_listWidth));
    // Also ends the exchange with the bar, whose OnChange leads back here.
    if (clamped == m_horizontalOffset)
        return;
    m_horizontalOffset = clamped;
    m_horizontalBar->SetPosition(m_horizontalOffset);
    update();
}

// ---- Index, top and selection --------------------------------------------------------

void TXPListBox::SetItemIndex(int index)
{
    const int count = m_items->Count();
    int n = index;
    if (n < 0)
        n = m_buttonHeld ? 0 : -1;
    if (n >= count)
        n = count - 1;
    if (n == m_itemIndex) {
        // The flag covers one call only, so it is cleared on each way out.
        mouseSelection = false;
        return;
    }
    const int old = m_itemIndex;
    m_itemIndex = n;
    if (!m_multiSelect) {
        if (old >= 0 && old < count)
            m_items->Item(old).Selected = false;
        if (n >= 0)
            m_items->Item(n).Selected = true;
    }
    // A visible item needs no scrolling. Otherwise an item above becomes the top row and one below
    // the last row: with 5 visible rows, going to item 12 makes 12 - 5 + 1 = 8 the top. During a
    // mouse press nothing scrolls, so the row stays under the pointer.
    if (n < 0 || (m_topIndex <= n && n < m_topIndex + m_visibleCount)) {
        SyncScrollPosition();
    } else if (!mouseSelection) {
        if (n < m_topIndex || m_visibleCount == 0 || m_columns > 0)
            SetTopIndex(n);
        else
            SetTopIndex(n - m_visibleCount + 1);
    }
    update();
    if (n >= 0 && clickLock == 0 && !mouseSelection)
        Click();
    mouseSelection = false;
}

void TXPListBox::SetTopIndex(int index)
{
    const int count = m_items->Count();
    int n = index;
    if (m_columns > 0) {
        // The furthest top leaves the last page filled: 23 items in columns of 5 with 2 columns
        // visible make 5 * 5 - 10 = 15. The index is then rounded down to the start of a column,
        // 13 to 10, as ItemRect takes the top item to be the first in its column.
        const int m = std::max(ColumnCount() * m_rowsPerColumn - m_visibleCount, 0);
        n = std::min(n, m);
        if (m_rowsPerColumn > 0)
            n -= ((n % m_rowsPerColumn) + m_rowsPerColumn) % m_rowsPerColumn;
    } else if (n > count - m_visibleCount) {
        n = count - m_visibleCount;
    }
    n = std::max(n, 0);
    if (n == m_topIndex)
        return;
    // Stored before the bar is moved, so that a bar reporting the same position back meets the
    // early return above.
    m_topIndex = n;
    SyncScrollPosition();
    update();
}

bool TXPListBox::Selected(int index) const
{
    return index >= 0 && index < m_items->Count() && m_items->Item(index).Selected;
}

void TXPListBox::SetSelected(int index, bool selected)
{
    if (index < 0 || index >= m_items->Count() || m_items->Item(index).Selected == selected)
        return;
    m_items->Item(index).Selected = selected;
    // In single selection the marks change along with the current item, and SetItemIndex repaints
    // for that.
    if (m_multiSelect)
        update();
}

TCheckBoxState TXPListBox::State(int index) const
{
    return index >= 0 && index < m_items->Count() ? m_items->Item(index).State : cbUnchecked;
}

// Raises ClickCheck for a change made by the program as well as by the user, but only when the
// state really changes and check boxes are in use.
void TXPListBox::SetState(int index, TCheckBoxState state)
{
    if (index < 0 || index >= m_items->Count() || m_items->Item(index).State == state)
        return;
    m_items->Item(index).State = state;
    update();
    if (m_useCheckBoxes)
        ClickCheck();
}

bool TXPListBox::Checked(int index) const
{
    return State(index) == cbChecked;
}

void TXPListBox::SetChecked(int index, bool checked)
{
    SetState(index, checked ? cbChecked : cbUnchecked);
}

// Clears every mark but one. An index outside the list, such as -1, clears them all.
void TXPListBox::SelectOnly(int index)
{
    for (int i = 0; i < m_items->Count(); ++i)
        SetSelected(i, i == index);
}

void TXPListBox::Click()
{
    if (OnClick)
        OnClick(*this);
}

void TXPListBox::ClickCheck()
{
    if (OnClickCheck)
        OnClickCheck(*this);
}

// ---- Properties ----------------------------------------------------------------------

void TXPListBox::SetStyle(TXPListBoxStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    RecomputeRowHeight();
    update();
}

void TXPListBox::SetItemHeight(int height)
{
    if (height == m_itemHeight)
        return;
    m_itemHeight = height;
    RecomputeRowHeight();
    update();
}

void TXPListBox::SetColumns(std::uint32_t columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    if (columns != 0)
        m_horizontalOffset = 0;
    // The row counts come first, because the scroll range and the bars set by ItemUpdate are
    // worked out from them.
    RecomputeRowHeight();
    ItemUpdate();
    update();
}

void TXPListBox::SetUseCheckBoxes(bool use)
{
    if (use == m_useCheckBoxes)
        return;
    m_useCheckBoxes = use;
    RecomputeRowHeight();
    ItemUpdate();
    update();
}

void TXPListBox::SetScrollBars(TXPScrollStyle bars)
{
    if (bars == m_scrollBars)
        return;
    m_scrollBars = bars;
    UpdateVerticalBar();
    UpdateHorizontalBar();
    update();
}

void TXPListBox::SetMultiSelect(bool multi)
{
    if (multi == m_multiSelect)
        return;
    m_multiSelect = multi;
    // Single selection allows one mark at most, so the others are dropped in favour of the current
    // item.
    if (!multi)
        SelectOnly(m_itemIndex);
}

void TXPListBox::SetSorted(bool sorted)
{
    m_items->SetSorted(sorted);
    update();
}

void TXPListBox::SetAlphaNumericSorting(bool natural)
{
    if (natural == m_alphaNumericSorting)
        return;
    m_alphaNumericSorting = natural;
    if (m_items->Sorted()) {
        // SetSorted ignores a value it already has, so sorting is switched off and on again to
        // apply the new comparison.
        m_items->SetSorted(false);
        m_items->SetSorted(true);
        update();
    }
}

// ---- Text queries --------------------------------------------------------------------

int TXPListBox::GetTextLen()
{
    m_textCache = m_itemIndex >= 0 && m_itemIndex < m_items->Count() ? m_items->Strings(m_itemIndex) : std::string();
    return static_cast<int>(m_textCache.size());
}

int TXPListBox::GetTextBuf(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    // Leaves one byte for the terminator: a size of 5 takes at most 4 characters. The count
    // returned does not include the terminator.
    const int count = std::min(static_cast<int>(m_textCache.size()), size - 1);
    std::memcpy(buffer, m_textCache.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

void TXPListBox::SetTextBuf(const std::string& text)
{
    // A text that is not in the list gives -1 and so clears the current item.
    SetItemIndex(m_items->IndexOf(text));
}

// ---- Mouse ---------------------------------------------------------------------------

void TXPListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonHeld = true;
    setFocus(Qt::MouseFocusReason);
    const QPoint point = ToList(event->position().toPoint());
    if (InCheckColumn(point)) {
        m_pressedCheck = ItemAtPos(point, false);
        update();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool control = (mods & Qt::ControlModifier) && !shift;
    // Holds back scrolling and Click for this change, as the release raises the click.
    mouseSelection = true;
    const int index = ItemAtPos(point, false);
    if (index >= 0)
        SetItemIndex(index);
    // A press beside the items changes nothing: the flag must not hold back the next
    // change of the current item.
    mouseSelection = false;
    if (m_itemIndex < 0)
        return;
    // Only a shift press with multiple selection extends from the old anchor; any other press
    // starts a new range.
    if (!(m_multiSelect && shift))
        m_anchor = m_itemIndex;
    m_rangeEnd = m_itemIndex;
    if (!control && (!m_multiSelect || m_extendedSelect)) {
        SelectOnly(m_itemIndex);
        m_selectState = true;
        if (shift)
            for (int i = std::min(m_anchor, m_itemIndex); i <= std::max(m_anchor, m_itemIndex); ++i)
                SetSelected(i, true);
    } else {
        // With control, or in simple multiple selection, the press toggles one item and leaves the
        // others alone.
        m_selectState = m_multiSelect ? !Selected(m_itemIndex) : true;
        SetSelected(m_itemIndex, m_selectState);
    }
}

void TXPListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click as this event instead of a press, so without
    // this it would select nothing.
    mousePressEvent(event);
}

void TXPListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint widgetPoint = event->position().toPoint();
    const QPoint point = ToList(widgetPoint);
    m_lastPointer = point;
    const QRect client(0, 0, m_listWidth, m_listHeight);
    const int hot = client.contains(point) ? ItemAtPos(point, false) : -1;
    if (hot != m_hotIndex) {
        m_hotIndex = hot;
        update();
    }
    if (!m_buttonHeld)
        return;
    // Pixels beyond the upper or lower edge. With a list 90 high, y = 150 is 61 below, so the
    // timer runs at 75; further away it runs faster, and inside the list it stops.
    const int distance = point.y() < 0 ? -point.y() : point.y() >= m_listHeight ? point.y() - m_listHeight + 1 : 0;
    m_dragTimer.SetInterval(distance > 100 ? 25 : distance > 50 ? 75 : 300);
    m_dragTimer.SetEnabled(distance > 0);
    SelectTo(ItemAtPos(point, false));
}

void TXPListBox::DragTick()
{
    // The pointer may be at rest outside, so the last point is used again. As each step scrolls
    // the list, the same point then means an item further on.
    SelectTo(ItemAtPos(m_lastPointer, true));
}

void TXPListBox::SelectTo(int index)
{
    m_pointerItem = index;
    if (index < 0)
        return;
    const int last = m_items->Count() - 1;
    // Undoes the old range, then marks the new one. With anchor 2, range end 5 and the pointer
    // back on 3, items 3 to 5 are toggled off and 2 to 3 are set again, so 2 and 3 remain. Both
    // loops are limited to existing items, since a drag can give an index past the end.
    if (index != m_rangeEnd) {
        if (!m_multiSelect) {
            SelectOnly(m_itemIndex);
        } else if (m_extendedSelect) {
            for (int i = std::max(0, std::min(m_rangeEnd, index)); i <= std::min(last, std::max(m_rangeEnd, index)); ++i)
                SetSelected(i, !Selected(i));
            for (int i = std::max(0, std::min(m_anchor, index)); i <= std::min(last, std::max(m_anchor, index)); ++i)
                SetSelected(i, m_selectState);
        }
        m_rangeEnd = index;
    }
    // Called without mouseSelection, so a drag scrolls the list and raises Click for each new
    // item.
    SetItemIndex(index);
}

// The cycle is unchecked, grey, checked when grey is allowed, and otherwise just the two states.
void TXPListBox::CycleCheck(int index)
{
    switch (State(index)) {
    case cbUnchecked: SetState(index, m_allowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(index, cbUnchecked); break;
    case cbGrayed: SetState(index, cbChecked); break;
    }
}

void TXPListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonHeld = false;
    m_pressedCheck = -1;
    const QPoint point = ToList(event->position().toPoint());
    if (InCheckColumn(point)) {
        const int index = ItemAtPos(point, false);
        if (index >= 0 && index < m_items->Count())
            CycleCheck(index);
    }
    m_dragTimer.SetEnabled(false);
    // The control's own click, raised by a release inside it.
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TXPListBox::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // One notch of the wheel is 120. A smaller turn gives zero steps and leaves the list as it is.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    int lines = 0;
    if ((event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier)
        lines = m_visibleCount - 1;
    else if (m_columns > 0)
        lines = 1;
    else
        lines = QApplication::wheelScrollLines();
    // The top moves by whole columns here, so one line stands for the rows of a column.
    if (m_columns > 0)
        lines *= m_rowsPerColumn;
    SetTopIndex(m_topIndex - steps * lines);
    const QPoint point = ToList(event->position().toPoint());
    // The pointer has not moved but another item lies under it after the scroll.
    m_pointerItem = m_hotIndex = QRect(0, 0, m_listWidth, m_listHeight).contains(point) ? ItemAtPos(point, false) : -1;
}

void TXPListBox::leaveEvent(QEvent* event)
{
    TXPCustomControl::leaveEvent(event);
    m_hotIndex = m_pointerItem = -1;
    update();
}

// ---- Keys ----------------------------------------------------------------------------

bool TXPListBox::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const int keys[] = {Qt::Key_Space, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home,
                        Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down};
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
        return false;
    if (m_multiSelect)
        ++clickLock;
    switch (key) {
    case Qt::Key_Space:
        if (m_useCheckBoxes)
            SetChecked(m_itemIndex, !Checked(m_itemIndex));
        if (!m_extendedSelect)
            SetSelected(m_itemIndex, !Selected(m_itemIndex));
        break;
    // A page moves by one row less than is visible, so one row carries over: with 10 visible rows,
    // item 25 goes to 16, and Page Down takes it to 34.
    case Qt::Key_PageUp: SetItemIndex(std::max(m_itemIndex + 1 - m_visibleCount, 0)); break;
    case Qt::Key_PageDown: SetItemIndex(m_itemIndex + m_visibleCount - 1); break;
    case Qt::Key_End: SetItemIndex(m_items->Count() - 1); break;
    case Qt::Key_Home: SetItemIndex(0); break;
    case Qt::Key_Left: SetItemIndex(std::max(m_itemIndex - m_rowsPerColumn, 0)); break;
    case Qt::Key_Right: SetItemIndex(m_itemIndex + m_rowsPerColumn); break;
    // Kept at 0, because a negative index would take away the current item instead of stopping at
    // the first.
    case Qt::Key_Up: SetItemIndex(std::max(m_itemIndex - 1, 0)); break;
    case Qt::Key_Down: SetItemIndex(m_itemIndex + 1); break;
    default: break;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    if (!(m_multiSelect && shift)) {
        if (m_extendedSelect)
            SelectOnly(m_itemIndex);
        m_anchor = m_itemIndex;
    } else if (m_extendedSelect && m_itemIndex >= 0) {
        // Clears from the old end to the new one, then marks from the anchor. With anchor 2 and
        // the end moving from 5 to 4, items 4 and 5 are cleared and 2 to 4 marked.
        for (int i = std::min(m_rangeEnd, m_itemIndex); i <= std::max(m_rangeEnd, m_itemIndex); ++i)
            SetSelected(i, false);
        for (int i = std::min(m_anchor, m_itemIndex); i <= std::max(m_anchor, m_itemIndex); ++i)
            SetSelected(i, true);
    }
    m_rangeEnd = m_itemIndex;
    if (m_multiSelect) {
        --clickLock;
        if (m_itemIndex >= 0 && clickLock == 0 && !mouseSelection)
            Click();
    }
    return true;
}

// Type-ahead: collects characters into a prefix and goes to an item that starts with it. A pause
// of 500 or more on the clock starts a new prefix, and backspace (8) shortens the present one.
void TXPListBox::KeyPress(char16_t character)
{
    if (!m_autoComplete)
        return;
    if (character < 32 && character != 8)
        return;
    const std::int64_t now = GetXPClock().Now();
    if (!m_hasTyped || now - m_lastKeyTime >= 500)
        m_typed.clear();
    m_lastKeyTime = now;
    m_hasTyped = true;
    if (character == 8) {
        if (!m_typed.empty()) {
            // Both bytes of a double-byte character go together.
            std::size_t cut = 0;
            std::size_t i = 0;
            // Double-byte text can only be read from the front, so this walks through it to find
            // where the last character begins.
            while (i < m_typed.size()) {
                cut = i;
                i += platform::IsLeadByte(static_cast<unsigned char>(m_typed[i]), platform::ActiveCodePage()) ? 2 : 1;
            }
            m_typed.resize(cut);
        }
    } else {
        m_typed += platform::FromQString(QString(QChar(character)));
    }
    if (m_typed.empty()) {
        // The lock keeps SetItemIndex silent and Click is called directly, so there is exactly one
        // click even if the index does not change.
        ++clickLock;
        SetItemIndex(0);
        --clickLock;
        Click();
        return;
    }
    const int count = m_items->Count();
    while (!m_typed.empty()) {
        int match = -1;
        for (int step = 1; step <= count && match < 0; ++step) {
            // Starts after the current item and comes to it last: with 5 items and item 3 current,
            // the order is 4, 0, 1, 2, 3. An empty list never gets here, so there is no division
            // by zero.
            const int i = ((m_itemIndex < 0 ? -1 : m_itemIndex) + step) % count;
            if (platform::AsciiEqualNoCase(std::string_view(m_items->Strings(i)).substr(0, m_typed.size()), m_typed))
                match = i;
        }
        if (match >= 0) {
            if (m_multiSelect)
                SelectOnly(-1);
            ++clickLock;
            SetItemIndex(match);
            --clickLock;
            m_anchor = m_itemIndex;
            if (m_multiSelect)
                SetSelected(m_itemIndex, true);
            Click();
            return;
        }
        // Nothing matched, so a shorter prefix is tried: if "bx" finds nothing, "b" is searched
        // and stays as the typed text.
        m_typed.pop_back();
    }
}

void TXPListBox::keyPressEvent(QKeyEvent* event)
{
    // Navigation keys come first, so a space acts on the current item and does not reach the typed
    // prefix.
    if (KeyDown(event->key(), event->modifiers()))
        return;
    if (event->key() == Qt::Key_Backspace) {
        KeyPress(8);
        return;
    }
    const QString text = event->text();
    // Control and Alt combinations are left for the parent, through the ignore below.
    if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (QChar c : text)
            KeyPress(c.unicode());
        return;
    }
    event->ignore();
}

// ---- Focus, size, state --------------------------------------------------------------

void TXPListBox::focusInEvent(QFocusEvent* event)
{
    TXPCustomControl::focusInEvent(event);
    update();
}

void TXPListBox::focusOutEvent(QFocusEvent* event)
{
    TXPCustomControl::focusOutEvent(event);
    update();
}

void TXPListBox::resizeEvent(QResizeEvent* event)
{
    TXPCustomControl::resizeEvent(event);
    Layout();
    ItemUpdate();
}

void TXPListBox::changeEvent(QEvent* event)
{
    TXPCustomControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_verticalBar->setEnabled(isEnabled());
        m_horizontalBar->setEnabled(isEnabled());
        update();
    } else if (event->type() == QEvent::FontChange) {
        // The font sets the lower limit of the row height, and with it the number of rows.
        RecomputeRowHeight();
        update();
    }
}

// ---- Painting ------------------------------------------------------------------------

TColor TXPListBox::BackgroundColor() const
{
    return isEnabled() ? XPColors.Window : XPColors.BtnHighlight;
}

void TXPListBox::SetFrameWidth(int width)
{
    m_frameWidth = width;
    setContentsMargins(width, width, width, width);
    // The margins define contentsRect, from which all list geometry is taken, so the layout has to
    // follow.
    Layout();
}

void TXPListBox::PaintBorder(QPainter& painter)
{
    const QRect outer = rect();
    if (m_frameWidth == 1) {
        painter.setPen(ToQColor(m_borderColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
        return;
    }
    if (GetXPPaintMode() == xpmClassic) {
        qDrawWinPanel(&painter, outer, palette(), true);
        return;
    }
    TColor frame = m_borderColor;
    TColor inner = XPColors.Window;
    GetThemedEditColors(isEnabled(), false, inner, frame);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(ToQColor(frame));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(inner));
    painter.drawRect(outer.adjusted(1, 1, -2, -2));
}

// Draws the frame, then the rows in list coordinates under a clip that keeps them off the bars and
// the frame.
void TXPListBox::Paint(QPainter& painter)
{
    PaintBorder(painter);
    painter.save();
    painter.translate(contentsRect().topLeft());
    painter.setClipRect(QRect(0, 0, m_listWidth, m_listHeight));
    const QColor background = ToQColor(BackgroundColor());
    const int count = m_items->Count();
    const int shown = std::max(0, std::min(m_visibleCount, count - m_topIndex));
    // The upper limit is inclusive to draw one row more than fits whole; the clip cuts it off.
    for (int i = m_topIndex; i <= m_topIndex + shown && i < count; ++i) {
        if (m_columns == 0 && m_style == lbOwnerDrawFixed)
            DrawItem(painter, i);
        else
            DrawItemDefault(painter, i);
    }
    if (m_columns == 0) {
        // The foot of the drawn rows, counting the partial one. With 10 items, 5 whole rows of 16
        // and a height of 90 it is 96, so nothing is left to fill.
        const int bottom = (shown + (m_topIndex + shown < count ? 1 : 0)) * m_rowHeight;
        if (m_topIndex + shown >= count)
            painter.fillRect(QRect(0, shown * m_rowHeight, m_listWidth, m_listHeight - shown * m_rowHeight),
                             background);
        else if (bottom < m_listHeight)
            painter.fillRect(QRect(0, bottom, m_listWidth, m_listHeight - bottom), background);
    } else if (shown > 0) {
        const QRect last = ItemRect(m_topIndex + shown - 1);
        painter.fillRect(QRect(last.left(), last.bottom() + 1, last.width(), m_listHeight - last.bottom() - 1),
                         background);
        painter.fillRect(QRect(last.right() + 1, 0, m_listWidth - last.right() - 1, m_listHeight), background);
    } else {
        painter.fillRect(QRect(0, 0, m_listWidth, m_listHeight), background);
    }
    // With no current item, the focus is shown on the first row's place, so it can be seen in an
    // empty list too.
    if (hasFocus() && m_itemIndex < 0 && m_topIndex == 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = TextRect(0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    painter.restore();
}

// Passes the item's states to the handler as combined flags. Without a handler the row is left
// undrawn.
void TXPListBox::DrawItem(QPainter&, int index)
{
    if (!OnDrawItem)
        return;
    int state = 0;
    if (Selected(index))
        state |= odSelected;
    if (!isEnabled())
        state |= odDisabled;
    if (Checked(index))
        state |= odChecked;
    if (index == m_itemIndex)
        state |= odFocused;
    if (index == m_hotIndex)
        state |= odHotLight;
    OnDrawItem(*this, index, ItemRect(index), state);
}

void TXPListBox::DrawItemDefault(QPainter& painter, int index)
{
    if (m_useCheckBoxes)
        DrawCheckBox(painter, index);
    const QRect text = TextRect(index);
    const bool selected = Selected(index);
    TColor back;
    TColor fore;
    if (isEnabled()) {
        back = selected ? XPColors.Highlight : XPColors.Window;
        fore = selected ? XPColors.HighlightText : FromQColor(palette().color(QPalette::Text));
    } else {
        back = selected ? XPColors.BtnShadow : XPColors.BtnHighlight;
        fore = selected ? XPColors.BtnHighlight : XPColors.BtnShadow;
    }
    painter.fillRect(text, ToQColor(back));
    const QRect inner = m_columns > 0 ? text.adjusted(2, 0, -2, 0) : text.adjusted(2, 0, 0, 0);
    DrawXPText(painter, inner, m_items->Strings(index), font(), fore, haLeft, vaCenter, xtfNoPrefix);
    if (hasFocus() && index == m_itemIndex) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = text;
        // A row can be wider than the view, and the focus frame's right side would then be cut
        // off.
        option.rect.setRight(std::min(text.right(), m_listWidth - 1));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TXPListBox::DrawCheckBox(QPainter& painter, int index)
{
    const QRect cell = CheckRect(index);
    painter.fillRect(cell, ToQColor(BackgroundColor()));
    if (index >= m_items->Count())
        return;
    // The first that applies wins, in the order disabled, pressed, hot. The numbers are the state
    // order of the emulated check box image.
    const int state = !isEnabled() ? 3 : index == m_pressedCheck ? 2 : index == m_hotIndex ? 1 : 0;
    const TCheckBoxState check = State(index);
    const TXPPaintMode mode = GetXPPaintMode();
    const int size = CheckColumnWidth() - 2;
    const QRect box(cell.left() + (mode == xpmEmulated ? 0 : 1), cell.top() + (cell.height() - size) / 2, size, size);
    if (mode == xpmEmulated) {
        // Picks the cell by 4 * check + state: a check value of 1 with the hot state 1 starts at
        // row 13 * 5 = 65.
        if (const TAlphaImage* image = GetButtonCheckImage())
            DrawNineGrid(box, QRect(0, 0, 13, 13), QRect(0, 13 * (4 * int(check) + state), 13, 13), painter,
                         image->Image(), true);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = box;
    option.state = QStyle::State_None;
    // A grey box is drawn without the enabled flag, so the style shows it dimmed even in an
    // enabled list.
    if (isEnabled() && check != cbGrayed)
        option.state |= QStyle::State_Enabled;
    if (state == 1)
        option.state |= QStyle::State_MouseOver;
    if (state == 2)
        option.state |= QStyle::State_Sunken;
    option.state |= check == cbChecked ? QStyle::State_On : check == cbGrayed ? QStyle::State_NoChange : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
}
