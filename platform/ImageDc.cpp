/*
 * Draws device context operations into a 32-bit QImage. Thin pens and shape fills are computed
 * here pixel by pixel and end in Plot, which applies the clip and the raster operation; wide pens
 * and text go through WithPainter, which sets up a QPainter from the same pen, clip and raster
 * state. Filled shapes lay their fill first and a wide outline over it. Solid PatBlt and BitBlt
 * bypass Plot and so apply the clip themselves. Text is measured and drawn with the font from
 * FontOf, and needs a GUI application.
 */
#include "platform/ImageDc.h"

#include "platform/CodePage.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace platform {
namespace {

// Styled one-pixel pens: pixels on, then pixels off.
constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;
// The hatch of a hatched brush repeats every eight pixels.
constexpr int kHatchPeriod = 8;
constexpr int kDefaultDpi = 96;
constexpr char kEllipsis[] = "...";

// A DcColour has red in its low byte, a QRgb has blue there: 0x0000FF, pure red, becomes
// 0xFFFF0000 with the opaque alpha qRgb adds.
QRgb ToRgb(DcColour colour)
{
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

DcColour FromRgb(QRgb rgb)
{
    return static_cast<DcColour>(qRed(rgb)) | static_cast<DcColour>(qGreen(rgb)) << 8 |
           static_cast<DcColour>(qBlue(rgb)) << 16;
}

// Whether a styled one-pixel pen sets the pixel at this step of its line.
bool StyledPenOn(int style, int step)
{
    // Steps 0 to 17 are on and 18 to 23 off; step 24 begins the next dash.
    if (style == kPenDash)
        return step % kDashPeriod < kDashOn;
    if (style == kPenDot)
        return step % kDotPeriod < kDotOn;
    return true;
}

QColor ToQColor(DcColour colour)
{
    return QColor(ToRgb(colour));
}

// The mask drops the top byte, which the inversion would otherwise set. XOR undoes itself:
// 0x00FFFF with a white pen gives 0xFF0000, and a second pass gives 0x00FFFF again. An operation
// not listed copies the source.
DcColour Combine(DcColour destination, DcColour source, int rop)
{
    switch (rop) {
    case kRopXorPen: return (destination ^ source) & 0xFFFFFF;
    case kRopMergePen: return (destination | source) & 0xFFFFFF;
    case kRopNot: return ~destination & 0xFFFFFF;
    default: return source & 0xFFFFFF;
    }
}

// The QPainter counterpart of Combine. The two switches have to stay in step, or wide pens would
// mix with the image differently from thin ones.
QPainter::CompositionMode CompositionOf(int rop)
{
    switch (rop) {
    case kRopXorPen: return QPainter::RasterOp_SourceXorDestination;
    case kRopMergePen: return QPainter::RasterOp_SourceOrDestination;
    case kRopNot: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString ToText(std::string_view text)
{
    return ToQString(text, CodePage::Windows1252);
}

// The ellipse inscribed in a box, in doubled coordinates so its centre and radii are
// whole numbers: pixel (x, y) belongs to it when its centre lies inside or on it.
struct EllipseTest {
    // The right and bottom edges are exclusive. A box from 0 to 5 has cx2 = 4 and a = 4, which is
    // centre 2 and radius 2 doubled, so the ellipse reaches pixels 0 and 4.
    EllipseTest(int left, int top, int right, int bottom)
        : left(left), top(top), right(right), bottom(bottom), cx2(static_cast<double>(left) + right - 1),
          cy2(static_cast<double>(top) + bottom - 1), a(static_cast<double>(right) - left - 1),
          b(static_cast<double>(bottom) - top - 1)
    {
    }
    bool InBox(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator()(int x, int y) const
    {
        if (!InBox(x, y))
            return false;
        const double dx = 2.0 * x - cx2;
        const double dy = 2.0 * y - cy2;
        // The ellipse equation multiplied out, so a zero radius needs no division: a box one pixel
        // wide has a = 0 and takes its whole column.
        return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
    }
    // The angle of a point about the centre, counter-clockwise on the screen.
    double AngleOf(int x, int y) const { return std::atan2(-(2.0 * y - cy2), 2.0 * x - cx2); }

    int left, top, right, bottom;
    double cx2, cy2, a, b;
};

// The pixels of a line without its last one: the major axis steps by one, the minor one
// is rounded half up along the line. Only the steps whose major coordinate lies in
// [low, high) are visited, so a line far longer than the image costs no more than the
// image is wide.
template <typename Visit>
void WalkLine(DcPoint from, DcPoint to, DcRect bounds, Visit visit)
{
    // Widened before subtracting, since the distance between two int coordinates can exceed an
    // int.
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = to.x >= from.x ? 1 : -1;
    const int sy = to.y >= from.y ? 1 : -1;
    const long long steps = std::max(dx, dy);
    const bool xMajor = dx >= dy;
    const long long start = xMajor ? from.x : from.y;
    const int direction = xMajor ? sx : sy;
    const long long low = xMajor ? bounds.left : bounds.top;
    const long long high = xMajor ? bounds.right : bounds.bottom;
    // Steps i with low <= start + direction * i < high.
    long long first = direction > 0 ? low - start : start - (high - 1);
    // Rightward from -5 into [0, 10), steps 5 to 14 are visited. Leftward from 12 they are 3 to
    // 12, which land on pixels 9 down to 0.
    long long last = direction > 0 ? high - 1 - start : start - low;
    first = std::max(first, 0LL);
    // Stopping at steps - 1 leaves out the end point. A line of no length gets last = -1, so the
    // loop never divides by its zero major length.
    last = std::min(last, steps - 1);
    // Wide arithmetic: a step times a length of 32-bit coordinates overflows 64 bits.
    const __int128 major = xMajor ? dx : dy;
    const __int128 minorLength = xMajor ? dy : dx;
    for (long long i = first; i <= last; ++i) {
        // From (0, 0) to (4, 2) the minor offsets are 0, 1, 1, 2. They are distances from the
        // start, with the sign applied afterwards, so a half rounds away from the start in either
        // direction. The visitor gets i counted from the true start, which keeps a dash pattern in
        // place when the line's beginning is skipped.
        const long long minor = static_cast<long long>((2 * i * minorLength + major) / (2 * major));
        if (xMajor)
            visit(static_cast<int>(from.x + sx * i), static_cast<int>(from.y + sy * minor), static_cast<int>(i));
        else
            visit(static_cast<int>(from.x + sx * minor), static_cast<int>(from.y + sy * i), static_cast<int>(i));
    }
}

// CR, LF and CR LF each end one line: "a\r\nb" gives "a" and "b". A text that ends in a break
// yields a last empty line, and an empty text one empty line. The views point into the caller's
// text, which has to outlive them.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    lines.push_back(text.substr(start));
    return lines;
}

// "&&" shows one ampersand; a single one only marks the next character.
std::string WithoutPrefixes(std::string_view text)
{
    std::string out;
    // "&File" becomes "File" and "A&&B" becomes "A&B"; a lone ampersand at the very end is
    // dropped.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        out += text[i];
    }
    return out;
}

// Used for measuring as well as drawing, so widths and pixels come from the same font. Without
// smoothing, glyph pixels take the plain text colour.
QFont FontOf(const LogFont& logFont)
{
    QFont font = ToQFont(logFont);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

// The image stays the caller's and must outlive the context. It is converted in place when needed,
// because the pixel code reads and writes its scan lines as QRgb values.
ImageDc::ImageDc(QImage* image, int dpiX, int dpiY)
    : Dc(image->width(), image->height(), dpiX, dpiY), m_image(image)
{
    if (m_image->format() != QImage::Format_RGB32)
        *m_image = m_image->convertToFormat(QImage::Format_RGB32);
}

// The image is at least 1 by 1, since a QImage without area is null and has no scan lines. m_image
// is taken from m_owned, which therefore has to be declared before it.
ImageDc::ImageDc(int width, int height, int dpiX, int dpiY)
    : Dc(width, height, dpiX, dpiY),
      m_owned(std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)),
      m_image(m_owned.get())
{
    // A new QImage holds undefined pixels until it is filled.
    m_image->fill(Qt::white);
}

ImageDc::~ImageDc() = default;

// Outside the image the answer is 0, which is also black. The clip plays no part in reading.
DcColour ImageDc::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height())
        return 0;
    return FromRgb(reinterpret_cast<const QRgb*>(m_image->constScanLine(y))[x]);
}

// The clip's right and bottom are exclusive, like the image's own limits.
bool ImageDc::Visible(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height())
        return false;
    const DcRect* clip = GetClipRect();
    return !clip || (x >= clip->left && x < clip->right && y >= clip->top && y < clip->bottom);
}

