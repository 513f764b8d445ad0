#include "cmn/framework/EventRecordMgr.h"

#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ADialog.h"
#include "cmn/framework/EventRecordIds.h"
#include "gen/GenAssert.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdio>

namespace {

EventRecordMgr* g_manager = nullptr;

constexpr int kEngagedlessCursorStyle = 9;
constexpr int kMaxDirectoryLength = 256;
constexpr std::uint32_t kCountdownStepMs = 1000;

// The name of a path without its folder and extension.
std::string BareName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The modal runs of the dialogs hold a playback through the program's recorder.
class RecorderReplay : public framework::InputReplay {
public:
    bool IsPlaying() override { return g_manager && g_manager->IsPlaying(); }
    bool IsDelayRunning() override { return g_manager && g_manager->UpdateDelay(); }
    bool GetModalHold() override { return g_manager && g_manager->IsHeldForDialog(); }
    void SetModalHold(bool hold) override
    {
        if (g_manager)
            g_manager->SetHeldForDialog(hold);
    }
};

RecorderReplay g_replay;

}  // namespace

EventRecordMgr* GetEventRecordMgr()
{
    return g_manager;
}

void SetEventRecordMgr(EventRecordMgr* manager)
{
    g_manager = manager;
    if (manager)
        framework::SetInputReplay(&g_replay);
    else if (framework::GetInputReplay() == &g_replay)
        framework::SetInputReplay(nullptr);
}

EventRecordMgr::EventRecordMgr(EventRecordSite& site) : m_site(site) {}

EventRecordMgr::~EventRecordMgr()
{
    // No hook outlives the manager it feeds.
    if (m_state == kRecorderPlaying)
        m_site.RemovePlaybackHook();
    if (m_state == kRecorderRecording)
        m_site.RemoveRecordHook();
    ClearEvents();
    if (m_recordingToolOpen)
        m_site.CloseRecordingTool();
    if (m_resumeDialogOpen)
        m_site.CloseResumeDialog();
    m_delayDialog.reset();
    if (g_manager == this)
        SetEventRecordMgr(nullptr);
}

void EventRecordMgr::SetState(int state)
{
    m_state = state;
    m_site.SetRecorderIndicator(state);
}

bool EventRecordMgr::IsHeld()
{
    if (m_heldForDialog)
        return true;
    if (m_waitActive && m_site.TickCount() - m_waitStart >= static_cast<std::uint32_t>(m_waitLength))
        m_waitActive = false;
    return m_waitActive || UpdateDelay();
}

bool EventRecordMgr::UpdateDelay()
{
    TickDelay();
    return m_delayActive;
}

void EventRecordMgr::TickDelay()
{
    const std::uint32_t now = m_site.TickCount();
    if (m_delayActive && (now - m_delayLastTick > kCountdownStepMs || now < m_delayLastTick)) {
        m_delayLastTick = now;
        --m_delayRemaining;
        ++m_delayElapsed;
        if (m_delayRemaining <= 0) {
            if (m_delayDialog)
                m_delayDialog->End(0);
            m_delayDialog.reset();
            m_delayActive = false;
        } else if (!m_delayDialog || m_delayDialog->PollCancel()) {
            m_delayDialog.reset();
            m_delayActive = false;
        } else {
            m_delayDialog->SetMessage(FormattedText(erid::kDelayMessage, m_delayRemaining));
            m_delayDialog->SetPosition(m_delayElapsed);
        }
    }
    if (!m_delayActive)
        m_site.SetRecorderIndicator(kRecorderPlaying);
}

void EventRecordMgr::HoldForDialog()
{
    if (m_state == kRecorderPlaying && !UpdateDelay())
        m_heldForDialog = true;
}

void EventRecordMgr::ReleaseDialogHold()
{
    if (!UpdateDelay())
        m_heldForDialog = false;
}

bool EventRecordMgr::PlayFile(const char* path)
{
    m_currentFile = path ? path : "";
    auto reader = std::make_unique<EventRecordReader>(m_currentFile.c_str());
    // A file that cannot be read plays nothing, and says so.
    bool result = false;
    if (reader->IsOk() && reader->ReadHeader()) {
        m_reader = reader.get();
        result = StartPlayback();
        m_reader = nullptr;
    }
    reader.reset();
    m_originActive = false;
    m_originOffsetX = 0;
    m_originOffsetY = 0;
    return result;
}

