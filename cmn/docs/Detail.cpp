/*
 * Keeps a captioned picture as a collection whose members are generated again from stored
 * settings. Rebuild drops the old members, obtains a picture by copy, from a file or by recording
 * the design's objects through a MetaPort, and passes it to LayOut, which adds captions, underline
 * and picture. EditProperties merges a selection into one pattern with markers for differing
 * values, and ApplyProperties copies only unmarked values onto an object. A drag runs BeginMove,
 * TrackMove and EndMove in that order, sharing handleIndex, dragStart and dragPoint. Diagram adds
 * its own fields and record around those of Detail and leaves picture making to derived classes.
 */
#include "cmn/docs/Detail.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/MetaPort.h"
#include "cmn/docs/PlaceDetailDlg.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoText.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"
#include "platform/Window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned kReportDetail = 20610;
constexpr unsigned kReportFile = 20612;
constexpr unsigned kReportTitle = 20606;
constexpr unsigned kReportSubtitle = 20611;
constexpr unsigned kReportDiagram = 20613;
constexpr unsigned kReportPlacement = 20614;
constexpr unsigned kReportDiagramData = 20615;
constexpr unsigned kReportDiagramType = 20616;
constexpr unsigned kReportOpen = 10567;
constexpr unsigned kReportClose = 10566;
constexpr unsigned kReportExtent = 10119;
constexpr unsigned kReportScale = 10564;
constexpr unsigned kReportWidth = 10329;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr int kMaxLayerId = 999;
constexpr int kLengthChars = 30;
constexpr std::size_t kStyleNameChars = 30;

constexpr model::MenuItem kDiagramMenu[] = {
    {2163, model::MenuTarget::kCommandHandler},  {2164, model::MenuTarget::kCommandHandler},
    {2040, model::MenuTarget::kCommandHandler},  {2165, model::MenuTarget::kCommandHandler},
    {2039, model::MenuTarget::kCommandHandler},  {2044, model::MenuTarget::kSelectToolFirst},
    {2045, model::MenuTarget::kSelectToolSecond}, {2046, model::MenuTarget::kCommandHandler},
    {Diagram::kRegenerateItem, model::MenuTarget::kCommandHandler},
};

// Saturating conversion for coordinates: callers add and subtract in double, where 32-bit values
// are exact, and come here so that a sum beyond the int range is pinned to its end instead of
// overflowing. The fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
std::int32_t ClampInt(double v)
{
    // The test is negated so that NaN, which fails every ordered comparison, also ends here as
    // INT_MIN and never reaches the cast, which would be undefined for it.
    if (!(v > INT_MIN))
        return INT_MIN;
    if (!(v < INT_MAX))
        return INT_MAX;
    return static_cast<std::int32_t>(v);
}

int Width(const GenRect& r)
{
    // The subtraction is done in double: x1 = -2000000000 and x2 = 2000000000 differ by
    // 4000000000, which is clamped to 2147483647. A box with x2 below x1 gives a negative width.
    return ClampInt(static_cast<double>(r.x2) - r.x1);
}

int Height(const GenRect& r)
{
    return ClampInt(static_cast<double>(r.y2) - r.y1);
}

CString VariesText()
{
    return CString(AString(Detail::kVariesTextId).GetString());
}

// The comparison of captions and the varies marker: AString's, which folds case unless
// the program is case-sensitive.
bool SameText(const CString& a, const CString& b)
{
    return AString(a.GetString()) == AString(b.GetString());
}

// The marker is ordinary text in the same field as the caption, so a pattern caption equal to it
// means "leave this value alone" to ApplyProperties.
bool IsVaries(const CString& text)
{
    return SameText(text, VariesText());
}

// Captions and sources that differ from the pattern's become the varies marker there.
void MarkDiffering(const Detail* other, Detail* pattern)
{
    // A marked field stays marked over the whole selection: the next object's text either equals
    // the marker, which changes nothing, or differs and writes the marker again.
    if (other->title != pattern->title)
        pattern->title = VariesText();
    if (other->subtitle != pattern->subtitle)
        pattern->subtitle = VariesText();
    if (other->fileName != pattern->fileName)
        pattern->fileName = VariesText();
}

bool WriteQuoted(RptWritr* writer, unsigned keyword, const CString& text)
{
    // The escaped text is a temporary that lives to the end of the full expression, so its pointer
    // stays valid during Printf. The && chain stops at the first write that fails.
    return writer->WriteString(keyword) && writer->Printf(" \"%s\"", EscapeCString(text).GetString()) &&
           writer->WriteString(kReportClose);
}

