#pragma once

#include "platform/Dc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A device context that draws nothing and writes one line per call into a log, for tests
// of the code that drives a context: "LineTo 3 4", "Rectangle 0 0 10 10", "SelectPen 0 1
// 0xff". Its font is a fixed-pitch stand-in: a cell of the logical height (12 when the
// height is 0), characters 0x20 to 0xFF each half a cell wide unless `widths` says
// otherwise; `abc` gives A, B and C widths of single characters (A 0, C 0 otherwise).
class RecordingDc : public Dc {
public:
    explicit RecordingDc(int width = 640, int height = 480, int dpiX = 96, int dpiY = 96,
                         int technology = kTechnologyRasterDisplay);
    RecordingDc(std::shared_ptr<std::vector<std::string>> log, const std::string& prefix, int width, int height,
                int dpiX, int dpiY, int technology);

    int Technology() const override { return m_technology; }
    const std::vector<std::string>& Log() const { return *m_log; }
    void ClearLog() { m_log->clear(); }

    DcPen SelectPen(const DcPen& pen) override;
    DcBrush SelectBrush(const DcBrush& brush) override;
    LogFont SelectFont(const LogFont& font) override;
    int SetRop2(int rop) override;
    int SetBkMode(int mode) override;
    DcColour SetTextColour(DcColour colour) override;
    void SetClipRect(const DcRect* clip) override;
    DcPoint MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) override;
    void Polygon(const DcPoint* points, int count) override;
    void Polyline(const DcPoint* points, int count) override;
    void SetPixel(int x, int y, DcColour colour) override;
    void PatBlt(int x, int y, int width, int height) override;
    void BitBlt(int x, int y, int width, int height, Dc& source, int sourceX, int sourceY) override;
    void TextOut(int x, int y, std::string_view text) override;
    void TextOutMirrored(int x, int y, std::string_view text, int axisX) override;
    void DrawTextEx(std::string_view text, const DcRect& box, unsigned flags) override;
    bool GetTextMetrics(TextMetrics* metrics) override;
    bool GetCharWidths(int first, int last, int* widths) override;
    bool GetCharAbcWidths(int first, int last, AbcWidth* widths) override;
    std::unique_ptr<Dc> CreateCompatible(int width, int height) override;

    std::map<int, int> widths;
    std::map<int, AbcWidth> abc;
    // How often the width tables were asked for.
    int widthQueries = 0;

private:
    void Write(const std::string& line);
    int CellHeight() const;
    int AdvanceOf(int code) const;

    std::shared_ptr<std::vector<std::string>> m_log;
    std::string m_prefix;
    int m_technology;
};

}  // namespace platform
