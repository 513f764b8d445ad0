/*
 * Supplies the colours, text, images and drawing routines that the controls share, and the base
 * class that paints them. GetXPPaintMode picks the look from the visual-style switch, the
 * emulation flag and the system version, and InitXPColors fills XPColors for that look, so it must
 * run again after one of these changes. Images that follow the system colours are registered by
 * pointer, and an event filter on the application recolours them when the palette changes.
 * StartPaintingSupport sets this up and StopPaintingSupport takes it down.
 */
#include "RTL/controls/XPUtils.h"

#include "RTL/controls/AlphaImage.h"
#include "RTL/controls/SmoothText.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

bool EmulateXPLook = true;
TXPColorSet XPColors;

namespace {

bool g_visualStyles = true;
int g_majorVersion = 10;
int g_minorVersion = 0;
// Used until StartPaintingSupport asks the style for the real size.
QSize g_checkBoxSize(13, 13);
// The pointers are not owned. An image must be taken out with ForgetSystemColoredImage before it
// is destroyed, or the next palette change would write through a dangling pointer.
std::vector<TAlphaImage*> g_systemColoredImages;

// Works without a GUI application too: the cast then yields null and a default palette is used.
QPalette ApplicationPalette()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

// Translates the low byte of a system TColor into a palette role. An index without its own case
// gets the window colour.
QRgb SystemColor(int index)
{
    const QPalette palette = ApplicationPalette();
    switch (index) {
    case 5: return palette.color(QPalette::Base).rgb();
    case 6: return palette.color(QPalette::Shadow).rgb();
    case 8: return palette.color(QPalette::Text).rgb();
    case 13: return palette.color(QPalette::Highlight).rgb();
    case 14: return palette.color(QPalette::HighlightedText).rgb();
    case 15: return palette.color(QPalette::Button).rgb();
    case 16: return palette.color(QPalette::Dark).rgb();
    case 17: return palette.color(QPalette::Disabled, QPalette::Text).rgb();
    case 18: return palette.color(QPalette::ButtonText).rgb();
    case 20: return palette.color(QPalette::Light).rgb();
    case 21: return palette.color(QPalette::Shadow).rgb();
    case 22: return palette.color(QPalette::Midlight).rgb();
    default: return palette.color(QPalette::Window).rgb();
    }
}

// The system's greys that the images use, and what they become.
struct ColorSwap {
    // Includes the alpha byte, as it is compared with whole pixels.
    QRgb from;
    TColor to;
};
constexpr ColorSwap kSystemGreys[] = {
    {0xFFFFFFFF, clBtnHighlight},
    {0xFFC0C0C0, clBtnFace},
    {0xFF808080, clBtnShadow},
    {0xFF000000, clBtnText},
};

// Loaded on first use by GetButtonCheckImage.
std::unique_ptr<TAlphaImage> g_checkImage;

// Follows system colour and style changes of the running application.
class XPChangeWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of other objects too, so the receiver
        // is checked to do this work once per change.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
            InitXPColors();
            for (TAlphaImage* image : g_systemColoredImages)
                ApplySystemColors(*image);
        }
        // The event is only observed and still reaches its receiver.
        return false;
    }
};
std::unique_ptr<XPChangeWatcher> g_watcher;

// True only if the whole text is a number: "12" passes, "12a" does not. The value may be
// overwritten even when the result is false.
bool ReadsAsNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    // strtod alone would also accept leading blanks and words such as "inf" or "nan".
    const char first = text[0];
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.' || first == '+' || first == '-'))
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

