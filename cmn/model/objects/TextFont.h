#pragma once

#include "cmn/model/objects/DrawPort.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

namespace model {

// A font as texts measure and draw with it. The fonts of the documentation subsystem's
// text styles implement it.
class TextFont {
public:
    // Sets a font's line gap for the length of one measurement and puts it back.
    class LineGapScope {
    public:
        explicit LineGapScope(TextFont* font) : m_font(font), m_saved(font->GetLineGap()) {}
        ~LineGapScope() { m_font->SetLineGap(m_saved); }
        LineGapScope(const LineGapScope&) = delete;
        LineGapScope& operator=(const LineGapScope&) = delete;

    private:
        TextFont* m_font;
        int m_saved;
    };

    virtual ~TextFont() = default;

    // Cell height in application units.
    virtual int GetHeight() const = 0;
    virtual int GetStrokeWidth() const = 0;
    // Extra space above each line of several, in application units; a caller sets it
    // around one measurement.
    virtual int GetLineGap() const = 0;
    virtual void SetLineGap(int gap) = 0;
    // The text's extent in application units.
    virtual bool MeasureText(const char* text, GenPoint* extent) = 0;
    virtual bool DrawText(DrawPort* port, const char* text, const GenRect* box, COLORREF colour, int angle,
                          bool mirror, bool transparent) = 0;

protected:
    TextFont() = default;
    TextFont(const TextFont&) = default;
    TextFont& operator=(const TextFont&) = default;
};

// A text style as the texts that use it see it: its fonts. The documentation
// subsystem's text styles implement it.
class TextFontStyle {
public:
    virtual ~TextFontStyle() = default;
    // Always present in a complete style.
    virtual TextFont* GetStrokeFont() const = 0;
    // Null when the style has none.
    virtual TextFont* GetTrueTypeFont() const = 0;
    virtual bool IsTrueTypeUsed() const = 0;

protected:
    TextFontStyle() = default;
    TextFontStyle(const TextFontStyle&) = default;
    TextFontStyle& operator=(const TextFontStyle&) = default;
};

}  // namespace model
