/*
 * Lets room and polygon tests run without the real framework or a screen. A PolyDesign wires up
 * the managers that model code reaches through the design, a RecordingPort turns drawing calls
 * into text that a test compares in order, and Display answers colour and style questions with
 * fixed values. RoomRect and Poly build the input from which a TestRoom is constructed. The
 * fixtures make these objects active through modeltest::ActiveScope before model code is called.
 */
#pragma once

#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "testsupport/FakeDesign.h"

#include <string>
#include <utility>
#include <vector>

// The design, port and framework stand-ins of the polygon and room tests.
namespace polytest {

class PolyDesign : public testsupport::FakeDesign {
public:
    // The inherited pointers are aimed at this object's own members, so they hold only while this
    // very object lives.
    PolyDesign()
    {
        netLinks = &netStandIn;
        editHandles = &handles;
        roundCorners = true;
        observerMgr = &observers;
        ecoMgr = &eco;
    }

    EditHandles handles;
    ObserverMgr observers;
    ecotest::TestEcoMgr eco;
    modeltest::FakeNetMgr netStandIn;
};

// Records what is drawn, as text: "poly n", "fill n", "line x,y-x,y", "rect", "msg id".
class RecordingPort : public model::DrawPort {
public:
    void Message(int id) override { log.push_back("msg " + std::to_string(id)); }
    // Gives back the colour last set by SelectPen, while the width stays at whatever a test put in
    // penWidth.
    bool GetPen(int* style, int* width, COLORREF* colour) override
    {
        *style = 0;
        *width = penWidth;
        *colour = penColour;
        return true;
    }
    bool SelectPen(int, int, COLORREF colour) override
    {
        penColour = colour;
        return true;
    }
    void MoveTo(const GenPoint& p) override { from = p; }
    void LineTo(const GenPoint& p) override
    {
        log.push_back("line " + Text(from) + "-" + Text(p));
        from = p;
    }
    void Polyline(const GenPoint*, int count, bool) override { log.push_back("poly " + std::to_string(count)); }
    void Polygon(const GenPoint*, int count) override { log.push_back("fill " + std::to_string(count)); }
    void Rectangle(const GenRect&) override { log.push_back("rect"); }
    bool UsePen(COLORREF colour, bool hatched) override
    {
        // Brushes go to a list of their own, so comparisons of log do not change with the fill
        // chosen.
        brushes.push_back({colour, hatched});
        return true;
    }
    int SetBkMode(int mode) override
    {
        ++bkModeChanges;
        return mode;
    }

    static std::string Text(const GenPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    std::vector<std::string> log;
    // The fill brushes chosen (colour, hatched) and the background-mode changes.
    std::vector<std::pair<COLORREF, bool>> brushes;
    int bkModeChanges = 0;
    int penWidth = 0;
    COLORREF penColour = 0;
    GenPoint from;
};

class Display : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return 0x000000; }
    std::uint32_t GetSelectionColor() override { return 0x0000FF; }
    std::uint32_t GetFixedColor() override { return 0x00FF00; }
    std::uint32_t PaletteColor(int index) const override { return 0x100 + static_cast<std::uint32_t>(index); }
    // The base differs from that of PaletteColor, so a colour shows where it came from: layer 3
    // gives 0x1003, palette index 3 gives 0x103.
    std::uint32_t GetLayerColor(int layer, int) const override { return 0x1000 + static_cast<std::uint32_t>(layer); }
    bool UseFixedColor() override { return true; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }
    bool OutlineOnly() override { return outlineOnly; }

    bool outlineOnly = false;
};

using modeltest::MenuRecorder;

// The room of the placement program: kind 69, with a clone of its own.
class TestRoom : public Room {
public:
    using Room::Room;
    explicit TestRoom(const Room::RectRecord& record) : Room(record) { kind = kQenRoom; }
    explicit TestRoom(bool forReading) : Room(forReading) { kind = kQenRoom; }
    TestRoom(const TestRoom& other) : Room(other) { kind = kQenRoom; }

    // The caller owns the new object. The copy constructor sets kind again, so a clone has the
    // same kind as a room built from a record.
    DrawObj* Clone() override { return new TestRoom(*this); }
    DrawObj* EditProperties(bool, SelectTool*, int) override { return nullptr; }
};

inline Room::RectRecord RoomRect(const char* name, int x1, int y1, int x2, int y2)
{
    // Only the rectangle and the name are set. The other fields keep the defaults of RectRecord.
    Room::RectRecord record;
    record.x1 = x1;
    record.y1 = y1;
    record.x2 = x2;
    record.y2 = y2;
    record.name = name;
    return record;
}

inline AppPoly Poly(std::initializer_list<GenPoint> points)
{
    AppPoly poly;
    for (const GenPoint& p : points)
        poly.AddPoint(&p);
    return poly;
}

}  // namespace polytest
