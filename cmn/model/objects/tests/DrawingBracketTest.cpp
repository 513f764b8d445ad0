#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/tests/BracketCountingPort.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DrawingBracket, ClosesOnlyWhatItOpened)
{
    for (const bool opens : {true, false}) {
        modeltest::BracketCountingPort port(opens);
        {
            model::DrawingBracket bracket(&port);
            EXPECT_EQ(bracket.Port(), &port);
            EXPECT_EQ(port.IsDrawing(), opens);
        }
        EXPECT_EQ(port.brackets, 1);
        EXPECT_EQ(port.ended, opens ? 1 : 0) << "opens " << opens;
        EXPECT_FALSE(port.IsDrawing());
    }
    model::DrawingBracket none(nullptr);
    EXPECT_EQ(none.Port(), nullptr);
}

// A view closed while a command's bracket is open (a dialog run inside it) takes its port
// along: the bracket lets go of it and has nothing to close.
TEST(DrawingBracket, APortGoneWithinTheScopeIsNotTouched)
{
    auto port = std::make_unique<modeltest::BracketCountingPort>(true);
    model::DrawingBracket bracket(port.get());
    ASSERT_EQ(bracket.Port(), port.get());
    port.reset();
    EXPECT_EQ(bracket.Port(), nullptr);
}

}  // namespace
