// Loads the generated large design from the test host in another process into QEN, then
// redraws the whole placement view through QEN's view manager and the framework's port
// into an image, and prints the time beside the floor: the same device-context calls
// (recorded from QEN's own redraw) made straight into an image context of the same size
// (1600x1200, larger beyond 8,000 components). Both sides draw the same pixels, which is
// checked before any time is printed.
//   qenapp_redraw_benchmark [COMPONENTS NETS ITEMS [ROUNDS]]   (default 2000 5000 50000 5)
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "QEN/app/tests/benchmark/GeneratedBoard.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/framework/APort.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "platform/ImageDc.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qenbench::Clock;
using qenbench::Count;
using qenbench::Seconds;

// What the port asked of its context, in device pixels, to be made again on another.
struct Op {
    // The order matters: Note counts the kinds from kLine to kMirroredText as drawing, so a new
    // shape belongs between those two and a new state setting outside them.
    enum Kind {
        kPen,
        kBrush,
        kFont,
        kTextColour,
        kLine,
        kPolyline,
        kPolygon,
        kRectangle,
        kRoundRect,
        kEllipse,
        kArc,
        kPixel,
        kFill,
        kText,
        kTextBox,
        kMirroredText,
        kRop,
        kBkMode,
        kBkColour,
        kClip,
        kNoClip
    } kind;
    platform::DcPen pen;
    platform::DcBrush brush;
    platform::LogFont font;
    // Carries whichever single number the call took: a colour, but also the raster operation, the
    // background mode, the text box flags or the mirror axis. Replay casts it back for the calls
    // that take an int.
    platform::DcColour colour = 0;
    // The meaning depends on the kind: both ends of a line, the vertices of a polygon, the start
    // and end of an arc, a text's position, or a round rectangle's corner width and height.
    std::vector<QPoint> points;
    // Holds left, top, width and height. The right edge has to be read back as x() + width(),
    // because QRect::right() is one less: left 10 and right 30 are kept as width 20, where right()
    // gives 29.
    QRect box;
    std::string text;
};

// An image context that also writes down what it draws while `recording`.
class RecordingImageDc : public platform::ImageDc {
public:
    explicit RecordingImageDc(QImage* image) : ImageDc(image) {}

