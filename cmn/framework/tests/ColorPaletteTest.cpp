#include "cmn/framework/AColor.h"
#include "cmn/framework/AColorPalette.h"
#include "cmn/framework/ColorChooser.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "platform/KeyState.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr unsigned kPaletteDialog = 9301;

void LoadTemplates()
{
    testsupport::EnsureQtApplication();
    static const bool loaded = [] {
        resources::AddResourceFile("palette.dlg",
                                   "DIALOG 9301 \"Colours\" 300 200\n"
                                   "  CONTROL 500 FRAME \"\" 10 10 52 40\n"
                                   "  CONTROL 501 SCROLLBAR \"\" 70 10 16 40 VERTICAL\n"
                                   "  CONTROL 1 BUTTON \"OK\" 10 150 60 20 DEFAULT\n"
                                   "END\n");
        return true;
    }();
    (void)loaded;
}

// A modeless page holding a 5 x 4 palette on control 500, recording the scroll messages.
class PaletteDialog : public ADialog {
public:
    PaletteDialog() : ADialog(kPaletteDialog, nullptr) {}
    bool OnInit() override { return true; }
    bool OnControl(int, int, LPARAM) override { return false; }
    bool HandleVScroll(int code, int position, QWidget* bar) override
    {
        scrolls.push_back({code, position, bar == GetControl(501)});
        return true;
    }
    struct Scroll {
        int code;
        int position;
        bool fromBuddy;
        bool operator==(const Scroll&) const = default;
    };
    std::vector<Scroll> scrolls;
};

class Palette : public testing::Test {
protected:
    void SetUp() override
    {
        LoadTemplates();
        ASSERT_TRUE(dialog.CreateModeless(false));
        if (auto* bar = qobject_cast<QScrollBar*>(dialog.GetControl(501))) {
            bar->setRange(0, 10);
            bar->setValue(4);
        }
        for (int i = 0; i < 20; ++i)
            colours[i] = AColor::PaletteColor(i);
    }
    void TearDown() override { dialog.DestroyModeless(); }

    PaletteDialog dialog;
    std::uint32_t colours[20];
};

TEST_F(Palette, CellsSplitTheControlAndRoundHalfUp)
{
    APaletteCtrl palette(5, 4, 0);
    ASSERT_TRUE(palette.Attach(colours, 500, &dialog));
    // 52 / 5 = 10.4 wide, 40 / 4 = 10 high.
    EXPECT_EQ(palette.GetCellRect(2), (APaletteCtrl::CellRect{21, 0, 31, 10}));
    EXPECT_EQ(palette.GetCellRect(19), (APaletteCtrl::CellRect{42, 30, 52, 40}));
    EXPECT_EQ(palette.CellAt(20, 15), 6);  // 20 / 10.4 truncates to column 1
    EXPECT_EQ(palette.CellAt(52, 0), -1);
    EXPECT_ASSERTS(1, EXPECT_EQ(palette.GetCellRect(20), palette.GetCellRect(0)));
    std::uint32_t copy[20] = {};
    palette.GetColors(copy);
    EXPECT_EQ(copy[19], AColor::PaletteColor(19));
}

TEST_F(Palette, ArrowsMoveInsideTheGridAndTheBuddyScrollsAtItsEdges)
{
    struct Case {
        int buddy;
        int start;
        int key;
        int selected;
        std::vector<PaletteDialog::Scroll> scrolls;
        bool handled;
    };
    using S = PaletteDialog::Scroll;
    const Case kCases[] = {
        {501, 7, APaletteCtrl::kVkLeft, 6, {}, true},
        {501, 5, APaletteCtrl::kVkLeft, 5, {}, true},  // first column
        {501, 9, APaletteCtrl::kVkRight, 9, {}, true},  // last column
        {501, 7, APaletteCtrl::kVkDown, 12, {}, true},
        {501, 17, APaletteCtrl::kVkDown, 17, {S{1, 4, true}}, true},  // last row: scrolls instead
        {501, 2, APaletteCtrl::kVkUp, 2, {S{0, 4, true}}, true},
        {501, 7, APaletteCtrl::kVkPrior, 7, {S{2, 4, true}}, true},
        {501, 7, APaletteCtrl::kVkEnd, 7, {S{7, 4, true}}, true},
        {0, 17, APaletteCtrl::kVkDown, 17, {}, true},  // no buddy: nothing
        {0, 7, APaletteCtrl::kVkNext, 7, {}, false},
        {0, 7, 'A', 7, {}, false},
    };
    for (const Case& c : kCases) {
        APaletteCtrl palette(5, 4, c.start, c.buddy);
        ASSERT_TRUE(palette.Attach(colours, 500, &dialog));
        dialog.scrolls.clear();
        EXPECT_EQ(palette.OnKeyDown(c.key), c.handled) << c.start << " " << c.key;
        EXPECT_EQ(palette.GetSelected(), c.selected) << c.start << " " << c.key;
        EXPECT_EQ(dialog.scrolls, c.scrolls) << c.start << " " << c.key;
    }
}

TEST_F(Palette, KeypadPlusAndMinusStepTheSelectedColour)
{
    APaletteCtrl palette(5, 4, 3);
    ASSERT_TRUE(palette.Attach(colours, 500, &dialog));
    EXPECT_FALSE(palette.IsModified());
    palette.OnKeyDown(platform::kVkAdd);
    EXPECT_EQ(palette.GetColor(3), AColor::PaletteColor(4));
    EXPECT_TRUE(palette.IsModified());
    palette.OnKeyDown(platform::kVkSubtract);
    palette.OnKeyDown(APaletteCtrl::kVkInsert);
    EXPECT_EQ(palette.GetColor(3), AColor::PaletteColor(2));
    palette.OnKeyDown(APaletteCtrl::kVkExecute);
    EXPECT_EQ(palette.GetColor(3), AColor::PaletteColor(3));
}

