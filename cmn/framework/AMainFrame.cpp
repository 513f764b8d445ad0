/*
 * Runs the application's main frame: it builds the Qt window, restores and saves placement and
 * settings through the INI file, swaps view tools, rotates numbered autosave backups and routes
 * messages and commands. OnCreate makes the window unless one is already set, ShowFrame then
 * places it, and OnClose stores the placement and closes the documents one by one. Sent and posted
 * messages both end in WindowProc, which passes command ids to OnCommand, where the active view
 * gets the first say. OnAutosaveTimer picks the designs that are due and hands them to
 * AutosaveDesign. The queries at the end look at the design of the active context and work without
 * a frame.
 */
#include "cmn/framework/AMainFrame.h"

#include "cmn/core/IniFile.h"
#include "cmn/core/MathError.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/MmfMgr.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/FrameQtWindow.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"
#include "platform/ApplicationKeyState.h"
#include "platform/StringTable.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdio.h>

namespace framework {
namespace {

// The buffer starts zeroed, so a lookup that writes nothing yields an empty word.
std::string YesNoWord(int id)
{
    char word[20] = {};
    GEN_CHECK(platform::LoadString(id, word, sizeof word));
    return word;
}

// Only the first character counts, so "yes", "Y" and "yellow" all qualify and an empty text does
// not. The text must not be null.
bool StartsWithYes(const char* text)
{
    return text[0] == 'y' || text[0] == 'Y';
}

}  // namespace

ViewTool* FrameDesign::CreateNullTool()
{
    return new NullTool();
}

// Null when no context is active or the active one holds no frame design, so callers have to test
// the result.
FrameDesign* GetFrameDesign()
{
    auto* holder = dynamic_cast<FrameDesignHolder*>(DesignContext::GetActive());
    return holder ? holder->GetFrameDesign() : nullptr;
}

// Reads into a local first, so the caller's placement stays untouched when the text is refused.
// "0,1,-1,-1,-1,-1,10,20,810,620" gives show command 1 and a normal rectangle from 10,20 to
// 810,620.
bool ParsePlacement(const char* text, WindowPlacement* placement)
{
    if (!text || !placement)
        return false;
    WindowPlacement read;
    const int fields = std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &read.flags, &read.showCmd,
                                   &read.minPosition.x, &read.minPosition.y, &read.maxPosition.x,
                                   &read.maxPosition.y, &read.normalPosition.left, &read.normalPosition.top,
                                   &read.normalPosition.right, &read.normalPosition.bottom);
    // sscanf returns how many numbers it converted; an empty or cut-off entry gives fewer than ten
    // and is refused as a whole.
    if (fields != 10)
        return false;
    *placement = read;
    return true;
}

// The order of the fields must match ParsePlacement, which reads this text back at the next start.
std::string FormatPlacement(const WindowPlacement& p)
{
    char text[128];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minPosition.x,
                  p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left, p.normalPosition.top,
                  p.normalPosition.right, p.normalPosition.bottom);
    return text;
}

}  // namespace framework

using framework::WindowPlacement;

namespace {

// Not owned. The destructor and a successful OnClose clear it, but only if it still points to the
// frame that is going away.
AMainFrame* g_mainFrame = nullptr;

// Key ids of the INI file.
constexpr unsigned kStartMaximizedKey = 6040;
// Holds the ten comma-separated numbers that FormatPlacement writes.
constexpr unsigned kPlacementKey = 6042;
constexpr unsigned kAutosaveIntervalKey = 7368;
constexpr unsigned kAutosaveKey = 7377;
constexpr unsigned kDeleteOldAutosavesKey = 7378;
constexpr unsigned kBackupCountKey = 7379;
constexpr unsigned kStatusFontNameKey = 7384;
constexpr unsigned kStatusFontSizeKey = 7385;
// String table ids of the words stored for the two autosave switches. SnapToGrid is stored with
// fixed English words instead.
constexpr int kYesWord = 2168;
constexpr int kNoWord = 2169;
constexpr int kMenuKeyword = 7030;
constexpr int kCommandKeyword = 7031;
constexpr int kAskDeleteOld = 5076;
constexpr int kDeleteFailed = 5077;
constexpr int kRenameFailed = 5078;

// Starts at 1 because a timerId of 0 means that the frame has no timer.
std::atomic<int> g_nextTimerId{1};

}  // namespace

