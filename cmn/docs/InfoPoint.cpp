/*
 * Carries one numbered rule message as a point in the design: stores it in records, words it for
 * display and reports, draws its marker and offers its menu. The type steers much of this: it
 * selects the prefix and the report keyword, and the marked type also changes the marker's shape
 * and lets the display settings hide it. DrawMarker chooses pen and raster mode and then calls
 * DrawMarkerShape, which draws with whatever pen is selected. Read and Write have to keep the same
 * field order.
 */
#include "cmn/docs/InfoPoint.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/ErrorFinder.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/rules/RuleRegistry.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kErrorPrefix = 55502;
constexpr int kWarningPrefix = 55506;

constexpr int kReportKeyword = 10148;
constexpr int kNumberKeyword = 10194;
constexpr int kMessageKeyword = 10048;
constexpr int kCategoryKeyword = 20766;
constexpr int kRuleKeyword = 20767;
constexpr int kTypeKeyword = 20768;
// The keyword of each type, by type.
constexpr int kTypeKeywords[] = {20770, 20772, 20771, 20769};
constexpr int kNestStep = 2;

// kMarkItem and kUnmarkItem are positions in this list: 2150 stands at 3 and 2151 at 4, so a
// change of order must change them too.
constexpr int kMenuItems[] = {2163, 2039, 2043, 2150, 2151, 0};
constexpr int kMarkItem = 3;
constexpr int kUnmarkItem = 4;

constexpr int kSolidPen = 0;
constexpr std::int64_t kLargestRadius = std::int64_t{1} << 30;

// Halves round away from zero: 50 by 0.8660254 is 43.3 and gives 43, 25 by 0.5 gives 13.
int RoundScaled(int value, double factor)
{
    return static_cast<int>(std::llround(value * factor));
}

SelectTool* DesignSelectTool(DesignContext* design)
{
    return design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
}

}  // namespace

InfoPoint::InfoPoint(const GenPoint& position_, const char* message_, int number_)
    : VPointObj(position_), message(message_ ? message_ : ""), number(number_)
{
    GEN_CHECK(message_ != nullptr);
    kind = kInfoPoint;
    ComputeBoundingBox();
}

InfoPoint::InfoPoint(const Fields& fields)
    : VPointObj(fields.position),
      message(fields.message ? fields.message : ""),
      number(fields.number),
      ruleCategory(fields.ruleCategory),
      ruleCode(fields.ruleCode),
      type(fields.type)
{
    GEN_CHECK(!message.IsEmpty());
    kind = kInfoPoint;
    ComputeBoundingBox();
}

bool InfoPoint::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0 && kind == kInfoPoint);
    if (store->recordType != kRecordInfoPointOther)
        return false;
    int unused = 0;
    if (!store->ReadLong(&number) || !store->ReadLong(&unused) || !store->ReadLong(&unused))
        return false;
    CString text;
    if (!store->ReadCString(text))
        return false;
    message = text;
    // Cleared first, so that a short record leaves 0 here and not the values the object had
    // before.
    ruleCategory = 0;
    ruleCode = 0;
    type = 0;
    // Records written before the rule fields existed end with the message.
    if (store->MoreInRecord() &&
        (!store->ReadShortAsInt(&ruleCategory) || !store->ReadShortAsInt(&ruleCode) || !store->ReadShortAsInt(&type)))
        return false;
    // The point's own records follow the message record: the empty one and the AppPoint one are
    // loaded here before the base class reads its part.
    return store->ReadRecord(kRecordInfoPoint) && store->ReadRecord(AppPoint::kRecordType) && VPointObj::Read(store);
}

// The chain stops at the first failed step. A message above kRecordMessageMax is stored shortened,
// while the one in memory stays whole.
bool InfoPoint::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    const AString stored = GetTruncatedMessage(kRecordMessageMax);
    return store->BeginRecord(kRecordInfoPointOther) && store->WriteLong(number) && store->WriteLong(0) &&
           store->WriteLong(0) && store->WriteString(stored.GetString()) && store->WriteShort(ruleCategory) &&
           store->WriteShort(ruleCode) && store->WriteShort(type) && store->EndRecord() &&
           store->BeginRecord(kRecordInfoPoint) && store->EndRecord() && VPointObj::Write(store);
}

// Without display links a marked point counts as hidden.
bool InfoPoint::IsHiddenMark() const
{
    if (type != kMarkedType)
        return false;
    model::DisplayLinks* display = model::Active().display;
    return !display || !display->ShowMarkedInfoPoints();
}

bool InfoPoint::IsVisible() const
{
    return !IsHiddenMark();
}

// Ignores the request, so the point's fixed state is not changed through this call.
void InfoPoint::SetFixed(std::int8_t) {}

DrawObj* InfoPoint::Clone()
{
    GEN_CHECK(!message.IsEmpty());
    Fields fields;
    fields.position = position;
    fields.message = message.GetString();
    fields.ruleCategory = ruleCategory;
    fields.ruleCode = ruleCode;
    fields.number = number;
    fields.type = type;
    // The constructor sets the message fields; CopyTo then also carries over the state kept by the
    // base class.
    auto* copy = new InfoPoint(fields);
    CopyTo(copy);
    return copy;
}

