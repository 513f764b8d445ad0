/*
 * Drives a DrawMetaFile through the edits a user can make: dragging a corner or the whole picture,
 * placing it, and setting its scale in MetaFileDlg. Drags run as BeginMove, TrackMove and EndMove,
 * with steps relative to the last accepted position, while placing runs as BeginPlace, TrackPlace
 * and EndPlace with absolute points. Tests that drag or place need a Scene for the workspace, the
 * handles and the current port. Dialog tests queue their input on a ScriptedModalDriver before
 * RunModal, since that call returns only when the dialog has closed.
 */
#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/MetaFileDlg.h"

#include "cmn/docs/tests/MetafileTestSupport.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

using framework::DialogInput;
using metafiletest::Scene;

const std::string kMaker = "Tirvo Technologies, Inc.";

// A picture whose natural size is 100000 x 50000 (aspect 2), placed at it with its
// lower-left corner at the origin.
void MakeNatural(DrawMetaFile& picture, int x = 0, int y = 0)
{
    // The description gives the height first, so "50000 100000" means 100000 wide and 50000 high.
    // The support header writes a fixed frame of 100 x 100 hundredths, which is square, so the
    // aspect of 2 can only come from the description.
    const metafiletest::Bytes bytes =
        metafiletest::EmfWithDescription(kMaker + '\0' + "50000 100000" + '\0' + '\0', {});
    picture.SetBits(static_cast<int>(bytes.size()), bytes.data());
    // A box without size marks just the lower-left corner; ComputeNaturalSize extends it up and to
    // the right.
    picture.SetBox(x, y, x, y);
    ASSERT_TRUE(picture.ComputeNaturalSize());
}

// Starts a drag at `from` as the select tool does: the handles shown for the pick, then
// hidden while the drag runs.
void StartDrag(DrawMetaFile& picture, GenPoint from)
{
    // The handles have to be showing when BeginMove picks, otherwise the press counts as a move of
    // the whole picture with handleIndex 0.
    ASSERT_TRUE(picture.ShowHandles(true));
    ASSERT_TRUE(picture.BeginMove(&from, 0, 0));
    ASSERT_TRUE(picture.ShowHandles(false));
}

TEST(MetafileEditingTest, DraggingACornerKeepsTheAspectAndSetsTheScale)
{
    Scene scene;
    DrawMetaFile picture;
    MakeNatural(picture);
    StartDrag(picture, GenPoint(100000, 0));
    EXPECT_EQ(picture.handleIndex, 3);
    const GenPoint step(40000, -10000);
    EXPECT_TRUE(picture.TrackMove(0, &step, nullptr));
    // The step asks for 140000 x 60000. At aspect 2 the width calls for a height of 70000, and the
    // larger box wins over 120000 x 60000. The opposite corner (0, 50000) stays fixed, so the
    // lower edge goes to 50000 - 70000 = -20000. That lies below the workspace and is still
    // accepted, unlike in a move of the whole picture.
    EXPECT_EQ(picture.box, GenRect(0, -20000, 140000, 50000));
    const GenPoint still(0, 0);
    EXPECT_TRUE(picture.EndMove(0, &still, nullptr));
    EXPECT_EQ(picture.box, GenRect(0, -20000, 140000, 50000));
    // The scale is the new width over the natural one, 140000 / 100000.
    EXPECT_DOUBLE_EQ(picture.scale, 1.4);
    EXPECT_EQ(picture.handleIndex, 0);
    EXPECT_FALSE(picture.IsDragging());
}

TEST(MetafileEditingTest, ResizesBeyondTheLimitsAreRefused)
{
    struct Case {
        const char* what;
        GenRect workspace;
        GenPoint step;
    };
    // Each step breaks one limit alone. The first leaves a width of 5000, under the minimum of
    // 10000. The second gives 1100000, wider than the workspace but only 11 times natural. The
    // third gives 10100000, over the maximum of 10000000, in a workspace large enough not to
    // refuse it first; its bounds are halved so that its width still fits an int.
    const Case cases[] = {
        {"below a tenth of the natural width", GenRect(0, 0, 1000000, 1000000), GenPoint(-95000, 0)},
        {"wider than the workspace", GenRect(0, 0, 1000000, 1000000), GenPoint(1000000, 0)},
        {"above a hundred times the natural width", GenRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2),
         GenPoint(10000000, 0)},
    };
    for (const Case& c : cases) {
        Scene scene;
        // The design points at this member, so assigning to it changes the workspace the picture
        // is checked against.
        scene.workspace = c.workspace;
        DrawMetaFile picture;
        MakeNatural(picture);
        StartDrag(picture, GenPoint(100000, 0));
        EXPECT_FALSE(picture.TrackMove(0, &c.step, nullptr)) << c.what;
        EXPECT_EQ(picture.box, GenRect(0, 0, 100000, 50000)) << c.what;
        const GenPoint still(0, 0);
        // A refused step does not end the drag: EndMove still succeeds, and box and scale stay at
        // their starting values.
        EXPECT_TRUE(picture.EndMove(0, &still, nullptr)) << c.what;
        EXPECT_EQ(picture.box, GenRect(0, 0, 100000, 50000)) << c.what;
        EXPECT_DOUBLE_EQ(picture.scale, 1.0) << c.what;
    }
}

