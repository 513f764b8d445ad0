#pragma once

#include "cmn/core/ConfigMgr.h"
#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/EditState.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "testsupport/FakeDesign.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The stand-ins of the interactive editing tests: a port that keeps what is drawn in XOR
// as a picture in which a second drawing removes the first, the display, the view, the
// select tool, the dialogs, the macro recorder and the application.
namespace edittest {

inline std::string Text(const GenPoint& p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Every primitive is kept as a text with its geometry and colour. Primitives drawn
// with the XOR pen toggle in `xorImage`: drawing one twice leaves nothing. The others
// are appended to `painted` with their raster operation.
class XorPort : public model::DrawPort {
public:
    void Message(int id) override { painted.push_back("msg " + std::to_string(id)); }
    bool SelectPen(int style, int width, COLORREF colour) override
    {
        penStyle = style;
        penWidth = width;
        penColour = colour;
        return true;
    }
    bool GetPen(int* style, int* width, COLORREF* colour) override
    {
        *style = penStyle;
        *width = penWidth;
        *colour = penColour;
        return true;
    }
    bool ScaleLengthToDevice(int* length) override
    {
        *length = static_cast<int>(*length * deviceScale);
        return true;
    }
    int ScaleLengthToWorld(int pixels) override { return pixels * worldPerPixel; }
    int ScaleHeightToWorld(int pixels) override { return pixels * worldPerPixel; }
    void MoveTo(const GenPoint& p) override { from = p; }
    void LineTo(const GenPoint& p) override
    {
        Put("line " + Text(from) + "-" + Text(p) + Pen());
        from = p;
    }
    void Rectangle(const GenRect& r) override
    {
        Put("rect " + Text(GenPoint(r.x1, r.y1)) + "-" + Text(GenPoint(r.x2, r.y2)) + Pen());
    }
    void DrawWideSegment(const GenPoint& a, const GenPoint& b, int width, COLORREF colour, int style) override
    {
        Put("segment " + Text(a) + "-" + Text(b) + Wide(width, colour, style));
    }
    void DrawWidePolyline(const GenPoint& a, const GenPoint& b, int width, COLORREF colour, int style) override
    {
        Put("path " + Text(a) + "-" + Text(b) + Wide(width, colour, style));
    }
    using model::DrawPort::Arc;
    void Arc(const AppArc* arc) override
    {
        arcAngles.emplace_back(arc->GetStartAngle(), arc->GetEndAngle());
        Put("arc " + ArcText(*arc) + Pen());
    }
    void DrawArcOutline(const VaskoArc* arc) override
    {
        Put("band " + ArcText(arc->arc) + " w" + std::to_string(arc->width) + Pen());
    }

    static std::string ArcText(const AppArc& arc)
    {
        return Text(arc.center) + " " + Text(arc.start) + " " + Text(arc.end);
    }

    // The XOR picture as it stands, sorted.
    std::vector<std::string> XorPicture() const
    {
        std::vector<std::string> out;
        for (const auto& [what, count] : xorImage)
            if (count % 2 != 0)
                out.push_back(what);
        return out;
    }

    std::map<std::string, int> xorImage;
    std::vector<std::string> painted;
    // Every primitive in order, XOR or not.
    std::vector<std::string> log;
    // The start and end angle of every arc drawn with the pen.
    std::vector<std::pair<int, int>> arcAngles;
    int penStyle = 0;
    int penWidth = 0;
    COLORREF penColour = 0;
    double deviceScale = 1.0;
    int worldPerPixel = 10;
    GenPoint from;

private:
    std::string Pen() const { return " pen" + std::to_string(penWidth) + " c" + std::to_string(penColour); }
    static std::string Wide(int width, COLORREF colour, int style)
    {
        return " w" + std::to_string(width) + " c" + std::to_string(colour) + " s" + std::to_string(style);
    }
    void Put(const std::string& what)
    {
        log.push_back(what);
        if (rop == kRopXorPen) {
            if (++xorImage[what] % 2 == 0)
                xorImage.erase(what);
        } else {
            painted.push_back(what + " rop" + std::to_string(rop));
        }
    }
};

class Display : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return 0x000000; }
    std::uint32_t GetSelectionColor() override { return 0x0000FF; }
    std::uint32_t GetFixedColor() override { return 0x00FF00; }
    std::uint32_t PaletteColor(int index) const override { return 0x100 + static_cast<std::uint32_t>(index); }
    std::uint32_t GetLayerColor(int layer, int entry) const override
    {
        return 0x10000 * static_cast<std::uint32_t>(entry) + static_cast<std::uint32_t>(layer);
    }
    bool UseFixedColor() override { return true; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }
    bool UseDimmedColors() override { return dimmed; }
    bool UseMergePen() override { return mergePen; }
    bool OutlineOnly() override { return outlineOnly; }
    bool DrawLinesAsSegments() override { return segments; }

