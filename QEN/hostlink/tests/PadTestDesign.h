#pragma once

#include "QEN/hostlink/PadShapeObj.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/tests/FakePlacementDesign.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/geometry/AppEllipse.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "platform/RecordingDc.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/TextStyleStandIn.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A placement design for the tests of pads, patterns and layers: the sets of definitions,
// patterns, pad styles and pad shapes, the built-in layers, the design's attributes, a
// display manager and the program's display settings, and a port that logs what is drawn.
namespace padtest {

// The display settings of the program, with fixed answers.
class Display : public hostlink::PlacementDisplay {
public:
    std::uint32_t GetHighlightColor() override { return 0x0000FE; }
    std::uint32_t GetConnectionColor() override { return 0; }
    std::uint32_t GetRoomSide3Color() override { return 0; }
    std::uint32_t GetType10PadColor() override { return kPowerColour; }
    bool MarkType10Pads() override { return markPowerPads; }
    std::uint32_t GetMarkAColor() override { return 0; }
    std::uint32_t GetMarkBColor() override { return 0; }
    bool ShowRefDesLabels() override { return false; }
    int GetMaxRefDesLabelHeight() override { return 0; }
    bool GetDisplayFlag() override { return false; }

    static constexpr std::uint32_t kPowerColour = 0x00A0A0;
    bool markPowerPads = true;
};

// The program's display manager answers the fixed-colour query; the base does not.
// The display manager, with the placement settings as the program's has them.
class DisplayManager : public DisplayMgr, public Display {
public:
    bool UseFixedColor() override { return useFixedColour; }
    bool useFixedColour = true;
};

// Colours the tests tell apart: layer n's pad colour is kLayerColour + n.
constexpr std::uint32_t kLayerColour = 0x010100;
constexpr std::uint32_t kSelection = 0x0000FF;
constexpr std::uint32_t kFixed = 0x00FF00;
constexpr std::uint32_t kBackground = 0x000001;

class Window : public PortWindow {
public:
    platform::Dc* GetDc() override { return &dc; }
    bool ReleaseDc(platform::Dc*) override { return true; }
    platform::RecordingDc dc{1000, 1000};
};

// Logs every figure a pad draws, in world coordinates, and the pen and brush colours.
class LogPort : public APort {
public:
    explicit LogPort(Window* window) : APort(window, 0)
    {
        SetMappingValid(true);
        const platform::DcRect device{0, 0, 1000, 1000};
        const GenRect world(-500000, -500000, 500000, 500000);
        SetDeviceRect(&device);
        SetWorldWindow(&world, false);
    }

    bool SelectPen(int style, int width, COLORREF colour) override
    {
        Put("Pen " + Hex(colour));
        return APort::SelectPen(style, width, colour);
    }
    bool UsePen(COLORREF colour, bool hatched) override
    {
        Put("Brush " + Hex(colour));
        return APort::UsePen(colour, hatched);
    }
    int SetROP2(int mode) override
    {
        Put("Rop " + std::to_string(mode));
        return APort::SetROP2(mode);
    }
    void DrawRect(const GenRect* r) override { Put("DrawRect " + Box(*r)); }
    void FillRect(const GenRect* r) override { Put("FillRect " + Box(*r)); }
    void DrawRoundRect(const GenRect* r, int divisor) override
    {
        Put("DrawRoundRect " + Box(*r) + " /" + std::to_string(divisor));
    }
    void FillRoundRect(const GenRect* r, int divisor) override
    {
        Put("FillRoundRect " + Box(*r) + " /" + std::to_string(divisor));
    }
    void DrawEllipse(const AppEllipse* e) override { Put("DrawEllipse " + Ellipse(*e)); }
    void FillEllipse(const AppEllipse* e) override { Put("FillEllipse " + Ellipse(*e)); }
    void FillPolygon(const AppPoly* poly) override
    {
        Put("FillPolygon");
        polygons.emplace_back(poly->Vertices().begin(), poly->Vertices().end());
    }
    void Polyline(const GenPoint* points, int count, bool closed) override
    {
        Put(std::string("Polyline") + (closed ? " closed" : ""));
        polygons.emplace_back(points, points + count);
    }
    void MoveTo(const GenPoint& p) override { Put("MoveTo " + Point(p)); }
    void LineTo(const GenPoint& p) override { Put("LineTo " + Point(p)); }