// A letter of 0 switches autosaving off for this frame: the timer does nothing, and
// SaveFrameSettings stops after the cursor settings.
AMainFrame::AMainFrame(char autosaveLetter_) : autosaveLetter(autosaveLetter_)
{
    SetMathErrorHandler(DefaultMathErrorHandler);
}

AMainFrame::~AMainFrame()
{
    // The handle is compared while ownWindow is still alive, and a main window set by someone else
    // is left alone.
    if (ownWindow && platform::GetMainWindow() == GetFrameHandle())
        platform::SetMainWindow(nullptr);
    // Messages still queued never reach WindowProc, so a release function given at posting frees
    // the payload here. Once a message is dispatched, release is not called and the payload is the
    // handler's business.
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

// A frameWindow set beforehand is kept; then no Qt window, filters or main window handle are set
// up, and only the font settings and the timer id follow.
int AMainFrame::OnCreate()
{
    if (!frameWindow) {
        ownWindow = std::make_unique<framework::QtFrameWindow>();
        frameWindow = ownWindow.get();
        // The labeler captures this frame, so the window must not ask for labels after the frame
        // is gone. A null label becomes an empty string, as std::string cannot be built from a
        // null pointer.
        static_cast<framework::QtFrameWindow*>(ownWindow.get())->SetTabLabeler([this](int windowNumber) {
            const char* label = GetTabLabel(windowNumber);
            return label ? std::string(label) : std::string();
        });
        // Installing an event filter does not pass ownership in Qt, so the frame keeps this one in
        // a member.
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
    // Name and size are independent: either key alone marks the font as configured, and the other
    // value stays as it was.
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

// Non-null only for the window OnCreate made. The methods below rely on this: a non-null result
// proves that ownWindow is a QtFrameWindow and makes their casts valid.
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
    // Raised before close(), because Qt delivers the close event inside that call and the close
    // filter was built with this flag.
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

// Tries three sources in turn: the stored placement, the start-maximized key, then the plain show
// command. The first that applies ends the method.
void AMainFrame::ShowFrame(int showCommand)
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr) || !GEN_CHECK(frameWindow != nullptr))
        return;
    char text[68] = {};
    WindowPlacement placement;
    if (ini->GetString(kPlacementKey, text, sizeof text, "") > 0 && framework::ParsePlacement(text, &placement)) {
        // An explicit command such as minimized overrides the stored state. The normal and default
        // commands let it win, so a frame closed maximized opens maximized again.
        if (showCommand != framework::SW_SHOWNORMAL && showCommand != framework::SW_SHOWDEFAULT)
            placement.showCmd = static_cast<unsigned>(showCommand);
        frameWindow->SetPlacement(placement);
        frameWindow->Show(static_cast<int>(placement.showCmd));
        return;
    }
    char maximized[5] = {};
    if (ini->HasValue(kStartMaximizedKey, maximized, sizeof maximized)) {
        // Deleted as soon as it is read, so the request works for one start only, even if the show
        // command then keeps it from being used.
        ini->DeleteKey(kStartMaximizedKey);
        if (framework::StartsWithYes(maximized) && showCommand == framework::SW_SHOWNORMAL) {
            frameWindow->Show(framework::SW_SHOWMAXIMIZED);
            return;
        }
    }
    frameWindow->Show(showCommand);
}

