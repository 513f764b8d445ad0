/*
 * Holds a Windows enhanced metafile as a drawable object and plays it, recoloured, into the
 * object's box. Pictures arrive from bytes, a file, the clipboard or a design record, and
 * ComputeNaturalSize derives the unscaled box and the aspect from them. A drag runs as BeginMove,
 * TrackMove and EndMove: the first fixes the handle and the size limits that the other two use,
 * and the last turns the new width into a scale. Write and Read must agree on how the bytes are
 * split into records.
 */
#include "cmn/docs/DrawMetaFile.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/core/WinUtil.h"
#include "cmn/docs/MetaFileDlg.h"
#include "cmn/framework/APort.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/ReportIndent.h"
#include "cmn/tools/SelTool.h"
#include "platform/Assert.h"
#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"
#include "platform/SystemClipboard.h"
#include "platform/Window.h"
#include "platform/WinMetafile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Both ends belong to the range, so {70, 70} holds a single type.
struct TypeRange {
    int first;
    int last;
};

// The record types a picture may hold.
constexpr TypeRange kAccepted[] = {{1, 1},   {3, 4},   {9, 15},  {17, 22}, {24, 25}, {27, 58},
                                   {70, 70}, {75, 75}, {82, 84}, {86, 87}, {95, 95}};
// Played as they are.
constexpr TypeRange kPlayed[] = {{1, 1},   {9, 12},  {14, 15}, {17, 19}, {21, 22}, {28, 28},
                                 {31, 40}, {57, 58}, {70, 70}, {82, 82}, {95, 95}};
// Played with the pen and brush in the drawing colour.
constexpr TypeRange kRecoloured[] = {{3, 4}, {27, 27}, {41, 47}, {53, 56}, {86, 87}};
// Played with the text colour set to the drawing colour.
constexpr TypeRange kTexts[] = {{83, 84}};

// A linear search with both ends included. The type is taken as 64 bits, so a large unsigned
// record type cannot wrap to a negative number on the way in.
template <std::size_t N>
bool InRanges(const TypeRange (&ranges)[N], std::int64_t type)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [type](const TypeRange& r) { return type >= r.first && type <= r.last; });
}

// Report keywords.
constexpr unsigned kKeywordMetafile = 20607;
constexpr unsigned kKeywordData = 20608;
constexpr unsigned kKeywordSize = 20609;
constexpr unsigned kKeywordExtent = 10119;
constexpr unsigned kKeywordScale = 10564;
constexpr unsigned kLineEnd = 10567;
// Width of the page on which the hexadecimal data lines are broken, whatever width the writer had
// before.
constexpr int kDataPageWidth = 80;

// Cuts toward zero and holds the result in the int range: 2.9 gives 2 and 1e12 gives INT_MAX. NaN
// is caught first because it passes through clamp, and converting it to int is undefined.
int ClampInt(double value)
{
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A double holds the sum of two ints exactly, so the sum stops at the end of the range where int
// addition would overflow: INT_MAX plus 5 stays INT_MAX.
int AddClamped(int a, int b) { return ClampInt(static_cast<double>(a) + b); }

// Application units of a length in millimetres, held within the coordinate range.
int MmToAppUnitsClamped(double mm)
{
    // Caps the length at about 21474.8 mm, at which even 100000 units per millimetre still fit in
    // an int.
    const double limit = static_cast<double>(INT_MAX) / 100000.0;
    return MmToAppUnits(std::clamp(mm, -limit, limit));
}

// Moves the caller's pointer past the number, so that repeated calls read a list. From "1200 800"
// the first call gives 1200 and the second, skipping the blank, 800. Where no number stands the
// answer is 0 and the pointer stays.
long ParseLong(const char*& text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return 0;
    text = end;
    return value;
}

// A box that touches the workspace edge is outside by this test, whereas DrawCollection::MoveBy
// accepts it.
bool StrictlyInside(const GenRect& box, const GenRect& workspace)
{
    return workspace.x1 < box.x1 && workspace.y1 < box.y1 && box.x2 < workspace.x2 && box.y2 < workspace.y2;
}

// Edges stop at the ends of the int range and do not wrap round to the other side.
GenRect Offset(const GenRect& r, const GenPoint& by)
{
    return GenRect(AddClamped(r.x1, by.x), AddClamped(r.y1, by.y), AddClamped(r.x2, by.x), AddClamped(r.y2, by.y));
}

// Exists for its two checks; the callers here go on whatever it answers.
bool HasLayerManager()
{
    DesignContext* design = DesignContext::GetActive();
    return GEN_CHECK(design) && GEN_CHECK(design->GetLayerMgr());
}

}  // namespace

DrawMetaFile::DrawMetaFile()
{
    kind = kDrawMetaFile;
}

DrawMetaFile::~DrawMetaFile() = default;

// The one test of whether a picture's record type is supported; CheckSupportedRecords applies it
// to each record.
bool DrawMetaFile::IsAcceptedRecord(std::int64_t type) { return InRanges(kAccepted, type); }

// Takes the corners as given, without putting them in order.
void DrawMetaFile::SetBox(int x1, int y1, int x2, int y2) { box = GenRect(x1, y1, x2, y2); }

// Selects the picture without comparing it with the pattern.
void DrawMetaFile::SelectIfMatching(const DrawObj*) { SetSelected(true); }

// Changes one bit and leaves the other display flags alone.
void DrawMetaFile::SetSelected(bool selected)
{
    if (selected)
        displayFlags |= kSelected;
    else
        displayFlags &= static_cast<std::uint8_t>(~kSelected);
}

