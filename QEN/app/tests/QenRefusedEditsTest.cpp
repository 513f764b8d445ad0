// Everything selected (Edit, Select All) and turned by key where the result would leave
// the workspace: the turn is refused with message 5142 and a line naming what would leave
// when it has a name; nothing changes, the design is not marked as modified, no undo step
// is recorded and the selection stays as it was.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/core/ResourceString.h"
#include "platform/MessageBox.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string kSmallBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/small-board.json";

enum class Act { kTurn90, kTurnByStep };

struct Case {
    const char* name;
    const std::string* board;
    Act act;
    // The line under the message, naming what the edit would take out of the workspace;
    // empty when what leaves has no name, null when not looked at.
    const char* named;
};

// The small board's outline runs along the workspace's edges, 2000 by 1500 mil: a turn of
// everything about its middle stands the long sides of the outline upright, over the
// workspace's top and bottom edges. The outline's lines have no names: the message stands
// alone.
const Case kCases[] = {
    {"small board, R", &kSmallBoard, Act::kTurn90, ""},
    {"small board, Shift+R", &kSmallBoard, Act::kTurnByStep, ""},
    {"placement.pcb, R", &qenapptest::kQenBoard, Act::kTurn90, nullptr},
};

class QenRefusedEditsTest : public qenapptest::LoadedBoardTest, public ::testing::WithParamInterface<Case> {
protected:
    std::string BoardFile() const override { return *GetParam().board; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadedBoardTest::SetUp());
        FocusView();
        tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
        ASSERT_NE(tool, nullptr);
    }
    void Settle()
    {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }
    std::map<std::string, std::tuple<int, int, int, int>> Placements()
    {
        std::map<std::string, std::tuple<int, int, int, int>> placements;
        for (const char* refDes : {"U1", "U2", "R1", "C1"})
            if (CompInstance* instance = Instance(refDes))
                placements[refDes] = {instance->GetLocation().x, instance->GetLocation().y, instance->rotation,
                                      instance->GetSide()};
        return placements;
    }
    void Do(Act act)
    {
        switch (act) {
        case Act::kTurn90: Press(Qt::Key_R); break;
        case Act::kTurnByStep: Press(Qt::Key_R, Qt::ShiftModifier); break;
        }
        Settle();
    }

    QenSelectTool* tool = nullptr;
};

TEST_P(QenRefusedEditsTest, ARefusedEditSaysWhyAndChangesNothing)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_FALSE(design->IsModified());
    ASSERT_TRUE(frame->OnCommand(qencmd::kSelectAll));
    Settle();
    const std::vector<DrawObj*> selected = tool->selection.GetMembers();
    ASSERT_GT(selected.size(), 4u);
    const auto placed = Placements();
    ASSERT_EQ(placed.size(), 4u);

    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    ASSERT_NO_FATAL_FAILURE(Do(GetParam().act));
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the refusal is said once";
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5142");
    const std::string& said = boxes.Boxes()[0].request.text;
    const std::size_t lineBreak = said.find('\n');
    EXPECT_EQ(said.substr(0, lineBreak), LoadedText(5142));
    if (GetParam().named) {
        EXPECT_EQ(lineBreak == std::string::npos ? std::string() : said.substr(lineBreak + 1), GetParam().named)
            << said;
    }

    EXPECT_EQ(tool->GetState(), SelectTool::kIdle);
    EXPECT_EQ(Placements(), placed);
    EXPECT_FALSE(design->IsModified()) << "nothing changed";
    EXPECT_EQ(app.GetChildFrame(design)->GetCaption().find(" *"), std::string::npos);
    EXPECT_FALSE(frame->GetCommandState(qencmd::kUndo).enabled) << "nothing to take back";
    const std::vector<DrawObj*> after = tool->selection.GetMembers();
    EXPECT_EQ(std::set<DrawObj*>(after.begin(), after.end()), std::set<DrawObj*>(selected.begin(), selected.end()))
        << "the selection stays";
}

INSTANTIATE_TEST_SUITE_P(Boards, QenRefusedEditsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
