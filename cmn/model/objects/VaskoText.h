#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class DrawPort;
class TextFont;
class TextFontStyle;
}  // namespace model
class AString;
class VaskoArray;

// The drawable text of the design: a string placed at an anchor with a justification,
// a rotation (tenths of a degree), a mirror state and a text style of the design. The
// base of attributes and documentation fields. Its box always holds the text's current
// extent, turned and mirrored, for the locator and the views. Stored as record type 14
// (text, rotation, justification, style id, a reserved byte, right-reading), then the
// anchor as a point record and the drawable base's records.
//
// In a property pattern every field may be "mixed": -1 for rotation, justification,
// style id and either anchor coordinate, mirror state 2, right-reading 2, no text.
class VaskoText : public DrawObj {
public:
    static constexpr int kMaxTextLength = 1999;
    // Bytes of the buffers that hold one text with its terminator, with room to spare.
    static constexpr int kTextBufferSize = kMaxTextLength + 2;
    static constexpr int kDisplayBufferSize = 2000;
    static constexpr int kMixed = -1;
    static constexpr std::uint8_t kRightReadingMixed = 2;
    static constexpr std::uint8_t kMirrorMixedByte = 255;

    // Justification codes: low two bits horizontal (left, centre, right), next two
    // vertical (bottom, middle, top).
    enum Justification : std::int32_t {
        kBottomLeft = 0,
        kBottomCentre = 1,
        kBottomRight = 2,
        kMiddleLeft = 4,
        kMiddleCentre = 5,
        kMiddleRight = 6,
        kTopLeft = 8,
        kTopCentre = 9,
        kTopRight = 10,
    };
    static bool IsValidJustification(int code);
    static int HorizontalPart(int code) { return code & 3; }
    static int VerticalPart(int code) { return (code >> 2) & 3; }
    // The report keyword's string id of a justification other than bottom left; 0 for
    // any other code.
    static unsigned JustificationNameId(int code);

    // Anchor, rotation, justification and mirror byte (255 mixed, other non-zero
    // mirrored) given to a text at once.
    struct Placement {
        GenPoint point;
        std::int32_t rotation = 0;
        std::int32_t justification = 0;
        std::uint8_t mirror = 0;
    };

    // Style id 0 (VaskoText) or the one given (VaskoTextWithStyle).
    VaskoText();
    explicit VaskoText(int styleId);
    // Takes the drawable part and every field of the source, with its own copy of the text.
    VaskoText(const VaskoText& other);
    VaskoText& operator=(const VaskoText&) = delete;
    ~VaskoText() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    // False (and no text) when the text is missing or longer than 1999 characters.
    bool SetText(const char* text);
    // Copies at most length - 1 characters, always terminated; the characters copied.
    int GetText(char* buffer, int length) const;
    void GetTextString(AString* out) const;
    std::string GetTextString() const;
    // Null when the text has none.
    const char* TextData() const { return text.get(); }
    bool HasText() const { return text != nullptr; }

    bool SetStyleId(int id);
    // The text's style in the design's text-style manager, else in its second style
    // manager, else the current text style; null (reported) when there is none.
    model::TextFontStyle* GetStyle() const;
    // The font the text is measured and drawn with; null (reported) when the style
    // lacks it.
    model::TextFont* GetDisplayFont(const model::TextFontStyle* style) const;
    // With keepAnchor false the anchor moves so that the text stays where it is.
    void SetJustification(int code, bool keepAnchor);
    void SetPositionPoint(const GenPoint& point) { position = point; }
    void SetPosition(int x, int y) { position.Set(x, y); }
    // -1 stores mixed; any other value on when non-zero.
    void SetRightReading(int state);
    // -1 for mixed, else 0 or 1.
    int GetRightReading() const;
    void ApplyPlacement(const Placement& placement);
    // Makes target a copy of this text; the target keeps its own kind and serial number.
    bool CopyTo(VaskoText* target) const;

    // The unrotated, unmirrored box of the text at its anchor; unchanged when the
    // text is empty or the style gives no font.
    void ComputeTextBox(GenRect* out, const model::TextFontStyle* style) const;
    void UpdateBoundingBox(const model::TextFontStyle* style);
    // ComputeTextBox with the text's own style.
    void GetTextBox(GenRect* out) const;

    // The text without its overbar markers: at most size - 1 bytes, terminated.
    static char* ConvertForDisplay(const char* source, char* buffer, int size);
    static void ConvertStringForDisplay(std::string* io);
    // One new text per non-empty line; the caller owns the array and its texts.
    VaskoArray* ExplodeLines() const;
    // The text with its line breaks in the export form, in pieces of at most 250
    // characters.
    static void SplitForExport(const char* source, std::vector<std::string>* out);
    // The anchor in the unit, shifted for a right-reading text.
    void GetExportOrigin(int unit, double* x, double* y) const;

    bool IsEqual(const DrawObj* other) const override;
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    void SetFixed(std::int8_t state) override;
    void ComputeBoundingBox() override;
    bool GetPolygon(AppPoly* out, int layer, int expand, int mode) const override;
    Shape* CreateShape(int layer, int clearance, int mode) override;
    bool UsesStyle(const StyleObj* style) const override;
    void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle) override;
    bool CheckStyle(const StyleObj* style) override;
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Erase(model::DrawPort* port) override;
    bool WriteReport(RptWritr* writer, int units, const char* prefix, bool, int) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    bool Flip(const GenPoint* axis, int) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int flag) override;
    bool GetSnapPoint(GenPoint* io) override;
    bool UnpackFromExchange() override;
    bool PackToExchange(int, int arg) override;

    bool IsMirrored() const { return GetMirrored() != 0; }
    void SetMirrorState(int value);

    std::int32_t rotation = 0;
    GenPoint position;
    std::int32_t justification = kBottomLeft;
    std::int32_t styleId = 0;
    std::uint8_t rightReading = 0;

protected:
    // Drops the text; the pattern form of "no text".
    void ClearText() { text.reset(); }

private:
    // Lays the text out on the port with the pen already selected.
    void DrawLayout(model::DrawPort* port, model::TextFont* font, const model::TextFontStyle* style, std::uint32_t colour);
    void DrawGreeked(model::DrawPort* port, const model::TextFontStyle* style);
    void DrawRun(model::DrawPort* port, model::TextFont* font, const char* run, GenPoint origin, bool overbar, int angle,
                 std::uint32_t colour);
    // Draw and Erase: selects the pen (XOR while dragging), lays out, restores the port.
    void Paint(model::DrawPort& port, model::TextFont* font, std::uint32_t colour, bool erasing);
    // Recomputes the box with the text's style unless the style id is -1.
    void RecomputeBoxIfStyled();

    std::unique_ptr<char[]> text;
};