// The request is ignored, so the state is not changed through this call.
void DrawMetaFile::SetFixed(std::int8_t) {}

// The box is itself the stored size and position and cannot be derived from other fields, so a
// recompute, such as the one DrawCollection::AddMember asks for, must leave it alone.
void DrawMetaFile::ComputeBoundingBox() {}

// The layer lookup decides: without a layer manager, or with an id it does not know, the old layer
// stays.
void DrawMetaFile::SetLayerId(std::int16_t id)
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    GEN_CHECK(design && layers);
    GEN_CHECK(id >= 0 && id <= 999);
    if (!layers || !GEN_CHECK(layers->GetLayerById(id)))
        return;
    layerId = id;
}

// Works on normalized copies, so corners in any order give the right answer and neither rectangle
// is changed. Touching edges count as an overlap.
bool DrawMetaFile::IntersectsRect(const GenRect* rect)
{
    if (!GEN_CHECK(rect))
        return false;
    GenRect r = *rect;
    r.Normalize();
    GenRect b = box;
    b.Normalize();
    return b.x1 <= r.x2 && r.x1 <= b.x2 && b.y1 <= r.y2 && r.y1 <= b.y2;
}

// Tests a normalized copy of the box with its edges included. The picture's content plays no part,
// so blank areas hit too.
bool DrawMetaFile::HitTest(const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    GenRect b = box;
    b.Normalize();
    return b.x1 <= pt->x && pt->x <= b.x2 && b.y1 <= pt->y && pt->y <= b.y2;
}

