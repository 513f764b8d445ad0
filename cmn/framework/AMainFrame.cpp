#include "cmn/framework/AMainFrame.h"

#include "cmn/core/IniFile.h"
#include "cmn/core/MathError.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/MmfMgr.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/AChildFrame.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/KeyBindings.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"
#include "platform/ApplicationKeyState.h"
#include "platform/StringTable.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <unistd.h>

namespace framework {
namespace {

// The frame's window on Qt: a main window holding the documents' windows.
class QtFrameWindow : public FrameWindow {
public:
    // The label of a tab for the window number of its document window; empty keeps the
    // window's caption.
    using TabLabeler = std::function<std::string(int windowNumber)>;

    QtFrameWindow() : m_area(new QMdiArea(&m_window)), m_titleWatcher(*this)
    {
        m_window.setCentralWidget(m_area);
        m_activation = QObject::connect(m_area, &QMdiArea::subWindowActivated, m_area, [this] { RelabelTabs(); });
    }
    ~QtFrameWindow() override
    {
        // The workbook goes after the labeler: it must not ask for labels on its way.
        QObject::disconnect(m_activation);
        m_labeler = nullptr;
    }
    QtFrameWindow(const QtFrameWindow&) = delete;
    QtFrameWindow& operator=(const QtFrameWindow&) = delete;

    QWidget* Widget() { return &m_window; }
    void SetTabLabeler(TabLabeler labeler) { m_labeler = std::move(labeler); }
    void SetTabbed(bool tabbed)
    {
        m_area->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
        RelabelTabs();
    }
    bool IsTabbed() const { return m_area->viewMode() == QMdiArea::TabbedView; }
    void Cascade() { m_area->cascadeSubWindows(); }
    void Tile() { m_area->tileSubWindows(); }
    QWidget* AddDocumentWindow(QWidget* window)
    {
        QWidget* child = m_area->addSubWindow(window);
        // A document window opens at a size to work in, three quarters of the workbook,
        // whatever little its contents ask for; maximised it fills the workbook anyway.
        const QSize area = m_area->viewport()->size();
        child->resize(std::max(child->width(), area.width() * 3 / 4), std::max(child->height(), area.height() * 3 / 4));
        window->show();
        child->installEventFilter(&m_titleWatcher);
        RelabelTabs();
        return child;
    }
    // The workbook's tabs take the labels the frame gives them; a document shown in more
    // than one window numbers its windows from 1 in the order they were opened.
    void RelabelTabs()
    {
        if (!m_labeler || !IsTabbed())
            return;
        auto* bar = m_area->findChild<QTabBar*>();
        if (!bar)
            return;
        const QList<QMdiSubWindow*> windows = m_area->subWindowList(QMdiArea::CreationOrder);
        const auto designOf = [](QMdiSubWindow* window) -> const void* {
            auto* child = dynamic_cast<AChildFrame*>(window);
            return child && child->GetView() ? child->GetView()->GetDesign() : nullptr;
        };
        for (int i = 0; i < windows.size() && i < bar->count(); ++i) {
            const void* design = designOf(windows[i]);
            int number = 0;
            int count = 0;
            for (int j = 0; design && j < windows.size(); ++j) {
                if (designOf(windows[j]) != design)
                    continue;
                ++count;
                if (j == i)
                    number = count;
            }
            const std::string label = m_labeler(count > 1 ? number : 0);
            if (!label.empty())
                bar->setTabText(i, platform::ToQString(label));
        }
    }

    bool GetPlacement(WindowPlacement* placement) override
    {
        const Qt::WindowStates state = m_window.windowState();
        placement->flags = 0;
        placement->showCmd = (state & Qt::WindowMinimized)   ? SW_SHOWMINIMIZED
                             : (state & Qt::WindowMaximized) ? SW_SHOWMAXIMIZED
                                                             : SW_SHOWNORMAL;
        const QRect normal = m_window.normalGeometry().isValid() ? m_window.normalGeometry() : m_window.geometry();
        // The place kept is that of the frame, title bar included, which is what a window
        // manager places; the size kept is the client area's, whose frame the window
        // manager of the next start adds again.
        const QMargins frame = m_window.windowHandle() ? m_window.windowHandle()->frameMargins() : QMargins();
        const QPoint corner = normal.topLeft() - QPoint(frame.left(), frame.top());
        placement->minPosition = {-1, -1};
        placement->maxPosition = {-1, -1};
        placement->normalPosition = {corner.x(), corner.y(), corner.x() + normal.width(),
                                     corner.y() + normal.height()};
        return true;
    }