// Mixes with the pixel already there, so under XOR a pixel plotted twice within one shape would
// cancel out. The shape code therefore visits each pixel once.
void ImageDc::Plot(int x, int y, DcColour colour, int rop)
{
    if (!Visible(x, y))
        return;
    QRgb* pixel = reinterpret_cast<QRgb*>(m_image->scanLine(y)) + x;
    *pixel = ToRgb(Combine(FromRgb(*pixel), colour, rop));
}

bool ImageDc::IsThinPen() const
{
    return GetPen().width <= 1;
}

// The step is the distance along the line and picks dash or gap. A gap takes the background colour
// in opaque mode and leaves the image alone otherwise.
void ImageDc::PenPixel(int x, int y, int step)
{
    const DcPen& pen = GetPen();
    if (pen.style == kPenNull)
        return;
    if (StyledPenOn(pen.style, step))
        Plot(x, y, pen.colour, GetRop2());
    else if (GetBkMode() == kOpaque)
        Plot(x, y, GetBkColour(), GetRop2());
}

void ImageDc::BrushPixel(int x, int y)
{
    const DcBrush& brush = GetBrush();
    if (brush.style == kBrushNull)
        return;
    if (brush.style == kBrushHatched) {
        // The remainder is taken twice because % keeps the sign: for x - y = -3 the first gives
        // -3, and adding 8 gives 5. A pixel lies on the hatch when either diagonal is a multiple
        // of 8, so the lines cross both ways and join up between neighbouring shapes.
        const int u = ((x + y) % kHatchPeriod + kHatchPeriod) % kHatchPeriod;
        const int v = ((x - y) % kHatchPeriod + kHatchPeriod) % kHatchPeriod;
        if (u != 0 && v != 0) {
            if (GetBkMode() == kOpaque)
                Plot(x, y, GetBkColour(), GetRop2());
            return;
        }
    }
    Plot(x, y, brush.colour, GetRop2());
}