bool InNumberClass(char c)
{
    // The cast is needed because isdigit is undefined for negative char values. The dot counts as
    // a digit so that "1.5" stays one run.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
}

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int CompareTextFolded(const std::string& a, const std::string& b)
{
    return Sign(platform::AsciiCompareNoCase(a, b));
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The run of `text` starting at `pos`; a leading sign belongs to the first run.
std::string NextRun(const std::string& text, std::size_t& pos)
{
    // Taken before the sign is skipped, so the sign is part of the result. "-12ab3" yields "-12",
    // "ab" and "3"; after that the runs are empty, which tells the caller that the text is used
    // up.
    const std::size_t start = pos;
    if (pos == 0 && pos < text.size() && (text[0] == '+' || text[0] == '-'))
        ++pos;
    if (pos >= text.size())
        return text.substr(start);
    // The first character after the sign decides whether this run is made of digits and dots or of
    // other characters.
    const bool number = InNumberClass(text[pos]);
    while (pos < text.size() && InNumberClass(text[pos]) == number)
        ++pos;
    return text.substr(start, pos - start);
}

// Removes only the space character; tabs and other white space stay.
std::string WithoutBlanks(const std::string& text)
{
    std::string result;
    for (char c : text)
        if (c != ' ')
            result += c;
    return result;
}

// The opaque colours of a solid source with `transparent` left out.
QImage KeyedOut(const QImage& source, QRgb transparent)
{
    // In this format a pixel is one 32-bit value, as the loop below requires. The key is compared
    // without alpha; matching pixels become fully transparent and the others fully opaque,
    // whatever alpha they had.
    QImage keyed = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF) ? 0 : (line[x] | 0xFF000000u);
    }
    return keyed;
}

// No widget is handed to the style, so the colours travel in the option.
void DrawFocusBox(QPainter& painter, const QRect& box)
{
    QStyleOptionFocusRect option;
    option.rect = box;
    option.backgroundColor = ToQColor(clBtnFace);
    option.palette.setColor(QPalette::WindowText, ToQColor(clWindowFrame));
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
}

}  // namespace

// ---- Colours -------------------------------------------------------------------------