// Ends by writing kReportOpen for the item that follows, so a caller goes straight on with its
// next keyword and must not open it again.
bool WriteExtent(RptWritr* writer, const GenRect& box)
{
    char width[kLengthChars];
    char height[kLengthChars];
    return FormatLengthTrimmed(Width(box), width, sizeof width, false, true) &&
           FormatLengthTrimmed(Height(box), height, sizeof height, false, true) &&
           writer->WriteString(kReportExtent) && writer->Write(width) && writer->Write(" ") &&
           writer->Write(height) && writer->Write(") ") && writer->WriteString(kReportOpen);
}

// Moves the picture's box so that its lower-left corner lies on the point.
void PlacePicture(DrawMetaFile* picture, int x, int y)
{
    // Only the position changes, the size is kept: a box from 10 to 30 placed at x = 5 runs from 5
    // to 25. The reference is to the box being replaced, but all four arguments are computed
    // before SetBox starts.
    const GenRect& b = picture->box;
    picture->SetBox(x, y, ClampInt(static_cast<double>(x) + Width(b)), ClampInt(static_cast<double>(y) + Height(b)));
}

// The pointer is borrowed from the member list and must not be used once the members are deleted;
// ApplyProperties therefore clones the picture first. Null when the list holds no picture.
DrawMetaFile* FirstPicture(const std::vector<DrawObj*>& members)
{
    for (DrawObj* member : members) {
        if (member && member->kind == VaskoObj::kDrawMetaFile)
            return static_cast<DrawMetaFile*>(member);
    }
    return nullptr;
}

// The kinds that BuildPictureFromDesign refuses to record, which keeps a detail or diagram from
// being drawn inside another one's picture.
bool IsDocumentObject(int kind)
{
    return kind == VaskoObj::kDrawMetaFile || kind == VaskoObj::kDiagram || kind == VaskoObj::kDetail || kind == 74;
}

}  // namespace

Detail::Detail()
{
    // Set after the base constructor has run. EditProperties and ApplyProperties test this value
    // before they cast a DrawObj to Detail, so it has to match the real type.
    kind = kDetail;
}

Detail::~Detail() = default;

bool Detail::CopyTo(Detail* destination) const
{
    if (!GEN_CHECK(destination) || !DrawCollection::CopyTo(destination))
        return false;
    // Only the stored settings are copied here. The fields of a running drag, such as handleIndex
    // and dragPoint, are left as the destination has them.
    destination->title = title;
    destination->subtitle = subtitle;
    destination->fileName = fileName;
    destination->textStyleId = textStyleId;
    destination->scale = scale;
    return true;
}

DrawObj* Detail::Clone()
{
    // The unique_ptr frees a half-filled clone when CopyTo fails; on success the caller takes
    // ownership.
    auto clone = std::make_unique<Detail>();
    if (!CopyTo(clone.get()))
        return nullptr;
    return clone.release();
}

// Records.

bool Detail::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The field order is the file format and must match Read. The style id passes through a short,
    // so it has to lie between -32768 and 32767 to come back unchanged; the -1 marker does.
    return store->BeginRecord(kRecordType) && store->WriteString(title.GetString()) &&
           store->WriteString(subtitle.GetString()) && store->WriteString(fileName.GetString()) &&
           store->WriteShort(static_cast<short>(textStyleId)) && store->WriteDouble(scale) && store->EndRecord() &&
           DrawCollection::Write(store);
}

bool Detail::Read(FileObj* store)
{
    // The caller must already have loaded the record and taken nothing from it, hence the test
    // that readPosition is still 0.
    if (!GEN_CHECK(store) || !GEN_CHECK(store->readPosition == 0))
        return false;
    // A first record of another type fails the read; the records after it are still
    // taken, so that the reader stays in step with the file.
    const bool rightType = store->recordType == kRecordType;
    if (rightType) {
        // The fields are read into locals first, so a record that breaks off halfway leaves the
        // object's own settings as they were.
        CString readTitle;
        CString readSubtitle;
        CString readFile;
        short style = 0;
        double readScale = 0;
        if (!store->ReadCString(readTitle) || !store->ReadCString(readSubtitle) || !store->ReadCString(readFile) ||
            !store->ReadShort(&style) || !store->ReadDouble(&readScale))
            return false;
        title = readTitle;
        subtitle = readSubtitle;
        fileName = readFile;
        textStyleId = style;
        scale = readScale;
    }
    if (!store->ReadRecord(DrawCollection::kRecordType) || !DrawCollection::Read(store))
        return false;
    return rightType;
}

// Display.

void Detail::SetFixed(std::int8_t) {}

void Detail::SetLayerId(std::int16_t id)
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    // The order of the tests matters: the range comes first and the manager is known to be
    // non-null before it is asked for the layer. When one fails, the object keeps its present
    // layer.
    if (!GEN_CHECK(id >= 1 && id <= kMaxLayerId) || !GEN_CHECK(layers) || !GEN_CHECK(layers->GetLayerById(id)))
        return;
    // Every layer of this program takes documentation objects.
    DrawCollection::SetLayerId(id);
}

