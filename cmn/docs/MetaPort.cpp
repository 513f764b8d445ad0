/*
 * Records drawing into a metafile in memory, in enhanced or Windows format as the enhanced flag
 * says, and then passes it to the clipboard or a file. The outermost BeginDraw creates the
 * recorder, SetPictureRect sets the picture's size and mapping while it is open, and the outermost
 * EndDraw closes it into the metafile that CopyToClipboard or SaveToFile uses. SetPictureRect also
 * leaves the device size and box those two need for the Windows format.
 */
#include "cmn/docs/MetaPort.h"

#include "cmn/docs/DrawMetaFile.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/tools/SelTool.h"
#include "platform/Assert.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767.
std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

int ScreenDpi(bool horizontal)
{
    const std::unique_ptr<platform::Dc> info = platform::CreateDisplayInfoDc();
    if (!info)
        return 0;
    return horizontal ? info->DpiX() : info->DpiY();
}

}  // namespace

// Routes the base port's drawing into the open recorder; null while none is open.
platform::Dc* MetaPort::RecordingWindow::GetDc()
{
    if (m_port.enhancedRecorder)
        return m_port.enhancedRecorder.get();
    return m_port.windowsRecorder.get();
}

MetaPort::MetaPort(bool enhancedMode) : APort(&recordingWindow, 0), enhanced(enhancedMode), recordingWindow(*this) {}

MetaPort::~MetaPort() = default;

std::string MetaPort::Description(const GenRect& area)
{
    char buffer[kDescriptionSize] = {};
    const std::string maker = DrawMetaFile::kDescriptionMaker;
    std::snprintf(buffer, sizeof buffer, "%s", maker.c_str());
    // Widened first so that the subtraction does not overflow for coordinates far apart.
    const long long height = std::llabs(static_cast<long long>(area.y1) - area.y2);
    const long long width = std::llabs(static_cast<long long>(area.x1) - area.x2);
    char* sizes = buffer + maker.size() + 1;
    std::snprintf(sizes, sizeof buffer - maker.size() - 1, "%lld %lld", height, width);
    // The result is the maker, a zero, "height width" and two zeros, as an enhanced metafile's
    // description needs; the zeros come from the cleared buffer. An area 300 wide and 200 high
    // gives "200 300".
    const std::size_t used = maker.size() + 1 + std::char_traits<char>::length(sizes) + 1 + 1;
    return std::string(buffer, std::min(used, sizeof buffer));
}

bool MetaPort::BeginDraw()
{
    // A nested call goes to the base port alone and keeps the running recording.
    if (GetDrawDepth() > 0)
        return APort::BeginDraw();
    GEN_CHECK(!enhancedRecorder && !windowsRecorder);
    const int dpi = ScreenDpi(true) > 0 ? ScreenDpi(true) : 96;
    if (enhanced) {
        GenRect area = extent;
        // An unset extent is replaced by that of the selection.
        if (area == GenRect()) {
            DesignContext* design = DesignContext::GetActive();
            auto* tool = design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
            GEN_CHECK(tool && tool->GetSelectionExtent(&area));
        }
        enhancedRecorder = std::make_unique<platform::EmfRecordingDc>(Description(area), dpi);
        enhancedMetafile.reset();
    } else {
        windowsRecorder = std::make_unique<platform::WmfRecordingDc>(dpi);
    }
    windowsMetafile.reset();
    // Dropping the recorder on failure lets the next outermost call start with none, as the check
    // above expects.
    if (!APort::BeginDraw()) {
        enhancedRecorder.reset();
        windowsRecorder.reset();
        return false;
    }
    return true;
}

void MetaPort::EndDraw()
{
    if (!GEN_CHECK(GetDrawDepth() > 0))
        return;
    // Read before the base call, which lowers the depth.
    const bool outermost = GetDrawDepth() == 1;
    APort::EndDraw();
    if (!outermost)
        return;
    if (enhancedRecorder) {
        GEN_CHECK(!enhancedMetafile);
        enhancedMetafile = enhancedRecorder->Close();
        GEN_CHECK(enhancedMetafile);
    } else if (GEN_CHECK(windowsRecorder)) {
        GEN_CHECK(!windowsMetafile);
        windowsMetafile = windowsRecorder->Close();
        GEN_CHECK(windowsMetafile);
    }
    // From here GetDc gives null until the next recording.
    enhancedRecorder.reset();
    windowsRecorder.reset();
}

// Answers for the screen, not for the recorder; 0 and false when no display context can be had.
bool MetaPort::GetDpiX(int* out)
{
    *out = ScreenDpi(true);
    return *out > 0;
}

bool MetaPort::GetDpiY(int* out)
{
    *out = ScreenDpi(false);
    return *out > 0;
}

