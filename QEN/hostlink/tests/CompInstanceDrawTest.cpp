/*
 * Checks how a component instance draws its body and its reference designator by reading the log
 * of a recording device rather than pixels. The fixture chains that device through a window into a
 * port, makes the port and a display manager the active ones, and passes placement settings on to
 * the fixture's fake display, where a test can change them between drawings. A test draws between
 * BeginDraw and EndDraw, then picks log lines by prefix and compares the colour or text in them.
 * The log accumulates, so it is cleared before a drawing that follows an earlier one.
 */
#include "QEN/hostlink/CompInstance.h"

#include "QEN/hostlink/tests/PlacementFixture.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/DisplayMgr.h"
#include "platform/RecordingDc.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using placementtest::FakeDisplay;
using placementtest::PlacementFixture;

const GenPoint kAt(10000000, 10000000);

// The program's display manager, which keeps a colour for fixed objects.
// The display manager, with the placement settings of the fixture's display.
class TestDisplayMgr : public DisplayMgr, public hostlink::PlacementDisplay {
public:
    // Keeps a reference, so the settings must outlive this object. The fixture passes its
    // inherited display, which is built before this member and destroyed after it.
    explicit TestDisplayMgr(hostlink::PlacementDisplay& settings) : settings(settings) {}
    bool UseFixedColor() override { return true; }

    // The getters below ask the settings at call time and cache nothing, so setting
    // display.showRefDes or display.maxRefDesHeight in a test takes effect at the next drawing.
    std::uint32_t GetHighlightColor() override { return settings.GetHighlightColor(); }
    std::uint32_t GetConnectionColor() override { return settings.GetConnectionColor(); }
    std::uint32_t GetRoomSide3Color() override { return settings.GetRoomSide3Color(); }
    std::uint32_t GetType10PadColor() override { return settings.GetType10PadColor(); }
    bool MarkType10Pads() override { return settings.MarkType10Pads(); }
    std::uint32_t GetMarkAColor() override { return settings.GetMarkAColor(); }
    std::uint32_t GetMarkBColor() override { return settings.GetMarkBColor(); }
    bool ShowRefDesLabels() override { return settings.ShowRefDesLabels(); }
    int GetMaxRefDesLabelHeight() override { return settings.GetMaxRefDesLabelHeight(); }
    bool GetDisplayFlag() override { return settings.GetDisplayFlag(); }

private:
    hostlink::PlacementDisplay& settings;
};

// Hands out the same device for each request and releases nothing, because the fixture owns the
// device. Its log can therefore still be read after EndDraw.
class RecordingWindow : public PortWindow {
public:
    explicit RecordingWindow(platform::Dc* context) : dc(context) {}
    platform::Dc* GetDc() override { return dc; }
    bool ReleaseDc(platform::Dc*) override { return true; }
    platform::Dc* dc;
};

// A recording device of 200 x 200 pixels at 96 per inch whose characters are half a cell
// wide, showing the world around the instances at 1000 units a pixel unless a test
// zooms out.
class CompInstanceDrawTest : public PlacementFixture {
protected:
    void SetUp() override
    {
        PlacementFixture::SetUp();
        testsupport::EnsureQtApplication();
        // The window runs from 9,900,000 to 10,100,000 on both axes: 200,000 units over 200
        // pixels.
        ShowWorld(GenRect(kAt.x - 100000, kAt.y - 100000, kAt.x + 100000, kAt.y + 100000));
        testsupport::SetActivePort(&port);
        DisplayMgr::SetInstance(&displayMgr);
        model::Active().display = &displayMgr;
        // The entries get the FakeDisplay constants, so the tests can name the expected colour
        // instead of repeating numbers.
        displayMgr.SetEntry(DisplayMgr::kSelectionEntry, FakeDisplay::kSelection);
        displayMgr.SetEntry(DisplayMgr::kFixedEntry, FakeDisplay::kFixed);
        displayMgr.SetEntry(DisplayMgr::kBackgroundEntry, FakeDisplay::kBackground);
        // Copies the fake display's layer colours for layers 1 and 2 and kinds 1 to 4. The text
        // colour test relies on kind 4 of both layers.
        for (int layer = 1; layer <= 2; ++layer) {
            for (int kind = 1; kind <= 4; ++kind)
                displayMgr.SetLayerColor(layer, display.GetLayerColor(layer, kind), kind);
        }
    }
    void TearDown() override
    {
        // The instance and the active port point at members of this fixture, so both are cleared
        // before those members are destroyed.
        DisplayMgr::SetInstance(nullptr);
        testsupport::SetActivePort(nullptr);
        PlacementFixture::TearDown();
    }