bool Detail::ShowHandles(bool show)
{
    if (show)
        return false;
    return ReleaseHandles();
}

void Detail::DrawHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

void Detail::EraseHandles(model::DrawPort* port)
{
    DrawEditHandlesOf(port, serialNumber);
}

bool Detail::HitHandle(const GenPoint* pt)
{
    return pt && HitEditHandleOf(serialNumber, pt);
}

int Detail::HandleIndexAt(const GenPoint& pt) const
{
    return ActiveEditHandleAt(pt);
}

bool Detail::ReleaseHandles()
{
    return ReleaseEditHandles(ActiveEditHandles());
}

void Detail::Draw(model::DrawPort* port, int useColour, std::uint32_t colour)
{
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display) || !GEN_CHECK(port && port->IsDrawing()))
        return;
    // Stays true for the layer colour and for a colour the caller imposes with useColour; only
    // these are dimmed or merged below. Selection, highlight and fixed colours carry a message and
    // are drawn at full strength.
    bool ownColour = true;
    if (useColour == 0) {
        // The first match wins: a selected object that is also highlighted and fixed shows the
        // selection colour.
        if (IsSelected()) {
            colour = display->GetSelectionColor();
            ownColour = false;
        } else if (highlight != 0) {
            colour = display->PaletteColor(GetHighlight(0));
            ownColour = false;
        } else if (GetFixedState() != kFree && display->UseFixedColor()) {
            colour = display->GetFixedColor();
            ownColour = false;
        } else {
            colour = display->GetLayerColor(layerId, 2);
        }
    }
    // The port is shared with whatever is drawn next, so its raster operation is put back after
    // the members are drawn.
    const int savedRop = port->rop;
    if (ownColour) {
        if (display->UseDimmedColors()) {
            colour = display->DimColor(colour);
            port->rop = model::DrawPort::kRopMergePen;
        } else if (display->UseMergePen()) {
            port->rop = model::DrawPort::kRopMergePen;
        }
    }
    // The chosen colour is passed on with useColour set, so the choice made here holds for the
    // collection's drawing.
    DrawCollection::Draw(port, true, colour);
    port->rop = savedRop;
}

// Layout.

void Detail::LayOut(DrawMetaFile* picture)
{
    // Stacks upward from y = 0: subtitle, underline, title, picture. With a subtitle 100000 high
    // and a title 120000 high, the underline lies at 112700, the title's lower edge at 125400, and
    // the picture is raised by 245400. Without a subtitle the underline starts the stack at 12700.
    VaskoText sub(textStyleId);
    sub.SetJustification(VaskoText::kBottomLeft, true);
    VaskoText top(textStyleId);
    top.SetJustification(VaskoText::kBottomCentre, true);
    // Brings a caption's box exactly to (0, 0), whatever its justification does to it: a box whose
    // x1 is -200 is shifted by +200. The box is computed a second time because the sizes and
    // shifts below are taken from it.
    auto prepare = [this](VaskoText& text, const CString& caption) {
        text.layerId = layerId;
        text.SetText(caption.GetString());
        text.SetPosition(0, 0);
        text.ComputeBoundingBox();
        const GenPoint shift(-text.box.x1, -text.box.y1);
        text.MoveBy(&shift, nullptr);
        text.ComputeBoundingBox();
    };
    prepare(sub, subtitle);
    prepare(top, title);
    const int wT = Width(top.box);
    const int hT = Height(top.box);
    const int hS = Height(sub.box);
    const int wP = picture ? Width(picture->box) : 0;
    // The wider of title and picture sets the width, and the narrower one is centred on it. A
    // title of 300 under a picture of 501 gets left = 201 / 2 = 100; a title wider than the
    // picture gets left = 0, and the picture is shifted further down instead.
    const int w = std::max(wT, wP);
    // Halves truncate toward zero.
    const int left = static_cast<int>((static_cast<std::int64_t>(w) - wT) / 2);
    int y = 0;
    if (!subtitle.IsEmpty()) {
        // The subtitle starts where the title starts, whatever its own width.
        const GenPoint shift(left, 0);
        sub.MoveBy(&shift, nullptr);
        AddMember(&sub, true);
        y = hS;
    }
    // The underline belongs to the title: without a title neither is added, y is not advanced, and
    // the picture rests directly on the subtitle or on the base line.
    if (!title.IsEmpty()) {
        const int lineY = ClampInt(static_cast<double>(y) + kUnderlineWidth);
        std::unique_ptr<Line> line(
            Line::LineFromCoords(left, lineY, ClampInt(static_cast<double>(left) + wT), lineY, kUnderlineWidth, Line::kContinuous));
        if (GEN_CHECK(line)) {
            line->layerId = layerId;
            AddMember(line.get(), true);
        }
        const GenPoint shift(left, ClampInt(static_cast<double>(y) + kTitleGap));
        top.MoveBy(&shift, nullptr);
        AddMember(&top, true);
        y = ClampInt(static_cast<double>(y) + kTitleGap + hT);
    }
    if (picture) {
        // The counterpart of left: a title of 501 over a picture of 300 moves the picture right by
        // 100. When the picture is the wider one the difference is negative and is held at 0.
        const int pictureLeft = static_cast<int>(std::max<std::int64_t>(0, (static_cast<std::int64_t>(wT) - wP) / 2));
        PlacePicture(picture, ClampInt(static_cast<double>(picture->box.x1) + pictureLeft),
                     ClampInt(static_cast<double>(picture->box.y1) + y));
        AddMember(picture, false);
    }
    // Comes last because the box has to take in every member added above.
    ComputeBoundingBox();
}