// Answers null when there is no picture to copy, because CopyTo then fails. Otherwise the caller
// owns the copy.
DrawObj* DrawMetaFile::Clone()
{
    auto* copy = new DrawMetaFile;
    if (!CopyTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// The plain fields are copied before the picture is tested, so false can leave the destination
// with new fields and its old picture.
bool DrawMetaFile::CopyTo(DrawMetaFile* destination)
{
    if (!GEN_CHECK(destination))
        return false;
    destination->CopyBaseFrom(this);
    destination->aspect = aspect;
    destination->handleIndex = handleIndex;
    destination->scale = scale;
    const std::size_t size = picture ? picture->Bytes().size() : 0;
    if (!GEN_CHECK(size != 0))
        return false;
    // The copy is a metafile of its own made from the same bytes, not a second reference to this
    // one.
    auto copy = platform::EnhMetafile::FromBytes(picture->Bytes().data(), size);
    if (!GEN_CHECK(copy))
        return false;
    destination->picture = std::move(copy);
    return true;
}

// Natural size.

bool DrawMetaFile::ComputeNaturalSize()
{
    // Without a picture the box stays as it is, but the aspect is still worked out from it.
    const bool read = picture != nullptr;
    if (read) {
        int width = 0;
        int height = 0;
        const std::string description = picture->Description();
        // The description holds strings that end in a zero character. When the first is
        // kDescriptionMaker, the second carries the size as two numbers, height first. Any other
        // description, or one without a zero, falls back to the frame.
        const std::size_t firstEnd = description.find('\0');
        if (firstEnd != std::string::npos && description.compare(0, firstEnd, kDescriptionMaker) == 0) {
            const std::string second = description.substr(firstEnd + 1);
            const char* text = second.c_str();
            // The order matters, since each ParseLong call takes the next number. A missing number
            // reads as 0.
            height = ClampInt(static_cast<double>(ParseLong(text)));
            width = ClampInt(static_cast<double>(ParseLong(text)));
        } else {
            // The frame of an enhanced metafile is in hundredths of a millimetre, hence the 0.01:
            // a width of 21000 is 210 mm. The absolute value allows for frames that run either
            // way.
            const platform::DcRect& frame = picture->Header().frame;
            width = MmToAppUnitsClamped(std::abs(static_cast<double>(frame.right) - frame.left) * 0.01);
            height = MmToAppUnitsClamped(std::abs(static_cast<double>(frame.top) - frame.bottom) * 0.01);
        }
        // The corner (x1, y1) stays put and the size extends from it. Taking the smaller and
        // larger of 0 and the size keeps the box in order for negative sizes too: at left 100, a
        // width of -30 gives 70 to 100.
        const int left = box.x1;
        const int bottom = box.y1;
        box = GenRect(AddClamped(std::min(width, 0), left), AddClamped(std::min(height, 0), bottom),
                      AddClamped(std::max(width, 0), left), AddClamped(std::max(height, 0), bottom));
    }
    // A picture without height has no finite aspect: 0 stands for none, and refuses
    // every resize.
    const double w = std::abs(static_cast<double>(box.x2) - box.x1);
    // Measured in doubles, because the difference of two ints can be too large for an int.
    const double h = std::abs(static_cast<double>(box.y2) - box.y1);
    aspect = h > 0 ? w / h : 0.0;
    return read;
}

// One unsupported record refuses the whole picture. A picture without records passes.
bool DrawMetaFile::CheckSupportedRecords()
{
    if (!picture)
        return false;
    for (const platform::EmfRecord& record : picture->Records()) {
        if (!IsAcceptedRecord(record.type))
            return false;
    }
    return true;
}

// The scale counts from the natural size, not from the current one, so setting 0.5 twice gives the
// same size as setting it once.
bool DrawMetaFile::SetScale(double newScale)
{
    if (!GEN_CHECK(newScale > 0) || !std::isfinite(newScale))
        return false;
    // Must be taken before ComputeNaturalSize, which replaces the box with one anchored at its
    // corner.
    const GenPoint c = box.GetCenter();
    ComputeNaturalSize();
    const double nW = static_cast<double>(box.x2) - box.x1;
    const double nH = static_cast<double>(box.y2) - box.y1;
    const int w = ClampInt(std::trunc(newScale * nW));
    const int h = ClampInt(std::trunc(newScale * nH));
    // Half the new size back from the centre. A natural 300 by 200 at scale 0.5 around (1000,
    // 1000) gives w = 150 and h = 100, a corner at (925, 950) and the opposite one at (1075,
    // 1050).
    const int x1 = AddClamped(c.x, ClampInt(std::trunc(-0.5 * newScale * nW)));
    const int y1 = AddClamped(c.y, ClampInt(std::trunc(-0.5 * newScale * nH)));
    box = GenRect(x1, y1, AddClamped(x1, w), AddClamped(y1, h));
    if (w < 0 || h < 0)
        box.Normalize();
    scale = newScale;
    return true;
}

// Pictures in.

void DrawMetaFile::SetBits(int size, const std::uint8_t* bytes)
{
    // The old picture is dropped only once the new one has been made. Box and aspect still belong
    // to the old one until ComputeNaturalSize runs.
    if (!GEN_CHECK(bytes && size > 0))
        return;
    auto made = platform::EnhMetafile::FromBytes(bytes, static_cast<std::size_t>(size));
    if (GEN_CHECK(made))
        picture = std::move(made);
}

// Accepts both kinds of Windows metafile and keeps an enhanced one in either case. The early
// returns leave picture and box untouched.
bool DrawMetaFile::LoadFromFile(const char* path)
{
    if (!GEN_CHECK(path))
        return false;
    // The file is read privately, whole; nothing of it is shared with other programs.
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadFileBytes(path, &bytes))
        return false;
    std::shared_ptr<const platform::EnhMetafile> loaded;
    // An enhanced metafile has its signature in the four bytes at offset 40, so the file must have
    // at least 44 bytes before they can be read. Anything else is tried as the older format.
    if (bytes.size() >= 44 && platform::ReadLE32(bytes.data() + 40) == platform::kEmfSignature) {
        loaded = platform::EnhMetafile::FromBytes(bytes.data(), bytes.size());
        GEN_CHECK(loaded);
    } else {
        auto windows = platform::WinMetafile::FromBytes(bytes.data(), bytes.size());
        if (!windows)
            return false;
        loaded = platform::ConvertToEnhMetafile(*windows);
    }
    bool result = false;
    if (loaded) {
        // The picture is stored before the record check because CheckSupportedRecords looks at the
        // member.
        picture = std::move(loaded);
        result = CheckSupportedRecords();
    }
    // Runs whatever the check answered, so that box and aspect fit the picture now held.
    ComputeNaturalSize();
    return result;
}

// The three steps are to copy the picture while the clipboard is open, close it, and then measure
// and check the copy.
bool DrawMetaFile::PasteFromClipboard()
{
    const platform::WindowHandle owner = platform::GetMainWindow();
    GEN_CHECK(owner);
    bool taken = false;
    // Once the clipboard is open, each path below leads to CloseClipboard; an early return in
    // between would keep it locked for other programs.
    if (platform::OpenClipboard(owner)) {
        if (platform::IsClipboardFormatAvailable(platform::kEnhMetafileFormat)) {
            const auto held = platform::EnhMetafileOf(
                static_cast<std::uint32_t>(platform::GetClipboardData(platform::kEnhMetafileFormat)));
            const std::size_t size = held ? held->Bytes().size() : 0;
            if (GEN_CHECK(size != 0)) {
                // The clipboard's picture stays the clipboard's: ours is a copy.
                auto copy = platform::EnhMetafile::FromBytes(held->Bytes().data(), size);
                if (GEN_CHECK(copy)) {
                    picture = std::move(copy);
                    taken = true;
                }
            }
        }
        platform::CloseClipboard();
    }
    ComputeNaturalSize();
    // Testing taken first keeps a failed paste from reporting success for the picture that was
    // already there.
    return taken && CheckSupportedRecords();
}

// Answers false without a path or a picture, and otherwise what the save itself reports.
bool DrawMetaFile::SaveAs(const char* path)
{
    return GEN_CHECK(path) && picture && picture->SaveToFile(path);
}

// Drawing.

std::uint32_t DrawMetaFile::DrawingColour(bool useColour, std::uint32_t colour) const
{
    // The order is the rule: the caller's colour, then selection, highlight, fixed state and last
    // the colour of the layer. DrawCollection relies on the first step to impose its own state on
    // a picture it holds.
    if (useColour)
        return colour;
    model::DisplayLinks* display = model::Active().display;
    if (!display)
        return 0;
    if (IsSelected())
        return display->GetSelectionColor();
    if (highlight != 0)
        return display->PaletteColor(GetHighlight(0));
    if (GetFixedState() != kFree && display->UseFixedColor())
        return display->GetFixedColor();
    return display->GetLayerColor(layerId, 2);
}

// Plays the picture record by record and replaces its colours with one drawing colour. The record
// type picks one of three ways to play it.
void DrawMetaFile::PlayInto(platform::Dc& dc, const platform::DcRect& target, std::uint32_t colour)
{
    platform::EmfPlayer player(dc, *picture, target);
    player.Enumerate([colour](platform::EmfPlayer& p, const platform::EmfRecord& record) {
        // Asked before each record, so a long picture can be broken off part way. The
        // interruptPoll hook takes the place of the normal poll when it is set.
        if (interruptPoll ? interruptPoll() : PollRedrawInterrupt())
            return false;
        platform::Dc& target = p.Target();
        if (InRanges(kPlayed, record.type)) {
            p.Play(record);
        } else if (InRanges(kRecoloured, record.type)) {
            // The picture's own pen and brush are put back after the record, so that recolouring
            // one record does not leak into the next. Style and width are kept and just the colour
            // is exchanged.
            const platform::DcPen pen = target.GetPen();
            const platform::DcBrush brush = target.GetBrush();
            target.SelectPen({pen.style, pen.width, colour});
            target.SelectBrush({brush.style, colour});
            p.Play(record);
            target.SelectPen(pen);
            target.SelectBrush(brush);
        } else if (InRanges(kTexts, record.type)) {
            // The text colour is not put back: each text record sets it again before it is played.
            target.SetTextColour(colour);
            p.Play(record);
        }
        // A type in none of the three tables is passed over and playing goes on. Type 20, for
        // example, is in kAccepted but in no play table.
        return true;
    });
}

// Draws the outline with an XOR pen, so that drawing it a second time over the same box restores
// the pixels. Draw and Erase both use it while dragging, and the box must not change between the
// two calls.
void DrawMetaFile::DrawDragOutline(model::DrawPort* port)
{
    if (!GEN_CHECK(port && port->IsDrawing()))
        return;
    port->SelectPen(platform::kPenSolid, 1, model::kWhite);
    // The former raster mode is restored at the end, since the port is shared with whatever draws
    // next.
    const int previous = port->SetROP2(platform::kRopXorPen);
    const GenRect outline(AddClamped(box.x1, kDragInset), AddClamped(box.y1, kDragInset),
                          AddClamped(box.x2, -kDragInset), AddClamped(box.y2, -kDragInset));
    port->DrawRect(&outline);
    port->SetROP2(previous);
}

// Has two forms: the outline alone during a drag, otherwise the whole picture, with the edit
// handles on top when they belong to this object.
void DrawMetaFile::Draw(model::DrawPort* target, int mode, std::uint32_t colour)
{
    if (GetVisibility() == 0 || !picture)
        return;
    model::DrawPort* port = target;
    if (!GEN_CHECK(port && port->IsDrawing()))
        return;
    // Comes before the device mapping because the outline is drawn in world coordinates and needs
    // none.
    if (IsDragging()) {
        DrawDragOutline(port);
        return;
    }
    platform::DcRect device;
    if (!port->WorldRectToDevice(&box, &device))
        return;
    // The picture is played a little inside the box, by kDeviceInset on each side in device units.
    device = {device.left + kDeviceInset, device.top + kDeviceInset, device.right - kDeviceInset,
              device.bottom - kDeviceInset};
    platform::Dc* dc = port->GetDc();
    if (!GEN_CHECK(dc) || !GEN_CHECK(model::Active().display))
        return;
    PlayInto(*dc, device, DrawingColour(mode != 0, colour));
    if (ShowsEditHandlesOf(serialNumber))
        DrawHandles(port);
}

// Passes no colour, so DrawingColour picks one from the object's state or its layer.
void DrawMetaFile::Render(model::DrawPort* port) { Draw(port, 0, 0); }

// During a drag, drawing the XOR outline again removes it. Otherwise the area is just marked
// invalid in the view and repainted later.
void DrawMetaFile::Erase(model::DrawPort* port)
{
    if (GetVisibility() == 0 || !picture)
        return;
    if (!GEN_CHECK(DesignContext::GetActive()) || !GEN_CHECK(port && port->IsDrawing()))
        return;
    if (IsDragging()) {
        DrawDragOutline(port);
        return;
    }
    if (ShowsEditHandlesOf(serialNumber))
        EraseHandles(port);
    platform::DcRect device;
    model::ViewLinks* view = model::Active().view;
    if (!GEN_CHECK(view) || !port->WorldRectToDevice(&box, &device))
        return;
    // One device unit more on each side covers the pixels on the border. Normalizing is needed
    // because the mapping to the device may turn the vertical direction round.
    GenRect area(device.left - 1, device.top - 1, device.right + 1, device.bottom + 1);
    area.Normalize();
    view->Invalidate(area, false);
}

// Handles.

bool DrawMetaFile::ShowHandles(bool show) { return show ? CreateHandles() : RemoveHandles(); }

// Drawing and erasing the handles make the same call; the serial number says whose handles are
// meant.
void DrawMetaFile::DrawHandles(model::DrawPort* port) { DrawEditHandlesOf(port, serialNumber); }

void DrawMetaFile::EraseHandles(model::DrawPort* port) { DrawEditHandlesOf(port, serialNumber); }

// The null test comes first, so a missing point is simply no hit.
bool DrawMetaFile::HitHandle(const GenPoint* pt) { return pt && HitEditHandleOf(serialNumber, pt); }

// Makes the four corner handles for this object. The list is shared by the whole editor, so it
// must be empty before: another object's handles have to be released first.
bool DrawMetaFile::CreateHandles()
{
    EditHandles* handles = ActiveEditHandles();
    if (!GEN_CHECK(handles) || !GEN_CHECK(!handles->list))
        return false;
    handles->list = std::make_unique<std::vector<Handle>>();
    handles->list->reserve(4);
    // The order fixes the numbering used by GetSnapPoint and ResizedBox: 1 top left, 2 top right,
    // 3 bottom right, 4 bottom left, with y2 as the top.
    handles->list->emplace_back(box.x1, box.y2);
    handles->list->emplace_back(box.x2, box.y2);
    handles->list->emplace_back(box.x2, box.y1);
    handles->list->emplace_back(box.x1, box.y1);
    GEN_CHECK(handles->owner == 0);
    // Marks the handles as this object's, by the serial number that the drawing and hit calls
    // pass.
    handles->owner = serialNumber;
    return true;
}

bool DrawMetaFile::RemoveHandles() { return ReleaseEditHandles(ActiveEditHandles()); }

int DrawMetaFile::HandleIndexAt(const GenPoint& pt) { return ActiveEditHandleAt(pt); }

// Gives the point that the current drag takes hold of: the centre when the whole picture moves,
// otherwise the corner of the active handle.
bool DrawMetaFile::GetSnapPoint(GenPoint* out)
{
    if (!GEN_CHECK(out))
        return false;
    switch (handleIndex) {
    case 0:
        *out = box.GetCenter();
        return true;
    case 1:
        *out = GenPoint(box.x1, box.y2);
        return true;
    case 2:
        *out = GenPoint(box.x2, box.y2);
        return true;
    case 3:
        *out = GenPoint(box.x2, box.y1);
        return true;
    case 4:
        *out = GenPoint(box.x1, box.y1);
        return true;
    default:
        // Any other index means the field was set to something that is no handle, and the output
        // is left alone.
        GEN_FAIL();
        return false;
    }
}

// Placing and moving.

bool DrawMetaFile::MoveBy(const GenPoint* offset, const GenRect*)
{
    // The answer is not used, so the move goes ahead with or without a layer manager. No workspace
    // limit is applied here either; TrackMove and EndMove test it themselves.
    HasLayerManager();
    if (!GEN_CHECK(offset))
        return false;
    box = Offset(box, *offset);
    return true;
}

// Pictures are not rotated. Because the answer is false, a collection that holds one stops turning
// its members at this one.
bool DrawMetaFile::Rotate(int, const GenPoint*, const GenRect*) { return false; }

bool DrawMetaFile::Rotate90(const GenPoint*, const GenRect*) { return false; }

// Measures the offset from (x1, y2), the top left. A box (0, 0)-(300, 200) sent to (1000, 1000)
// moves by (1000, 800) and ends as (1000, 800)-(1300, 1000).
bool DrawMetaFile::MoveTopLeftTo(const GenPoint* pt)
{
    if (!GEN_CHECK(pt))
        return false;
    const GenPoint offset(ClampInt(static_cast<double>(pt->x) - box.x1), ClampInt(static_cast<double>(pt->y) - box.y2));
    return MoveBy(&offset, nullptr);
}

// The box moves before dragging is set and the outline drawn, so the first outline is already at
// the pointer.
bool DrawMetaFile::BeginPlace(model::DrawPort* port, const GenPoint* pt)
{
    MoveTopLeftTo(pt);
    SetDragging(true);
    Draw(port, 0, 0);
    return true;
}

// The outline must be erased before the box moves, because the XOR only cancels over the same
// rectangle.
bool DrawMetaFile::TrackPlace(model::DrawPort* port, const GenPoint* pt)
{
    Erase(port);
    MoveTopLeftTo(pt);
    Draw(port, 0, 0);
    return true;
}

// Erases while the dragging flag is still set, so that Erase takes the outline away and does not
// invalidate the view instead.
bool DrawMetaFile::EndPlace(model::DrawPort* port, const GenPoint* pt)
{
    Erase(port);
    MoveTopLeftTo(pt);
    SetDragging(false);
    return true;
}

// Prepares all that TrackMove and EndMove rely on: the handle, the starting point and size, the
// aspect and the size limits. Index 0 means that the whole picture is moved.
bool DrawMetaFile::BeginMove(const GenPoint* pt, DrawObj*, const GenRect*)
{
    if (!GEN_CHECK(pt))
        return false;
    handleIndex = HandleIndexAt(*pt);
    GEN_CHECK(aspect != 0);
    dragStart = *pt;
    dragPoint = *pt;
    // The size at the start of the drag is kept because the box changes with each step, while
    // ResizedBox works from the start.
    startWidth = ClampInt(static_cast<double>(box.x2) - box.x1);
    startHeight = ClampInt(static_cast<double>(box.y2) - box.y1);
    // ComputeNaturalSize overwrites the box, so it is saved here and put back once the limits are
    // known. The call also sets the aspect to that of the natural size.
    const GenRect saved = box;
    ComputeNaturalSize();
    const std::int64_t nW = static_cast<std::int64_t>(box.x2) - box.x1;
    const std::int64_t nH = static_cast<std::int64_t>(box.y2) - box.y1;
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    HasLayerManager();
    GEN_CHECK(workspace);
    const std::int64_t W = workspace ? static_cast<std::int64_t>(workspace->x2) - workspace->x1 : 0;
    const std::int64_t H = workspace ? static_cast<std::int64_t>(workspace->y2) - workspace->y1 : 0;
    auto limit = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); };
    // A picture may shrink to a tenth of its natural size and grow to a hundred times it, or to
    // the workspace size if that is less. With a natural width of 300 and a workspace 20000 wide
    // the limits are 30 and 20000; with 150 they are 15 and 15000.
    minWidth = limit(nW / 10);
    maxWidth = limit(W / 100 < nW ? W : nW * 100);
    minHeight = limit(nH / 10);
    maxHeight = limit(H / 100 < nH ? H : nH * 100);
    box = saved;
    GEN_CHECK(!IsDragging());
    SetDragging(true);
    return true;
}