QRgb ColorToRGB(TColor color)
{
    // System colours are looked up at the time of the call, so the same TColor can give another
    // result after a palette change.
    if ((color & kSystemColorFlag) == kSystemColorFlag)
        return SystemColor(color & 0xFF);
    // A TColor holds red in its lowest byte, the reverse of QRgb. 0x00C56A31 therefore becomes red
    // 49, green 106, blue 197.
    const auto value = static_cast<std::uint32_t>(color);
    return qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QColor ToQColor(TColor color)
{
    return QColor::fromRgb(ColorToRGB(color));
}

// Drops the alpha, and yields a fixed colour that no longer follows the system.
TColor FromQColor(const QColor& color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}

// ---- Text ----------------------------------------------------------------------------

std::u16string ToWideText(const std::string& text)
{
    return platform::ToQString(text).toStdU16String();
}

std::string ToNarrowText(const std::u16string& text)
{
    return platform::FromQString(QString::fromStdU16String(text));
}

// ---- Paint mode ----------------------------------------------------------------------

bool VisualStylesEnabled()
{
    return g_visualStyles;
}

void SetVisualStylesEnabled(bool enabled)
{
    g_visualStyles = enabled;
}

// Like SetVisualStylesEnabled, this leaves XPColors as it is; call InitXPColors afterwards if the
// paint mode may have changed.
void SetSystemVersion(int major, int minor)
{
    g_majorVersion = major;
    g_minorVersion = minor;
}

bool IsWindowsXPOrLater()
{
    // 5.0 is below the limit, while 5.1 and 6.0 pass.
    return g_majorVersion > 5 || (g_majorVersion == 5 && g_minorVersion >= 1);
}

TXPPaintMode GetXPPaintMode()
{
    // Visual styles take precedence; emulation is considered only without them, and only for a
    // system before 5.1.
    if (VisualStylesEnabled())
        return xpmThemed;
    if (EmulateXPLook && !IsWindowsXPOrLater())
        return xpmEmulated;
    return xpmClassic;
}

void InitXPColors()
{
    if (GetXPPaintMode() == xpmEmulated) {
        XPColors = {17,
                    RGBColor(255, 255, 255),
                    RGBColor(239, 235, 222),
                    RGBColor(49, 106, 197),
                    RGBColor(255, 255, 255),
                    RGBColor(196, 195, 191),
                    RGBColor(241, 241, 237),
                    RGBColor(161, 161, 146)};
        return;
    }
    // Starts from the defaults, so no value of the emulated set survives a change of mode. The
    // style is asked only when a QApplication exists.
    XPColors = TXPColorSet{};
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        XPColors.ScrollButtonSize = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QSize GetCheckBoxSize()
{
    return g_checkBoxSize;
}

// Outside themed mode both colours are left as the caller passed them. For a disabled control the
// read-only flag has no effect.
void GetThemedEditColors(bool enabled, bool readOnly, TColor& fill, TColor& text)
{
    if (GetXPPaintMode() != xpmThemed)
        return;
    const QPalette palette = ApplicationPalette();
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    fill = FromQColor(palette.color(group, enabled && readOnly ? QPalette::Window : QPalette::Base));
    text = FromQColor(palette.color(group, QPalette::Text));
}

TColor ControlColor(const QWidget* control)
{
    // Takes the role the widget uses for its background, so a control that sets another role
    // reports that colour.
    return FromQColor(control->palette().color(control->backgroundRole()));
}

// A control without a parent answers with its own colour.
TColor ParentColorOf(const QWidget* control)
{
    return ControlColor(control->parentWidget() ? control->parentWidget() : control);
}

// ---- Drawing routines ----------------------------------------------------------------

std::vector<QRgb> GradientSteps(QRgb start, QRgb end, int length)
{
    // Gives one colour per pixel, with the start and end colours exactly at the two ends. From 0
    // to 255 in 4 steps a channel runs 0, 85, 170, 255. A length of zero or less gives an empty
    // list.
    std::vector<QRgb> steps;
    if (length <= 0)
        return steps;
    const int n = length - 1;
    // A single pixel takes the start colour; the formula below would divide by zero.
    if (n == 0) {
        steps.push_back(start | 0xFF000000u);
        return steps;
    }
    const auto channel = [n](int from, int to, int i) {
        // The signed difference is rounded, so falling channels work just as rising ones do.
        const int value = from + static_cast<int>(std::lround(double(to - from) * i / n));
        return value & 0xFF;
    };
    for (int i = 0; i <= n; ++i)
        steps.push_back(qRgb(channel(qRed(start), qRed(end), i), channel(qGreen(start), qGreen(end), i),
                             channel(qBlue(start), qBlue(end), i)));
    return steps;
}

void FillGradient(QPainter& painter, const QRect& rect, TColor startColor, TColor endColor, bool horizontal)
{
    if (rect.isEmpty())
        return;
    // One step per column or row, so the indexing below stays within the list.
    const std::vector<QRgb> steps =
        GradientSteps(ColorToRGB(startColor), ColorToRGB(endColor), horizontal ? rect.width() : rect.height());
    QImage block(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < block.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(block.scanLine(y));
        for (int x = 0; x < block.width(); ++x)
            line[x] = steps[std::size_t(horizontal ? x : y)];
    }
    painter.drawImage(rect.topLeft(), block);
}

void DrawTransparent(QPainter& painter, int x, int y, int width, int height, const QImage& source, int srcX,
                     int srcY, TColor transparentColor)
{
    // Only the needed cell is copied before the key is removed, which spares converting the whole
    // sheet.
    const QImage block = KeyedOut(source.copy(srcX, srcY, width, height), ColorToRGB(transparentColor));
    // The save and restore pair keeps the changed composition mode from reaching the caller's
    // later drawing.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(x, y), block);
    painter.restore();
}

void StretchDrawTransparent(QPainter& painter, int x, int y, int width, int height, const QImage& source, int srcX,
                            int srcY, int srcWidth, int srcHeight, TColor transparentColor)
{
    // The key is taken out before stretching, so no blended pixel of the transparent
    // colour is left at the edges.
    const QImage block = KeyedOut(source.copy(srcX, srcY, srcWidth, srcHeight), ColorToRGB(transparentColor));
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(x, y, width, height), block);
    painter.restore();
}

void AlphaBlit(QPainter& painter, const QRect& dest, const QImage& source, const QPoint& srcPos)
{
    // Source and destination have the same size here, so nothing is scaled.
    AlphaStretch(painter, dest, source, QRect(srcPos, dest.size()));
}

void AlphaStretch(QPainter& painter, const QRect& dest, const QImage& source, const QRect& srcRect)
{
    if (dest.isEmpty() || srcRect.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With premultiplied pixels, scaling does not mix in the hidden colour of fully transparent
    // neighbours.
    painter.drawImage(dest, source.convertToFormat(QImage::Format_ARGB32_Premultiplied), srcRect);
    painter.restore();
}

// Cuts a source cell and a destination into three columns and three rows each and pairs them up.
// The inner rectangle is relative to the cell and its margins fix the border widths, which are the
// same on both sides, so corners keep their size and the rest stretches.
std::vector<NineGridPiece> NineGridPieces(const QRect& dest, const QRect& inner, const QRect& source)
{
    // Column widths and row heights of the source cell and of the destination.
    const int left = inner.left();
    const int top = inner.top();
    // What remains beyond the inner rectangle. A cell of 17 with inner start 5 and width 7 has 17
    // - 12 = 5 on the right.
    const int right = source.width() - (inner.left() + inner.width());
    const int bottom = source.height() - (inner.top() + inner.height());
    const int sx[4] = {source.left(), source.left() + left, source.left() + source.width() - right,
                       source.left() + source.width()};
    // The four cut lines. For a cell at row 34, 17 high with borders of 5, they are 34, 39, 46 and
    // 51.
    const int sy[4] = {source.top(), source.top() + top, source.top() + source.height() - bottom,
                       source.top() + source.height()};
    const int dx[4] = {dest.left(), dest.left() + left, dest.left() + dest.width() - right, dest.left() + dest.width()};
    // Only the middle band depends on the destination's size. Below the sum of both borders it
    // turns negative, and DrawNineGrid leaves that piece out.
    const int dy[4] = {dest.top(), dest.top() + top, dest.top() + dest.height() - bottom, dest.top() + dest.height()};
    const auto piece = [&](int column, int row) {
        // A QRect made from two points includes both corners, hence the - 1 to stop before the
        // next cut line.
        return NineGridPiece{QRect(QPoint(sx[column], sy[row]), QPoint(sx[column + 1] - 1, sy[row + 1] - 1)),
                             QRect(QPoint(dx[column], dy[row]), QPoint(dx[column + 1] - 1, dy[row + 1] - 1))};
    };
    // Corners first, then edges, then the centre.
    return {piece(0, 0), piece(2, 0), piece(0, 2), piece(2, 2), piece(1, 0),
            piece(1, 2), piece(0, 1), piece(2, 1), piece(1, 1)};
}

void DrawNineGrid(const QRect& dest, const QRect& inner, const QRect& source, QPainter& painter, const QImage& bitmap,
                  bool useAlpha)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Without alpha the pixels replace what is there; with alpha they are blended over it.
    painter.setCompositionMode(useAlpha ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    const QImage image = useAlpha ? bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied) : bitmap;
    for (const NineGridPiece& piece : NineGridPieces(dest, inner, source))
        if (!piece.source.isEmpty() && !piece.dest.isEmpty())
            painter.drawImage(piece.dest, image, piece.source);
    painter.restore();
}

// Narrows the clip to the rectangle, or cuts the rectangle out of it. The old state goes into the
// caller's SavedClip, so nested calls must be undone in reverse order.
void PushClipRect(QPainter& painter, const QRect& rect, SavedClip& saved, bool exclude)
{
    saved.hadClip = painter.hasClipping();
    saved.region = painter.clipRegion();
    // Without a clip there is no region to cut from, so the viewport stands for the whole surface.
    QRegion base = saved.hadClip ? saved.region : QRegion(painter.viewport());
    painter.setClipRegion(exclude ? base.subtracted(rect) : base.intersected(rect));
}

void PopClipRect(QPainter& painter, const SavedClip& saved)
{
    // If there was no clip before, clipping is turned off; setting the empty saved region would
    // hide all later drawing.
    if (saved.hadClip)
        painter.setClipRegion(saved.region);
    else
        painter.setClipping(false);
}

// Measures the text, places it by the two alignments, draws it and returns the box it occupies,
// which can be larger than the rectangle although drawing is clipped to it. Vertical text is
// measured as if horizontal and then rotated.
QRect DrawXPText(QPainter& painter, const QRect& rect, const std::string& text, const QFont& font, TColor color,
                 int hAlign, int vAlign, int flags)
{
    painter.save();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int textFlags = (flags & xtfMultiLine) ? Qt::TextWordWrap : Qt::TextSingleLine;
    // Prefix characters are underlined in horizontal text and merely hidden in vertical text. With
    // xtfNoPrefix an ampersand is drawn as it stands.
    if (!(flags & xtfNoPrefix))
        textFlags |= (flags & xtfVertical) ? Qt::TextHideMnemonic : Qt::TextShowMnemonic;
    QString caption = platform::ToQString(text);
    const bool vertical = flags & xtfVertical;
    // The space along the text: across the rectangle for horizontal text, down it for
    // vertical text.
    const int along = vertical ? rect.height() : rect.width();
    // Passes the mnemonic flag on, so a prefix that will not be drawn does not count towards the
    // width.
    if (flags & xtfEndEllipsis)
        caption = metrics.elidedText(caption, Qt::ElideRight, along, textFlags & Qt::TextShowMnemonic);
    const QSize measured =
        metrics.boundingRect(QRect(0, 0, along, vertical ? rect.width() : rect.height()), textFlags, caption).size();
    QRect box;
    // Intersects with the clip already in force, so the caller's limits still hold; the final
    // restore brings them back.
    painter.setClipRect(rect, Qt::IntersectClip);
    const auto drawAt = [&](const QRect& where, TColor pen) {
        painter.setPen(ToQColor(pen));
        // Top-left alignment on purpose: the rectangle passed in is already in its final place.
        painter.drawText(where, textFlags | Qt::AlignLeft | Qt::AlignTop, caption);
    };
    if (!vertical) {
        // QRect::right() is one less than the edge, so 1 is added. With left 10, width 100 and a
        // text of 30, right alignment gives 109 + 1 - 30 = 80.
        const int x = hAlign == haRight ? rect.right() + 1 - measured.width()
                      : hAlign == haCenter ? rect.left() + (rect.width() - measured.width()) / 2
                                           : rect.left();
        const int y = vAlign == vaBottom ? rect.bottom() + 1 - measured.height()
                      : vAlign == vaCenter ? rect.top() + (rect.height() - measured.height()) / 2
                                           : rect.top();
        box = QRect(QPoint(x, y), measured);
        if (flags & xtfDisabled) {
            // The highlight copy lies one pixel down and right and is drawn first, so the shadow
            // copy covers it and an engraved look remains. The colour argument is not used here.
            drawAt(box.translated(1, 1), clBtnHighlight);
            drawAt(box, clBtnShadow);
        } else {
            drawAt(box, color);
        }
    } else {
        // Across the rectangle by the text's height, along it by its width.
        const int across = measured.height();
        const int length = measured.width();
        const int x = hAlign == haRight ? rect.right() + 1 - across
                      : hAlign == haCenter ? rect.left() + (rect.width() - across) / 2
                                           : rect.left();
        const int y = vAlign == vaBottom ? rect.bottom() + 1 - length
                      : vAlign == vaCenter ? rect.top() + (rect.height() - length) / 2
                                           : rect.top();
        box = QRect(x, y, across, length);
        const bool topToBottom = flags & xtfTopToBottom;
        const auto drawRotated = [&](int dx, int dy, TColor pen) {
            painter.save();
            // Turned by 90 degrees the text runs down and its height extends to the left, so the
            // origin is the box's top right corner. Turned by -90 it runs up and extends to the
            // right, so the origin is the bottom left corner.
            if (topToBottom) {
                painter.translate(x + across + dx, y + dy);
                painter.rotate(90);
            } else {
                painter.translate(x + dx, y + length + dy);
                painter.rotate(-90);
            }
            // Uses the unrotated size, because the painter's coordinates are already turned.
            drawAt(QRect(QPoint(0, 0), measured), pen);
            painter.restore();
        };
        if (flags & xtfDisabled) {
            drawRotated(1, 1, clBtnHighlight);
            drawRotated(0, 0, clBtnShadow);
        } else {
            drawRotated(0, 0, color);
        }
    }
    // The frame lies one pixel outside the text and is still subject to the clip above. Empty text
    // gets none.
    if ((flags & xtfFocus) && !text.empty())
        DrawFocusBox(painter, box.adjusted(-1, -1, 1, 1));
    painter.restore();
    return box;
}

void DrawXPCaption(QPainter& painter, const QRect& rect, const std::u16string& text, const QFont& font, TColor color,
                   int hAlign, int vAlign, int flags)
{
    // clDefault stands for the painter's present pen, which must be read before the drawing
    // routines set their own.
    const TColor pen = color == clDefault ? FromQColor(painter.pen().color()) : color;
    if (flags & xtfSmooth) {
        DrawSmoothText(painter, rect, text, font, pen, hAlign, vAlign, flags);
        return;
    }
    DrawXPText(painter, rect, ToNarrowText(text), font, pen, hAlign, vAlign, flags);
}

// Writes the three values on a scale from 0 to 255.
void ColorToHSL(TColor color, HSL& hsl)
{
    const QRgb rgb = ColorToRGB(color);
    const double r = qRed(rgb) / 255.0;
    const double g = qGreen(rgb) / 255.0;
    const double b = qBlue(rgb) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    hsl.lightness = static_cast<int>(std::lround(lightness * 255));
    // A grey has no hue, and the formulas below would divide by zero. The hue field is left as the
    // caller had it.
    if (high == low) {
        hsl.saturation = 0;
        return;
    }
    const double delta = high - low;
    // The divisor is the largest spread possible at this lightness, so a fully saturated colour
    // reaches 1.
    const double saturation = lightness < 0.5 ? delta / (high + low) : delta / (2 - high - low);
    // The strongest channel selects the base of 0, 2 or 4 sixths of the circle, and the other two
    // shift it. For 255, 0, 128 the shift is about -0.502, or -0.084 of the circle; adding 1 gives
    // 0.916, stored as 234.
    double hue = r == high ? (g - b) / delta : g == high ? 2 + (b - r) / delta : 4 + (r - g) / delta;
    hue /= 6;
    if (hue < 0)
        hue += 1;
    hsl.saturation = static_cast<int>(std::lround(saturation * 255));
    hsl.hue = static_cast<int>(std::lround(hue * 255));
}

// Removes the prefix characters and returns the 1-based place of the marked character in the new
// text, or 0 if there is none. "Save &As" becomes "Save As" with 6; "A && B" becomes "A & B" with
// 0.
int StripHotkeyPrefix(std::u16string& text)
{
    std::u16string stripped;
    int position = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            stripped += text[i];
            continue;
        }
        // A doubled ampersand stands for one literal character; its second half is skipped so that
        // it does not mark the next character.
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            stripped += u'&';
            ++i;
            continue;
        }
        // Overwritten by a later prefix, so the last one counts: "&A&B" returns 2.
        position = static_cast<int>(stripped.size()) + 1;
    }
    // A single "&" at the very end has no character after it.
    if (position > static_cast<int>(stripped.size()))
        position = 0;
    text = stripped;
    return position;
}

