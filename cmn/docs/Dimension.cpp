/*
 * Holds a drawing dimension as three lists of groups of owned graphics (lines, extensions and
 * labels), beside the points it was placed and measured at and borrowed pointers to the objects it
 * is attached to. Items come in through the Add methods, which set the layer and the box, and
 * state such as selection, highlight and layer is handed on to them through ForEachItem. Write and
 * Read go through the fields, the points and then the three lists in one fixed order, so a change
 * to one needs the same change in the other. Read registers the dimension with the active design's
 * manager as its last step. WriteReportRecord puts the same state out as nested keyword entries.
 */
#include "cmn/docs/Dimension.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/Units.h"
#include "cmn/docs/DimensionDesign.h"
#include "cmn/docs/DimensionMgr.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/StyleObj.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/model/objects/VaskoText.h"
#include "gen/GenAssert.h"

#include <cmath>
#include <cstring>

namespace {

// Report keywords.
constexpr unsigned kKeywordDimension = 10055;
constexpr unsigned kKeywordCentreMarkExtension = 10056;
constexpr unsigned kKeywordLineGroups = 10057;
constexpr unsigned kKeywordShowUnits = 10058;
constexpr unsigned kKeywordExtensionGroups = 10059;
constexpr unsigned kKeywordItem = 10061;
constexpr unsigned kKeywordGroup = 10062;
constexpr unsigned kKeywordFrameSize = 10063;
constexpr unsigned kKeywordFrame = 10064;
constexpr unsigned kKeywordLineWidth = 10065;
constexpr unsigned kKeywordOrientation = 10066;
constexpr unsigned kKeywordSpare2 = 10067;
constexpr unsigned kKeywordMinusTolerance = 10068;
constexpr unsigned kKeywordSpare1 = 10069;
constexpr unsigned kKeywordPlusTolerance = 10070;
constexpr unsigned kKeywordPlacementPoints = 10072;
constexpr unsigned kKeywordPrecision = 10073;
constexpr unsigned kKeywordDiameterSymbol = 10076;
constexpr unsigned kKeywordShowTolerance = 10077;
constexpr unsigned kKeywordType = 10078;
constexpr unsigned kKeywordLabelGroups = 10079;
constexpr unsigned kKeywordTextOrientation = 10080;
constexpr unsigned kKeywordDisplayUnits = 10081;
constexpr unsigned kKeywordRotation = 10276;
constexpr unsigned kKeywordMirrored = 10158;
constexpr unsigned kKeywordArrowWidth = 20617;
constexpr unsigned kKeywordArrowLength = 20618;
constexpr unsigned kKeywordManagerIndex = 20619;
constexpr unsigned kKeywordMeasuredPoints = 20623;
constexpr unsigned kTrue = 10474;
constexpr unsigned kFalse = 10381;
constexpr unsigned kOpen = 10567;
constexpr unsigned kClose = 10566;
// The unit code is added to this value: code 0 gives 10093, code 1 gives 10094. The keywords must
// therefore stay consecutive and in the order of the unit codes.
constexpr unsigned kFirstUnitKeyword = 10093;

// Keyword of each dimension type, orientation and leader frame, by code.
constexpr unsigned kTypeKeywords[Dimension::kTypeCount] = {10088, 10083, 10086, 10084, 10087, 10085, 10082, 10089};
constexpr unsigned kOrientationKeywords[] = {10090, 10091, 10092};
constexpr unsigned kFrameKeywords[] = {10107, 10105, 10106, 10592};

// Offsets of record 88.
constexpr int kManagerIndexOffset = 36;

// N is deduced from the table, so the bound follows when an entry is added. A code outside the
// table gives 0, which WriteKeyKeyword takes as "leave the entry out"; orientation 3, for
// instance, is past the three entries and gives 0.
template <std::size_t N>
unsigned KeywordOf(const unsigned (&table)[N], int code)
{
    if (!GEN_CHECK(code >= 0 && static_cast<std::size_t>(code) < N))
        return 0;
    return table[code];
}

// The cast through unsigned char keeps bytes above 127 positive where char is signed: 0xFF becomes
// 255, not -1. Read depends on this, as it tests the type against its upper bound alone. The
// target keeps its old value when the read fails.
bool ReadByteInto(FileObj* store, int* out)
{
    char value = 0;
    if (!store->ReadByte(&value))
        return false;
    *out = static_cast<unsigned char>(value);
    return true;
}

// Any nonzero byte counts as true. The target is written after a successful read, so a failure
// leaves the old flag.
bool ReadFlag(FileObj* store, bool* out)
{
    char value = 0;
    if (!store->ReadByte(&value))
        return false;
    *out = value != 0;
    return true;
}

bool ReadShortInto(FileObj* store, std::int16_t* out)
{
    short value = 0;
    if (!store->ReadShort(&value))
        return false;
    *out = value;
    return true;
}

// Lists the record types a group may hold. The constructor arguments are placeholders, since
// ReadGroupList calls Read on the new object at once. Null means a record that does not belong in
// a group, and reading stops there. The caller owns the result.
DrawObj* NewItemFor(int recordType)
{
    switch (recordType) {
    case VaskoObj::kRecordLine:
        return new Line(0, 0);
    case VaskoObj::kRecordArc:
        return new VaskoArc(0);
    case VaskoObj::kRecordPolyObj:
        return new VaskoPoly();
    case VaskoObj::kRecordText:
        return new VaskoText();
    default:
        return nullptr;
    }
}

// Null when no design is active, in which case Read finishes without registering the dimension.
DimensionMgr* ActiveDimensionMgr()
{
    docs::DimensionDesign* design = docs::DimensionDesign::GetActive();
    return design ? design->GetDimensionMgr() : nullptr;
}

// "Open" and "close" of a nested report list.
bool OpenList(RptWritr* writer)
{
    // The indent goes up before the width test, and a level at or past the width counts as success
    // without writing the word.
    writer->indent += 2;
    return writer->indent >= writer->width || writer->WriteString(kOpen);
}

// Takes back the two columns added by OpenList. The calls must pair up, or everything written
// afterwards sits at the wrong depth.
bool CloseList(RptWritr* writer)
{
    writer->indent -= 2;
    return writer->indent >= writer->width || writer->WriteString(kClose);
}

// Closes its entry with the close word alone and does not go through OpenList or CloseList, so the
// indent stays as it was. The chain stops at the first failed write.
bool WriteKeyValue(RptWritr* writer, unsigned keyword, long value)
{
    return writer->WriteString(keyword) && writer->Printf("%ld", value) && writer->WriteString(kClose);
}

bool WriteKeyFlag(RptWritr* writer, unsigned keyword, bool value)
{
    return writer->WriteString(keyword) && writer->WriteString(value ? kTrue : kFalse) && writer->WriteString(kClose);
}

bool WriteKeyKeyword(RptWritr* writer, unsigned keyword, unsigned valueKeyword)
{
    // Keyword 0 stands for an unknown code. The whole entry is dropped and the call succeeds, so
    // one odd value does not end the report.
    if (valueKeyword == 0)
        return true;
    return writer->WriteString(keyword) && writer->WriteString(valueKeyword) && writer->WriteString(kClose);
}

}  // namespace