// Runs paint with a painter that lives only for this call, so it has ended before direct scan line
// access resumes. Paint may replace the pen, as TextOut does for its text colour.
template <typename Paint>
void ImageDc::WithPainter(bool forText, Paint paint)
{
    QPainter painter(m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (const DcRect* clip = GetClipRect())
        painter.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
    // Text ignores the raster operation and is laid over the image.
    painter.setCompositionMode(forText ? QPainter::CompositionMode_SourceOver : CompositionOf(GetRop2()));
    const DcPen& pen = GetPen();
    painter.setPen(pen.style == kPenNull ? QPen(Qt::NoPen)
                                         : QPen(ToQColor(pen.colour), std::max(pen.width, 1), Qt::SolidLine,
                                                Qt::RoundCap, Qt::RoundJoin));
    // The fill was already laid pixel by pixel; a brush here would paint it a second time.
    painter.setBrush(Qt::NoBrush);
    paint(painter);
}

// Gives each pixel of the shape either to the pen or to the brush, never both, so drawing it twice
// with XOR restores the image. The loops are cut to the image, but inside is asked with uncut
// coordinates, so a shape running off the image gets no false outline at the border. With a wide
// pen all of it is brushed and the caller strokes the outline afterwards.
template <typename Inside>
void ImageDc::DrawShape(int left, int top, int right, int bottom, Inside inside)
{
    const bool outlined = IsThinPen() && GetPen().style != kPenNull;
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(right, m_image->width());
    const int y1 = std::min(bottom, m_image->height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!inside(x, y))
                continue;
            // An edge pixel has at least one of its four neighbours outside: a 3 by 3 rectangle
            // has eight, leaving (1, 1) to the brush. The step passed for them is 0, so a styled
            // pen outlines these shapes solidly.
            const bool edge =
                outlined && (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
            if (edge)
                PenPixel(x, y, 0);
            else
                BrushPixel(x, y);
        }
    }
}

