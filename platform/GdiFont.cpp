/*
 * Translates logical fonts into Qt fonts and measures them on the screen. ToQFont is the centre:
 * GetScreenFontMetrics measures what it returns, and a positive height goes through
 * EmPixelsForCell first. Whatever needs real metrics or a screen asks HasGuiApplication
 * beforehand.
 */
#include "platform/GdiFont.h"

#include "platform/CodePage.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// The single-byte codes whose widths the metrics carry: printable ANSI.
constexpr int kFirstChar = 0x20;
constexpr int kLastChar = 0xFF;

QFont::StyleHint HintOfFamily(std::uint8_t pitchAndFamily)
{
    switch (pitchAndFamily & kFamilyMask) {
    case kFamilyRoman: return QFont::Serif;
    case kFamilySwiss: return QFont::SansSerif;
    case kFamilyModern: return QFont::TypeWriter;
    default: return QFont::AnyStyle;
    }
}

bool HasGuiApplication()
{
    // A plain QCoreApplication fails the cast and a missing one stays null, so both count as no
    // GUI.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The em size in pixels whose cell (ascent plus descent) is the given height: a positive
// logical height is a cell height, Qt's pixel size an em size. Measured once at a large
// size, so the ratio is exact enough for every height.
int EmPixelsForCell(const QFont& font, int cellHeight)
{
    constexpr int kProbePixels = 1000;
    QFont probe(font);
    probe.setPixelSize(kProbePixels);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    if (cell <= 0)
        return cellHeight;
    // If the probe's cell measures 1250 pixels at an em of 1000, a cell height of 20 gives an em
    // of 16. The result is at least 1, since Qt takes no pixel size of 0.
    return std::max(1, static_cast<int>(std::lround(cellHeight * kProbePixels / cell)));
}

}  // namespace

bool GetScreenResolution(int* horizontal, int* vertical)
{
    *horizontal = 0;
    *vertical = 0;
    if (!HasGuiApplication())
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    *horizontal = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    *vertical = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return *horizontal > 0 && *vertical > 0;
}

QFont ToQFont(const LogFont& font)
{
    // A name that fills all 32 bytes has no terminator, so the search for one is bounded.
    const std::string face(font.faceName, strnlen(font.faceName, sizeof font.faceName));
    QFont qfont(ToQString(face, CodePage::Windows1252));
    qfont.setStyleHint(HintOfFamily(font.pitchAndFamily));
    // Without a GUI application nothing can be measured and the cell height stands in for the em
    // size. A height of 0 leaves Qt's default size.
    if (font.height > 0)
        qfont.setPixelSize(HasGuiApplication() ? EmPixelsForCell(qfont, font.height) : font.height);
    else if (font.height < 0)
        qfont.setPixelSize(-font.height);
    // Weight 0 keeps Qt's default; others are held to the 1 to 1000 that Qt accepts.
    if (font.weight > 0)
        qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    qfont.setItalic(font.italic != 0);
    qfont.setUnderline(font.underline != 0);
    qfont.setStrikeOut(font.strikeOut != 0);
    return qfont;
}

bool GetScreenFontMetrics(const LogFont& font, FontMetrics* metrics)
{
    *metrics = FontMetrics{};
    if (!HasGuiApplication())
        return false;
    const QFontMetrics qmetrics(ToQFont(font));
    metrics->cellHeight = qmetrics.height();
    metrics->externalLeading = std::max(0, qmetrics.leading());
    metrics->firstChar = kFirstChar;
    metrics->lastChar = kLastChar;
    // Entries below kFirstChar keep the zero from the reset.
    for (int code = kFirstChar; code <= kLastChar; ++code) {
        const char byte = static_cast<char>(code);
        metrics->widths[code] = qmetrics.horizontalAdvance(ToQString(std::string_view(&byte, 1), CodePage::Windows1252));
    }
    return true;
}

}  // namespace platform
