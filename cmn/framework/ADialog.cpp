/*
 * Runs template-built dialogs on Qt widgets behind a Win32-style message interface. Widget events
 * come in through callbacks, are packed into messages for WindowProc, and go from there to
 * OnCommand, OnNotify or an overridable hook. The item helpers find a control by its id, check its
 * kind and answer a failure value when either step fails, so they need the window that RunModal or
 * CreateModeless creates. The shared state is the window pointer, which is null again after
 * DestroyWindow, and the mode, which decides how closing works and whether the object deletes
 * itself.
 */
#include "cmn/framework/ADialog.h"

#include "cmn/core/WinUtil.h"
#include "cmn/framework/DialogControls.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/QtWindow.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

namespace framework {
namespace {

// Process-wide and null until set. The pointers are not owned here: whoever installs an object
// keeps it alive until it is replaced or cleared.
InputReplay* g_inputReplay = nullptr;
// While one is set, RunModal hands the shown dialog to it and does not start Qt's own modal loop.
ModalDriver* g_modalDriver = nullptr;

// Converts typed letters to capitals, as an edit with ES_UPPERCASE does.
class UppercaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Accepts every input, so no keystroke is refused; the change to capitals is made in the text
    // itself. The text is reassigned only when its bytes change, so one that has no letters to
    // convert passes through without a round trip through the byte encoding.
    State validate(QString& input, int&) const override
    {
        const std::string bytes = platform::FromQString(input);
        const std::string upper = platform::AsciiUpper(bytes);
        if (upper != bytes)
            input = platform::ToQString(upper);
        return Acceptable;
    }
};

}  // namespace

InputReplay* GetInputReplay() { return g_inputReplay; }
void SetInputReplay(InputReplay* replay) { g_inputReplay = replay; }

// Answers the driver it replaces, null when there was none, so a caller can install its own for a
// while and then put the former one back.
ModalDriver* SetModalDriver(ModalDriver* driver)
{
    ModalDriver* previous = g_modalDriver;
    g_modalDriver = driver;
    return previous;
}

ModalDriver* GetModalDriver() { return g_modalDriver; }

}  // namespace framework

namespace {

std::string Text(const QString& text) { return platform::FromQString(text); }
// A null pointer becomes an empty text here, because building a string_view straight from null is
// undefined.
QString QText(const char* text) { return platform::ToQString(text ? std::string_view(text) : std::string_view()); }

// Copies at most size - 1 bytes, always terminated; answers the bytes copied.
int CopyOut(const std::string& text, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    // The cut counts bytes and leaves room for the terminator: "abcdef" into a buffer of 5 copies
    // "abcd", writes the zero at index 4 and answers 4.
    const int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// The insertion position of a sorted box: binary search over items read 255 bytes at a
// time, natural order ignoring case; an equal item keeps the new text before it.
int SortedPosition(int count, const std::function<std::string(int)>& itemAt, const char* text)
{
    // The search relies on the items already standing in this order. Nothing here sorts them, so
    // an item inserted at a chosen index can upset later answers.
    if (count <= 0)
        return 0;
    int lo = 0;
    int hi = count - 1;
    int mid = 0;
    int last = 0;
    // With the items a, c, e and the new text d: mid 1 compares greater and lo becomes 2; mid 2
    // compares smaller and hi becomes 1. The loop ends with mid 2 and a negative result, so d goes
    // in at 2, before e.
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const std::string item = itemAt(mid).substr(0, 255);
        last = GenStrNaturalCompareNoCase(text, item.c_str());
        if (last < 0)
            hi = mid - 1;
        else if (last == 0)
            return mid;
        else
            lo = mid + 1;
    }
    // The item compared last is a direct neighbour of the gap, and the sign of that comparison
    // tells the side. For f in a, c, e the last comparison is with e and positive, so the answer
    // is 3, the end of the box.
    return last > 0 ? mid + 1 : mid;
}

// The search of CB_FINDSTRING and LB_FINDSTRING: from the item after `start` to the end,
// then from the first item; prefix or whole text, ignoring case. -1 when none.
int FindItem(int count, int start, const std::function<std::string(int)>& itemAt, const char* text, bool exact)
{
    if (count <= 0 || !text)
        return -1;
    const std::string_view wanted(text);
    // The start item itself is tried last: with 4 items and start 1 the order is 2, 3, 0, 1. A
    // start of -1, or one out of range, begins at item 0. A start at the last item gives first ==
    // count, which the modulo below turns into 0.
    const int first = (start < -1 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const std::string item = itemAt(i);
        if (exact ? platform::AsciiEqualNoCase(item, wanted)
                  : item.size() >= wanted.size() && platform::AsciiEqualNoCase(std::string_view(item).substr(0, wanted.size()), wanted))
            return i;
    }
    return -1;
}

// A widget that was never marked has no such property; the invalid variant then reads as false, so
// new texts are appended.
bool IsSortedBox(const QWidget* control) { return control->property("tirvoSorted").toBool(); }

}  // namespace

using framework::ControlEvents;
using framework::DialogWindow;