    // Notes the call, then hands it to ImageDc and passes back its answer, so the port is told
    // what a plain image context would tell it. The setters below that return a value do the same.
    platform::DcPen SelectPen(const platform::DcPen& pen) override
    {
        Note(Op{Op::kPen, pen, {}, {}, 0, {}, {}, {}});
        return ImageDc::SelectPen(pen);
    }
    platform::DcBrush SelectBrush(const platform::DcBrush& brush) override
    {
        Note(Op{Op::kBrush, {}, brush, {}, 0, {}, {}, {}});
        return ImageDc::SelectBrush(brush);
    }
    platform::LogFont SelectFont(const platform::LogFont& font) override
    {
        Note(Op{Op::kFont, {}, {}, font, 0, {}, {}, {}});
        return ImageDc::SelectFont(font);
    }
    platform::DcColour SetTextColour(platform::DcColour colour) override
    {
        Note(Op{Op::kTextColour, {}, {}, {}, colour, {}, {}, {}});
        return ImageDc::SetTextColour(colour);
    }
    int SetRop2(int rop) override
    {
        Note(Op{Op::kRop, {}, {}, {}, static_cast<platform::DcColour>(rop), {}, {}, {}});
        return ImageDc::SetRop2(rop);
    }
    int SetBkMode(int mode) override
    {
        Note(Op{Op::kBkMode, {}, {}, {}, static_cast<platform::DcColour>(mode), {}, {}, {}});
        return ImageDc::SetBkMode(mode);
    }
    platform::DcColour SetBkColour(platform::DcColour colour) override
    {
        Note(Op{Op::kBkColour, {}, {}, {}, colour, {}, {}, {}});
        return ImageDc::SetBkColour(colour);
    }
    void SetClipRect(const platform::DcRect* clip) override
    {
        // A null clip gets a kind of its own, since an empty box would be replayed as a clip to
        // nothing. The rectangle is copied because only a pointer to it is handed in.
        if (clip)
            Note(Op{Op::kClip, {}, {}, {}, 0, {}, QRect(clip->left, clip->top, clip->right - clip->left,
                                                        clip->bottom - clip->top), {}});
        else
            Note(Op{Op::kNoClip, {}, {}, {}, 0, {}, {}, {}});
        ImageDc::SetClipRect(clip);
    }
    void BitBlt(int x, int y, int width, int height, platform::Dc& source, int sourceX, int sourceY) override
    {
        // Not replayed: the floor would draw less than QEN did.
        if (recording)
            ++unreplayable;
        ImageDc::BitBlt(x, y, width, height, source, sourceX, sourceY);
    }
    void TextOutMirrored(int x, int y, std::string_view text, int axisX) override
    {
        Note(Op{Op::kMirroredText, {}, {}, {}, static_cast<platform::DcColour>(axisX), {QPoint(x, y)}, {},
                std::string(text)});
        ImageDc::TextOutMirrored(x, y, text, axisX);
    }
    platform::DcPoint MoveTo(int x, int y) override
    {
        // A move draws nothing and is not noted; LineTo records both ends instead. The position is
        // followed even when not recording, so the first recorded line still starts in the right
        // place.
        at = QPoint(x, y);
        return ImageDc::MoveTo(x, y);
    }
    void LineTo(int x, int y) override
    {
        // MoveTo(10,10), LineTo(50,10), LineTo(50,40) gives two ops, 10,10 to 50,10 and 50,10 to
        // 50,40, so each can be replayed without knowing the one before.
        Note(Op{Op::kLine, {}, {}, {}, 0, {at, QPoint(x, y)}, {}, {}});
        at = QPoint(x, y);
        ImageDc::LineTo(x, y);
    }
    void Polyline(const platform::DcPoint* points, int count) override
    {
        Note(Op{Op::kPolyline, {}, {}, {}, 0, Points(points, count), {}, {}});
        ImageDc::Polyline(points, count);
    }
    void Polygon(const platform::DcPoint* points, int count) override
    {
        Note(Op{Op::kPolygon, {}, {}, {}, 0, Points(points, count), {}, {}});
        ImageDc::Polygon(points, count);
    }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        Note(Op{Op::kRectangle, {}, {}, {}, 0, {}, QRect(left, top, right - left, bottom - top), {}});
        ImageDc::Rectangle(left, top, right, bottom);
    }
    void Ellipse(int left, int top, int right, int bottom) override
    {
        Note(Op{Op::kEllipse, {}, {}, {}, 0, {}, QRect(left, top, right - left, bottom - top), {}});
        ImageDc::Ellipse(left, top, right, bottom);
    }
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override
    {
        Note(Op{Op::kRoundRect, {}, {}, {}, 0, {QPoint(cornerWidth, cornerHeight)},
                QRect(left, top, right - left, bottom - top), {}});
        ImageDc::RoundRect(left, top, right, bottom, cornerWidth, cornerHeight);
    }
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY) override
    {
        Note(Op{Op::kArc, {}, {}, {}, 0, {QPoint(startX, startY), QPoint(endX, endY)},
                QRect(left, top, right - left, bottom - top), {}});
        ImageDc::Arc(left, top, right, bottom, startX, startY, endX, endY);
    }
    void SetPixel(int x, int y, platform::DcColour colour) override
    {
        Note(Op{Op::kPixel, {}, {}, {}, colour, {QPoint(x, y)}, {}, {}});
        ImageDc::SetPixel(x, y, colour);
    }
    void PatBlt(int x, int y, int width, int height) override
    {
        Note(Op{Op::kFill, {}, {}, {}, 0, {}, QRect(x, y, width, height), {}});
        ImageDc::PatBlt(x, y, width, height);
    }
    void DrawTextEx(std::string_view text, const platform::DcRect& box, unsigned flags) override
    {
        Note(Op{Op::kTextBox, {}, {}, {}, flags, {}, QRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
                std::string(text)});
        ImageDc::DrawTextEx(text, box, flags);
    }
    void TextOut(int x, int y, std::string_view text) override
    {
        Note(Op{Op::kText, {}, {}, {}, 0, {QPoint(x, y)}, {}, std::string(text)});
        ImageDc::TextOut(x, y, text);
    }

    // main sets this for a single redraw, so `ops` holds one picture's calls and does not grow
    // during the timed rounds.
    bool recording = false;
    std::vector<Op> ops;
    int drawingOps = 0;
    // Blits seen while recording. Replay cannot make them again, so main reports no speed unless
    // this is zero.
    int unreplayable = 0;

private:
    void Note(Op op)
    {
        if (!recording)
            return;
        // A pen, two lines and a clip add four entries to `ops` but only two here.
        if (op.kind >= Op::kLine && op.kind <= Op::kMirroredText)
            ++drawingOps;
        ops.push_back(std::move(op));
    }
    static std::vector<QPoint> Points(const platform::DcPoint* points, int count)
    {
        std::vector<QPoint> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(points[i].x, points[i].y);
        return out;
    }
    QPoint at;
};

// Gives the port the recording context as its window's. The context is borrowed and the same one
// each time, so releasing destroys nothing and only tells whether the port handed back the right
// one.
class ImageWindow : public PortWindow {
public:
    explicit ImageWindow(RecordingImageDc& dc) : dc(dc) {}
    platform::Dc* GetDc() override { return &dc; }
    bool ReleaseDc(platform::Dc* given) override { return given == &dc; }

private:
    RecordingImageDc& dc;
};