Dimension::Dimension(int type) : dimensionType(type)
{
    kind = kDimension;
    // The check does not stop construction and the type is kept as given, so code that indexes a
    // table by type has to test it again, as WriteReportRecord does.
    GEN_CHECK(type >= 0 && type < kTypeCount);
}

// Reaching this constructor is reported as a failure, because no type is given; dimensions are
// made through the constructor that takes one.
Dimension::Dimension()
{
    kind = kDimension;
    GEN_FAIL();
}

Dimension::~Dimension()
{
    DeleteAllItems();
}

// One value shared by all dimensions, starting at 0. It is returned by reference, so callers
// change it in place, and a change made through one dimension is seen by the others.
int& Dimension::HandleDragState()
{
    static int state = 0;
    return state;
}

// ---------------------------------------------------------------------------------------
// Groups.

bool Dimension::AddItem(GroupList& list, int group, DrawObj* item)
{
    // A group may be an existing index or the next free one: with two groups, 0 to 2 are accepted
    // and 3 is refused because it would leave a gap. On refusal the list has not taken the item,
    // which stays with the caller.
    if (!GEN_CHECK(item != nullptr) || !GEN_CHECK(group >= 0 && static_cast<std::size_t>(group) <= list.size()))
        return false;
    if (static_cast<std::size_t>(group) == list.size())
        list.emplace_back();
    // The layer and the box are set before the item is stored, so whatever is in a list already
    // matches the dimension. Once stored, the item is deleted by the list.
    item->SetLayerId(layerId);
    item->ComputeBoundingBox();
    list[static_cast<std::size_t>(group)].emplace_back(item);
    return true;
}

bool Dimension::AddItems(GroupList& list, DrawObj* const* items, int count)
{
    // The index is fixed before the loop, so the first item opens a new group and the rest join
    // it: with three groups present, all items go to index 3. A count of 0 adds no group. If an
    // item is refused, those before it stay in the list and belong to it, and the others do not.
    const int group = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i)
        if (!AddItem(list, group, items[i]))
            return false;
    return true;
}

bool Dimension::AddLineItem(int group, DrawObj* item)
{
    return AddItem(lineGroups, group, item);
}

bool Dimension::AddExtensionItem(int group, DrawObj* item)
{
    return AddItem(extensionGroups, group, item);
}

bool Dimension::AddLabelItem(int group, DrawObj* item)
{
    return AddItem(labelGroups, group, item);
}

bool Dimension::AddLineItems(DrawObj* const* items, int count)
{
    return AddItems(lineGroups, items, count);
}

bool Dimension::AddExtensionItems(DrawObj* const* items, int count)
{
    return AddItems(extensionGroups, items, count);
}

bool Dimension::AddLabelItems(DrawObj* const* items, int count)
{
    return AddItems(labelGroups, items, count);
}

// The items must be erased from the port before pop_back, which deletes them. The erasing is
// skipped when there is no port or it is not drawing; the group goes in either case. False means
// there was no group to remove.
bool Dimension::RemoveLastGroup(model::DrawPort* port, GroupList& list)
{
    if (list.empty())
        return false;
    if (port && port->IsDrawing())
        for (auto& item : list.back())
            item->Erase(port);
    list.pop_back();
    return true;
}

bool Dimension::RemoveLastLineGroup(model::DrawPort* port)
{
    return RemoveLastGroup(port, lineGroups);
}

bool Dimension::RemoveLastExtensionGroup(model::DrawPort* port)
{
    return RemoveLastGroup(port, extensionGroups);
}

