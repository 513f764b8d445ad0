#include "cmn/model/objects/DrawPort.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace {

class Port : public model::DrawPort {
public:
    void Message(int) override {}
};

TEST(PortRefTest, EveryReferenceLetsGoWhenThePortGoesWhateverItsOrder)
{
    auto port = std::make_unique<Port>();
    auto other = std::make_unique<Port>();
    model::PortRef first(port.get());
    model::PortRef second(port.get());
    model::PortRef third(port.get());
    model::PortRef elsewhere(other.get());
    // A copy names the same port; moving one reference to another port or dropping it
    // leaves the others in place.
    const model::PortRef copy(second);
    second.Reset(other.get());
    {
        const model::PortRef shortLived(port.get());
    }
    EXPECT_EQ(copy.Get(), port.get());
    EXPECT_EQ(second.Get(), other.get());

    port.reset();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(third.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(second.Get(), other.get());
    EXPECT_EQ(elsewhere.Get(), other.get());

    // Assigned from a reference whose port is gone, a reference names nothing.
    second = first;
    EXPECT_EQ(second.Get(), nullptr);
    other.reset();
    EXPECT_EQ(elsewhere.Get(), nullptr);
}

TEST(PortRefTest, AReferenceMayGoBeforeItsPortAndItsPlaceIsTakenOff)
{
    Port other;
    std::optional<Port> port(std::in_place);
    std::array<std::optional<model::PortRef>, 4> refs;
    for (std::optional<model::PortRef>& ref : refs)
        ref.emplace(&*port);
    // Dropped from the middle, the back and the front of the port's list, and each place
    // taken by a reference to another port: the port that goes must reach none of them.
    for (const int dropped : {2, 3, 0}) {
        refs[dropped].reset();
        refs[dropped].emplace(&other);
    }
    model::PortRef& kept = *refs[1];
    EXPECT_EQ(kept.Get(), &*port);
    kept.Reset(&*port);
    EXPECT_EQ(kept.Get(), &*port);
    port.reset();
    EXPECT_EQ(kept.Get(), nullptr);
    for (const int taken : {0, 2, 3})
        EXPECT_EQ(refs[taken]->Get(), &other) << taken;
}

}  // namespace
