/*
 * Checks how a pattern finds, names and measures its graphics, and how a graphics moves its pads
 * and items between placed and pattern-local coordinates. A pattern refers to its current and
 * default graphics by name, so the tests switch graphics by assigning a name and then call
 * RecomputeExtents to bring the stored extents up to date. ToLocal and ToPlaced change the pads
 * and items in place, which lets a test keep a pointer from before the call and read the result
 * through it. Angles are in tenths of a degree, so 900 is a quarter turn. The load test feeds host
 * records through the same ToLocal step, and the last test repeats the measuring with 65536 arcs.
 */
#include "QEN/hostlink/QenPattern.h"

#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/HostReaders.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "QEN/hostlink/tests/PadTestDesign.h"
#include "protocol/ItemRecord.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoArc.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

using padtest::Scene;

// Serves as both the top and the bottom shape of each style here, so a mirrored pad has the same
// outline as a plain one and the expected extents do not depend on the side shown.
constexpr int kRectangle = 2;

// Returns a graphics on the heap that nobody owns yet. The caller hands it to AddGraphics or puts
// it in a unique_ptr.
QenPatternGraphics* NewGraphics(const char* name)
{
    auto* graphics = new QenPatternGraphics;
    graphics->name = name;
    return graphics;
}

// A pattern with graphics "Normal" (current and default) and "Alt".
std::unique_ptr<QenPattern> TwoGraphics()
{
    // The names are assigned only after both graphics are in. "Alt" is therefore reachable by name
    // but is neither current nor default, and every graphics starts without pads or items.
    auto pattern = std::make_unique<QenPattern>(1);
    pattern->SetName("SO8");
    EXPECT_TRUE(pattern->AddGraphics(NewGraphics("Normal")));
    EXPECT_TRUE(pattern->AddGraphics(NewGraphics("Alt")));
    pattern->currentGraphicsName = "Normal";
    pattern->defaultGraphicsName = "Normal";
    return pattern;
}

// Gives a line's endpoints as "x1,y1 x2,y2" in the order the line stores them, so a comparison
// also catches swapped ends. The item must be a Line: for another kind the cast gives null, which
// is then dereferenced.
std::string Ends(const DrawObj* item)
{
    GenPoint a;
    GenPoint b;
    dynamic_cast<const Line*>(item)->GetEndpoints(&a, &b);
    return std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(b.x) + "," + std::to_string(b.y);
}

// Orientations without an entry show the default graphics; an orientation outside 0..7
// is reported and changes nothing.
TEST(QenPattern, MapsOrientationsToGraphics)
{
    auto pattern = TwoGraphics();
    pattern->SetOrientationGraphics(0, "Alt");
    // The name is kept as it was given, not replaced by the spelling of the graphics it matches,
    // so orientation 4 answers "alt" while the graphics itself is called "Alt".
    pattern->SetOrientationGraphics(4, "alt");
    EXPECT_EQ(std::string(pattern->GetGraphicsNameForOrientation(0).GetString()), "Alt");
    EXPECT_EQ(std::string(pattern->GetGraphicsNameForOrientation(4).GetString()), "alt");
    EXPECT_EQ(std::string(pattern->GetGraphicsNameForOrientation(5).GetString()), "Normal");
    EXPECT_ASSERTS(1, pattern->SetOrientationGraphics(8, "Alt"));
    EXPECT_ASSERTS(1, pattern->SetOrientationGraphics(-1, "Alt"));
    // Only orientations 0 and 4 have entries. The refused 8 and -1 left none behind, and reading
    // orientation 5 did not create one.
    EXPECT_EQ(pattern->orientationGraphics.size(), 2u);
    EXPECT_EQ(std::string(pattern->GetGraphicsNameForOrientation(8).GetString()), "Normal");
    // Setting an orientation again replaces its earlier entry.
    pattern->SetOrientationGraphics(4, "Normal");
    EXPECT_EQ(std::string(pattern->GetGraphicsNameForOrientation(4).GetString()), "Normal");
}

