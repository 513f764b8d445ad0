/*
 * Implements a single-line text edit that keeps UTF-16 text, a caret, a selection with a fixed
 * anchor and a moving end, and the index of the first visible character. Typed, composed and
 * pasted text ends in Insert, which like the delete methods stores through StoreText, repairs the
 * view and then calls Change. SetFirstVisible counts the characters that fit and SetCaret relies
 * on those counts, so after a text change the first must run before the second. Painting reads
 * this state and the frame sizes picked by ChooseBorder.
 */
#include "RTL/controls/XPEdit.h"

#include "platform/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <qdrawutil.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The edge of a classic edit's window border.
constexpr int kClassicEdge = 2;

QString ToQ(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQ(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// One menu serves all edits. The actions work on target, a QPointer, which turns null by itself if
// the edit is destroyed while the menu is open.
struct SharedEditMenu {
    std::unique_ptr<QMenu> menu;
    QAction* undo = nullptr;
    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* remove = nullptr;
    QAction* selectAll = nullptr;
    QPointer<TCustomXPEdit> target;
};

// Builds the menu on the first call, when the QApplication must already exist because QMenu is a
// widget. Each action looks up the target when it is triggered, not when it is bound, so one
// binding does for every edit.
SharedEditMenu& Menu()
{
    static SharedEditMenu shared;
    if (!shared.menu) {
        shared.menu = std::make_unique<QMenu>();
        QMenu& m = *shared.menu;
        const auto bind = [](QAction* action, void (*command)(TCustomXPEdit&)) {
            QObject::connect(action, &QAction::triggered, [command] {
                if (shared.target)
                    command(*shared.target);
            });
            return action;
        };
        shared.undo = bind(m.addAction(QStringLiteral("&Undo")), [](TCustomXPEdit& e) { e.Undo(); });
        m.addSeparator();
        shared.cut = bind(m.addAction(QStringLiteral("Cu&t")), [](TCustomXPEdit& e) { e.CutToClipboard(); });
        shared.copy = bind(m.addAction(QStringLiteral("&Copy")), [](TCustomXPEdit& e) { e.CopyToClipboard(); });
        shared.paste = bind(m.addAction(QStringLiteral("&Paste")), [](TCustomXPEdit& e) { e.PasteFromClipboard(); });
        shared.remove = bind(m.addAction(QStringLiteral("&Delete")), [](TCustomXPEdit& e) { e.DeleteSelection(); });
        m.addSeparator();
        shared.selectAll = bind(m.addAction(QStringLiteral("Select &All")), [](TCustomXPEdit& e) { e.SelectAll(); });
    }
    return shared;
}

// A typed or pasted tab is a space by the time it is stored, since Insert replaces characters
// below 32. A tab in text set from code stays and counts as part of a word.
bool IsBlank(char16_t c)
{
    return c == u' ';
}

}  // namespace

TCustomXPEdit::TCustomXPEdit(QWidget* parent) : TXPCustomControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(121, 21);
    // The border sizes come first: the edit area, the needed height and the count of fitting
    // characters all derive from them.
    ChooseBorder();
    ClearUndo();
    SetCaret(0);
    SetFirstVisible(0);
    UpdateHeight();
}

TCustomXPEdit::~TCustomXPEdit()
{
    // The target is dropped here so that no menu command reaches an edit that is being torn down.
    if (Menu().target == this)
        Menu().target = nullptr;
}

// Fixes the frame for the paint mode of this moment. The geometry keeps to m_createdMode until
// this runs again, while CurrentColors asks for the present mode. Classic and in-place edits get
// an inset of 0 + 1 = 1, the others 1 + 2 = 3.
void TCustomXPEdit::ChooseBorder()
{
    m_createdMode = GetXPPaintMode();
    const bool classic = m_inPlace || m_createdMode == xpmClassic;
    m_borderWidth = classic ? 0 : 1;
    m_innerMargin = classic ? 1 : 2;
    UpdateClassicMargins();
}

void TCustomXPEdit::UpdateClassicMargins()
{
    // A classic edit has a window border: its sunken edge lies outside the client area.
    const bool windowBorder = !m_inPlace && m_createdMode == xpmClassic && !m_transparent;
    // The edge is reserved as contents margins, so contentsRect, and with it GetEditRect, begins
    // inside it.
    const int edge = windowBorder ? kClassicEdge : 0;
    setContentsMargins(edge, edge, edge, edge);
}

void TCustomXPEdit::SetInPlace(bool inPlace)
{
    m_inPlace = inPlace;
    // The flag changes border and margin, so the height and then the visible characters are worked
    // out again, in that order.
    ChooseBorder();
    UpdateHeight();
    SetFirstVisible(m_firstVisible);
}

// ---- Text ----------------------------------------------------------------------------

void TCustomXPEdit::SetText(const std::string& text)
{
    SetWideText(ToWideText(text));
}