// Describes the screen that contains the point or, failing that, the nearest one. Without a GUI
// application or a screen the default record is returned.
TMonitorInfo GetMonitorInfoAt(const QPoint& point)
{
    TMonitorInfo info;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return info;
    QScreen* nearest = QGuiApplication::screenAt(point);
    if (!nearest) {
        long best = -1;
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            // Zero while the point lies within the screen's span on this axis. For a screen 1920
            // by 1080 at the origin, the point 1925, 1080 is 6 and 1 away, a squared distance of
            // 37.
            const long dx = point.x() < g.left() ? g.left() - point.x() : std::max(0, point.x() - g.right());
            const long dy = point.y() < g.top() ? g.top() - point.y() : std::max(0, point.y() - g.bottom());
            const long distance = dx * dx + dy * dy;
            // The negative start value means nothing found yet. On equal distances the screen
            // listed first is kept.
            if (best < 0 || distance < best) {
                best = distance;
                nearest = screen;
            }
        }
    }
    if (!nearest)
        return info;
    info.cbSize = 40;
    info.rcMonitor = nearest->geometry();
    info.rcWork = nearest->availableGeometry();
    info.dwFlags = nearest == QGuiApplication::primaryScreen() ? 1 : 0;
    return info;
}

// Orders texts so that the numbers inside them compare by value. Returns -1, 0 or 1, and 0 does
// not imply identical text: "1.0" and "1" are equal as numbers.
int CompareTextNumeric(const std::string& a, const std::string& b)
{
    if (a == b)
        return 0;
    double x = 0;
    double y = 0;
    if (ReadsAsNumber(a, x) && ReadsAsNumber(b, y))
        return CompareNumbers(x, y);
    const bool aHasNumber = std::any_of(a.begin(), a.end(), InNumberClass);
    const bool bHasNumber = std::any_of(b.begin(), b.end(), InNumberClass);
    // Splitting into runs helps only if both texts contain digits or dots; otherwise a comparison
    // without case is enough.
    if (!(aHasNumber && bHasNumber))
        return CompareTextFolded(a, b);
    const std::string left = WithoutBlanks(a);
    const std::string right = WithoutBlanks(b);
    std::size_t i = 0;
    std::size_t j = 0;
    std::string runA;
    std::string runB;
    // Walks both texts run by run to the first difference. "Item 9" and "Item 10" share "Item",
    // then 9 is compared with 10 and gives -1. Two empty runs mean that both texts have ended,
    // which stops the loop.
    do {
        runA = NextRun(left, i);
        runB = NextRun(right, j);
    } while (runA == runB && !(runA.empty() && runB.empty()));
    if (ReadsAsNumber(runA, x) && ReadsAsNumber(runB, y))
        return CompareNumbers(x, y);
    // Reached when at least one run is not a number, such as "1.2.3", or when one text ended
    // before the other.
    return CompareTextFolded(runA, runB);
}