bool DrawMetaFile::ResizedBox(const GenPoint& pt, GenRect* out) const
{
    // Without a finite aspect no size keeps it: the drag is refused.
    if (aspect == 0 || !std::isfinite(aspect))
        return false;
    // Both distances run from the current point back to the start, so a drag to the left or
    // downward is positive.
    double dx = static_cast<double>(dragStart.x) - pt.x;
    double dy = static_cast<double>(dragStart.y) - pt.y;
    // The longer distance leads and the other is derived to keep the aspect. Take a 300 by 200 box
    // at the origin with its top left dragged from (0, 200) to (-60, 210): dx = 60, so dy = 240 /
    // 1.5 - 200 = -40. The corner lands at (-60, 240), which makes 360 by 240.
    if (std::abs(dx) > std::abs(dy))
        dy = std::trunc((startWidth - dx) / aspect - startHeight);
    else
        dx = std::trunc((startHeight - dy) * aspect - startWidth);
    const bool mostlyVertical = std::abs(dy) > std::abs(dx);
    // Starts from the present box and changes just the two edges that meet at the dragged corner,
    // so the opposite corner stays fixed.
    GenRect r = box;
    const double sx = dragStart.x;
    const double sy = dragStart.y;
    switch (handleIndex) {
    case 1:
        r.x1 = ClampInt(sx - dx);
        r.y2 = ClampInt(sy - dy);
        break;
    case 2:
        r.x2 = ClampInt(mostlyVertical ? sx + dx : sx - dx);
        r.y2 = ClampInt(mostlyVertical ? sy - dy : sy + dy);
        break;
    case 3:
        r.x2 = ClampInt(sx - dx);
        r.y1 = ClampInt(sy - dy);
        break;
    case 4:
        r.x1 = ClampInt(mostlyVertical ? sx + dx : sx - dx);
        r.y1 = ClampInt(mostlyVertical ? sy - dy : sy + dy);
        break;
    default:
        GEN_FAIL();
        return false;
    }
    *out = r;
    return true;
}