    bool SetPlacement(const WindowPlacement& placement) override
    {
        const win::RECT& r = placement.normalPosition;
        m_window.resize(r.right - r.left, r.bottom - r.top);
        // A move places the frame: the title bar stays inside the screen's work area.
        m_window.move(KeptOnScreen(&m_window, QPoint(r.left, r.top)));
        return true;
    }

    void Show(int showCommand) override
    {
        if (showCommand == SW_SHOWMAXIMIZED)
            m_window.showMaximized();
        else if (showCommand == SW_SHOWMINIMIZED)
            m_window.showMinimized();
        else
            m_window.showNormal();
    }

private:
    // A document window's new caption becomes its tab's text first; the label follows.
    class TitleWatcher : public QObject {
    public:
        explicit TitleWatcher(QtFrameWindow& window) : window(window) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::WindowTitleChange)
                QTimer::singleShot(0, window.m_area, [this] { window.RelabelTabs(); });
            return QObject::eventFilter(watched, event);
        }

    private:
        QtFrameWindow& window;
    };

    QMainWindow m_window;
    QMdiArea* m_area;
    TitleWatcher m_titleWatcher;
    TabLabeler m_labeler;
    QMetaObject::Connection m_activation;
};

// Turns the user's close of the frame's window into WM_CLOSE, which decides.
class CloseFilter : public QObject {
public:
    CloseFilter(AMainFrame& frame, const bool& closing) : frame(frame), closing(closing) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || closing)
            return QObject::eventFilter(watched, event);
        event->ignore();
        frame.SendMessage(win::WM_CLOSE, 0, 0);
        return true;
    }

private:
    AMainFrame& frame;
    const bool& closing;
};

// The frame's key bindings for keys typed in any of its panes. A key goes to the focused
// control first, as the window system hands it over; a key the control and the windows
// around it leave arrives back at the frame's window (or at a floating pane's), and there
// its binding runs. The design views are not among them: a view offers each key to its
// tool and then to the bindings itself, and ends it there.
class PaneKeyFilter : public QObject {
public:
    explicit PaneKeyFilter(QWidget& frameWindow) : QObject(&frameWindow), frameWindow(frameWindow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt with a key is the menus' (a system key), never a binding.
        if (!widget->isWindow() || !IsFrameWindow(*widget) || (key->modifiers() & Qt::AltModifier))
            return QObject::eventFilter(watched, event);
        if (ControlKeepsKey(QApplication::focusWidget(), *widget, *key))
            return QObject::eventFilter(watched, event);
        KeybdMgr* keys = GetKeybdMgr();
        const int virtualKey = VirtualKeyOf(*key);
        if (keys == nullptr || virtualKey == 0)
            return QObject::eventFilter(watched, event);
        return keys->HandleKey(KeyEvent(virtualKey, key->isAutoRepeat() ? 2 : 1, 0));
    }

private:
    // The frame's window, or a pane or toolbar floating beside it; dialogs and menus are
    // windows of their own and keep their keys.
    bool IsFrameWindow(QWidget& window) const
    {
        if (&window == &frameWindow)
            return true;
        return window.parentWidget() == &frameWindow &&
               (qobject_cast<QDockWidget*>(&window) != nullptr || qobject_cast<QToolBar*>(&window) != nullptr);
    }

    // A list, tree, grid or text field moves with the arrow and page keys and acts on
    // Return even where it passes them on (at its first or last row, at the end of its
    // text): those keys stay its own.
    static bool ControlKeepsKey(QWidget* focus, QWidget& window, const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            break;
        default:
            return false;
        }
        for (QWidget* w = focus; w != nullptr && w != &window; w = w->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
                return true;
        }
        return false;
    }

    QWidget& frameWindow;
};

std::string YesNoWord(int id)
{
    char word[20] = {};
    GEN_CHECK(platform::LoadString(id, word, sizeof word));
    return word;
}

bool StartsWithYes(const char* text)
{
    return text[0] == 'y' || text[0] == 'Y';
}

}  // namespace

ViewTool* FrameDesign::CreateNullTool()
{
    return new NullTool();
}

platform::WindowHandle AutosaveContext::GetTopWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    QWidget* top = QApplication::focusWidget();
    return platform::HandleOf(top ? top : QApplication::activeWindow());
}

void AutosaveContext::RestoreFocus(platform::WindowHandle window)
{
    QWidget* widget = platform::WidgetOf(window);
    // The handle is only a remembered address: it is used only while that widget lives.
    if (!widget || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QApplication::allWidgets().contains(widget))
        return;
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
}