bool Detail::Rebuild(const DrawMetaFile* picture)
{
    auto local = std::make_unique<DrawMetaFile>();
    DeleteMembers();
    bool got = false;
    {
        ACursor::WaitScope wait;
        if (picture) {
            // CopyTo is called on a non-const picture, hence the cast. The local copy is what gets
            // scaled and placed below, so the caller's picture keeps its own size and position.
            got = GEN_CHECK(const_cast<DrawMetaFile*>(picture)->CopyTo(local.get()));
        } else {
            const char* path = fileName.GetString();
            // The text after the last dot decides the source, in either case of letters:
            // "plan.v2.emf" is loaded as a file, while "plan.v2" or a name without a dot is looked
            // up among the design's contents.
            const char* dot = std::strrchr(path, '.');
            CString extension = dot ? CString(dot) : CString();
            extension.MakeUpper();
            if (extension == CString(".EMF"))
                got = local->LoadFromFile(path);
            else
                got = BuildPictureFromDesign(local.get());
        }
    }
    if (!got)
        return false;
    // The scale is applied before the placing, because scaling changes the box and so moves the
    // lower-left corner that has to lie on the origin.
    if (scale != 0) {
        local->SetScale(scale);
        PlacePicture(local.get(), origin.x, origin.y);
    }
    LayOut(local.get());
    return true;
}

bool Detail::BuildPictureFromDesign(DrawMetaFile* picture)
{
    if (!GEN_CHECK(picture))
        return false;
    ACursor::WaitScope wait;
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    const bool stepOpen = nets && nets->BeginUndoStep();
    // Ends the undo step on every way out of the function, and only if one was really begun. It is
    // declared before the owner of the objects, so it is destroyed after it and the objects are
    // deleted while the step is still open.
    struct StepCloser {
        NetMgr* nets;
        bool open;
        ~StepCloser()
        {
            if (open)
                nets->EndUndoStep(false);
        }
    } closer{nets, stepOpen};

    // A cast across to an interface the design may implement beside its own base. It gives null
    // both for a missing design and for one that cannot supply contents, and both end in the same
    // message below.
    auto* source = dynamic_cast<docs::DetailContentsSource*>(design);
    GenPoint point;
    GenRect extent;
    std::vector<DrawObj*> objects;
    // Deletes whatever is left in the list on any return, including objects that were delivered by
    // a call that then answered false.
    struct Owner {
        std::vector<DrawObj*>& list;
        ~Owner()
        {
            for (DrawObj* obj : list)
                delete obj;
        }
    } owner{objects};
    if (!source || !source->GetDetailContents(fileName.GetString(), &point, &extent, &objects) || objects.empty()) {
        ErrorBox(kButtonsOk, kMessageNoContents, platform::GetMainWindow());
        return false;
    }

    MetaPort port(true);
    port.extent = extent;
    // A detail is rebuilt with no view at hand (placed, or its design changed): the picture
    // is recorded as the active view shows the design.
    if (const model::DrawPort* shown = ContextMgr::GetActivePort()) {
        model::PortMapping mapping;
        if (shown->GetMapping(&mapping))
            port.SetMapping(mapping);
    }
    // The inner block ends the drawing bracket first and then restores the former active port, in
    // reverse order of declaration, before the recorded bits are read below.
    bool result = false;
    {
        // The objects draw into the metafile's port; it is also the active port while the picture
        // is recorded, for what the objects reach through the active context (their fonts).
        const ContextMgr::PortScope recording(&port);
        const model::DrawingBracket drawing(&port);
        result = drawing.IsOpen() && port.SetPictureRect(extent);
        if (result) {
            for (DrawObj*& taken : objects) {
                // Each object is taken out of the list and freed at the end of its round. Clearing
                // the slot keeps the list's owner from deleting it a second time.
                std::unique_ptr<DrawObj> obj(taken);
                taken = nullptr;
                if (!obj)
                    continue;
                // One such object rejects the whole picture, not just itself. The objects not yet
                // reached are still freed by the list's owner.
                if (IsDocumentObject(obj->kind)) {
                    ErrorBox(kButtonsOk, kMessageNestedDocument, platform::GetMainWindow());
                    result = false;
                    break;
                }
                obj->Draw(&port, true, kWhite);
            }
        }
    }
    if (!result)
        return false;
    // An empty recording counts as failure. The picture passed in is first changed after this
    // test, so it is untouched whenever the answer is false.
    if (!port.enhancedMetafile || port.enhancedMetafile->Bytes().empty())
        return false;
    picture->SetBits(static_cast<int>(port.enhancedMetafile->Bytes().size()), port.enhancedMetafile->Bytes().data());
    picture->ComputeNaturalSize();
    return true;
}

