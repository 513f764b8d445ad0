#include "QEN/hostlink/QenPad.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadOwner.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/tests/PadTestDesign.h"
#include "cmn/model/geometry/AppRect.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using padtest::LogPort;
using padtest::Scene;

constexpr int kEllipse = 0;
constexpr int kRectangle = 2;

std::string Colour(std::uint32_t value)
{
    return "Pen " + LogPort::Hex(value);
}

std::unique_ptr<QenPad> MakePad(Scene& scene, short style, int angle = 0, GenPoint at = GenPoint(1000, 2000))
{
    auto pad = std::make_unique<QenPad>(&scene.design, at, angle, style, 1);
    pad->ComputeBoundingBox();
    (void)scene;
    return pad;
}

// Which side's shape a pad shows, and on which layer's colour, for every side mode,
// mirror state and shown layer. The top shape is a rectangle, the bottom one an ellipse.
TEST(QenPad, ChoosesTheShapeAndLayerBySideMirrorAndShownLayer)
{
    const struct {
        int sideMode;
        int mirror;
        int currentLayer;
        const char* figure;  // "Rect", "Ellipse" or "" for nothing
        int layer;
    } cases[] = {
        {QenPadStyle::kBothSides, 0, 1, "Rect", 1},
        {QenPadStyle::kBothSides, 1, 1, "Ellipse", 1},
        {QenPadStyle::kBothSides, 0, 2, "Ellipse", 2},
        {QenPadStyle::kBothSides, 1, 2, "Rect", 2},
        {QenPadStyle::kBothSides, 2, 5, "Rect", 5},
        {QenPadStyle::kBothSides, 0, 5, "Ellipse", 5},
        {QenPadStyle::kTopOnly, 0, 2, "Rect", 1},
        {QenPadStyle::kTopOnly, 1, 1, "Rect", 2},
        {QenPadStyle::kTopOnly, 2, 1, "Rect", 2},
        {QenPadStyle::kBottomOnly, 0, 1, "Ellipse", 2},
        {QenPadStyle::kBottomOnly, 1, 2, "Ellipse", 1},
        {3, 0, 1, "", 0},
        {-1, 0, 1, "", 0},
    };
    for (const auto& c : cases) {
        Scene scene;
        const short style = scene.design.AddStyle(200, 100, c.sideMode, kRectangle, kEllipse);
        ASSERT_TRUE(scene.design.layers.SetCurrentLayer(c.currentLayer, 0));
        auto pad = MakePad(scene, style);
        pad->SetMirrorState(c.mirror);
        pad->Draw(model::DrawPort::Current(), 0, 0);
        const std::string what = "side " + std::to_string(c.sideMode) + " mirror " + std::to_string(c.mirror) +
                                 " layer " + std::to_string(c.currentLayer);
        const std::vector<std::string> figures = scene.port.Figures();
        if (*c.figure == '\0') {
            EXPECT_TRUE(scene.port.log.empty()) << what;
            continue;
        }
        ASSERT_EQ(figures.size(), 1u) << what;
        EXPECT_NE(figures[0].find(c.figure), std::string::npos) << what << ": " << figures[0];
        EXPECT_EQ(scene.port.log[0], Colour(padtest::kLayerColour + static_cast<std::uint32_t>(c.layer))) << what;
    }
}

// A one-side pad is drawn only when its layer exists and carries the system flag; a side
// without a shape, or a shape of type -1, draws nothing.
TEST(QenPad, DrawsNothingWithoutItsSystemLayerOrWithoutAShape)
{
    {
        Scene scene;
        const short style = scene.design.AddStyle(200, 100, QenPadStyle::kTopOnly, kRectangle, kEllipse);
        scene.design.layers.GetLayerById(1)->type = 0;
        MakePad(scene, style)->Draw(model::DrawPort::Current(), 0, 0);
        EXPECT_TRUE(scene.port.log.empty());
    }
    {
        Scene scene;
        const short noTop = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, padtest::Design::kNoShapeId,
                                                  kEllipse);
        const short typeless = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, -1, kEllipse);
        MakePad(scene, noTop)->Draw(model::DrawPort::Current(), 0, 0);
        MakePad(scene, typeless)->Draw(model::DrawPort::Current(), 0, 0);
        EXPECT_TRUE(scene.port.log.empty());
    }
}