// Returns true when the frame may close. Placement and settings are written before the documents
// are asked, so they are stored even if a document then refuses.
bool AMainFrame::OnClose()
{
    WindowPlacement placement;
    if (frameWindow && frameWindow->GetPlacement(&placement)) {
        // The flags are rebuilt from the show command alone. A minimized frame is stored as
        // normal, so the next start does not open it minimized.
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
        // The first refusal ends the loop, and documents closed before it stay closed. With three
        // documents of which the second refuses, two remain and the frame stays open.
        if (!document->SaveModified())
            break;
        // This erases from documents, which is why the loop walks a copy. The document leaves the
        // list before it is told to close, so the list does not keep a closed one.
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

// At the end of a session the frame only notes that it is closing; no document is asked here. A
// false argument changes nothing.
void AMainFrame::OnEndSession(bool ending)
{
    if (ending)
        closing = true;
}

void AMainFrame::OnDestroy()
{
    // Back to "no timer", the state that OnCreate checks for before it takes a new id.
    timerId = 0;
}

// The cursor settings are written for any frame, the autosave and status font keys only for a
// frame with an autosave letter.
void AMainFrame::SaveFrameSettings()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    ACursor::WriteCursorStyleSetting(ini);
    ini->WriteString("SnapToGrid", ACursor::IsViewCursorEnabled() ? "yes" : "no");
    if (autosaveLetter == 0)
        return;
    // LoadFrameSettings compares with the same table words, so what is written here must stay the
    // full word and not a fixed "yes" or "no".
    const std::string yes = framework::YesNoWord(kYesWord);
    const std::string no = framework::YesNoWord(kNoWord);
    ini->WriteString(kAutosaveKey, (autosaveOn ? yes : no).c_str());
    ini->WriteInt(kAutosaveIntervalKey, autosaveInterval);
    ini->WriteInt(kBackupCountKey, backupCount);
    ini->WriteString(kDeleteOldAutosavesKey, (deleteOldAutosaves ? yes : no).c_str());
    ini->WriteString(kStatusFontNameKey, statusFontName.c_str());
    ini->WriteInt(kStatusFontSizeKey, statusFontSize);
}

// Does not read the status font, which OnCreate has already taken from the same INI file.
void AMainFrame::LoadFrameSettings()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    ACursor::ReadCursorStyleSetting(ini);
    // The view cursor has to be off at this point, as the stored setting can only switch it on.
    GEN_CHECK(!ACursor::IsViewCursorEnabled());
    char snap[81] = {};
    ini->GetString("SnapToGrid", snap, sizeof snap, "no");
    if (framework::StartsWithYes(snap))
        ACursor::EnableViewCursor(true);
    // Defaults come first because the keys below change a value only when they hold something
    // valid. A word that is neither yes nor no leaves autosave off and the deletion of old backups
    // on.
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
    // A value out of range is ignored, not clamped: a stored 200 leaves the default, while
    // SetAutosaveInterval would turn it into 120.
    if (ini->GetInt(kAutosaveIntervalKey, &value) && value >= 1 && value <= 120)
        autosaveInterval = value;
    if (ini->GetInt(kBackupCountKey, &value) && value >= 1 && value <= 99)
        backupCount = value;
}

// On success the design holds the new tool and the replaced one is deleted, so the tool must be a
// new object or the select tool. If a check fails, the tool is left untouched and still belongs to
// the caller.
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

    // A null tool is current while the old tool is cancelled and deleted, so the design never
    // points to a deleted tool in between.
    ViewTool* standIn = design->CreateNullTool();
    ViewTool* replaced = design->GetCurrentTool();
    // The new tool works in the view the replaced one worked in.
    model::DrawPort* viewPort =
        replaced && replaced->GetPort() ? replaced->GetPort() : design->GetSelectTool()->GetPort();
    standIn->SetPort(viewPort);
    design->SetCurrentTool(standIn, commandId);
    // The select tool belongs to the design and is used again, so it is neither cancelled nor
    // deleted here.
    if (replaced && replaced != design->GetSelectTool()) {
        if (replaced->GetKind() == ViewTool::kTextTool) {
            auto* dialog = dynamic_cast<framework::TextToolDialog*>(replaced);
            // Text still waiting in the dialog is placed first; after Cancel it would be too late.
            if (dialog && dialog->HasDialogText())
                dialog->PlaceAtDialogPoint();
            replaced->Cancel();
        }
        delete replaced;
    }

    tool->SetPort(viewPort);
    design->SetCurrentTool(tool, commandId);
    // Can go only now that the design points to the new tool.
    delete standIn;
    SetCurrentToolCommand(commandId);
    GEN_CHECK(design->PostSelectionChanged());
    // The new tool is already installed here, so a false from Activate does not bring the old one
    // back.
    return tool->Activate();
}

// The item goes to the select tool even when another tool is current. The result is true in every
// case, so the caller treats the item as handled.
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

// This and the three setters below return the previous value, so a caller can change a setting for
// a while and put it back.
bool AMainFrame::SetAutosave(bool on)
{
    const bool previous = autosaveOn;
    autosaveOn = on;
    return previous;
}

