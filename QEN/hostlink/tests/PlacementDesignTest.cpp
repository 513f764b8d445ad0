/*
 * Checks that PlacementDesign::Current answers from whichever context is active at the moment of
 * the call, and null when that context is not a placement design or there is none. One test
 * switches between living designs; the other reuses the address of a destroyed one, so an answer
 * remembered by address would be caught.
 */
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using loadtest::LoadProgram;
using loadtest::LoadTestDesign;

TEST(PlacementDesign, TheActiveDesignInItsRoleFollowsTheActiveContext)
{
    LoadProgram program;
    LoadTestDesign first;
    LoadTestDesign second;
    testsupport::FakeDesign other;
    testsupport::SetActiveDesign(&first);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&first));
    testsupport::SetActiveDesign(&second);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&second));
    testsupport::SetActiveDesign(&other);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
    // Returning to the first design after a null answer shows that the null does not stick.
    testsupport::SetActiveDesign(&first);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&first));
    testsupport::SetActiveDesign(nullptr);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
}

// A design that goes, and a context of another kind made where it stood and made active:
// the context is no design of this role.
TEST(PlacementDesign, AContextMadeWhereAGoneDesignStoodIsAskedAfresh)
{
    LoadProgram program;
    // Room for both sizes together, because the second object starts at the context's offset
    // inside the first and must still fit.
    alignas(std::max_align_t) unsigned char room[sizeof(LoadTestDesign) + sizeof(testsupport::FakeDesign)];
    auto* design = new (room) LoadTestDesign();
    DesignContext* context = design;
    testsupport::SetActiveDesign(context);
    ASSERT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(design));
    design->~LoadTestDesign();

    // The other context's own address where the design's context stood.
    auto* other = new (reinterpret_cast<unsigned char*>(context)) testsupport::FakeDesign();
    // Unless the two context addresses are equal, the check below would pass without testing
    // reuse.
    ASSERT_EQ(static_cast<DesignContext*>(other), context);
    testsupport::SetActiveDesign(other);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
    testsupport::SetActiveDesign(nullptr);
    other->~FakeDesign();
}

}  // namespace
