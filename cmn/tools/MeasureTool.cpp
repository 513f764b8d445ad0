/*
 * Drives one measuring line through press, drag and release, and writes the distances between its
 * ends to the status line. A press erases the old line, opens a draw bracket held in
 * gestureDrawing and sets the state to measuring; moves pass through PlaceTool and refresh the
 * readout; release or EndMeasure closes the bracket and returns to idle. Drawing within a gesture
 * has to happen before gestureDrawing is reset.
 */
#include "cmn/tools/MeasureTool.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "cmn/model/geometry/GeomEntry.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Line.h"
#include "gen/GenAssert.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kValueSize = 20;

std::string Format(double value, int unit, int metricDecimals)
{
    char text[kValueSize] = "";
    bool formatted = false;
    if (unit == kUnitMm) {
        // A configured 4 is used as it is, while 1 or 7 falls back to 3 decimals.
        const int precision =
            metricDecimals >= MeasureTool::kFewestDecimals && metricDecimals <= MeasureTool::kMostDecimals
                ? metricDecimals
                : MeasureTool::kDefaultDecimals;
        formatted = FormatUnitValue(value, text, sizeof text, kUnitMm, false, precision, true);
    } else {
        formatted = FormatUnitValue(value, text, sizeof text, unit, false, 1, false);
    }
    GEN_CHECK(formatted);
    return text;
}

}  // namespace

MeasureTool::MeasureTool() : PlaceTool(kMeasureTool)
{
    SetPromptId(kPromptIdle);
    MakeLine();
}

MeasureTool::~MeasureTool()
{
    // The order matters: EndMeasure closes a gesture's bracket, then the line is erased in a
    // bracket of its own, and only then is the object deleted.
    EndMeasure();
    Line* line = MeasuringLine();
    if (GEN_CHECK(line != nullptr))
        EraseInOwnBracket(line);
    DeletePlacedObject();
}

void MeasureTool::MakeLine()
{
    SetPlacedObject(new Line(1, Line::kContinuous));
}

Line* MeasureTool::MeasuringLine() const
{
    return static_cast<Line*>(GetPlacedObject());
}

bool MeasureTool::OnLButtonDown(const GenPoint& point, bool inside)
{
    Line* line = MeasuringLine();
    if (!inside || !line)
        return false;
    model::DrawPort* port = GetPort();
    if (!port)
        return false;
    // The previous measurement's line comes off the screen first.
    if (!port->IsDrawing())
        EraseInOwnBracket(line);
    SetStatusText(CString(""));
    // Without a bracket the press is dropped before the state changes, so the tool stays idle.
    if (!OpenGestureDrawing(port))
        return false;
    const bool pressed = PlaceTool::OnLButtonDown(point, inside);
    // The readout is taken from the line's ends, so it follows the base class's handling of the
    // press.
    UpdateReadout();
    state = kMeasuring;
    SetPromptId(kPromptMeasuring);
    return pressed;
}

bool MeasureTool::OnMouseMove(const GenPoint& point, bool buttonDown, bool track)
{
    if (!buttonDown || !track || !MeasuringLine() || !IsPortDrawing())
        return true;
    GEN_CHECK(state == kMeasuring);
    PlaceTool::OnMouseMove(point, buttonDown, track);
    UpdateReadout();
    return true;
}

bool MeasureTool::OnLButtonUp(const GenPoint& point, bool inside)
{
    Line* line = MeasuringLine();
    if (!GEN_CHECK(line != nullptr))
        return false;
    GenPoint a;
    GenPoint b;
    line->GetEndpoints(&a, &b);
    // A press without a drag leaves both ends equal; the pointer is released and the base class
    // does not see the button-up.
    if (a == b) {
        ReleaseView();
    } else {
        PlaceTool::OnLButtonUp(point, inside);
        if (inside && IsPortDrawing()) {
            line->SetDragging(true);
            line->Erase(GetPort());
        } else if (!inside) {
            SoundBeep();
            char text[256] = "";
            if (GEN_CHECK(LoadResourceString(kMessageOutside, text, sizeof text)))
                SetStatusText(CString(text));
            line->Set(0, 0, 0, 0, 1, 0);
        }
    }
    // The bracket closes only now because the erase above still draws on the port.
    gestureDrawing.reset();
    state = kIdle;
    SetPromptId(kPromptIdle);
    return false;
}

bool MeasureTool::OnRButtonUp(const GenPoint& point, bool inside)
{
    if (state != kMeasuring)
        return true;
    PlaceTool::OnRButtonUp(point, inside);
    // The fresh line is in place before EndMeasure runs. The state is still measuring at that
    // point, so EndMeasure also releases the view and empties the readout.
    MakeLine();
    EndMeasure();
    return true;
}

bool MeasureTool::SnapsToGrid() const
{
    return ACursor::IsViewCursorEnabled();
}

void MeasureTool::Deactivate()
{
    // Only the picture goes; the line stays the placed object.
    if (Line* line = MeasuringLine())
        EraseInOwnBracket(line);
}

void MeasureTool::EndMeasure()
{
    model::DrawPort* port = GetPort();
    GEN_CHECK(port != nullptr);
    // When idle, the status text is left alone, so a finished readout survives this call.
    if (state == kMeasuring) {
        // A tool taken away while the button is held must not keep the pointer.
        ReleaseView();
        SetStatusText(CString(""));
    } else {
        GEN_CHECK(state == kIdle);
    }
    gestureDrawing.reset();
    state = kIdle;
}

void MeasureTool::UpdateReadout()
{
    const Line* line = MeasuringLine();
    if (!GEN_CHECK(line != nullptr))
        return;
    GenPoint a;
    GenPoint b;
    line->GetEndpoints(&a, &b);
    const ConfigMgr* config = GetConfigMgr();
    const int unit = config ? config->displayUnit : kUnitMil;
    // The size is checked before indexing, so a missing or short configuration gives the default
    // of 3 decimals.
    const int decimals = config && static_cast<int>(config->integers.size()) > ConfigMgr::kMetricDecimals
                             ? config->integers[ConfigMgr::kMetricDecimals]
                             : kDefaultDecimals;
    SetStatusText(CString(Readout(a, b, unit, decimals).c_str()));
}

std::string MeasureTool::Readout(const GenPoint& a, const GenPoint& b, int unit, int metricDecimals)
{
    // The conversion to double comes before the subtraction, so far-apart coordinates cannot
    // overflow an int. Ends (0, 0) and (3, -4) give 3 and 4 here.
    const double dx = std::abs(static_cast<double>(a.x) - b.x);
    const double dy = std::abs(static_cast<double>(a.y) - b.y);
    const double t = PointDistance(a, b);
    const std::string x = Format(dx, unit, metricDecimals);
    const std::string y = Format(dy, unit, metricDecimals);
    const std::string s = Format(t, unit, metricDecimals);
    char text[64] = "";
    // Each value is padded to 5 characters and cut at 10, so the text is at most 38 characters and
    // fits the buffer.
    std::snprintf(text, sizeof text, "x=%5.10s y=%5.10s t=%5.10s", x.c_str(), y.c_str(), s.c_str());
    return text;
}