int AMainFrame::SetAutosaveInterval(int minutes)
{
    const int previous = autosaveInterval;
    // Clamped to 1 to 120 minutes: 0 becomes 1 and 500 becomes 120.
    autosaveInterval = minutes < 1 ? 1 : minutes > 120 ? 120 : minutes;
    return previous;
}

int AMainFrame::SetBackupCount(int count)
{
    const int previous = backupCount;
    // Clamped to 1 to 99, which keeps the backup number at two digits; AutosaveDesign checks the
    // same range before it saves.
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

// The list does not own the designs and does not filter duplicates. RemoveAutosaveDocument erases
// every entry of a design, and must be called before the design is destroyed.
void AMainFrame::AddAutosaveDocument(framework::AutosaveDocument* design)
{
    if (design)
        autosaveDocuments.push_back(design);
}

void AMainFrame::RemoveAutosaveDocument(framework::AutosaveDocument* design)
{
    std::erase(autosaveDocuments, design);
}

// Returns the answer of the last design saved in this pass, or false when none was saved.
bool AMainFrame::OnAutosaveTimer()
{
    if (!autosaveOn || autosaveLetter == 0 || !autosaveContext)
        return false;
    bool answer = false;
    const std::int64_t now = autosaveContext->Now();
    // Walks a copy, so the list may change while a design is being saved.
    for (framework::AutosaveDocument* design : std::vector<framework::AutosaveDocument*>(autosaveDocuments)) {
        // Times are in seconds and the division drops the rest. With an interval of 10, 599
        // seconds count as 9 minutes and are skipped, while 600 are due.
        if ((now - design->GetLastAutosaveTime()) / 60 < autosaveInterval)
            continue;
        if (design->IsModifiedSinceAutosave() && GEN_CHECK(!design->IsUndoBusy()))
            answer = AutosaveDesign(design);
        // Set even when nothing was saved, so an unmodified or busy design is looked at again only
        // after a full interval.
        design->SetLastAutosaveTime(now);
    }
    return answer;
}

namespace {

// The extension of a numbered backup and of the file being written.
std::string BackupExtension(char letter, int number)
{
    char text[8];
    // The zero padding keeps the length at three: letter 'a' and number 3 give "a03".
    std::snprintf(text, sizeof text, "%c%02d", letter, number);
    return text;
}

std::string TemporaryExtension(char letter)
{
    char text[8];
    // Letter 'a' gives "a$", which cannot equal a numbered extension.
    std::snprintf(text, sizeof text, "%ca$", letter);
    return text;
}

}  // namespace

// Number 1 is the newest backup and backupCount the oldest. With three backups, 03 is moved to the
// temporary name, 02 to 03 and 01 to 02, then the design is written as 01 and the temporary file
// deleted. A failed step moves the files back. True means that a precondition failed, the user saw
// a box or a step went wrong.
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
    // The lock and the design switch below are undone on each way out, so a new early return must
    // unlock and reactivate the previous design too.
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
    // A design that was never saved has no path. It goes to the first writable folder among the
    // current one, TMP and TEMP, under its title.
    if (path.empty()) {
        std::string folder;
        for (const std::string& candidate :
             {files.CurrentDirectory(), files.Environment("TMP"), files.Environment("TEMP")}) {
            if (files.IsWritableDir(candidate)) {
                folder = candidate;
                break;
            }
        }
        // Nothing is saved and the modified mark stays set, so a later timer pass can try again.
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
    // A title such as "A:B?" ends up as the file name "AB".
    for (const char c : path.substr(slash == std::string::npos ? 0 : slash + 1))
        if (!std::strchr("\\/:*?\"<>|", c))
            name += c;

    const std::string prompt = context->GetPromptText();
    context->ShowPromptText("Autosaving " + folder + name);

    const std::size_t dot = name.rfind('.');
    // The base ends in its dot: "board.dsn" becomes "board.", and with letter 'a' backup 2 is
    // "board.a02". A name without a dot is cut to 256 characters and given one.
    const std::string base = folder + (dot == std::string::npos ? name.substr(0, 256) + "." : name.substr(0, dot + 1));
    const auto backup = [&](int k) { return base + BackupExtension(autosaveLetter, k); };
    const std::string temporary = base + TemporaryExtension(autosaveLetter);

    bool troubled = false;
    const int n = backupCount;

    // Backups left by earlier runs go at the first autosave of this run, if the user agrees.
    if (!design->WasAutosavedThisRun() && deleteOldAutosaves) {
        bool asked = false;
        bool reported = false;
        // Goes through all 99 numbers and not just up to n, because an earlier run may have kept
        // more backups than this one.
        for (int k = 99; k >= 1; --k) {
            // With a single backup, number 1 needs no question, since the save below replaces it
            // anyway.
            if (k == 1 && n == 1)
                break;
            if (!files.IsReadableWritableFile(backup(k)))
                continue;
            if (!asked) {
                // The question comes once, at the first backup found, and counts as trouble
                // because the user saw a box. Any answer but yes keeps the remaining files.
                asked = troubled = true;
                if (InfoBox(kButtonsYesNo, kAskDeleteOld, nullptr) != kAnswerOkYes)
                    break;
            }
            // Only the first failed deletion shows a box; the loop still tries the other files.
            if (!files.Delete(backup(k)) && !reported) {
                reported = troubled = true;
                ErrorBox(kButtonsOk, kDeleteFailed, nullptr);
            }
        }
    }
    // Marked before the save, so the question about old backups is not repeated in this run even
    // if the save fails.
    design->MarkAutosavedThisRun();

    bool save = GEN_CHECK(n >= 1 && n <= 99);
    bool movedLast = false;
    std::vector<std::pair<std::string, std::string>> moves;
    // The oldest backup is moved aside and not deleted yet, so it can return if a later step
    // fails.
    if (save && files.IsWritableFile(backup(n))) {
        if (files.Move(backup(n), temporary)) {
            movedLast = true;
        } else {
            ErrorBox(kButtonsOk, kRenameFailed, nullptr);
            troubled = true;
        }
    }
    // The shift needs slot n to be free, either because its file was moved aside or because there
    // was none.
    if (save && (movedLast || !files.IsWritableFile(backup(n)))) {
        // Runs downwards so that each target is free when its turn comes: for n = 3, 02 goes to 03
        // before 01 goes to 02. Gaps in the numbering are skipped.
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
            // The newest rename is undone first because its source slot is free. If 01 to 02 fails
            // after 02 went to 03, then 03 goes back to 02. One failed step stops the undo, as the
            // slots behind it are still taken.
            for (auto move = moves.rbegin(); undone && move != moves.rend(); ++move)
                undone = files.Move(move->second, move->first);
            // Slot n is known to be free only when the whole undo worked; otherwise the oldest
            // backup stays under its temporary name.
            if (undone && movedLast)
                files.Move(temporary, backup(n));
            save = false;
            break;
        }
    }

    if (save) {
        files.Delete(backup(1));
        // The oldest backup is given up only after the new file has been written.
        if (design->SaveAutosave(backup(1))) {
            if (movedLast)
                files.Delete(temporary);
        } else {
            troubled = true;
            // A partly written file is removed first to free slot 1. The others then move down in
            // rising order, 02 to 01 and 03 to 02, which frees slot n for the file set aside.
            files.Delete(backup(1));
            for (int k = 2; k <= n; ++k)
                if (files.IsWritableFile(backup(k)))
                    files.Move(backup(k), backup(k - 1));
            if (movedLast)
                files.Move(temporary, backup(n));
        }
    }

    // Successful and failed saves both come through here, so the lock, focus, prompt text and
    // previous design are given back in either case.
    context->UnlockContext();
    context->RestoreFocus(topWindow);
    design->ClearModifiedSinceAutosave();
    context->ShowPromptText(prompt);
    context->ActivateDesign(previous);
    return troubled;
}

