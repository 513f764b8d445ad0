/*
 * Turns the steps a merge reports into messages on the progress dialog and hands a pressed Cancel
 * back to the merge. A step of the component updater first enters its phase, which may change the
 * message, and then polls the dialog; false means the user cancelled. The dialog is fetched at
 * construction, so it has to be up by then.
 */
#include "QEN/hostlink/MergeUpdaters.h"

#include "QEN/hostlink/HostLink.h"

#include "cmn/core/ResourceString.h"
#include "cmn/framework/CancelDlg.h"
#include "gen/GenAssert.h"

namespace hostlink {

namespace {

constexpr int kReadingHostComponents = 21057;
constexpr int kReadingLocalComponents = 21058;
constexpr int kMergingComponents = 21059;
constexpr int kComponentsWritten = 21314;

}  // namespace

MergeDialogUpdater::MergeDialogUpdater() : dialog(GetProgressDialog())
{
    GEN_CHECK(dialog != nullptr);
}

bool MergeDialogUpdater::Poll()
{
    if (dialog == nullptr)
        return true;
    dialog->PollCancel();
    return !dialog->IsCancelled();
}

void MergeComponentDataInterfaceUpdater::EnterPhase(std::int32_t next, int messageId)
{
    // Steps repeat within a phase, so a phase already entered returns here and its message is set
    // just once.
    if (phase >= next)
        return;
    // A cancelled dialog is on its way out: it shows no new message.
    if (dialog != nullptr && !dialog->IsCancelled())
        dialog->SetMessage(LoadedText(messageId).c_str());
    phase = next;
}

bool MergeComponentDataInterfaceUpdater::StepReadHost()
{
    EnterPhase(1, kReadingHostComponents);
    return Poll();
}

bool MergeComponentDataInterfaceUpdater::StepReadLocal()
{
    EnterPhase(2, kReadingLocalComponents);
    ++localComponents;
    return Poll();
}

bool MergeComponentDataInterfaceUpdater::StepMerge()
{
    EnterPhase(3, kMergingComponents);
    // Each pass of the merge takes one component further.
    const int written = passes++;
    // The pass is counted before its component is done: the 26th pass finds 25 written and shows
    // that count.
    if (written > 0 && written % kCountStep == 0 && dialog != nullptr && !dialog->IsCancelled())
        dialog->SetMessage(FormattedText(kComponentsWritten, written, localComponents).c_str());
    return Poll();
}

}  // namespace hostlink