TEST(MetafileEditingTest, AMoveMustStayStrictlyInsideTheWorkspace)
{
    Scene scene;
    DrawMetaFile picture;
    MakeNatural(picture, 10000, 10000);
    const GenPoint inside(50000, 30000);
    ASSERT_TRUE(picture.BeginMove(&inside, 0, 0));
    // No handles are shown, so the press inside the box picks the whole picture.
    EXPECT_EQ(picture.handleIndex, 0);
    const GenPoint ontoTheBorder(-10000, 0);
    EXPECT_FALSE(picture.TrackMove(0, &ontoTheBorder, nullptr));
    EXPECT_EQ(picture.box, GenRect(10000, 10000, 110000, 60000));
    // The refused step left the box alone, so this one also starts from 10000 and puts the left
    // edge at 1, the nearest allowed position to the border at 0.
    const GenPoint justInside(-9999, 0);
    EXPECT_TRUE(picture.TrackMove(0, &justInside, nullptr));
    const GenPoint still(0, 0);
    EXPECT_TRUE(picture.EndMove(0, &still, nullptr));
    EXPECT_EQ(picture.box, GenRect(1, 10000, 100001, 60000));
    EXPECT_FALSE(picture.IsDragging());
}

TEST(MetafileEditingTest, PlacingPutsTheTopLeftCornerUnderThePointer)
{
    Scene scene;
    DrawMetaFile picture;
    MakeNatural(picture);
    const GenPoint first(300000, 400000);
    EXPECT_TRUE(picture.BeginPlace(model::DrawPort::Current(), &first));
    EXPECT_TRUE(picture.IsDragging());
    EXPECT_EQ(scene.Lines("SetRop2 7").size(), 1u) << "the outline is drawn in XOR";
    const GenPoint second(500000, 600000);
    EXPECT_TRUE(picture.TrackPlace(model::DrawPort::Current(), &second));
    EXPECT_TRUE(picture.EndPlace(model::DrawPort::Current(), &second));
    // The pointer at (500000, 600000) fixes the left and top edges. With y pointing up, the box
    // extends down by the natural height to 550000 and right by the natural width to 600000.
    EXPECT_EQ(picture.box, GenRect(500000, 550000, 600000, 600000));
    EXPECT_FALSE(picture.IsDragging());
    scene.view.repaints.clear();
    picture.Erase(model::DrawPort::Current());
    ASSERT_EQ(scene.view.repaints.size(), 1u);
    EXPECT_FALSE(scene.view.erased[0]);
}

TEST(MetafileEditingTest, SnapPointFollowsTheDraggedHandle)
{
    DrawMetaFile picture;
    picture.SetBox(0, 0, 100, 50);
    // Index 0 stands for the whole picture and snaps at its centre, 100 / 2 and 50 / 2. The
    // corners are numbered from the top left, 1, through top right and lower right to the lower
    // left, 4; an index beyond that asserts and yields false.
    const struct {
        int index;
        GenPoint expected;
    } cases[] = {{0, GenPoint(50, 25)}, {1, GenPoint(0, 50)}, {2, GenPoint(100, 50)},
                 {3, GenPoint(100, 0)}, {4, GenPoint(0, 0)}};
    for (const auto& c : cases) {
        picture.handleIndex = c.index;
        GenPoint at;
        EXPECT_TRUE(picture.GetSnapPoint(&at));
        EXPECT_EQ(at, c.expected) << c.index;
    }
    picture.handleIndex = 5;
    GenPoint at;
    EXPECT_ASSERTS(1, EXPECT_FALSE(picture.GetSnapPoint(&at)));
}