// The sizes are signed: a corner dragged past its opposite gives a negative size, which falls
// below the minimum. Sizes equal to a limit are accepted.
bool DrawMetaFile::WithinLimits(const GenRect& r) const
{
    const std::int64_t w = static_cast<std::int64_t>(r.x2) - r.x1;
    const std::int64_t h = static_cast<std::int64_t>(r.y2) - r.y1;
    return w >= minWidth && w <= maxWidth && h >= minHeight && h <= maxHeight;
}

// Takes one step of the drag. A refused step answers false and leaves the box as it was.
bool DrawMetaFile::TrackMove(int, const GenPoint* offset, const GenRect*)
{
    DesignContext* design = DesignContext::GetActive();
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(IsDragging());
    if (!GEN_CHECK(design) || !GEN_CHECK(offset))
        return false;
    // The handles have to be removed before a drag, since they would stay behind at the old
    // corners.
    GEN_CHECK(!(handles && handles->list));
    // The point advances even if the step is then refused, so a later resize is computed from the
    // full drag and catches up with the pointer.
    dragPoint = GenPoint(AddClamped(dragPoint.x, offset->x), AddClamped(dragPoint.y, offset->y));
    if (handleIndex == 0) {
        const GenRect moved = Offset(box, *offset);
        const GenRect* workspace = design->GetWorkspaceExtent();
        if (!GEN_CHECK(workspace) || !StrictlyInside(moved, *workspace))
            return false;
        box = moved;
        return true;
    }
    GenRect resized;
    if (!ResizedBox(dragPoint, &resized) || !WithinLimits(resized))
        return false;
    box = resized;
    return true;
}