void TCustomXPEdit::SetWideText(const std::u16string& text)
{
    if (text != m_text) {
        StoreText(text);
        TextChanged();
        update();
    }
    // Undo is cleared even for an equal text, and last, because StoreText has just saved the old
    // text and set m_modified. An assigned text can therefore not be undone.
    ClearUndo();
}

std::string TCustomXPEdit::Text() const
{
    return ToNarrowText(m_text);
}

// Copies at most size - 1 bytes and adds a zero: with a size of 4, "hello" gives "hel" and the
// result 3. A null buffer or a size below 1 gives 0 and writes nothing. The cut counts bytes of
// the narrow text, not characters.
int TCustomXPEdit::GetTextBuf(char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return 0;
    const std::string text = Text();
    const int count = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

// Counts bytes of the narrow text, which may differ from the UTF-16 units that caret and selection
// count in.
int TCustomXPEdit::GetTextLen() const
{
    return static_cast<int>(Text().size());
}

// Replaces the text and nothing else: caret, selection and view may lie past the new end until the
// caller corrects them. The old text is saved for the first change after ClearUndo or Undo, so a
// run of edits is undone as one. From "ab", typing c and d leaves "ab" as the undo text.
void TCustomXPEdit::StoreText(std::u16string text)
{
    if (text == m_text)
        return;
    if (m_saveForUndo) {
        m_undoText = m_text;
        m_saveForUndo = false;
    }
    // Taken by value: the new text may be the undo text that is replaced just above.
    m_text = std::move(text);
    m_modified = true;
}

void TCustomXPEdit::ClearUndo()
{
    m_undoText.clear();
    m_modified = false;
    m_saveForUndo = true;
}

// Follows a replacement of the whole text by putting the caret at its end without a selection.
// SetFirstVisible comes first because SetCaret compares with the counts it makes and may then
// scroll on to the end. While internalChange is set, the caller has to take care of caret, view
// and notification.
void TCustomXPEdit::TextChanged()
{
    if (internalChange)
        return;
    SetFirstVisible(0);
    SetCaret(static_cast<int>(m_text.size()));
    m_anchor = m_selEnd = m_caret;
    Change();
}

// A nonzero changeLock silences the handler, though the text has changed by then.
void TCustomXPEdit::Change()
{
    if (changeLock == 0 && OnChange)
        OnChange(*this);
}

// Compares with the text kept by ResetValueModified, so a change that is typed and taken back
// counts as unmodified. This is separate from m_modified, which belongs to undo.
bool TCustomXPEdit::GetValueModified() const
{
    return m_text != m_savedText;
}

void TCustomXPEdit::ResetValueModified()
{
    m_savedText = m_text;
}

void TCustomXPEdit::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    update();
}

void TCustomXPEdit::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    UpdateHeight();
}

void TCustomXPEdit::SetTransparent(bool transparent)
{
    if (m_inPlace || transparent == m_transparent)
        return;
    m_transparent = transparent;
    // The parent shows through a transparent edit: Qt composes it over what lies
    // behind, so siblings that repaint show through without further work.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    // The classic edge goes away with transparency and comes back without it, which moves the text
    // area.
    UpdateClassicMargins();
    update();
}

// ---- Caret and selection -------------------------------------------------------------

int TCustomXPEdit::CharWidth(int index) const
{
    // The index must be below the text length. Each UTF-16 unit is measured by itself.
    return QFontMetrics(font()).horizontalAdvance(QChar(m_text[static_cast<std::size_t>(index)]));
}