// The control `id` as a `Type`; a missing control or one of another kind is reported.
#define REQUIRE(Type, var, id, failValue)                         \
    QWidget* var##Widget = RequireControl(id, __FILE__, __LINE__); \
    auto* var = dynamic_cast<Type*>(var##Widget);                  \
    if (!var) {                                                    \
        if (var##Widget)                                           \
            AssertFailed(__FILE__, __LINE__);                      \
        return failValue;                                          \
    }

// Nothing is created yet; the window comes with RunModal or CreateModeless. The help id is the low
// 16 bits of the template id, so 0x10065 gives 0x65, which is 101. The template lookup uses the
// same 16 bits.
ADialog::ADialog(unsigned templateId_, platform::WindowHandle parent_)
    : templateId(templateId_), parent(parent_), helpId(static_cast<int>(templateId_ & 0xFFFF))
{
}

// Deletes the window at once and sends no WM_NCDESTROY, unlike DestroyWindow, so the `delete this`
// in PostNcDestroy cannot run from inside the destructor. The spin buttons belong to the map and
// are released while the window they were built on still exists.
ADialog::~ADialog()
{
    mode = kNotRunning;
    templateId = 0;
    for (auto& [id, spin] : spins)
        GEN_CHECK(spin != nullptr);
    spins.clear();
    if (window) {
        window->Detach();
        delete window;
        window = nullptr;
    }
}

QWidget* ADialog::GetWindow() const { return window; }

platform::WindowHandle ADialog::GetHandle() const { return platform::HandleOf(window); }

QWidget* ADialog::GetControl(int id) const { return framework::FindControl(window, id); }

// The lookup for controls that must exist: a missing window or control is reported at the caller's
// file and line, not at this one. GetControl is the quiet form, for ids that may be absent.
QWidget* ADialog::RequireControl(int id, const char* file, int line) const
{
    if (!window) {
        AssertFailed(file, line);
        return nullptr;
    }
    QWidget* control = GetControl(id);
    if (!control)
        AssertFailed(file, line);
    return control;
}

bool ADialog::CreateWindowFromTemplate(QWidget* parentWidget)
{
    const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(static_cast<int>(templateId & 0xFFFF));
    if (!dialogTemplate)
        return false;
    // The window must be set before the controls are made, since CreateTemplateControls answers an
    // empty list without one.
    window = new DialogWindow(*this, parentWidget);
    window->setWindowTitle(platform::ToQString(dialogTemplate->title));
    // Its controls stand where the template puts them: the dialog keeps the template's size.
    window->setFixedSize(dialogTemplate->width, dialogTemplate->height);
    if (minMaxCommands)
        window->setWindowFlags(window->windowFlags() | Qt::WindowMinMaxButtonsHint);
    CreateTemplateControls(*dialogTemplate, 0, 0, false);
    return true;
}

std::vector<QWidget*> ADialog::CreateTemplateControls(const resources::DialogTemplate& controls, int dx, int dy,
                                                      bool hidden)
{
    if (!window)
        return {};
    // The three callbacks turn widget events into the messages WindowProc expects; a command
    // carries the id in the low word and the code in the high word, which OnCommand takes apart
    // again. They capture `this`, so none may fire once the dialog is gone; DestroyWindow cuts the
    // signals of the child objects for that reason.
    ControlEvents events;
    events.command = [this](int id, int code, QWidget* control) {
        WindowProc(win::WM_COMMAND, win::MakeWParam(id, code), reinterpret_cast<LPARAM>(platform::HandleOf(control)));
    };
    events.notify = [this](win::NMHDR* header) {
        WindowProc(win::WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    };
    events.scroll = [this](bool vertical, int code, int position, QWidget* control) {
        WindowProc(vertical ? win::WM_VSCROLL : win::WM_HSCROLL, win::MakeWParam(code, position),
                   reinterpret_cast<LPARAM>(platform::HandleOf(control)));
    };
    return framework::CreateControls(window, controls, dx, dy, hidden, events);
}

void ADialog::DestroyWindow()
{
    if (!window)
        return;
    // The member is cleared before anything is torn down, so a nested call returns at once and
    // code that runs meanwhile finds no window.
    DialogWindow* dying = window;
    window = nullptr;
    spins.clear();
    dying->Detach();
    // The widgets live on until the event loop deletes them; without this cut their signals could
    // still reach a dialog object that no longer exists.
    for (QObject* child : dying->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, nullptr, nullptr);
    dying->hide();
    // Control events may be on the stack: the widgets go once they are done.
    dying->deleteLater();
    // This has to stay the last statement: for a modeless dialog with deleteOnClose it ends in
    // `delete this`, and no member may be touched afterwards.
    WindowProc(win::WM_NCDESTROY, 0, 0);
}

// Creates the window, runs OnInitDialog, then waits in Qt's loop or in the driver until EndDialog
// has stored a result, and only then destroys the window. The answer is -1 when the template is
// missing or the dialog ended without a proper result, and the check at the end reports that. The
// object itself survives, so the caller can read what the dialog stored in it.
int ADialog::RunModal()
{
    GEN_CHECK(mode == kNotRunning);
    mode = kModal;
    framework::InputReplay* replay = framework::GetInputReplay();
    // A playing replay is held while the dialog is up, unless its delay is running. The hold is
    // released by WM_ENTERIDLE or, at the latest, by the call near the end of this method,
    // provided no delay is running then.
    if (replay && replay->IsPlaying() && !replay->IsDelayRunning())
        replay->SetModalHold(true);
    // A widget that has grabbed the mouse would go on receiving the mouse events meant for the
    // dialog. It lets go here and EndDialog gives the grab back.
    savedCapture = QWidget::mouseGrabber();
    if (savedCapture)
        savedCapture->releaseMouse();

    int result = -1;
    modalEnded = false;
    if (CreateWindowFromTemplate(platform::WidgetOf(parent))) {
        // Preset so that a loop that finishes without EndDialog yields -1, not the result of an
        // earlier run.
        modalResult = -1;
        window->setModal(true);
        OnInitDialog();
        // OnInitDialog may already have called EndDialog. Starting the loop after that would show
        // a dialog whose result is already decided.
        if (!modalEnded) {
            if (framework::ModalDriver* driver = framework::GetModalDriver()) {
                window->show();
                driver->Drive(*this);
                // A driver that returns with the dialog still open has given no answer; ending
                // with -1 restores the mouse grab and makes the final check report it.
                if (!modalEnded)
                    EndDialog(-1);
            } else {
                window->exec();
            }
        }
        result = modalResult;
        // EndDialog has already reset the mode, and PostNcDestroy acts only on a modeless dialog,
        // so this removes the window but never the object.
        DestroyWindow();
    } else {
        mode = kNotRunning;
    }
    ReleaseReplayHold();
    GEN_CHECK(result != -1);
    return result;
}

// Returns as soon as the window is shown. The parent is the main window, not the one given to the
// constructor. With deleteOnClose the object must have been made with new, because PostNcDestroy
// deletes it when the window goes.
bool ADialog::CreateModeless(bool deleteOnClose_)
{
    GEN_CHECK(mode == kNotRunning);
    mode = kModeless;
    deleteOnClose = deleteOnClose_;
    if (!CreateWindowFromTemplate(platform::WidgetOf(platform::GetMainWindow()))) {
        GEN_FAIL();
        return false;
    }
    OnInitDialog();
    if (window) {
        window->show();
        window->update();
    }
    return true;
}

// Answers false for a modal dialog or one without a window. After true, a dialog with
// deleteOnClose no longer exists, so the caller must not use it again.
bool ADialog::DestroyModeless()
{
    if (mode != kModeless || !window)
        return false;
    DestroyWindow();
    return true;
}

// Stores the result and stops the modal loop but leaves the window to RunModal. The flag
// modalEnded is what RunModal tests, so ending works from OnInitDialog too, before a loop has
// started. Clearing the saved grab keeps a second call from taking the mouse again.
void ADialog::EndDialog(int result)
{
    mode = kNotRunning;
    modalResult = result;
    modalEnded = true;
    if (window)
        window->done(result);
    if (savedCapture) {
        savedCapture->grabMouse();
        savedCapture = nullptr;
    }
}

void ADialog::PostNcDestroy()
{
    // After a modal run this does nothing: the caller owns that object and may have it on the
    // stack.
    if (mode != kModeless)
        return;
    mode = kNotRunning;
    if (deleteOnClose)
        delete this;
}

bool ADialog::OnInitDialog()
{
    // AddItemToolTip refuses to work until this is set, so tips can be added from OnInit onwards
    // but not before.
    toolTipCreated = true;
    if (centreOnInit && window) {
        QWidget* over = window->parentWidget();
        const QRect area = over ? over->frameGeometry()
                                : (window->screen() ? window->screen()->availableGeometry() : QRect());
        // The dialog's middle goes over the middle of the parent's frame, or of the free screen
        // area when there is no parent. Over a frame of 1000 by 800 at the origin a dialog of 300
        // by 200 aims for (499 - 150, 399 - 100) = (349, 299), and KeptOnScreen then has the last
        // word.
        if (area.isValid())
            window->move(framework::KeptOnScreen(window, area.center() - QPoint(window->width() / 2, window->height() / 2)));
    }
    // OnInit comes after the centring, so an override can still place the window itself. RunModal
    // and CreateModeless do not look at the answer.
    return OnInit();
}

bool ADialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = win::LowWord(wParam);
    const int code = win::HighWord(wParam);
    // OnControl has the first say on each command except IDOK, which OnOK offers to it. An
    // unhandled click on IDCANCEL is offered twice, here and again in OnCancel, so an override
    // must cope with both calls.
    if (id != win::IDOK && OnControl(id, code, lParam))
        return true;
    // Reached only when OnControl declined, or for IDOK, which skips it. The command counts as
    // handled whatever HandleControlRange does; ids 0 and 65535 are left out.
    if (code == 40 && id >= 1 && id <= 65534) {
        HandleControlRange(id);
        return true;
    }
    if (code == win::BN_CLICKED && id == win::IDOK) {
        OnOK();
        return true;
    }
    if (code == win::BN_CLICKED && id == win::IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// An override of OnControl that answers true keeps the dialog open, for example when an entry is
// not valid. Otherwise a modeless dialog is destroyed, possibly with this object, and any other
// one ends with IDOK.
void ADialog::OnOK()
{
    if (OnControl(win::IDOK, 0, 0))
        return;
    if (mode == kModeless)
        DestroyModeless();
    else
        EndDialog(win::IDOK);
}

// The same path as OnOK: OnControl can keep the dialog open by answering true. A modeless dialog
// leaves no result behind, while a modal one ends with IDCANCEL.
void ADialog::OnCancel()
{
    if (OnControl(win::IDCANCEL, 0, 0))
        return;
    if (mode == kModeless)
        DestroyModeless();
    else
        EndDialog(win::IDCANCEL);
}

// May be called at any time: it acts only on a hold that is in force, and leaves it in place while
// the replay's delay is running.
void ADialog::ReleaseReplayHold()
{
    framework::InputReplay* replay = framework::GetInputReplay();
    if (replay && replay->GetModalHold() && !replay->IsDelayRunning())
        replay->SetModalHold(false);
}

ADialog::LRESULT ADialog::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    const unsigned flags = static_cast<unsigned>(wParam);
    // Unpacked for all messages ahead of the switch, but they mean a position or a size only in
    // the mouse and WM_SIZE cases; the others read lParam in their own way.
    const int x = win::LowWord(static_cast<WPARAM>(lParam));
    const int y = win::HighWord(static_cast<WPARAM>(lParam));
    switch (message) {
    case win::WM_COMMAND:
        return OnCommand(wParam, lParam) ? 1 : 0;
    case win::WM_NOTIFY:
        // The header may point into the sender's stack, so it is good only for the length of this
        // call. Without one there is nothing to dispatch.
        return lParam ? OnNotify(reinterpret_cast<win::NMHDR*>(lParam)) : 0;
    case win::WM_PAINT:
        return HandlePaint();
    case win::WM_VSCROLL:
        return HandleVScroll(win::LowWord(wParam), win::HighWord(wParam),
                             platform::WidgetOf(reinterpret_cast<platform::WindowHandle>(lParam)));
    case win::WM_HSCROLL:
        return HandleHScroll(win::LowWord(wParam), win::HighWord(wParam),
                             platform::WidgetOf(reinterpret_cast<platform::WindowHandle>(lParam)));
    case win::WM_CLOSE:
        return HandleClose();
    case win::WM_LBUTTONDBLCLK:
        return HandleLButtonDblClk(flags, x, y);
    case win::WM_LBUTTONDOWN:
        return HandleLButtonDown(flags, x, y);
    case win::WM_LBUTTONUP:
        return HandleLButtonUp(flags, x, y);
    case win::WM_MOUSEMOVE:
        return HandleMouseMove(flags, x, y);
    case win::WM_RBUTTONDBLCLK:
        return HandleRButtonDblClk(flags, x, y);
    case win::WM_RBUTTONDOWN:
        return HandleRButtonDown(flags, x, y);
    case win::WM_RBUTTONUP:
        return HandleRButtonUp(flags, x, y);
    case win::WM_SIZE:
        return HandleSize(static_cast<int>(wParam), x, y);
    case win::WM_NCACTIVATE:
        // The message's answer is the opposite of the hook's.
        return HandleNcActivate(wParam != 0) ? 0 : 1;
    case win::WM_GETMINMAXINFO:
        if (lParam)
            HandleGetMinMaxInfo(reinterpret_cast<win::MINMAXINFO*>(lParam));
        return 0;
    case win::WM_SYSCOMMAND:
        // Windows keeps the low four bits of a system command for itself, so they are masked off
        // before the hook compares: 0xF012 arrives as 0xF010.
        return HandleSysCommand(static_cast<unsigned>(wParam) & 0xFFF0u) ? 1 : 0;
    case win::WM_NCDESTROY:
        // The hook runs first, while the object certainly exists; PostNcDestroy may delete it, and
        // the return after it touches no member.
        HandleNcDestroy();
        PostNcDestroy();
        return 0;
    case win::WM_ENTERIDLE:
        ReleaseReplayHold();
        return 0;
    default:
        return 0;
    }
}

ADialog::LRESULT ADialog::OnNotify(win::NMHDR* header)
{
    const int id = static_cast<int>(header->idFrom);
    // Control ids run from 1 to 65534 here, as in OnCommand; a notification from anything else is
    // answered with 0 and goes no further.
    if (id < 1 || id > 65534)
        return 0;
    switch (header->code) {
    case win::UDN_DELTAPOS: {
        // Only spin buttons added by AttachSpin are in the map; after RemoveSpin a late
        // notification for that id is dropped.
        if (!spins.count(id))
            return 0;
        const auto* change = reinterpret_cast<const win::NMUPDOWN*>(header);
        // Only the direction is passed on, as the code: 1 for a step of 0 or more, 0 for a
        // negative one. A step of -3 and one of -1 look the same to OnControl.
        OnControl(id, change->iDelta >= 0 ? 1 : 0, 0);
        return 1;
    }
    case win::LVN_ITEMACTIVATE:
        OnControl(id, header->code, 0);
        return 1;
    case win::LVN_ITEMCHANGED: {
        auto* view = qobject_cast<QTreeWidget*>(GetControl(id));
        // A change that leaves the view without a current item, as emptying it does, is not passed
        // to OnControl, so a handler can count on a current row.
        if (view && view->currentItem())
            OnControl(id, header->code, 0);
        return 1;
    }
    case win::TVN_SELCHANGED: {
        LRESULT result = 0;
        // The hook writes the answer through the pointer; the base version leaves it at 0.
        HandleTreeSelChanged(id, header, &result);
        return result;
    }
    default:
        return 0;
    }
}

// The defaults of the hooks, down to HandleControlRange, do nothing. WindowProc then answers 0 for
// their messages, except WM_NCACTIVATE, where the inverted answer makes it 1. A derived dialog
// overrides just those it needs.
bool ADialog::HandleSysCommand(unsigned) { return false; }
bool ADialog::HandleVScroll(int, int, QWidget*) { return false; }
bool ADialog::HandleHScroll(int, int, QWidget*) { return false; }
bool ADialog::HandleLButtonDblClk(unsigned, int, int) { return false; }
bool ADialog::HandleLButtonDown(unsigned, int, int) { return false; }
bool ADialog::HandleLButtonUp(unsigned, int, int) { return false; }
bool ADialog::HandleMouseMove(unsigned, int, int) { return false; }
bool ADialog::HandleRButtonDblClk(unsigned, int, int) { return false; }
bool ADialog::HandleRButtonDown(unsigned, int, int) { return false; }
bool ADialog::HandleRButtonUp(unsigned, int, int) { return false; }
bool ADialog::HandleSize(int, int, int) { return false; }
bool ADialog::HandleNcActivate(bool) { return false; }
bool ADialog::HandleGetMinMaxInfo(win::MINMAXINFO*) { return false; }
void ADialog::HandleTreeSelChanged(int, win::NMHDR*, LRESULT*) {}
void ADialog::HandleControlRange(int) {}

bool ADialog::OnNeedToolTipText(framework::ToolTipRequest* header, LRESULT*)
{
    if (!header || !header->byWindow || header->controlId == 0)
        return false;
    QWidget* control = GetControl(header->controlId);
    if (!control)
        return false;
    // Measured in the control's own font, on the first 255 bytes. The tip text is filled in only
    // when it is wider than the control, so a label that fits gets no tip, yet the request still
    // counts as answered.
    const std::string text = GetItemTextString(header->controlId).substr(0, 255);
    const int extent = QFontMetrics(control->font()).horizontalAdvance(platform::ToQString(text));
    if (extent > control->width())
        header->text = text;
    return true;
}

// --- dialog ---

void ADialog::SetTitle(const char* text)
{
    if (!GEN_CHECK(window != nullptr) || !GEN_CHECK(text != nullptr))
        return;
    window->setWindowTitle(QText(text));
}

void ADialog::FitTitle()
{
    if (!GEN_CHECK(window != nullptr))
        return;
    // Widens the dialog until its title fits and never narrows it. If 340 pixels are needed and
    // the window has 300, it grows by 40 and moves 20 to the left, and its controls move 20 to the
    // right, so the content stays in the middle and in place on the screen.
    const int grow = platform::WindowWidthForTitle(Text(window->windowTitle())) - window->width();
    if (grow <= 0)
        return;
    window->setFixedSize(window->width() + grow, window->height());
    window->move(window->x() - grow / 2, window->y());
    // Child widgets that are windows of their own are skipped: their position is one on the
    // screen, not one inside the dialog.
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow())
            control->move(control->x() + grow / 2, control->y());
}

bool ADialog::GetTitle(char* buffer, int size)
{
    if (!GEN_CHECK(window != nullptr) || !GEN_CHECK(buffer != nullptr))
        return false;
    CopyOut(Text(window->windowTitle()), buffer, size);
    return true;
}

bool ADialog::GetDialogRect(win::RECT* rect)
{
    if (!GEN_CHECK(window != nullptr) || !GEN_CHECK(rect != nullptr))
        return false;
    // The edges are built from the width and height because QRect::right() and bottom() name the
    // last pixel inside, while a RECT ends one past it: left 10 and width 100 must give 110, not
    // 109.
    const QRect frame = window->frameGeometry();
    *rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return true;
}

void ADialog::MoveDialog(const win::RECT& rect)
{
    if (!GEN_CHECK(window != nullptr))
        return;
    // The user does not size a dialog; the program does.
    const int width = std::max(0, rect.right - rect.left);
    // The rectangle is the area inside the frame, unlike that of MoveDialogFrame, and a reversed
    // one counts as size 0. The fixed size has to change first, or the old one would keep
    // setGeometry from resizing the window.
    const int height = std::max(0, rect.bottom - rect.top);
    window->setFixedSize(width, height);
    window->setGeometry(rect.left, rect.top, width, height);
    window->update();
}

void ADialog::MoveDialogFrame(const win::RECT& rect)
{
    if (!GEN_CHECK(window != nullptr))
        return;
    // The rectangle includes the frame, so the frame's own thickness is taken off the size: 400
    // wide with a frame of 316 around an inside of 300 leaves 384.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    window->setFixedSize(std::max(0, rect.right - rect.left - (frame.width() - inner.width())),
                         std::max(0, rect.bottom - rect.top - (frame.height() - inner.height())));
    window->move(rect.left, rect.top);
    // Qt may not know the frame's thickness before the window is first shown, which makes the
    // sizes above provisional. The wanted outer rectangle is therefore also left with the window.
    if (!window->isVisible())
        window->SetPendingFrame(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    window->update();
}

void ADialog::KeepOnScreen()
{
    if (!GEN_CHECK(window != nullptr))
        return;
    const QPoint kept = framework::KeptOnScreen(window, window->frameGeometry().topLeft());
    if (kept != window->frameGeometry().topLeft())
        window->move(kept);
}

bool ADialog::MapDialogRect(win::RECT* rect)
{
    if (!GEN_CHECK(window != nullptr) || !GEN_CHECK(rect != nullptr))
        return false;
    const QFont font = window->font();
    const std::string face = platform::FromQString(font.family());
    // Qt answers -1 for the point size of a font that was set in pixels; 8 then stands in. Dialog
    // units are measured by the font, so another size changes each converted coordinate.
    const int pointSize = font.pointSize() > 0 ? font.pointSize() : 8;
    int topLeft[2] = {};
    int bottomRight[2] = {};
    DialogUnitsToPixels(face.c_str(), pointSize, rect->left, rect->top, topLeft);
    DialogUnitsToPixels(face.c_str(), pointSize, rect->right, rect->bottom, bottomRight);
    *rect = {topLeft[0], topLeft[1], bottomRight[0], bottomRight[1]};
    return true;
}

// --- items ---

bool ADialog::GetItemRect(int id, win::RECT* rect)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control || !GEN_CHECK(rect != nullptr))
        return false;
    // Screen coordinates, so the result cannot go straight into MoveItem, which expects those of
    // GetItemClientRect.
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    *rect = {origin.x(), origin.y(), origin.x() + control->width(), origin.y() + control->height()};
    return true;
}