// Graphics names compare ignoring case; a second graphics of a name is refused and stays
// the caller's; a removed graphics is handed back, not deleted.
TEST(QenPattern, FindsAddsAndRemovesGraphicsByName)
{
    auto pattern = TwoGraphics();
    QenPatternGraphics* alt = pattern->FindGraphics("ALT");
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(std::string(alt->name.GetString()), "Alt");
    EXPECT_EQ(pattern->FindGraphics("Alter"), nullptr);
    // The current graphics is looked up through its name, so it is the very object that
    // FindGraphics returns and not a copy.
    EXPECT_EQ(pattern->GetCurrentGraphics(), pattern->FindGraphics("normal"));
    EXPECT_EQ(pattern->GetDefaultGraphics(), pattern->GetCurrentGraphics());

    // "NORMAL" equals "Normal" once case is ignored, so adding it raises one assertion. The count
    // checked afterwards is 3, and a lookup by that name still does not return the newcomer.
    QenPatternGraphics* twin = NewGraphics("NORMAL");
    EXPECT_ASSERTS(1, pattern->AddGraphics(twin));
    EXPECT_EQ(pattern->GetGraphicsCount(), 3);
    EXPECT_NE(pattern->FindGraphics("Normal"), twin);

    // The unique_ptr takes over the graphics that is handed back. Once it is out, the name is no
    // longer found, and a second removal returns null.
    std::unique_ptr<QenPatternGraphics> removed(pattern->RemoveGraphics("alt"));
    EXPECT_EQ(removed.get(), alt);
    EXPECT_EQ(pattern->FindGraphics("Alt"), nullptr);
    EXPECT_EQ(pattern->RemoveGraphics("Alt"), nullptr);

    // Double-byte names: the trail byte is never folded as a letter.
    std::unique_ptr<QenPatternGraphics> kanji(NewGraphics("\x83\x61"));
    EXPECT_TRUE(pattern->AddGraphics(kanji.release()));
    EXPECT_NE(pattern->FindGraphics("\x83\x61"), nullptr);
    // The trail bytes 0x61 and 0x41 differ just as a lower-case and an upper-case ASCII letter do.
    // Folding byte by byte would make these two different names equal.
    EXPECT_EQ(pattern->FindGraphics("\x83\x41"), nullptr);
}

// The set name or, with a non-zero option, the host's name, which must fit whole.
TEST(QenPattern, NamesItselfByTheSetOrTheHostName)
{
    QenPattern pattern(3);
    pattern.SetName("DIP14_2");
    pattern.hostName = "DIP14";
    char buffer[32];
    // The result is the length without the terminator: 7 for "DIP14_2".
    EXPECT_EQ(pattern.GetName(buffer, sizeof buffer, 0), 7);
    EXPECT_STREQ(buffer, "DIP14_2");
    EXPECT_EQ(pattern.GetName(buffer, sizeof buffer, 1), 5);
    EXPECT_STREQ(buffer, "DIP14");
    // "DIP14" needs 5 characters and a terminator, so 6 bytes. With only 5 the name is not
    // shortened: the call is reported and returns 0.
    EXPECT_ASSERTS(1, EXPECT_EQ(pattern.GetName(buffer, 5, 1), 0));
    EXPECT_EQ(pattern.GetMaxNameLength(), 31);
}