// Measures the range, with its end exclusive, as one string, so kerning counts and the result can
// differ a little from a sum of CharWidth.
int TCustomXPEdit::TextWidth(int from, int to) const
{
    if (to <= from)
        return 0;
    return QFontMetrics(font()).horizontalAdvance(
        ToQ(m_text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

int TCustomXPEdit::AvailableWidth() const
{
    return GetEditRect().width();
}

// The position is not clamped and must lie between 0 and the text length. A caret past the last
// fitting character is brought into view by walking back while the text before it still fits. With
// 8-pixel characters, a width of 50 and a view from 0, six characters fit: caret 6 is still shown,
// while caret 7 moves the first visible character to 1.
void TCustomXPEdit::SetCaret(int position)
{
    m_caret = position;
    if (m_caret < m_firstVisible) {
        SetFirstVisible(m_caret);
    } else if (m_caret > m_firstVisible + m_fittingCount) {
        int first = m_caret;
        while (first > 0 && TextWidth(first - 1, m_caret) <= AvailableWidth())
            --first;
        SetFirstVisible(first);
    }
    PlaceCaret();
}

// m_drawnCount includes a character that starts inside the edit area but is cut off at the right,
// while m_fittingCount takes those that also end inside. A width of 50 and 8-pixel characters give
// 7 and 6. The index is clamped, so callers may pass the old one after the text became shorter.
void TCustomXPEdit::SetFirstVisible(int index)
{
    m_firstVisible = std::clamp(index, 0, static_cast<int>(m_text.size()));
    const int full = GetEditRect().width();
    const int available = AvailableWidth();
    int x = 0;
    m_drawnCount = 0;
    m_fittingCount = 0;
    for (int i = m_firstVisible; i < static_cast<int>(m_text.size()) && x < full; ++i) {
        const int width = CharWidth(i);
        ++m_drawnCount;
        if (x + width <= available)
            ++m_fittingCount;
        x += width;
    }
    update();
}

// Rebuilds the view with as much text before the caret as fits, even if the caret was visible
// already. SetCaret would leave the view alone in that case.
void TCustomXPEdit::ScrollToCaret()
{
    int first = m_caret;
    while (first > 0 && TextWidth(first - 1, m_caret) <= AvailableWidth())
        --first;
    SetFirstVisible(first);
    PlaceCaret();
}

// m_caretPoint is stored here and not worked out when painting. It depends on the first visible
// character and the caret, so both must be set before this call.
void TCustomXPEdit::PlaceCaret()
{
    const QRect edit = GetEditRect();
    m_caretPoint = QPoint(edit.left() + TextWidth(m_firstVisible, m_caret), edit.top());
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    update();
}

// With Shift held or the mouse dragging, m_anchor stays and m_selEnd follows the caret; otherwise
// both collapse onto the new position. Clamping lets the arrow keys pass one step before the start
// or past the end.
void TCustomXPEdit::MoveCaret(int position)
{
    const int p = std::clamp(position, 0, static_cast<int>(m_text.size()));
    const bool extend = shiftHeld || m_mouseSelecting;
    if (!extend)
        m_anchor = m_selEnd = p;
    if (p != m_caret) {
        if (extend) {
            m_selEnd = p;
            update();
        }
        SetCaret(p);
    } else {
        PlaceCaret();
    }
}

// Collapses the selection at the new start; SetCaret leaves the anchor alone, so both ends are set
// by hand. If the selection starts there already, it is kept.
void TCustomXPEdit::SetSelStart(int position)
{
    const int p = std::clamp(position, 0, static_cast<int>(m_text.size()));
    if (p == SelStart())
        return;
    SetCaret(p);
    m_anchor = m_selEnd = p;
}

// The length is cut to the text that follows the start: 10 from position 3 of a 5-character text
// becomes 2. The caret does not move.
void TCustomXPEdit::SetSelLength(int length)
{
    const int start = SelStart();
    const int n = std::clamp(length, 0, static_cast<int>(m_text.size()) - start);
    if (n == SelLength())
        return;
    m_anchor = start;
    m_selEnd = start + n;
    update();
}

std::u16string TCustomXPEdit::SelText() const
{
    return m_text.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

// The ends are set directly and the caret through SetCaret, because MoveCaret would collapse the
// selection when Shift is not held.
void TCustomXPEdit::SelectAll()
{
    const int length = static_cast<int>(m_text.size());
    m_anchor = 0;
    m_selEnd = length;
    SetCaret(length);
    update();
}

// Rounds to the nearer side of a character. With 8-pixel characters, a point 11 pixels into the
// text lies in the first half of the second character and gives the position before it, while 13
// pixels gives the one after it.
int TCustomXPEdit::HitPosition(const QPoint& point) const
{
    int remaining = point.x() - GetEditRect().left();
    int i = m_firstVisible;
    if (remaining >= 0) {
        while (i < static_cast<int>(m_text.size())) {
            const int width = CharWidth(i);
            if (2 * remaining <= width)
                break;
            remaining -= width;
            ++i;
        }
        return i;
    }
    // Left of the text area: walk back, so dragging past the left edge scrolls.
    remaining = -remaining;
    while (i > 0) {
        const int width = CharWidth(i - 1);
        if (2 * remaining <= width)
            break;
        remaining -= width;
        --i;
    }
    return i;
}

// ---- Editing -------------------------------------------------------------------------

void TCustomXPEdit::Insert(const std::u16string& inserted)
{
    // The new text is put together in a copy and stored once, so removing the selection and
    // inserting the piece are a single change for undo.
    if (m_readOnly || inserted.empty())
        return;
    std::u16string text = m_text;
    const int start = SelStart();
    text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
    std::u16string piece = inserted;
    // Descendants adjust the piece before it is measured against the length limit. Line breaks and
    // other control characters then become spaces, as the edit has one line; a pasted CR LF gives
    // two.
    AdjustInserted(piece);
    for (char16_t& c : piece)
        if (c < 32)
            c = u' ';
    // A limit of 0 means none. The selected text is already gone here and counts as free room:
    // with a limit of 10 and 8 characters left, a paste of 5 is cut to 2.
    if (m_maxLength > 0) {
        const int room = std::max(0, m_maxLength - static_cast<int>(text.size()));
        if (static_cast<int>(piece.size()) > room)
            piece.resize(static_cast<std::size_t>(room));
    }
    text.insert(static_cast<std::size_t>(start), piece);
    // The old caret may lie past the end once the selection is gone, so it goes to the start
    // before the text is stored.
    m_caret = start;
    m_anchor = m_selEnd = start;
    StoreText(text);
    // A view that starts at the end of the text would show nothing, so it is moved back. Otherwise
    // it stays, and its counts are renewed before SetCaret uses them.
    if (m_caret == m_firstVisible && m_caret == static_cast<int>(m_text.size()))
        ScrollToCaret();
    else
        SetFirstVisible(m_firstVisible);
    SetCaret(m_caret + static_cast<int>(piece.size()));
    m_anchor = m_selEnd = m_caret;
    Change();
}

// An override may change the length of the piece, since Insert applies the limit afterwards.
void TCustomXPEdit::AdjustInserted(std::u16string&) {}

// Erases from the caret and pays no heed to the selection. The count may run past the end, where
// erase stops, and a negative one counts as 0.
void TCustomXPEdit::DeleteForward(int count)
{
    if (m_readOnly)
        return;
    std::u16string text = m_text;
    text.erase(static_cast<std::size_t>(m_caret), static_cast<std::size_t>(std::max(0, count)));
    StoreText(text);
    // If the rest of the text was deleted and the view starts at the caret, nothing would be left
    // to see, so earlier text is scrolled in.
    if (m_caret == m_firstVisible && m_caret == static_cast<int>(m_text.size()))
        ScrollToCaret();
    else
        SetFirstVisible(m_firstVisible);
    Change();
}

void TCustomXPEdit::DeleteBackward(int count)
{
    if (m_readOnly || m_caret <= 0)
        return;
    // MoveCaret extends the selection while Shift is held. Clearing the flag around the call makes
    // Shift+Backspace collapse it instead.
    const bool shift = shiftHeld;
    shiftHeld = false;
    MoveCaret(m_caret - count);
    shiftHeld = shift;
    std::u16string text = m_text;
    text.erase(static_cast<std::size_t>(m_caret), static_cast<std::size_t>(count));
    StoreText(text);
    // A caret that has reached the left edge gets the text before it scrolled in, so the user sees
    // what the next Backspace removes.
    if (m_firstVisible != m_caret)
        SetFirstVisible(m_firstVisible);
    else
        ScrollToCaret();
    Change();
}

// The caret may stand at either end of the selection, so it is moved to the start, with Shift
// masked as in DeleteBackward. The length is read before the move, because the move collapses the
// selection.
void TCustomXPEdit::DeleteSelection()
{
    if (m_readOnly)
        return;
    const int start = SelStart();
    const int length = SelLength();
    const bool shift = shiftHeld;
    shiftHeld = false;
    MoveCaret(start);
    shiftHeld = shift;
    DeleteForward(length);
}

void TCustomXPEdit::CopyToClipboard() const
{
    // An empty selection leaves the clipboard as it is.
    if (SelLength() == 0)
        return;
    QGuiApplication::clipboard()->setText(ToQ(SelText()));
}

// In a read-only edit this just copies, as DeleteSelection does nothing there.
void TCustomXPEdit::CutToClipboard()
{
    CopyToClipboard();
    DeleteSelection();
}

void TCustomXPEdit::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    Insert(FromQ(data->text()));
}

// Swaps the text with the undo text: saving is switched on first, so StoreText keeps the current
// text for the next Undo. With "abcd" shown and "ab" saved, the first Undo gives "ab" and a second
// one "abcd" again.
void TCustomXPEdit::Undo()
{
    if (!m_modified || m_readOnly)
        return;
    m_saveForUndo = true;
    StoreText(m_undoText);
    // StoreText clears the flag when it saves. Setting it again makes the next edit save the
    // restored text.
    m_saveForUndo = true;
    TextChanged();
    SelectAll();
}

void TCustomXPEdit::Clear()
{
    StoreText(std::u16string());
    SetFirstVisible(0);
    SetCaret(0);
    m_anchor = m_selEnd = 0;
}

// Skips blanks first and then the word before them. In "one two " a caret at 8 passes 7 and stops
// at 4, the start of "two".
void TCustomXPEdit::WordLeft()
{
    int p = m_caret;
    while (p > 0 && IsBlank(m_text[static_cast<std::size_t>(p - 1)]))
        --p;
    while (p > 0 && !IsBlank(m_text[static_cast<std::size_t>(p - 1)]))
        --p;
    MoveCaret(p);
}

// Skips the rest of the word first and then the blanks, so it stops where the next word starts: in
// "one two" from 1 past 3 to 4.
void TCustomXPEdit::WordRight()
{
    const int length = static_cast<int>(m_text.size());
    int p = m_caret;
    while (p < length && !IsBlank(m_text[static_cast<std::size_t>(p)]))
        ++p;
    while (p < length && IsBlank(m_text[static_cast<std::size_t>(p)]))
        ++p;
    MoveCaret(p);
}

// On a word, the selection grows both ways to the blanks around it. On a blank or at the end of
// the text it takes the word before, or the next one if there is none before. In "one  two"
// position 4 is a blank, so "one" is selected, from 0 to 3.
void TCustomXPEdit::SelectWordAt(int position)
{
    const int length = static_cast<int>(m_text.size());
    const auto blank = [this](int i) { return IsBlank(m_text[static_cast<std::size_t>(i)]); };
    int p = std::clamp(position, 0, length);
    int start = p;
    int end = p;
    if (p < length && !blank(p)) {
        while (start > 0 && !blank(start - 1))
            --start;
        while (end < length && !blank(end))
            ++end;
    } else {
        int q = p;
        while (q > 0 && blank(q - 1))
            --q;
        if (q > 0) {
            end = q;
            start = q;
            while (start > 0 && !blank(start - 1))
                --start;
        } else {
            // Nothing but blanks lies before p here. If blanks also follow to the end, start and
            // end both reach the length and the selection is empty.
            start = p;
            while (start < length && blank(start))
                ++start;
            end = start;
            while (end < length && !blank(end))
                ++end;
        }
    }
    m_anchor = start;
    m_selEnd = end;
    SetCaret(end);
    update();
}

// Takes printable characters, 8 for Backspace and the codes keyPressEvent makes from Ctrl+C, V, X
// and Z, which are the places of those letters in the alphabet. Other codes below 32 are dropped.
// keyLock blocks all of this, but KeyDown does not look at it.
void TCustomXPEdit::KeyPress(char16_t character)
{
    if (keyLock > 0)
        return;
    switch (character) {
    case 3: CopyToClipboard(); return;
    case 8:
        if (SelLength() > 0)
            DeleteSelection();
        else
            DeleteBackward(1);
        return;
    case 22: PasteFromClipboard(); return;
    case 24: CutToClipboard(); return;
    case 26: Undo(); return;
    default:
        if (character >= 32)
            Insert(std::u16string(1, character));
    }
}

// Returns true when the key was used; false sends keyPressEvent on to its character handling.
// shiftHeld is renewed at each key, before any caret move, because MoveCaret reads it to decide
// whether to extend the selection.
bool TCustomXPEdit::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    shiftHeld = mods & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mods & Qt::ControlModifier) {
            key == Qt::Key_Left ? WordLeft() : WordRight();
            return true;
        }
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
            MoveCaret(m_caret + (key == Qt::Key_Left ? -1 : 1));
            return true;
        }
        return false;
    case Qt::Key_Home: MoveCaret(0); return true;
    case Qt::Key_End: MoveCaret(static_cast<int>(m_text.size())); return true;
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier) {
            if (SelLength() > 0)
                DeleteSelection();
            else
                DeleteForward(1);
            return true;
        }
        if (mods == Qt::ShiftModifier) {
            CutToClipboard();
            return true;
        }
        return false;
    case Qt::Key_Insert:
        if (mods == Qt::ShiftModifier) {
            PasteFromClipboard();
            return true;
        }
        if (mods == Qt::ControlModifier) {
            CopyToClipboard();
            return true;
        }
        return false;
    // Without Alt the key is left to keyPressEvent, which turns it into character 8.
    case Qt::Key_Backspace:
        if (mods == Qt::AltModifier) {
            Undo();
            return true;
        }
        return false;
    default: return false;
    }
}

