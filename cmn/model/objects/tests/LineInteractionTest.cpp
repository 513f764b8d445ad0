/*
 * Drives a Line through what a user does to it and compares the outcome with recorded drawings,
 * coordinates, dialogs, menus and macro commands. An EditContext supplies test versions of the
 * port, view, design, tools and dialogs, and the tests set its fields and read back what was noted
 * there. Placing and moving run in a fixed order of begin, track and end. Much state is global
 * rather than held by the line: the grabbed end and the corner mode sit in model::Edit(), and the
 * handles belong to the design. The values -1 and kMixedStyle mark a property of a pattern line as
 * undetermined.
 */
#include "cmn/model/objects/Line.h"

#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/tests/EditTestContext.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using edittest::EditContext;

// Wraps the bare pointer from LineFromCoords so that each test frees its lines. Tests that give no
// width get 100, which is 50 to each side of the segment.
std::unique_ptr<Line> MakeLine(int x1, int y1, int x2, int y2, int width = 100)
{
    return std::unique_ptr<Line>(Line::LineFromCoords(x1, y1, x2, y2, width, Line::kContinuous));
}

class LineInteractionTest : public testing::Test {
protected:
    // The test framework builds a new fixture for every test, so settings made on this context in
    // one test do not reach the next.
    EditContext edit;
};

TEST_F(LineInteractionTest, PlacementDrawsInXorAndLeavesNothingBehind)
{
    Line line(200, Line::kContinuous);
    const GenPoint a(0, 0);
    ASSERT_TRUE(line.BeginPlace(model::DrawPort::Current(), &a));
    EXPECT_TRUE(line.IsDragging());
    // Drawing starts at once with a segment of zero length in white (16777215 is 0xFFFFFF), which
    // gives the first tracking step something to remove.
    EXPECT_EQ(edit.port.XorPicture(), std::vector<std::string>{"segment 0,0-0,0 w200 c16777215 s0"});
    for (const GenPoint& p : {GenPoint(10, 0), GenPoint(10, 20), GenPoint(500, 300)}) {
        ASSERT_TRUE(line.TrackPlace(model::DrawPort::Current(), &p));
        // Only the line to the latest point is on screen: each step removed the last.
        EXPECT_EQ(edit.port.XorPicture(),
                  std::vector<std::string>{"segment 0,0-" + edittest::Text(p) + " w200 c16777215 s0"});
    }
    const GenPoint end(600, 300);
    // EndPlace takes the last XOR segment away and does not paint the finished line, so both the
    // XOR picture and the painted list are empty.
    ASSERT_TRUE(line.EndPlace(model::DrawPort::Current(), &end));
    EXPECT_TRUE(edit.port.XorPicture().empty());
    EXPECT_TRUE(edit.port.painted.empty());
    EXPECT_FALSE(line.IsDragging());
    EXPECT_EQ(line.GetOtherEndPoint(), end);
    // The box is the segment from 0,0 to 600,300 widened by half the width, 200 / 2 = 100, on all
    // sides.
    EXPECT_EQ(line.box, GenRect(-100, -100, 700, 400));
    // The XOR pen was put back, and the view's cursor is shown again.
    EXPECT_EQ(edit.port.rop, model::DrawPort::kRopCopyPen);
    EXPECT_TRUE(edit.view.cursorShown);
}

