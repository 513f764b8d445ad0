/*
 * Turns clicks on the buttons of two modeless windows into calls on the event record manager. Each
 * window creates itself in its constructor and takes itself down in its destructor, and OnInit
 * gives the buttons their icons and tips. The recording or playback state lives in the manager: a
 * click handler asks it for that state first and then acts, while the windows keep just the icon
 * ids they show.
 */
#include "cmn/framework/EventRecordDialogs.h"

#include "cmn/core/ResourceString.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/EventRecordEvents.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/Pictures.h"
#include "gen/GenAssert.h"

#include <QAbstractButton>
#include <QWidget>

namespace {

constexpr int kAcceptIcon = 341;
constexpr int kPauseIcon = 332;
constexpr int kPausedIcon = 342;
constexpr int kSuspendIcon = 333;
constexpr int kOriginIcon = 334;
constexpr int kCancelIcon = 335;
constexpr int kResumeIcon = 342;

constexpr int kAcceptTip = 7483;
constexpr int kPauseTip = 7484;
constexpr int kPausedTip = 7486;
constexpr int kSuspendTip = 7487;
constexpr int kOriginTip = 7488;
constexpr int kCancelTip = 7489;
constexpr int kResumeTip = 7490;

// Puts icon `iconId` of the resource library on the button as its image; a button whose
// icon the library lacks keeps its text.
void ShowButtonIcon(QWidget* control, int iconId)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button)
        return;
    // Set before the picture is loaded, so the button carries the id even when the library has no
    // such icon.
    button->setProperty("iconId", iconId);
    const QIcon icon = framework::LoadIconPicture(iconId);
    if (icon.isNull())
        return;
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setText(QString());
}

}  // namespace

EventRecordRecordingToolDlg::EventRecordRecordingToolDlg(EventRecordMgr& manager)
    : ADialog(kTemplate, nullptr), m_manager(manager)
{
    // Called in this constructor's body, where m_manager and m_icons exist and a virtual call such
    // as OnInit reaches this class's override; from the base constructor it would not.
    CreateModeless(false);
}

EventRecordRecordingToolDlg::~EventRecordRecordingToolDlg()
{
    // Done while the derived part still exists; once the base destructor runs, virtual calls no
    // longer reach this class and m_icons is gone.
    DestroyModeless();
}

void EventRecordRecordingToolDlg::SetButton(int controlId, int iconId, int tipId)
{
    // Recorded whether or not the picture loads; a second call for the same button, as on pause,
    // replaces the entry.
    m_icons[controlId] = iconId;
    ShowButtonIcon(GetControl(controlId), iconId);
    AddItemToolTip(controlId, LoadedText(tipId).c_str());
}

bool EventRecordRecordingToolDlg::OnInit()
{
    SetButton(win::IDOK, kAcceptIcon, kAcceptTip);
    SetButton(kPause, kPauseIcon, kPauseTip);
    SetButton(kSuspend, kSuspendIcon, kSuspendTip);
    SetButton(kOrigin, kOriginIcon, kOriginTip);
    SetButton(win::IDCANCEL, kCancelIcon, kCancelTip);
    return true;
}

int EventRecordRecordingToolDlg::ButtonIcon(int controlId) const
{
    const auto found = m_icons.find(controlId);
    return found == m_icons.end() ? 0 : found->second;
}

std::string EventRecordRecordingToolDlg::ButtonTip(int controlId) const
{
    QWidget* button = GetControl(controlId);
    return button ? button->toolTip().toStdString() : std::string();
}

void EventRecordRecordingToolDlg::EnableOthers(bool enable)
{
    for (const int id : {win::IDOK, win::IDCANCEL, kSuspend, kOrigin})
        EnableItem(id, enable);
}

bool EventRecordRecordingToolDlg::OnControl(int controlId, int code, LPARAM)
{
    if (code != win::BN_CLICKED)
        return false;
    switch (controlId) {
    case kOrigin:
        GEN_CHECK(m_manager.IsRecording());
        m_manager.AddOriginEvent();
        return true;
    case kSuspend:
        GEN_CHECK(m_manager.IsRecording());
        m_manager.AddSuspendEvent();
        return true;
    case kPause:
        // One button serves both directions, so the manager's state picks the branch. Pausing
        // leaves it as the sole enabled button of the five, since the handlers of the others
        // expect IsRecording; resuming turns them on again.
        if (m_manager.IsRecording()) {
            m_manager.PauseRecording();
            SetButton(kPause, kPausedIcon, kPausedTip);
            EnableOthers(false);
        } else if (m_manager.IsRecordingPaused()) {
            SetButton(kPause, kPauseIcon, kPauseTip);
            m_manager.ResumeRecording();
            EnableOthers(true);
        } else {
            GEN_FAIL();
            EnableOthers(false);
        }
        ACursor::ShowCursor(true);
        return true;
    case win::IDCANCEL:
        GEN_CHECK(m_manager.IsRecording());
        m_manager.CancelRecording();
        return true;
    case win::IDOK:
        GEN_CHECK(m_manager.IsRecording());
        m_manager.OnRecordingAccepted();
        return true;
    default:
        return false;
    }
}

EventRecordResumeDlg::EventRecordResumeDlg(EventRecordMgr& manager) : ADialog(kTemplate, nullptr), m_manager(manager)
{
    CreateModeless(false);
}

EventRecordResumeDlg::~EventRecordResumeDlg()
{
    DestroyModeless();
}

bool EventRecordResumeDlg::OnInit()
{
    m_icon = kResumeIcon;
    ShowButtonIcon(GetControl(win::IDOK), m_icon);
    AddItemToolTip(win::IDOK, LoadedText(kResumeTip).c_str());
    return true;
}

bool EventRecordResumeDlg::OnControl(int controlId, int code, LPARAM)
{
    // Both buttons lead to calls that expect a suspended playback, so other controls and
    // notifications are turned away before the check.
    if (code != win::BN_CLICKED || (controlId != win::IDOK && controlId != win::IDCANCEL))
        return false;
    GEN_CHECK(m_manager.IsSuspended());
    if (controlId == win::IDOK)
        m_manager.ResumePlayback();
    else
        m_manager.CancelPlayback();
    return true;
}
