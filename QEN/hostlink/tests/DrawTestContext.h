#pragma once

#include "QEN/hostlink/PlacementDisplay.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "testsupport/ActiveContextWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The port and display stand-ins of the drawing tests of placement objects: a port that
// writes what it is asked to draw, in world coordinates, and display settings whose every
// colour is told apart. While a context lives its port is the current port and its display
// the model's and the program's.
namespace drawtest {

constexpr std::uint32_t kBackground = 0x000001;
constexpr std::uint32_t kSelection = 0x000002;
constexpr std::uint32_t kFixed = 0x000003;
constexpr std::uint32_t kHighlight = 0x000004;
constexpr std::uint32_t kConnection = 0x000005;
constexpr std::uint32_t kKeepout = 0x000006;
// Palette entry i is 0x100 + i; value kind k of layer n is 0x10000 * n + k.
constexpr std::uint32_t Palette(int index)
{
    return 0x100 + static_cast<std::uint32_t>(index);
}
constexpr std::uint32_t LayerValue(int layer, int kind)
{
    return 0x10000 * static_cast<std::uint32_t>(layer) + static_cast<std::uint32_t>(kind);
}

inline std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// Lines: "rop 7", "pen <style> <width> <colour>", "move x,y", "line x,y", "wide x,y-x,y w
// <colour>", "fill n".
class RecordingPort : public model::DrawPort {
public:
    RecordingPort() { BeginDraw(); }
    ~RecordingPort() override { EndDraw(); }

    void Message(int id) override { log.push_back("msg " + std::to_string(id)); }
    int SetROP2(int op) override
    {
        log.push_back("rop " + std::to_string(op));
        return model::DrawPort::SetROP2(op);
    }
    bool SelectPen(int style, int width, COLORREF colour) override
    {
        log.push_back("pen " + std::to_string(style) + " " + std::to_string(width) + " " + Hex(colour));
        return true;
    }
    void MoveTo(const GenPoint& p) override { log.push_back("move " + Text(p)); }
    void LineTo(const GenPoint& p) override { log.push_back("line " + Text(p)); }
    void Polygon(const GenPoint*, int count) override { log.push_back("fill " + std::to_string(count)); }
    void Polyline(const GenPoint*, int count, bool) override { log.push_back("poly " + std::to_string(count)); }
    void DrawWidePolyline(const GenPoint& a, const GenPoint& b, int width, COLORREF colour, int) override
    {
        log.push_back("wide " + Text(a) + "-" + Text(b) + " " + std::to_string(width) + " " + Hex(colour));
    }
    void DrawWideSegment(const GenPoint& a, const GenPoint& b, int width, COLORREF colour, int) override
    {
        DrawWidePolyline(a, b, width, colour, 0);
    }

    // Brushes and background modes go to a log of their own: "brush solid|hatched
    // <colour>", "bk <mode>".
    bool UsePen(COLORREF colour, bool hatched) override
    {
        fills.push_back(std::string("brush ") + (hatched ? "hatched " : "solid ") + Hex(colour));
        return true;
    }
    int SetBkMode(int mode) override
    {
        fills.push_back("bk " + std::to_string(mode));
        const int previous = bkMode;
        bkMode = mode;
        return previous;
    }

    static std::string Text(const GenPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    std::vector<std::string> log;
    std::vector<std::string> fills;
    int bkMode = 2;
};

class Display : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return kBackground; }
    std::uint32_t GetSelectionColor() override { return kSelection; }
    std::uint32_t GetFixedColor() override { return kFixed; }
    std::uint32_t PaletteColor(int index) const override { return Palette(index); }
    std::uint32_t GetLayerColor(int layer, int kind) const override { return LayerValue(layer, kind); }
    bool UseFixedColor() override { return useFixedColor; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }

    bool useFixedColor = true;
};

class Placement : public hostlink::PlacementDisplay {
public:
    std::uint32_t GetHighlightColor() override { return kHighlight; }
    std::uint32_t GetConnectionColor() override { return kConnection; }
    std::uint32_t GetRoomSide3Color() override { return kKeepout; }
    std::uint32_t GetType10PadColor() override { return 0; }
    bool MarkType10Pads() override { return false; }
    std::uint32_t GetMarkAColor() override { return 0; }
    std::uint32_t GetMarkBColor() override { return 0; }
    bool ShowRefDesLabels() override { return false; }
    int GetMaxRefDesLabelHeight() override { return 0; }
    bool GetDisplayFlag() override { return false; }
};

// The display links and the placement settings in one, as the program's display manager.
class DisplayAndPlacement : public Display, public Placement {};

struct Context {
    Context()
    {
        testsupport::SetActivePort(&port);
        model::Active().display = &display;
    }
    ~Context()
    {
        model::Active().display = nullptr;
        testsupport::SetActivePort(nullptr);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The log since the last call.
    std::vector<std::string> Drawn()
    {
        std::vector<std::string> drawn;
        drawn.swap(port.log);
        return drawn;
    }

    RecordingPort port;
    DisplayAndPlacement display;
    Placement& placement = display;
};

}  // namespace drawtest