// False means a null or unknown keyword. A known keyword with missing or different arguments
// returns true although no command is sent.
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
    // The second argument is the command id in decimal: "57" reaches OnCommand as 57. What the
    // command returns is not passed on to the macro.
    if (argc >= 2 && argv && argv[0] && argv[1] && command && platform::AsciiEqualNoCase(argv[0], *command))
        SendMessage(win::WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[1])), 0);
    return true;
}

void AMainFrame::AddDocument(platform::Document* document)
{
    if (document)
        documents.push_back(document);
}

// Also drops the active document if it is this one, so that activeDocument does not point to a
// closed document.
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

// The comparison ignores ASCII case. The loop does not stop at a match, so of several documents
// with the same name the one added last is returned.
platform::Document* AMainFrame::FindDocumentByTitle(const char* title, const platform::Document* except)
{
    if (!title || !g_mainFrame)
        return nullptr;
    platform::Document* found = nullptr;
    for (platform::Document* document : g_mainFrame->documents) {
        if (document == except)
            continue;
        // A document without a path is known as "Untitled", so looking for "untitled" finds one
        // that was never saved.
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
    // The low 16 bits are the message number and the top bit asks for posting: 0x80000401 posts
    // message 0x401, and 0x401 alone sends it at once.
    const unsigned message = payload->data & 0xFFFF;
    const bool post = (payload->data & 0x80000000u) != 0;
    // Another program names the message: only the ones this program expects are delivered.
    if (!copyDataMessages.count(message))
        return 0;
    char* copy = nullptr;
    // A size without bytes is refused. An empty payload is still delivered, with an lParam of 0.
    if (payload->size != 0) {
        if (!payload->bytes)
            return 0;
        // The bytes are copied because a posted message is handled after this call has returned.
        // The receiver gets the size in wParam and the copy in lParam, and frees it with FreeCopy.
        copy = new char[payload->size];
        std::memcpy(copy, payload->bytes, payload->size);
    }
    const LPARAM lParam = reinterpret_cast<LPARAM>(copy);
    if (post)
        return PostMessage(message, payload->size, lParam) ? 1 : 0;
    return SendMessage(message, payload->size, lParam);
}

// Uses delete[] to match the new char[] in OnCopyData, so it must get exactly that pointer. Zero
// is harmless.
void AMainFrame::FreeCopy(LPARAM copy)
{
    delete[] reinterpret_cast<char*>(copy);
}

// Handles the message before it returns and passes on the result, while PostMessage queues it and
// only reports that it was queued.
AMainFrame::LRESULT AMainFrame::SendMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

bool AMainFrame::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(message, wParam, lParam, nullptr);
}