void ImageDc::ThinLine(DcPoint from, DcPoint to)
{
    const DcRect image{0, 0, m_image->width(), m_image->height()};
    // The walk is limited to the image only; the clip is applied later, in Plot.
    WalkLine(from, to, image, [this](int x, int y, int step) { PenPixel(x, y, step); });
}

// A thin line leaves out its end point, so a following LineTo draws the joint once and XOR does
// not cancel it.
void ImageDc::LineTo(int x, int y)
{
    const DcPoint from = CurrentPosition();
    const DcPoint to{x, y};
    if (IsThinPen()) {
        ThinLine(from, to);
    } else if (GetPen().style != kPenNull) {
        WithPainter(false, [&](QPainter& painter) {
            // Integer coordinates name pixels here but pixel corners in Qt; the half moves the
            // stroke to the pixel centres.
            painter.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
        });
    }
    // The position moves even when a null pen drew nothing.
    SetPosition(to);
}

void ImageDc::Rectangle(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    DrawShape(left, top, right, bottom,
              [&](int x, int y) { return x >= left && x < right && y >= top && y < bottom; });
    // An empty box is skipped, as its size less one would be negative.
    if (!IsThinPen() && GetPen().style != kPenNull && right > left && bottom > top) {
        WithPainter(false, [&](QPainter& painter) {
            // Runs through the centres of the border pixels: a box from 0 to 10 is stroked from
            // 0.5 to 9.5.
            painter.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
        });
    }
}

void ImageDc::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // A corner ellipse can be no larger than the box. The difference is taken in 64 bits because
    // it may not fit an int.
    const int ew = static_cast<int>(std::clamp<long long>(cornerWidth, 0, static_cast<long long>(right) - left));
    const int eh = static_cast<int>(std::clamp<long long>(cornerHeight, 0, static_cast<long long>(bottom) - top));
    const EllipseTest corners[] = {{left, top, left + ew, top + eh},
                                   {right - ew, top, right, top + eh},
                                   {left, bottom - eh, left + ew, bottom},
                                   {right - ew, bottom - eh, right, bottom}};
    // Only pixels in a corner quarter are tested against that corner's ellipse; the rest of the
    // box counts as inside. With left = 0 and ew = 8, columns 0 to 3 are the west part. As ew is
    // at most the box's width, west and east cannot overlap.
    auto inside = [&](int x, int y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        const bool west = x < left + ew / 2;
        const bool east = x >= right - ew / 2;
        const bool north = y < top + eh / 2;
        const bool south = y >= bottom - eh / 2;
        if (north && west)
            return corners[0](x, y);
        if (north && east)
            return corners[1](x, y);
        if (south && west)
            return corners[2](x, y);
        if (south && east)
            return corners[3](x, y);
        return true;
    };
    DrawShape(left, top, right, bottom, inside);
    if (!IsThinPen() && GetPen().style != kPenNull && right > left && bottom > top) {
        WithPainter(false, [&](QPainter& painter) {
            // Qt takes radii, whereas ew and eh are full ellipse diameters.
            painter.drawRoundedRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1), ew / 2.0,
                                    eh / 2.0);
        });
    }
}

void ImageDc::Ellipse(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // One test serves fill and outline alike, so a thin outline follows the filled area without a
    // gap.
    const EllipseTest inside(left, top, right, bottom);
    DrawShape(left, top, right, bottom, inside);
    if (!IsThinPen() && GetPen().style != kPenNull && right > left && bottom > top) {
        WithPainter(false, [&](QPainter& painter) {
            painter.drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
        });
    }
}

