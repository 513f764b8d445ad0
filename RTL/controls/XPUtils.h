#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class TAlphaImage;

// The common ground of the themed controls: the paint mode, the XP colour set, the
// drawing routines and the base class of the themed window controls.

// ---- Colours -------------------------------------------------------------------------

// A colour as the controls keep it: 0x00BBGGRR, or a system colour reference
// (0xFF0000nn, nn the system colour index) resolved against the application's palette
// when drawn.
using TColor = std::int32_t;

constexpr TColor kSystemColorFlag = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = kSystemColorFlag | 0;
constexpr TColor clWindow = kSystemColorFlag | 5;
constexpr TColor clWindowFrame = kSystemColorFlag | 6;
constexpr TColor clWindowText = kSystemColorFlag | 8;
constexpr TColor clHighlight = kSystemColorFlag | 13;
constexpr TColor clHighlightText = kSystemColorFlag | 14;
constexpr TColor clBtnFace = kSystemColorFlag | 15;
constexpr TColor clBtnShadow = kSystemColorFlag | 16;
constexpr TColor clGrayText = kSystemColorFlag | 17;
constexpr TColor clBtnText = kSystemColorFlag | 18;
constexpr TColor clBtnHighlight = kSystemColorFlag | 20;
constexpr TColor cl3DDkShadow = kSystemColorFlag | 21;
constexpr TColor cl3DLight = kSystemColorFlag | 22;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(int r, int g, int b)
{
    return static_cast<TColor>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}
// The colour as an opaque QRgb, system references resolved now.
QRgb ColorToRGB(TColor color);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// ---- Paint mode ----------------------------------------------------------------------

enum TXPPaintMode : std::uint8_t { xpmClassic = 0, xpmEmulated = 1, xpmThemed = 2 };

// The emulated look on systems older than XP; on by default, changed by nothing of ours.
extern bool EmulateXPLook;

// What the paint mode asks of the system: whether visual styles are on (they are with
// Qt's own widget style) and the system's version. Tests set both.
bool VisualStylesEnabled();
void SetVisualStylesEnabled(bool enabled);
void SetSystemVersion(int major, int minor);
bool IsWindowsXPOrLater();
TXPPaintMode GetXPPaintMode();

struct TXPColorSet {
    int ScrollButtonSize = 17;
    TColor Window = clWindow;
    TColor BtnFace = clBtnFace;
    TColor Highlight = clHighlight;
    TColor HighlightText = clHighlightText;
    TColor BtnShadow = clBtnShadow;
    TColor BtnHighlight = clBtnHighlight;
    TColor GrayText = clGrayText;
};
extern TXPColorSet XPColors;
// Fills XPColors for the paint mode of the moment.
void InitXPColors();

QSize GetCheckBoxSize();
// Theme colours of an edit's text part; left as they are outside the themed mode.
void GetThemedEditColors(bool enabled, bool readOnly, TColor& fill, TColor& text);
// The colour of the control's parent, or its own without a parent.
TColor ParentColorOf(const QWidget* control);
// The colour a control keeps in its palette's window role.
TColor ControlColor(const QWidget* control);

// ---- Text ----------------------------------------------------------------------------

// Text in the active code page as UTF-16 code units, and back.
std::u16string ToWideText(const std::string& text);
std::string ToNarrowText(const std::u16string& text);

// ---- Drawing routines ----------------------------------------------------------------

// The pixel gradient: each step rounds (end - start) * i / n per channel; a rectangle
// one pixel across takes the start colour.
void FillGradient(QPainter& painter, const QRect& rect, TColor startColor, TColor endColor, bool horizontal);
// The colours of the gradient's n + 1 steps (n = length - 1).
std::vector<QRgb> GradientSteps(QRgb start, QRgb end, int length);

void DrawTransparent(QPainter& painter, int x, int y, int width, int height, const QImage& source, int srcX,
                     int srcY, TColor transparentColor);
void StretchDrawTransparent(QPainter& painter, int x, int y, int width, int height, const QImage& source, int srcX,
                            int srcY, int srcWidth, int srcHeight, TColor transparentColor);
void AlphaBlit(QPainter& painter, const QRect& dest, const QImage& source, const QPoint& srcPos);
void AlphaStretch(QPainter& painter, const QRect& dest, const QImage& source, const QRect& srcRect);