TEST_F(LineInteractionTest, ColourAndRouteFollowTheLinesState)
{
    // A case changes the line or the display through set, then draws with or without a given
    // colour. The text in drawn lists route, ends, width, colour, style and raster operation.
    struct Case {
        const char* what;
        std::function<void(Line&, edittest::Display&)> set;
        bool useColour;
        std::uint32_t colour;
        const char* drawn;
    };
    // Colours are in decimal: 131075 is 0x020003 for the line on layer 3, and highlight 4 gives
    // 256 + 4 = 260. Dimming halves each channel, so 0x224466 becomes 0x112233 (1122867) and
    // 0x020003 becomes 0x010001 (65537). Dimming also switches to raster operation 15 without the
    // merge option.
    const Case cases[] = {
        {"layer colour, as a path", [](Line&, edittest::Display&) {}, false, 0,
         "path 0,0-100,0 w20 c131075 s1 rop13"},
        {"selected", [](Line& l, edittest::Display&) { l.SetSelected(true); }, false, 0,
         "path 0,0-100,0 w20 c255 s1 rop13"},
        {"highlighted", [](Line& l, edittest::Display&) { l.highlight = 4; }, false, 0,
         "path 0,0-100,0 w20 c260 s1 rop13"},
        {"fixed", [](Line& l, edittest::Display&) { l.SetFixed(1); }, false, 0,
         "path 0,0-100,0 w20 c65280 s1 rop13"},
        {"the segment option", [](Line&, edittest::Display& d) { d.segments = true; }, false, 0,
         "segment 0,0-100,0 w20 c131075 s1 rop13"},
        {"given colour", [](Line&, edittest::Display&) {}, true, 0x123456, "path 0,0-100,0 w20 c1193046 s1 rop13"},
        {"given colour, merge pen", [](Line&, edittest::Display& d) { d.mergePen = true; }, true, 0x123456,
         "path 0,0-100,0 w20 c1193046 s1 rop15"},
        // The background colour is never merged: erasing must paint it.
        {"background, merge pen", [](Line&, edittest::Display& d) { d.mergePen = true; }, true, 0,
         "path 0,0-100,0 w20 c0 s1 rop13"},
        {"given colour, dimmed", [](Line&, edittest::Display& d) { d.dimmed = true; }, true, 0x224466,
         "path 0,0-100,0 w20 c1122867 s1 rop15"},
        {"layer colour, dimmed", [](Line&, edittest::Display& d) { d.dimmed = true; }, false, 0,
         "path 0,0-100,0 w20 c65537 s1 rop15"},
    };
    for (const Case& c : cases) {
        edittest::Display display;
        // The active display is a global pointer, here to an object that lives for one pass of the
        // loop. It is pointed back at the fixture's display after the loop, since otherwise it
        // would be left dangling.
        model::Active().display = &display;
        auto line = MakeLine(0, 0, 100, 0, 20);
        line->layerId = 3;
        line->SetLineStyle(Line::kDashed);
        c.set(*line, display);
        // Cleared after the setup, so that only what Draw itself paints is compared.
        edit.port.painted.clear();
        line->Draw(model::DrawPort::Current(), c.useColour, c.colour);
        EXPECT_EQ(edit.port.painted, std::vector<std::string>{c.drawn}) << c.what;
        // Checked after each case because some switch to the merge operation, which must not leak
        // into later drawing.
        EXPECT_EQ(edit.port.rop, model::DrawPort::kRopCopyPen) << c.what;
    }
    model::Active().display = &edit.display;
}

TEST_F(LineInteractionTest, InvisibleLineDrawsNothingAndRenderUsesThePen)
{
    auto line = MakeLine(0, 0, 100, 50, 30);
    // The complement is an int after promotion, so it is cast back to the width of the flags. Only
    // the visibility bits are cleared.
    line->displayFlags &= static_cast<std::uint8_t>(~DrawObj::kVisibilityMask);
    line->Draw(model::DrawPort::Current(), false, 0);
    line->Erase(model::DrawPort::Current());
    EXPECT_TRUE(edit.port.log.empty());

    line->SetLineStyle(Line::kDotted);
    // The line is still hidden here, yet Render draws it: unlike Draw and Erase, it does not
    // depend on the visibility bits.
    line->Render(model::DrawPort::Current());
    EXPECT_EQ(edit.port.painted, std::vector<std::string>{"line 0,0-100,50 pen30 c0 rop13"});
    EXPECT_EQ(edit.port.penStyle, 2);
}

TEST_F(LineInteractionTest, HandlesBelongToTheLineThatShowsThem)
{
    auto line = MakeLine(0, 0, 1000, 0);
    auto other = MakeLine(0, 0, 0, 1000);
    // Showing handles builds one per end in the design's list and notes the line's serial number
    // as owner. Later calls compare that number to decide whose handles they are.
    ASSERT_TRUE(line->ShowHandles(true));
    ASSERT_TRUE(edit.design.handles.list);
    EXPECT_EQ(edit.design.handles.list->size(), 2u);
    EXPECT_EQ(edit.design.handles.owner, line->serialNumber);

    // Only one object shows handles.
    EXPECT_ASSERTS(1, EXPECT_FALSE(other->ShowHandles(true)));
    const GenPoint origin(0, 0);
    // Both lines have an end at 0,0, so position alone would match either. Only the owner's call
    // reports a hit.
    EXPECT_TRUE(line->HitHandle(&origin));
    EXPECT_FALSE(other->HitHandle(&origin));
    // A pick on the first line's handle does not grab the other line's end.
    other->BeginMove(&origin, 0, 0);
    EXPECT_EQ(model::Edit().grabbedEnd, 0);
    // BeginMove started a drag on this line, and it is ended by hand because no EndMove follows.
    other->SetDragging(false);

    // Drawing shows the segment and both pick squares; erasing takes them all away.
    line->Draw(model::DrawPort::Current(), false, 0);
    // The two entries are the pick squares, since the segment is painted normally and not in XOR.
    // Erase must draw the squares once more, because a square drawn an odd number of times stays
    // on screen.
    EXPECT_EQ(edit.port.XorPicture().size(), 2u);
    line->Erase(model::DrawPort::Current());
    EXPECT_TRUE(edit.port.XorPicture().empty());

    EXPECT_TRUE(line->ShowHandles(false));
    EXPECT_FALSE(edit.design.handles.list);
    EXPECT_EQ(edit.design.handles.owner, 0);

    // A fixed line shows none and says so with true.
    line->SetFixed(1);
    // True therefore does not mean that handles are visible; a caller that needs them has to look
    // at the design's list.
    EXPECT_TRUE(line->ShowHandles(true));
    EXPECT_FALSE(edit.design.handles.list);
}