bool ADialog::GetItemClientRect(int id, win::RECT* rect)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control || !GEN_CHECK(rect != nullptr))
        return false;
    // Relative to the control's parent, the same coordinates MoveItem takes: a rectangle read here
    // can be changed and handed back.
    const QRect box = control->geometry();
    *rect = {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return true;
}

bool ADialog::MoveItem(int id, const win::RECT& rect)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    control->setGeometry(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
    return true;
}

bool ADialog::CentreItemAtBottom(int id, int dy)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    const int x = (window->width() - control->width()) / 2;
    const int windowBottom = window->frameGeometry().top() + window->frameGeometry().height();
    // Turns the control's height on the screen into one inside the window by way of the frame's
    // bottom edge. With the control at 560, the bottom at 600, an inner height of 300 and dy 5, it
    // goes to 560 - 600 + 300 + 5 = 265.
    const int y = control->mapToGlobal(QPoint(0, 0)).y() - windowBottom + window->height() + dy;
    control->move(x, y);
    return true;
}

std::string ADialog::GetItemTextString(int id)
{
    std::string text;
    GetItemTextInto(id, text);
    return text;
}

int ADialog::GetItemText(int id, char* buffer, int size)
{
    if (!GEN_CHECK(buffer != nullptr))
        return 0;
    std::string text;
    if (GetItemTextInto(id, text) < 0)
        return 0;
    return CopyOut(text, buffer, size);
}