// Pads join the pad and the whole extents; a graphics without items has an item extent
// equal to the whole extent; items widen the item extent by their outline.
TEST(QenPattern, MeasuresTheCurrentGraphics)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    auto pattern = TwoGraphics();
    // The first pad spans -100 to 100 by -50 to 50. The second is turned by 900, so its 200 x 100
    // becomes 100 x 200 and spans 950 to 1050 by 400 to 600. Their union is (-100, -50, 1050,
    // 600), and AddPad must reach it by itself, because RecomputeExtents has not run yet.
    EXPECT_TRUE(pattern->AddPad(new QenPad(&scene.design, GenPoint(0, 0), 0, style, 1)));
    EXPECT_TRUE(pattern->AddPad(new QenPad(&scene.design, GenPoint(1000, 500), 900, style, 2)));
    EXPECT_EQ(pattern->padExtent, GenRect(-100, -50, 1050, 600));
    EXPECT_EQ(pattern->extent, pattern->padExtent);
    pattern->RecomputeExtents();
    EXPECT_EQ(pattern->extent, GenRect(-100, -50, 1050, 600));
    EXPECT_EQ(pattern->padExtent, pattern->extent);
    EXPECT_EQ(pattern->itemExtent, pattern->extent);
    EXPECT_EQ(pattern->GetPadCount(), 2);

    // The line is 40 wide and so reaches 20 beyond its ends and to either side: x2 is 3000 + 20
    // and y2 is 2000 + 20. It goes straight into the graphics, so the pattern's extents follow
    // only with the next RecomputeExtents. The item extent is checked with a tolerance of one unit
    // on some sides.
    pattern->GetCurrentGraphics()->AddItem(Line::LineFromCoords(0, 2000, 3000, 2000, 40, Line::kContinuous));
    pattern->RecomputeExtents();
    EXPECT_EQ(pattern->extent.x2, 3020);
    EXPECT_EQ(pattern->extent.y2, 2020);
    EXPECT_EQ(pattern->padExtent, GenRect(-100, -50, 1050, 600));
    EXPECT_LE(pattern->itemExtent.x1, -20 + 1);
    EXPECT_GE(pattern->itemExtent.x2, 3000 + 20 - 1);
    EXPECT_LE(pattern->itemExtent.y1, 1980);
    EXPECT_GE(pattern->itemExtent.y1, 1980 - 1) << "the pads are no items";
    EXPECT_GE(pattern->itemExtent.y2, 2020);
    std::vector<DrawObj*> items;
    pattern->AppendCurrentItems(items);
    EXPECT_EQ(items.size(), 1u);

    // Switching graphics measures the other one.
    pattern->currentGraphicsName = "Alt";
    // "Alt" has neither pads nor items, so the extents must fall back to an empty rectangle and
    // not keep the values measured for "Normal".
    pattern->RecomputeExtents();
    EXPECT_EQ(pattern->extent, GenRect());
    EXPECT_EQ(pattern->itemExtent, GenRect());
    pattern->currentGraphicsName = "None";
    EXPECT_ASSERTS(1, pattern->RecomputeExtents());
    // With no graphics named "None" there is nothing to take the pad. AddPad reports this and
    // returns false, and the pad stays with the caller, whose unique_ptr frees it.
    std::unique_ptr<QenPad> stray(new QenPad(&scene.design, GenPoint(0, 0), 0, style, 1));
    EXPECT_ASSERTS(1, EXPECT_FALSE(pattern->AddPad(stray.get())));
}

// Turning a placed component's graphics into pattern-local coordinates and back puts every
// pad and item where it was, with its angle and mirror state.
TEST(QenPatternGraphics, ToPlacedUndoesToLocal)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    const struct {
        bool mirrored;
        int angle;
    } cases[] = {{false, 0},    {false, 900},   {true, 0},      {true, 2700}, {true, 1800},
                 {false, 3600}, {false, -900},  {true, -2700},  {false, -3600}, {false, -1}};
    for (const auto& c : cases) {
        QenPatternGraphics graphics;
        // Neither pad sits at the origin, and their angles and mirror states differ, so a wrong
        // order of shifting, turning and mirroring shows up in at least one of them.
        auto* plain = new QenPad(&scene.design, GenPoint(5000, 7000), 300, style, 1);
        auto* mirrored = new QenPad(&scene.design, GenPoint(-2000, 100), 900, style, 2);
        mirrored->SetMirrorState(QenPad::kMirrored);
        graphics.AddPad(plain);
        graphics.AddPad(mirrored);
        graphics.AddItem(Line::LineFromCoords(100, 200, 900, 200, 10, Line::kContinuous));
        graphics.AddItem(VaskoArc::VaskoArcFromGeometry(GenPoint(3000, 3000), 500, 0, 900, 10));
        const GenPoint origin(4000, -1000);
        graphics.ToLocal(c.mirrored, c.angle, origin);
        // Without this check, a ToLocal and a ToPlaced that both did nothing would pass the round
        // trip.
        if (c.angle == 900) {
            EXPECT_NE(plain->location, GenPoint(5000, 7000));
        }
        graphics.ToPlaced(c.mirrored, c.angle, origin);
        const std::string what = std::to_string(c.mirrored) + " " + std::to_string(c.angle);
        EXPECT_EQ(plain->location, GenPoint(5000, 7000)) << what;
        EXPECT_EQ(plain->angle, 300) << what;
        EXPECT_FALSE(plain->IsMirrored()) << what;
        EXPECT_EQ(mirrored->location, GenPoint(-2000, 100)) << what;
        EXPECT_EQ(mirrored->angle, 900) << what;
        EXPECT_EQ(mirrored->GetMirrored(), QenPad::kMirrored) << what;
        EXPECT_EQ(Ends(graphics.GetItems()[0]), "100,200 900,200") << what;
        GenPoint centre;
        int radius = 0;
        int start = 0;
        int end = 0;
        int width = 0;
        // Mirroring reverses the direction in which an arc sweeps. Start and end return to 0 and
        // 900 only if both conversions treat that reversal alike.
        dynamic_cast<VaskoArc*>(graphics.GetItems()[1])->GetGeometry(&centre, &radius, &start, &end, &width);
        EXPECT_EQ(centre, GenPoint(3000, 3000)) << what;
        EXPECT_EQ(radius, 500) << what;
        EXPECT_EQ(start, 0) << what;
        EXPECT_EQ(end, 900) << what;
    }
}