// A pad whose style number is not a style of the design (the number comes from the host)
// is reported and draws nothing; a number beyond the 16-bit ids never wraps onto another style.
TEST(QenPad, AnUnknownStyleNumberIsReportedAndDrawsNothing)
{
    Scene scene;
    scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    for (int id : {7, 65536, -1}) {
        QenPad pad(&scene.design, GenPoint(0, 0), 0, id, 1);
        EXPECT_ASSERTS(1, pad.Draw(model::DrawPort::Current(), 0, 0));
        EXPECT_ASSERTS(1, pad.ComputeBoundingBox());
    }
    EXPECT_TRUE(scene.port.log.empty());
}

// Colour precedence: dragged, given, selected, highlighted, fixed (when the display manager
// says so), power pad, layer.
TEST(QenPad, PicksItsColourByState)
{
    enum State { kPlain, kDragged, kSelected, kHighlighted, kFixed, kFixedNoColour };
    const struct {
        State state;
        int mode;
        std::uint32_t given;
        std::uint32_t expected;
    } cases[] = {
        {kPlain, 0, 0, padtest::kLayerColour + 1},
        {kPlain, 1, 0x123456, 0x123456},
        {kDragged, 1, 0x123456, 0xFFFFFF},
        {kSelected, 1, 0x123456, 0x123456},
        {kSelected, 0, 0, padtest::kSelection},
        {kHighlighted, 0, 0, 0},  // filled in below: palette entry 3
        {kFixed, 0, 0, padtest::kFixed},
        {kFixedNoColour, 0, 0, padtest::kLayerColour + 1},
    };
    for (const auto& c : cases) {
        Scene scene;
        const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
        auto pad = MakePad(scene, style);
        std::uint32_t expected = c.expected;
        switch (c.state) {
        case kDragged:
            pad->SetDragging(true);
            break;
        case kSelected:
            pad->SetSelected(true);
            break;
        case kHighlighted:
            pad->SetHighlight(3);
            expected = scene.displayMgr.PaletteColor(3);
            break;
        case kFixed:
            pad->SetFixed(1);
            break;
        case kFixedNoColour:
            pad->SetFixed(1);
            scene.displayMgr.useFixedColour = false;
            break;
        case kPlain:
            break;
        }
        pad->Draw(model::DrawPort::Current(), c.mode, c.given);
        ASSERT_FALSE(scene.port.log.empty()) << c.state;
        const auto pen = std::find_if(scene.port.log.begin(), scene.port.log.end(),
                                      [](const std::string& line) { return line.rfind("Pen", 0) == 0; });
        ASSERT_NE(pen, scene.port.log.end());
        EXPECT_EQ(*pen, Colour(expected)) << c.state;
        EXPECT_EQ(scene.port.rop, model::DrawPort::kRopCopyPen) << c.state;
    }
}

// A dragged pad draws its outline in XOR and gives the port its raster operation back.
TEST(QenPad, ADraggedPadDrawsItsOutlineInXor)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    auto pad = MakePad(scene, style);
    pad->BeginMove(&pad->location, 0, 0);
    pad->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(scene.port.log.front(), "Rop " + std::to_string(model::DrawPort::kRopXorPen));
    EXPECT_EQ(scene.port.Figures(), std::vector<std::string>{"DrawRect 900 1950 1100 2050"});
    EXPECT_EQ(scene.port.log.back(), "Rop " + std::to_string(model::DrawPort::kRopCopyPen));
    EXPECT_EQ(scene.port.rop, model::DrawPort::kRopCopyPen);
}