int ADialog::GetItemTextInto(int id, std::string& text)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    // Cleared before the check, so the caller gets an empty text, not its old content, when the
    // control is missing.
    text.clear();
    if (!control)
        return 0;
    // The kind of widget decides where its text lives. SetControlText tests the kinds in the same
    // order, and a widget of no listed kind uses its window title in both, so what was set there
    // can be read back.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = Text(edit->text());
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        text = Text(combo->currentText());
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        text = Text(button->text());
    else if (auto* label = qobject_cast<QLabel*>(control))
        text = Text(label->text());
    else
        text = Text(control->windowTitle());
    return static_cast<int>(text.size());
}

int ADialog::GetItemTextLength(int id)
{
    // Asks quietly first, so a missing control gives 0 without a report. The length is in bytes
    // and without the terminator; a buffer for GetItemText needs one more.
    if (!GetControl(id))
        return 0;
    std::string text;
    return GetItemTextInto(id, text);
}

namespace {

// The typing limit an edit was given (EditLimitText); Qt's own limit, which also cuts
// text set by the program, is raised to hold a longer text the program put in, so typing
// then stops at that text's length.
constexpr const char* kTypingLimitProperty = "typingLimit";

void SetEditTextWhole(QLineEdit* edit, const QString& text)
{
    const QVariant limit = edit->property(kTypingLimitProperty);
    const int typing = limit.isValid() ? limit.toInt() : 32767;
    // With a typing limit of 10, a text of 14 raises Qt's limit to 14 and stays whole; a later
    // text of 3 brings it back to 10. The limit must be raised before setText, which would
    // otherwise cut the text. An edit without a stored limit uses 32767.
    edit->setMaxLength(std::max(typing, static_cast<int>(text.size())));
    edit->setText(text);
}

}  // namespace

bool ADialog::SetItemText(int id, const char* text)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control || !GEN_CHECK(text != nullptr))
        return false;
    SetControlText(control, text);
    return true;
}

// A combo box without an edit field falls through to the last branch and gets only a window title:
// its selection does not change, for which ComboSelectString is the call. For an edit, Qt's
// setText also resets the modified flag that IsEditModified reads.
void ADialog::SetControlText(QWidget* control, const char* text)
{
    if (!control || !text)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        SetEditTextWhole(edit, QText(text));
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->setEditText(QText(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(QText(text));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(QText(text));
    else
        control->setWindowTitle(QText(text));
}

bool ADialog::SetItemTextId(int id, int stringId)
{
    // An unknown string id is reported and the control keeps its text.
    const std::string* text = platform::FindString(stringId);
    if (!GEN_CHECK(text != nullptr))
        return false;
    return SetItemText(id, text->c_str());
}

unsigned ADialog::GetItemInt(int id, bool* ok, bool isSigned)
{
    // Set to false first, so each early return below leaves it so. It is the only way to tell a
    // typed 0 from a failure, as both answer 0.
    if (ok)
        *ok = false;
    if (!GetControl(id)) {
        GEN_FAIL();
        return 0;
    }
    std::string text = GetItemTextString(id);
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    text = text.substr(start);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // Reading stops at the first character that does not fit: "12abc" gives 12 and counts as a
    // success. A leading plus sign, no digits or a number out of range fails. A signed result
    // travels in the unsigned return value, so -5 has to be cast back to int by the caller.
    if (isSigned) {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr == first)
            return 0;
        if (ok)
            *ok = true;
        return static_cast<unsigned>(value);
    }
    // A minus sign is no digit for an unsigned number, so "-5" fails here and does not wrap
    // around.
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr == first)
        return 0;
    if (ok)
        *ok = true;
    return value;
}

bool ADialog::SetItemInt(int id, unsigned value, bool isSigned)
{
    // The flag only chooses how the same bits are read: 0xFFFFFFFF is written as -1 when signed
    // and as 4294967295 when not.
    const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetItemText(id, text.c_str());
}

bool ADialog::EnableItem(int id, bool enable)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    control->setEnabled(enable);
    return true;
}

bool ADialog::IsItemEnabled(int id)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    return control && control->isEnabled();
}

bool ADialog::ShowItem(int id, bool show)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    control->setVisible(show);
    return true;
}

bool ADialog::SetItemFocus(int id)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ADialog::ItemHasFocus(int id)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    // Focus inside the control counts too, such as in the edit field that is a child of an
    // editable combo box.
    return control && (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
}

bool ADialog::SetItemRedraw(int id, bool redraw)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    control->setUpdatesEnabled(redraw);
    return true;
}

bool ADialog::SetItemScrollPos(int id, int position, bool redraw)
{
    REQUIRE(QScrollBar, bar, id, false);
    // Qt's signals are blocked, so a position set by the program does not come back as a scroll
    // message as if the user had moved the bar. SetItemScrollRange does the same, since a new
    // range can move the value.
    const QSignalBlocker quiet(bar);
    bar->setValue(position);
    if (redraw)
        bar->update();
    return true;
}

