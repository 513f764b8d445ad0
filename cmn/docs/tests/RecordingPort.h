/*
 * Takes drawing calls and keeps them in public lists instead of painting, so that a test can draw
 * something and then look at what arrived. Points and lengths are converted with one whole-number
 * scale, and the pen last selected is handed back on request. Lines, texts, pens and messages each
 * go to their own list in call order.
 */
#pragma once

#include "cmn/model/objects/DrawPort.h"
#include "platform/GdiFont.h"

#include <string>
#include <vector>

namespace testsupport {

// A drawing port that records what is drawn on it. World to device: x / scale and
// deviceHeight - y / scale, so world (0, 0) is the device's bottom-left corner.
class RecordingPort : public model::DrawPort {
public:
    struct Segment {
        GenPoint from;
        GenPoint to;
        int width;
        COLORREF colour;
    };
    struct Pen {
        int style;
        int width;
        COLORREF colour;
    };
    // A text drawn at a point fills the point and leaves the box at its default; a text drawn in a
    // rectangle does the opposite.
    struct Text {
        platform::LogFont font;
        GenPoint at;
        GenRect box;
        std::string text;
        COLORREF colour;
        bool transparent;
    };

    explicit RecordingPort(int worldPerPixel = 1, int height = 1000) : scale(worldPerPixel), deviceHeight(height)
    {
        BeginDraw();
    }

    using model::DrawPort::WorldToDevice;
    void Message(int stringId) override { messages.push_back(stringId); }
    bool WorldToDevice(GenPoint* point) override
    {
        // Whole-number division drops the remainder: with scale 10 and height 1000, world (25, 40)
        // becomes (2, 996). The scale must not be zero.
        point->Set(point->x / scale, deviceHeight - point->y / scale);
        return true;
    }
    bool DeviceToWorld(GenPoint* point) override
    {
        // The way back cannot restore a dropped remainder: (2, 996) becomes (20, 40), not (25,
        // 40).
        point->Set(point->x * scale, (deviceHeight - point->y) * scale);
        return true;
    }
    // A length shorter than the scale becomes 0.
    bool ScaleLengthToDevice(int* length) override
    {
        *length /= scale;
        return true;
    }
    bool ScaleHeightToDevice(int* length) override
    {
        *length /= scale;
        return true;
    }
    bool GetPen(int* style, int* width, COLORREF* colour) override
    {
        // Until a pen is selected the call fails and leaves the caller's values as they were.
        if (!hasPen)
            return false;
        *style = pen.style;
        *width = pen.width;
        *colour = pen.colour;
        return true;
    }
    bool SelectPen(int style, int width, COLORREF colour) override
    {
        pen = {style, width, colour};
        hasPen = true;
        // Repeated selections of the same pen are listed too, so tests can count them.
        pensSelected.push_back(pen);
        return true;
    }
    void DrawPolylineRaw(const GenPoint* points, int count) override
    {
        // The points are copied, so the caller may reuse its array afterwards.
        polylines.emplace_back(points, points + count);
        // The flags are noted at the moment of drawing, as they may change later. Polylines and
        // wide segments share this list, so its index follows the order of both together.
        mirrorFlagsAtDrawing.push_back(mirrorX || mirrorY);
    }
    void DrawWideSegment(const GenPoint& from, const GenPoint& to, int width, COLORREF colour, int) override
    {
        segments.push_back({from, to, width, colour});
        mirrorFlagsAtDrawing.push_back(mirrorX || mirrorY);
    }
    bool GetTextMetrics(const platform::LogFont&, platform::FontMetrics* out) override
    {
        *out = metrics;
        return true;
    }
    void TextOut(const platform::LogFont& font, const GenPoint& at, std::string_view text, COLORREF colour,
                 bool transparent) override
    {
        // The text arrives as a view that owns nothing, so a copy is kept.
        texts.push_back({font, at, {}, std::string(text), colour, transparent});
    }
    void DrawTextInRect(const platform::LogFont& font, const GenRect& box, std::string_view text, COLORREF colour,
                        bool transparent) override
    {
        texts.push_back({font, {}, box, std::string(text), colour, transparent});
    }

    int scale;
    int deviceHeight;
    bool hasPen = false;
    Pen pen{};
    // Returned for whatever font is asked about; a test sets it beforehand to control text
    // measurements.
    platform::FontMetrics metrics;

    std::vector<std::vector<GenPoint>> polylines;
    std::vector<Segment> segments;
    std::vector<Pen> pensSelected;
    std::vector<Text> texts;
    std::vector<bool> mirrorFlagsAtDrawing;
    std::vector<int> messages;
};

}  // namespace testsupport