// ---- Geometry ------------------------------------------------------------------------

QRect TCustomXPEdit::GetEditRect() const
{
    // A framed edit leaves out two rows at the bottom, which PaintFrame fills and NeededHeight
    // allows for. With a text height of 13 it needs 2 * 3 + 13 + 2 = 21 and keeps exactly 13 rows
    // for the text.
    const int inset = m_borderWidth + m_innerMargin;
    QRect rect = contentsRect().adjusted(inset, inset, -inset, -inset);
    if (!m_inPlace && m_createdMode != xpmClassic)
        rect.setBottom(rect.bottom() - 2);
    return rect;
}

QRect TCustomXPEdit::GetButtonRect() const
{
    // A plain edit has no button, so the rectangle is empty. PaintFrame asks for it when it sets
    // its clip.
    return QRect();
}

int TCustomXPEdit::GetTextHeight() const
{
    return QFontMetrics(font()).height();
}

// For a text height of 13, a classic edit with its edge needs 2 + 13 + 2 + 4 = 21, the same as a
// framed one; an in-place edit has no edge and needs 17.
int TCustomXPEdit::NeededHeight() const
{
    int height = 2 * (m_borderWidth + m_innerMargin) + GetTextHeight() + 2;
    if (!m_inPlace && m_createdMode == xpmClassic && !m_transparent)
        height += 2 * kClassicEdge;
    return height;
}