bool ADialog::SetItemScrollRange(int id, int minimum, int maximum, bool redraw)
{
    REQUIRE(QScrollBar, bar, id, false);
    const QSignalBlocker quiet(bar);
    bar->setRange(minimum, maximum);
    if (redraw)
        bar->update();
    return true;
}

win::SIZE ADialog::MeasureItemText(int id, const char* text, int length)
{
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control || !GEN_CHECK(text != nullptr))
        return {};
    // The length is in bytes, a negative one counts as 0, and the text must really hold that many,
    // because no terminator is looked for. The height is that of the font's line, whatever the
    // text.
    const std::string_view bytes(text, static_cast<std::size_t>(std::max(0, length)));
    const QFontMetrics metrics(control->font());
    return {metrics.horizontalAdvance(platform::ToQString(bytes)), metrics.height()};
}

// --- buttons ---

bool ADialog::CheckButton(int id, bool check) { return SetButtonCheck(id, check ? 1 : 0); }

bool ADialog::SetButtonCheck(int id, int state)
{
    REQUIRE(QAbstractButton, button, id, false);
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        // State 2 is the undecided state and exists only for check boxes; for the other buttons
        // any state but 0 means checked.
        box->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
        return true;
    }
    // A plain push button ignores setChecked until it is made checkable.
    button->setCheckable(true);
    button->setChecked(state != 0);
    return true;
}

bool ADialog::CheckRadio(int checkedId, int firstId, int lastId)
{
    bool ok = true;
    // Ids in the range that are missing or not buttons are skipped quietly. With the range 10 to
    // 12 and 11 checked, 10 and 12 are switched off; only a missing checkedId is reported.
    for (int id = firstId; id <= lastId; ++id)
        if (auto* button = qobject_cast<QAbstractButton*>(GetControl(id)))
            button->setChecked(id == checkedId);
    if (!GetControl(checkedId)) {
        GEN_FAIL();
        ok = false;
    }
    return ok;
}

int ADialog::IsButtonChecked(int id)
{
    REQUIRE(QAbstractButton, button, id, 0);
    if (auto* box = qobject_cast<QCheckBox*>(button))
        return box->checkState() == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked ? 1 : 0;
    return button->isChecked() ? 1 : 0;
}

// --- edits ---

namespace {

// Lets the edit helpers work on an editable combo box by its own id. Null means a missing control,
// another kind, or a combo box without an edit field, and the callers answer false to all of
// these.
QLineEdit* AsEdit(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return nullptr;
}

}  // namespace

bool ADialog::IsEditModified(int id)
{
    QLineEdit* edit = AsEdit(RequireControl(id, __FILE__, __LINE__));
    return edit && edit->isModified();
}

bool ADialog::SetEditModified(int id, bool modified)
{
    QLineEdit* edit = AsEdit(RequireControl(id, __FILE__, __LINE__));
    if (!edit)
        return false;
    edit->setModified(modified);
    return true;
}

// A text limit stops typing only: a text the program puts into the box, or one it held
// before the limit was set, stays whole (Qt's own limit would cut it).
bool ADialog::EditLimitText(int id, int maximum)
{
    QLineEdit* edit = AsEdit(RequireControl(id, __FILE__, __LINE__));
    if (!edit)
        return false;
    const int limit = maximum > 0 ? maximum : 32767;
    edit->setProperty(kTypingLimitProperty, limit);
    // A limit of 5 on a box holding 8 characters leaves Qt's limit at 8 for now. The 5 is kept in
    // the property, and the next text set through SetItemText brings the limit down again.
    edit->setMaxLength(std::max(limit, static_cast<int>(edit->text().size())));
    return true;
}

bool ADialog::EditSetReadOnly(int id, bool readOnly)
{
    QLineEdit* edit = AsEdit(RequireControl(id, __FILE__, __LINE__));
    if (!edit)
        return false;
    edit->setReadOnly(readOnly);
    return true;
}

bool ADialog::EditSetSel(int id, int start, int end, bool noScroll)
{
    QLineEdit* edit = AsEdit(RequireControl(id, __FILE__, __LINE__));
    if (!edit)
        return false;
    const int length = static_cast<int>(edit->text().size());
    if (start < 0) {
        edit->deselect();
        return true;
    }
    // A negative end, or one past the text, means the end of the text, and the start is held
    // within it: 2 and 50 in a text of 6 become 2 and 6.
    const int stop = (end < 0 || end > length) ? length : end;
    const int from = std::min(start, length);
    edit->setSelection(from, stop - from);
    if (!noScroll)
        edit->setCursorPosition(stop);
    return true;
}

bool ADialog::EditClearSel(int id) { return EditSetSel(id, 0, 0, false); }

// --- combo boxes ---

namespace {

std::string ComboItem(QComboBox* combo, int index) { return Text(combo->itemText(index)); }

}  // namespace