void Detail::SetScale(double newScale)
{
    // Zero is also the mark for "scales differ" in a pattern. It only sets the field and leaves
    // the members at their present size.
    if (newScale == 0) {
        scale = 0;
        return;
    }
    // An out-of-range scale is reported and used all the same.
    GEN_CHECK(newScale >= kMinScale && newScale <= kMaxScale);
    scale = newScale;
    DrawMetaFile* picture = FirstPicture(members);
    if (!picture)
        return;
    const GenRect before = picture->box;
    picture->SetScale(newScale);
    const GenRect after = picture->box;
    GEN_CHECK(Width(before) != 0 && Height(before) != 0 && Width(after) != 0 && Height(after) != 0);
    // Scaling about the centre moves the picture's lower edge by half the change in height, and
    // the captions follow by the same amount. Growing from 1000 to 2000 gives -500, so they go
    // down by 500; growing from 1000 to 1501 gives -250.5, cut to -250.
    const double truncatedRise = std::trunc((static_cast<double>(Height(before)) - Height(after)) / 2);
    int widest = Width(after);
    for (DrawObj* member : members) {
        if (!member || (member->kind != kVaskoText && member->kind != kLine))
            continue;
        const GenPoint shift(0, ClampInt(truncatedRise));
        member->MoveBy(&shift, nullptr);
        member->ComputeBoundingBox();
        widest = std::max(widest, Width(member->box));
    }
    if (widest > Width(after)) {
        const int right = widest - Width(after);
        picture->SetBox(ClampInt(static_cast<double>(after.x1) + right), after.y1,
                        ClampInt(static_cast<double>(after.x2) + right), after.y2);
    }
}

// Moving and resizing.

bool Detail::BeginMove(const GenPoint* pt, DrawObj* source, const GenRect* limit)
{
    if (!GEN_CHECK(pt))
        return false;
    // The handle is chosen once, at the press, and holds until EndMove; 0 means that the whole
    // detail moves. dragStart stays fixed during the drag while dragPoint advances with it.
    handleIndex = HandleIndexAt(*pt);
    dragStart = *pt;
    dragPoint = *pt;
    startWidth = Width(box);
    startHeight = Height(box);
    // Tested before the flag is set, so a drag that was begun and never ended shows up here.
    GEN_CHECK(!IsDragging());
    displayFlags |= kDragging;
    return DrawCollection::BeginMove(pt, source, limit);
}

bool Detail::DragCorner(const GenPoint& pt)
{
    // Both differences are start minus pointer, so a movement to the left or downward is positive.
    double dx = static_cast<double>(dragStart.x) - pt.x;
    double dy = static_cast<double>(dragStart.y) - pt.y;
    // The larger movement leads and the other is derived from aspect, width over height, which
    // must not be 0. For handle 1 on a box 200 by 100 with aspect 2, a pull of 40 to the left
    // gives dx = 40 and dy = (200 - 40) / 2 - 100 = -20: the left edge goes out by 40, the top up
    // by 20, and the box becomes 240 by 120.
    if (std::abs(dx) > std::abs(dy))
        dy = std::trunc((startWidth - dx) / aspect - startHeight);
    else
        dx = std::trunc((startHeight - dy) * aspect - startWidth);
    const double sx = dragStart.x;
    const double sy = dragStart.y;
    const bool mostlyVertical = std::abs(dx) < std::abs(dy);
    switch (handleIndex) {
    case 1:
        box.x1 = ClampInt(sx - dx);
        box.y2 = ClampInt(sy - dy);
        return true;
    case 2:
        box.x2 = ClampInt(mostlyVertical ? dx + sx : sx - dx);
        box.y2 = ClampInt(mostlyVertical ? sy - dy : dy + sy);
        return true;
    case 3:
        box.x2 = ClampInt(sx - dx);
        box.y1 = ClampInt(sy - dy);
        return true;
    case 4:
        box.x1 = ClampInt(mostlyVertical ? dx + sx : sx - dx);
        box.y1 = ClampInt(mostlyVertical ? sy - dy : dy + sy);
        return true;
    default:
        // Only corners resize a detail; the edge handles 5 to 8 that GetSnapPoint knows are
        // refused here.
        GEN_FAIL();
        return false;
    }
}