// Draws counter-clockwise from the start ray to the end ray. The two points only give directions
// from the centre and need not lie on the ellipse.
void ImageDc::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (right <= left || bottom <= top || GetPen().style == kPenNull)
        return;
    const EllipseTest inside(left, top, right, bottom);
    constexpr double kTurn = 2 * std::numbers::pi;
    const double start = inside.AngleOf(startX, startY);
    double sweep = inside.AngleOf(endX, endY) - start;
    // From 90 to -90 degrees the difference is -180, which becomes a sweep of 180. Equal points
    // give 0 and so the whole ellipse.
    if (sweep <= 0)
        sweep += kTurn;
    if (!IsThinPen()) {
        WithPainter(false, [&](QPainter& painter) {
            // Qt counts arcs in sixteenths of a degree, counter-clockwise as AngleOf does: a
            // quarter turn is 1440.
            const auto sixteenths = [](double radians) { return static_cast<int>(std::lround(radians * 180 * 16 / std::numbers::pi)); };
            painter.drawArc(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1), sixteenths(start),
                            sixteenths(sweep));
        });
        return;
    }
    // The sweep is half open, so arcs that meet share no pixel.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(right, m_image->width());
    const int y1 = std::min(bottom, m_image->height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Keeps only the rim, by the same four-neighbour rule as DrawShape.
            if (!inside(x, y) || (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)))
                continue;
            // Measured from the start and wrapped into one turn: with a start of 170 degrees, a
            // pixel at -170 has offset 20.
            double offset = inside.AngleOf(x, y) - start;
            if (offset < 0)
                offset += kTurn;
            if (offset < sweep)
                PenPixel(x, y, 0);
        }
    }
}

// Works in a bounding box cut to the image: rows are filled into a mark buffer, a thin outline
// overwrites its marks, and a last pass plots them. A wide outline is stroked on top. The last
// point joins back to the first.
void ImageDc::Polygon(const DcPoint* points, int count)
{
    if (!points || count < 2)
        return;
    int left = points[0].x;
    int right = points[0].x;
    int top = points[0].y;
    int bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    // The box is half open, so the largest coordinate gets one added, in 64 bits lest it overflow.
    right = static_cast<int>(std::min(static_cast<long long>(right) + 1, static_cast<long long>(m_image->width())));
    bottom = static_cast<int>(std::min(static_cast<long long>(bottom) + 1, static_cast<long long>(m_image->height())));
    // Leaves before the buffer is sized, which needs a positive width and height.
    if (right <= left || bottom <= top)
        return;
    // Marks first, then one write per pixel: the fill and the outline never both touch
    // a pixel, which keeps a polygon drawn twice with the XOR pen invisible.
    enum : std::uint8_t { kNone, kFill, kPenOn, kPenGap };
    const int width = right - left;
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(width) * (bottom - top), kNone);
    auto mark = [&](int x, int y) -> std::uint8_t* {
        if (x < left || x >= right || y < top || y >= bottom)
            return nullptr;
        return &marks[static_cast<std::size_t>(y - top) * width + (x - left)];
    };
    // A pixel is filled when its own point lies inside, edges on the left and top
    // included and those on the right and bottom not, as a rectangle's are.
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const DcPoint& p = points[i];
            const DcPoint& q = points[(i + 1) % count];
            // An edge from y = 2 to y = 6 crosses rows 2 to 5, so a vertex shared by two edges is
            // not counted twice on the way through. Horizontal edges never qualify, which also
            // keeps the division below from meeting zero. A closed outline thus gives an even
            // number of crossings per row.
            if ((p.y <= y) != (q.y <= y)) {
                const double x = p.x + (static_cast<double>(y) - p.y) * (static_cast<double>(q.x) - p.x) /
                                           (static_cast<double>(q.y) - p.y);
                // Holding far crossings just outside the box keeps the later conversion to int in
                // range without changing which pixels are filled.
                crossings.push_back(std::clamp(x, left - 1.0, right + 1.0));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Filling between alternate pairs leaves doubly enclosed areas of a self-crossing outline
        // empty.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Rounding both ends up makes the span half open: crossings 2.0 and 5.0 fill 2, 3 and
            // 4, while 2.5 and 5.5 fill 3, 4 and 5.
            const int from = static_cast<int>(std::ceil(crossings[k]));
            const int to = static_cast<int>(std::ceil(crossings[k + 1]));
            for (int x = std::max(from, left); x < std::min(to, right); ++x)
                *mark(x, y) = kFill;
        }
    }
    const DcPen& pen = GetPen();
    const bool thin = IsThinPen() && pen.style != kPenNull;
    if (thin) {
        for (int i = 0; i < count; ++i) {
            // The dash pattern restarts with each edge. Where edges meet or cross, the later mark
            // replaces the earlier one and the pixel is still written once.
            WalkLine(points[i], points[(i + 1) % count], DcRect{left, top, right, bottom}, [&](int x, int y, int step) {
                if (std::uint8_t* m = mark(x, y))
                    *m = StyledPenOn(pen.style, step) ? kPenOn : kPenGap;
            });
        }
    }
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            switch (*mark(x, y)) {
            case kFill: BrushPixel(x, y); break;
            // The pattern was settled when marking, so step 0, which is on in every style, is
            // passed.
            case kPenOn: PenPixel(x, y, 0); break;
            case kPenGap:
                if (GetBkMode() == kOpaque)
                    Plot(x, y, GetBkColour(), GetRop2());
                break;
            default: break;
            }
        }
    }
    if (!IsThinPen() && pen.style != kPenNull) {
        WithPainter(false, [&](QPainter& painter) {
            QPolygonF polygon;
            for (int i = 0; i < count; ++i)
                polygon << QPointF(points[i].x + 0.5, points[i].y + 0.5);
            painter.drawPolygon(polygon);
        });
    }
}