bool EventRecordMgr::StartPlayback()
{
    if (m_reader) {
        // An unusable reader leaves no earlier queue behind to be played instead.
        m_events = m_reader->IsOk() ? m_reader->ReadEvents() : EventQueue();
    }
    if (m_events.empty()) {
        m_state = kRecorderIdle;
        return false;
    }
    const int previous = m_state;
    SetState(kRecorderPlaying);
    if (!m_site.InstallPlaybackHook()) {
        SetState(previous);
        return false;
    }
    return true;
}

std::unique_ptr<Event> EventRecordMgr::NextEvent()
{
    m_userEventPending = false;
    m_pendingUserEvent.reset();
    m_waitActive = false;
    if (m_events.empty())
        return nullptr;
    std::unique_ptr<Event> event = std::move(m_events.front());
    m_events.pop_front();
    if (event->GetKind() == kUserEventKind) {
        m_pendingUserEvent = std::move(event);
        m_userEventPending = true;
        return nullptr;
    }
    return event;
}

std::unique_ptr<Event> EventRecordMgr::NextPlaybackEvent()
{
    return m_state == kRecorderPlaying ? NextEvent() : nullptr;
}

void EventRecordMgr::StopPlayback()
{
    if (m_state != kRecorderSuspended && m_state != kRecorderPickingOrigin)
        m_state = kRecorderIdle;
    m_site.RemovePlaybackHook();
    m_site.ShowDrawingCursor();
    m_site.SetRecorderIndicator(m_state);
    if (m_userEventPending)
        RunUserEvent();
}

void EventRecordMgr::RunUserEvent()
{
    // The event is run once and then deleted here, whether a window handles its message or not.
    const std::unique_ptr<Event> event = std::move(m_pendingUserEvent);
    m_userEventPending = false;
    if (!GEN_CHECK(event && event->GetKind() == kUserEventKind))
        return;
    const auto& user = static_cast<const UserEvent&>(*event);
    switch (user.userType) {
    case kCommandUserEvent: {
        const auto& command = static_cast<const CommandUserEvent&>(user);
        if (!command.command.empty())
            m_site.PostUserEvent(kErmCommand, 0, command.command);
        break;
    }
    case kOriginUserEvent: m_site.PostUserEvent(kErmOrigin, 0, std::string()); break;
    case kSuspendUserEvent: m_site.PostUserEvent(kErmSuspend, 0, std::string()); break;
    case kWaitUserEvent: {
        const int value = static_cast<const WaitUserEvent&>(user).value;
        if (value != 0)
            m_site.PostUserEvent(kErmWait, value, std::string());
        break;
    }
    case kDelayUserEvent: {
        const auto milliseconds =
            static_cast<std::intptr_t>(static_cast<const DelayUserEvent&>(user).seconds * 1000.0f);
        if (milliseconds > 0)
            m_site.PostUserEvent(kErmDelay, milliseconds, std::string());
        break;
    }
    default: GEN_FAIL();
    }
}

void EventRecordMgr::ClearEvents()
{
    while (!m_events.empty())
        m_events.pop_front();
}

void EventRecordMgr::ApplyOrigin(int& x, int& y)
{
    if (m_originActive && m_originOffsetX == 0 && m_originOffsetY == 0) {
        m_originOffsetX = m_origin.x - x;
        m_originOffsetY = m_origin.y - y;
    }
    x += m_originOffsetX;
    y += m_originOffsetY;
}

bool EventRecordMgr::StartDelay(int seconds)
{
    if (!GEN_CHECK(seconds >= 1))
        return false;
    m_delayLastTick = m_site.TickCount();
    m_delayRemaining = seconds;
    m_delayElapsed = 0;
    m_site.SetRecorderIndicator(kRecorderSuspended);
    m_site.SetPromptId(erid::kPromptDelay);
    m_delayDialog = m_site.CreateDelayDialog(LoadedText(erid::kDelayTitle),
                                             FormattedText(erid::kDelayMessage, seconds), seconds,
                                             LoadedText(erid::kDelayCancelText));
    m_state = kRecorderPlaying;
    // The delay runs before the hook asks for its first message.
    m_delayActive = true;
    m_site.InstallPlaybackHook();
    return true;
}