// Clicks the chooser's cell `cell` at its centre.
void ClickCell(framework::DialogInput& input, int cell)
{
    QWidget* control = input.Dialog().GetControl(SolidColorDlg::kFirstCell + cell);
    const QPoint centre = control->geometry().center();
    input.Dialog().HandleLButtonDown(0, centre.x(), centre.y());
}

TEST_F(Palette, MouseSelectsAndARightReleaseInsideTheSelectedCellOpensTheChooser)
{
    APaletteCtrl palette(5, 4, 0);
    ASSERT_TRUE(palette.Attach(colours, 500, &dialog));
    palette.OnLButtonDown(25, 15);  // row 1, column 2
    EXPECT_EQ(palette.GetSelected(), 7);
    framework::ScriptedModalDriver driver;
    driver.Then([](framework::DialogInput& input) { ClickCell(input, 12); });
    palette.OnRButtonDown(45, 35);  // selects 19 and captures
    EXPECT_EQ(palette.GetSelected(), 19);
    EXPECT_TRUE(palette.HasCapture());
    palette.OnRButtonUp(5, 5);  // released outside the selected cell: nothing opens
    EXPECT_TRUE(driver.Runs().empty());
    palette.OnRButtonDown(45, 35);
    palette.OnRButtonUp(46, 36);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(driver.Runs()[0].templateId, 272u);
    EXPECT_EQ(palette.GetColor(19), AColor::PaletteColor(12));
    // A single cell ignores where it was clicked.
    APaletteCtrl swatch(false);
    ASSERT_TRUE(swatch.Attach(colours, 500, &dialog));
    swatch.OnLButtonDown(40, 30);
    EXPECT_EQ(swatch.GetSelected(), 0);
}

TEST_F(Palette, ChooserCancelKeepsTheColourAndOkTakesTheCurrentOne)
{
    APaletteCtrl palette(5, 4, 5);
    ASSERT_TRUE(palette.Attach(colours, 500, &dialog));
    framework::ScriptedModalDriver driver;
    driver.Then([](framework::DialogInput& input) {
        auto& chooser = static_cast<SolidColorDlg&>(input.Dialog());
        chooser.OnKeyDown(APaletteCtrl::kVkRight);
        input.PressEscape();
    });
    palette.OnKeyDown(APaletteCtrl::kVkSpace);
    EXPECT_EQ(palette.GetColor(5), AColor::PaletteColor(5));
    EXPECT_FALSE(palette.IsModified());
    driver.Then([](framework::DialogInput& input) {
        static_cast<SolidColorDlg&>(input.Dialog()).OnKeyDown(APaletteCtrl::kVkDown);
        input.PressEnter();
    });
    palette.OnLButtonDblClk();
    EXPECT_EQ(palette.GetColor(5), AColor::PaletteColor(9));
}

TEST(ColorChooser, ArrowsWrapOverTheTwentyCells)
{
    struct Case {
        int start;
        int key;
        int cell;
    };
    const Case kCases[] = {
        {0, APaletteCtrl::kVkLeft, 19}, {19, APaletteCtrl::kVkRight, 0}, {1, APaletteCtrl::kVkUp, 17},
        {18, APaletteCtrl::kVkDown, 2}, {6, APaletteCtrl::kVkDown, 10},  {6, APaletteCtrl::kVkLeft, 5},
    };
    LoadTemplates();
    for (const Case& c : kCases) {
        framework::ScriptedModalDriver driver;
        int cell = -1;
        driver.Then([&](framework::DialogInput& input) {
            auto& chooser = static_cast<SolidColorDlg&>(input.Dialog());
            chooser.OnKeyDown(c.key);
            cell = chooser.GetCurrentCell();
            chooser.OnKeyDown(APaletteCtrl::kVkSpace);
        });
        SolidColorDlg chooser(AColor::PaletteColor(c.start), 0, 0, nullptr);
        EXPECT_EQ(chooser.RunModal(), static_cast<int>(AColor::PaletteColor(c.cell)));
        EXPECT_EQ(cell, c.cell) << c.start;
    }
}

TEST(ColorChooser, OpensAtItsPointOnlyWhenBothCoordinatesArePositive)
{
    LoadTemplates();
    for (const auto& [x, y, moved] : {std::tuple{120, 80, true}, std::tuple{0, 80, false}, std::tuple{120, 0, false}}) {
        framework::ScriptedModalDriver driver;
        QPoint at;
        driver.Then([&](framework::DialogInput& input) {
            at = input.Dialog().GetWindow()->pos();
            input.PressEscape();
        });
        SolidColorDlg chooser(0x0000FF, x, y, nullptr);
        EXPECT_EQ(chooser.RunModal(), 0x0000FF);
        EXPECT_EQ(at == QPoint(x, y), moved) << x << "," << y;
    }
}

TEST(ColorChooser, TheSystemDialogsColourClosesTheChooser)
{
    LoadTemplates();
    SolidColorDlg::SetSystemColorDialog([](std::uint32_t& colour, QWidget*) {
        EXPECT_EQ(colour, 0x00FF00u);
        colour = 0x123456;
        return true;
    });
    framework::ScriptedModalDriver driver;
    driver.Then([](framework::DialogInput& input) { input.Click(SolidColorDlg::kOtherButton); });
    SolidColorDlg chooser(0x00FF00, 0, 0, nullptr);
    EXPECT_EQ(chooser.RunModal(), 0x123456);
    SolidColorDlg::SetSystemColorDialog({});
}

}  // namespace