QColor Colour(platform::DcColour c)
{
    // Red is in the low byte and blue in the third: 0x804020 becomes red 32, green 64, blue 128.
    // The top byte is ignored, and the result is opaque.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

std::vector<platform::DcPoint> DcPoints(const std::vector<QPoint>& points)
{
    std::vector<platform::DcPoint> out;
    out.reserve(points.size());
    for (const QPoint& p : points)
        out.push_back(platform::DcPoint{p.x(), p.y()});
    return out;
}

// The recorded calls made again, in order, on a fresh image context.
void Replay(const std::vector<Op>& ops, QImage* image, QColor background)
{
    // Has to match the fill in main's redraw: the images are compared pixel by pixel, untouched
    // background included.
    image->fill(background);
    // A new context for each replay keeps the last round's pen, clip or raster operation from
    // leaking into the next. What the port selected before recording began is not in `ops`; if
    // that changed a pixel, the image comparison in main would show it.
    platform::ImageDc dc(image);
    for (const Op& op : ops) {
        const QRect& b = op.box;
        switch (op.kind) {
        case Op::kPen: dc.SelectPen(op.pen); break;
        case Op::kBrush: dc.SelectBrush(op.brush); break;
        case Op::kFont: dc.SelectFont(op.font); break;
        case Op::kTextColour: dc.SetTextColour(op.colour); break;
        case Op::kRop: dc.SetRop2(static_cast<int>(op.colour)); break;
        case Op::kBkMode: dc.SetBkMode(static_cast<int>(op.colour)); break;
        case Op::kBkColour: dc.SetBkColour(op.colour); break;
        case Op::kClip: {
            const platform::DcRect clip{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()};
            dc.SetClipRect(&clip);
            break;
        }
        case Op::kNoClip: dc.SetClipRect(nullptr); break;
        case Op::kLine:
            // Sets the start explicitly, as the recorder left moves out of `ops`.
            dc.MoveTo(op.points[0].x(), op.points[0].y());
            dc.LineTo(op.points[1].x(), op.points[1].y());
            break;
        case Op::kPolyline: {
            const std::vector<platform::DcPoint> points = DcPoints(op.points);
            dc.Polyline(points.data(), static_cast<int>(points.size()));
            break;
        }
        case Op::kPolygon: {
            const std::vector<platform::DcPoint> points = DcPoints(op.points);
            dc.Polygon(points.data(), static_cast<int>(points.size()));
            break;
        }
        case Op::kRectangle: dc.Rectangle(b.x(), b.y(), b.x() + b.width(), b.y() + b.height()); break;
        case Op::kRoundRect:
            dc.RoundRect(b.x(), b.y(), b.x() + b.width(), b.y() + b.height(), op.points[0].x(), op.points[0].y());
            break;
        case Op::kEllipse: dc.Ellipse(b.x(), b.y(), b.x() + b.width(), b.y() + b.height()); break;
        case Op::kArc:
            dc.Arc(b.x(), b.y(), b.x() + b.width(), b.y() + b.height(), op.points[0].x(), op.points[0].y(),
                   op.points[1].x(), op.points[1].y());
            break;
        case Op::kPixel: dc.SetPixel(op.points[0].x(), op.points[0].y(), op.colour); break;
        case Op::kFill: dc.PatBlt(b.x(), b.y(), b.width(), b.height()); break;
        case Op::kTextBox:
            dc.DrawTextEx(op.text, platform::DcRect{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()}, op.colour);
            break;
        case Op::kText: dc.TextOut(op.points[0].x(), op.points[0].y(), op.text); break;
        case Op::kMirroredText:
            dc.TextOutMirrored(op.points[0].x(), op.points[0].y(), op.text, static_cast<int>(op.colour));
            break;
        }
    }
}

// Counts the pixels that differ from the background. A shape painted in the background colour adds
// nothing.
int Drawn(const QImage& image, QRgb background)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs 32 bits a pixel, which both images have as Format_RGB32. The
        // top byte is masked off below because it holds no colour.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            drawn += (row[x] & 0xFFFFFF) != (background & 0xFFFFFF);
    }
    return drawn;
}

}  // namespace