// With auto-size the height follows the need exactly. Without it, the height grows when it is too
// small but is not reduced.
void TCustomXPEdit::UpdateHeight()
{
    const int needed = NeededHeight();
    if (m_autoSize || needed > height())
        resize(width(), needed);
    update();
}

// A right bearing of -1 makes the result one pixel wider, while a positive one changes nothing.
int TCustomXPEdit::GetContentWidth() const
{
    const int inset = m_borderWidth + m_innerMargin;
    int width = TextWidth(0, static_cast<int>(m_text.size())) + 2 * inset;
    if (!m_text.empty()) {
        // The overhang of the last character beyond its advance.
        width -= std::min(0, QFontMetrics(font()).rightBearing(QChar(m_text.back())));
        width += 2 * m_borderWidth + 2 * m_innerMargin;
    }
    return width;
}

// ---- Look ----------------------------------------------------------------------------

TCustomXPEdit::TEditState TCustomXPEdit::GetEditState() const
{
    // The order of the tests sets the precedence: disabled wins over read-only, read-only over
    // focus, and focus over the mouse being inside.
    if (!isEnabled())
        return esDisabled;
    if (m_readOnly)
        return esReadOnly;
    if (hasFocus())
        return esFocused;
    if (m_mouseInside)
        return esHot;
    return esNormal;
}