FrameDesign* GetFrameDesign()
{
    auto* holder = dynamic_cast<FrameDesignHolder*>(DesignContext::GetActive());
    return holder ? holder->GetFrameDesign() : nullptr;
}

bool ParsePlacement(const char* text, WindowPlacement* placement)
{
    if (!text || !placement)
        return false;
    WindowPlacement read;
    const int fields = std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &read.flags, &read.showCmd,
                                   &read.minPosition.x, &read.minPosition.y, &read.maxPosition.x,
                                   &read.maxPosition.y, &read.normalPosition.left, &read.normalPosition.top,
                                   &read.normalPosition.right, &read.normalPosition.bottom);
    if (fields != 10)
        return false;
    *placement = read;
    return true;
}

std::string FormatPlacement(const WindowPlacement& p)
{
    char text[128];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minPosition.x,
                  p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left, p.normalPosition.top,
                  p.normalPosition.right, p.normalPosition.bottom);
    return text;
}

// --- SystemAutosaveFiles ---

// A path the system cannot look at (a name too long, a folder that may not be searched)
// is no file: the checks answer false and never throw out of the autosave timer.
bool SystemAutosaveFiles::IsReadableWritableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK | W_OK) == 0;
}

bool SystemAutosaveFiles::IsWritableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), W_OK) == 0;
}

