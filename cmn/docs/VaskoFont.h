#pragma once

#include "cmn/model/objects/TextFont.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>

class FileObj;
class RptWritr;

// The font of a text style: every text is measured and drawn through one. The kinds
// are the stroke font (Vasko3Font), the Windows font (WinFont) and the TrueType font.
// A font is complete once Define has run; readers call it from Read.
class VaskoFont : public model::TextFont {
public:
    enum Technology { kWindowsFont = 1, kStrokeFont = 3, kTrueTypeFont = 4 };
    // Family codes.
    enum FontType { kFamilyModern = 1, kFamilyRoman = 2, kFamilySwiss = 3 };
    static constexpr int kFaceSize = 32;
    static constexpr int kNormalWeight = 400;

    // Exists only to report misuse: a font is always made with its fields.
    VaskoFont();
    // The face is cut to 31 characters; null gives an empty face.
    VaskoFont(int height, int strokeWidth, int technology, int fontType, const char* face, int lineGap, int weight,
              char italic);
    VaskoFont(const VaskoFont&) = delete;
    VaskoFont& operator=(const VaskoFont&) = delete;
    virtual ~VaskoFont() = default;

    virtual void SetFaceName(const char* face) = 0;
    int GetHeight() const override { return height; }
    int GetStrokeWidth() const override;
    int GetLineGap() const override { return lineGap; }
    void SetLineGap(int gap) override { lineGap = gap; }
    virtual void SetStrokeWidth(int width);
    // Reads the record's fields (the record is loaded) and defines the font from them;
    // the stored technology is ignored: the object's own kind decides.
    virtual bool Read(FileObj* store);
    virtual bool Write(FileObj* store);
    // The report block of a stroke or Windows font; the level is not used.
    virtual bool WriteReport(RptWritr* writer, int level);
    virtual bool Define(const char* face, int fontType, int height, int strokeWidth, int weight, char italic) = 0;
    virtual VaskoFont* Clone() const = 0;
    // The text's extent in application units.
    bool MeasureText(const char* text, GenPoint* extent) override = 0;
    virtual bool IsEqual(const VaskoFont* other) const = 0;
    bool DrawText(model::DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle, bool mirror,
                  bool transparent) override = 0;
    virtual std::uint8_t GetRecordType() const = 0;

    // Copies at most size - 1 characters, always terminated; the characters copied.
    int GetFaceName(char* buffer, int size) const;

    std::int32_t technology = 0;
    std::int32_t fontType = 0;
    char faceName[kFaceSize] = {};
    // Cell height in application units.
    std::int32_t height = 0;
    std::int32_t strokeWidth = 0;
    // Extra space above each line of several, in application units. Neither stored nor
    // cloned: a caller sets it around one measurement.
    std::int32_t lineGap = 0;
    std::int16_t weight = kNormalWeight;
    char italic = 0;

protected:
    // Copies the face cut to 31 characters; null gives an empty face.
    void StoreFaceName(const char* face);

};