    // The zoom is the ratio of the two rectangles: the device stays at 200 pixels, so a wider
    // world means more units a pixel.
    void ShowWorld(const GenRect& world)
    {
        const platform::DcRect device{0, 0, 200, 200};
        port.SetMappingValid(true);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
    }

    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : dc.Log()) {
            // Searching backwards from position 0 can match at the start of the line alone, so
            // this is a starts-with test.
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    // Writes a colour as lower-case hexadecimal padded to six digits, for example 0xff as
    // "0x0000ff", to match the form used in the log.
    static std::string Hex(std::uint32_t colour)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%06x", colour);
        return text;
    }

    // Draws the instance inside a drawing scope and answers the colours of the text drawn.
    std::vector<std::string> DrawAndTextColours(CompInstance& instance, int mode = 0, std::uint32_t colour = 0)
    {
        dc.ClearLog();
        port.BeginDraw();
        instance.Draw(&port, mode, colour);
        port.EndDraw();
        return Lines("SetTextColour");
    }

    // The order of declaration matters: the window takes the device's address and the port the
    // window's, and destruction runs the other way round.
    platform::RecordingDc dc{200, 200, 96, 96};
    RecordingWindow window{&dc};
    APort port{&window, 0};
    TestDisplayMgr displayMgr{display};
};

TEST_F(CompInstanceDrawTest, AWideReferenceDesignatorIsNarrowedToTheOutlineLessTheMargin)
{
    // The outline is 1,000,000 wide and 500,000 high; a character is half its height wide.
    CompInstance* fits = Make("U1", kAt);
    // Two characters at 250,000 each take 500,000, which is below 1,000,000 - 76,200 = 923,800, so
    // the text keeps the full outline height.
    EXPECT_EQ(fits->RefDesLayout(), 500000);
    EXPECT_EQ(fits->refDesRect.GetCenter(), kAt);
    EXPECT_NEAR(fits->refDesRect.x2 - fits->refDesRect.x1, 500000, 1);

    CompInstance* wide = Make("ABCDEFGH", kAt);
    // trunc((1,000,000 - 76,200) * 500,000 / 2,000,000)
    EXPECT_EQ(wide->RefDesLayout(), 230950);
    // Eight characters, each half as wide as high, take four heights: 4 * 230,950 = 923,800,
    // exactly the width left by the margin. The tolerance of 1 allows for rounding when the
    // rectangle is centred.
    EXPECT_NEAR(wide->refDesRect.x2 - wide->refDesRect.x1, 923800, 1);
    EXPECT_NEAR(wide->refDesRect.y2 - wide->refDesRect.y1, 230950, 1);
    EXPECT_EQ(wide->refDesRect.GetCenter(), kAt);

    // Turned by a quarter, the outline's width is its former height.
    ASSERT_TRUE(wide->Rotate90(nullptr, nullptr));
    // trunc((500,000 - 76,200) * 500,000 / 2,000,000)
    EXPECT_EQ(wide->RefDesLayout(), 105950);
}

TEST_F(CompInstanceDrawTest, TheReferenceDesignatorIsDrawnOnlyWhenShownAndLargeEnough)
{
    CompInstance* u1 = Make("U1", kAt);
    port.BeginDraw();
    u1->DrawRefDes(&port, 0x123456);
    port.EndDraw();
    ASSERT_EQ(Lines("DrawTextEx").size(), 1u);
    EXPECT_NE(Lines("DrawTextEx")[0].find("U1"), std::string::npos);

    display.showRefDes = false;
    // Without this the DrawTextEx line of the first drawing would still be found.
    dc.ClearLog();
    port.BeginDraw();
    u1->DrawRefDes(&port, 0x123456);
    port.EndDraw();
    EXPECT_TRUE(Lines("DrawTextEx").empty());

    // At 100,000 units a pixel the 500,000 high text is five pixels: not drawn.
    display.showRefDes = true;
    // The label is switched on again first, so its size is the one reason left for not drawing it.
    ShowWorld(GenRect(0, 0, 20000000, 20000000));
    dc.ClearLog();
    port.BeginDraw();
    u1->DrawRefDes(&port, 0x123456);
    port.EndDraw();
    EXPECT_TRUE(Lines("DrawTextEx").empty());
}