bool SystemAutosaveFiles::IsWritableDir(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool SystemAutosaveFiles::Delete(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool SystemAutosaveFiles::Move(const std::string& from, const std::string& to)
{
    // The backups' rotation relies on a move that never replaces its target.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::string SystemAutosaveFiles::CurrentDirectory()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::string SystemAutosaveFiles::Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace framework

using framework::WindowPlacement;

namespace {

AMainFrame* g_mainFrame = nullptr;

// Key ids of the INI file.
constexpr unsigned kStartMaximizedKey = 6040;
constexpr unsigned kPlacementKey = 6042;
constexpr unsigned kAutosaveIntervalKey = 7368;
constexpr unsigned kAutosaveKey = 7377;
constexpr unsigned kDeleteOldAutosavesKey = 7378;
constexpr unsigned kBackupCountKey = 7379;
constexpr unsigned kStatusFontNameKey = 7384;
constexpr unsigned kStatusFontSizeKey = 7385;
constexpr int kYesWord = 2168;
constexpr int kNoWord = 2169;
constexpr int kMenuKeyword = 7030;
constexpr int kCommandKeyword = 7031;
constexpr int kAskDeleteOld = 5076;
constexpr int kDeleteFailed = 5077;
constexpr int kRenameFailed = 5078;

std::atomic<int> g_nextTimerId{1};

}  // namespace

AMainFrame::AMainFrame(char autosaveLetter_) : autosaveLetter(autosaveLetter_)
{
    SetMathErrorHandler(DefaultMathErrorHandler);
}

AMainFrame::~AMainFrame()
{
    if (ownWindow && platform::GetMainWindow() == GetFrameHandle())
        platform::SetMainWindow(nullptr);
    for (const Posted& message : posted)
        if (message.release)
            message.release(message.lParam);
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

AMainFrame* AMainFrame::Get() { return g_mainFrame; }
void AMainFrame::Set(AMainFrame* frame) { g_mainFrame = frame; }
bool AMainFrame::IsWindowsNT() { return ::IsWindowsNT(); }

bool AMainFrame::IsCommandEnabled(unsigned) { return true; }

int AMainFrame::OnCreate()
{
    if (!frameWindow) {
        ownWindow = std::make_unique<framework::QtFrameWindow>();
        frameWindow = ownWindow.get();
        static_cast<framework::QtFrameWindow*>(ownWindow.get())->SetTabLabeler([this](int windowNumber) {
            const char* label = GetTabLabel(windowNumber);
            return label ? std::string(label) : std::string();
        });
        closeFilter = std::make_unique<framework::CloseFilter>(*this, windowClosing);
        GetFrameWidget()->installEventFilter(closeFilter.get());
        if (QCoreApplication* application = QCoreApplication::instance()) {
            // The window owns the filter: it goes with the window.
            application->installEventFilter(new framework::PaneKeyFilter(*GetFrameWidget()));
            // A binding reads the modifiers the key's own event leaves.
            platform::WatchKeysFirst();
        }
        // The program's dialogs and progress boxes belong to this window.
        platform::SetMainWindow(GetFrameHandle());
    }
    if (IniFile* ini = GetIniFile()) {
        char name[256] = {};
        if (ini->HasValue(kStatusFontNameKey, name, sizeof name)) {
            statusFontName = name;
            statusFontConfigured = true;
        }
        int size = 0;
        if (ini->GetInt(kStatusFontSizeKey, &size)) {
            statusFontSize = size;
            statusFontConfigured = true;
        }
    }
    // The frame timer: the base frame does nothing when it fires.
    if (GEN_CHECK(timerId == 0))
        timerId = g_nextTimerId++;
    return 0;
}

QWidget* AMainFrame::GetFrameWidget() const
{
    return ownWindow && frameWindow == ownWindow.get() ? static_cast<framework::QtFrameWindow*>(ownWindow.get())->Widget()
                                                       : nullptr;
}

platform::WindowHandle AMainFrame::GetFrameHandle() const
{
    return platform::HandleOf(GetFrameWidget());
}

QWidget* AMainFrame::AddDocumentWindow(QWidget* window)
{
    if (!window || !GetFrameWidget())
        return nullptr;
    return static_cast<framework::QtFrameWindow*>(ownWindow.get())->AddDocumentWindow(window);
}

void AMainFrame::CloseFrameWindow()
{
    windowClosing = true;
    if (QWidget* widget = GetFrameWidget())
        widget->close();
}

void AMainFrame::SetWindowText(const char* text)
{
    if (QWidget* widget = GetFrameWidget())
        widget->setWindowTitle(platform::ToQString(text ? text : ""));
}

std::string AMainFrame::GetWindowText() const
{
    QWidget* widget = GetFrameWidget();
    return widget ? platform::FromQString(widget->windowTitle()) : std::string();
}

void AMainFrame::SetTabbedWorkbook(bool tabbed)
{
    if (GetFrameWidget())
        static_cast<framework::QtFrameWindow*>(ownWindow.get())->SetTabbed(tabbed);
}

bool AMainFrame::IsTabbedWorkbook() const
{
    return GetFrameWidget() && static_cast<framework::QtFrameWindow*>(ownWindow.get())->IsTabbed();
}

void AMainFrame::ShowFrame(int showCommand)
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr) || !GEN_CHECK(frameWindow != nullptr))
        return;
    char text[68] = {};
    WindowPlacement placement;
    if (ini->GetString(kPlacementKey, text, sizeof text, "") > 0 && framework::ParsePlacement(text, &placement)) {
        if (showCommand != framework::SW_SHOWNORMAL && showCommand != framework::SW_SHOWDEFAULT)
            placement.showCmd = static_cast<unsigned>(showCommand);
        frameWindow->SetPlacement(placement);
        frameWindow->Show(static_cast<int>(placement.showCmd));
        return;
    }
    char maximized[5] = {};
    if (ini->HasValue(kStartMaximizedKey, maximized, sizeof maximized)) {
        ini->DeleteKey(kStartMaximizedKey);
        if (framework::StartsWithYes(maximized) && showCommand == framework::SW_SHOWNORMAL) {
            frameWindow->Show(framework::SW_SHOWMAXIMIZED);
            return;
        }
    }
    frameWindow->Show(showCommand);
}

bool AMainFrame::OnClose()
{
    WindowPlacement placement;
    if (frameWindow && frameWindow->GetPlacement(&placement)) {
        const bool maximizedNow = placement.showCmd == framework::SW_SHOWMAXIMIZED;
        placement.flags = maximizedNow ? framework::WPF_RESTORETOMAXIMIZED : 0;
        if (placement.showCmd == framework::SW_SHOWMINIMIZED)
            placement.showCmd = framework::SW_SHOWNORMAL;
        IniFile* ini = GetIniFile();
        if (GEN_CHECK(ini != nullptr))
            ini->WriteString(kPlacementKey, framework::FormatPlacement(placement).c_str());
    }
    SaveFrameSettings();
    closing = true;
    // The workbook closes its documents; each may refuse (its save question).
    for (platform::Document* document : std::vector<platform::Document*>(documents)) {
        if (!document->SaveModified())
            break;
        RemoveDocument(document);
        document->OnCloseDocument();
    }
    if (!documents.empty()) {
        closing = false;
        return false;
    }
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    return true;
}

void AMainFrame::OnEndSession(bool ending)
{
    if (ending)
        closing = true;
}

void AMainFrame::OnDestroy()
{
    timerId = 0;
}

void AMainFrame::SaveFrameSettings()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    ACursor::WriteCursorStyleSetting(ini);
    ini->WriteString("SnapToGrid", ACursor::IsViewCursorEnabled() ? "yes" : "no");
    if (autosaveLetter == 0)
        return;
    const std::string yes = framework::YesNoWord(kYesWord);
    const std::string no = framework::YesNoWord(kNoWord);
    ini->WriteString(kAutosaveKey, (autosaveOn ? yes : no).c_str());
    ini->WriteInt(kAutosaveIntervalKey, autosaveInterval);
    ini->WriteInt(kBackupCountKey, backupCount);
    ini->WriteString(kDeleteOldAutosavesKey, (deleteOldAutosaves ? yes : no).c_str());
    ini->WriteString(kStatusFontNameKey, statusFontName.c_str());
    ini->WriteInt(kStatusFontSizeKey, statusFontSize);
}