bool EventRecordMgr::StartWait(int milliseconds)
{
    if (!GEN_CHECK(milliseconds >= 1))
        return false;
    m_waitStart = m_site.TickCount();
    m_waitLength = milliseconds;
    m_state = kRecorderPlaying;
    m_site.SetRecorderIndicator(kRecorderSuspended);
    m_waitActive = true;
    m_site.InstallPlaybackHook();
    return true;
}

bool EventRecordMgr::BeginOriginPick()
{
    SetState(kRecorderPickingOrigin);
    m_site.SetPromptId(erid::kPromptPickOrigin);
    m_savedCursorStyle = m_site.GetCursorStyle();
    if (m_savedCursorStyle != kEngagedlessCursorStyle)
        m_site.SetCursorEngaged(true);
    return true;
}

bool EventRecordMgr::SetOriginAndResume(const GenPoint& world)
{
    if (m_state != kRecorderPickingOrigin)
        return false;
    m_site.ClearPrompt();
    if (m_savedCursorStyle != kEngagedlessCursorStyle)
        m_site.SetCursorEngaged(false);
    m_origin = world;
    m_originActive = true;
    m_originOffsetX = 0;
    m_originOffsetY = 0;
    SetState(kRecorderPlaying);
    m_site.InstallPlaybackHook();
    return true;
}

bool EventRecordMgr::ShowResumeDialog()
{
    SetState(kRecorderSuspended);
    m_site.SetPromptId(erid::kPromptSuspended);
    m_site.OpenResumeDialog();
    m_resumeDialogOpen = true;
    m_site.ActivateMainWindow();
    return true;
}

bool EventRecordMgr::ResumePlayback()
{
    if (!m_heldForDialog && m_resumeDialogOpen) {
        m_site.CloseResumeDialog();
        m_resumeDialogOpen = false;
    }
    SetState(kRecorderPlaying);
    m_site.InstallPlaybackHook();
    return true;
}

void EventRecordMgr::CancelPlayback()
{
    if (m_resumeDialogOpen) {
        m_site.CloseResumeDialog();
        m_resumeDialogOpen = false;
    }
    m_state = kRecorderIdle;
    ClearEvents();
    m_site.ShowDrawingCursor();
    m_site.SetRecorderIndicator(kRecorderIdle);
}

bool EventRecordMgr::RunCommandLine(const std::string& commandLine)
{
    const std::vector<std::string> argv = platform::SplitCommandLine(commandLine);
    if (GEN_CHECK(!argv.empty()))
        platform::StartProgram(argv);
    m_site.ActivateMainWindow();
    SetState(kRecorderPlaying);
    m_site.InstallPlaybackHook();
    return true;
}

bool EventRecordMgr::StartRecording(const char* path)
{
    m_currentFile = path ? path : "";
    if (platform::FileSize(m_currentFile.c_str()) >= 0) {
        const int answer = InfoBox(kButtonsOkCancel, erid::kReplaceRecording, nullptr,
                                   BareName(m_currentFile).c_str());
        if (answer != kAnswerOkYes) {
            SetState(kRecorderIdle);
            return false;
        }
    }
    m_site.OpenRecordingTool();
    m_recordingToolOpen = true;
    m_site.ActivateMainWindow();
    if (!m_site.InstallRecordHook()) {
        m_site.CloseRecordingTool();
        m_recordingToolOpen = false;
        return false;
    }
    SetState(kRecorderRecording);
    m_site.PaintIndicators();
    return true;
}

bool EventRecordMgr::PauseRecording()
{
    GEN_CHECK(m_state == kRecorderRecording);
    if (!m_site.RemoveRecordHook())
        return false;
    SetState(kRecorderRecordingPaused);
    m_site.PaintIndicators();
    m_site.SetPromptId(erid::kPromptPaused);
    return true;
}