TCustomXPEdit::EditColors TCustomXPEdit::CurrentColors() const
{
    const TXPPaintMode mode = m_inPlace ? xpmClassic : GetXPPaintMode();
    const TColor fontColor = FromQColor(palette().color(QPalette::Text));
    const TColor frame = RGBColor(127, 157, 185);
    EditColors colors;
    if (isEnabled()) {
        colors.back = (m_readOnly && mode != xpmClassic) ? XPColors.BtnHighlight : XPColors.Window;
        colors.text = fontColor;
        colors.selBack = XPColors.Highlight;
        colors.selFore = XPColors.HighlightText;
        colors.frame = frame;
    } else {
        colors.back = mode == xpmClassic ? XPColors.Window : XPColors.BtnHighlight;
        colors.text = XPColors.BtnShadow;
        colors.selBack = XPColors.BtnShadow;
        colors.selFore = colors.back;
        colors.frame = XPColors.BtnShadow;
    }
    if (GetXPPaintMode() == xpmThemed)
        GetThemedEditColors(isEnabled(), m_readOnly, colors.back, colors.text);
    // This has to follow the themed colours, which may replace back and text, because a hidden
    // selection must match the final ones.
    if (!hasFocus()) {
        // The selection is shown only while focused.
        colors.selBack = colors.back;
        colors.selFore = colors.text;
    }
    return colors;
}

void TCustomXPEdit::PaintFrame(QPainter& painter, const EditColors& colors)
{
    if (m_transparent || m_inPlace)
        return;
    const QRect client = rect();
    // The classic edge is drawn at the outer bounds, in the margins reserved by
    // UpdateClassicMargins. The border width is 0 in that case, so the loop below adds no frame
    // line.
    if (m_createdMode == xpmClassic)
        qDrawWinPanel(&painter, client, palette(), true);
    const QRect inside = contentsRect();
    // An edit set up as classic keeps its classic frame even if the mode is themed by now, since
    // its margins were chosen for it.
    if (GetXPPaintMode() == xpmThemed && m_createdMode != xpmClassic) {
        SavedClip saved;
        PushClipRect(painter, GetButtonRect(), saved, true);
        painter.fillRect(inside, ToQColor(colors.back));
        QStyleOptionFrame option;
        option.initFrom(this);
        option.rect = inside;
        option.lineWidth = m_borderWidth;
        style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
        PopClipRect(painter, saved);
        return;
    }
    QRect frame = inside;
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < m_borderWidth; ++i) {
        painter.setPen(ToQColor(colors.frame));
        // With a 1-pixel pen, drawRect covers one column and one row more than the rectangle's
        // size, hence the -1 at the right and bottom.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    SavedClip saved;
    PushClipRect(painter, GetButtonRect(), saved, true);
    for (int i = 0; i < m_innerMargin; ++i) {
        painter.setPen(ToQColor(colors.back));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    // After both loops the frame has shrunk by the full inset. In a framed edit its last two rows
    // are the ones GetEditRect leaves out, so the text drawing would not cover them.
    painter.fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), ToQColor(colors.back));
    PopClipRect(painter, saved);
}

// The order matters: background first, then the text, which fills behind its own runs, and the
// caret on top as a 1-pixel column at the point PlaceCaret stored.
void TCustomXPEdit::Paint(QPainter& painter)
{
    const EditColors colors = CurrentColors();
    PaintFrame(painter, colors);
    if (m_inPlace && !m_transparent)
        painter.fillRect(rect(), ToQColor(colors.back));
    DrawEditText(painter, GetEditRect(), colors.back, colors.frame, colors.selFore, colors.selBack, colors.text);
    if (m_caretShown) {
        const QRect edit = GetEditRect();
        painter.fillRect(QRect(m_caretPoint.x(), edit.top(), 1, edit.height()), ToQColor(colors.text));
    }
}

