/*
 * Checks where HighlightTool draws by giving it one port while another is active, then counting
 * the brackets opened on each and reading the highlight back from the objects. A second tool
 * without a port runs over the same objects to show that the highlight value changes regardless of
 * drawing.
 */
#include "cmn/tools/HighlightTool.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/tests/BracketCountingPort.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/ActiveContextWriter.h"

#include <gtest/gtest.h>

namespace {

// The tool draws inside a bracket of the port it was made with, never the active one, and
// without a port it recolours without drawing.
TEST(HighlightToolTest, ObjectsAreLitInABracketOfTheToolsOwnPort)
{
    modeltest::BracketCountingPort given;
    modeltest::BracketCountingPort active;
    model::DrawPort* previous = model::DrawPort::Current();
    testsupport::SetActivePort(&active);
    modeltest::BoxObj pad(GenRect(0, 0, 10, 10));
    modeltest::BoxObj other(GenRect(20, 0, 30, 10));
    VaskoSList both;
    both.Add(&pad);
    both.Add(&other);

    HighlightTool tool(&given);
    EXPECT_TRUE(tool.SetObjectHighlight(&pad, 3, nullptr));
    EXPECT_EQ(pad.GetHighlight(0), 3);
    EXPECT_TRUE(tool.SetCollectionHighlight(&both, 5, nullptr));
    EXPECT_EQ(pad.GetHighlight(0), 5);
    EXPECT_EQ(other.GetHighlight(0), 5);
    // One bracket per call, not per object: the collection of two adds just one.
    EXPECT_EQ(given.brackets, 2);
    EXPECT_FALSE(given.IsDrawing());

    HighlightTool portless(nullptr);
    EXPECT_TRUE(portless.SetCollectionHighlight(&both, 0, nullptr));
    EXPECT_EQ(pad.GetHighlight(0), 0);
    EXPECT_EQ(other.GetHighlight(0), 0);
    EXPECT_EQ(given.brackets, 2);
    EXPECT_EQ(active.brackets, 0);

    both.Truncate(nullptr);
    // The active port is a local of this test, so the earlier one is put back before it goes.
    testsupport::SetActivePort(previous);
}

}  // namespace
