#pragma once

#include "QEN/hostlink/HostInventory.h"
#include "QEN/hostlink/MergeData.h"
#include "QEN/hostlink/WriteSession.h"

#include "cmn/model/objects/NetMgr.h"

#include <cstdint>
#include <memory>

class CompInstance;

namespace hostlink {

// The host's component list against QEN's placed components, keyed by reference
// designator. The write-back only moves, turns, flips and fixes components: with the
// flags it is used with, a component that only one side holds ends the merge (the host's
// list changed since the membership check) before anything more is sent.
class MergeComponentDataInterface : public MergeDataInterface<AString, MComponent> {
public:
    // The components of `write`'s design, against the host's.
    MergeComponentDataInterface(ZubContext* context, std::uint32_t flags, Updater* updater, WriteSession& write);
    ~MergeComponentDataInterface() override;

    std::int32_t GetFirstHost(MComponent* out) override;
    std::int32_t GetNextHost(MComponent* out) override;
    bool GetFirstLocal(MComponent* out) override;
    bool GetNextLocal(MComponent* out) override;
    std::int32_t DeleteOnHost(MComponent* hostItem) override;
    std::int32_t AddOnHost(MComponent* localItem) override;
    // Turns, then flips the host's component where QEN's differs, each at the place QEN
    // gives it, then sends the fixed state, the location and the graphics with a modify.
    std::int32_t ModifyOnHost(MComponent* hostItem, MComponent* localItem) override;

    // The host's component as it is now, read by its reference designator just before
    // the merge decides on it: the list was read whole before the first component was
    // sent. One that has gone from the host, or that the host answers under another
    // designator, ends the merge (kHostListsDisagree).
    std::int32_t ReadAgainOnHost(MComponent* hostItem) override;
    // By the design's inventory a component the host moved, turned, flipped or fixed
    // since QEN read it keeps the host's placement unless the user chooses QEN's
    // (HostChanges).
    bool MayModifyOnHost(const MComponent& hostItem, const MComponent& localItem) override;
    void MatchedOnHost(const MComponent& hostItem, const MComponent& localItem) override;

    // Whether both sides hold the same reference designators; when not, one error box
    // names a component that differs.
    bool CheckSameMembership();
    // How the check's read of the host's list ended: the host's status (32163 when it
    // was read whole), or QEN's own reason.
    const HostFailure& GetMembershipReadFailure() const { return ReadFailure(); }

    // The record that stands for one placed component.
    static void FillFromInstance(const CompInstance& instance, MComponent* out);

    // The flags of the component merge: a one-sided entry refuses the merge.
    static constexpr std::uint32_t kFlags = kRefuseFirstOnly | kRefuseSecondOnly;

private:
    bool FillNextLocal(MComponent* out);

    WriteSession& write;
    NetMgr* netMgr;
    std::unique_ptr<NetMgr::ObjectIterator> cursor;
};

// The component step of the write-back: a PCB design's components merged into the host.
std::int32_t WriteComponents(WriteSession& write);

}  // namespace hostlink
