#pragma once

#include "cmn/docs/VaskoFont.h"
#include "platform/Dc.h"
#include "platform/GdiFont.h"
#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

class APort;

// The TrueType font of texts: a size in application units, a face, a weight and a slant,
// and the logical font built from them. It measures through the active port, draws into
// a port's device context at any angle, upright or mirrored, and is stored as design-file
// record 89. Define (or Read) runs once; the font is never redefined.
class TTFont : public VaskoFont {
public:
    static constexpr std::uint8_t kRecordType = 89;
    static constexpr int kDefaultHeight = 317500;  // 9 points
    static constexpr int kDefaultStrokeWidth = 19843;
    static constexpr char kDefaultFace[] = "Arial";
    // Turned text is cut to this many characters.
    static constexpr int kMaxRotatedChars = 2000;
    // The logical font's fixed values.
    static constexpr std::uint8_t kOutTrueTypeOnly = 7;
    static constexpr std::uint8_t kClipTrueTypeAlways = 0x20;
    static constexpr std::uint8_t kDraftQuality = 1;
    static constexpr std::uint8_t kPitchAndFamily = 6;

    // Picks a face for a logical font, which it edits in place: false when cancelled. The
    // platform's font dialog unless a test sets another.
    using FontChooser = bool (*)(platform::WindowHandle owner, platform::LogFont* font);
    static inline FontChooser chooser = nullptr;

    TTFont();
    ~TTFont() override;
    // A new undefined font, null without memory: what the program installs as the
    // documentation's TrueType maker (docs::FontServices::makeTrueTypeFont).
    static VaskoFont* Make();

    void SetFaceName(const char* face) override;
    // height / 16, whatever the stored stroke width holds.
    int GetStrokeWidth() const override;
    // Not for TrueType: reported, nothing changes.
    void SetStrokeWidth(int width) override;
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    bool WriteReport(RptWritr* writer, int level) override;
    bool Define(const char* face, int fontType, int height, int strokeWidth, int weight, char italic) override;
    VaskoFont* Clone() const override;
    bool MeasureText(const char* text, GenPoint* extent) override;
    bool IsEqual(const VaskoFont* other) const override;
    bool DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle, bool mirror,
                  bool transparent) override;
    std::uint8_t GetRecordType() const override { return kRecordType; }

    // Lets the user pick a face in the font dialog owned by the given window.
    bool ChooseFont(platform::WindowHandle dialog);
    // Defines an undefined target like this font and copies the whole logical font over it.
    bool CopyTo(TTFont* target) const;

    // Null until Define has run.
    const platform::LogFont* GetLogFont() const { return logFont.get(); }

    static double AppUnitsToPoints(int value);
    // Whole points to application units.
    static int PointsToAppUnits(int points);

private:
    void BuildLogFont();
    int LogFontHeight(int dpiY) const;
    // The lines' width in pixels of dc and their count, in the resolution of the port.
    bool MeasureLines(model::DrawPort& port, platform::Dc* dc, const char* text, int length, int* widthPixels,
                      int* lineCount);
    // The lines turned by angle into dc, a line's height apart in the port's scale.
    bool DrawRotatedLines(model::DrawPort& port, platform::Dc* dc, const char* text, int length,
                          const platform::DcRect* rect, int angle, bool mirror);
    bool ReadChosenMetrics(platform::TextMetrics* metrics) const;

    std::unique_ptr<platform::LogFont> logFont;
    platform::LogFont cachedLogFont{};
    // The sized and turned font of the last drawing, and the one-inch font of measuring.
    platform::LogFont drawFont{};
    bool hasDrawFont = false;
    platform::LogFont measureFont{};
    bool hasMeasureFont = false;
    int cachedPortKind = 5;
    int cachedDpiX = 0;
    int cachedDpiY = 0;
    int cachedWidth = 0;
    int cachedLineCount = 0;
    int cachedDrawHeight = 0;
    int cachedDrawAngle = 0;
    std::unique_ptr<std::string> cachedText;
    std::vector<int> charWidths;
    std::vector<platform::AbcWidth> abcWidths;
    // The A, B and C widths were read with the tables.
    bool abcValid = false;
};
