// What a refused move says: the line that names what a move refused at the workspace's
// border would take out of it.
#include "cmn/tools/RefusedMoves.h"

#include "cmn/tools/tests/SelToolDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using seltest::Block;

TEST(RefusedMoves, NamesTheFirstObjectsOnceAndCountsTheRest)
{
    struct Case {
        std::vector<std::string> labels;
        const char* expected;
    };
    const Case kCases[] = {
        {{"U1"}, "It would take U1 out of the workspace."},
        {{"U1", "C3", "U1"}, "It would take U1, C3 out of the workspace."},
        {{"A", "B", "C", "D", "E", "F", "G"}, "It would take A, B, C, D, E and 2 more out of the workspace."},
        // An object without a name is counted with the rest.
        {{"U1", ""}, "It would take U1 and 1 more out of the workspace."},
        // Objects without a name, and without a net or layer to name them by, are counted.
        {{"", ""}, "It would take 2 objects out of the workspace."},
        {{}, ""},
        // Names are named whole: two that agree in their first 63 characters are two.
        {{std::string(63, 'R') + "1", std::string(63, 'R') + "2"},
         "It would take RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR1, "
         "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR2 out of the workspace."},
    };
    for (const Case& c : kCases) {
        std::vector<std::unique_ptr<Block>> blocks;
        std::vector<DrawObj*> leaving;
        for (const std::string& label : c.labels) {
            blocks.push_back(std::make_unique<Block>(label, GenRect(0, 0, 10, 10)));
            leaving.push_back(blocks.back().get());
        }
        EXPECT_EQ(tools::LeavingWorkspaceLine(leaving), c.expected) << c.labels.size();
    }
}

}  // namespace