bool ADialog::ComboAddString(int id, const char* text, int* index)
{
    REQUIRE(QComboBox, combo, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    // Texts go to the end, or to their sorted place when the box is marked. In a sorted box the
    // caller can know the place only from the index handed back, and an earlier index may have
    // moved up by one.
    int at = combo->count();
    if (IsSortedBox(combo))
        at = SortedPosition(combo->count(), [combo](int i) { return ComboItem(combo, i); }, text);
    combo->insertItem(at, QText(text));
    if (index)
        *index = at;
    return true;
}

bool ADialog::ComboAddStrings(int id, const std::vector<std::string>& texts)
{
    // Stops at the first text that fails; those already added stay in the box.
    for (const std::string& text : texts)
        if (!ComboAddString(id, text.c_str()))
            return false;
    return true;
}

bool ADialog::ComboDeleteString(int id, int index, int* remaining)
{
    REQUIRE(QComboBox, combo, id, false);
    if (index < 0 || index >= combo->count())
        return false;
    combo->removeItem(index);
    if (remaining)
        *remaining = combo->count();
    return true;
}

bool ADialog::ComboFindString(int id, int start, const char* text, int* index)
{
    REQUIRE(QComboBox, combo, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    const int found = FindItem(combo->count(), start, [combo](int i) { return ComboItem(combo, i); }, text, false);
    if (found < 0)
        return false;
    if (index)
        *index = found;
    return true;
}

bool ADialog::ComboFindStringExact(int id, int start, const char* text, int* index)
{
    REQUIRE(QComboBox, combo, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    const int found = FindItem(combo->count(), start, [combo](int i) { return ComboItem(combo, i); }, text, true);
    if (found < 0)
        return false;
    if (index)
        *index = found;
    return true;
}

int ADialog::ComboGetCount(int id)
{
    REQUIRE(QComboBox, combo, id, -1);
    return combo->count();
}

int ADialog::ComboCurSel(int id)
{
    REQUIRE(QComboBox, combo, id, -1);
    const int index = combo->currentIndex();
    // For callers that count on a selection: none is reported, and -1 still comes back.
    // ComboGetCurSel is the form for when having no selection is normal.
    GEN_CHECK(index >= 0);
    return index;
}

bool ADialog::ComboGetCurSel(int id, int* index)
{
    REQUIRE(QComboBox, combo, id, false);
    if (combo->currentIndex() < 0)
        return false;
    if (index)
        *index = combo->currentIndex();
    return true;
}

std::string ADialog::ComboSelectedText(int id)
{
    // The zeroed buffer makes a failed call yield an empty string. Its size cuts a longer item to
    // 255 bytes.
    char buffer[256] = {};
    ComboGetSelectedText(id, buffer, sizeof buffer);
    return buffer;
}

bool ADialog::ComboGetSelectedText(int id, char* buffer, int size)
{
    REQUIRE(QComboBox, combo, id, false);
    if (!GEN_CHECK(buffer != nullptr) || combo->currentIndex() < 0)
        return false;
    CopyOut(ComboItem(combo, combo->currentIndex()), buffer, size);
    return true;
}

bool ADialog::ComboGetLBText(int id, int index, char* buffer, int size, int* length)
{
    REQUIRE(QComboBox, combo, id, false);
    if (!GEN_CHECK(buffer != nullptr) || index < 0 || index >= combo->count())
        return false;
    const std::string text = ComboItem(combo, index);
    CopyOut(text, buffer, size);
    // The length is that of the whole item, not of the copy: 10 bytes into a buffer of 4 copies 3
    // and reports 10, which tells the caller about the cut.
    if (length)
        *length = static_cast<int>(text.size());
    return true;
}

bool ADialog::ComboGetLBTextLen(int id, int index, int* length)
{
    REQUIRE(QComboBox, combo, id, false);
    if (index < 0 || index >= combo->count())
        return false;
    if (length)
        *length = static_cast<int>(ComboItem(combo, index).size());
    return true;
}

bool ADialog::ComboInsertString(int id, int index, const char* text, int* at)
{
    REQUIRE(QComboBox, combo, id, false);
    // An index equal to the count is allowed and appends, as a negative one does. The place is
    // taken as given, even in a box marked as sorted.
    if (!GEN_CHECK(text != nullptr) || index > combo->count())
        return false;
    const int position = index < 0 ? combo->count() : index;
    combo->insertItem(position, QText(text));
    if (at)
        *at = position;
    return true;
}

bool ADialog::ComboLimitText(int id, int maximum)
{
    REQUIRE(QComboBox, combo, id, false);
    if (!combo->lineEdit())
        return false;
    // This is Qt's own limit, so it bounds text set by the program as well as typing; 0 or less
    // means 32767.
    combo->lineEdit()->setMaxLength(maximum > 0 ? maximum : 32767);
    return true;
}

bool ADialog::ComboResetContent(int id)
{
    REQUIRE(QComboBox, combo, id, false);
    combo->clear();
    return true;
}

bool ADialog::ComboSelectString(int id, int start, const char* text, int* index)
{
    int found = -1;
    if (!ComboFindString(id, start, text, &found))
        return false;
    // The comma expression writes the index only once the selection has worked; the caller's
    // variable is left alone on any failure.
    return ComboSetCurSel(id, found) && (index ? (*index = found, true) : true);
}

bool ADialog::ComboSelectStringExact(int id, int start, const char* text, int* index)
{
    int found = -1;
    if (!ComboFindStringExact(id, start, text, &found))
        return false;
    return ComboSetCurSel(id, found) && (index ? (*index = found, true) : true);
}

bool ADialog::ComboSetCurSel(int id, int index)
{
    REQUIRE(QComboBox, combo, id, false);
    // Passing -1 is the way to clear the selection, so false is the expected answer then. Signals
    // are not blocked here, unlike in the list box helpers, so whatever is connected to the box's
    // index runs.
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        return false;
    }
    combo->setCurrentIndex(index);
    return true;
}

bool ADialog::SetComboUppercase(int id, bool on)
{
    QWidget* combo = RequireControl(id, __FILE__, __LINE__);
    if (auto* edit = qobject_cast<QLineEdit*>(framework::ComboEditChild(combo));
        edit && platform::AsciiEqualNoCase(framework::ControlClassName(edit), "edit")) {
        // The edit is the parent of its validator, but setValidator does not delete the former
        // one; without this, repeated calls would pile them up until the edit goes. Deleting null
        // does nothing.
        delete edit->validator();
        edit->setValidator(on ? new framework::UppercaseValidator(edit) : nullptr);
    }
    return true;
}

void ADialog::MakeComboSorted(int id)
{
    QWidget* combo = RequireControl(id, __FILE__, __LINE__);
    if (!combo)
        return;
    if (!GEN_CHECK(std::strcmp(framework::ControlClassName(combo), "ComboBox") == 0))
        return;
    // Only sets the mark that ComboAddString looks at. Items already in the box are not reordered,
    // so call it before filling.
    combo->setProperty("tirvoSorted", true);
}

// --- list boxes ---

namespace {

std::string ListItem(QListWidget* list, int index)
{
    const QListWidgetItem* item = list->item(index);
    return item ? Text(item->text()) : std::string();
}

}  // namespace

bool ADialog::ListAddString(int id, const char* text, int* index)
{
    REQUIRE(QListWidget, list, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    int at = list->count();
    if (IsSortedBox(list))
        at = SortedPosition(list->count(), [list](int i) { return ListItem(list, i); }, text);
    // The list box helpers that change items or the selection block Qt's signals, so a handler
    // sees the user's choices and not the program's own filling.
    const QSignalBlocker quiet(list);
    list->insertItem(at, QText(text));
    if (index)
        *index = at;
    return true;
}

bool ADialog::ListAddStringId(int id, int stringId, int* index)
{
    const std::string* text = platform::FindString(stringId);
    // An unknown string id only gives false here, while ListInsertStringId reports it.
    return text && ListAddString(id, text->c_str(), index);
}

bool ADialog::ListAddStrings(int id, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        if (!ListAddString(id, text.c_str()))
            return false;
    return true;
}

bool ADialog::ListDeleteString(int id, int index, int* remaining)
{
    REQUIRE(QListWidget, list, id, false);
    if (index < 0 || index >= list->count())
        return false;
    const QSignalBlocker quiet(list);
    // takeItem takes the item out of the list and leaves its ownership to the caller, so it has to
    // be deleted here.
    delete list->takeItem(index);
    if (remaining)
        *remaining = list->count();
    return true;
}

bool ADialog::ListFindString(int id, int start, const char* text, int* index)
{
    REQUIRE(QListWidget, list, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    const int found = FindItem(list->count(), start, [list](int i) { return ListItem(list, i); }, text, false);
    if (found < 0)
        return false;
    if (index)
        *index = found;
    return true;
}

bool ADialog::ListFindStringExact(int id, int start, const char* text, int* index)
{
    REQUIRE(QListWidget, list, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    const int found = FindItem(list->count(), start, [list](int i) { return ListItem(list, i); }, text, true);
    if (found < 0)
        return false;
    if (index)
        *index = found;
    return true;
}

int ADialog::ListGetCount(int id)
{
    REQUIRE(QListWidget, list, id, -1);
    return list->count();
}

int ADialog::ListCaretIndex(int id)
{
    REQUIRE(QListWidget, list, id, -1);
    // The caret is the current row, which is not the same as a selected one: ListSetCurSel can
    // clear the selection and leave the current row where it was.
    const int index = list->currentRow();
    GEN_CHECK(index >= 0);
    return index;
}

bool ADialog::ListGetCaretIndex(int id, int* index)
{
    REQUIRE(QListWidget, list, id, false);
    if (list->currentRow() < 0)
        return false;
    if (index)
        *index = list->currentRow();
    return true;
}

bool ADialog::ListGetCaretText(int id, char* buffer, int size)
{
    int index = -1;
    if (!GEN_CHECK(buffer != nullptr) || !ListGetCaretIndex(id, &index))
        return false;
    return ListGetText(id, index, buffer, size);
}

std::string ADialog::ListCaretText(int id)
{
    int index = -1;
    std::string text;
    // An empty string comes back when no row is current, and an empty row looks the same;
    // ListGetCaretIndex tells them apart.
    if (ListGetCaretIndex(id, &index))
        ListGetTextString(id, index, text);
    return text;
}

int ADialog::ListGetHorizontalExtent(int id)
{
    REQUIRE(QListWidget, list, id, 0);
    return list->property("tirvoExtent").toInt();
}

bool ADialog::ListSetHorizontalExtent(int id, int width)
{
    REQUIRE(QListWidget, list, id, false);
    // The width is just remembered on the widget for ListGetHorizontalExtent, which answers 0 if
    // none was ever set; no scroll bar is changed here.
    list->setProperty("tirvoExtent", width);
    return true;
}

bool ADialog::ListGetSel(int id, int index)
{
    REQUIRE(QListWidget, list, id, false);
    const QListWidgetItem* item = list->item(index);
    return item && item->isSelected();
}

bool ADialog::ListHasCurSel(int id)
{
    REQUIRE(QListWidget, list, id, false);
    return !list->selectedItems().isEmpty();
}

int ADialog::ListGetSelCount(int id)
{
    REQUIRE(QListWidget, list, id, -1);
    return static_cast<int>(list->selectedItems().size());
}

int ADialog::ListGetSelItems(int id, int maximum, int* items)
{
    REQUIRE(QListWidget, list, id, 0);
    if (!GEN_CHECK(items != nullptr))
        return 0;
    int n = 0;
    // Fills in rising row order and stops at the maximum, so the answer can be smaller than
    // ListGetSelCount. ListViewGetSelectedItems, in contrast, refuses an array that is too small.
    for (int i = 0; i < list->count() && n < maximum; ++i)
        if (list->item(i)->isSelected())
            items[n++] = i;
    return n;
}

int ADialog::ListGetTopIndex(int id)
{
    REQUIRE(QListWidget, list, id, -1);
    // The row under the top left corner of the visible part; an empty list has none there and
    // answers 0.
    const QListWidgetItem* top = list->itemAt(0, 0);
    return top ? list->row(top) : 0;
}

bool ADialog::ListSetTopIndex(int id, int index)
{
    REQUIRE(QListWidget, list, id, false);
    QListWidgetItem* item = list->item(index);
    if (!item)
        return false;
    list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return true;
}

bool ADialog::ListGetText(int id, int index, char* buffer, int size, int* length)
{
    REQUIRE(QListWidget, list, id, false);
    if (!GEN_CHECK(buffer != nullptr) || index < 0 || index >= list->count())
        return false;
    const std::string text = ListItem(list, index);
    CopyOut(text, buffer, size);
    if (length)
        *length = static_cast<int>(text.size());
    return true;
}

bool ADialog::ListGetTextString(int id, int index, std::string& text)
{
    REQUIRE(QListWidget, list, id, false);
    if (index < 0 || index >= list->count())
        return false;
    text = ListItem(list, index);
    return true;
}

int ADialog::ListGetTextLen(int id, int index)
{
    REQUIRE(QListWidget, list, id, -1);
    if (index < 0 || index >= list->count())
        return -1;
    return static_cast<int>(ListItem(list, index).size());
}

bool ADialog::ListInsertString(int id, int index, const char* text, int* at)
{
    REQUIRE(QListWidget, list, id, false);
    if (!GEN_CHECK(text != nullptr) || index > list->count())
        return false;
    const int position = index < 0 ? list->count() : index;
    const QSignalBlocker quiet(list);
    list->insertItem(position, QText(text));
    if (at)
        *at = position;
    return true;
}

bool ADialog::ListInsertStringId(int id, int index, int stringId, int* at)
{
    const std::string* text = platform::FindString(stringId);
    if (!GEN_CHECK(text != nullptr))
        return false;
    return ListInsertString(id, index, text->c_str(), at);
}

bool ADialog::ListResetContent(int id)
{
    REQUIRE(QListWidget, list, id, false);
    const QSignalBlocker quiet(list);
    list->clear();
    return true;
}

bool ADialog::ListSelectString(int id, int start, const char* text, int* index)
{
    int found = -1;
    if (!ListFindString(id, start, text, &found) || !ListSetCurSel(id, found))
        return false;
    if (index)
        *index = found;
    return true;
}

bool ADialog::ListSelItemRange(int id, bool select, int first, int last)
{
    REQUIRE(QListWidget, list, id, false);
    // Ranges make sense only where several rows can be selected one by one; a list in any other
    // mode is left unchanged.
    if (list->selectionMode() != QAbstractItemView::MultiSelection)
        return false;
    const QSignalBlocker quiet(list);
    // Both ends belong to the range and are held to the rows that exist: -2 to 99 in a list of 5
    // covers 0 to 4.
    for (int i = std::max(0, first); i <= last && i < list->count(); ++i)
        list->item(i)->setSelected(select);
    return true;
}

bool ADialog::ListSetCurSel(int id, int index)
{
    REQUIRE(QListWidget, list, id, false);
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count()) {
        // Clears the selection but not the current row, so ListHasCurSel answers false while
        // ListGetCaretIndex may still find a row. The false for an index of -1 is therefore
        // expected.
        list->clearSelection();
        return false;
    }
    list->setCurrentRow(index);
    return true;
}

bool ADialog::ListSetSel(int id, bool select, int index)
{
    REQUIRE(QListWidget, list, id, false);
    if (list->selectionMode() != QAbstractItemView::MultiSelection || index >= list->count())
        return false;
    const QSignalBlocker quiet(list);
    // A negative index stands for the whole list: one call selects or clears each row.
    if (index < 0) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(select);
        return true;
    }
    list->item(index)->setSelected(select);
    return true;
}

bool ADialog::ListSetTabStops(int id, int count, const int* stops)
{
    REQUIRE(QListWidget, list, id, false);
    if (!GEN_CHECK(count >= 0) || (count > 0 && !GEN_CHECK(stops != nullptr)))
        return false;
    // No stops: one every 2 dialog units; one: that distance apart; more: at each of them.
    if (count <= 1) {
        framework::SetListTabStops(list, {}, count == 0 ? 2 : stops[0]);
        return true;
    }
    // Copied, so the caller's array need not outlive the call. Equal neighbours pass the check,
    // but stops such as 8, 4 are refused and the list keeps those it had.
    std::vector<int> kept(stops, stops + count);
    if (!GEN_CHECK(std::is_sorted(kept.begin(), kept.end())))
        return false;
    framework::SetListTabStops(list, std::move(kept), 0);
    return true;
}

void ADialog::MakeListSorted(int id)
{
    QWidget* list = RequireControl(id, __FILE__, __LINE__);
    if (!list)
        return;
    if (!GEN_CHECK(std::strcmp(framework::ControlClassName(list), "ListBox") == 0))
        return;
    // As with combo boxes, the mark steers only later calls of ListAddString; it does not sort
    // what is already there.
    list->setProperty("tirvoSorted", true);
}

// --- spin buttons ---

void ADialog::AttachSpin(int editId, int spinId, unsigned style)
{
    (void)style;
    GEN_CHECK(spins.count(spinId) == 0);
    QWidget* edit = RequireControl(editId, __FILE__, __LINE__);
    if (!edit)
        return;
    // Wide enough for two average characters and one pixel more: an average of 7 gives 15.
    const int width = 2 * QFontMetrics(QApplication::font()).averageCharWidth() + 1;
    const QRect box = edit->geometry();
    auto spin = std::make_unique<framework::SpinButton>(
        window, spinId, [this](win::NMHDR* header) {
            // The button reports through WindowProc like any template control. OnNotify then looks
            // the id up in the map, so a step counts only once the button has been stored at the
            // end of this method.
            WindowProc(win::WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
        });
    // QRect::right() is the last pixel inside, so the button begins directly beside the edit: left
    // 10 and width 50 give a right of 59 and a start at 60. It takes the edit's place at this
    // moment and does not follow later moves.
    spin->setGeometry(box.right() + 1, box.top(), width, box.height());
    spin->show();
    spins[spinId] = std::move(spin);
}

void ADialog::RemoveSpin(int spinId)
{
    if (!GEN_CHECK(spinId != 0))
        return;
    spins.erase(spinId);
}

framework::SpinButton* ADialog::FindSpin(int spinId)
{
    if (!GEN_CHECK(spinId != 0))
        return nullptr;
    const auto found = spins.find(spinId);
    // An id that was never attached, or was removed, is a normal question and gives null without a
    // report. The button stays owned by the map.
    return found == spins.end() ? nullptr : found->second.get();
}

// --- list views ---

namespace {

std::string ViewCell(QTreeWidget* view, int item, int column)
{
    const QTreeWidgetItem* row = view->topLevelItem(item);
    return row ? Text(row->text(column)) : std::string();
}

}  // namespace

bool ADialog::ListViewAddItem(int id, const char* text, int* index, bool sorted)
{
    REQUIRE(QTreeWidget, view, id, false);
    if (!GEN_CHECK(text != nullptr))
        return false;
    const int count = view->topLevelItemCount();
    // Here the order is asked for with each call, not by a mark on the widget, and only column 0
    // is compared. To keep a view sorted, each row must be added this way.
    const int at = sorted ? SortedPosition(count, [view](int i) { return ViewCell(view, i, 0); }, text) : count;
    auto* row = new QTreeWidgetItem();
    row->setText(0, QText(text));
    // From here the view owns the row. Only column 0 has text; the others are filled through
    // ListViewSetItemText with the index handed back.
    view->insertTopLevelItem(at, row);
    if (index)
        *index = at;
    return true;
}

bool ADialog::ListViewAddItemId(int id, int stringId, int* index)
{
    const std::string* text = platform::FindString(stringId);
    return text && ListViewAddItem(id, text->c_str(), index, false);
}

int ADialog::ListViewGetItemText(int id, int item, int subItem, char* buffer, int size)
{
    REQUIRE(QTreeWidget, view, id, 0);
    if (!GEN_CHECK(buffer != nullptr))
        return 0;
    return CopyOut(ViewCell(view, item, subItem), buffer, size);
}

std::string ADialog::ListViewItemText(int id, int item, int subItem)
{
    REQUIRE(QTreeWidget, view, id, std::string());
    return ViewCell(view, item, subItem);
}

bool ADialog::ListViewSetItemText(int id, int item, int subItem, const char* text)
{
    REQUIRE(QTreeWidget, view, id, false);
    // A view marked as owner data does not take its texts through this call, so the attempt is
    // reported and refused.
    if (!GEN_CHECK(!view->property("tirvoOwnerData").toBool()) || !GEN_CHECK(text != nullptr))
        return false;
    QTreeWidgetItem* row = view->topLevelItem(item);
    if (!row || subItem < 0 || subItem >= view->columnCount())
        return false;
    row->setText(subItem, QText(text));
    return true;
}

bool ADialog::ListViewScrollTo(int id, int item)
{
    REQUIRE(QTreeWidget, view, id, false);
    QTreeWidgetItem* row = view->topLevelItem(item);
    if (!row)
        return false;
    view->scrollToItem(row, QAbstractItemView::PositionAtTop);
    return true;
}

bool ADialog::ListViewDeleteItem(int id, int item)
{
    REQUIRE(QTreeWidget, view, id, false);
    // Null for an index without a row, which makes the delete do nothing and the answer false; a
    // row taken out is no longer owned by the view.
    QTreeWidgetItem* row = view->takeTopLevelItem(item);
    delete row;
    return row != nullptr;
}

bool ADialog::ListViewFindItem(int id, int start, const char* text, int* index, bool exact)
{
    REQUIRE(QTreeWidget, view, id, false);
    if (!GEN_CHECK(text != nullptr) || !GEN_CHECK(index != nullptr))
        return false;
    const std::string_view wanted(text);
    // Searches only from the row after the start to the end and does not wrap round, unlike the
    // combo and list box searches: start 2 among 5 rows tries 3 and 4. A start of -1 covers all
    // rows.
    for (int i = std::max(0, start + 1); i < view->topLevelItemCount(); ++i) {
        const std::string cell = ViewCell(view, i, 0);
        const bool match = exact ? platform::AsciiEqualNoCase(cell, wanted)
                                 : cell.size() >= wanted.size() &&
                                       platform::AsciiEqualNoCase(std::string_view(cell).substr(0, wanted.size()), wanted);
        if (match) {
            *index = i;
            return true;
        }
    }
    return false;
}

int ADialog::ListViewGetItemCount(int id)
{
    REQUIRE(QTreeWidget, view, id, -1);
    return view->topLevelItemCount();
}

int ADialog::ListViewFocusedItem(int id)
{
    REQUIRE(QTreeWidget, view, id, -1);
    return view->currentItem() ? view->indexOfTopLevelItem(view->currentItem()) : -1;
}

int ADialog::ListViewSelectedItem(int id)
{
    REQUIRE(QTreeWidget, view, id, -1);
    // Only for views that allow one selected row, where the first one found is the only one; for
    // the others use ListViewGetSelectedItems.
    if (!GEN_CHECK(view->property("tirvoSingleSel").toBool()))
        return -1;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (view->topLevelItem(i)->isSelected())
            return i;
    return -1;
}

bool ADialog::ListViewIsItemSelected(int id, int item)
{
    REQUIRE(QTreeWidget, view, id, false);
    const QTreeWidgetItem* row = view->topLevelItem(item);
    return row && row->isSelected();
}

int ADialog::ListViewGetSelectedCount(int id)
{
    REQUIRE(QTreeWidget, view, id, 0);
    return static_cast<int>(view->selectedItems().size());
}

int ADialog::ListViewGetTopIndex(int id)
{
    REQUIRE(QTreeWidget, view, id, 0);
    const QTreeWidgetItem* top = view->itemAt(0, 0);
    return top ? view->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(top)) : 0;
}

bool ADialog::ListViewDeleteAllItems(int id)
{
    REQUIRE(QTreeWidget, view, id, false);
    view->clear();
    return true;
}

int ADialog::ListViewSelectRange(int id, bool select, int first, int last)
{
    REQUIRE(QTreeWidget, view, id, 0);
    int result = 0;
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem* row = view->topLevelItem(i);
        // The answer tells only whether the last index of the range had a row: 0 to 9 in a view of
        // 5 selects the five rows and answers 0. An empty range answers 0 as well.
        result = row ? 1 : 0;
        if (row)
            row->setSelected(select);
    }
    return result;
}

int ADialog::ListViewSelectItem(int id, bool select, int item)
{
    REQUIRE(QTreeWidget, view, id, 0);
    // A negative index is an error here and does not mean all rows, as it does in ListSetSel.
    if (!GEN_CHECK(item >= 0 && item < view->topLevelItemCount()))
        return 0;
    view->topLevelItem(item)->setSelected(select);
    return 1;
}

int ADialog::ListViewGetSelectedItems(int id, int maximum, int* items)
{
    REQUIRE(QTreeWidget, view, id, 0);
    const int selected = static_cast<int>(view->selectedItems().size());
    // All or nothing: with 5 rows selected and room for 3, nothing is written and the answer is 0,
    // so the array never holds just part of the selection.
    if (!GEN_CHECK(items != nullptr) || !GEN_CHECK(maximum >= selected))
        return 0;
    int n = 0;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (view->topLevelItem(i)->isSelected())
            items[n++] = i;
    return selected;
}

// Rules pages.
int ADialog::ListViewGetColumnCount(int id)
{
    REQUIRE(QTreeWidget, view, id, 0);
    // Counted by ListViewInsertColumn in a property of its own, because Qt's column count is
    // already 1 before a column has been inserted.
    return view->property("tirvoColumns").toInt();
}

int ADialog::ListViewGetClientWidth(int id)
{
    REQUIRE(QTreeWidget, view, id, 0);
    return view->viewport()->width();
}

unsigned ADialog::ListViewAddExtendedStyle(int id, unsigned bits)
{
    REQUIRE(QTreeWidget, view, id, 0);
    constexpr unsigned kFullRowSelect = 32;
    constexpr unsigned kInfoTip = 1024;
    // Bits are only ever added; those set earlier stay in force, and the whole set comes back.
    const unsigned styles = view->property("tirvoExtendedStyle").toUInt() | bits;
    view->setProperty("tirvoExtendedStyle", styles);
    if (styles & kFullRowSelect)
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Info tips: the whole text of a cut cell as the row's tip.
    if (styles & kInfoTip)
        view->setMouseTracking(true);
    return styles;
}

int ADialog::ListViewInsertColumn(int id, int column, const char* text, int format, int width, int subItem)
{
    (void)format;
    (void)subItem;
    REQUIRE(QTreeWidget, view, id, -1);
    // The template's one header column stands for "no columns yet".
    const int declared = view->property("tirvoColumns").toInt();
    // A column past the end is appended and a negative one goes to the front: 99 with 2 columns
    // becomes 2.
    const int at = std::clamp(column, 0, declared);
    QTreeWidgetItem* header = view->headerItem();
    if (declared == 0) {
        header->setText(0, QText(text));
    } else {
        view->setColumnCount(declared + 1);
        // Runs from the right so that no title is overwritten before it has been copied: inserting
        // X at 1 into A, B moves B to 2 and gives A, X, B. Only the titles move, not the texts of
        // existing rows, so insert the columns before adding rows.
        for (int c = declared; c > at; --c)
            header->setText(c, header->text(c - 1));
        header->setText(at, QText(text));
    }
    view->setProperty("tirvoColumns", declared + 1);
    // A width of -1 leaves the column as wide as Qt made it.
    if (width != -1)
        view->setColumnWidth(at, width);
    return at;
}

// --- statics and tool tips ---

void ADialog::SubclassPathStatic(int id)
{
    // The empty last argument gives the macro's return statement no value, as a void method needs.
    REQUIRE(framework::StaticControl, label, id, );
    label->SetMode(framework::StaticControl::Mode::Path);
}

void ADialog::SubclassEllipsisStatic(int id)
{
    REQUIRE(framework::StaticControl, label, id, );
    label->SetMode(framework::StaticControl::Mode::Ellipsis);
}

bool ADialog::AddItemToolTip(int id, const char* text)
{
    // Needs the window and a finished OnInitDialog, so calls from a constructor answer false.
    if (!toolTipCreated || !window)
        return false;
    QWidget* control = RequireControl(id, __FILE__, __LINE__);
    if (!control)
        return false;
    // kToolTipCallback is recognised by its address, not by its text. That marker, or null, sets
    // no fixed tip; the window is made an event filter of the control instead and sees its events.
    if (text != kToolTipCallback && text)
        control->setToolTip(QText(text));
    else
        control->installEventFilter(window);
    return true;
}
