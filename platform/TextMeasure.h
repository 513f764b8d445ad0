#pragma once

#include <memory>
#include <string_view>

class QFontMetrics;

namespace platform {

// How wide texts are in one font, in pixels: what layout code above the platform needs
// of a font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The advance of the text, bytes in the active code page.
    virtual int Width(std::string_view text) const = 0;
};

// The measure of a screen font: the face at the point size on the primary screen. Needs
// the application object.
class FontTextMeasure : public TextMeasure {
public:
    FontTextMeasure(const char* faceName, int pointSize);
    ~FontTextMeasure() override;
    FontTextMeasure(const FontTextMeasure&) = delete;
    FontTextMeasure& operator=(const FontTextMeasure&) = delete;

    int Width(std::string_view text) const override;

private:
    std::unique_ptr<QFontMetrics> m_metrics;
};

}  // namespace platform