bool EventRecordMgr::ResumeRecording()
{
    GEN_CHECK(m_state == kRecorderRecordingPaused);
    if (!m_site.InstallRecordHook())
        return false;
    SetState(kRecorderRecording);
    m_site.PaintIndicators();
    return true;
}

bool EventRecordMgr::CancelRecording()
{
    if (m_recordingToolOpen) {
        m_site.CloseRecordingTool();
        m_recordingToolOpen = false;
    }
    m_site.SetPromptId(erid::kPromptCancelled);
    const bool removed = m_site.RemoveRecordHook();
    if (removed)
        SetState(kRecorderIdle);
    ClearEvents();
    m_site.ShowDrawingCursor();
    return removed;
}

bool EventRecordMgr::FinishRecording()
{
    if (m_recordingToolOpen) {
        m_site.CloseRecordingTool();
        m_recordingToolOpen = false;
    }
    const bool removed = m_site.RemoveRecordHook();
    if (removed)
        SetState(kRecorderIdle);
    m_site.ShowDrawingCursor();
    return removed;
}

bool EventRecordMgr::AddSuspendEvent()
{
    AppendEvent(std::make_unique<SuspendUserEvent>());
    return true;
}

bool EventRecordMgr::AddOriginEvent()
{
    AppendEvent(std::make_unique<OriginUserEvent>());
    return true;
}

int EventRecordMgr::AppendEvent(std::unique_ptr<Event> event)
{
    if (GEN_CHECK(event))
        m_events.push_back(std::move(event));
    return static_cast<int>(m_events.size());
}

void EventRecordMgr::RecordDelay()
{
    AppendEvent(std::make_unique<DelayUserEvent>(m_dialogDelay));
}

int EventRecordMgr::ListRecordFiles(std::vector<std::string>& names) const
{
    const std::string extension = LoadedText(erid::kExtension);
    std::vector<std::string> found;
    platform::FindFiles(m_recordDirectory + "*" + extension, &found);
    std::sort(found.begin(), found.end());
    for (const std::string& file : found) {
        if (file == "." || file == "..")
            continue;
        names.push_back(BareName(file));
    }
    return static_cast<int>(names.size());
}

void EventRecordMgr::MakeRecordFilePath(std::string& name) const
{
    if (!name.empty())
        name = m_recordDirectory + name + LoadedText(erid::kExtension);
}

void EventRecordMgr::SetRecordDirectory(const std::string& directory)
{
    m_recordDirectory = directory;
    if (m_recordDirectory.empty() || m_recordDirectory.back() != '\\')
        m_recordDirectory += '\\';
}

bool EventRecordMgr::ValidateDirectory(const std::string& path, std::string* message)
{
    if (path.empty()) {
        *message = LoadedText(erid::kNoDirectory);
        return false;
    }
    if (path.size() > static_cast<std::size_t>(kMaxDirectoryLength)) {
        *message = LoadedText(erid::kDirectoryTooLong);
        return false;
    }
    if (!platform::IsDirectory(platform::ToPosixPath(path).c_str())) {
        *message = FormattedText(erid::kNotADirectory, platform::ShownPath(path).c_str());
        return false;
    }
    return true;
}

bool EventRecordMgr::ValidateSeconds(float value, std::string* message)
{
    if (value >= 0 && value <= EventRecordReader::kMaxSeconds)
        return true;
    *message = LoadedText(erid::kSecondsRange);
    return false;
}

void EventRecordMgr::ShowSettingsError(int formatId, const std::string& text)
{
    ErrorBox(kButtonsOk, formatId, nullptr, text.c_str());
}

void EventRecordMgr::SaveSettings()
{
    IniFile* ini = GetIniFile();
    if (!ini || !ini->IsOpen())
        return;
    if (!m_recordDirectory.empty())
        ini->WriteString(static_cast<unsigned>(erid::kDirectorySetting), m_recordDirectory.c_str());
    char number[64];
    std::snprintf(number, sizeof number, "%.3f ", static_cast<double>(m_playbackInterval));
    ini->WriteString(static_cast<unsigned>(erid::kIntervalSetting), number);
    std::snprintf(number, sizeof number, "%.3f ", static_cast<double>(m_dialogDelay));
    ini->WriteString(static_cast<unsigned>(erid::kDialogDelaySetting), number);
}