// Draws up to three runs side by side: before, inside and after the selection. Its ends are
// clamped to the drawn characters. With 5 to 12 drawn and 2 to 8 selected, the first run is 5 to 5
// and empty, the second 5 to 8 and the third 8 to 12.
void TCustomXPEdit::DrawEditText(QPainter& painter, const QRect& rect, TColor back, TColor, TColor selFore,
                                 TColor selBack, TColor fore)
{
    const int first = m_firstVisible;
    const int last = first + m_drawnCount;
    const int selStart = std::clamp(SelStart(), first, last);
    const int selEnd = std::clamp(SelStart() + SelLength(), first, last);
    const bool opaque = !m_transparent;
    // Without focus the selection has the normal background colour, which would show as a filled
    // box on a transparent edit, so it is not filled then.
    const bool selectionOpaque = !m_transparent || hasFocus();
    painter.save();
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int x = rect.left();
    const auto run = [&](int from, int to, TColor text, TColor background, bool filled) {
        if (to <= from)
            return;
        const int width = TextWidth(from, to);
        // QRect::right() is the last column inside, so right + 1 - x is the room that is left. A
        // run without room draws nothing but still moves x on.
        const QRect area(x, rect.top(), std::min(width, rect.right() + 1 - x), rect.height());
        if (area.width() > 0) {
            painter.save();
            painter.setClipRect(area, Qt::IntersectClip);
            if (filled)
                painter.fillRect(area, ToQColor(background));
            painter.setPen(ToQColor(text));
            // Drawn from one character before the run, so overhanging glyphs stay whole.
            const int lead = from > 0 ? TextWidth(from - 1, from) : 0;
            // The clip hides the extra leading character itself and lets through just the part
            // that reaches into this run. The text is placed by its baseline, hence the ascent.
            painter.drawText(QPoint(x - lead, rect.top() + metrics.ascent()),
                             ToQ(m_text.substr(static_cast<std::size_t>(from > 0 ? from - 1 : from),
                                               static_cast<std::size_t>(to - from + (from > 0 ? 1 : 0)))));
            painter.restore();
        }
        x += width;
    };
    run(first, selStart, fore, back, opaque);
    run(selStart, selEnd, selFore, selBack, selectionOpaque);
    run(selEnd, last, fore, back, opaque);
    // The rest of the line is cleared when the text ends in view. Otherwise the drawn characters
    // go on to the right edge.
    if (opaque && last >= static_cast<int>(m_text.size()) && x <= rect.right())
        painter.fillRect(QRect(x, rect.top(), rect.right() + 1 - x, rect.height()), ToQColor(back));
    painter.restore();
}

// ---- Caret, focus, mouse -------------------------------------------------------------

void TCustomXPEdit::ShowEditCaret()
{
    m_caretShown = true;
    PlaceCaret();
}

void TCustomXPEdit::HideEditCaret()
{
    m_caretShown = false;
    update();
}

// Underlining applies to transparent edits with hot tracking. Changing the font raises a
// FontChange event, through which changeEvent updates the height and the visible characters.
void TCustomXPEdit::HotTrackChanged(bool hot)
{
    if (!m_transparent || !m_hotTrack)
        return;
    QFont underlined = font();
    underlined.setUnderline(hot);
    setFont(underlined);
}

void TCustomXPEdit::EndMouseSelect()
{
    m_mouseSelecting = false;
}

void TCustomXPEdit::UpdateCursor(const QPoint& point)
{
    setCursor(GetEditRect().contains(point) ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TCustomXPEdit::MouseEntered()
{
    m_mouseInside = true;
    HotTrackChanged(true);
    update();
}

void TCustomXPEdit::MouseLeft()
{
    m_mouseInside = false;
    HotTrackChanged(false);
    update();
}

void TCustomXPEdit::EnabledChanged()
{
    update();
}

void TCustomXPEdit::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown(event->key(), event->modifiers()))
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    char16_t character = 0;
    if (mods & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_C: character = 3; break;
        case Qt::Key_V: character = 22; break;
        case Qt::Key_X: character = 24; break;
        case Qt::Key_Z: character = 26; break;
        default: break;
        }
    } else if (event->key() == Qt::Key_Backspace && !(mods & Qt::AltModifier)) {
        character = 8;
    }
    if (character) {
        KeyPress(character);
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        // Some keys deliver control characters as their text, such as the carriage return of
        // Enter; these are not inserted.
        for (QChar c : text)
            if (c.unicode() >= 32)
                KeyPress(c.unicode());
        return;
    }
    // Ignoring a key that nothing used lets Qt offer it to the parent widget.
    event->ignore();
}