// Applies the last step like TrackMove, then works out the scale after a resize and ends the drag.
// Only a refused move answers false; a refused resize keeps the box it had and answers true.
bool DrawMetaFile::EndMove(int, const GenPoint* offset, const GenRect*)
{
    DesignContext* design = DesignContext::GetActive();
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(IsDragging());
    GEN_CHECK(!(handles && handles->list));
    bool result = true;
    if (GEN_CHECK(design) && GEN_CHECK(offset)) {
        dragPoint = GenPoint(AddClamped(dragPoint.x, offset->x), AddClamped(dragPoint.y, offset->y));
        if (handleIndex == 0) {
            const GenRect moved = Offset(box, *offset);
            const GenRect* workspace = design->GetWorkspaceExtent();
            result = GEN_CHECK(workspace) && StrictlyInside(moved, *workspace);
            if (result)
                box = moved;
        } else {
            GenRect resized;
            const bool made = ResizedBox(dragPoint, &resized);
            // The natural size is measured in the box itself, so the current one is set aside and,
            // unless the resize is accepted, put back.
            const GenRect before = box;
            ComputeNaturalSize();
            const double nW = static_cast<double>(box.x2) - box.x1;
            box = made && WithinLimits(resized) ? resized : before;
            // A picture without natural width keeps its scale.
            if (nW != 0)
                scale = std::abs(static_cast<double>(box.x2) - box.x1) / nW;
        }
    }
    // Done on each path, so that GetSnapPoint gives the centre again and the next drag does not
    // start with an old handle.
    handleIndex = 0;
    SetDragging(false);
    return result;
}

// Properties.