// Open, unlike Polygon, and the current position is left alone. Each thin piece omits its end, so
// joints are drawn once and the very last point not at all.
void ImageDc::Polyline(const DcPoint* points, int count)
{
    if (!points || count < 2)
        return;
    if (IsThinPen()) {
        for (int i = 0; i + 1 < count; ++i)
            ThinLine(points[i], points[i + 1]);
        return;
    }
    if (GetPen().style == kPenNull)
        return;
    WithPainter(false, [&](QPainter& painter) {
        QPolygonF line;
        for (int i = 0; i < count; ++i)
            line << QPointF(points[i].x + 0.5, points[i].y + 0.5);
        painter.drawPolyline(line);
    });
}

void ImageDc::SetPixel(int x, int y, DcColour colour)
{
    // Copies the colour whatever raster operation is selected.
    Plot(x, y, colour, kRopCopyPen);
}

void ImageDc::PatBlt(int x, int y, int width, int height)
{
    const DcBrush& brush = GetBrush();
    if (brush.style == kBrushNull)
        return;
    if (brush.style == kBrushHatched) {
        // BrushPixel mixes with the selected raster operation, so plain copying is selected for
        // the loop and the caller's choice put back afterwards.
        const int saved = SetRop2(kRopCopyPen);
        for (int row = std::max(y, 0); row < std::min(y + height, m_image->height()); ++row) {
            for (int column = std::max(x, 0); column < std::min(x + width, m_image->width()); ++column)
                BrushPixel(column, row);
        }
        SetRop2(saved);
        return;
    }
    // A solid brush gives every visible pixel its colour: a view's erase fills the
    // whole window this way, so it is done a row at a time.
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, m_image->width());
    int bottom = std::min(y + height, m_image->height());
    // The fill writes scan lines directly and never reaches Visible, so the clip has to narrow the
    // span here.
    if (const DcRect* clip = GetClipRect()) {
        left = std::max(left, clip->left);
        top = std::max(top, clip->top);
        right = std::min(right, clip->right);
        bottom = std::min(bottom, clip->bottom);
    }
    const QRgb colour = ToRgb(brush.colour);
    for (int row = top; row < bottom; ++row) {
        // An empty or inverted span must not reach std::fill, whose range has to run forwards.
        if (left >= right)
            break;
        QRgb* line = reinterpret_cast<QRgb*>(m_image->scanLine(row));
        std::fill(line + left, line + right, colour);
    }
}