bool MetaPort::SetPictureRect(const GenRect& area)
{
    GEN_CHECK(IsDrawing() && GetDc());
    GEN_CHECK(!(enhancedMetafile && windowsMetafile));
    if (!GetDc())
        return false;
    SetMappingValid(true);
    platform::DcRect device;
    // The mapping in force so far serves only to find the picture's proportions; it is replaced
    // below.
    GEN_CHECK(WorldRectToDevice(&area, &device));
    const std::int64_t width = std::llabs(static_cast<std::int64_t>(device.right) - device.left);
    const std::int64_t height = std::llabs(static_cast<std::int64_t>(device.bottom) - device.top);
    // A point or a line has no picture: the ratio below would divide by nothing.
    if (width == 0 || height == 0)
        return false;
    const double ratio = static_cast<double>(height) / static_cast<double>(width);
    std::int64_t w = width * kResolutionFactor;
    std::int64_t h = static_cast<std::int64_t>(std::trunc(static_cast<double>(w) * ratio));
    // Halves the width until both sides fit, and derives the height from it anew each time so that
    // rounding does not add up.
    while (w > kLargestExtent || h > kLargestExtent) {
        w /= 2;
        h = static_cast<std::int64_t>(std::trunc(static_cast<double>(w) * ratio));
    }
    // A very flat picture can truncate to height 0.
    if (w <= 0 || h <= 0)
        return false;
    deviceWidth = static_cast<int>(w);
    deviceHeight = static_cast<int>(h);
    const platform::DcRect recording{1, 1, deviceWidth + 1, deviceHeight + 1};
    SetDeviceRect(&recording);
    // The window is not the area itself (y1 and x2 move by 10000), so the picture's box is found
    // by mapping the area again.
    const GenRect window(area.x1, area.y1 + 10000, area.x2 + 10000, area.y2);
    SetWorldWindow(&window, true);
    GEN_CHECK(WorldRectToDevice(&area, &pictureRect));
    const int originX = pictureRect.left;
    const int originY = pictureRect.top;
    const int extentX = pictureRect.right - pictureRect.left;
    const int extentY = pictureRect.bottom - pictureRect.top;
    if (enhancedRecorder) {
        enhancedRecorder->SetWindowOrg(originX, originY);
        enhancedRecorder->SetWindowExt(extentX, extentY);
    } else if (windowsRecorder) {
        windowsRecorder->SetWindowOrg(originX, originY);
        windowsRecorder->SetWindowExt(extentX, extentY);
        model::DisplayLinks* display = model::Active().display;
        const platform::DcColour background = display ? display->GetBackgroundColor() : 0;
        platform::Dc* dc = GetDc();
        const platform::DcPen pen = dc->SelectPen({platform::kPenSolid, 1, background});
        const platform::DcBrush brush = dc->SelectBrush({platform::kBrushSolid, background});
        // Fills the box with the background colour; it would cover anything recorded earlier, so
        // the picture is drawn after this call.
        dc->Rectangle(pictureRect.left, pictureRect.top, pictureRect.right, pictureRect.bottom);
        dc->SelectPen(pen);
        dc->SelectBrush(brush);
    }
    return true;
}

bool MetaPort::CopyToClipboard(MetafileClipboard* store)
{
    if (!GEN_CHECK(store))
        return true;
    // The metafile is moved out to the store, so one recording can be copied once, and SaveToFile
    // finds nothing afterwards.
    if (enhanced) {
        if (GEN_CHECK(enhancedMetafile))
            store->SetEnhMetafile(platform::KeepEnhMetafile(std::move(enhancedMetafile)));
        enhancedMetafile.reset();
    } else {
        if (GEN_CHECK(windowsMetafile))
            store->SetMetafilePicture(platform::KeepWinMetafile(std::move(windowsMetafile)), deviceWidth,
                                      deviceHeight);
        windowsMetafile.reset();
    }
    return true;
}

bool MetaPort::SaveToFile(const char* path)
{
    if (!GEN_CHECK((enhancedMetafile || windowsMetafile) && path))
        return false;
    if (enhanced)
        return GEN_CHECK(enhancedMetafile) && enhancedMetafile->SaveToFile(path);
    if (!windowsMetafile)
        return false;
    // Each early return below leaves the replacement uncommitted; Commit is reached only after the
    // header and all pieces are written.
    platform::ReplacementFile replacement;
    if (!replacement.CreateForPosixPath(path))
        return false;
    std::FILE* file = replacement.Stream();
    // The box is kept within the 16-bit fields of the header.
    const platform::PlaceableHeader box{Clamp16(pictureRect.left), Clamp16(pictureRect.top),
                                        Clamp16(pictureRect.right), Clamp16(pictureRect.bottom),
                                        static_cast<std::uint16_t>(kUnitsPerInch)};
    const std::vector<std::uint8_t> header = platform::EncodePlaceableHeader(box);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
        return false;
    const std::vector<std::uint8_t>& bytes = windowsMetafile->Bytes();
    bool written = true;
    for (std::size_t at = 0; at < bytes.size() && written; at += kWritePiece) {
        const std::size_t piece = std::min(kWritePiece, bytes.size() - at);
        written = std::fwrite(bytes.data() + at, 1, piece, file) == piece;
    }
    return written && replacement.Commit();
}
