/*
 * Runs the document windows of the workbook: how they open, close and remember their show state,
 * and how a help request reaches a viewer. One show state serves all frames; it is read from the
 * ini file, updated as the user maximises or restores a window, applied by ActivateFrame(-1) and
 * written back at exit. Closing goes through the event loop and then either through the document
 * or straight to deleting the frame. ShowHelp turns a context number into a request and hands it
 * to the installed viewer, or to the desktop's opener when there is none.
 */
#include "cmn/framework/AChildFrame.h"

#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/framework/ViewQtWindow.h"
#include "gen/GenAssert.h"
#include "platform/CodePage.h"
#include "platform/Document.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/ReplacementFile.h"
#include "platform/Window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <string>

namespace {

constexpr unsigned kShowStateKey = 6043;
constexpr unsigned kOldMaximizeKey = 6041;

// Shared by all frames, and maximized until the ini file or the user says otherwise. changeEvent
// stores only maximized or normal, but SetChildShowState and the ini file can put in other
// numbers.
int childShowState = AChildFrame::kShowMaximized;

constexpr int kHelpFileCannotOpen = 5300;

class DesktopHelpViewer : public HelpViewer {
public:
    // The help file may be named in Windows form; the desktop's opener takes its POSIX
    // path, and a help page (HTML) its address with the request's anchor. A file that is
    // not there, or that the desktop cannot show, is said once, by its path on this
    // system, as a help engine would.
    bool Show(platform::WindowHandle window, const HelpRequest& request) override
    {
        const std::string path = platform::ToPosixPath(request.file);
        const QString file = QString::fromUtf8(path.c_str());
        const std::string shown = platform::ShownPath(request.file);
        // Holds the path text by value because it may run after Show has returned, when the opener
        // ends. For the same reason it asks for the main window then, instead of keeping `window`,
        // which may be closed by that time.
        const auto failed = [shown](int status) {
            WarningBox(kButtonsOk, kHelpFileCannotOpen, platform::GetMainWindow(), shown.c_str(),
                       ("the desktop's opener (xdg-open) ended with status " + std::to_string(status)).c_str());
        };
        const QFileInfo info(file);
        if (path.empty() || !info.isFile()) {
            // Something that exists but is not a regular file is reported as a directory; an empty
            // path counts as not found.
            const int error = !path.empty() && info.exists() ? EISDIR : ENOENT;
            WarningBox(kButtonsOk, kHelpFileCannotOpen, window, shown.c_str(), platform::ErrorText(error).c_str());
            return false;
        }
        bool started = false;
        const QString suffix = info.suffix().toLower();
        if (suffix == "html" || suffix == "htm") {
            QUrl page = QUrl::fromLocalFile(info.absoluteFilePath());
            // Context 12 of manual.html opens manual.html#context-12. Files of other types go to
            // the opener without an anchor.
            page.setFragment(QString::fromStdString(HelpAnchor(request)));
            const std::string address = page.toString(QUrl::FullyEncoded).toStdString();
            // StartProgram's answer means success only above 31, as with WinExec.
            started = platform::StartProgram({"xdg-open", address}, [failed](int status) {
                          if (status != 0)
                              failed(status);
                      }) > 31;
        } else {
            started = framework::OpenWithDesktop(path, failed);
        }
        if (!started)
            WarningBox(kButtonsOk, kHelpFileCannotOpen, window, shown.c_str(),
                       "no program could be started to show it (xdg-open)");
        return started;
    }
};

// Borrowed, not owned: an installed viewer must live until it is replaced. Null means the desktop
// viewer.
HelpViewer* installedViewer = nullptr;

}  // namespace

AChildFrame::AChildFrame(QWidget* parent) : QMdiSubWindow(parent), dockWindow(new QMainWindow)
{
    // Bars dock inside the frame, not in the program's main window.
    dockWindow->setWindowFlags(Qt::Widget);
    setWidget(dockWindow);
    // A document window closes with Ctrl+F4 alone: the window kit's Ctrl+W would take that
    // key from the key bindings of the view inside.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            if (action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
                action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
        }
    }
}

// Refuses the event and closes on the next turn of the event loop, because CloseWindow may delete
// this frame, which must not happen inside its own event handler. The QPointer turns null if the
// frame is gone by then.
void AChildFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    QTimer::singleShot(0, qApp, [frame = QPointer<AChildFrame>(this)] {
        if (frame)
            frame->CloseWindow();
    });
}

// The frame of a document's last view closes the whole document, and stays open if SaveModified
// answers false. A frame whose document has other views, or one without a view or document, just
// deletes itself. The object may be gone on return, so callers must not touch it afterwards.
void AChildFrame::CloseWindow()
{
    platform::Document* document = view ? view->GetDocument() : nullptr;
    if (document && document->GetViews().size() == 1) {
        if (document->SaveModified())
            document->OnCloseDocument();
        return;
    }
    delete this;
}