void ImageDc::BitBlt(int x, int y, int width, int height, Dc& source, int sourceX, int sourceY)
{
    auto* image = dynamic_cast<ImageDc*>(&source);
    // Only another image context can be a source; with any other kind nothing is drawn.
    if (!image || width <= 0 || height <= 0)
        return;
    // A copy first, so a context can copy within itself.
    const QImage pixels = image->Image().copy(QRect(sourceX, sourceY, width, height));
    QPainter painter(m_image);
    if (const DcRect* clip = GetClipRect())
        painter.setClipRect(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
    // Replaces the pixels, whatever raster operation is selected.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), pixels);
}

void ImageDc::TextOut(int x, int y, std::string_view text)
{
    if (!HasGuiApplication() || text.empty())
        return;
    const QFont font = FontOf(GetFont());
    const QFontMetrics metrics(font);
    const QString string = ToText(text);
    WithPainter(true, [&](QPainter& painter) {
        painter.translate(x, y);
        // Escapement is in tenths of a degree counter-clockwise and Qt turns clockwise, hence the
        // sign: 900 becomes -90. The background box is drawn after the turn and tilts with the
        // text.
        painter.rotate(-GetFont().escapement / 10.0);
        if (GetBkMode() == kOpaque)
            painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(string), metrics.ascent() + metrics.descent()),
                             ToQColor(GetBkColour()));
        painter.setFont(font);
        painter.setPen(ToQColor(GetTextColour()));
        // Qt places text by its baseline; moving down by the ascent makes (x, y) the top left of
        // the cell.
        painter.drawText(QPoint(0, metrics.ascent()), string);
    });
}

// Turns the text into an outline that can be reflected, and fills it with the brush colour rather
// than the text colour. A null brush draws nothing.
void ImageDc::TextOutMirrored(int x, int y, std::string_view text, int axisX)
{
    if (!HasGuiApplication() || text.empty())
        return;
    const QFont font = FontOf(GetFont());
    const QFontMetrics metrics(font);
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, metrics.ascent()), font, ToText(text));
    QTransform place;
    place.translate(x, y);
    place.rotate(-GetFont().escapement / 10.0);
    // Maps x to 2 * axisX - x: with the axis at 100, 30 goes to 170.
    const QTransform reflect(-1, 0, 0, 1, 2.0 * axisX, 0);
    // Placed and turned first, then reflected, so the slope of the text is mirrored too.
    const QPainterPath shape = reflect.map(place.map(glyphs));
    WithPainter(true, [&](QPainter& painter) {
        if (GetBrush().style != kBrushNull)
            painter.fillPath(shape, ToQColor(GetBrush().colour));
    });
}

void ImageDc::DrawTextEx(std::string_view text, const DcRect& box, unsigned flags)
{
    if (!HasGuiApplication())
        return;
    // The lines are views into this string, so it has to live until the last one is drawn.
    const std::string shown = (flags & kDtNoPrefix) ? std::string(text) : WithoutPrefixes(text);
    std::vector<std::string_view> lines;
    if (flags & kDtSingleLine)
        lines.push_back(shown);
    else
        lines = SplitLines(shown);
    const QFontMetrics metrics(FontOf(GetFont()));
    const int lineHeight = metrics.ascent() + metrics.descent();
    int y = box.top;
    // Bottom alignment counts only for a single line; several lines start at the top of the box.
    if ((flags & kDtSingleLine) && (flags & kDtBottom))
        y = box.bottom - lineHeight;

    const DcRect* outerClip = GetClipRect();
    // Copied by value, so the caller's clip can be put back after SetClipRect has installed the
    // narrower one.
    const DcRect savedClip = outerClip ? *outerClip : DcRect{};
    if (!(flags & kDtNoClip)) {
        // Intersected with the clip in force, so the box can narrow it but not widen it.
        DcRect clip = box;
        if (outerClip) {
            clip.left = std::max(clip.left, outerClip->left);
            clip.top = std::max(clip.top, outerClip->top);
            clip.right = std::min(clip.right, outerClip->right);
            clip.bottom = std::min(clip.bottom, outerClip->bottom);
        }
        SetClipRect(&clip);
    }
    for (std::string_view line : lines) {
        std::string drawn(line);
        if ((flags & kDtEndEllipsis) && metrics.horizontalAdvance(ToText(drawn)) > box.right - box.left) {
            // Drops one character at a time until the rest fits together with the dots. In a box
            // too narrow even for those, the dots alone remain.
            while (!drawn.empty() && metrics.horizontalAdvance(ToText(drawn + kEllipsis)) > box.right - box.left)
                drawn.pop_back();
            drawn += kEllipsis;
        }
        TextOut(box.left, y, drawn);
        y += lineHeight;
    }
    SetClipRect(outerClip ? &savedClip : nullptr);
}