void AMainFrame::LoadFrameSettings()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    ACursor::ReadCursorStyleSetting(ini);
    GEN_CHECK(!ACursor::IsViewCursorEnabled());
    char snap[81] = {};
    ini->GetString("SnapToGrid", snap, sizeof snap, "no");
    if (framework::StartsWithYes(snap))
        ACursor::EnableViewCursor(true);
    ResetAutosaveDefaults();
    const std::string yes = framework::YesNoWord(kYesWord);
    const std::string no = framework::YesNoWord(kNoWord);
    char word[21] = {};
    ini->GetString(kAutosaveKey, word, sizeof word, "");
    if (platform::AsciiEqualNoCase(word, yes))
        autosaveOn = true;
    ini->GetString(kDeleteOldAutosavesKey, word, sizeof word, "");
    if (platform::AsciiEqualNoCase(word, no))
        deleteOldAutosaves = false;
    int value = 0;
    if (ini->GetInt(kAutosaveIntervalKey, &value) && value >= 1 && value <= 120)
        autosaveInterval = value;
    if (ini->GetInt(kBackupCountKey, &value) && value >= 1 && value <= 99)
        backupCount = value;
}

bool AMainFrame::SetTool(ViewTool* tool, int commandId)
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    // Each missing piece is reported.
    const bool haveDesign = GEN_CHECK(design != nullptr);
    const bool haveTool = GEN_CHECK(tool != nullptr);
    const bool haveCommand = GEN_CHECK(commandId > 0);
    if (!haveDesign || !haveTool || !haveCommand || !GEN_CHECK(design->GetSelectTool() != nullptr))
        return false;
    ACursor::SetCursorEngaged(false);

    ViewTool* standIn = design->CreateNullTool();
    ViewTool* replaced = design->GetCurrentTool();
    design->SetCurrentTool(standIn, commandId);
    if (replaced && replaced != design->GetSelectTool()) {
        if (replaced->GetKind() == ViewTool::kTextTool) {
            auto* dialog = dynamic_cast<framework::TextToolDialog*>(replaced);
            if (dialog && dialog->HasDialogText())
                dialog->PlaceAtDialogPoint();
            replaced->Cancel();
        }
        delete replaced;
    }

    design->SetCurrentTool(tool, commandId);
    delete standIn;
    SetCurrentToolCommand(commandId);
    GEN_CHECK(design->PostSelectionChanged());
    return tool->Activate();
}

bool AMainFrame::OnContextMenuItem(int stringId)
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetSelectTool() != nullptr))
        return true;
    auto* target = dynamic_cast<framework::ContextMenuTarget*>(design->GetSelectTool());
    if (GEN_CHECK(target != nullptr))
        target->ContextMenuCommand(stringId);
    return true;
}

bool AMainFrame::SetAutosave(bool on)
{
    const bool previous = autosaveOn;
    autosaveOn = on;
    return previous;
}

int AMainFrame::SetAutosaveInterval(int minutes)
{
    const int previous = autosaveInterval;
    autosaveInterval = minutes < 1 ? 1 : minutes > 120 ? 120 : minutes;
    return previous;
}

int AMainFrame::SetBackupCount(int count)
{
    const int previous = backupCount;
    backupCount = count < 1 ? 1 : count >= 100 ? 99 : count;
    return previous;
}

bool AMainFrame::SetDeleteOldAutosaves(bool on)
{
    const bool previous = deleteOldAutosaves;
    deleteOldAutosaves = on;
    return previous;
}

void AMainFrame::ResetAutosaveDefaults()
{
    autosaveOn = false;
    autosaveInterval = kDefaultInterval;
    deleteOldAutosaves = true;
    backupCount = kDefaultBackups;
}

void AMainFrame::AddAutosaveDocument(framework::AutosaveDocument* design)
{
    if (design)
        autosaveDocuments.push_back(design);
}

void AMainFrame::RemoveAutosaveDocument(framework::AutosaveDocument* design)
{
    std::erase(autosaveDocuments, design);
}