TEST_F(LineInteractionTest, MovingByAHandleDragsOneEnd)
{
    struct Case {
        GenPoint pick;
        GenPoint first, second;
        int grabbed;
    };
    const GenPoint offset(5, 7);
    // A pick at the corner of an end's pick square, whose size follows the window system.
    GenRect square;
    // The square is taken around 0,0, so its right edge is also the distance it reaches from any
    // end. The picks below can then sit exactly on a corner whatever the size is.
    Handle(GenPoint(0, 0)).GetPickRect(&edit.port, &square);
    const int reach = square.x2;
    // With the offset 5,7 the first pick moves only the end at 0,0 to 5,7, and the second moves
    // only the end at 1000,0 to 1005,7. The third is on no handle, so grabbed is 0 and both ends
    // move.
    const Case cases[] = {
        {GenPoint(reach, -reach), GenPoint(5, 7), GenPoint(1000, 0), 1},
        {GenPoint(1000, reach), GenPoint(0, 0), GenPoint(1005, 7), 2},
        // Away from the handles the whole line moves.
        {GenPoint(500, 0), GenPoint(5, 7), GenPoint(1005, 7), 0},
    };
    for (const Case& c : cases) {
        auto line = MakeLine(0, 0, 1000, 0, 10);
        ASSERT_TRUE(line->ShowHandles(true));
        ASSERT_TRUE(line->BeginMove(&c.pick, 0, 0));
        EXPECT_EQ(model::Edit().grabbedEnd, c.grabbed);
        // The handles can be hidden once the move has begun, because the choice of end is
        // remembered in model::Edit() and TrackMove reads it from there.
        ASSERT_TRUE(line->ShowHandles(false));
        ASSERT_TRUE(line->TrackMove(0, &offset, nullptr));
        EXPECT_EQ(line->GetOneEndPoint(), c.first);
        EXPECT_EQ(line->GetOtherEndPoint(), c.second);
        // A zero offset keeps EndMove from adding another shift, so the end points checked above
        // remain final. EndMove also resets the grabbed end, which would otherwise carry over into
        // the next case.
        const GenPoint still(0, 0);
        ASSERT_TRUE(line->EndMove(0, &still, nullptr));
        EXPECT_EQ(model::Edit().grabbedEnd, 0);
        EXPECT_FALSE(line->IsDragging());
    }
}

TEST_F(LineInteractionTest, ZeroLengthLinePickedOnItsHandleGrabsTheFirstEnd)
{
    // Both handles lie on the same point, so the pick matches both, and the first end takes
    // precedence.
    auto line = MakeLine(50, 50, 50, 50);
    ASSERT_TRUE(line->ShowHandles(true));
    const GenPoint pick(50, 50);
    line->BeginMove(&pick, 0, 0);
    EXPECT_EQ(model::Edit().grabbedEnd, 1);
}

TEST_F(LineInteractionTest, RotatingAndMirroringAreRefusedWhileAnEndIsGrabbed)
{
    auto line = MakeLine(100, 0, 200, 0, 10);
    ASSERT_TRUE(line->ShowHandles(true));
    const GenPoint pick(100, 0);
    line->BeginMove(&pick, 0, 0);
    ASSERT_EQ(model::Edit().grabbedEnd, 1);
    const GenPoint centre(0, 0);
    // Rotate and Flip act on the whole line, so with one end grabbed they return false and leave
    // both ends where they were.
    EXPECT_FALSE(line->Rotate(900, &centre, nullptr));
    EXPECT_FALSE(line->Flip(&centre, 0));
    EXPECT_EQ(line->GetOneEndPoint(), GenPoint(100, 0));
    line->ShowHandles(false);
    // The centre 0,0 serves as a zero offset here. Ending the move releases the grabbed end,
    // without which the Flip further down would be refused as well.
    line->EndMove(0, &centre, nullptr);

    struct Case {
        int angle;
        GenPoint first, second;
    };
    // Angles are in tenths of a degree, so 900 is a quarter turn that takes 100,0 to 0,100. With a
    // null centre the turn is about the origin, and 3600 brings the line back exactly.
    const Case turns[] = {{-900, GenPoint(0, -100), GenPoint(0, -200)},
                          {900, GenPoint(0, 100), GenPoint(0, 200)},
                          {3600, GenPoint(100, 0), GenPoint(200, 0)},
                          {0, GenPoint(100, 0), GenPoint(200, 0)}};
    for (const Case& c : turns) {
        auto turned = MakeLine(100, 0, 200, 0, 10);
        EXPECT_TRUE(turned->Rotate(c.angle, nullptr, nullptr));
        EXPECT_EQ(turned->GetOneEndPoint(), c.first) << c.angle;
        EXPECT_EQ(turned->GetOtherEndPoint(), c.second) << c.angle;
    }
    const GenPoint axis(50, 0);
    // Flipping about x = 50 maps x to 2 * 50 - x, so 100 becomes 0 and 200 becomes -100; y stays.
    EXPECT_TRUE(line->Flip(&axis, 0));
    EXPECT_EQ(line->GetOneEndPoint(), GenPoint(0, 0));
    EXPECT_EQ(line->GetOtherEndPoint(), GenPoint(-100, 0));
}