// The figure of each shape code at straight, upright and slanted angles: direct figures
// where the port can draw them, polygons otherwise.
TEST(QenPad, DrawsEachShapeCodeDirectlyOrAsAPolygon)
{
    const struct {
        int type;
        int width;
        int height;
        int angle;
        std::vector<std::string> figures;
    } cases[] = {
        {0, 200, 100, 0, {"FillEllipse 1000 2000 100 50"}},
        {9, 200, 100, 1800, {"FillEllipse 1000 2000 100 50"}},
        {0, 200, 100, 900, {"FillEllipse 1000 2000 50 100"}},
        {0, 200, 100, 2700, {"FillEllipse 1000 2000 50 100"}},
        {0, 200, 100, 450, {"FillPolygon"}},
        {0, 200, 200, 450, {"FillEllipse 1000 2000 100 100"}},
        {0, 201, 201, 1234, {"FillEllipse 1000 2000 100 100"}},
        {2, 200, 100, 0, {"FillRect 900 1950 1100 2050"}},
        {2, 200, 100, 2700, {"FillRect 950 1900 1050 2100"}},
        {2, 200, 100, 450, {"FillPolygon"}},
        {1, 200, 100, 1800, {"FillRoundRect 900 1950 1100 2050 /2"}},
        {5, 200, 100, 900, {"FillRoundRect 950 1900 1050 2100 /4"}},
        {11, 200, 100, 0, {"FillRoundRect 900 1950 1100 2050 /4"}},
        {3, 200, 100, 300, {"FillPolygon"}},
        {10, 200, 100, 0, {}},
        {13, 200, 100, 0, {}},
        {12, 200, 100, 0,
         {"Polyline closed", "MoveTo 1000 2050", "LineTo 1000 1950", "MoveTo 1100 2000", "LineTo 900 2000"}},
        {12, 200, 200, 900,
         {"Polyline closed", "MoveTo 900 2000", "LineTo 1100 2000", "MoveTo 1000 2100", "LineTo 1000 1900"}},
        {12, 0, 0, 0, {"MoveTo 1000 2000", "LineTo 1000 2000"}},
        {12, -40, 100, 0, {"MoveTo 1000 2050", "LineTo 1000 1950"}},
        {0, 200, 1, 450, {}},
        {3, -200, 100, 450, {"FillPolygon"}},
    };
    for (const auto& c : cases) {
        Scene scene;
        const short style = scene.design.AddStyle(c.width, c.height, QenPadStyle::kBothSides, c.type, kEllipse);
        MakePad(scene, style, c.angle)->Draw(model::DrawPort::Current(), 0, 0);
        EXPECT_EQ(scene.port.Figures(), c.figures) << "type " << c.type << " angle " << c.angle;
    }
}

// With the outline switch on, the same figures are drawn as outlines.
TEST(QenPad, TheOutlineSwitchDrawsOutlines)
{
    const struct {
        int type;
        int angle;
        const char* figure;
    } cases[] = {
        {0, 0, "DrawEllipse 1000 2000 100 50"},
        {2, 0, "DrawRect 900 1950 1100 2050"},
        {4, 0, "DrawRoundRect 900 1950 1100 2050 /4"},
        {2, 450, "Polyline closed"},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.displayMgr.outlineOnly = true;
        const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, c.type, kEllipse);
        MakePad(scene, style, c.angle)->Draw(model::DrawPort::Current(), 0, 0);
        EXPECT_EQ(scene.port.Figures(), std::vector<std::string>{c.figure}) << c.type;
    }
}

std::vector<GenPoint> Sorted(std::vector<GenPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](const GenPoint& a, const GenPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return points;
}

// A slanted polygon of a mirrored pad is mirrored about the pad's centre: a mirrored
// rectangle at 300 covers the same points as a plain one at 3300.
TEST(QenPad, MirrorsThePolygonOfAMirroredPad)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kRectangle);
    auto mirrored = MakePad(scene, style, 300);
    mirrored->SetMirrorState(QenPad::kMirrored);
    mirrored->Draw(model::DrawPort::Current(), 0, 0);
    MakePad(scene, style, 3300)->Draw(model::DrawPort::Current(), 0, 0);
    ASSERT_EQ(scene.port.polygons.size(), 2u);
    EXPECT_EQ(Sorted(scene.port.polygons[0]), Sorted(scene.port.polygons[1]));
    AppPoly plain;
    AppRect(900, 1950, 1100, 2050).ToRotatedPolygon(&mirrored->location, 300, &plain);
    EXPECT_NE(Sorted(scene.port.polygons[0]), Sorted({plain.Vertices().begin(), plain.Vertices().end()}));
}

// Erase draws in the background colour.
TEST(QenPad, ErasesInTheBackgroundColour)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    auto pad = MakePad(scene, style);
    pad->SetSelected(true);
    pad->Erase(model::DrawPort::Current());
    EXPECT_EQ(scene.port.log[0], Colour(padtest::kBackground));
}