QWidget* AChildFrame::DockParent() const
{
    return dockWindow;
}

// The main window inside the frame takes ownership of the view's widget. Null only forgets the
// view and leaves the central widget in place.
void AChildFrame::SetView(AView* shown)
{
    view = shown;
    if (shown)
        dockWindow->setCentralWidget(shown->QtWindow().GetWidget());
}

void AChildFrame::SetCaption(const char* text)
{
    setWindowTitle(platform::ToQString(text ? text : ""));
}

std::string AChildFrame::GetCaption() const
{
    return platform::FromQString(windowTitle());
}

void AChildFrame::DisableFrame()
{
    setEnabled(false);
    hide();
}

int AChildFrame::GetChildShowState()
{
    return childShowState;
}

void AChildFrame::SetChildShowState(int state)
{
    childShowState = state;
}

// -1 asks for the remembered state; other values are show commands. A remembered 0 still hides the
// frame, even when it is the only window.
void AChildFrame::ActivateFrame(int showCommand)
{
    if (showCommand == -1) {
        showCommand = childShowState;
        // The remembered state is for a window among others: the only window of the
        // workbook fills it, whatever a workbook of several left behind.
        if (showCommand != 0 && IsOnlyWindow())
            showCommand = kShowMaximized;
    }
    switch (showCommand) {
    case kShowMaximized: showMaximized(); break;
    case 2: case 6: case 7: showMinimized(); break;
    // Returns early so that a hidden frame is not made the active one.
    case 0: hide(); return;
    default: showNormal(); break;
    }
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
}

bool AChildFrame::IsOnlyWindow() const
{
    QMdiArea* area = mdiArea();
    if (!area)
        return false;
    // Hidden siblings do not count, so a frame beside only hidden ones is still treated as alone.
    for (QMdiSubWindow* window : area->subWindowList())
        if (window != this && !window->isHidden())
            return false;
    return true;
}

void AChildFrame::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    // Changes made while the frame is not visible are not the user's and leave the remembered
    // state alone.
    if (event->type() != QEvent::WindowStateChange || !isVisible())
        return;
    // Minimising is not remembered: the state from before it stays.
    if (isMaximized())
        childShowState = kShowMaximized;
    else if (!isMinimized())
        childShowState = kShowNormal;
}

// The newer key wins. The older yes/no key is read only when the newer is absent, and is deleted
// on reading, so it is carried over once; an answer other than y or Y changes nothing.
void LoadChildShowState(IniFile* ini)
{
    if (!ini || !ini->IsOpen())
        return;
    int state = 0;
    if (ini->GetInt(kShowStateKey, &state)) {
        childShowState = state;
        return;
    }
    char value[5] = {};
    if (ini->HasValue(kOldMaximizeKey, value, sizeof value)) {
        ini->DeleteKey(kOldMaximizeKey);
        if (value[0] == 'y' || value[0] == 'Y')
            childShowState = AChildFrame::kShowMaximized;
    }
}

void SaveExitConfigValue(IniFile* ini)
{
    if (ini && ini->IsOpen())
        ini->WriteInt(kShowStateKey, childShowState);
}

// Flips the three colour bytes, so 0x0000FF becomes 0xFFFF00. The two greys are swapped instead:
// the complement of 0x808080 is 0x7F7F7F, which could not be told from it on screen.
void InvertColour(std::uint32_t& colour)
{
    if (colour == 0x808080)
        colour = 0xC0C0C0;
    else if (colour == 0xC0C0C0)
        colour = 0x808080;
    else
        colour = ~colour & 0x00FFFFFFu;
}

// Answers the previous viewer so that a caller can put it back.
HelpViewer* SetHelpViewer(HelpViewer* viewer)
{
    HelpViewer* previous = installedViewer;
    installedViewer = viewer;
    return previous;
}

std::string HelpAnchor(const HelpRequest& request)
{
    switch (request.command) {
    case kHelpContents: return "contents";
    case kHelpOnHelp: return "using-help";
    case kHelpPartialKey: return "index";
    default: return "context-" + std::to_string(request.context);
    }
}

bool ShowHelp(platform::WindowHandle window, const char* helpFile, int context)
{
    if (!GEN_CHECK(window != nullptr && helpFile != nullptr))
        return false;
    HelpRequest request;
    request.file = helpFile;
    // -1 to -3 are reserved for the special pages; other numbers, further negative ones included,
    // are passed on as contexts.
    switch (context) {
    case -3: request.command = kHelpPartialKey; break;
    case -2: request.command = kHelpOnHelp; break;
    case -1: request.command = kHelpContents; break;
    default:
        request.command = kHelpContext;
        request.context = context;
        break;
    }
    static DesktopHelpViewer desktop;
    HelpViewer* viewer = installedViewer ? installedViewer : &desktop;
    return viewer->Show(window, request);
}