// The one-end operations of a drag change that end only, and the box follows it.
TEST_F(LineInteractionTest, OneEndMovesTurnsAndMirrorsAlone)
{
    struct Case {
        const char* what;
        std::function<bool(Line&)> apply;
        GenPoint first, second;
    };
    const GenPoint offset(30, -40);
    const GenPoint centre(100, 0);
    const int axis = 0;
    // The turn of the second end is about 100,0: the end lies 100 to the right of it and comes to
    // lie 100 along y, at 100,100. Mirroring the first end at x = 0 turns 100 into -100. MirrorY
    // at 10 takes y from 0 to 20 and, unlike the others, acts on both ends.
    const Case cases[] = {
        {"first end moved", [&](Line& l) { return l.MoveEndpointBy(true, &offset); }, GenPoint(130, -40),
         GenPoint(200, 0)},
        {"second end moved", [&](Line& l) { return l.MoveEndpointBy(false, &offset); }, GenPoint(100, 0),
         GenPoint(230, -40)},
        {"second end turned", [&](Line& l) { return l.RotateEndpoint(false, 900, &centre); }, GenPoint(100, 0),
         GenPoint(100, 100)},
        {"first end mirrored", [&](Line& l) { return l.MirrorEndpointX(true, &axis); }, GenPoint(-100, 0),
         GenPoint(200, 0)},
        {"both mirrored in y", [](Line& l) { return l.MirrorY(10); }, GenPoint(100, 20), GenPoint(200, 20)},
    };
    for (const Case& c : cases) {
        auto line = MakeLine(100, 0, 200, 0, 10);
        line->SetDragging(true);
        EXPECT_TRUE(c.apply(*line)) << c.what;
        EXPECT_EQ(line->GetOneEndPoint(), c.first) << c.what;
        EXPECT_EQ(line->GetOtherEndPoint(), c.second) << c.what;
        // The margin of 5 is half the width of 10. For the first case, with ends 130,-40 and
        // 200,0, this gives a box from 125,-45 to 205,5, so a box left at the old position would
        // fail.
        const GenRect expected(std::min(c.first.x, c.second.x) - 5, std::min(c.first.y, c.second.y) - 5,
                               std::max(c.first.x, c.second.x) + 5, std::max(c.first.y, c.second.y) + 5);
        EXPECT_EQ(line->box, expected) << c.what;
    }
}

TEST_F(LineInteractionTest, ApplyingAPatternTakesOnlyItsDeterminateValues)
{
    const GenRect workspace(0, 0, 10000, 10000);
    edit.design.workspace = &workspace;
    // Every property of this pattern is undetermined, so applying it succeeds and changes nothing
    // in the line.
    auto pattern = MakeLine(-1, -1, -1, -1, -1);
    pattern->SetLineStyle(Line::kMixedStyle);
    pattern->SetFixed(-1);

    auto line = MakeLine(10, 20, 300, 400, 50);
    line->SetFixed(1);
    EXPECT_TRUE(line->ApplyProperties(pattern.get()));
    EXPECT_EQ(line->GetOneEndPoint(), GenPoint(10, 20));
    EXPECT_EQ(line->GetOtherEndPoint(), GenPoint(300, 400));
    EXPECT_EQ(line->width, 50);
    EXPECT_EQ(line->GetFixedState(), DrawObj::kFixed);

    pattern->width = 80;
    pattern->SetLineStyle(Line::kDotted);
    // Coordinates are taken one by one: only the x of the second end is set, so that end goes from
    // 300,400 to 900,400 and the first end stays.
    pattern->second.x = 900;
    pattern->SetFixed(0);
    EXPECT_TRUE(line->ApplyProperties(pattern.get()));
    EXPECT_EQ(line->width, 80);
    EXPECT_EQ(line->GetLineStyle(), Line::kDotted);
    EXPECT_EQ(line->GetOtherEndPoint(), GenPoint(900, 400));
    EXPECT_EQ(line->GetFixedState(), DrawObj::kFree);
    // The new width 80 adds 40 on each side of the ends 10,20 and 900,400, which shows that the
    // box is rebuilt from the new width as well as the new end.
    EXPECT_EQ(line->box, GenRect(-30, -20, 940, 440));

    struct Refusal {
        const char* what;
        std::function<void(Line&)> set;
        int asserts;
    };
    // A width of -5 is not the undetermined mark -1 and raises an assertion. The other two are
    // refused quietly: a line whose ends meet at 7,7, and one running from corner to corner of the
    // workspace.
    const Refusal refusals[] = {
        {"negative width", [](Line& p) { p.width = -5; }, 1},
        {"zero length", [](Line& p) { p.first = p.second = GenPoint(7, 7); }, 0},
        {"whole workspace", [](Line& p) { p.Set(0, 0, 10000, 10000, 2, 0); }, 0},
    };
    // Each refusal starts from a fresh undetermined pattern, so the value that set writes is the
    // only possible reason for it.
    for (const Refusal& r : refusals) {
        auto p = MakeLine(-1, -1, -1, -1, -1);
        p->SetLineStyle(Line::kMixedStyle);
        p->SetFixed(-1);
        r.set(*p);
        auto target = MakeLine(10, 20, 300, 400, 50);
        EXPECT_ASSERTS(r.asserts, EXPECT_FALSE(target->ApplyProperties(p.get())) << r.what);
    }
    // A pattern of another object type is refused.
    VaskoArc arc(10);
    EXPECT_FALSE(line->ApplyProperties(&arc));
}

