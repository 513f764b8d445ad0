// A component dragged by its body follows the pointer: it moves as far as the pointer's
// point on the grid moved, along the design's axes, and the status line says that move,
// whatever the host's view rotation (which picks the graphics a component shows) and
// whether the component lies mirrored on the bottom side.
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/LoadedBoardFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

namespace {

struct Case {
    int viewRotation;
    bool mirrored;
};

const Case kCases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {0, true}, {1, true}, {2, true}, {3, true}};

// qen-board.json with the host's view turned by the case's quarter turns.
class QenPointerDragTest : public qenapptest::LoadedBoardTest, public ::testing::WithParamInterface<Case> {
protected:
    std::string BoardFile() const override
    {
        std::string board = testsupport::ReadFileBytes(qenapptest::kQenBoard);
        const std::string turned = "\"viewRotation\": 1";
        const std::size_t at = board.find(turned);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            board.replace(at, turned.size(), "\"viewRotation\": " + std::to_string(GetParam().viewRotation));
        const std::string path = folder.temp.Path() + "/turned-board.json";
        EXPECT_TRUE(testsupport::WriteFileBytes(path, board));
        return path;
    }
    void Settle()
    {
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    }
};

// The board's grid (index 2, "5_10,20") puts points at 0, 5, 15 and 35 mm of every 35 mm
// on both axes. C1's body lies about (13.97, 20.32) mm, at the grid point (15, 15) mm;
// the pointer lets go near (36, 16) mm, at (35, 15) mm: 20 mm to the right, none up or
// down. Before, the drag brought C1's origin (12.7, 20.32) mm onto the grid point under
// the pointer, 22.3 mm right and 5.32 mm down.
TEST_P(QenPointerDragTest, TheComponentMovesAsFarAsThePointerOnTheGrid)
{
    FocusView();
    QenSelectTool* tool = dynamic_cast<QenSelectTool*>(design->GetSelectTool());
    ASSERT_NE(tool, nullptr);
    CompInstance* c1 = Instance("C1");
    ASSERT_NE(c1, nullptr);
    testsupport::FakeKeyState keys;
    if (GetParam().mirrored) {
        Click(Device(BodyPoint(c1)));
        ASSERT_TRUE(c1->IsSelected());
        Press(Qt::Key_F);
        Settle();
        ASSERT_TRUE(view->OnCommand(qencmd::kBottomCurrent));
        c1 = Instance("C1");
        ASSERT_NE(c1, nullptr);
        ASSERT_EQ(c1->layerId, QenLayerMgr::kBottomLayer) << "C1 lies mirrored on the bottom side";
        ASSERT_EQ(design->GetLayerMgr()->GetCurrentLayerId(), QenLayerMgr::kBottomLayer);
    }
    const GenPoint from = Device(BodyPoint(c1));
    Click(from);
    ASSERT_TRUE(c1->IsSelected());
    const AppPoint before = c1->GetLocation();
    const GenPoint to = Device(GenPoint(3600000, 1600000));

    view->OnMouseMove(from.x, from.y);
    keys.Press(platform::kVkLeftButton);
    view->OnLButtonDown(from.x, from.y);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        view->OnMouseMove(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
    ASSERT_EQ(tool->GetState(), SelectTool::kMovingSelection) << "the drag is under way";
    const std::string said = tool->GetStatusText().GetString();
    EXPECT_NE(said.find("dx 20.000mm"), std::string::npos) << said;
    EXPECT_NE(said.find("dy 0.000mm"), std::string::npos) << said;
    keys.Release(platform::kVkLeftButton);
    view->OnLButtonUp(to.x, to.y);
    Settle();

    CompInstance* moved = Instance("C1");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetLocation().x - before.x, 2000000);
    EXPECT_EQ(moved->GetLocation().y - before.y, 0);
    EXPECT_TRUE(design->IsModified());
}

INSTANTIATE_TEST_SUITE_P(ViewTurns, QenPointerDragTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Turn" + std::to_string(info.param.viewRotation * 90) +
                                    (info.param.mirrored ? "Mirrored" : "");
                         });

}  // namespace
