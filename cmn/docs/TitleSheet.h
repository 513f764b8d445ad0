#pragma once

#include "cmn/docs/DrawCollection.h"
#include "cmn/model/objects/TitleSheet.h"
#include "gen/GenPoint.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>

class Field;
class FileObj;
class RptWritr;
class StyleObj;
class Variant;

namespace docs {

// The drawing frame of a sheet: an outer border, an optional zone border whose strips
// carry zone labels (letters one way, numbers the other), and a title block, a
// collection of texts, lines and fields showing the design's title information. The
// design and every layer may own one. Border and zones are generated on every draw and
// never saved.
//
// Record: type 93 (name, scale, then the frame and zone settings), followed by the
// title block's collection records when there is one.
class TitleSheet : public ::TitleSheet {
public:
    static constexpr int kRecordType = 93;
    // Name buffer of the record: at most 260 characters.
    static constexpr int kNameBufferSize = 261;
    // Zone label styles and orders.
    static constexpr int kLetters = 1;
    static constexpr int kNumbers = 2;

    struct Zones {
        std::int32_t count;
        std::int32_t style;
        std::int32_t order;
    };

    // The frame inset by 500 mil on every side of the active design's workspace.
    TitleSheet();
    TitleSheet(const TitleSheet&) = delete;
    TitleSheet& operator=(const TitleSheet&) = delete;
    ~TitleSheet() override;

    virtual bool Read(FileObj* store);
    // The colour border, zones and title block are drawn in.
    virtual std::uint32_t GetColour() const;
    // The lines BuildBorder makes, then the title block's report.
    virtual bool WriteReport(RptWritr* writer, int units, const char* prefix, bool flag, int value);

    bool Write(FileObj* store) const;
    bool WriteReportRecord(RptWritr* writer, bool visible);

    void SetFrame(bool showBorder, int height, int width, const GenPoint& origin);
    void SetHeight(int height);
    void SetWidth(int width);
    // Each coordinate is taken only when it is not negative.
    void SetOrigin(const GenPoint& origin);
    void SetAnchor(const GenPoint& anchor);
    void SetShowBorder(bool show) { showBorder = show ? 1 : 0; }
    void SetShowZones(bool show) { showZones = show ? 1 : 0; }
    // The count unless -1, style and order unless 0.
    void SetXZones(const Zones& zones);
    void SetYZones(const Zones& zones);
    void SetTextStyleId(int id) { textStyleId = static_cast<std::int16_t>(id); }
    void SetLineWidth(int width) { lineWidth = width; }
    void SetScale(double value) { scale = value; }
    void SetName(const char* text) { name = text ? text : ""; }
    CString GetName() const { return name; }

    // Everything but the generated border and zones; the title block is cloned.
    void CopyFrom(const TitleSheet& other);
    // Regenerates the border lines and, with zone counts, the zone border and labels.
    void BuildBorder();
    void DrawBorder(model::DrawPort* port, std::uint32_t colour);
    void Draw(model::DrawPort* port, std::uint32_t colour);
    // Draws the frame and the title block, whose variant fields show the variant.
    void DrawWithVariant(model::DrawPort* port, Variant* variant);
    void DrawWithVariant(model::DrawPort* port);
    // The lower-right corner of the frame (inside the zone strips when shown); false
    // with (0, 0) for a frame without extent.
    bool GetTitleBlockCorner(GenPoint* out) const;
    static CString FormatZoneLabel(int index, int style, int order, int count);
    // "[" + x label + y label + "]", "?" for an unknown label.
    CString FormatZoneReference(const GenPoint& point) const;
    // Asks the design for the named title block; false, keeping the old one, when the
    // design has none.
    bool LoadTitleBlock(const char* blockName, int argument);
    // Refreshes the title block's fields: all of them, or those named like `changed`.
    void UpdateFields(const Field* changed);
    bool UsesStyle(const StyleObj* style) const;
    void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle);

    DrawCollection* GetTitleBlock() const { return titleBlock.get(); }
    const DrawCollection& GetBorder() const { return border; }
    const DrawCollection& GetZones() const { return zones; }
    int GetHeight() const { return height; }
    int GetWidth() const { return width; }
    GenPoint GetOrigin() const { return origin; }
    GenPoint GetAnchor() const { return anchor; }
    Zones GetXZones() const { return {xZoneCount, xZoneStyle, xZoneOrder}; }
    Zones GetYZones() const { return {yZoneCount, yZoneStyle, yZoneOrder}; }
    bool IsBorderShown() const { return showBorder != 0; }
    bool AreZonesShown() const { return showZones != 0; }
    int GetTextStyleId() const { return textStyleId; }
    double GetScale() const { return scale; }
    int GetLineWidth() const { return lineWidth; }

private:
    // Twice the height of the zone labels' font; 0 (reported) without style or font.
    int ZoneStripWidth() const;
    // The order argument of the y labels: they count from the top.
    int YLabelOrder() const { return yZoneOrder == 1 ? 2 : 1; }

    CString name;
    std::unique_ptr<DrawCollection> titleBlock;
    double scale = 1.0;
    std::int32_t lineWidth = 25400;
    DrawCollection border;
    DrawCollection zones;
    std::int32_t yZoneCount = 1;
    std::int32_t yZoneStyle = kNumbers;
    std::int32_t yZoneOrder = 1;
    std::int32_t xZoneCount = 1;
    std::int32_t xZoneStyle = kLetters;
    std::int32_t xZoneOrder = 1;
    std::uint8_t showZones = 0;
    std::int16_t textStyleId = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
    GenPoint origin;
    std::uint8_t showBorder = 0;
    GenPoint anchor;
};

}  // namespace docs