TEST_F(LineInteractionTest, PropertiesOfASelectionMarkWhatDiffers)
{
    // The two lines differ in width, style, fixed state, net and the y of the first end. Only
    // these come out undetermined: the first end is reported as 0,-1 because its x is the same in
    // both.
    auto a = MakeLine(0, 0, 300, 400, 50);
    auto b = MakeLine(0, 10, 300, 400, 60);
    b->SetLineStyle(Line::kDashed);
    b->SetFixed(1);
    b->netId = 3;
    edit.tool.selection = {a.get(), b.get()};
    auto* selection = reinterpret_cast<SelectTool*>(&edit.tool);

    Line* seen = nullptr;
    // Keeps the address of the line the dialog was given, to show that the caller receives that
    // same object and not a copy.
    edit.dialogs.editLine = [&seen](Line& p) { seen = &p; };
    // For a selection the result is a new pattern line that the caller owns.
    std::unique_ptr<DrawObj> result(a->EditProperties(true, selection, 0));
    ASSERT_TRUE(result);
    const Line& pattern = static_cast<const Line&>(*result);
    EXPECT_EQ(seen, &pattern);
    // The dialog receives the summed length of the selection: 500 for the first line (300 by 400)
    // and about 492 for the second (300 by 390).
    EXPECT_DOUBLE_EQ(edit.dialogs.lastLength, 500.0 + std::hypot(300.0, 390.0));
    EXPECT_EQ(pattern.width, -1);
    EXPECT_EQ(pattern.GetLineStyle(), Line::kMixedStyle);
    EXPECT_EQ(pattern.GetOneEndPoint(), GenPoint(0, -1));
    EXPECT_EQ(pattern.GetOtherEndPoint(), GenPoint(300, 400));
    EXPECT_EQ(pattern.GetFixedState(), DrawObj::kMixed);
    EXPECT_EQ(pattern.netId, -1);
    // The confirmed dialog recorded its macro command.
    EXPECT_EQ(edit.macros.commands.size(), 1u);

    // Cancel gives nothing.
    edit.dialogs.answer = 2;
    EXPECT_EQ(a->EditProperties(true, selection, 0), nullptr);

    // A selection with an arc gives nothing, and no dialog runs.
    VaskoArc arc(10);
    edit.tool.selection = {a.get(), &arc};
    edit.dialogs.answer = 1;
    // Remembers the number of dialog runs, so that a null result caused by the arc can be told
    // from a null caused by a cancelled dialog.
    const int runs = edit.dialogs.runs;
    EXPECT_EQ(a->EditProperties(true, selection, 0), nullptr);
    EXPECT_EQ(edit.dialogs.runs, runs);
}

TEST_F(LineInteractionTest, DefaultLineIsTheEnvironmentsAndStaysIt)
{
    Line line(1, 0);
    edit.dialogs.editLine = [](Line& p) { p.width = 250; };
    // Without a selection the call edits the environment's default line and returns that object
    // itself. It belongs to the defaults, so it is held in a plain pointer and not deleted.
    DrawObj* first = line.EditProperties(false, nullptr, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, edit.defaults.GetDefaultObject(VaskoObj::kLine));
    EXPECT_EQ(static_cast<Line*>(first)->width, 250);
    // Cancelling still returns the default line here, whereas in the selection case it returns
    // null.
    edit.dialogs.answer = 2;
    EXPECT_EQ(line.EditProperties(false, nullptr, 1), first);
}

// Splits a recorded command "Keyword a=b c=d;" into its keyword and arguments.
struct Command {
    explicit Command(const std::string& text)
    {
        // The last character, the closing semicolon, is cut off first. Words are split at blanks,
        // so a value that contains a blank would not survive.
        std::istringstream words(text.substr(0, text.size() - 1));
        words >> keyword;
        for (std::string word; words >> word;) {
            const auto eq = word.find('=');
            names.push_back(word.substr(0, eq));
            values.push_back(word.substr(eq + 1));
        }
        // The pointers are collected in a second loop, after all strings are in place. Taken
        // during the first loop, they could go stale when the vectors grow and move their strings.
        for (std::size_t i = 0; i < names.size(); ++i) {
            namePtrs.push_back(names[i].c_str());
            valuePtrs.push_back(values[i].c_str());
        }
    }
    int Count() const { return static_cast<int>(names.size()); }