// A host's rotation below 0 turns as the same turn within 0 to 3599, arcs included.
TEST(QenPatternGraphics, ANegativeTurnIsTheSameTurnWithinOneTurn)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    const struct {
        int angle;
        int same;
    } cases[] = {{-900, 2700}, {-2700, 900}, {-3600, 0}, {-1, 3599}, {3600, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // Each call builds its own graphics, so the two turns compared start from identical pads
        // and arcs. The pad's position leaves through padAt because the graphics is local to the
        // call.
        const auto arcAfter = [&](int angle, GenPoint* padAt) {
            QenPatternGraphics graphics;
            auto* pad = new QenPad(&scene.design, GenPoint(5000, 7000), 300, style, 1);
            graphics.AddPad(pad);
            graphics.AddItem(VaskoArc::VaskoArcFromGeometry(GenPoint(3000, 3000), 500, 0, 900, 10));
            graphics.ToLocal(false, angle, GenPoint(4000, -1000));
            *padAt = pad->location;
            GenPoint centre;
            int radius = 0;
            int start = 0;
            int end = 0;
            int width = 0;
            dynamic_cast<VaskoArc*>(graphics.GetItems()[0])->GetGeometry(&centre, &radius, &start, &end, &width);
            return std::to_string(centre.x) + "," + std::to_string(centre.y) + " " + std::to_string(start) + "-" +
                   std::to_string(end);
        };
        GenPoint turned;
        GenPoint same;
        EXPECT_EQ(arcAfter(c.angle, &turned), arcAfter(c.same, &same));
        EXPECT_EQ(turned, same);
    }
}

// A turned placement: local coordinates are the placed ones turned back about the origin.
TEST(QenPatternGraphics, ToLocalTurnsBackAboutTheOrigin)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    QenPatternGraphics graphics;
    auto* pad = new QenPad(&scene.design, GenPoint(1000, 100), 900, style, 1);
    graphics.AddPad(pad);
    // Relative to the origin the pad is at (0, 100). Turning that back by 900 gives (100, 0), and
    // the pad's own angle goes from 900 to 0.
    graphics.ToLocal(false, 900, GenPoint(1000, 0));
    EXPECT_EQ(pad->location, GenPoint(100, 0));
    EXPECT_EQ(pad->angle, 0);
    // This call works on the coordinates the first one left. With no turn and a zero origin only
    // the mirroring acts, and it negates x: 100 becomes -100.
    graphics.ToLocal(true, 0, GenPoint(0, 0));
    EXPECT_EQ(pad->location, GenPoint(-100, 0));
    EXPECT_TRUE(pad->IsMirrored());
}