// Computes a * b / c with a 64-bit product, rounded to the nearest integer. A zero divisor or a
// result outside 32 bits gives -1, which a caller cannot tell from a true -1, so divisors are best
// checked first.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Halves round away from zero.
    if (2 * std::llabs(remainder) >= std::llabs(std::int64_t(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return static_cast<int>(quotient);
}

// ---- Program images ------------------------------------------------------------------

QImage LoadResourceBitmap(const std::string& name)
{
    // An unknown name gives a null image.
    const std::vector<std::uint8_t>* data = FindImageResource(name);
    if (!data)
        return QImage();
    return DecodeAlphaImage(*data);
}

const QImage& SharedResourceImage(const std::string& name)
{
    // The references handed out stay valid because a std::map does not move its elements on
    // insertion. A failed load is remembered as well, so a missing name is not searched for again.
    static std::map<std::string, QImage> images;
    const auto found = images.find(name);
    if (found != images.end())
        return found->second;
    return images.emplace(name, LoadResourceBitmap(name)).first->second;
}

void ApplySystemColors(TAlphaImage& image)
{
    const std::vector<std::uint8_t>* data = FindImageResource(image.ResourceName());
    if (!data)
        return;
    // Starts again from the stored data: after an earlier swap the pixels no longer show which
    // grey they came from.
    image.LoadFromData(image.ResourceName(), *data);
    // All greys are swapped in one pass, so a grey that becomes another of the greys is
    // not swapped again.
    QImage swapped = image.Image();
    for (int y = 0; y < swapped.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(swapped.scanLine(y));
        for (int x = 0; x < swapped.width(); ++x) {
            // Only fully opaque pixels can match, as the table's greys have full alpha.
            if (qAlpha(line[x]) != 255)
                continue;
            for (const ColorSwap& swap : kSystemGreys)
                if (line[x] == swap.from) {
                    line[x] = ColorToRGB(swap.to);
                    break;
                }
        }
    }
    image.SetImage(swapped);
}

void LoadSystemColoredImage(TAlphaImage& image, const std::string& resourceName)
{
    const std::vector<std::uint8_t>* data = FindImageResource(resourceName);
    if (data)
        image.LoadFromData(resourceName, *data);
    ApplySystemColors(image);
    // Loading into the same image twice must not register it twice, or it would be recoloured
    // twice per palette change.
    if (std::find(g_systemColoredImages.begin(), g_systemColoredImages.end(), &image) == g_systemColoredImages.end())
        g_systemColoredImages.push_back(&image);
}

void ForgetSystemColoredImage(TAlphaImage& image)
{
    g_systemColoredImages.erase(std::remove(g_systemColoredImages.begin(), g_systemColoredImages.end(), &image),
                                g_systemColoredImages.end());
}

std::size_t SystemColoredImageCount()
{
    return g_systemColoredImages.size();
}

// The image is kept here and the caller only borrows it; the pointer is good until
// StopPaintingSupport. If the resource is missing the result is null, and the next call tries
// again.
const TAlphaImage* GetButtonCheckImage()
{
    if (!g_checkImage) {
        const std::vector<std::uint8_t>* data = FindImageResource("XPCHECKBOX");
        if (!data)
            return nullptr;
        g_checkImage = std::make_unique<TAlphaImage>();
        g_checkImage->LoadFromData("XPCHECKBOX", *data);
    }
    return g_checkImage.get();
}

const char* ButtonGlyphName(int kind)
{
    static const char* const kNames[] = {"",      "BBOK",    "BBCANCEL", "BBHELP",   "BBYES",  "BBNO",
                                         "BBCLOSE", "BBABORT", "BBRETRY",  "BBIGNORE", "BBALL"};
    // Kinds outside 0 to 10 give the same empty name as kind 0.
    return kind >= 0 && kind < 11 ? kNames[kind] : "";
}

void StartPaintingSupport()
{
    InitXPColors();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
        g_checkBoxSize = QSize(size, QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight));
    }
    // Images registered before this point drop off the list, so they must be loaded after start-up
    // to follow the palette.
    g_systemColoredImages.clear();
    // A repeated call keeps the existing watcher, so the filter is installed once. Without an
    // application object there is nothing to watch.
    if (!g_watcher && QCoreApplication::instance()) {
        g_watcher = std::make_unique<XPChangeWatcher>();
        QCoreApplication::instance()->installEventFilter(g_watcher.get());
    }
}