    std::string keyword;
    std::vector<std::string> names, values;
    // These point into the strings of the same object, so a copy of a Command would still refer to
    // the original's strings.
    std::vector<const char*> namePtrs, valuePtrs;
};

TEST_F(LineInteractionTest, PropertiesMacroPlaysBackWhatItRecorded)
{
    for (int style : {Line::kContinuous, Line::kDashed, Line::kDotted}) {
        edit.macros.commands.clear();
        // The last argument decides the target: true records a command for the selection, false
        // one for the default line, as the second half of the test plays back.
        Line::RecordPropertiesMacro(12345, style, true);
        ASSERT_EQ(edit.macros.commands.size(), 1u);
        const Command command(edit.macros.commands.front());

        auto line = MakeLine(0, 0, 500, 0, 10);
        line->SetFixed(1);
        edit.tool.selection = {line.get()};
        EXPECT_TRUE(Line::PlayPropertiesMacro(command.keyword.c_str(), command.Count(), command.namePtrs.data(),
                                              command.valuePtrs.data()));
        EXPECT_TRUE(edit.macros.errors.empty()) << edit.macros.commands.front();
        EXPECT_EQ(line->width, 12345);
        EXPECT_EQ(line->GetLineStyle(), style);
        // Only width and style: the line stays where it was, and fixed.
        EXPECT_EQ(line->GetOtherEndPoint(), GenPoint(500, 0));
        EXPECT_EQ(line->GetFixedState(), DrawObj::kFixed);
    }

    Line::RecordPropertiesMacro(777, Line::kContinuous, false);
    // The last command is taken because the loop's final one is still in the list.
    const Command defaults(edit.macros.commands.back());
    EXPECT_TRUE(Line::PlayPropertiesMacro(defaults.keyword.c_str(), defaults.Count(), defaults.namePtrs.data(),
                                          defaults.valuePtrs.data()));
    auto* prototype = static_cast<Line*>(edit.defaults.GetDefaultObject(VaskoObj::kLine));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->width, 777);
}

TEST_F(LineInteractionTest, BadPropertiesMacroArgumentsAreReported)
{
    struct Case {
        std::vector<const char*> names, values;
    };
    // Each case spoils one thing: no arguments at all, an unknown target, a width that is no
    // number, is negative or is too large, an unknown argument name, and a style that cannot be
    // set.
    const Case cases[] = {
        {{}, {}},
        {{"Nobody"}, {"10"}},
        {{"Selection"}, {"ten"}},
        {{"Selection"}, {"-1"}},
        // Above one metre (39370.1 mil is 1 m).
        {{"Selection"}, {"39371"}},
        {{"Selection", "Colour"}, {"10", "Dashed"}},
        {{"Selection", "Style"}, {"10", "Mixed"}},
    };
    edit.tool.selection.clear();
    for (const Case& c : cases) {
        edit.macros.errors.clear();
        // The result is true even for bad arguments, because it only says that the keyword was
        // recognised. The failure is reported through the macro errors, under the keyword as it
        // was given.
        EXPECT_TRUE(Line::PlayPropertiesMacro("lineproperties", static_cast<int>(c.names.size()), c.names.data(),
                                              c.values.data()));
        EXPECT_EQ(edit.macros.errors, std::vector<std::string>{"lineproperties"}) << c.names.size();
    }
    // None of the bad commands may reach the tool, not even those whose first argument was valid.
    EXPECT_EQ(edit.tool.applied, 0);

    // The select tool refusing is reported too.
    edit.tool.refuse = true;
    const char* names[] = {"Selection"};
    const char* values[] = {"10"};
    edit.macros.errors.clear();
    EXPECT_TRUE(Line::PlayPropertiesMacro("LineProperties", 1, names, values));
    EXPECT_EQ(edit.macros.errors.size(), 1u);
    // Another command is left to other handlers.
    EXPECT_FALSE(Line::PlayPropertiesMacro("ArcWidth", 1, names, values));
}