bool AMainFrame::OnAutosaveTimer()
{
    if (!autosaveOn || autosaveLetter == 0 || !autosaveContext)
        return false;
    bool answer = false;
    const std::int64_t now = autosaveContext->Now();
    for (framework::AutosaveDocument* design : std::vector<framework::AutosaveDocument*>(autosaveDocuments)) {
        if ((now - design->GetLastAutosaveTime()) / 60 < autosaveInterval)
            continue;
        if (design->IsModifiedSinceAutosave() && GEN_CHECK(!design->IsUndoBusy()))
            answer = AutosaveDesign(design);
        design->SetLastAutosaveTime(now);
    }
    return answer;
}

namespace {

std::string Extension(char letter, const char* format, int number)
{
    char text[8];
    std::snprintf(text, sizeof text, format, letter, number);
    return text;
}

}  // namespace

bool AMainFrame::AutosaveDesign(framework::AutosaveDocument* design)
{
    framework::AutosaveContext* context = autosaveContext;
    // Each missing piece is reported.
    const bool on = GEN_CHECK(autosaveOn);
    const bool promptBar = GEN_CHECK(context != nullptr && context->HasPromptBar());
    const bool haveDesign = GEN_CHECK(design != nullptr);
    const bool letter = GEN_CHECK(autosaveLetter != 0);
    if (!on || !promptBar || !haveDesign || !letter || !GEN_CHECK(autosaveFiles != nullptr))
        return true;
    framework::AutosaveFiles& files = *autosaveFiles;

    // Message boxes and the design switch may take the focus; the window on top gets it
    // back at the end.
    const platform::WindowHandle topWindow = context->GetTopWindow();
    context->LockContext();
    GEN_CHECK(context->HasActiveWorkspace());
    framework::AutosaveDocument* previous = context->ActivateDesign(design);
    GEN_CHECK(context->HasActiveWorkspace());

    // The folder and name of the backups.
    std::string path = design->GetPathName();
    if (path.size() > 259) {
        GEN_FAIL();
        context->UnlockContext();
        context->ActivateDesign(previous);
        return true;
    }
    if (path.empty()) {
        std::string folder;
        for (const std::string& candidate :
             {files.CurrentDirectory(), files.Environment("TMP"), files.Environment("TEMP")}) {
            if (files.IsWritableDir(candidate)) {
                folder = candidate;
                break;
            }
        }
        if (folder.empty()) {
            context->UnlockContext();
            context->ActivateDesign(previous);
            return false;
        }
        path = folder + "/" + design->GetTitle();
    }
    // The file name keeps no character a file name cannot hold (nor a folder separator).
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name;
    for (const char c : path.substr(slash == std::string::npos ? 0 : slash + 1))
        if (!std::strchr("\\/:*?\"<>|", c))
            name += c;

    const std::string prompt = context->GetPromptText();
    context->ShowPromptText("Autosaving " + folder + name);

    const std::size_t dot = name.rfind('.');
    const std::string base = folder + (dot == std::string::npos ? name.substr(0, 256) + "." : name.substr(0, dot + 1));
    const auto backup = [&](int k) { return base + Extension(autosaveLetter, "%c%02d", k); };
    const std::string temporary = base + Extension(autosaveLetter, "%ca$", 0);

    bool troubled = false;
    const int n = backupCount;

    // Backups left by earlier runs go at the first autosave of this run, if the user agrees.
    if (!design->WasAutosavedThisRun() && deleteOldAutosaves) {
        bool asked = false;
        bool reported = false;
        for (int k = 99; k >= 1; --k) {
            if (k == 1 && n == 1)
                break;
            if (!files.IsReadableWritableFile(backup(k)))
                continue;
            if (!asked) {
                asked = troubled = true;
                if (InfoBox(kButtonsYesNo, kAskDeleteOld, nullptr) != kAnswerOkYes)
                    break;
            }
            if (!files.Delete(backup(k)) && !reported) {
                reported = troubled = true;
                ErrorBox(kButtonsOk, kDeleteFailed, nullptr);
            }
        }
    }
    design->MarkAutosavedThisRun();

    bool save = GEN_CHECK(n >= 1 && n <= 99);
    bool movedLast = false;
    std::vector<std::pair<std::string, std::string>> moves;
    if (save && files.IsWritableFile(backup(n))) {
        if (files.Move(backup(n), temporary)) {
            movedLast = true;
        } else {
            ErrorBox(kButtonsOk, kRenameFailed, nullptr);
            troubled = true;
        }
    }
    if (save && (movedLast || !files.IsWritableFile(backup(n)))) {
        for (int k = n - 1; k >= 1; --k) {
            if (!files.IsWritableFile(backup(k)))
                continue;
            if (files.Move(backup(k), backup(k + 1))) {
                moves.emplace_back(backup(k), backup(k + 1));
                continue;
            }
            ErrorBox(kButtonsOk, kRenameFailed, nullptr);
            troubled = true;
            // Put every backup back where it was, newest rename first.
            bool undone = true;
            for (auto move = moves.rbegin(); undone && move != moves.rend(); ++move)
                undone = files.Move(move->second, move->first);
            if (undone && movedLast)
                files.Move(temporary, backup(n));
            save = false;
            break;
        }
    }

    if (save) {
        files.Delete(backup(1));
        if (design->SaveAutosave(backup(1))) {
            if (movedLast)
                files.Delete(temporary);
        } else {
            troubled = true;
            files.Delete(backup(1));
            for (int k = 2; k <= n; ++k)
                if (files.IsWritableFile(backup(k)))
                    files.Move(backup(k), backup(k - 1));
            if (movedLast)
                files.Move(temporary, backup(n));
        }
    }

    context->UnlockContext();
    context->RestoreFocus(topWindow);
    design->ClearModifiedSinceAutosave();
    context->ShowPromptText(prompt);
    context->ActivateDesign(previous);
    return troubled;
}

