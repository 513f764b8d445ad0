#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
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
    DesignContext::SetActive(&first);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&first));
    DesignContext::SetActive(&second);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&second));
    DesignContext::SetActive(&other);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
    DesignContext::SetActive(&first);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(&first));
    DesignContext::SetActive(nullptr);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
}

// A design that goes, and a context of another kind made where it stood and made active:
// the context is no design of this role.
TEST(PlacementDesign, AContextMadeWhereAGoneDesignStoodIsAskedAfresh)
{
    LoadProgram program;
    alignas(std::max_align_t) unsigned char room[sizeof(LoadTestDesign) + sizeof(testsupport::FakeDesign)];
    auto* design = new (room) LoadTestDesign();
    DesignContext* context = design;
    DesignContext::SetActive(context);
    ASSERT_EQ(hostlink::PlacementDesign::Current(), static_cast<hostlink::PlacementDesign*>(design));
    design->~LoadTestDesign();

    // The other context's own address where the design's context stood.
    auto* other = new (reinterpret_cast<unsigned char*>(context)) testsupport::FakeDesign();
    ASSERT_EQ(static_cast<DesignContext*>(other), context);
    DesignContext::SetActive(other);
    EXPECT_EQ(hostlink::PlacementDesign::Current(), nullptr);
    DesignContext::SetActive(nullptr);
    other->~FakeDesign();
}

}  // namespace
