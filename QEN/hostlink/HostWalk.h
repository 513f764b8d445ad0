#pragma once

#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/HostWalks.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenNetMgr.h"

#include "protocol/AttributeRecord.h"
#include "protocol/ZubStatus.h"
#include "cmn/document/Design.h"
#include "gen/GenAssert.h"

#include <cstdint>
#include <limits>

// What the readers of a load share: the guard of a host walk and the walk of an owner's
// attribute records.
namespace hostlink {

// Ends the load (FailureKind::kRunawayWalk) with the message that names the walk's bound.
[[noreturn]] void RaiseRunawayWalk(int limit);

// Counts the steps of one walk and ends a walk the host never ends. Each step also lets
// a Cancel of the progress dialog through, so no walk can hold the user.
class WalkGuard {
public:
    explicit WalkGuard(int limit = kMaxWalkLength) : bound(limit), limit(WalkLimit(limit)) {}
    void Step()
    {
        if (!bound.Step())
            RaiseRunawayWalk(limit);
        PollLoadCancel();
    }

private:
    WriteWalkBound bound;
    int limit;
};

// The largest id of the design's sets (their ids are 16-bit); the host's ids are 32-bit.
inline constexpr std::int32_t kMaxDesignId = std::numeric_limits<std::int16_t>::max();

// A host id above the design's ids ends the load with `messageId`, which names the object:
// `nameOf` gives its name, asked only then.
template <typename NameOf>
void RequireIdInDesign(int messageId, std::int32_t id, NameOf nameOf)
{
    if (id > kMaxDesignId)
        RaiseIdBeyondDesign(messageId, nameOf(), id);
}

// The status that ended the walk; raised when it does not end that walk normally (a walk
// that stopped at it would leave the design loaded in part).
inline std::int32_t EndOfWalk(HostWalk walk, std::int32_t status, bool first = false)
{
    if (!EndsWalk(walk, status, first))
        RaiseHostFailure(status);
    return status;
}

// The attribute walk of one owner: each record of the first/next pair is given to take
// while the status is 0. Answers the end status; any other status is raised.
template <typename First, typename Next, typename Take>
std::int32_t WalkHostAttributes(First first, Next next, Take take)
{
    AttributeRecord record;
    WalkGuard guard(kMaxAttributeWalk);
    for (std::int32_t status = first(&record);; status = next(&record)) {
        if (status != 0)
            return EndOfWalk(HostWalk::kItems, status);
        guard.Step();
        take(static_cast<const AttributeRecord&>(record));
    }
}

}  // namespace hostlink