// Height is ascent plus descent, the same cell that TextOut fills and DrawTextEx steps by.
bool ImageDc::GetTextMetrics(TextMetrics* metrics)
{
    *metrics = TextMetrics{};
    if (!HasGuiApplication())
        return false;
    const QFont font = FontOf(GetFont());
    const QFontMetrics qmetrics(font);
    metrics->ascent = qmetrics.ascent();
    metrics->descent = qmetrics.descent();
    metrics->height = metrics->ascent + metrics->descent;
    metrics->internalLeading = std::max(0, metrics->height - font.pixelSize());
    metrics->externalLeading = std::max(0, qmetrics.leading());
    metrics->averageCharWidth = qmetrics.averageCharWidth();
    // Weight 0 leaves the choice open and is reported as 400, the normal weight.
    metrics->weight = GetFont().weight > 0 ? GetFont().weight : 400;
    metrics->italic = GetFont().italic;
    metrics->firstChar = 0x20;
    metrics->lastChar = 0xFF;
    return true;
}

// Fills last - first + 1 entries, with widths[0] belonging to first.
bool ImageDc::GetCharWidths(int first, int last, int* widths)
{
    if (!HasGuiApplication() || first > last)
        return false;
    const QFontMetrics metrics(FontOf(GetFont()));
    for (int code = first; code <= last; ++code) {
        const char byte = static_cast<char>(code);
        widths[code - first] = metrics.horizontalAdvance(ToText(std::string_view(&byte, 1)));
    }
    return true;
}

bool ImageDc::GetCharAbcWidths(int first, int last, AbcWidth* widths)
{
    if (!HasGuiApplication() || first > last)
        return false;
    const QFontMetrics metrics(FontOf(GetFont()));
    for (int code = first; code <= last; ++code) {
        const char byte = static_cast<char>(code);
        const QString character = ToText(std::string_view(&byte, 1));
        AbcWidth& abc = widths[code - first];
        const int advance = metrics.horizontalAdvance(character);
        // A code that converts to no character has no bearings to ask for, so its whole advance
        // goes to b.
        if (character.isEmpty()) {
            abc = AbcWidth{0, advance, 0};
            continue;
        }
        abc.a = metrics.leftBearing(character.at(0));
        abc.c = metrics.rightBearing(character.at(0));
        // The three parts add up to the advance: 10 with bearings 1 and 2 leaves 7. A negative
        // bearing, where the glyph overhangs its cell, makes b larger than that.
        abc.b = advance - abc.a - abc.c;
    }
    return true;
}

// The new context owns a white image and keeps this one's resolution.
std::unique_ptr<Dc> ImageDc::CreateCompatible(int width, int height)
{
    return std::make_unique<ImageDc>(width, height, DpiX(), DpiY());
}

// A one-pixel context is enough for questions about resolution and fonts, as text is measured
// without regard to the image's size.
std::unique_ptr<Dc> CreateDisplayInfoDc()
{
    int dpiX = 0;
    int dpiY = 0;
    if (!GetScreenResolution(&dpiX, &dpiY)) {
        dpiX = kDefaultDpi;
        dpiY = kDefaultDpi;
    }
    return std::make_unique<ImageDc>(1, 1, dpiX, dpiY);
}

}  // namespace platform