bool Dimension::RemoveLastLabelItem(model::DrawPort* port)
{
    if (labelGroups.empty() || labelGroups.back().empty())
        return RemoveLastGroup(port, labelGroups);
    if (port && port->IsDrawing())
        labelGroups.back().back()->Erase(port);
    labelGroups.pop_back();
    return true;
}

// Empties the groups but keeps their places, so the indexes of later groups do not shift. Each
// list is tested for itself because the two may differ in length. Labels are left alone.
void Dimension::ClearGroupGraphics(int group)
{
    const auto g = static_cast<std::size_t>(group);
    if (group >= 0 && g < lineGroups.size())
        lineGroups[g].clear();
    if (group >= 0 && g < extensionGroups.size())
        extensionGroups[g].clear();
}

// Clearing the lists deletes the items they own. Points and attachments are kept, so a dimension
// can be filled again from them.
void Dimension::DeleteAllItems()
{
    lineGroups.clear();
    extensionGroups.clear();
    labelGroups.clear();
}

namespace {

GenRect GroupBox(const Dimension::GroupList& list, int group)
{
    GenRect box;
    if (group < 0 || static_cast<std::size_t>(group) >= list.size())
        return box;
    // The first item's box is taken as it is and later ones are merged into it. Starting with a
    // merge would pull the default rectangle into the result. An index out of range or an empty
    // group returns that default rectangle.
    bool any = false;
    for (const auto& item : list[static_cast<std::size_t>(group)]) {
        // Brings the item's own box up to date as a side effect, so asking for a group box also
        // refreshes its members.
        item->ComputeBoundingBox();
        if (any)
            box.Union(item->box);
        else
            box = item->box;
        any = true;
    }
    return box;
}

}  // namespace

GenRect Dimension::GetLabelBox(int group)
{
    return GroupBox(labelGroups, group);
}

GenRect Dimension::GetLineGroupBox(int group)
{
    return GroupBox(lineGroups, group);
}

// Compares addresses, not contents, so a clone of a label is not found. Returns -1 when no label
// group holds the item.
std::int16_t Dimension::FindLabelGroupOf(const DrawObj* item) const
{
    for (std::size_t g = 0; g < labelGroups.size(); ++g)
        for (const auto& member : labelGroups[g])
            if (member.get() == item)
                return static_cast<std::int16_t>(g);
    return -1;
}

// Visits lines, then extensions, then labels. The callback must not add or remove items or groups,
// since that would invalidate the loops running over the lists.
void Dimension::ForEachItem(const std::function<void(DrawObj&)>& visit)
{
    for (GroupList* list : {&lineGroups, &extensionGroups, &labelGroups})
        for (auto& group : *list)
            for (auto& item : group)
                visit(*item);
}

void Dimension::ForEachItem(const std::function<void(const DrawObj&)>& visit) const
{
    for (const GroupList* list : {&lineGroups, &extensionGroups, &labelGroups})
        for (const auto& group : *list)
            for (const auto& item : group)
                visit(*item);
}

// ---------------------------------------------------------------------------------------
// Points and attachments.

DrawObj* Dimension::GetAttachedObject(int i) const
{
    // Null has two meanings here: the index is out of range, or the slot exists but nothing is
    // attached. The dimension does not own the object returned.
    if (i < 0 || static_cast<std::size_t>(i) >= attachedObjects.size())
        return nullptr;
    return attachedObjects[static_cast<std::size_t>(i)];
}

// Does not grow the list; ResizeAttachments has to make the slot first. The pointer is borrowed
// and the object it replaces is not deleted.
bool Dimension::SetAttachedObject(int i, DrawObj* obj)
{
    if (i < 0 || static_cast<std::size_t>(i) >= attachedObjects.size())
        return false;
    attachedObjects[static_cast<std::size_t>(i)] = obj;
    return true;
}

// Grows only: from two entries, 3 is accepted while 2 or 1 is refused. Both vectors get the same
// length, because slot i of one belongs with slot i of the other. New slots hold null and a
// default point.
bool Dimension::ResizeAttachments(int n)
{
    if (!GEN_CHECK(n > static_cast<int>(attachedObjects.size())))
        return false;
    attachedObjects.resize(static_cast<std::size_t>(n), nullptr);
    measuredPoints.resize(static_cast<std::size_t>(n), GenPoint());
    return true;
}

// Meant for a dimension that has no placement points yet. The first point also becomes the
// reference point.
bool Dimension::SetPlacementPoints(const std::vector<GenPoint>& points)
{
    GEN_CHECK(placementPoints.empty());
    placementPoints = points;
    if (!placementPoints.empty())
        referencePoint = placementPoints.front();
    return true;
}

// Unlike the vector overload, this one may replace existing points and leaves referencePoint as it
// is. A null pointer is accepted when the count is 0.
bool Dimension::SetPlacementPoints(const GenPoint* points, int count)
{
    if (!GEN_CHECK(count >= 0 && (points || count == 0)))
        return false;
    placementPoints.assign(points, points + count);
    return true;
}

// Attachments are cut or padded with null to the number of points, which keeps the two vectors in
// step. Pointers in the slots that remain are kept.
bool Dimension::SetMeasuredPoints(const std::vector<GenPoint>& points)
{
    measuredPoints = points;
    attachedObjects.resize(points.size(), nullptr);
    return true;
}

// The counterpart of SetMeasuredPoints: here the objects lead, and the points are cut or padded
// with default ones.
bool Dimension::SetAttachedObjects(const std::vector<DrawObj*>& objects)
{
    attachedObjects = objects;
    measuredPoints.resize(objects.size(), GenPoint());
    return true;
}

