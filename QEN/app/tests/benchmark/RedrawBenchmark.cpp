// Loads the generated large design from the test host in another process into QEN, then
// redraws the whole placement view through QEN's view manager and the framework's port
// into an image, and prints the time beside plain QPainter drawing the same lines,
// polygons and texts (recorded from QEN's own redraw) into an image of the same size
// (1600x1200, larger beyond 8,000 components).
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

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>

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

// What the port asked of its context, in device pixels, to be drawn again by QPainter.
struct Op {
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
        kTextBox
    } kind;
    platform::DcPen pen;
    platform::DcBrush brush;
    platform::LogFont font;
    platform::DcColour colour = 0;
    std::vector<QPoint> points;
    QRect box;
    std::string text;
};

// An image context that also writes down what it draws while `recording`.
class RecordingImageDc : public platform::ImageDc {
public:
    explicit RecordingImageDc(QImage* image) : ImageDc(image) {}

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
    platform::DcPoint MoveTo(int x, int y) override
    {
        at = QPoint(x, y);
        return ImageDc::MoveTo(x, y);
    }
    void LineTo(int x, int y) override
    {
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

    bool recording = false;
    std::vector<Op> ops;
    int drawingOps = 0;

private:
    void Note(Op op)
    {
        if (!recording)
            return;
        if (op.kind >= Op::kLine)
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
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The recorded drawing with a plain painter.
// The angle of a radial point about the box's centre, in Qt's sixteenths of a degree
// (counter-clockwise, y upwards).
int AngleOf(const QRect& box, const QPoint& p)
{
    const QPointF centre = QRectF(box).center();
    return static_cast<int>(std::lround(std::atan2(centre.y() - p.y(), p.x() - centre.x()) * 180.0 / M_PI * 16));
}

void Replay(const std::vector<Op>& ops, QImage* image, QColor background)
{
    image->fill(background);
    QPainter painter(image);
    QColor brushColour;
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::kPen:
            painter.setPen(op.pen.style == platform::kPenNull ? QPen(Qt::NoPen)
                                                               : QPen(Colour(op.pen.colour), op.pen.width));
            break;
        case Op::kBrush:
            painter.setBrush(op.brush.style == platform::kBrushNull ? QBrush(Qt::NoBrush)
                                                                    : QBrush(Colour(op.brush.colour)));
            brushColour = Colour(op.brush.colour);
            break;
        case Op::kFont: {
            QFont font(QString::fromLatin1(op.font.faceName));
            font.setPixelSize(std::max(1, std::abs(op.font.height)));
            painter.setFont(font);
            break;
        }
        case Op::kTextColour: painter.setPen(Colour(op.colour)); break;
        case Op::kLine: painter.drawLine(op.points[0], op.points[1]); break;
        case Op::kPolyline: painter.drawPolyline(op.points.data(), static_cast<int>(op.points.size())); break;
        case Op::kPolygon: painter.drawPolygon(op.points.data(), static_cast<int>(op.points.size())); break;
        case Op::kRectangle: painter.drawRect(op.box); break;
        case Op::kRoundRect:
            painter.drawRoundedRect(op.box, op.points[0].x() / 2.0, op.points[0].y() / 2.0);
            break;
        case Op::kEllipse: painter.drawEllipse(op.box); break;
        case Op::kArc: {
            const int start = AngleOf(op.box, op.points[0]);
            int span = AngleOf(op.box, op.points[1]) - start;
            if (span <= 0)
                span += 360 * 16;
            painter.drawArc(op.box, start, span);
            break;
        }
        case Op::kPixel: {
            const QPen pen = painter.pen();
            painter.setPen(Colour(op.colour));
            painter.drawPoint(op.points[0]);
            painter.setPen(pen);
            break;
        }
        case Op::kFill: painter.fillRect(op.box, brushColour); break;
        case Op::kTextBox: painter.drawText(op.box, 0, QString::fromLatin1(op.text.c_str())); break;
        case Op::kText: painter.drawText(op.points[0], QString::fromLatin1(op.text.c_str())); break;
        }
    }
}

int Drawn(const QImage& image, QRgb background)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            drawn += (row[x] & 0xFFFFFF) != (background & 0xFFFFFF);
    }
    return drawn;
}

}  // namespace

int main(int argc, char** argv)
{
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
    const int kWidth = static_cast<int>(std::lround(1600 * scale));
    const int kHeight = static_cast<int>(std::lround(1200 * scale));
    view->OnSize(0, kWidth, kHeight);
    views->ZoomAll();
    const GenRect window = view->Mapping().GetWorldWindow();
    const std::uint32_t background = DisplayMgr::Get()->GetBackgroundColor();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    RecordingImageDc dc(&image);
    ImageWindow portWindow(dc);
    APort port(&portWindow, 0);
    const platform::DcRect device{0, 0, kWidth, kHeight};
    port.SetDeviceRect(&device);
    port.SetMappingValid(true);
    port.SetWorldWindow(&window, false);
    model::DrawPort* shown = model::DrawPort::Current();
    testsupport::SetActivePort(&port);
    const auto redraw = [&] {
        image.fill(Colour(background));
        port.BeginDraw();
        views->RedrawArea(&port, nullptr, port.GetWorldWindow());
        port.EndDraw();
    };
    dc.recording = true;
    redraw();
    dc.recording = false;
    const QImage qen = image.copy();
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
    // The same drawing: both images show about as much, and every component was drawn.
    const bool same = qenPixels > 0 && plainPixels > qenPixels / 2 && plainPixels < qenPixels * 2;
    if (dc.drawingOps < components || !same) {
        std::fprintf(stderr,
                     "qenapp_redraw_benchmark: the redraw drew %d shapes for %d components, %d pixels against "
                     "%d; no speed to report\n",
                     dc.drawingOps, components, qenPixels, plainPixels);
        return 1;
    }
    std::printf("redraw: %s components, %s nets, %s items: %d components, %d shapes, %dx%d image\n", counts[0].c_str(),
                counts[1].c_str(), counts[2].c_str(), components, dc.drawingOps, kWidth, kHeight);
    std::printf("        QEN     %.2f ms a redraw, %d pixels drawn\n", 1e3 * qenSeconds, qenPixels);
    std::printf("        QPainter %.2f ms for the same shapes, %d pixels drawn\n", 1e3 * plainSeconds, plainPixels);
    std::printf("ratio:  %.2fx plain QPainter\n", qenSeconds / plainSeconds);
    return 0;
}
