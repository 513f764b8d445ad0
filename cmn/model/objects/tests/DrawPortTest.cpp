#include "cmn/model/objects/DrawPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
    Port port;
    std::vector<std::unique_ptr<model::PortRef>> refs;
    for (int i = 0; i < 4; ++i)
        refs.push_back(std::make_unique<model::PortRef>(&port));
    // Dropped from the middle, the front and the back of the port's list: the port must
    // not reach a freed reference when it goes (the address sanitizer's build checks it).
    refs[2].reset();
    refs[3].reset();
    refs[0].reset();
    model::PortRef& kept = *refs[1];
    EXPECT_EQ(kept.Get(), &port);
    kept.Reset(&port);
    EXPECT_EQ(kept.Get(), &port);
}

}  // namespace