bool AMainFrame::MacroMenuCommand(const char* keyword, int argc, char** argv)
{
    if (!GEN_CHECK(keyword != nullptr))
        return false;
    const std::string* menu = platform::FindString(kMenuKeyword);
    if (!menu || !platform::AsciiEqualNoCase(keyword, *menu)) {
        MacroReportError(keyword);
        return false;
    }
    const std::string* command = platform::FindString(kCommandKeyword);
    if (argc >= 2 && argv && argv[0] && argv[1] && command && platform::AsciiEqualNoCase(argv[0], *command))
        SendMessage(win::WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[1])), 0);
    return true;
}

void AMainFrame::AddDocument(platform::Document* document)
{
    if (document)
        documents.push_back(document);
}

void AMainFrame::RemoveDocument(platform::Document* document)
{
    std::erase(documents, document);
    if (activeDocument == document)
        activeDocument = nullptr;
}

int AMainFrame::CountOpenDocuments()
{
    return g_mainFrame ? static_cast<int>(g_mainFrame->documents.size()) : 0;
}

platform::Document* AMainFrame::FindDocumentByTitle(const char* title, const platform::Document* except)
{
    if (!title || !g_mainFrame)
        return nullptr;
    platform::Document* found = nullptr;
    for (platform::Document* document : g_mainFrame->documents) {
        if (document == except)
            continue;
        const std::string name = document->GetPathName().empty() ? "Untitled" : document->GetFileName();
        if (platform::AsciiEqualNoCase(name, title))
            found = document;
    }
    return found;
}

AMainFrame::LRESULT AMainFrame::OnCopyData(platform::WindowHandle sender, const framework::CopyData* payload)
{
    (void)sender;
    if (!payload)
        return 0;
    const unsigned message = payload->data & 0xFFFF;
    const bool post = (payload->data & 0x80000000u) != 0;
    // Another program names the message: only the ones this program expects are delivered.
    if (!copyDataMessages.count(message))
        return 0;
    char* copy = nullptr;
    if (payload->size != 0) {
        if (!payload->bytes)
            return 0;
        copy = new char[payload->size];
        std::memcpy(copy, payload->bytes, payload->size);
    }
    const LPARAM lParam = reinterpret_cast<LPARAM>(copy);
    if (post)
        return PostMessage(message, payload->size, lParam) ? 1 : 0;
    return SendMessage(message, payload->size, lParam);
}

void AMainFrame::FreeCopy(LPARAM copy)
{
    delete[] reinterpret_cast<char*>(copy);
}

AMainFrame::LRESULT AMainFrame::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

bool AMainFrame::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(message, wParam, lParam, nullptr);
}

bool AMainFrame::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam, PayloadRelease release)
{
    posted.push_back({message, wParam, lParam, release});
    if (!dispatchQueued && QCoreApplication::instance()) {
        dispatchQueued = true;
        if (!postTarget)
            postTarget = std::make_unique<QObject>();
        // Runs only while the frame (which owns the target) lives.
        QMetaObject::invokeMethod(postTarget.get(), [this] { DispatchPostedMessages(); }, Qt::QueuedConnection);
    }
    return true;
}