TEST_F(LineInteractionTest, OrthoCornersFollowTheMode)
{
    struct Case {
        GenPoint to;
        int mode;
        int code;
        GenPoint corner;
    };
    // An unlikely point that marks the corner as untouched: when the code is 0, the function must
    // leave it as it was.
    const GenPoint none(-99, -99);
    // For the step to 10,4, mode 3 goes diagonally by the shorter distance, 4, to 4,4 and then
    // straight, while mode 4 goes straight for 10 - 4 = 6 to 6,0 and then diagonally. Modes 5 and
    // 6 give the same corners with other codes, and those codes change again when the step is
    // steeper than 45 degrees.
    const Case cases[] = {
        {GenPoint(10, 4), 0, 0, none},           {GenPoint(10, 4), 1, 1, GenPoint(10, 0)},
        {GenPoint(10, 4), 2, 1, GenPoint(0, 4)}, {GenPoint(10, 4), 3, 1, GenPoint(4, 4)},
        {GenPoint(10, 4), 4, 1, GenPoint(6, 0)}, {GenPoint(10, 4), 5, 4, GenPoint(4, 4)},
        {GenPoint(10, 4), 6, 2, GenPoint(6, 0)}, {GenPoint(10, 4), 7, 8, GenPoint(0, 0)},
        {GenPoint(5, 5), 3, 0, none},            {GenPoint(5, 5), 4, 0, none},
        {GenPoint(5, 5), 5, 7, GenPoint(0, 0)},  {GenPoint(5, 5), 6, 6, GenPoint(0, 0)},
        // Steeper than 45 degrees, and toward negative x and y.
        {GenPoint(-4, -10), 1, 1, GenPoint(0, -10)}, {GenPoint(-4, -10), 3, 1, GenPoint(-4, -4)},
        {GenPoint(-4, -10), 5, 5, GenPoint(-4, -4)}, {GenPoint(-4, -10), 4, 1, GenPoint(0, -6)},
        {GenPoint(-4, -10), 6, 3, GenPoint(0, -6)},
    };
    const GenPoint from(0, 0);
    for (const Case& c : cases) {
        // The mode is read from the global edit state and is not a parameter, so it must be set
        // before each call.
        model::Edit().orthoMode = c.mode;
        GenPoint corner = none;
        EXPECT_EQ(Line::ComputeOrthoCorner(&from, &c.to, &corner), c.code) << c.mode << " to " << edittest::Text(c.to);
        EXPECT_EQ(corner, c.corner) << c.mode << " to " << edittest::Text(c.to);
    }
    // A vertical step needs no corner in any mode but 7.
    const GenPoint up(0, 9);
    for (int mode = 0; mode < 7; ++mode) {
        model::Edit().orthoMode = mode;
        GenPoint corner;
        EXPECT_EQ(Line::ComputeOrthoCorner(&from, &up, &corner), 0) << mode;
    }
    // A mode outside 0 to 7 raises an assertion and is answered with 0, as if no corner were
    // needed.
    model::Edit().orthoMode = 9;
    GenPoint corner;
    EXPECT_ASSERTS(1, EXPECT_EQ(Line::ComputeOrthoCorner(&from, &up, &corner), 0));
}

TEST_F(LineInteractionTest, OrthoModesCycleThroughTheAllowedOnes)
{
    struct Case {
        const char* allowed;  // one digit per mode 0..7
        bool forward;
        bool skipLast;
        std::vector<int> visits;
    };
    // With all modes allowed, the cycle stops only at 0 and the odd modes; 2, 4 and 6 are passed
    // over. With skipLast, 5 and 7 drop out too, so 3 is followed by 0. In "10010001" only modes
    // 0, 3 and 7 are allowed.
    const Case cases[] = {
        {"11111111", true, false, {1, 3, 5, 7, 0}},
        {"11111111", false, false, {7, 5, 3, 1, 0}},
        {"11111111", true, true, {1, 3, 0, 1}},
        {"10010001", true, false, {3, 7, 0, 3}},
        {"10010001", false, false, {7, 3, 0}},
        // Nothing allowed: every step stops on the direct segment.
        {"00000000", true, false, {0, 0}},
        {"10000000", true, true, {0, 0}},
    };
    for (const Case& c : cases) {
        for (int m = 0; m < 8; ++m)
            edit.config.lineModes[m] = c.allowed[m] == '1';
        // Set once per case only: each call goes on from the mode that the call before it left,
        // which is what makes the visits a sequence.
        model::Edit().orthoMode = 0;
        std::vector<int> visits;
        (void)testsupport::TakeAsserts();
        for (std::size_t i = 0; i < c.visits.size(); ++i)
            visits.push_back(Line::CycleOrthoMode(false, c.forward, c.skipLast));
        (void)testsupport::TakeAsserts();
        EXPECT_EQ(visits, c.visits) << c.allowed << (c.forward ? " forward" : " backward");
    }
    // No mode is allowed any more, yet the calls below still switch. With the first argument true
    // the mode is exchanged with its partner, 1 with 2, 3 with 4 and 5 with 6, while 7 has none
    // and stays.
    std::fill(std::begin(edit.config.lineModes), std::end(edit.config.lineModes), 0);
    for (auto [from, to] : {std::pair{3, 4}, std::pair{4, 3}, std::pair{1, 2}, std::pair{6, 5}, std::pair{7, 7}}) {
        model::Edit().orthoMode = from;
        (void)testsupport::TakeAsserts();
        EXPECT_EQ(Line::CycleOrthoMode(true, true, false), to);
        (void)testsupport::TakeAsserts();
    }
}