void StopPaintingSupport()
{
    // The application may already be gone at this stage, hence the check before touching it.
    if (g_watcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(g_watcher.get());
    g_watcher.reset();
    g_systemColoredImages.clear();
    g_checkImage.reset();
}

// ---- Control base --------------------------------------------------------------------

TXPCustomControl::TXPCustomControl(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

void TXPCustomControl::SetSmoothDraw(bool smooth)
{
    if (smooth == m_smoothDraw)
        return;
    m_smoothDraw = smooth;
    ContentChanged();
}

void TXPCustomControl::ContentChanged()
{
    update();
}

bool TXPCustomControl::GetValueModified() const
{
    return false;
}

void TXPCustomControl::ResetValueModified() {}

// Request 1 asks whether the value was modified and writes 1 or 0. Request 2 resets that state;
// for it and for other numbers the result is left unchanged.
void TXPCustomControl::ValueStateMessage(int request, std::intptr_t& result)
{
    if (request == 1)
        result = GetValueModified() ? 1 : 0;
    else if (request == 2)
        ResetValueModified();
}

void TXPCustomControl::paintEvent(QPaintEvent*)
{
    // The painter lives only for this call, so a Paint override must not keep a reference to it.
    QPainter painter(this);
    Paint(painter);
}

void TXPCustomControl::Paint(QPainter&) {}