void AMainFrame::DispatchPostedMessages()
{
    dispatchQueued = false;
    while (!posted.empty()) {
        const Posted next = posted.front();
        posted.pop_front();
        WindowProc(next.message, next.wParam, next.lParam);
    }
}

AMainFrame::LRESULT AMainFrame::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == win::WM_COMMAND)
        return OnCommand(win::LowWord(wParam)) ? 1 : 0;
    static const std::uint32_t mmfMessage = platform::RegisterWindowMessage("MmfAppMessage");
    if (mmfMessage != 0 && message == mmfMessage)
        return MmfMgr::Global().OnMessage(static_cast<int>(wParam), lParam);
    return 0;
}

// A command the frame does not handle goes to the active view, as the document/view
// framework routes it: the view's print commands are reached this way.
bool AMainFrame::OnCommand(int commandId)
{
    AView* view = AView::GetActive();
    if (view && view->OnCommand(commandId))
        return true;
    // The workbook's window commands.
    auto* own = GetFrameWidget() ? static_cast<framework::QtFrameWindow*>(ownWindow.get()) : nullptr;
    switch (commandId) {
    case kCommandWindowCascade:
        if (own)
            own->Cascade();
        return own != nullptr;
    case kCommandWindowTile:
        if (own)
            own->Tile();
        return own != nullptr;
    default: return false;
    }
}

// --- queries ---

namespace {

bool SelectToolIsCurrent(framework::FrameDesign* design)
{
    const ViewTool* current = design ? design->GetCurrentTool() : nullptr;
    return current && current->GetKind() == ViewTool::kSelectTool;
}

// Every selected object is of one of the kinds; an empty selection qualifies. False
// without a select tool.
bool SelectionIsOnly(framework::FrameDesign* design, std::initializer_list<int> kinds)
{
    std::vector<int> selected;
    if (!design->GetSelectionKinds(&selected))
        return false;
    return std::all_of(selected.begin(), selected.end(), [&](int kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    });
}

}  // namespace

bool AMainFrame::DesignCanUndo()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->CanUndo();
}

bool AMainFrame::DesignCanRedo()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->CanRedo();
}

bool AMainFrame::IsSelectToolCurrent()
{
    return SelectToolIsCurrent(framework::GetFrameDesign());
}

bool AMainFrame::HasSelection()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    std::vector<int> selected;
    return SelectToolIsCurrent(design) && design->GetSelectionKinds(&selected) && !selected.empty();
}

bool AMainFrame::IsSelectToolIdle()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return SelectToolIsCurrent(design) && !design->IsCurrentToolBusy();
}

bool AMainFrame::IsToolBusy()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->IsCurrentToolBusy();
}

bool AMainFrame::CanStartEdit()
{
    return IsSelectToolIdle();
}

bool AMainFrame::SelectionIsOnlyKinds19And35()
{
    // Kind 35 has no name of its own in the suite.
    return IsSelectToolIdle() && SelectionIsOnly(framework::GetFrameDesign(), {VaskoObj::kCompInstance, 35});
}

bool AMainFrame::SelectionIsOnlyTablesAndDiagrams()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    if (!design || !design->GetSelectTool())
        return true;
    return SelectionIsOnly(design, {VaskoObj::kDrawTable, VaskoObj::kDiagram});
}

bool AMainFrame::DesignHasTablesOrDiagrams()
{
    static constexpr int kKinds[] = {VaskoObj::kDrawTable, VaskoObj::kDiagram, 0};
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->HasObjectsOfKinds(kKinds);
}

bool AMainFrame::DesignHasNets()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->HasNets();
}

bool AMainFrame::DesignHasNamedObjects()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->HasNamedObjects();
}

bool AMainFrame::DesignHasEcoEvents()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    return design && design->HasEcoEvents();
}

bool AMainFrame::IsLayerShownElsewhere(int layerId)
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    int currentLayer = 0;
    // Each missing piece is reported.
    const bool haveDesign = GEN_CHECK(design != nullptr);
    const bool haveWorkspace = haveDesign && GEN_CHECK(design->GetCurrentLayerId(&currentLayer));
    const platform::DocumentView* active = ContextMgr::GetActiveView();
    const bool haveView = GEN_CHECK(active != nullptr);
    const bool layerInRange = GEN_CHECK(layerId >= 1 && layerId <= 999);
    if (!haveDesign || !haveWorkspace || !haveView || !layerInRange || currentLayer != layerId)
        return false;
    // The last view of the list is never looked at.
    const std::vector<platform::DocumentView*> views = design->GetViews();
    return views.size() > 1 && std::any_of(views.begin(), views.end() - 1,
                                           [active](const platform::DocumentView* view) { return view != active; });
}