// At 450 the box holds the whole turned 100 x 50 rectangle, and the intersection test
// follows the turned outline, not the box.
TEST(QenPad, BoxAndIntersectionFollowTheTurnedOutline)
{
    Scene scene;
    const short style = scene.design.AddStyle(100, 50, QenPadStyle::kBothSides, kRectangle, kEllipse);
    auto pad = MakePad(scene, style, 450, GenPoint(0, 0));
    AppPoly turned;
    AppRect(-50, -25, 50, 25).ToRotatedPolygon(&pad->location, 450, &turned);
    for (const GenPoint& corner : turned.Vertices())
        EXPECT_TRUE(pad->box.Contains(corner)) << corner.x << " " << corner.y;
    EXPECT_EQ(pad->box, turned.GetBox());

    const GenRect cornerOnly(pad->box.x2 - 3, pad->box.y2 - 3, pad->box.x2 + 10, pad->box.y2 + 10);
    EXPECT_FALSE(pad->IntersectsRect(&cornerOnly));
    const GenRect centre(-5, -5, 5, 5);
    EXPECT_TRUE(pad->IntersectsRect(&centre));

    // At a quarter turn the box itself decides, touching edges included.
    auto upright = MakePad(scene, style, 900, GenPoint(0, 0));
    EXPECT_EQ(upright->box, GenRect(-25, -50, 25, 50));
    const GenRect touching(25, 50, 40, 60);
    EXPECT_TRUE(upright->IntersectsRect(&touching));
    const GenRect apart(26, 0, 40, 60);
    EXPECT_FALSE(upright->IntersectsRect(&apart));
}

// A pad of shape code 10 draws nothing and is still hit inside its box.
TEST(QenPad, AnUndrawnShapeIsStillHitInsideItsBox)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, 10, 10);
    auto pad = MakePad(scene, style);
    pad->Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_TRUE(scene.port.Figures().empty());
    const GenPoint edge(1100, 2050);
    const GenPoint outside(1101, 2000);
    EXPECT_TRUE(pad->HitTest(&edge));
    EXPECT_FALSE(pad->HitTest(&outside));
}

// Turning: a plain pad turns with the turn, a mirrored one against it; the location turns
// about the centre either way, and the box follows.
TEST(QenPad, TurnsAgainstTheTurnWhenMirrored)
{
    const struct {
        int mirror;
        int start;
        int turn;
        bool quarter;
        int expected;
    } cases[] = {
        {0, 100, 900, false, 1000},  {1, 100, 900, false, 2800}, {2, 0, 1800, false, 1800},
        {0, 3000, 900, false, 300},  {1, 0, 450, false, 3150},   {0, 100, 0, true, 1000},
        {1, 100, 0, true, 2800},     {2, 3500, 0, true, 2600},   {1, 3500, 7300, false, 3400},
    };
    for (const auto& c : cases) {
        Scene scene;
        const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
        auto pad = MakePad(scene, style, c.start, GenPoint(1000, 0));
        pad->SetMirrorState(c.mirror);
        const GenPoint centre(0, 0);
        if (c.quarter)
            pad->Rotate90(&centre, nullptr);
        else
            pad->Rotate(c.turn, &centre, nullptr);
        EXPECT_EQ(pad->angle, c.expected) << c.mirror << " " << c.start << " " << c.turn;
        if (c.quarter || c.turn == 900) {
            EXPECT_EQ(pad->location, GenPoint(0, 1000));
            QenPad fresh(&scene.design, pad->location, pad->angle, style, 1);
            fresh.ComputeBoundingBox();
            EXPECT_EQ(pad->box, fresh.box);
        }
    }
}

// Flip mirrors the location about the axis and toggles the mirror state; the host's 2
// counts as mirrored and becomes 0.
TEST(QenPad, FlipTogglesTheMirrorStateAndMirrorsTheLocation)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    const struct {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}};
    for (const auto& c : cases) {
        auto pad = MakePad(scene, style, 0, GenPoint(300, 40));
        pad->SetMirrorState(c.before);
        const GenPoint axis(100, 0);
        pad->Flip(&axis, 0);
        EXPECT_EQ(pad->GetMirrored(), c.after) << c.before;
        EXPECT_EQ(pad->location, GenPoint(-100, 40));
        EXPECT_EQ(pad->box, GenRect(-200, -10, 0, 90));
        pad->Flip(nullptr, 0);
        EXPECT_EQ(pad->location, GenPoint(-100, 40));
    }
}