bool Detail::TrackMove(int a, const GenPoint* offset, const GenRect* limit)
{
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(IsDragging());
    // The handle list serves BeginMove, which picks handleIndex from it; by the time the drag is
    // tracked it is expected to be gone.
    GEN_CHECK(!(handles && handles->list));
    if (!GEN_CHECK(offset))
        return false;
    if (handleIndex == 0)
        return DrawCollection::TrackMove(a, offset, limit);
    // The offset is the step since the last call, not the distance from the start, so it is added
    // up here. DragCorner works from dragStart and the starting size each time, so rounding does
    // not build up over many steps.
    dragPoint = GenPoint(ClampInt(static_cast<double>(dragPoint.x) + offset->x),
                         ClampInt(static_cast<double>(dragPoint.y) + offset->y));
    return DragCorner(dragPoint);
}

bool Detail::EndMove(int a, const GenPoint* offset, const GenRect* limit)
{
    EditHandles* handles = ActiveEditHandles();
    GEN_CHECK(IsDragging());
    GEN_CHECK(!(handles && handles->list));
    bool result = true;
    if (handleIndex == 0) {
        result = DrawCollection::EndMove(a, offset, limit);
    } else if (GEN_CHECK(offset)) {
        dragPoint = GenPoint(ClampInt(static_cast<double>(dragPoint.x) + offset->x),
                             ClampInt(static_cast<double>(dragPoint.y) + offset->y));
        result = DragCorner(dragPoint);
    }
    // The drag state is cleared whether or not the last step succeeded, so the next BeginMove
    // starts afresh.
    handleIndex = 0;
    SetDragging(false);
    return result;
}

bool Detail::Rotate(int, const GenPoint*, const GenRect*)
{
    // Nothing turns, yet the answer is true, so a caller that stops on false can carry on with its
    // other objects. Rotate90 and Flip answer in the same way.
    return true;
}

bool Detail::Rotate90(const GenPoint*, const GenRect*)
{
    return true;
}

bool Detail::Flip(const GenPoint*, int)
{
    return true;
}

bool Detail::GetSnapPoint(GenPoint* out)
{
    if (!GEN_CHECK(out))
        return false;
    const int halfW = Width(box) / 2;
    const int halfH = Height(box) / 2;
    // With y pointing up, 1 to 4 are the corners clockwise from the upper left, as in DragCorner,
    // and 5 to 8 are the middles of the top, right, bottom and left edges. Without a handle the
    // lower-left corner is used. Halves are cut, so an edge from 0 to 5 has its middle at 2.
    switch (handleIndex) {
    case 0:
    case 4:
        *out = GenPoint(box.x1, box.y1);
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
    case 5:
        *out = GenPoint(ClampInt(static_cast<double>(box.x1) + halfW), box.y2);
        return true;
    case 6:
        *out = GenPoint(box.x2, ClampInt(static_cast<double>(box.y1) + halfH));
        return true;
    case 7:
        *out = GenPoint(ClampInt(static_cast<double>(box.x1) + halfW), box.y1);
        return true;
    case 8:
        *out = GenPoint(box.x1, ClampInt(static_cast<double>(box.y1) + halfH));
        return true;
    default:
        GEN_FAIL();
        return false;
    }
}

// Properties.

bool Detail::ApplyProperties(const DrawObj* pattern)
{
    // A pattern of another kind changes nothing and is still answered with true.
    if (!GEN_CHECK(pattern && pattern->kind == kDetail))
        return true;
    const auto* p = static_cast<const Detail*>(pattern);
    if (!IsVaries(p->title))
        title = p->title;
    if (!IsVaries(p->subtitle))
        subtitle = p->subtitle;
    if (!IsVaries(p->fileName))
        fileName = p->fileName;
    // Each field has its own mark for "differs, keep yours": the varies text for strings, -1 for
    // the style and 0 for the scale.
    if (p->textStyleId != -1)
        textStyleId = p->textStyleId;
    if (p->scale != 0)
        SetScale(p->scale);
    // Looked up after SetScale so that the clone carries the new scale, and cloned before
    // DeleteMembers because the original belongs to the members. The picture is only laid out
    // again; fileName is read when Rebuild runs.
    DrawMetaFile* found = FirstPicture(members);
    // A detail whose picture could not be made has nothing to lay out.
    std::unique_ptr<DrawMetaFile> picture(
        GEN_CHECK(found) ? static_cast<DrawMetaFile*>(found->Clone()) : nullptr);
    DeleteMembers();
    if (picture) {
        // The picture goes back on the origin, where a rebuild puts it: the box's corner
        // lies off the origin by the underline's width and the captions' offsets, so
        // laying out from there would move the picture away from its captions, further
        // at every edit.
        PlacePicture(picture.get(), origin.x, origin.y);
        LayOut(picture.get());
    }
    SetLayerId(layerId);
    return true;
}