// With a single Insert the length limit is applied to the whole result and Change is called once.
// keyLock holds here as it does for typed characters.
void TCustomXPEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // A composed result arrives whole and is inserted as one piece.
    if (!event->commitString().isEmpty() && keyLock == 0)
        Insert(FromQ(event->commitString()));
    event->accept();
}

// Tells the input method where the caret is and what text surrounds it. A read-only edit reports
// itself as not enabled, so no composition is started for it.
QVariant TCustomXPEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle: return QRect(m_caretPoint, QSize(1, GetEditRect().height()));
    case Qt::ImFont: return font();
    case Qt::ImEnabled: return !m_readOnly;
    case Qt::ImCursorPosition: return m_caret;
    case Qt::ImSurroundingText: return ToQ(m_text);
    default: return TXPCustomControl::inputMethodQuery(query);
    }
}

void TCustomXPEdit::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // Focus is taken before the hit test because focusInEvent may scroll the text and so change
    // which character lies under the mouse.
    if ((button == Qt::LeftButton || button == Qt::RightButton) && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (button == Qt::LeftButton && GetEditRect().contains(event->position().toPoint())) {
        shiftHeld = event->modifiers() & Qt::ShiftModifier;
        // MoveCaret has to run before m_mouseSelecting is set; otherwise a plain click would
        // extend the old selection instead of starting a new one. With Shift held it does extend
        // it.
        MoveCaret(HitPosition(event->position().toPoint()));
        m_mouseSelecting = true;
    }
}

// Mouse tracking is on, so moves arrive without a pressed button too and keep the cursor shape
// right.
void TCustomXPEdit::mouseMoveEvent(QMouseEvent* event)
{
    UpdateCursor(event->position().toPoint());
    if (m_mouseSelecting)
        MoveCaret(HitPosition(event->position().toPoint()));
}

void TCustomXPEdit::mouseReleaseEvent(QMouseEvent*)
{
    EndMouseSelect();
}

// Qt sends this in place of the second press, so m_mouseSelecting is still off from the release
// before it, and a small move of the mouse does not disturb the selected word.
void TCustomXPEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && GetEditRect().contains(event->position().toPoint()))
        SelectWordAt(HitPosition(event->position().toPoint()));
}

void TCustomXPEdit::focusInEvent(QFocusEvent* event)
{
    TXPCustomControl::focusInEvent(event);
    // A click does not select everything, because the press handler goes on to place the caret.
    // Entering by Tab does when m_autoSelect is set.
    if (m_autoSelect && event->reason() != Qt::MouseFocusReason)
        SelectAll();
    else
        ScrollToCaret();
    ShowEditCaret();
    update();
}

void TCustomXPEdit::focusOutEvent(QFocusEvent* event)
{
    HideEditCaret();
    // A drag ends with the focus, so a later mouse move cannot go on extending the selection if no
    // release arrived.
    EndMouseSelect();
    TXPCustomControl::focusOutEvent(event);
    update();
}

void TCustomXPEdit::enterEvent(QEnterEvent* event)
{
    TXPCustomControl::enterEvent(event);
    MouseEntered();
}

void TCustomXPEdit::leaveEvent(QEvent* event)
{
    TXPCustomControl::leaveEvent(event);
    MouseLeft();
}

// The width decides how many characters fit, so the view is built anew around the caret.
void TCustomXPEdit::resizeEvent(QResizeEvent* event)
{
    TXPCustomControl::resizeEvent(event);
    ScrollToCaret();
}

void TCustomXPEdit::changeEvent(QEvent* event)
{
    TXPCustomControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        EnabledChanged();
    else if (event->type() == QEvent::FontChange) {
        // A new height brings a resize event that renews the view. A font of equal height but
        // other widths brings none, so the visible characters are counted again explicitly.
        UpdateHeight();
        SetFirstVisible(m_firstVisible);
    }
}

// An edit's own menu is returned untouched. The shared menu is pointed at this edit and its
// actions are set for the state of this moment, so this has to run before each showing. Select All
// is off when everything is selected, which covers an empty text, where both lengths are 0.
QMenu* TCustomXPEdit::PrepareContextMenu()
{
    if (m_popupMenu)
        return m_popupMenu;
    SharedEditMenu& shared = Menu();
    shared.target = this;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    shared.undo->setEnabled(m_modified && !m_readOnly);
    shared.cut->setEnabled(SelLength() >= 1);
    shared.copy->setEnabled(SelLength() >= 1);
    shared.remove->setEnabled(SelLength() >= 1);
    shared.paste->setEnabled(data && data->hasText());
    shared.selectAll->setEnabled(SelLength() != static_cast<int>(m_text.size()));
    return shared.menu.get();
}

void TCustomXPEdit::contextMenuEvent(QContextMenuEvent* event)
{
    PrepareContextMenu()->popup(event->globalPos());
}

const QImage& TCustomXPEdit::SharedBitmap(const std::string& name)
{
    return SharedResourceImage(name);
}