// The release function matters only if the frame is destroyed before the message is dispatched;
// without one, the payload is left alone then.
bool AMainFrame::PostMessage(unsigned message, WPARAM wParam, LPARAM lParam, PayloadRelease release)
{
    posted.push_back({message, wParam, lParam, release});
    postedDispatch.Request();
    return true;
}

void AMainFrame::DispatchPostedMessages()
{
    postedDispatch.Delivered();
    while (!posted.empty()) {
        // Copied and removed before the handler runs, so a handler may post again or dispatch
        // itself without this message being seen twice. Messages it posts are delivered in this
        // same loop, in order.
        const Posted next = posted.front();
        posted.pop_front();
        WindowProc(next.message, next.wParam, next.lParam);
    }
}

AMainFrame::LRESULT AMainFrame::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Only the low word is the command id, so a wParam of 0x00010064 runs command 100.
    if (message == win::WM_COMMAND)
        return OnCommand(win::LowWord(wParam)) ? 1 : 0;
    // Registered once, at the first message that is not a command. A number of 0 is treated as
    // unregistered, so that message 0 is not sent to MmfMgr.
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
    // Cascade and tile count as handled only when the frame has its own Qt window; otherwise the
    // command is reported as not handled.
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

// Compares the kind of the tool, not its address. A null design gives false, so callers can use
// the design after a true result without another test.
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
    // The design is used without a test, so callers must rule out null first, as IsSelectToolIdle
    // does for the kinds 19 and 35 query.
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

// The order of the tests matters: the first one proves that the design exists before its selection
// is read.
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

// Unlike the other queries, this one is true when there is no design or no select tool. It does
// not ask which tool is current or whether it is busy.
bool AMainFrame::SelectionIsOnlyTablesAndDiagrams()
{
    framework::FrameDesign* design = framework::GetFrameDesign();
    if (!design || !design->GetSelectTool())
        return true;
    return SelectionIsOnly(design, {VaskoObj::kDrawTable, VaskoObj::kDiagram});
}

bool AMainFrame::DesignHasTablesOrDiagrams()
{
    // A 0 entry closes the list, so a new kind has to go before it.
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

// Can be true only for the design's current layer; any other layer id gives false, however many
// views there are.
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
    // The size test comes first because end() - 1 is not valid on an empty list. With views A and
    // B, the answer is true when B is active, since A differs from it, and false when A is active.
    return views.size() > 1 && std::any_of(views.begin(), views.end() - 1,
                                           [active](const platform::DocumentView* view) { return view != active; });
}