bool InfoPoint::CopyTo(InfoPoint* destination) const
{
    if (!destination)
        return false;
    destination->message = message;
    destination->number = number;
    destination->ruleCategory = ruleCategory;
    destination->ruleCode = ruleCode;
    destination->type = type;
    return VPointObj::CopyTo(destination);
}

bool InfoPoint::SetType(int value)
{
    if (value < 0 || value > kMarkedType) {
        type = 0;
        return false;
    }
    type = value;
    return true;
}

AString InfoPoint::GetDisplayText() const
{
    AString prefix;
    switch (type) {
    case 0:
        GEN_CHECK(number >= 1);
        // Type 0 is numbered only when it belongs to a rule category; without one the text is the
        // bare message, and a rule code is then reported.
        if (ruleCategory != 0)
            prefix = FormattedText(kErrorPrefix, number);
        else
            GEN_CHECK(ruleCode == 0);
        break;
    case 1:
        GEN_CHECK(number >= 1);
        prefix = FormattedText(kWarningPrefix, number);
        break;
    // Type 2 shows the message without a number.
    case 2:
        break;
    case kMarkedType:
        GEN_CHECK(number >= 1);
        prefix = FormattedText(kErrorPrefix, number);
        break;
    default:
        GEN_FAIL();
        break;
    }
    return AString(std::string(prefix.GetString()) + message.GetString());
}

AString InfoPoint::GetTruncatedMessage(unsigned maximum) const
{
    const std::string text = message.GetString();
    if (text.size() <= maximum)
        return message;
    // Four characters are set aside for the closing "...\n". With maximum 10, "abc\ndefghijk" is
    // first cut to "abc\nde", then after its last break, and becomes "abc\n...\n", 8 characters.
    // Without a break in the cut part the text ends there with no dots.
    std::string cut = text.substr(0, maximum > 4 ? maximum - 4 : 0);
    const std::size_t lastBreak = cut.rfind('\n');
    if (lastBreak == std::string::npos)
        return AString(cut);
    cut.erase(lastBreak + 1);
    return AString(cut + "...\n");
}

int InfoPoint::GetMessage(char* buffer, int size) const
{
    if (!GEN_CHECK(buffer && size >= 1))
        return 0;
    // One character of size is kept for the terminating zero.
    const std::size_t length = std::min<std::size_t>(std::strlen(message.GetString()), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, message.GetString(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int InfoPoint::GetMessageLength() const
{
    const int length = static_cast<int>(std::strlen(message.GetString()));
    GEN_CHECK(length != 0);
    return length;
}

bool InfoPoint::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer) || !GEN_CHECK(DesignContext::GetActive()))
        return false;
    const AString text = GetTruncatedMessage(kReportMessageMax);
    // This test comes before the indent grows, so failing here leaves the writer's indent as it
    // was.
    if (!writer->WriteString(kReportKeyword) || writer->indent + kNestStep >= writer->width)
        return false;
    writer->indent += kNestStep;
    const AString category = RuleRegistry::LookupRuleCategory(ruleCategory);
    GEN_CHECK(!category.IsEmpty());
    const AString rule = RuleRegistry::LookupRuleName(ruleCode);
    GEN_CHECK(!rule.IsEmpty());
    // A type out of range would index past kTypeKeywords; it is reported and written as keyword 0
    // instead.
    const bool knownType = type >= 0 && type <= kMarkedType;
    GEN_CHECK(knownType);
    const int typeKeyword = knownType ? kTypeKeywords[type] : 0;
    const bool written =
        AppPoint(position).WriteReport(writer, origin) && writer->WriteString(kNumberKeyword) &&
        writer->Printf("%ld) ", static_cast<long>(number)) && writer->WriteString(kMessageKeyword) &&
        writer->Printf("\"%s\")\n", EscapeCString(text).GetString()) && writer->WriteString(kCategoryKeyword) &&
        writer->Printf(" \"%s\" ) ", EscapeCString(category).GetString()) && writer->WriteString(kRuleKeyword) &&
        writer->Printf(" \"%s\" )\n", EscapeCString(rule).GetString()) && writer->WriteString(kTypeKeyword) &&
        writer->WriteString(static_cast<unsigned>(typeKeyword)) && writer->Write(") ");
    // The indent goes back also when the record was cut short, so later records keep theirs.
    writer->indent -= kNestStep;
    // The closing parenthesis is written only when every field before it was.
    return written && writer->indent < writer->width && writer->Write(")\n");
}