// Moving: the location and the box go together; Begin and Track mark the pad dragged,
// End clears the mark.
TEST(QenPad, MovesLocationAndBoxTogether)
{
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    auto pad = MakePad(scene, style, 0, GenPoint(0, 0));
    const GenPoint step(10, -20);
    EXPECT_TRUE(pad->BeginMove(&pad->location, 0, 0));
    EXPECT_TRUE(pad->IsDragging());
    EXPECT_TRUE(pad->TrackMove(0, &step, nullptr));
    EXPECT_TRUE(pad->EndMove(0, &step, nullptr));
    EXPECT_FALSE(pad->IsDragging());
    EXPECT_TRUE(pad->CommitMove(0, &step, nullptr));
    EXPECT_TRUE(pad->MoveBy(&step, nullptr));
    EXPECT_EQ(pad->location, GenPoint(40, -80));
    EXPECT_EQ(pad->box, GenRect(-60, -130, 140, -30));
    GenPoint snap;
    EXPECT_TRUE(pad->GetSnapPoint(&snap));
    EXPECT_EQ(snap, pad->location);
}

// A clone keeps location, angle, style, number and the base state, but has no owner;
// pads are never stored.
TEST(QenPad, CloneKeepsTheBaseStateButNotTheOwner)
{
    class Owner : public hostlink::PadOwner {
    public:
        int GetComponentId() const override { return 0; }
    } owner;
    Scene scene;
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    auto pad = MakePad(scene, style, 450);
    pad->netId = 7;
    pad->SetMirrorState(QenPad::kMirrored);
    pad->SetFixed(1);
    pad->SetHighlight(4);
    pad->owner = &owner;
    std::unique_ptr<DrawObj> copy(pad->Clone());
    auto* clone = dynamic_cast<QenPad*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->location, pad->location);
    EXPECT_EQ(clone->angle, 450);
    EXPECT_EQ(clone->padStyleId, style);
    EXPECT_EQ(clone->padNumber, 1);
    EXPECT_EQ(clone->box, pad->box);
    EXPECT_EQ(clone->netId, 7);
    EXPECT_TRUE(clone->IsNetNode());
    EXPECT_TRUE(clone->IsMirrored());
    EXPECT_EQ(clone->GetFixedState(), 1);
    EXPECT_EQ(clone->GetHighlight(), 4);
    EXPECT_EQ(clone->owner, nullptr);
    EXPECT_FALSE(clone->Write(nullptr));
    EXPECT_FALSE(clone->Read(nullptr));
    clone->SelectIfMatching(nullptr);
    EXPECT_TRUE(clone->IsSelected());
}

class Owner : public hostlink::PadOwner {
public:
    explicit Owner(int id) : componentId(id) {}
    int GetComponentId() const override { return componentId; }
    int componentId;
};

// A definition "U" of three pins ("1", "2" and the power pin "VCC") whose table maps
// pad 1 to pin "2", pad 2 to "VCC" and leaves pad 3 unused.
short AddDefinition(Scene& scene)
{
    auto* component = new QenComponent(scene.design.components.GetFreeId());
    component->SetName("U");
    const struct {
        const char* number;
        int type;
    } pins[] = {{"1", 4}, {"2", 4}, {"VCC", QenPad::kPowerPinType}};
    for (const auto& p : pins) {
        auto* pin = new ComponentPin;
        pin->SetPinNumber(p.number);
        pin->SetElectricalType(p.type);
        EXPECT_TRUE(component->AddPin(pin));
    }
    EXPECT_TRUE(component->AddPadPinMapNamed("DIP", 3));
    EXPECT_TRUE(component->SetPinForPad(0, 1));
    EXPECT_TRUE(component->SetPinForPad(1, 2));
    EXPECT_TRUE(component->SetPinForPad(2, -1));
    EXPECT_TRUE(scene.design.components.Add(component));
    return component->id;
}