// The caller must size the vector beforehand, since the points are copied over existing elements
// and nothing is appended.
bool Dimension::GetPlacementPoints(std::vector<GenPoint>* out) const
{
    if (!GEN_CHECK(out != nullptr) || !GEN_CHECK(out->size() == placementPoints.size()))
        return false;
    std::copy(placementPoints.begin(), placementPoints.end(), out->begin());
    return true;
}

bool Dimension::SetCentreMarkExtension(int length)
{
    GEN_CHECK(length <= 60000 * kMil);
    centreMarkExtension = length;
    return true;
}

// The expected range is 100 to 2000 times kMil. The check reports a value outside it, but the
// value is still stored, as in SetCentreMarkExtension.
bool Dimension::SetFrameSize(int length)
{
    GEN_CHECK(length >= 100 * kMil && length <= 2000 * kMil);
    frameSize = length;
    return true;
}

bool Dimension::ApplyLineWidth()
{
    // Lines and arcs in all three lists take the width; items of other kinds are passed over.
    ForEachItem([this](DrawObj& item) {
        if (auto* line = dynamic_cast<Line*>(&item))
            line->SetWidth(lineWidth);
        else if (auto* arc = dynamic_cast<VaskoArc*>(&item))
            arc->SetWidth(lineWidth);
    });
    ComputeBoundingBox();
    return true;
}

