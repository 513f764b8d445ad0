#pragma once

#include "cmn/docs/VaskoFont.h"
#include "platform/GdiFont.h"

#include <memory>

// A font of the Windows system: text drawn and measured by the platform's font engine
// from a logical font that Define builds. Its weight and slant stay in the font's own
// fields and do not reach the logical font.
class WinFont : public VaskoFont {
public:
    static constexpr std::uint8_t kRecordType = 48;

    WinFont();
    ~WinFont() override = default;

    void SetFaceName(const char* face) override;
    bool Define(const char* face, int fontType, int height, int strokeWidth, int weight, char italic) override;
    VaskoFont* Clone() const override;
    bool MeasureText(const char* text, GenPoint* extent) override;
    bool IsEqual(const VaskoFont* other) const override;
    // The mirror flag is not used.
    bool DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle, bool mirror,
                  bool transparent) override;
    std::uint8_t GetRecordType() const override { return kRecordType; }

    // Null until Define has run.
    const platform::LogFont* GetLogFont() const { return logFont.get(); }

    // The pitch-and-family byte of a family code: modern for 1 and any unknown code,
    // roman for 2, swiss for 3, each of variable pitch.
    static std::uint8_t PitchAndFamily(int fontType);
    // The extent in device pixels of a text in a font of these metrics: the widest line
    // and the lines' total height; (-1, -1) without metrics.
    static GenPoint PixelExtent(const platform::FontMetrics* metrics, const char* text);

private:
    std::unique_ptr<platform::LogFont> logFont;
};