// One cell of the nine-grid: where a block of the source goes.
struct NineGridPiece {
    QRect source;
    QRect dest;
};
// The nine pieces, corners first (top-left, top-right, bottom-left, bottom-right), then
// the edges (top, bottom, left, right) and the centre. `inner` is relative to the cell;
// rectangles are Windows-style (right and bottom exclusive), given as QRect by size.
std::vector<NineGridPiece> NineGridPieces(const QRect& dest, const QRect& inner, const QRect& source);
void DrawNineGrid(const QRect& dest, const QRect& inner, const QRect& source, QPainter& painter, const QImage& bitmap,
                  bool useAlpha);

// The clip of a painter kept across PushClipRect / PopClipRect.
struct SavedClip {
    bool hadClip = false;
    QRegion region;
};
void PushClipRect(QPainter& painter, const QRect& rect, SavedClip& saved, bool exclude);
void PopClipRect(QPainter& painter, const SavedClip& saved);

// Caption flags.
enum : int {
    xtfFocus = 1,
    xtfDisabled = 2,
    xtfMultiLine = 4,
    xtfEndEllipsis = 8,
    xtfNoPrefix = 16,
    xtfSmooth = 32,
    xtfVertical = 64,
    xtfTopToBottom = 128,
};
enum THAlign { haLeft = 0, haRight = 1, haCenter = 2 };
enum TVAlign { vaTop = 0, vaCenter = 1, vaBottom = 2 };

// Caption text (8-bit, in the active code page). Returns the box the text was drawn in.
QRect DrawXPText(QPainter& painter, const QRect& rect, const std::string& text, const QFont& font, TColor color,
                 int hAlign, int vAlign, int flags);
void DrawXPCaption(QPainter& painter, const QRect& rect, const std::u16string& text, const QFont& font, TColor color,
                   int hAlign, int vAlign, int flags);

struct HSL {
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
};
// `hsl.hue` is left as it is for a grey.
void ColorToHSL(TColor color, HSL& hsl);

// Removes single "&"s ("&&" becomes "&"); the 1-based position of the character that
// followed the last single "&", 0 for none.
int StripHotkeyPrefix(std::u16string& text);

struct TMonitorInfo {
    std::uint32_t cbSize = 0;
    QRect rcMonitor;
    QRect rcWork;
    std::uint32_t dwFlags = 0;
};
// The monitor nearest the point; all zero when none answers.
TMonitorInfo GetMonitorInfoAt(const QPoint& point);

// Orders embedded numbers by value; -1, 0 or 1.
int CompareTextNumeric(const std::string& a, const std::string& b);

// a * b / c with a 64-bit product, rounded to the nearest; -1 when c is 0.
int MulDiv(int a, int b, int c);

// ---- Program images ------------------------------------------------------------------

// The program's images by resource name, in the compressed alpha format; null for an
// unknown name.
const std::vector<std::uint8_t>* FindImageResource(const std::string& name);
// A named image as a picture (null image for an unknown name).
QImage LoadResourceBitmap(const std::string& name);
// The same, loaded once and kept for the program's life: the images a control unit
// shares between its controls.
const QImage& SharedResourceImage(const std::string& name);

// Images whose greys follow the system colours.
void LoadSystemColoredImage(TAlphaImage& image, const std::string& resourceName);
void ApplySystemColors(TAlphaImage& image);
void ForgetSystemColoredImage(TAlphaImage& image);
std::size_t SystemColoredImageCount();

// The check-box image of the button images, loaded on first use.
const TAlphaImage* GetButtonCheckImage();
// Standard button glyph names by button kind (0 = none).
const char* ButtonGlyphName(int kind);

// Starts and stops the painting support: colours, check-box size, the list of
// system-coloured images and the watcher of colour and style changes.
void StartPaintingSupport();
void StopPaintingSupport();

// ---- Control base --------------------------------------------------------------------

class TXPCustomControl : public QWidget {
public:
    explicit TXPCustomControl(QWidget* parent = nullptr);

    bool SmoothDraw() const { return m_smoothDraw; }
    void SetSmoothDraw(bool smooth);

    // After a property that affects the look changed; repaints by default.
    virtual void ContentChanged();
    // Whether the value differs from the one last marked.
    virtual bool GetValueModified() const;
    virtual void ResetValueModified();

    // The value-state message: 1 asks whether modified (result 0 or 1), 2 resets and
    // leaves the result as it was; other requests are ignored.
    void ValueStateMessage(int request, std::intptr_t& result);

protected:
    // The controls paint every pixel themselves: no separate background erase.
    void paintEvent(QPaintEvent* event) override;
    virtual void Paint(QPainter& painter);

private:
    bool m_smoothDraw = false;
};