TEST_F(LineInteractionTest, MergeNeedsASharedEndAndOneDirection)
{
    struct Case {
        GenRect a, b;  // lines as (x1, y1, x2, y2)
        bool diagonal, merges;
    };
    // The first two cases differ only in whether diagonals are allowed. Which ends meet does not
    // matter, so a reversed second line merges too. An end at 10 and one at 11 are not shared. The
    // last line a has zero length and so no direction, and it merges with a line of any slope.
    const Case cases[] = {
        {GenRect(0, 0, 10, 10), GenRect(10, 10, 20, 20), true, true},
        {GenRect(0, 0, 10, 10), GenRect(10, 10, 20, 20), false, false},
        {GenRect(0, 0, 10, 10), GenRect(20, 20, 10, 10), true, true},
        {GenRect(0, 0, 10, 10), GenRect(10, 10, 0, 20), true, false},
        {GenRect(0, 0, 10, 0), GenRect(10, 0, 10, 5), true, false},
        {GenRect(0, 0, 10, 0), GenRect(10, 0, 30, 0), false, true},
        {GenRect(0, 5, 0, 0), GenRect(0, 5, 0, 9), false, true},
        {GenRect(0, 0, 10, 0), GenRect(11, 0, 30, 0), false, false},
        {GenRect(4, 4, 4, 4), GenRect(4, 4, 9, 1), false, true},
    };
    for (const Case& c : cases) {
        // All lines have the same default width and style, so geometry alone decides.
        auto a = MakeLine(c.a.x1, c.a.y1, c.a.x2, c.a.y2);
        auto b = MakeLine(c.b.x1, c.b.y1, c.b.x2, c.b.y2);
        EXPECT_EQ(a->CanMergeWith(b.get(), c.diagonal), c.merges)
            << c.a.x1 << "," << c.a.y1 << "-" << c.a.x2 << "," << c.a.y2 << " with " << c.b.x1 << "," << c.b.y1
            << "-" << c.b.x2 << "," << c.b.y2;
    }
}

// The layer manager of one layer, id 2.
class OneLayer : public LayerMgr {
public:
    // The layer member is complete before this body runs, so its address can be stored. The
    // manager then points into itself and must not be copied.
    OneLayer() : LayerMgr(GenRect(0, 0, 10000000, 10000000))
    {
        layers.push_back(&layer);
        initialised = true;
    }
    bool IsOctilinearLayer(short) override { return true; }
    int ReservedIdentity(int value) override { return value; }

    class PlainLayer : public Layer {
    public:
        using Layer::Layer;
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
    // The id 2 has to match the layerId given to the lines in the test below.
    PlainLayer layer{2, 1};
};

TEST_F(LineInteractionTest, ContextMenuOffersSplitAndJoinForOneLine)
{
    OneLayer layers;
    Layer* layer = &layers.layer;
    const GenRect extent(0, 0, 10000000, 10000000);
    // The menu finds neighbouring lines through the layer's locator, so it has to exist before a
    // line is inserted.
    ASSERT_TRUE(layer->CreateLocator(&extent, DesignContext::GetActive()));
    edit.design.layers = &layers;

    auto line = MakeLine(1000, 1000, 5000, 1000, 200);
    line->layerId = 2;
    // This line starts where the first one ends, at 5000,1000, and turns off at a right angle,
    // which makes it a candidate for joining. It is changed later through this pointer while it
    // sits in the locator.
    Line* neighbour = Line::LineFromCoords(5000, 1000, 5000, 9000, 200, 0);
    neighbour->layerId = 2;
    ASSERT_TRUE(layer->locator->Insert(neighbour));

    // These entries open the menu in every case checked here, and menu() appends the part that
    // depends on the state.
    const std::vector<int> head = {2163, 2164, 2040, 2165, 2039, 2043, 2042, 2041, 2044, 2045, 2196, 2197};
    const auto menu = [&](std::initializer_list<int> tail) {
        std::vector<int> ids = head;
        ids.insert(ids.end(), tail);
        return ids;
    };
    Line other(1, 0);
    edit.tool.selection = {&other};
    // The anchor lies 50 beyond the line's end at x = 5000, still within half its width of 100, so
    // it counts as on the line and near the shared end.
    edit.tool.anchor = GenPoint(5050, 1000);
    line->CreateContextMenu();
    EXPECT_EQ(edit.menus.ids, menu({2198, 2199, 17869, 17870, 17871, 17872, 2046}));

    // The neighbour on another net cannot be joined; a selected line cannot be split.
    neighbour->netId = 4;
    edit.tool.allHaveLayer = false;
    line->CreateContextMenu();
    // Two conditions have changed at once, the neighbour's net and allHaveLayer, and 2198, 2199
    // and 17872 disappear together.
    EXPECT_EQ(edit.menus.ids, menu({17869, 17870, 17871, 2046}));
    edit.tool.selection = {line.get()};
    line->CreateContextMenu();
    EXPECT_EQ(edit.menus.ids, menu({17869, 17870, 2046}));
    // With two objects selected the menu is the same as for the line selected alone.
    edit.tool.selection = {line.get(), &other};
    line->CreateContextMenu();
    EXPECT_EQ(edit.menus.ids, menu({17869, 17870, 2046}));
}

}  // namespace
