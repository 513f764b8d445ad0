#pragma once

#include "cmn/docs/VaskoFont.h"

class FontData;

// The stroke font: text drawn as vector strokes of a stroke-font file, looked up by
// face in the program's stroke-font manager on every call. Its colour is the port's
// current pen, which the caller selects.
class Vasko3Font : public VaskoFont {
public:
    static constexpr std::uint8_t kRecordType = 41;
    // The face every stroke font falls back to.
    static constexpr char kDefaultFace[] = "QUALITY";

    Vasko3Font();
    ~Vasko3Font() override = default;

    // Loads the face and keeps its first 8 characters; a face that cannot be loaded
    // falls back to QUALITY with a warning.
    void SetFaceName(const char* face) override;
    bool Define(const char* face, int fontType, int height, int strokeWidth, int weight, char italic) override;
    VaskoFont* Clone() const override;
    bool MeasureText(const char* text, GenPoint* extent) override;
    bool IsEqual(const VaskoFont* other) const override;
    // The colour and the transparent flag are not used.
    bool DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle, bool mirror,
                  bool transparent) override;
    std::uint8_t GetRecordType() const override { return kRecordType; }

private:
    // Loads the face, or QUALITY in its place; false when neither loads.
    bool TakeFace(const char* face, int keep);
    // The loaded data of the face, with its kind checked; null when unusable.
    const FontData* UsableData() const;
};