    // The figures only, without pens, brushes and raster operations.
    std::vector<std::string> Figures() const
    {
        std::vector<std::string> found;
        for (const std::string& line : log) {
            if (line.rfind("Pen", 0) != 0 && line.rfind("Brush", 0) != 0 && line.rfind("Rop", 0) != 0)
                found.push_back(line);
        }
        return found;
    }
    void Clear()
    {
        log.clear();
        polygons.clear();
    }

    std::vector<std::string> log;
    std::vector<std::vector<GenPoint>> polygons;

    static std::string Hex(std::uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", value);
        return text;
    }

private:
    void Put(std::string line) { log.push_back(std::move(line)); }
    static std::string Point(const GenPoint& p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    static std::string Box(const GenRect& r)
    {
        return std::to_string(r.x1) + " " + std::to_string(r.y1) + " " + std::to_string(r.x2) + " " +
               std::to_string(r.y2);
    }
    static std::string Ellipse(const AppEllipse& e)
    {
        return Point(e.centre) + " " + std::to_string(e.rx) + " " + std::to_string(e.ry);
    }
};

class Design : public modeltest::TestDesign, public placementtest::FakePlacementDesign {
public:
    Design()
    {
        document = this;
        // Attributes measure themselves in the design's current text style.
        GetTextStyleMgr()->InitWithBuiltInStyle(new testsupport::TestTextStyle("Default"));
        UseLayerMgr(&layers);
        layers.CreateDefaultLayers(*this);
        partitions.SetDesign(this);
    }

    AttrMgr* GetAttrMgr() override { return &designAttrs; }

    // A shape of the type and a style over it on the given sides; answers the style's id.
    short AddStyle(int width, int height, int sideMode, int topType, int bottomType)
    {
        const short topId = AddShape(topType, width, height);
        const short bottomId = AddShape(bottomType, width, height);
        auto* style = new QenPadStyle(padStyles.GetFreeId());
        style->SetValues(("S" + std::to_string(style->id)).c_str(), "", 0, width, height, sideMode, bottomId, topId,
                         topId, false);
        padStyles.Add(style);
        return style->id;
    }
    short AddShape(int type, int width, int height)
    {
        if (type == kNoShapeId)
            return -1;
        auto* shape = new PadShapeObj(padShapes.GetFreeId());
        shape->shapeType = type;
        shape->width = width;
        shape->height = height;
        shape->SetName(("P" + std::to_string(shape->id)).c_str());
        padShapes.Add(shape);
        return shape->id;
    }
    // A side with no shape id at all (as opposed to a shape of type -1).
    static constexpr int kNoShapeId = -100;

    QenLayerMgr layers;
    AttrMgr designAttrs;
};

// Everything a pad needs to draw: the design, the display manager and settings, and a
// logging port that is the current port and holds a drawing scope.
struct Scene {
    Scene()
    {
        config.InitTables();
        SetConfigMgr(&config);
        AttrReg::Initialize();
        DisplayMgr::SetInstance(&displayMgr);
        for (int layer = 0; layer < 12; ++layer)
            displayMgr.SetLayerColor(layer, kLayerColour + static_cast<std::uint32_t>(layer), 1);
        displayMgr.SetEntry(DisplayMgr::kSelectionEntry, kSelection);
        displayMgr.SetEntry(DisplayMgr::kFixedEntry, kFixed);
        displayMgr.SetEntry(DisplayMgr::kBackgroundEntry, kBackground);
        previousPort = model::DrawPort::Current();
        testsupport::SetActivePort(&port);
        port.BeginDraw();
    }
    ~Scene()
    {
        port.EndDraw();
        testsupport::SetActivePort(previousPort);
        DisplayMgr::SetInstance(nullptr);
        AttrReg::Shutdown();
        SetConfigMgr(nullptr);
    }

    ConfigMgr config;
    Design design;
    DisplayManager displayMgr;
    Display& display = displayMgr;
    Window window;
    LogPort port{&window};
    model::DrawPort* previousPort = nullptr;
};

}  // namespace padtest