APopupMenu* InfoPoint::CreateContextMenu()
{
    // Counts the selected points and the marked ones among them: with three selected and one
    // marked, both commands are enabled. Without a select tool both counts stay 0 and both are
    // greyed.
    SelectTool* tool = DesignSelectTool(DesignContext::GetActive());
    GEN_CHECK(tool);
    int selected = 0;
    int marked = 0;
    if (tool) {
        for (DrawObj* obj : tool->selection.GetMembers()) {
            auto* point = dynamic_cast<InfoPoint*>(obj);
            if (!GEN_CHECK(point && point->kind == kInfoPoint))
                continue;
            ++selected;
            marked += point->type == kMarkedType ? 1 : 0;
        }
    }
    auto* menu = new APopupMenu;
    AMainFrame::MenuCallback callbacks[std::size(kMenuItems)];
    for (AMainFrame::MenuCallback& callback : callbacks)
        callback = &AMainFrame::OnContextMenuItem;
    menu->SetItems(kMenuItems, callbacks);
    menu->SetItemEnabled(kMarkItem, selected > 0 && marked < selected);
    menu->SetItemEnabled(kUnmarkItem, marked > 0);
    return menu;
}

DrawObj* InfoPoint::EditProperties(bool multiple, SelectTool* selection, int)
{
    GEN_CHECK(kind == kInfoPoint);
    if (!GEN_CHECK(multiple && selection))
        return nullptr;
    // INT_MAX means no information point was found in the selection; this point's own number is
    // used then.
    int lowest = INT_MAX;
    for (DrawObj* obj : selection->selection.GetMembers())
        if (auto* point = dynamic_cast<InfoPoint*>(obj))
            lowest = std::min(lowest, point->number);
    if (lowest == INT_MAX)
        lowest = number;
    AMainFrame* frame = AMainFrame::Get();
    framework::ErrorFinder* finder = frame ? frame->GetErrorFinder() : nullptr;
    if (!GEN_CHECK(finder))
        return nullptr;
    // The current number is set first; a window is created only when activating one fails.
    finder->SetCurrent(lowest);
    if (!finder->ActivateWindow())
        GEN_CHECK(finder->CreateModeless());
    return nullptr;
}

void InfoPoint::DrawMarker(model::DrawPort* port, bool draw, bool useColour, int colour)
{
    if (!GEN_CHECK(port))
        return;
    if (GetVisibility() == 0 || IsHiddenMark())
        return;
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display) || !GEN_CHECK(port->IsDrawing()))
        return;
    std::uint32_t pen = 0;
    bool xorDrawing = false;
    // The first case that holds decides the pen: erasing, dragging, the caller's colour,
    // selection, highlight, fixed state, and last the ordinary colour. Erasing repaints in the
    // background colour. A drag draws with XOR instead, where drawing the same shape again removes
    // it.
    if (!draw) {
        GEN_CHECK(!IsDragging());
        pen = display->GetBackgroundColor();
    } else if (IsDragging()) {
        pen = model::kWhite;
        xorDrawing = true;
    } else if (useColour) {
        pen = static_cast<std::uint32_t>(colour);
    } else if (IsSelected()) {
        pen = display->GetSelectionColor();
    } else if (const std::uint8_t highlightIndex = GetHighlight(0); highlightIndex != 0) {
        pen = display->PaletteColor(highlightIndex);
    } else if (GetFixedState() != 0 && display->UseFixedColor()) {
        pen = display->GetFixedColor();
    } else {
        pen = display->GetInfoPointColor();
    }
    // The former mode is restored below; left at XOR, later drawing on the port would invert.
    const int previous = xorDrawing ? port->SetROP2(model::DrawPort::kRopXorPen) : 0;
    port->SelectPen(kSolidPen, 1, pen);
    DrawMarkerShape(port);
    if (xorDrawing)
        port->SetROP2(previous);
}

void InfoPoint::DrawMarkerShape(model::DrawPort* port)
{
    DesignContext* design = DesignContext::GetActive();
    if (!GEN_CHECK(port) || !GEN_CHECK(design))
        return;
    // The marker size is the full width, so half of it is the radius; 101 gives 50.
    const int r = design->GetMarkerSize(kMarkerIndex) / 2;
    const int x = position.x;
    const int y = position.y;
    if (type == kMarkedType) {
        // A triangle in the circle of radius r, its upper edge level and its point down.
        const int g = RoundScaled(r, 0.8660254);
        const int h = RoundScaled(r, 0.5);
        // With r 50 the corners are (x + 43, y + 25), (x - 43, y + 25) and (x, y - 50); the last
        // line returns to the first corner to close the outline.
        port->MoveTo(GenPoint(x + g, y + h));
        port->LineTo(GenPoint(x - g, y + h));
        port->LineTo(GenPoint(x, y - r));
        port->LineTo(GenPoint(x + g, y + h));
        return;
    }
    GEN_CHECK(std::abs(static_cast<std::int64_t>(r)) < kLargestRadius);
    port->Arc(position, r, 0, 0);
    // The factor is the cosine of 45 degrees, so the cross ends on the circle: r 50 gives q 35.
    const int q = RoundScaled(r, 0.7071067);
    const GenPoint ends[] = {{x - q, y - q}, {x + q, y + q}, {x + q, y - q}, {x - q, y + q}};
    for (const GenPoint& end : ends) {
        port->MoveTo(position);
        port->LineTo(end);
    }
}

// Gives the full size, not the radius, and falls back to kDefaultSize without a design, where
// DrawMarkerShape draws nothing.
std::int32_t InfoPoint::GetMarkerSize() const
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetMarkerSize(kMarkerIndex) : kDefaultSize;
}