bool DrawMetaFile::ApplyProperties(const DrawObj* pattern)
{
    // The kind test must come before the cast below.
    if (!GEN_CHECK(pattern && pattern->kind == kDrawMetaFile))
        return false;
    const auto* other = static_cast<const DrawMetaFile*>(pattern);
    // A scale of 0 in the pattern stands for differing scales in a selection, as EditProperties
    // sets it, and leaves this picture's scale alone.
    if (other->scale != 0 && other->scale != scale)
        SetScale(other->scale);
    return true;
}

// Works in two ways. For a selection it returns a new pattern object, which the caller owns, or
// null when the dialog is not accepted. For the defaults it returns the default object itself,
// edited in place, even when the dialog was cancelled.
DrawObj* DrawMetaFile::EditProperties(bool fromSelection, SelectTool* selection, int defaults)
{
    GEN_CHECK(kind == kDrawMetaFile);
    const platform::WindowHandle parent = platform::GetMainWindow();
    if (fromSelection) {
        if (!GEN_CHECK(defaults == 0) || !GEN_CHECK(selection))
            return nullptr;
        DrawObj* obj = nullptr;
        bool more = selection->selection.MoveFirst(&obj);
        if (!more || !obj || obj->kind != kDrawMetaFile)
            return nullptr;
        // The dialog works on a clone of the first picture, so that the selected objects do not
        // change before the answer is accepted.
        auto* pattern = static_cast<DrawMetaFile*>(obj->Clone());
        if (!pattern)
            return nullptr;
        for (more = selection->selection.MoveNext(&obj); more; more = selection->selection.MoveNext(&obj)) {
            // A selection that also holds another kind of object cannot be edited as pictures, and
            // the pattern is freed before leaving.
            if (!obj || obj->kind != kDrawMetaFile) {
                delete pattern;
                return nullptr;
            }
            const double other = static_cast<DrawMetaFile*>(obj)->scale;
            // Scales of 1, 1 and 2 give 0, meaning mixed. Once it is 0 it stays so, because the
            // test above excludes it.
            if (pattern->scale != 0 && pattern->scale != other)
                pattern->scale = 0;
        }
        MetaFileDlg dialog(pattern, parent);
        if (dialog.RunModal() != 1) {
            delete pattern;
            return nullptr;
        }
        pattern->scale = dialog.GetScale();
        return pattern;
    }
    model::DefaultObjects* defaultObjects = model::Active().defaults;
    if (!GEN_CHECK(defaults != 0) || !GEN_CHECK(defaultObjects))
        return nullptr;
    DrawObj* prototype = defaultObjects->GetDefaultObject(kDrawMetaFile);
    if (!prototype) {
        // The first request creates the default picture and registers it, so later requests find
        // the same object.
        prototype = new DrawMetaFile;
        defaultObjects->SetDefaultObject(prototype);
    }
    if (!GEN_CHECK(prototype->kind == kDrawMetaFile))
        return nullptr;
    auto* picture = static_cast<DrawMetaFile*>(prototype);
    MetaFileDlg dialog(picture, parent);
    if (dialog.RunModal() == 1)
        picture->scale = dialog.GetScale();
    return picture;
}

// Records.

bool DrawMetaFile::WriteWords(FileObj* store) const
{
    // The bytes go out as 32-bit words, with the count rounded up: 10 bytes make 3 words, the last
    // one padded with two zero bytes.
    const std::vector<std::uint8_t>& bytes = picture->Bytes();
    const std::size_t words = (bytes.size() + 3) / 4;
    // A record takes one word less than would fit: a capacity of 1024 gives 255. Write has already
    // refused capacities below 8, so this is at least 1 and the remainder below does not divide by
    // zero.
    const std::size_t perRecord = static_cast<std::size_t>(store->GetRecordCapacity() / 4 - 1);
    if (!store->BeginRecord(kRecordData))
        return false;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint8_t word[4] = {};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(4 * i), std::min<std::size_t>(4, bytes.size() - 4 * i),
                    word);
        if (!store->WriteLong(static_cast<int>(platform::ReadLE32(word))))
            return false;
        // A full record is closed and the next one opened at once, even after the last word. With
        // 255 words and 255 per record, an empty record follows, and ReadWords expects it.
        if ((i + 1) % perRecord == 0 && (!store->EndRecord() || !store->BeginRecord(kRecordData)))
            return false;
    }
    return store->EndRecord();
}

// Writes the byte count, word count and scale in the first record, then the base records, then the
// data. Read takes them in the same order.
bool DrawMetaFile::Write(FileObj* store)
{
    if (!GEN_CHECK(store) || !picture || store->GetRecordCapacity() < 8)
        return false;
    const std::size_t size = picture->Bytes().size();
    // Keeps the rounding sum byteCount + 3 within an int.
    if (size > static_cast<std::size_t>(INT_MAX) - 3)
        return false;
    const int byteCount = static_cast<int>(size);
    return store->BeginRecord(kRecordType) && store->WriteLong(byteCount) && store->WriteLong((byteCount + 3) / 4) &&
           store->WriteDouble(scale) && store->EndRecord() && DrawObj::Write(store) && WriteWords(store);
}