TEST(MetafileEditingTest, APictureWithoutHeightRefusesResizing)
{
    Scene scene;
    DrawMetaFile picture;
    const metafiletest::Bytes bytes =
        metafiletest::EmfWithDescription(kMaker + '\0' + "0 100000" + '\0' + '\0', {});
    picture.SetBits(static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(picture.ComputeNaturalSize());
    // A height of zero cannot divide the width, so the aspect is 0, and that value marks a picture
    // that cannot be resized by its corners.
    EXPECT_DOUBLE_EQ(picture.aspect, 0.0);
    ASSERT_TRUE(picture.ShowHandles(true));
    const GenPoint corner(100000, 0);
    // StartDrag is not used because BeginMove has to run inside the assertion count. After the
    // report the drag can still be tracked and ended, but its steps are refused.
    EXPECT_ASSERTS(1, picture.BeginMove(&corner, 0, 0));
    ASSERT_TRUE(picture.ShowHandles(false));
    const GenPoint step(1000, 0);
    EXPECT_FALSE(picture.TrackMove(0, &step, nullptr));
    const GenPoint still(0, 0);
    EXPECT_TRUE(picture.EndMove(0, &still, nullptr));
    EXPECT_DOUBLE_EQ(picture.scale, 1.0);
}

TEST(MetafileEditingTest, ScaleDialogTakesOnlyScalesFromATenthToAHundred)
{
    testsupport::EnsureQtApplication();
    struct Case {
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"0.05", false}, {"150", false}, {"abc", false}, {"0.1", true}, {"100", true}};
    for (const Case& c : cases) {
        DrawMetaFile picture;
        picture.scale = 1.0;
        framework::ScriptedModalDriver driver;
        testsupport::ScriptedMessageBox boxes;
        // A refused entry raises one message box, which needs a scripted answer, and leaves the
        // dialog open. The driver then has to click 2 to close it, which is why RunModal returns 2
        // in those cases.
        if (!c.accepted)
            boxes.Answer(platform::MessageBoxChoice::Ok);
        driver.Then([&](DialogInput& dialog) {
            dialog.Type(MetaFileDlg::kScale, c.typed);
            dialog.Click(1);
            if (!c.accepted)
                dialog.Click(2);
        });
        MetaFileDlg dialog(&picture, nullptr);
        EXPECT_EQ(dialog.RunModal(), c.accepted ? 1 : 2) << c.typed;
        EXPECT_EQ(boxes.Boxes().size(), c.accepted ? 0u : 1u) << c.typed;
        if (!c.accepted)
            EXPECT_EQ(boxes.Boxes()[0].request.text, "The scale must lie between 0.1 and 100.");
        else
            EXPECT_DOUBLE_EQ(dialog.GetScale(), std::stod(c.typed));
    }
}

TEST(MetafileEditingTest, DifferingScalesShowEmptyAndStayAsTheyWere)
{
    testsupport::EnsureQtApplication();
    DrawMetaFile pattern;
    // A scale of 0 stands for pictures whose scales differ. It shows as an empty field, comes back
    // from the dialog as 0, and tells ApplyProperties to leave the scale alone.
    pattern.scale = 0;
    framework::ScriptedModalDriver driver;
    std::string shown = "unread";
    driver.Then([&](DialogInput& dialog) {
        shown = dialog.Dialog().GetItemTextString(MetaFileDlg::kScale);
        dialog.Click(1);
    });
    MetaFileDlg dialog(&pattern, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    EXPECT_EQ(shown, "");
    pattern.scale = dialog.GetScale();
    EXPECT_DOUBLE_EQ(pattern.scale, 0.0);

    DrawMetaFile one;
    MakeNatural(one);
    one.scale = 2.0;
    EXPECT_TRUE(one.ApplyProperties(&pattern));
    EXPECT_DOUBLE_EQ(one.scale, 2.0) << "a differing scale is not applied";
    pattern.scale = 1.5;
    EXPECT_TRUE(one.ApplyProperties(&pattern));
    EXPECT_DOUBLE_EQ(one.scale, 1.5);
    // The width is 1.5 times the natural 100000; the earlier scale of 2.0 plays no part.
    EXPECT_EQ(one.box.x2 - one.box.x1, 150000);
}

TEST(MetafileEditingTest, ScaleDialogShowsThreeDecimalsCutNotRounded)
{
    testsupport::EnsureQtApplication();
    DrawMetaFile picture;
    picture.scale = 1.23489;
    framework::ScriptedModalDriver driver;
    std::string shown;
    driver.Then([&](DialogInput& dialog) {
        shown = dialog.Dialog().GetItemTextString(MetaFileDlg::kScale);
        dialog.Click(1);
    });
    MetaFileDlg dialog(&picture, nullptr);
    EXPECT_EQ(dialog.RunModal(), 1);
    // Rounding would have given 1.235.
    EXPECT_EQ(shown, "1.234");
}

// Holds a single default object and owns it: storing another destroys the one before. Callers of
// GetDefaultObject get a borrowed pointer, or null when nothing is held or the kind differs.
class Defaults : public model::DefaultObjects {
public:
    DrawObj* GetDefaultObject(int kind) override { return held && held->kind == kind ? held.get() : nullptr; }
    void SetDefaultObject(DrawObj* obj) override { held.reset(obj); }
    std::unique_ptr<DrawObj> held;
};

TEST(MetafileEditingTest, TheDefaultPictureTakesTheScaleOfTheDialog)
{
    testsupport::EnsureQtApplication();
    Defaults defaults;
    model::Active().defaults = &defaults;
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& dialog) {
        dialog.Type(MetaFileDlg::kScale, "2.5");
        dialog.Click(1);
    });
    DrawMetaFile any;
    DrawObj* edited = any.EditProperties(false, nullptr, 1);
    // The store is a local, so the global pointer is cleared before the checks; a failing ASSERT
    // returns at once and would otherwise leave it dangling.
    model::Active().defaults = nullptr;
    ASSERT_TRUE(edited);
    // The store began empty, so the edited object was created by the call and is owned by the
    // store, not by this test.
    EXPECT_EQ(edited, defaults.held.get());
    EXPECT_DOUBLE_EQ(static_cast<DrawMetaFile*>(edited)->scale, 2.5);
}

}  // namespace