DrawObj* Detail::EditProperties(bool fromSelection, SelectTool* selection, int flag)
{
    GEN_CHECK(kind == kDetail);
    if (!GEN_CHECK(flag == 0) || !GEN_CHECK(selection) || !fromSelection)
        return nullptr;
    DrawObj* obj = nullptr;
    bool more = selection->selection.MoveFirst(&obj);
    if (!more || !obj || obj->kind != kind)
        return nullptr;
    // The first selected object supplies the starting values. Working on a clone keeps the
    // dialog's changes away from the selected objects themselves.
    std::unique_ptr<Detail> pattern(static_cast<Detail*>(obj->Clone()));
    if (!pattern)
        return nullptr;
    for (more = selection->selection.MoveNext(&obj); more; more = selection->selection.MoveNext(&obj)) {
        if (!GEN_CHECK(obj && obj->kind == kDetail))
            continue;
        const auto* other = static_cast<const Detail*>(obj);
        MarkDiffering(other, pattern.get());
        if (other->textStyleId != pattern->textStyleId)
            pattern->textStyleId = -1;
        // Once the scale is marked with 0 it is not compared again: scales of 1, 2 and 1 give 0 at
        // the second object, and the third cannot bring the 1 back.
        if (pattern->scale != 0 && other->scale != pattern->scale)
            pattern->SetScale(0);
    }
    PlaceDetailDlg dialog(pattern.get(), PlaceDetailDlg::kEditMode, platform::GetMainWindow());
    // Any answer but 1 drops the pattern, which the unique_ptr frees. An accepted pattern passes
    // to the caller.
    if (dialog.RunModal() != 1)
        return nullptr;
    return pattern.release();
}

// Reports.

bool Detail::WriteStyleName(RptWritr* writer) const
{
    return WriteStyleReport(writer, textStyleId, kStyleNameChars);
}

bool Detail::WriteReportRecord(RptWritr* writer, const GenPoint* at)
{
    if (!GEN_CHECK(writer))
        return false;
    if (!writer->WriteString(kReportDetail) || !writer->WriteString(kReportOpen) || !RaiseReportIndent(writer))
        return false;
    if (!WriteQuoted(writer, kReportFile, fileName) || !AppPoint(origin).WriteReport(writer, at) ||
        !writer->WriteString(kReportOpen) || !WriteExtent(writer, box) || !WriteQuoted(writer, kReportTitle, title) ||
        !WriteQuoted(writer, kReportSubtitle, subtitle) || !WriteStyleName(writer))
        return false;
    // Only pictures write records of their own. The caption texts have already been written from
    // title and subtitle, and the underline follows from the title.
    for (DrawObj* member : members) {
        if (member && member->kind == kDrawMetaFile && !member->WriteReportRecord(writer, at))
            return false;
    }
    return LowerReportIndent(writer) && writer->WriteString(kReportClose);
}

// Diagrams.

Diagram::Diagram(const char* defaultDiagramName) : defaultName(defaultDiagramName ? defaultDiagramName : "")
{
    // Replaces the kDetail that the base constructor has just set, so the checks in Detail's
    // versions of EditProperties and ApplyProperties do not take a diagram for a plain detail.
    kind = kDiagram;
}

Diagram::~Diagram() = default;

bool Diagram::CopyTo(Diagram* destination) const
{
    if (!GEN_CHECK(destination) || !Detail::CopyTo(destination))
        return false;
    destination->defaultName = defaultName;
    destination->diagramType = diagramType;
    destination->diagramLength = diagramLength;
    return true;
}

DrawObj* Diagram::Clone()
{
    GEN_FAIL();
    return nullptr;
}

bool Diagram::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The diagram's own record goes first, followed by the detail's and then the collection's;
    // Read takes them in the same order.
    return store->BeginRecord(kRecordType) && store->WriteString(defaultName.GetString()) &&
           store->WriteShort(diagramType) && store->WriteLong(diagramLength) && store->EndRecord() &&
           Detail::Write(store);
}

bool Diagram::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || !GEN_CHECK(store->readPosition == 0))
        return false;
    const bool rightType = store->recordType == kRecordType;
    if (rightType) {
        CString name;
        short type = 0;
        if (!store->ReadCString(name) || !store->ReadShort(&type))
            return false;
        int length = kDefaultLength;
        // Older records end after the type.
        if (store->MoreInRecord() && !store->ReadLong(&length))
            return false;
        // Assigned only after all reads have succeeded, so a damaged record leaves the present
        // values alone.
        defaultName = name;
        diagramType = type;
        diagramLength = length;
    }
    // ReadRecord must load the next record first, because Detail::Read expects to stand at the
    // start of one. It runs even when the first record had the wrong type, to keep the reader in
    // step.
    if (!store->ReadRecord(Detail::kRecordType) || !Detail::Read(store))
        return false;
    return rightType;
}