// Mirrors WriteWords, so both sides must compute the same number of words per record from the
// store's capacity.
bool DrawMetaFile::ReadWords(FileObj* store, std::int32_t byteCount, std::int32_t wordCount)
{
    const std::int32_t perRecord = store->GetRecordCapacity() / 4 - 1;
    if (perRecord <= 0 || !store->ReadRecord(kRecordData))
        return false;
    // The buffer grows with the words actually read. Nothing is reserved from the count, so a huge
    // count in a damaged file fails at the first missing word.
    std::vector<std::uint8_t> bytes;
    for (std::int32_t i = 0; i < wordCount; ++i) {
        // Moves on to the next record at each boundary except the first, which is already loaded.
        if (i > 0 && i % perRecord == 0 && !store->ReadRecord(kRecordData))
            return false;
        int word = 0;
        if (!store->ReadLong(&word))
            return false;
        std::uint8_t b[4];
        // The bytes are rebuilt in little-endian order, as WriteWords took them apart, whatever
        // the byte order of the machine.
        platform::WriteLE32(b, static_cast<std::uint32_t>(word));
        bytes.insert(bytes.end(), b, b + 4);
    }
    // Takes in the empty record that WriteWords leaves when the last word fills a record exactly;
    // otherwise the next object would start reading there.
    if (wordCount > 0 && wordCount % perRecord == 0 && !store->ReadRecord(kRecordData))
        return false;
    // Bytes that make no picture are refused: they come from the file.
    picture = platform::EnhMetafile::FromBytes(bytes.data(), static_cast<std::size_t>(byteCount));
    return picture != nullptr;
}

// Checks the counts against each other before any data is used, and lets the picture pass only if
// all its records are supported.
bool DrawMetaFile::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->recordType == kRecordType && store->readPosition == 0);
    GEN_CHECK(kind == kDrawMetaFile);
    if (store->recordType != kRecordType)
        return false;
    int byteCount = 0;
    int wordCount = 0;
    if (!store->ReadLong(&byteCount) || !store->ReadLong(&wordCount))
        return false;
    double readScale = 1.0;
    // The scale is optional: a record that ends after the two counts gives a scale of 1.
    if (store->MoreInRecord() && !store->ReadDouble(&readScale))
        return false;
    if (!store->ReadRecord(kRecordDrawObj) || !DrawObj::Read(store))
        return false;
    // Counts that disagree would make the picture from bytes that were never read.
    if (byteCount < 0 || wordCount != static_cast<int>((static_cast<std::int64_t>(byteCount) + 3) / 4))
        return false;
    if (!ReadWords(store, byteCount, wordCount))
        return false;
    // Infinity or NaN in the file would spoil later size calculations, so 1 takes its place.
    scale = std::isfinite(readScale) ? readScale : 1.0;
    return CheckSupportedRecords();
}

// Report.

bool DrawMetaFile::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer) || !picture)
        return false;
    // The data lines are laid out for a page 80 wide; the records after them keep the
    // writer's own width.
    const int savedWidth = writer->width;
    // The body is a lambda so that each of its early returns still passes the line that restores
    // the writer's width.
    auto body = [&]() {
        if (!writer->WriteString(kKeywordMetafile) || !writer->WriteString(kLineEnd) ||
            writer->indent + 2 >= writer->width)
            return false;
        // Raises the indent for the nested block. The room for two more columns was tested just
        // before, by the same rule as in DrawCollection::RaiseReportIndent.
        model::ReportIndent outer(writer);
        char width[30];
        char height[30];
        FormatLengthTrimmed(box.x2 - box.x1, width, sizeof width, false, true);
        FormatLengthTrimmed(box.y2 - box.y1, height, sizeof height, false, true);
        if (!AppPoint(box.GetCenter()).WriteReport(writer, origin) || !writer->WriteString(kLineEnd) ||
            !writer->WriteString(kKeywordExtent) || !writer->Write(width) || !writer->Write(" ") ||
            !writer->Write(height) || !writer->Write(") ") || !writer->WriteString(kLineEnd) ||
            !writer->WriteString(kKeywordScale) || !writer->Printf("%lf ", scale) || !writer->Write(") ") ||
            !writer->WriteString(kLineEnd) || !writer->WriteString(kKeywordData) || !writer->WriteString(kLineEnd) ||
            writer->indent + 2 >= writer->width)
            return false;
        model::ReportIndent inner(writer);
        const std::vector<std::uint8_t>& bytes = picture->Bytes();
        if (!writer->WriteString(kKeywordSize) || !writer->Printf(" %d ", static_cast<int>(bytes.size())) ||
            !writer->Write(") "))
            return false;
        // Set after the size line, so the earlier lines still follow the writer's own width.
        writer->width = kDataPageWidth;
        for (std::size_t i = 0; i < (bytes.size() + 3) / 4; ++i) {
            std::uint8_t word[4] = {};
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(4 * i),
                        std::min<std::size_t>(4, bytes.size() - 4 * i), word);
            // An entry has 10 characters and a blank. At column 70 it still fits, since 70 + 10 is
            // 80; at column 71 a new line is started first.
            if (writer->column + 10 > kDataPageWidth && !writer->WriteString(kLineEnd))
                return false;
            if (!writer->Printf("0x%08x ", platform::ReadLE32(word)))
                return false;
        }
        if (!writer->WriteString(kLineEnd))
            return false;
        // The indent is taken back before the bracket is written, so that the bracket lines up
        // with the start of its block.
        inner.Restore();
        if (writer->column >= writer->width || !writer->Write(") ") || !writer->WriteString(kLineEnd))
            return false;
        outer.Restore();
        return writer->column < writer->width && writer->Write(") ") && writer->WriteString(kLineEnd);
    };
    const bool written = body();
    // Runs after success and failure alike, because the writer goes on to other objects.
    writer->width = savedWidth;
    return written;
}