// Records one redraw, times QEN's redraws and then the replays, and compares the images before
// printing. Returns 2 for bad arguments, 1 when the board did not load or the work was not the
// same, and 0 once the ratio is printed.
int main(int argc, char** argv)
{
    const qenbench::QuietOffscreenPlugin quiet;
    std::vector<std::string> counts;
    int rounds = 5;
    if (!qenbench::ReadBoardCounts(argc, argv, "qenapp_redraw_benchmark", 0, &counts, &rounds))
        return 2;
    qenbench::GeneratedBoard board("qenapp_redraw_benchmark", counts);
    if (!board.Loaded())
        return 1;
    QenView* view = board.view;
    QenViewMgr* views = board.views;
    const int components = board.components;
    // The view's size and window, the whole board shown. Beyond 8,000 components the view
    // grows with the board's side, so that a pad keeps the few pixels it has there: smaller,
    // the port's shapes and a painter's differ in their edge pixels more than in the shape.
    const double scale = std::max(1.0, std::sqrt(components / 8000.0));
    // With 2,000 components the root is 0.5, the scale stays 1 and the image is 1600x1200; with
    // 32,000 the root is 2 and it is 3200x2400.
    const int kWidth = static_cast<int>(std::lround(1600 * scale));
    const int kHeight = static_cast<int>(std::lround(1200 * scale));
    // Size, zoom and reading the window go in this order: the port is given the window read here,
    // so it has to be the one fitted to the new size.
    view->OnSize(0, kWidth, kHeight);
    views->ZoomAll();
    const GenRect window = view->Mapping().GetWorldWindow();
    const std::uint32_t background = DisplayMgr::Get()->GetBackgroundColor();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The context draws into `image`, the window lends out the context and the port uses the
    // window, so they are declared in this order and destroyed in reverse.
    RecordingImageDc dc(&image);
    ImageWindow portWindow(dc);
    APort port(&portWindow, 0);
    const platform::DcRect device{0, 0, kWidth, kHeight};
    port.SetDeviceRect(&device);
    port.SetMappingValid(true);
    port.SetWorldWindow(&window, false);
    model::DrawPort* shown = model::DrawPort::Current();
    testsupport::SetActivePort(&port);
    // Paints the whole picture from a blank image, so every round does the same work. The fill is
    // inside the timing, as it is in Replay, and so weighs on both sides.
    const auto redraw = [&] {
        image.fill(Colour(background));
        port.BeginDraw();
        views->RedrawArea(&port, nullptr, port.GetWorldWindow());
        port.EndDraw();
    };
    // The recorded redraw is not timed; it also goes first, so one-time work done on a first
    // redraw stays out of QEN's figure.
    dc.recording = true;
    redraw();
    dc.recording = false;
    // A deep copy, because the timed rounds paint over `image` through the context's pointer.
    const QImage qen = image.copy();
    // When the variable names a path, the picture is saved there, before the clock starts.
    if (const char* keep = std::getenv("REDRAW_BENCHMARK_IMAGE"))
        qen.save(QString::fromLocal8Bit(keep));
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        redraw();
    const double qenSeconds = Seconds(start) / rounds;
    testsupport::SetActivePort(shown);

    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    const Clock::time_point peerStart = Clock::now();
    for (int i = 0; i < rounds; ++i)
        Replay(dc.ops, &plain, Colour(background));
    const double plainSeconds = Seconds(peerStart) / rounds;

    if (const char* keep = std::getenv("REDRAW_BENCHMARK_PLAIN_IMAGE"))
        plain.save(QString::fromLocal8Bit(keep));
    const QRgb backgroundRgb = Colour(background).rgb();
    const int qenPixels = Drawn(qen, backgroundRgb);
    const int plainPixels = Drawn(plain, backgroundRgb);
    // The same work: every component drawn, every call made again, the same image.
    const bool same = qenPixels > 0 && dc.unreplayable == 0 && plain == qen;
    // A component may take several shapes, so fewer shapes than components means some were not
    // drawn. The test for drawn pixels in `same` matters because two blank images would also be
    // equal.
    if (dc.drawingOps < components || !same) {
        std::fprintf(stderr,
                     "qenapp_redraw_benchmark: the redraw drew %d shapes for %d components (%d calls not made "
                     "again), %d pixels against %d%s; no speed to report\n",
                     dc.drawingOps, components, dc.unreplayable, qenPixels, plainPixels,
                     plain == qen ? "" : ", the images differ");
        return 1;
    }
    std::printf("redraw: %s components, %s nets, %s items: %d components, %d shapes, %dx%d image\n", counts[0].c_str(),
                counts[1].c_str(), counts[2].c_str(), components, dc.drawingOps, kWidth, kHeight);
    std::printf("        QEN     %.2f ms a redraw, %d pixels drawn\n", 1e3 * qenSeconds, qenPixels);
    std::printf("        floor   %.2f ms for the same calls straight into an image context, the same %d pixels\n",
                1e3 * plainSeconds, plainPixels);
    // QEN at 30 ms and a floor of 20 ms give 1.50x; the part above 1 is what QEN and the port add
    // to the bare calls.
    std::printf("ratio:  %.2fx the floor\n", qenSeconds / plainSeconds);
    return 0;
}