bool Diagram::WriteReportRecord(RptWritr* writer, const GenPoint* at)
{
    if (!GEN_CHECK(writer))
        return false;
    if (!writer->WriteString(kReportDiagram) || !writer->WriteString(kReportOpen) || !RaiseReportIndent(writer))
        return false;
    if (!writer->WriteString(kReportPlacement) || !writer->WriteString(kReportOpen) ||
        !AppPoint(origin).WriteReport(writer, at) || !writer->WriteString(kReportOpen) || !WriteExtent(writer, box))
        return false;
    // A scale of 1 is left out of the report, so a missing entry stands for 1.
    if (scale != 1 && (!writer->WriteString(kReportScale) || !writer->Printf("%lf ", scale) || !writer->Write(")") ||
                       !writer->WriteString(kReportOpen)))
        return false;
    char length[kLengthChars];
    if (!FormatLengthTrimmed(diagramLength, length, sizeof length, false, true) ||
        !writer->WriteString(kReportWidth) || !writer->Write(length) || !writer->WriteString(kReportClose))
        return false;
    if (!WriteQuoted(writer, kReportTitle, title) || !WriteQuoted(writer, kReportSubtitle, subtitle) ||
        !WriteStyleName(writer))
        return false;
    // Opens a second level inside the diagram's record, with its own indent. Both levels are
    // closed in the last statement, the inner one first.
    if (!writer->WriteString(kReportDiagramData) || !writer->WriteString(kReportOpen) || !RaiseReportIndent(writer) ||
        !writer->WriteString(kReportDiagramType) || !writer->Printf(" %d ", diagramType) ||
        !writer->WriteString(kReportClose))
        return false;
    return LowerReportIndent(writer) && writer->WriteString(kReportClose) && LowerReportIndent(writer) &&
           writer->WriteString(kReportClose);
}

bool Diagram::ApplyProperties(const DrawObj* pattern)
{
    if (!GEN_CHECK(pattern && pattern->kind == kDiagram))
        return true;
    const auto* p = static_cast<const Diagram*>(pattern);
    if (!IsVaries(p->title))
        title = p->title;
    if (!IsVaries(p->subtitle))
        subtitle = p->subtitle;
    if (p->textStyleId != -1)
        textStyleId = p->textStyleId;
    // -1 marks a type or length that differs within the selection. fileName is not taken from the
    // pattern, since a diagram's picture is generated.
    if (p->diagramType != -1)
        diagramType = p->diagramType;
    if (p->scale != 0)
        SetScale(p->scale);
    if (p->diagramLength != -1)
        diagramLength = p->diagramLength;
    // The type and length shape the picture itself, so laying out the old picture again, as Detail
    // does, would not be enough. The call goes to the concrete diagram's own Rebuild.
    Rebuild(nullptr);
    SetLayerId(layerId);
    return true;
}

APopupMenu* Diagram::CreateContextMenu()
{
    model::PopupMenuBuilder* menus = model::Active().menus;
    // Without a menu builder in the active context there is no menu, and the answer is null.
    return menus ? menus->Build(kDiagramMenu) : nullptr;
}

DrawObj* Diagram::EditProperties(bool fromSelection, SelectTool* selection, int flag)
{
    GEN_CHECK(kind == kDiagram);
    if (!GEN_CHECK(flag == 0) || !GEN_CHECK(selection) || !fromSelection)
        return nullptr;
    DrawObj* obj = nullptr;
    bool more = selection->selection.MoveFirst(&obj);
    if (!more || !obj || obj->kind != kDiagram)
        return nullptr;
    // Clone is virtual and the version in this class only fails, so the concrete diagram has to
    // supply one; otherwise the pattern is null and the edit ends here.
    std::unique_ptr<Diagram> pattern(static_cast<Diagram*>(obj->Clone()));
    if (!pattern)
        return nullptr;
    for (more = selection->selection.MoveNext(&obj); more; more = selection->selection.MoveNext(&obj)) {
        if (!GEN_CHECK(obj && obj->kind == kDiagram))
            continue;
        const auto* other = static_cast<const Diagram*>(obj);
        // Handles title, subtitle and file name; the marks for the remaining fields are set below,
        // with the values that ApplyProperties skips.
        MarkDiffering(other, pattern.get());
        if (other->textStyleId != pattern->textStyleId)
            pattern->textStyleId = -1;
        if (pattern->scale != 0 && other->scale != pattern->scale)
            pattern->SetScale(0);
        if (other->diagramType != pattern->diagramType)
            pattern->diagramType = -1;
        if (other->diagramLength != pattern->diagramLength)
            pattern->diagramLength = -1;
    }
    // Unlike Detail, no dialog is run here: the caller receives the marked pattern as it stands
    // and owns it.
    return pattern.release();
}
