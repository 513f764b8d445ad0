#pragma once

#include "QEN/hostlink/MergeData.h"

#include <cstdint>

class CancelDlg;

namespace hostlink {

// An updater over the progress dialog of the running write-back (which must exist):
// every step lets waiting window messages through and answers false once Cancel was
// pressed.
class MergeDialogUpdater : public Updater {
public:
    MergeDialogUpdater();
    bool StepReadHost() override { return Poll(); }
    bool StepReadLocal() override { return Poll(); }
    bool StepMerge() override { return Poll(); }

protected:
    bool Poll();
    CancelDlg* dialog;
};

// The component merge's updater also tells the user which of its three phases runs:
// reading the host's list, reading QEN's, comparing and sending; the phases never go back.
// While it sends, it says how many of QEN's components it has written (compared, and sent
// where they differ) of all.
class MergeComponentDataInterfaceUpdater : public MergeDialogUpdater {
public:
    bool StepReadHost() override;
    bool StepReadLocal() override;
    bool StepMerge() override;

    // The count is shown again after this many components.
    static constexpr int kCountStep = 25;

private:
    void EnterPhase(std::int32_t next, int messageId);
    std::int32_t phase = 0;
    int localComponents = 0;
    int passes = 0;
};

class MergeCompAttributeDataInterfaceUpdater : public MergeDialogUpdater {};
class MergeNetAttributeDataInterfaceUpdater : public MergeDialogUpdater {};
class MergeLayerAttributeDataInterfaceUpdater : public MergeDialogUpdater {};
class MergeNetClassAttributeDataInterfaceUpdater : public MergeDialogUpdater {};
class MergeClassToClassAttributeDataInterfaceUpdater : public MergeDialogUpdater {};
class MergeRoomAttributeDataInterfaceUpdater : public MergeDialogUpdater {};

}  // namespace hostlink