// The pads by number: one entry more than there are pads, entry 0 empty; a number
// outside the pad count is reported and left out.
TEST(QenPatternGraphics, ListsPadsByNumber)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    QenPatternGraphics graphics;
    std::vector<QenPad*> pads;
    // The pads are added as 3, 1, 4, 2, so a listing in the order of adding would fail.
    for (int number : {3, 1, 4, 2}) {
        pads.push_back(new QenPad(&scene.design, GenPoint(number, 0), 0, style, number));
        graphics.AddPad(pads.back());
    }
    // The vector starts with nine stale pointers. GetPadsByNumber must cut it to 4 + 1 entries and
    // overwrite what was there, including entry 0.
    std::vector<QenPad*> byNumber(9, pads[0]);
    graphics.GetPadsByNumber(byNumber);
    ASSERT_EQ(byNumber.size(), 5u);
    EXPECT_EQ(byNumber[0], nullptr);
    for (int number = 1; number <= 4; ++number)
        EXPECT_EQ(byNumber[static_cast<std::size_t>(number)]->padNumber, number);

    // pads[2] is the pad numbered 4. As number 5 it lies beyond the count of 4, so it is left out
    // and entry 4 stays null instead of the table growing.
    pads[2]->padNumber = 5;
    EXPECT_ASSERTS(1, graphics.GetPadsByNumber(byNumber));
    ASSERT_EQ(byNumber.size(), 5u);
    EXPECT_EQ(byNumber[4], nullptr);
    // Number 0 is refused too, which keeps entry 0 empty for callers that index by pad number.
    pads[2]->padNumber = 0;
    EXPECT_ASSERTS(1, graphics.GetPadsByNumber(byNumber));
    EXPECT_EQ(byNumber[0], nullptr);
}

// A clone holds copies in the same order; changing them leaves the source alone. Clear
// empties both lists and keeps the name.
TEST(QenPatternGraphics, ClonesDeeplyAndClears)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    QenPatternGraphics source;
    source.name = "Top";
    source.AddPad(new QenPad(&scene.design, GenPoint(10, 20), 450, style, 1));
    source.AddPad(new QenPad(&scene.design, GenPoint(30, 40), 0, style, 2));
    source.AddItem(Line::LineFromCoords(0, 0, 100, 0, 5, Line::kContinuous));
    std::unique_ptr<QenPatternGraphics> copy(QenPatternGraphics::Clone(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->name.GetString()), "Top");
    ASSERT_EQ(copy->GetPadCount(), 2);
    ASSERT_EQ(copy->GetItems().size(), 1u);
    EXPECT_NE(copy->GetPads()[0], source.GetPads()[0]);
    EXPECT_EQ(copy->GetPads()[0]->location, GenPoint(10, 20));
    EXPECT_EQ(copy->GetPads()[1]->padNumber, 2);
    // Only the copy moves: its line goes from 0,0 100,0 to 5,5 105,5, while the source keeps its
    // coordinates.
    copy->MoveBy(GenPoint(5, 5), nullptr);
    EXPECT_EQ(source.GetPads()[0]->location, GenPoint(10, 20));
    EXPECT_EQ(Ends(source.GetItems()[0]), "0,0 100,0");
    EXPECT_EQ(Ends(copy->GetItems()[0]), "5,5 105,5");

    std::vector<QenPad*> pads;
    std::vector<DrawObj*> items;
    copy->AppendPads(pads);
    copy->AppendItems(items);
    EXPECT_EQ(pads.size(), 2u);
    EXPECT_EQ(items.size(), 1u);
    copy->Clear();
    EXPECT_EQ(copy->GetPadCount(), 0);
    EXPECT_TRUE(copy->GetItems().empty());
    EXPECT_EQ(std::string(copy->name.GetString()), "Top");
}