TEST_F(CompInstanceDrawTest, ALabelHigherThanTheMaximumIsShrunkAboutItsCentreForTheDrawingOnly)
{
    CompInstance* u1 = Make("U1", kAt);
    // Fills refDesRect, so that the copy taken next holds a laid-out rectangle to compare with
    // after the drawing.
    u1->RefDesLayout();
    const GenRect before = u1->refDesRect;
    // At 1000 units a pixel the text is 500,000 units or 500 pixels high, above 100 in either
    // measure.
    display.maxRefDesHeight = 100;
    port.BeginDraw();
    u1->DrawRefDes(&port, 0x123456);
    port.EndDraw();
    ASSERT_EQ(Lines("DrawTextEx").size(), 1u);
    EXPECT_EQ(u1->refDesRect, before);
}

TEST_F(CompInstanceDrawTest, TheTextColourFollowsSelectionThenFixedStateThenTheSidesLayer)
{
    CompInstance* u1 = Make("U1", kAt);
    EXPECT_EQ(DrawAndTextColours(*u1).front(), "SetTextColour " + Hex(display.GetLayerColor(1, 4)));
    u1->SetFixed(1);
    EXPECT_EQ(DrawAndTextColours(*u1).front(), "SetTextColour " + Hex(FakeDisplay::kFixed));
    // The instance is still fixed here, so this shows that selection wins over the fixed state.
    u1->SetSelected(true);
    EXPECT_EQ(DrawAndTextColours(*u1).front(), "SetTextColour " + Hex(FakeDisplay::kSelection));
    // The last argument puts the instance on side 1, whose text takes its colour from layer 2
    // instead of layer 1.
    CompInstance* bottom = Make("U2", kAt, 0, 1);
    EXPECT_EQ(DrawAndTextColours(*bottom).front(), "SetTextColour " + Hex(display.GetLayerColor(2, 4)));
    // While dragged no text is drawn, and an invisible instance draws nothing.
    ASSERT_TRUE(bottom->BeginMove(&kAt, 0, 0));
    EXPECT_TRUE(DrawAndTextColours(*bottom).empty());
    u1->displayFlags &= static_cast<std::uint8_t>(~DrawObj::kVisibilityMask);
    // The returned colours are not needed: the call clears the log and draws, and the checks below
    // read what that drawing left.
    DrawAndTextColours(*u1);
    EXPECT_TRUE(Lines("SetTextColour").empty());
    EXPECT_TRUE(Lines("Rectangle").empty());
}

TEST_F(CompInstanceDrawTest, TheBodyColourFollowsHighlightMarksAndFixedState)
{
    // Each pad is drawn with a brush of the colour the instance chose.
    const auto brushes = [this](CompInstance& instance) {
        dc.ClearLog();
        port.BeginDraw();
        instance.DrawGraphics(&port, 0, 0);
        port.EndDraw();
        return Lines("SelectBrush");
    };
    // One brush line holding the colour is enough for true; false means that no pad used it.
    const auto drawnIn = [&](CompInstance& instance, std::uint32_t colour) {
        for (const std::string& line : brushes(instance)) {
            if (line.find(Hex(colour)) != std::string::npos)
                return true;
        }
        return false;
    };
    CompInstance* u1 = Make("U1", kAt);
    u1->SetFixed(1);
    EXPECT_TRUE(drawnIn(*u1, FakeDisplay::kFixed));
    // The states are added one after another and none is taken back, so each check shows the
    // newest one winning over those before it: highlight over copy mark, copy mark over listed
    // mark, listed mark over fixed.
    u1->listedMark = 1;
    EXPECT_TRUE(drawnIn(*u1, FakeDisplay::kListed));
    EXPECT_FALSE(drawnIn(*u1, FakeDisplay::kFixed));
    u1->copyMark = 1;
    EXPECT_TRUE(drawnIn(*u1, FakeDisplay::kCopy));
    u1->SetHighlight(2);
    EXPECT_TRUE(drawnIn(*u1, displayMgr.PaletteColor(2)));
    EXPECT_FALSE(drawnIn(*u1, FakeDisplay::kCopy));
}

}  // namespace