// The first operand is widened before the subtraction, so the difference is formed in floating
// point and cannot overflow an integer. For points (0,0) and (3,4) the result is 3 horizontally, 4
// vertically and 5 aligned. An unknown mode is reported and gives 0.
long double Dimension::MeasureDistance(const GenPoint& a, const GenPoint& b, int mode) const
{
    const long double dx = static_cast<long double>(a.x) - b.x;
    const long double dy = static_cast<long double>(a.y) - b.y;
    switch (mode) {
    case kHorizontal:
        return std::fabs(dx);
    case kVertical:
        return std::fabs(dy);
    case kAligned:
        return std::sqrt(dx * dx + dy * dy);
    default:
        GEN_FAIL();
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Text styles.

int Dimension::CurrentTextStyleId() const
{
    // While rebuilding, the dimension keeps its own style; otherwise new labels would switch to
    // whatever style is current in the design.
    if (rebuilding)
        return textStyleId;
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    const StyleObj* current = styles ? styles->GetCurrentStyle() : nullptr;
    // Style 0 is the fallback when there is no design, no style manager or no current style.
    return current ? current->id : 0;
}

// The first text item in group order decides, and -1 remains when the labels hold no text. Read
// needs this because Write stores no style id in the dimension's own record.
void Dimension::TakeTextStyleFromLabels()
{
    textStyleId = -1;
    for (const auto& group : labelGroups)
        for (const auto& item : group)
            if (item->kind == kVaskoText) {
                textStyleId = static_cast<std::int16_t>(static_cast<const VaskoText*>(item.get())->styleId);
                return;
            }
}

bool Dimension::SetTextStyle(int id)
{
    textStyleId = static_cast<std::int16_t>(id);
    // A negative id is recorded as "no style" and counts as success, without touching the labels.
    if (id < 0)
        return true;
    // Centre marks skip both the label update and the rebuild, but still go through the selection
    // and box steps below.
    if (dimensionType != kCentreMark) {
        for (auto& group : labelGroups)
            for (auto& item : group) {
                if (item->kind == kVaskoText)
                    static_cast<VaskoText*>(item.get())->SetStyleId(id);
                // Must follow SetStyleId, so that the box is measured with the new style.
                item->ComputeBoundingBox();
            }
        if (!Rebuild())
            return false;
    }
    // SetSelected hands the flag on to the items, so any item put in place by Rebuild gets it as
    // well.
    if (IsSelected())
        SetSelected(true);
    ComputeBoundingBox();
    return true;
}

// Styles are matched by id, not by address, and only text items among the labels are looked at.
bool Dimension::UsesStyle(const StyleObj* style) const
{
    if (!style || style->kind != kTextStyle)
        return false;
    for (const auto& group : labelGroups)
        for (const auto& item : group)
            if (item->kind == kVaskoText && static_cast<const VaskoText*>(item.get())->styleId == style->id)
                return true;
    return false;
}

// Does nothing unless a label uses the old style. SetTextStyle then changes every text label,
// including those that had another style.
void Dimension::ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle)
{
    if (!newStyle || newStyle->kind != kTextStyle || !UsesStyle(oldStyle))
        return;
    SetTextStyle(newStyle->id);
    RebuildFromPoints();
}

// Styles of other kinds do not concern a dimension and pass. For a text style, the first label
// text that refuses it decides the result.
bool Dimension::CheckStyle(const StyleObj* style)
{
    if (!style || style->kind != kTextStyle)
        return true;
    for (auto& group : labelGroups)
        for (auto& item : group)
            if (item->kind == kVaskoText && !item->CheckStyle(style))
                return false;
    return true;
}

char* Dimension::GetLeaderText() const
{
    if (!GEN_CHECK(dimensionType == kLeader))
        return nullptr;
    for (const auto& group : labelGroups)
        for (const auto& item : group)
            if (item->kind == kVaskoText) {
                // The buffer comes from new[] and passes to the caller, who must release it with
                // delete[]. It holds 500 bytes, and that limit is handed to GetText.
                auto* buffer = new char[500];
                static_cast<const VaskoText*>(item.get())->GetText(buffer, 500);
                return buffer;
            }
    return nullptr;
}

bool Dimension::SetLeaderText(const char* text)
{
    if (!GEN_CHECK(dimensionType == kLeader) || !GEN_CHECK(text != nullptr))
        return false;
    for (auto& group : labelGroups)
        for (auto& item : group)
            if (item->kind == kVaskoText) {
                if (!static_cast<VaskoText*>(item.get())->SetText(text))
                    return false;
                // Leaves the inner loop alone, so the first text item of each label group gets the
                // text. Having no text item at all is not an error.
                break;
            }
    return true;
}

// ---------------------------------------------------------------------------------------
// DrawObj protocol: state handed on to the owned items.

void Dimension::SelectIfMatching(const DrawObj*) {}

void Dimension::SetSelected(bool selected)
{
    DrawObj::SetSelected(selected);
    ForEachItem([selected](DrawObj& item) { item.SetSelected(selected); });
}

void Dimension::SetHighlight(std::uint8_t colour)
{
    DrawObj::SetHighlight(colour);
    ForEachItem([colour](DrawObj& item) { item.SetHighlight(colour); });
}

void Dimension::SetDragging(bool dragging)
{
    DrawObj::SetDragging(dragging);
    ForEachItem([dragging](DrawObj& item) { item.SetDragging(dragging); });
}

// The request is ignored, and neither the dimension nor its items change.
void Dimension::SetFixed(std::int8_t) {}

void Dimension::ComputeBoundingBox()
{
    GenRect merged;
    bool any = false;
    auto take = [&](const GenRect& r) {
        if (any)
            merged.Union(r);
        else
            merged = r;
        any = true;
    };
    // Line and extension items contribute their stored boxes, which are not recomputed here. Code
    // that changes such an item must refresh its box before this runs.
    for (GroupList* list : {&lineGroups, &extensionGroups})
        for (auto& group : *list)
            for (auto& item : group)
                take(item->box);
    // Label boxes are recomputed through GetLabelBox. Empty groups are skipped because their
    // default rectangle would be merged into the result.
    for (std::size_t g = 0; g < labelGroups.size(); ++g)
        if (!labelGroups[g].empty())
            take(GetLabelBox(static_cast<int>(g)));
    // With no items at all, the previous box is kept.
    if (any)
        box = merged;
}

void Dimension::SetLayerId(std::int16_t id)
{
    DrawObj::SetLayerId(id);
    ForEachItem([id](DrawObj& item) { item.SetLayerId(id); });
}

// Edges that touch count as an intersection: a box from 0 to 10 meets a rectangle from 10 to 20,
// but not one from 11 to 20. Both rectangles need x1 <= x2 and y1 <= y2. A null rectangle gives
// false.
bool Dimension::IntersectsRect(const GenRect* rect)
{
    return rect && box.x1 <= rect->x2 && rect->x1 <= box.x2 && box.y1 <= rect->y2 && rect->y1 <= box.y2;
}

// Tests the whole bounding box, so a point in the blank space between the lines is a hit too.
bool Dimension::HitTest(const GenPoint* pt)
{
    return pt && box.Contains(*pt);
}

// The three placing steps accept their input without using it and report success.
bool Dimension::BeginPlace(model::DrawPort*, const GenPoint*)
{
    return true;
}

bool Dimension::TrackPlace(model::DrawPort*, const GenPoint*)
{
    return true;
}

bool Dimension::EndPlace(model::DrawPort*, const GenPoint*)
{
    return true;
}

// A call that reaches this body is reported as a failure, and nothing is copied.
bool Dimension::ApplyProperties(const DrawObj*)
{
    GEN_FAIL();
    return false;
}

// Index -1 means no place in the manager. Attached objects are forgotten, not deleted, and the
// measured points go with them so that both vectors stay the same length.
void Dimension::ClearDimensionLinks()
{
    DrawObj::ClearDimensionLinks();
    managerIndex = -1;
    attachedObjects.clear();
    measuredPoints.clear();
}

bool Dimension::ApplyAccumulatedTransform(const GenPoint*, int, const GenPoint*, bool)
{
    return false;
}

bool Dimension::RecomputeFromAttachedObjects()
{
    return false;
}

bool Dimension::RecomputeUnselected()
{
    return false;
}

// ---------------------------------------------------------------------------------------
// Copies.

DrawObj* Dimension::Clone()
{
    // The unique_ptr holds the copy until CopyTo has succeeded, so a half-filled copy is deleted
    // on failure. After release the caller owns it.
    auto copy = std::make_unique<Dimension>(dimensionType);
    if (!CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

// The target must be a different dimension, because its lists are emptied before the source lists
// are read. A false result can leave the target partly filled, so it should be thrown away, as
// Clone does.
bool Dimension::CopyTo(Dimension* other) const
{
    if (!GEN_CHECK(other != nullptr))
        return false;
    other->CopyBaseFrom(this);
    other->serialNumber = serialNumber;
    other->dimensionType = dimensionType;
    other->orientation = orientation;
    other->textOrientation = textOrientation;
    other->precision = precision;
    other->stripLeadingZeros = stripLeadingZeros;
    other->stripTrailingZeros = stripTrailingZeros;
    other->showUnits = showUnits;
    other->displayUnits = displayUnits;
    other->lineWidth = lineWidth;
    other->leaderFrame = leaderFrame;
    other->frameSize = frameSize;
    other->centreMarkExtension = centreMarkExtension;
    other->plusTolerance = plusTolerance;
    other->minusTolerance = minusTolerance;
    other->spareValue1 = spareValue1;
    other->spareValue2 = spareValue2;
    other->showTolerance = showTolerance;
    other->useDiameterSymbol = useDiameterSymbol;
    other->rotation = rotation;
    other->arrowLength = arrowLength;
    other->arrowWidth = arrowWidth;
    // Copies the number without registering the target with the manager.
    other->managerIndex = managerIndex;
    other->DeleteAllItems();
    const std::pair<const GroupList*, GroupList*> lists[] = {
        {&lineGroups, &other->lineGroups},
        {&extensionGroups, &other->extensionGroups},
        {&labelGroups, &other->labelGroups},
    };
    for (const auto& [from, to] : lists) {
        for (const auto& group : *from) {
            // Each group is built aside and moved over when complete, so a failed clone leaves no
            // partial group in the target.
            Group copy;
            for (const auto& item : group) {
                DrawObj* clone = item->Clone();
                if (!clone)
                    return false;
                copy.emplace_back(clone);
            }
            to->push_back(std::move(copy));
        }
    }
    // Comes after the items are in place so that the layer reaches the clones too; the box is then
    // merged from them.
    other->SetLayerId(layerId);
    other->ComputeBoundingBox();
    other->placementPoints = placementPoints;
    other->referencePoint = referencePoint;
    other->measuredPoints = measuredPoints;
    // Copies the pointers, not the objects, so both dimensions refer to the same attached objects.
    other->attachedObjects = attachedObjects;
    return CopyDimensionLinksTo(other);
}

// ---------------------------------------------------------------------------------------
// Records.

bool Dimension::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    DesignContext* design = DesignContext::GetActive();
    const model::DimensionLinks* manager = design ? design->GetDimensionLinks() : nullptr;
    // The manager index and the measured points are stored only while links are on. Otherwise -1
    // and a count of 0 take their place, so the arrow fields that follow are still found by Read.
    const bool withIndexes = manager && manager->LinksOn();
    // Order and width of these fields must match Read. The constant 0 byte fills the slot that
    // Read takes as a layer before it reads the base record.
    if (!store->BeginRecord(kRecordDimension) || !store->WriteByte(static_cast<char>(dimensionType)) ||
        !store->WriteByte(static_cast<char>(orientation)) || !store->WriteByte(static_cast<char>(textOrientation)) ||
        !store->WriteByte(precision) || !store->WriteByte(showUnits) ||
        !store->WriteByte(static_cast<char>(displayUnits)) || !store->WriteLong(lineWidth) ||
        !store->WriteByte(static_cast<char>(leaderFrame)) || !store->WriteLong(frameSize) ||
        !store->WriteLong(centreMarkExtension) || !store->WriteLong(plusTolerance) ||
        !store->WriteLong(minusTolerance) || !store->WriteShort(spareValue1) || !store->WriteShort(spareValue2) ||
        !store->WriteByte(showTolerance) || !store->WriteByte(useDiameterSymbol) || !store->WriteByte(0) ||
        !store->WriteShort(rotation))
        return false;
    if (withIndexes) {
        if (!store->WriteShort(managerIndex) || !store->WriteShort(static_cast<int>(measuredPoints.size())))
            return false;
        for (const GenPoint& p : measuredPoints)
            if (!store->WriteLong(p.x) || !store->WriteLong(p.y))
                return false;
    } else if (!store->WriteShort(-1) || !store->WriteShort(0)) {
        return false;
    }
    if (!store->WriteLong(arrowLength) || !store->WriteLong(arrowWidth) || !store->WriteByte(stripLeadingZeros) ||
        !store->WriteByte(stripTrailingZeros) || !store->EndRecord())
        return false;
    // The reference point, the base data and the placement points are records of their own after
    // the main one. An empty record ends the placement points, as their number is not stored.
    if (!AppPoint(referencePoint).Write(store) || !DrawObj::Write(store))
        return false;
    for (const GenPoint& p : placementPoints)
        if (!AppPoint(p).Write(store))
            return false;
    return store->WriteEmptyRecord() && WriteGroupList(store, lineGroups) &&
           WriteGroupList(store, extensionGroups) && WriteGroupList(store, labelGroups);
}

// An empty record closes each group and one more closes the list. Groups {A, B} and {C} give A, B,
// end, C, end, end.
bool Dimension::WriteGroupList(FileObj* store, GroupList& list)
{
    for (auto& group : list) {
        for (auto& item : group)
            if (!item->Write(store))
                return false;
        if (!store->WriteEmptyRecord())
            return false;
    }
    return store->WriteEmptyRecord();
}

bool Dimension::ReadGroupList(FileObj* store, GroupList& list)
{
    for (;;) {
        if (!store->ReadRecord(FileObj::kAnyRecord))
            return false;
        // An end record where a group would start ends the list, so every group in the data begins
        // with an item.
        if (store->recordType == kRecordEndOfList)
            return true;
        Group group;
        while (store->recordType != kRecordEndOfList) {
            // The unique_ptr deletes the item if its Read fails. Groups completed earlier stay in
            // the list.
            std::unique_ptr<DrawObj> item(NewItemFor(store->recordType));
            if (!item || !item->Read(store))
                return false;
            group.push_back(std::move(item));
            if (!store->ReadRecord(FileObj::kAnyRecord))
                return false;
        }
        list.push_back(std::move(group));
    }
}

// Expects a freshly made dimension, with its record already opened by the caller: the record type
// is tested here before anything is read. After a false result the fields may be partly filled.
bool Dimension::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(placementPoints.empty() && lineGroups.empty() && extensionGroups.empty() && labelGroups.empty());
    if (store->recordType != kRecordDimension)
        return false;
    int type = 0;
    int orient = 0;
    int textOrient = 0;
    int digits = 0;
    int units = 0;
    int frame = 0;
    int ignoredLayer = 0;
    if (!ReadByteInto(store, &type) || !ReadByteInto(store, &orient) || !ReadByteInto(store, &textOrient) ||
        !ReadByteInto(store, &digits) || !ReadFlag(store, &showUnits) || !ReadByteInto(store, &units) ||
        !store->ReadLong(&lineWidth) || !ReadByteInto(store, &frame) || !store->ReadLong(&frameSize) ||
        !store->ReadLong(&centreMarkExtension) || !store->ReadLong(&plusTolerance) ||
        !store->ReadLong(&minusTolerance) || !ReadShortInto(store, &spareValue1) ||
        !ReadShortInto(store, &spareValue2) || !ReadFlag(store, &showTolerance) ||
        !ReadFlag(store, &useDiameterSymbol) || !ReadByteInto(store, &ignoredLayer) ||
        !ReadShortInto(store, &rotation))
        return false;
    // The type decides which list each graphic goes to: a type outside the table
    // cannot be drawn or edited, so the record is refused.
    if (type >= kTypeCount)
        return false;
    dimensionType = type;
    orientation = orient;
    textOrientation = textOrient;
    precision = static_cast<std::int8_t>(digits);
    displayUnits = units;
    leaderFrame = frame;
    layerId = static_cast<std::int16_t>(ignoredLayer);

    // The fixed part above takes 36 bytes: ten one-byte fields, five four-byte ones (20) and three
    // two-byte ones (6).
    GEN_CHECK(store->readPosition >= kManagerIndexOffset);
    bool indexRead = false;
    std::int16_t storedIndex = -1;
    // From here on each field is optional. A record that ends early leaves the remaining fields at
    // the values they had.
    if (store->MoreInRecord()) {
        if (!ReadShortInto(store, &storedIndex))
            return false;
        indexRead = true;
    }
    if (store->MoreInRecord()) {
        short count = 0;
        if (!store->ReadShort(&count) || count < 0)
            return false;
        // Points are collected aside and replace the member once all have been read. The record
        // holds no object pointers, so the attachments start as null, one for each point.
        std::vector<GenPoint> points;
        for (short i = 0; i < count; ++i) {
            int x = 0;
            int y = 0;
            if (!store->ReadLong(&x) || !store->ReadLong(&y))
                return false;
            points.emplace_back(x, y);
        }
        measuredPoints = std::move(points);
        attachedObjects.assign(measuredPoints.size(), nullptr);
    }
    if (store->MoreInRecord() && (!store->ReadLong(&arrowLength) || !store->ReadLong(&arrowWidth)))
        return false;
    if (store->MoreInRecord() && !ReadFlag(store, &stripLeadingZeros))
        return false;
    if (store->MoreInRecord() && !ReadFlag(store, &stripTrailingZeros))
        return false;

    AppPoint reference;
    if (!store->ReadRecord(kRecordPoint) || !reference.Read(store))
        return false;
    referencePoint = reference;
    if (!store->ReadRecord(kRecordDrawObj) || !DrawObj::Read(store))
        return false;
    for (;;) {
        if (!store->ReadRecord(FileObj::kAnyRecord))
            return false;
        if (store->recordType == kRecordEndOfList)
            break;
        AppPoint point;
        if (store->recordType != kRecordPoint || !point.Read(store))
            return false;
        placementPoints.push_back(point);
    }
    if (!ReadGroupList(store, lineGroups) || !ReadGroupList(store, extensionGroups) ||
        !ReadGroupList(store, labelGroups))
        return false;
    // Write puts nothing here, so this is normally skipped. A short found here replaces the layer
    // read earlier.
    if (store->MoreInRecord()) {
        short layer = 0;
        if (!store->ReadShort(&layer))
            return false;
        layerId = layer;
    }

    docs::DimensionDesign* design = docs::DimensionDesign::GetActive();
    if (design && design->GetReadVersion() < 14 && !placementPoints.empty() &&
        referencePoint != placementPoints.front()) {
        // For designs with a read version below 14, all placement points move so that the first
        // lands on the reference point. With reference (100,50) and points (0,0) and (10,0), the
        // shift is (100,50) and the points become (100,50) and (110,50). The shift is worked out
        // before the loop because the loop changes the first point.
        const GenPoint shift = referencePoint - placementPoints.front();
        for (GenPoint& p : placementPoints)
            p.Set(p.x + shift.x, p.y + shift.y);
    }
    // Must follow the reading of the label groups, where the style is found.
    TakeTextStyleFromLabels();
    // Registered only once the dimension is whole: a caller that gets false deletes it,
    // and the manager must not keep a pointer to it.
    managerIndex = storedIndex;
    // PutDimensionAt gets nothing but the dimension, so managerIndex has to be set first. Records
    // without a stored index are not registered, and a missing manager is not an error.
    if (indexRead)
        if (DimensionMgr* manager = ActiveDimensionMgr())
            return manager->PutDimensionAt(this);
    return true;
}

// ---------------------------------------------------------------------------------------
// Report.

bool Dimension::WriteReportGroups(RptWritr* writer, const GenPoint* origin, GroupList& list)
{
    // Each group is a nested list of items, and each item is closed by its own close word. An
    // empty list writes nothing, and the caller adds the surrounding keyword and list.
    for (auto& group : list) {
        if (!writer->WriteString(kKeywordGroup) || !OpenList(writer))
            return false;
        for (auto& item : group)
            if (!writer->WriteString(kKeywordItem) || !item->WriteReportRecord(writer, origin) ||
                !writer->WriteString(kClose))
                return false;
        if (!CloseList(writer))
            return false;
    }
    return true;
}

bool Dimension::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    // An unknown type is reported, but its entry is merely left out, which avoids indexing past
    // the keyword table. The rest of the report still follows.
    const bool typeKnown = dimensionType >= 0 && dimensionType < kTypeCount;
    GEN_CHECK(typeKnown);
    if (!writer->WriteString(kKeywordDimension) || !OpenList(writer) ||
        (typeKnown && !WriteKeyKeyword(writer, kKeywordType, kTypeKeywords[dimensionType])))
        return false;
    if (!AppPoint(referencePoint).WriteReport(writer, origin))
        return false;
    if (!WriteKeyValue(writer, kKeywordRotation, rotation) ||
        !WriteKeyFlag(writer, kKeywordMirrored, GetMirrored() != 0))
        return false;
    if (!WriteKeyKeyword(writer, kKeywordOrientation, KeywordOf(kOrientationKeywords, orientation)) ||
        !WriteKeyKeyword(writer, kKeywordTextOrientation, KeywordOf(kOrientationKeywords, textOrientation)))
        return false;
    // Tested here because the unit keyword is computed, not looked up: a code out of range would
    // otherwise name some unrelated keyword.
    const bool unitKnown = GEN_CHECK(displayUnits >= 0 && displayUnits < kDisplayUnitCount);
    if (!WriteKeyValue(writer, kKeywordPrecision, precision) ||
        !WriteKeyFlag(writer, kKeywordShowUnits, showUnits) ||
        (unitKnown && !WriteKeyKeyword(writer, kKeywordDisplayUnits,
                                       kFirstUnitKeyword + static_cast<unsigned>(displayUnits))))
        return false;
    if (!WriteKeyValue(writer, kKeywordLineWidth, lineWidth) ||
        !WriteKeyKeyword(writer, kKeywordFrame, KeywordOf(kFrameKeywords, leaderFrame)))
        return false;
    if (!WriteKeyValue(writer, kKeywordFrameSize, frameSize) ||
        !WriteKeyValue(writer, kKeywordCentreMarkExtension, centreMarkExtension) ||
        !WriteKeyValue(writer, kKeywordPlusTolerance, plusTolerance) ||
        !WriteKeyValue(writer, kKeywordMinusTolerance, minusTolerance) ||
        !WriteKeyValue(writer, kKeywordSpare1, spareValue1) ||
        !WriteKeyValue(writer, kKeywordSpare2, spareValue2) ||
        !WriteKeyFlag(writer, kKeywordShowTolerance, showTolerance) ||
        !WriteKeyFlag(writer, kKeywordDiameterSymbol, useDiameterSymbol))
        return false;
    if (!writer->WriteString(kKeywordLineGroups) || !OpenList(writer) ||
        !WriteReportGroups(writer, origin, lineGroups) || !CloseList(writer))
        return false;
    if (!writer->WriteString(kKeywordExtensionGroups) || !OpenList(writer) ||
        !WriteReportGroups(writer, origin, extensionGroups) || !CloseList(writer))
        return false;
    if (!writer->WriteString(kKeywordLabelGroups) || !OpenList(writer) ||
        !WriteReportGroups(writer, origin, labelGroups) || !CloseList(writer))
        return false;
    // The list is opened and closed even when there are no placement points, unlike the measured
    // points below.
    if (!writer->WriteString(kKeywordPlacementPoints) || !OpenList(writer))
        return false;
    for (const GenPoint& p : placementPoints)
        if (!AppPoint(p).WriteReport(writer, origin))
            return false;
    if (!CloseList(writer))
        return false;
    char text[60];
    // One buffer serves both lengths. The chain runs from left to right, so the width is written
    // before the length is formatted over it. If formatting fails, an empty value is written and
    // the report goes on.
    if (!writer->WriteString(kKeywordArrowWidth) ||
        !writer->Write(FormatLengthTrimmed(arrowWidth, text, sizeof text, false, true) ? text : "") ||
        !writer->WriteString(kClose) || !writer->WriteString(kKeywordArrowLength) ||
        !writer->Write(FormatLengthTrimmed(arrowLength, text, sizeof text, false, true) ? text : "") ||
        !writer->WriteString(kClose) || !writer->WriteString(kKeywordManagerIndex) ||
        !writer->Printf(" %ld", static_cast<long>(managerIndex)) || !writer->WriteString(kClose))
        return false;
    // The entry is left out entirely when nothing was measured.
    if (!measuredPoints.empty()) {
        if (!writer->WriteString(kKeywordMeasuredPoints))
            return false;
        for (const GenPoint& p : measuredPoints)
            if (!AppPoint(p).WriteReport(writer, origin))
                return false;
        if (!writer->WriteString(kClose))
            return false;
    }
    // Matches the OpenList at the start. The early returns on failure skip it, so the writer's
    // indent stays raised after a failed report.
    return CloseList(writer);
}