// The load takes a placed component's lines and arcs as the host gives them, leaves out
// other kinds, and brings the graphics into pattern-local coordinates as a whole.
TEST(QenPatternGraphics, TheLoadTakesTheHostsLinesAndArcsIntoLocalCoordinates)
{
    loadtest::LoadProgram program;
    loadtest::LoadTestDesign design;
    // The readers take the design from the load they are given.
    hostlink::LoadSession load(design, nullptr);
    ItemRecord line;
    line.kind = ItemKindLine;
    line.line.x1 = 1000;
    line.line.y1 = 100;
    line.line.x2 = 1000;
    line.line.y2 = 200;
    line.line.width = 8;
    ItemRecord arc;
    arc.kind = ItemKindArc;
    arc.arc.centerX = 500;
    arc.arc.centerY = 500;
    arc.arc.radius = 100;
    arc.arc.startAngle = 0;
    arc.arc.endAngle = 1800;
    arc.arc.width = 10;
    ItemRecord other;
    other.kind = ItemKindComponent;

    QenPatternGraphics turned;
    hostlink::AddGraphicItemFromHost(load, turned, line, "U1");
    // A component record is neither a line nor an arc, so it adds nothing and the count below
    // stays at 1.
    hostlink::AddGraphicItemFromHost(load, turned, other, "U1");
    // Less the origin, the ends are (0, 100) and (0, 200). Turned back by 900 they become (100, 0)
    // and (200, 0). The box adds half the width of 8 on every side, giving 96 to 204 by -4 to 4,
    // so it must be brought up to date along with the ends.
    turned.ToLocal(false, 900, GenPoint(1000, 0));
    ASSERT_EQ(turned.GetItems().size(), 1u);
    const DrawObj* local = turned.GetItems()[0];
    EXPECT_EQ(Ends(local), "100,0 200,0");
    EXPECT_EQ(local->box, GenRect(96, -4, 204, 4));
    EXPECT_EQ(dynamic_cast<const Line*>(local)->width, 8);

    QenPatternGraphics mirrored;
    hostlink::AddGraphicItemFromHost(load, mirrored, line, "U1");
    mirrored.ToLocal(true, 0, GenPoint(0, 0));
    EXPECT_EQ(Ends(mirrored.GetItems()[0]), "-1000,100 -1000,200");

    QenPatternGraphics moved;
    hostlink::AddGraphicItemFromHost(load, moved, arc, "U1");
    // With no turn and no mirroring only the origin is subtracted: (500, 500) becomes (0, 500),
    // and radius and width stay as the host gave them.
    moved.ToLocal(false, 0, GenPoint(500, 0));
    auto* placed = dynamic_cast<VaskoArc*>(moved.GetItems()[0]);
    ASSERT_NE(placed, nullptr);
    GenPoint centre;
    int radius = 0;
    int start = 0;
    int end = 0;
    int width = 0;
    placed->GetGeometry(&centre, &radius, &start, &end, &width);
    EXPECT_EQ(centre, GenPoint(0, 500));
    EXPECT_EQ(radius, 100);
    EXPECT_EQ(width, 10);
}

// The pattern's length: its own setting when it has one, else the configured text, in
// mils unless the text names its unit.
TEST(QenPattern, TakesItsLengthFromItselfOrTheConfiguration)
{
    Scene scene;
    QenPattern pattern(2);
    // Zero is a setting of its own and does not lead to the configuration. Below, -1 stands for a
    // pattern without a setting.
    pattern.lengthSetting = 0;
    EXPECT_EQ(pattern.GetLength(), 0);
    pattern.lengthSetting = 12345;
    EXPECT_EQ(pattern.GetLength(), 12345);
    pattern.lengthSetting = -1;
    scene.config.SetString(QenPattern::kLengthSettingString, "100");
    // 100 mils are 2.54 mm and give 254000, so one millimetre is 100000 units. The text "2mm"
    // accordingly gives 200000, and a text that is no length gives 0.
    EXPECT_EQ(pattern.GetLength(), 254000);
    scene.config.SetString(QenPattern::kLengthSettingString, "2mm");
    EXPECT_EQ(pattern.GetLength(), 200000);
    scene.config.SetString(QenPattern::kLengthSettingString, "long");
    EXPECT_EQ(pattern.GetLength(), 0);
}

}  // namespace

// A graphics drawn with as many arcs as a host may give one graphics is measured by the
// arcs' boxes, which hold their width: its item extent is their union.
TEST(QenPattern, MeasuresManyArcsByTheirBoxes)
{
    Scene scene;
    auto pattern = TwoGraphics();
    GenRect expected;
    for (int i = 0; i < 65536; ++i) {
        // The centres form a 256 x 256 grid with a step of 100: i = 257 lands on (100, 100), and
        // the last one on (25500, 25500).
        VaskoArc* arc = VaskoArc::VaskoArcFromGeometry(GenPoint(i % 256 * 100, i / 256 * 100), 25400, 0, 1800, 2540);
        ASSERT_NE(arc, nullptr);
        // The first box starts the union. Widening a default rectangle instead would mix its own
        // coordinates into the result.
        expected = i == 0 ? arc->box : GenRect(std::min(expected.x1, arc->box.x1), std::min(expected.y1, arc->box.y1),
                                                std::max(expected.x2, arc->box.x2), std::max(expected.y2, arc->box.y2));
        pattern->GetCurrentGraphics()->AddItem(arc);
    }
    pattern->RecomputeExtents();
    EXPECT_EQ(pattern->itemExtent, expected);
    // The graphics has no pads, so the whole extent equals the item extent.
    EXPECT_EQ(pattern->extent, expected);
}