// A pad names the pin its owner's definition maps it to; without an owner, without a pin
// or with a pad number the table does not have, the pin is "Unused".
TEST(QenPad, NamesThePinOfItsOwnersDefinition)
{
    Scene scene;
    Owner owner(AddDefinition(scene));
    const struct {
        bool owned;
        int padNumber;
        const char* pin;
    } cases[] = {
        {false, 1, "Unused"}, {true, 1, "2"}, {true, 2, "VCC"}, {true, 3, "Unused"},
        {true, 4, "Unused"},  {true, 0, "Unused"}, {true, -7, "Unused"},
    };
    for (const auto& c : cases) {
        QenPad pad(&scene.design, GenPoint(0, 0), 0, 0, c.padNumber);
        if (c.owned)
            pad.owner = &owner;
        EXPECT_EQ(std::string(pad.GetPinName().GetString()), c.pin) << c.padNumber;
    }
    // An owner whose definition is missing is reported.
    Owner stranger(9);
    QenPad pad(&scene.design, GenPoint(0, 0), 0, 0, 1);
    pad.owner = &stranger;
    EXPECT_ASSERTS(1, EXPECT_EQ(std::string(pad.GetPinName().GetString()), "Unused"));
}

// A power pad is a connected, owned pad of a power pin while the display marks such pads;
// it then draws in the power-pad colour, below selection in precedence.
TEST(QenPad, APowerPadNeedsANetAnOwnerAPowerPinAndTheSwitch)
{
    Scene scene;
    Owner owner(AddDefinition(scene));
    const short style = scene.design.AddStyle(200, 100, QenPadStyle::kBothSides, kRectangle, kEllipse);
    const struct {
        int padNumber;
        int net;
        bool owned;
        bool marked;
        bool power;
    } cases[] = {
        {2, 5, true, true, true},  {2, 0, true, true, false}, {2, 5, false, true, false},
        {2, 5, true, false, false}, {1, 5, true, true, false}, {3, 5, true, true, false},
    };
    for (const auto& c : cases) {
        QenPad pad(&scene.design, GenPoint(0, 0), 0, style, c.padNumber);
        pad.ComputeBoundingBox();
        pad.netId = c.net;
        if (c.owned)
            pad.owner = &owner;
        scene.display.markPowerPads = c.marked;
        EXPECT_EQ(pad.IsPowerPad(), c.power) << c.padNumber << " " << c.net << " " << c.owned << " " << c.marked;
        scene.port.Clear();
        pad.Draw(model::DrawPort::Current(), 0, 0);
        EXPECT_EQ(scene.port.log[0], Colour(c.power ? padtest::Display::kPowerColour : padtest::kLayerColour + 1));
    }
    QenPad selected(&scene.design, GenPoint(0, 0), 0, style, 2);
    selected.netId = 5;
    selected.owner = &owner;
    selected.SetSelected(true);
    scene.display.markPowerPads = true;
    scene.port.Clear();
    selected.Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(scene.port.log[0], Colour(padtest::kSelection));
}

TEST(QenPadStyle, SetValuesKeepsEverythingWhenTheNameIsRefusedAndDefaultsOnlyTheHostValue)
{
    QenPadStyle style(1);
    EXPECT_FALSE(style.SetValues("a name far longer than twenty characters", "", 5, 10, 20, 1, 2, 3, 3, false));
    EXPECT_EQ(style.width, 0);
    EXPECT_FALSE(style.HasName());

    EXPECT_TRUE(style.SetValues("R60", "round", 5, 10, 20, 1, 2, 3, 3, true));
    EXPECT_EQ(style.hostValue, 152400);
    EXPECT_EQ(style.width, 0);
    EXPECT_EQ(style.sideMode, 0);

    QenPadStyle full(2);
    EXPECT_TRUE(full.SetValues("S2", "", 5, 10, 20, 2, 6, 7, 7, false));
    EXPECT_EQ(full.hostValue, 5);
    EXPECT_EQ(full.width, 10);
    EXPECT_EQ(full.height, 20);
    EXPECT_EQ(full.sideMode, 2);
    EXPECT_EQ(full.bottomShapeId, 6);
    EXPECT_EQ(full.topShapeId, 7);
}

}  // namespace