    bool dimmed = false;
    bool mergePen = false;
    bool outlineOnly = false;
    bool segments = false;
};

// A view whose drawing cursor is shown until hidden.
class View : public model::ViewLinks {
public:
    void Invalidate(const GenRect&, bool) override {}
    bool ShowSoftwareCursor(bool show) override
    {
        const bool was = cursorShown;
        cursorShown = show;
        ++cursorCalls;
        return was;
    }

    bool cursorShown = true;
    int cursorCalls = 0;
};

using modeltest::MenuRecorder;

class Defaults : public model::DefaultObjects {
public:
    DrawObj* GetDefaultObject(int kind) override
    {
        auto it = objects.find(kind);
        return it == objects.end() ? nullptr : it->second.get();
    }
    void SetDefaultObject(DrawObj* obj) override { objects[obj->kind].reset(obj); }

    std::map<int, std::unique_ptr<DrawObj>> objects;
};

// The select tool: a selection in order, the anchor of the last pick, and the
// patterns it was asked to apply (each applied to every selected object).
class SelectTool : public model::SelectToolLinks {
public:
    std::vector<DrawObj*> GetSelection(::SelectTool*) override { return selection; }
    bool IsSelected(const DrawObj* obj) override
    {
        for (DrawObj* s : selection)
            if (s == obj)
                return true;
        return false;
    }
    GenPoint GetAnchorPoint() override { return anchor; }
    bool AllSelectedHaveLayer() override { return allHaveLayer; }
    bool ApplyToSelection(const DrawObj* pattern) override
    {
        ++applied;
        if (refuse)
            return false;
        for (DrawObj* obj : selection)
            obj->ApplyProperties(pattern);
        return true;
    }

    std::vector<DrawObj*> selection;
    GenPoint anchor;
    bool allHaveLayer = true;
    bool refuse = false;
    int applied = 0;
};

// Dialogs that answer as scripted, after an optional edit of the pattern.
class Dialogs : public model::PropertyDialogs {
public:
    int RunLineDialog(Line* pattern, bool selectionMode, double length) override
    {
        ++runs;
        lastSelectionMode = selectionMode;
        lastLength = length;
        if (editLine)
            editLine(*pattern);
        return answer;
    }
    int RunArcDialog(VaskoArc* pattern, bool fromSelection) override
    {
        ++runs;
        lastSelectionMode = fromSelection;
        if (editArc)
            editArc(*pattern);
        return answer;
    }

    int answer = 1;
    int runs = 0;
    bool lastSelectionMode = false;
    double lastLength = 0;
    std::function<void(Line&)> editLine;
    std::function<void(VaskoArc&)> editArc;
};

// Records commands as the macro file would hold them: "Keyword name=value ...".
class Macros : public model::MacroLinks {
public:
    bool BeginCommand(const char* keyword) override
    {
        if (!recording)
            return false;
        commands.emplace_back(keyword);
        return true;
    }
    bool WriteArgument(const char* name, const char* value) override
    {
        commands.back() += std::string(" ") + name + "=" + value;
        return true;
    }
    bool EndCommand() override
    {
        commands.back() += ";";
        return true;
    }
    void ReportError(const char* command) override { errors.emplace_back(command); }

    bool recording = true;
    std::vector<std::string> commands;
    std::vector<std::string> errors;
};

class Application : public model::ApplicationLinks {
public:
    int GetAppKind() override { return kind; }
    int kind = 400;
};

class EditDesign : public testsupport::FakeDesign {
public:
    EditDesign()
    {
        editHandles = &handles;
        netLinks = &nets;
    }

    EditHandles handles;
    modeltest::FakeNetMgr nets;
};

// Installs every stand-in for the test's life and leaves the program's edit state,
// editing links and configuration as they were at start-up.
class EditContext {
public:
    EditContext()
        : scope(&design, model::ActiveContext{&view, &menus, &display, &defaults}, &port)
    {
        model::Edit().Reset();
        model::Editing() = model::EditingLinks{&tool, &dialogs, &macros, &application};
        std::fill(std::begin(config.lineModes), std::end(config.lineModes), 1);
        SetConfigMgr(&config);
        port.BeginDraw();
    }
    ~EditContext()
    {
        model::Edit().Reset();
        model::Editing() = model::EditingLinks{};
        SetConfigMgr(nullptr);
    }
    EditContext(const EditContext&) = delete;
    EditContext& operator=(const EditContext&) = delete;

    EditDesign design;
    XorPort port;
    Display display;
    View view;
    MenuRecorder menus;
    Defaults defaults;
    SelectTool tool;
    Dialogs dialogs;
    Macros macros;
    Application application;
    ConfigMgr config;
    modeltest::ActiveScope scope;
};

}  // namespace edittest
