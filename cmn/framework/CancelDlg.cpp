/*
 * Keeps a dialog up while a long operation runs, with its parent disabled and event playback held.
 * The operation drives it by calling SetMessage and PollCancel; a button press handled during the
 * polling sets the cancelled flag, which the operation then reads. Both the cancel and the
 * destructor give the parent back.
 */
#include "cmn/framework/CancelDlg.h"

#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "gen/GenAssert.h"
#include "platform/QtWindow.h"

#include <QApplication>
#include <QWidget>

CancelDlg::CancelDlg(platform::WindowHandle parent_, const char* title_, const char* message_, bool createNow,
                     bool cancellable_, unsigned templateId)
    : ADialog(templateId, parent_),
      title(title_ ? title_ : ""),
      message(message_ ? message_ : ""),
      parent(parent_),
      cancellable(cancellable_)
{
    GEN_CHECK(parent != nullptr);
    // Runs even when the dialog is not created yet, so the parent is blocked from construction on.
    EnableParent(false);
    if (createNow)
        GEN_CHECK(CreateModeless(false));
}

CancelDlg::~CancelDlg()
{
    ReleasePlayback();
    holdingPlayback = false;
    // Must come before the window is destroyed: EnableParent compares the focus with the dialog's
    // own window.
    EnableParent(true);
    DestroyModeless();
}

void CancelDlg::EnableParent(bool enable)
{
    QWidget* widget = platform::WidgetOf(parent);
    if (!widget)
        return;
    // A disabled window loses the keyboard and does not get it back by itself.
    if (!enable)
        parentFocus.Reset(widget->focusWidget());
    widget->setEnabled(enable);
    if (enable) {
        QWidget* focus = parentFocus.Get();
        // Forgotten once used, so the destructor's second call after a cancel moves no focus.
        parentFocus.Reset(nullptr);
        // Unless the user has put it elsewhere meanwhile: the dialog's own goes with it.
        QWidget* now = QApplication::focusWidget();
        QWidget* own = GetWindow();
        const bool free = !now || (own && (now == own || own->isAncestorOf(now)));
        if (focus && free && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void CancelDlg::HoldPlayback()
{
    if (holdingPlayback)
        return;
    framework::InputReplay* replay = framework::GetInputReplay();
    if (!replay || !replay->IsPlaying())
        return;
    // While a delay runs the hold is not set, yet the flag below is, so later calls return early.
    if (!replay->IsDelayRunning())
        replay->SetModalHold(true);
    holdingPlayback = true;
}

void CancelDlg::ReleasePlayback()
{
    // Leaves holdingPlayback set: after a button press, SetMessage and PollCancel do not take the
    // hold again.
    framework::InputReplay* replay = framework::GetInputReplay();
    if (holdingPlayback && replay && replay->GetModalHold() && !replay->IsDelayRunning())
        replay->SetModalHold(false);
}

bool CancelDlg::OnInit()
{
    HoldPlayback();
    SetTitle(title.c_str());
    FitTitle();
    SetItemText(kMessageControl, message.c_str());
    ShowItem(win::IDCANCEL, cancellable);
    return true;
}

bool CancelDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId != win::IDOK && controlId != win::IDCANCEL)
        return false;
    // OK cancels just as Cancel does. When the operation cannot be cancelled, the dialog stays
    // open and only playback is released.
    if (cancellable) {
        cancelled = true;
        EnableParent(true);
        DestroyModeless();
    }
    ReleasePlayback();
    return true;
}

void CancelDlg::SetMessage(const char* text)
{
    HoldPlayback();
    message = text ? text : "";
    SetItemText(kMessageControl, message.c_str());
}

void CancelDlg::SetMessageId(int stringId)
{
    char text[kMessageSize];
    if (GEN_CHECK(LoadResourceString(stringId, text, sizeof text)))
        SetMessage(text);
}

void CancelDlg::PollCancel()
{
    if (cancelled)
        return;
    // Repeated on each poll to catch a playback that began after the dialog opened.
    HoldPlayback();
    // A quit seen here stays with the outer loops, which end once the operation returns.
    PumpPendingMessages();
}
