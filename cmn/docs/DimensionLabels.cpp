// The label side of a dimension: the value text in the chosen display units, the label
// texts of every type, the tolerance annotation, the leader's frame and label moves.
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/docs/Dimension.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/TextFont.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoText.h"
#include "gen/GenAssert.h"
#include "gen/GeometricUtils.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Units of the value formatter.
constexpr int kUnitMil = 0;
constexpr int kUnitInch = 1;
constexpr int kUnitMm = 2;
constexpr int kUnitCm = 3;
// Marks a display code without a second unit; it is tested before the second number is formatted,
// so it never reaches FormatUnitValue as a unit.
constexpr int kNone = -1;

// One row of the table below, indexed directly by the display code; formatId is a resource string
// id, read only when unit names are shown.
struct DisplayUnit {
    int first;
    int second;
    int formatId;
};

// Display-unit codes 0..11: the unit of the first number, of the second (dual codes)
// and the format text that puts the unit names around them.
constexpr DisplayUnit kDisplayUnits[Dimension::kDisplayUnitCount] = {
    {kUnitInch, kNone, 2275}, {kUnitMil, kNone, 2276},    {kUnitMm, kNone, 2277},      {kUnitCm, kNone, 2278},
    {kUnitCm, kUnitInch, 2279}, {kUnitCm, kUnitMil, 2280}, {kUnitInch, kUnitCm, 2281}, {kUnitInch, kUnitMm, 2282},
    {kUnitMil, kUnitCm, 2283}, {kUnitMil, kUnitMm, 2284}, {kUnitMm, kUnitInch, 2285}, {kUnitMm, kUnitMil, 2286},
};
// Joins the two numbers of a dual code when unit names are off; a single unit then needs no format
// text at all.
constexpr int kDualFormat = 2287;
constexpr int kDiameterSuffix = 2288;
constexpr int kRadiusPrefix = 2289;
// Codes above 127 do not fit a signed char, hence the explicit casts on both glyphs.
constexpr char kDiameterGlyph = static_cast<char>(237);
constexpr char kDegreeGlyph = static_cast<char>(248);
// Room for one number with its terminator. Two numbers of up to 31 characters plus the format text
// can exceed a label of kLabelSize, in which case CopyOut cuts the end off.
constexpr int kNumberSize = 32;
constexpr int kLabelSize = 64;
constexpr int kResourceSize = 256;

// The buffer starts out empty, so a load that writes nothing yields an empty string.
std::string ResourceText(int id)
{
    char text[kResourceSize] = "";
    LoadResourceString(id, text, sizeof text);
    return text;
}

// The numbers put into a format text in place of its "%s" fields; other text is kept
// as it is and a "%%" stands for one percent sign. The format comes from the resource
// library, so nothing in it is handed to printf.
std::string FillFormat(const std::string& format, const char* first, const char* second)
{
    // With "%s (%s)" and the numbers 1 and 25.4 the result is "1 (25.4)".
    std::string out;
    const char* values[] = {first, second};
    int next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                // A null value or a third "%s" adds nothing, but the field is still consumed, so
                // no raw "%s" is left in the label.
                if (next < 2 && values[next])
                    out += values[next];
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        // A single '%' at the end, or one before any other letter, lands here and is copied like
        // ordinary text.
        out += format[i];
    }
    return out;
}

// Cuts text that is too long and always terminates it. The size must be at least 1: with 0, size -
// 1 would turn into a huge unsigned length.
void CopyOut(const std::string& text, char* buffer, int size)
{
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

GenPoint Offset(const GenPoint& p, int dx, int dy)
{
    return GenPoint(p.x + dx, p.y + dy);
}

}  // namespace

// Formats one value in one or two units, then wraps it for its dimension type if decorate is set.
// Once the arguments pass the first check the buffer is emptied, so a later failure leaves an
// empty string. Tolerances call this with decorate off to get the number without a radius or
// diameter mark.
bool Dimension::FormatValue(double value, char* buffer, int size, bool decorate, bool usePrecision) const
{
    if (!GEN_CHECK(buffer != nullptr && size > 0))
        return false;
    *buffer = '\0';
    // The code indexes the table on the next step, so its range has to be checked first.
    if (!GEN_CHECK(displayUnits >= 0 && displayUnits < kDisplayUnitCount))
        return false;
    const DisplayUnit& unit = kDisplayUnits[displayUnits];
    // Both numbers come from the same value and differ only in the unit code; the zero stripping
    // then edits the text in place. Display code 4, for example, formats the value in centimetres
    // and then in inches.
    auto formatOne = [&](int code, char* out) {
        if (!FormatUnitValue(value, out, kNumberSize, code, false, precision, usePrecision))
            return false;
        if (stripLeadingZeros)
            StripLeadingZeros(out);
        if (stripTrailingZeros)
            StripTrailingZeros(out);
        return true;
    };
    char first[kNumberSize] = "";
    char second[kNumberSize] = "";
    if (!formatOne(unit.first, first) || (unit.second != kNone && !formatOne(unit.second, second)))
        return false;

    // With units shown, the format text of the code is used; without them a dual code uses the
    // shared joining text and a single unit gives the bare number.
    std::string number;
    if (showUnits)
        number = FillFormat(ResourceText(unit.formatId), first, unit.second != kNone ? second : nullptr);
    else if (unit.second != kNone)
        number = FillFormat(ResourceText(kDualFormat), first, second);
    else
        number = first;
    // Copied before the decorate test because both outcomes need it: the plain return hands it
    // out, and the decoration below reads it back from the buffer.
    CopyOut(number, buffer, size);
    if (!decorate)
        return true;

    // A separate string is built first, since the decorated text contains the buffer it is about
    // to overwrite.
    std::string decorated;
    if (dimensionType == kDiameter) {
        // The glyph code is used only with a text style that is not TrueType; otherwise a resource
        // text is put after the number instead of a glyph before it.
        bool strokeGlyph = useDiameterSymbol;
        if (strokeGlyph) {
            DesignContext* design = DesignContext::GetActive();
            StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
            const auto* style = styles ? dynamic_cast<const model::TextFontStyle*>(
                                             styles->GetById(static_cast<short>(CurrentTextStyleId())))
                                       : nullptr;
            // No active design, no style manager or a style of another class all leave style null,
            // which counts as not TrueType and keeps the glyph.
            strokeGlyph = !style || !style->IsTrueTypeUsed();
        }
        decorated = strokeGlyph ? std::string(1, kDiameterGlyph) + buffer : buffer + ResourceText(kDiameterSuffix);
    } else if (dimensionType == kRadius) {
        decorated = ResourceText(kRadiusPrefix) + buffer;
    } else {
        return true;
    }
    CopyOut(decorated, buffer, size);
    return true;
}

// Shared by all label kinds: builds a text centred on the position and adds it to the group. The
// unique_ptr frees the text if SetText fails; release() then gives up ownership to AddLabelItem.
bool Dimension::AddLabelText(int group, const char* text, const GenPoint& position)
{
    auto label = std::make_unique<VaskoText>(CurrentTextStyleId());
    if (!label->SetText(text))
        return false;
    label->SetJustification(VaskoText::kMiddleCentre, true);
    label->SetPositionPoint(position);
    // Angles are in tenths of a degree, so 900 is a quarter turn, made about the label's own
    // position so that its centre stays put.
    if (textOrientation == kVertical)
        label->Rotate(900, &position, nullptr);
    // Has to follow justification, position and rotation, as each of them changes the extents that
    // the tolerance and frame code later measure.
    label->ComputeBoundingBox();
    return AddLabelItem(group, label.release());
}

// Points come in pairs after the first: a measured point at an odd index and its label position
// right after it. Index 3 measures from point 0 to point 3, puts the text at point 4 and uses
// group 1. Every distance starts at point 0. MoveLabelPoint relies on the same layout.
bool Dimension::CreateLinearLabel(int index)
{
    const auto count = static_cast<int>(placementPoints.size());
    if (!GEN_CHECK(index >= 1 && index + 1 < count))
        return false;
    char text[kLabelSize];
    const auto& p = placementPoints;
    if (!FormatValue(static_cast<double>(MeasureDistance(p[0], p[static_cast<std::size_t>(index)], orientation)), text,
                     sizeof text, true, true))
        return false;
    const int group = (index - 1) / 2;
    return AddLabelText(group, text, p[static_cast<std::size_t>(index + 1)]) && AddTolerance(group);
}

// Point 0 is the origin and point 1 fixes the label line, so index 1 has no label of its own. Each
// label takes one coordinate from its measured point and the other from the label line, which
// keeps the labels in a row.
bool Dimension::CreateOrdinateLabel(int index)
{
    const auto count = static_cast<int>(placementPoints.size());
    if (!GEN_CHECK(index != 1 && index >= 0 && index < count && count >= 2))
        return false;
    const GenPoint& origin = placementPoints[0];
    const GenPoint& labelLine = placementPoints[1];
    const GenPoint& point = placementPoints[static_cast<std::size_t>(index)];
    GenPoint position;
    if (orientation == kHorizontal)
        position.Set(point.x, labelLine.y);
    else if (orientation == kVertical)
        position.Set(labelLine.x, point.y);
    else {
        GEN_FAIL();
        return false;
    }
    char text[kLabelSize];
    if (!FormatValue(static_cast<double>(MeasureDistance(origin, point, orientation)), text, sizeof text, true, true))
        return false;
    // Closes the gap left by index 1: indices 0, 2 and 3 become groups 0, 1 and 2.
    const int group = index == 0 ? 0 : index - 1;
    return AddLabelText(group, text, position) && AddTolerance(group);
}

bool Dimension::CreateRadiusLabel()
{
    if (!GEN_CHECK(placementPoints.size() == 3))
        return false;
    char text[kLabelSize];
    // Measured as kAligned whatever the orientation of the dimension; point 2 only places the
    // label.
    const double value = static_cast<double>(MeasureDistance(placementPoints[0], placementPoints[1], kAligned));
    return FormatValue(value, text, sizeof text, true, true) && AddLabelText(0, text, placementPoints[2]) &&
           AddTolerance(0);
}

bool Dimension::CreateDiameterLabel()
{
    if (!GEN_CHECK(placementPoints.size() == 3))
        return false;
    char text[kLabelSize];
    // The distance is converted before doubling, so the doubling is done in floating point and
    // cannot overflow an integer.
    const double value = 2 * static_cast<double>(MeasureDistance(placementPoints[0], placementPoints[1], kAligned));
    return FormatValue(value, text, sizeof text, true, true) && AddLabelText(0, text, placementPoints[2]) &&
           AddTolerance(0);
}

// The angle is in tenths of a degree: 455 gives "45.5" and the degree glyph. It bypasses
// FormatValue, so display units, precision and zero stripping have no effect, and no tolerance is
// added.
bool Dimension::CreateAngleLabel(int angle)
{
    if (!GEN_CHECK(placementPoints.size() == 4))
        return false;
    char text[kLabelSize];
    std::snprintf(text, sizeof text, "%0.1f%c", angle / 10.0, kDegreeGlyph);
    return AddLabelText(0, text, placementPoints[3]);
}

bool Dimension::CreateLeaderText(const char* text)
{
    // Any other number of points is not an error: nothing is created and success is reported, even
    // for a null text.
    if (placementPoints.size() != 2)
        return true;
    if (!GEN_CHECK(text != nullptr))
        return false;
    // The text goes first because the frame is centred on the box of group 0.
    return AddLabelText(0, text, placementPoints[1]) && AddLeaderFrame();
}

// Draws the signs as lines scaled to the label, then adds the values as texts. It must run after
// AddLabelText, whose box gives the position and size of everything here. Horizontal text gets its
// tolerance to the right, vertical text at greater y.
bool Dimension::AddTolerance(int group)
{
    if (!showTolerance)
        return true;
    if (!GEN_CHECK(group >= 0 && static_cast<std::size_t>(group) < labelGroups.size()))
        return false;
    const GenRect b = GetLabelBox(group);
    const GenPoint c = b.GetCenter();
    const int hw = (b.x2 - b.x1) / 2;
    const int hh = (b.y2 - b.y1) / 2;
    const int g = kLabelGap;
    const bool vertical = textOrientation == kVertical;
    auto line = [&](const GenPoint& a, const GenPoint& z) {
        return AddLabelItem(group, Line::LineFromPoints(&a, &z, lineWidth, 0));
    };
    // Builds the text at the origin only to learn its size, because its final centre depends on
    // its own width or height. It belongs to no group until place() adds it, so a failure here has
    // to delete it.
    auto valueText = [&](int value, GenPoint* size) -> VaskoText* {
        char text[kLabelSize];
        if (!FormatValue(value, text, sizeof text, false, false))
            return nullptr;
        auto* label = new VaskoText(textStyleId);
        if (!label->SetText(text)) {
            delete label;
            return nullptr;
        }
        label->SetJustification(VaskoText::kMiddleCentre, true);
        label->SetPositionPoint(GenPoint());
        if (vertical)
            label->Rotate(900, &label->position, nullptr);
        label->ComputeBoundingBox();
        size->Set(label->box.x2 - label->box.x1, label->box.y2 - label->box.y1);
        return label;
    };
    // The box still describes the origin, so it is computed again after the move and before the
    // text joins the group.
    auto place = [&](VaskoText* label, const GenPoint& centre) {
        label->SetPositionPoint(centre);
        label->ComputeBoundingBox();
        return AddLabelItem(group, label);
    };
    // Equal tolerances share one plus-minus sign and one value; otherwise plus and minus each get
    // their own.
    const bool equal = plusTolerance == minusTolerance;
    if (!vertical) {
        const int x0 = c.x + hw + g;
        if (equal) {
            // For a box from (0,0) to (100,20), hh is 10 and the centre (50,10): the lower bar
            // lies at y 0, the middle bar at y 10, and the upright runs from y 15 to y 5. All are
            // 10 wide or high, starting at x 100 plus the gap.
            if (!line(GenPoint(x0, c.y - hh), GenPoint(x0 + hh, c.y - hh)) ||
                !line(GenPoint(x0, c.y), GenPoint(x0 + hh, c.y)) ||
                !line(GenPoint(x0 + hh / 2, c.y + hh / 2), GenPoint(x0 + hh / 2, c.y - hh / 2)))
                return false;
        } else if (!line(GenPoint(x0, c.y + hh), GenPoint(x0 + hh, c.y + hh)) ||
                   !line(GenPoint(x0 + hh / 2, c.y + hh + hh / 2), GenPoint(x0 + hh / 2, c.y + hh - hh / 2)) ||
                   !line(GenPoint(x0, c.y - hh), GenPoint(x0 + hh, c.y - hh))) {
            return false;
        }
        // Read again so that the box includes the signs just drawn and the values start beyond
        // them.
        const GenRect grown = GetLabelBox(group);
        GenPoint size;
        VaskoText* plus = valueText(plusTolerance, &size);
        if (!plus)
            return false;
        // The text is justified about its middle, so half its width is added to clear the gap.
        const int x = grown.x2 + g + size.x / 2;
        if (equal)
            return place(plus, GenPoint(x, (grown.y1 + grown.y2) / 2));
        if (!place(plus, GenPoint(x, grown.y2)))
            return false;
        VaskoText* minus = valueText(minusTolerance, &size);
        return minus && place(minus, GenPoint(x, grown.y1));
    }
    // Same layout with x and y exchanged: the signs start past the greater y edge, bars run along
    // y, and hw takes the part of hh because the turned text is narrow in x.
    const int y0 = c.y + hh + g;
    if (equal) {
        if (!line(GenPoint(c.x - hw, y0), GenPoint(c.x - hw, y0 + hw)) ||
            !line(GenPoint(c.x, y0), GenPoint(c.x, y0 + hw)) ||
            !line(GenPoint(c.x - hw / 2, y0 + hw / 2), GenPoint(c.x + hw / 2, y0 + hw / 2)))
            return false;
    } else if (!line(GenPoint(c.x + hw, y0), GenPoint(c.x + hw, y0 + hw)) ||
               !line(GenPoint(c.x + hw - hw / 2, y0 + hw / 2), GenPoint(c.x + hw + hw / 2, y0 + hw / 2)) ||
               !line(GenPoint(c.x - hw, y0), GenPoint(c.x - hw, y0 + hw))) {
        return false;
    }
    const GenRect grown = GetLabelBox(group);
    GenPoint size;
    VaskoText* plus = valueText(plusTolerance, &size);
    if (!plus)
        return false;
    // The values now follow the signs along y, so the height of the text counts here instead of
    // its width.
    const int y = grown.y2 + g + size.y / 2;
    if (equal)
        return place(plus, GenPoint((grown.x1 + grown.x2) / 2, y));
    if (!place(plus, GenPoint(grown.x2, y)))
        return false;
    VaskoText* minus = valueText(minusTolerance, &size);
    return minus && place(minus, GenPoint(grown.x1, y));
}

bool Dimension::AddLeaderFrame()
{
    // Without a label there is nothing to centre on, so this succeeds only if no frame is wanted.
    if (labelGroups.empty())
        return GEN_CHECK(leaderFrame == kNoFrame);
    const GenPoint c = GetLabelBox(0).GetCenter();
    auto line = [&](const GenPoint& a, const GenPoint& z) {
        return AddLabelItem(0, Line::LineFromPoints(&a, &z, lineWidth, 0));
    };
    switch (leaderFrame) {
    case kNoFrame:
        return true;
    case kCircleFrame:
        // 0 to 3600 tenths of a degree is a full circle, with frameSize as its diameter.
        return AddLabelItem(0, VaskoArc::VaskoArcFromGeometry(c, frameSize / 2, 0, 3600, lineWidth));
    case kSquareFrame: {
        const int h = frameSize / 2;
        const GenPoint corners[] = {Offset(c, -h, -h), Offset(c, h, -h), Offset(c, h, h), Offset(c, -h, h)};
        // The modulo joins the last corner back to the first and closes the outline.
        for (int i = 0; i < 4; ++i)
            if (!line(corners[i], corners[(i + 1) % 4]))
                return false;
        return true;
    }
    case kTriangleFrame: {
        // An equilateral triangle with the label at its centroid, two thirds of the height below
        // the tip; 1.732 approximates the square root of 3. A frameSize of 300 gives f 100 and
        // half 173, so the corners are (0,200), (173,-100) and (-173,-100) from the centre, 300
        // high in all.
        const int f = frameSize / 3;
        const int half = static_cast<int>(GeomRound(1.732 * f));
        const GenPoint corners[] = {Offset(c, 0, 2 * f), Offset(c, half, -f), Offset(c, -half, -f)};
        for (int i = 0; i < 3; ++i)
            if (!line(corners[i], corners[(i + 1) % 3]))
                return false;
        return true;
    }
    default:
        GEN_FAIL();
        return true;
    }
}

// Shifts every item of the group by the same delta, so text, tolerance and frame keep their places
// relative to each other.
void Dimension::MoveLabelTo(int group, const GenPoint& point)
{
    if (!GEN_CHECK(group >= 0 && static_cast<std::size_t>(group) < labelGroups.size()))
        return;
    GenPoint centre = GetLabelBox(group).GetCenter();
    // The triangle reaches 2/3 of frameSize up but 1/3 down, so its box centre lies frameSize / 6
    // above the text. For 300 the box runs from -100 to 200 with its centre at 50, which is taken
    // off again to put the text on the point.
    if (dimensionType == kLeader && leaderFrame == kTriangleFrame)
        centre.y -= frameSize / 6;
    GenPoint delta = point - centre;
    // An ordinate label must stay in line with its measured point, so it may move only across the
    // measuring direction.
    if (dimensionType == kOrdinate) {
        if (orientation == kHorizontal)
            delta.x = 0;
        else if (orientation == kVertical)
            delta.y = 0;
        else {
            GEN_FAIL();
            return;
        }
    }
    for (auto& item : labelGroups[static_cast<std::size_t>(group)])
        item->MoveBy(&delta, nullptr);
}

// Stores the new label position in the placement points as well as moving the items, so both
// agree. The index for each type matches the point at which the create methods put the text.
void Dimension::MoveLabelPoint(int group, const GenPoint& point)
{
    std::size_t index = 0;
    switch (dimensionType) {
    case kBaseline:
        // Inverse of the grouping in CreateLinearLabel: group 0 has its label at point 2, group 1
        // at point 4.
        index = static_cast<std::size_t>(2 * group + 2);
        break;
    case kLeader:
    case kOrdinate:
        // For ordinates this is the label line, which all groups share; for a leader it is the
        // point of its text.
        index = 1;
        break;
    case kAngular:
        index = 3;
        break;
    case kPointToPoint:
    case kRadius:
    case kDiameter:
        index = 2;
        break;
    default:
        GEN_FAIL();
        return;
    }
    // A negative group can give a wrong or huge index above, so both are checked before the points
    // are touched.
    if (!GEN_CHECK(group >= 0 && index < placementPoints.size()))
        return;
    placementPoints[index] = point;
    MoveLabelTo(group, point);
}

// The comparisons are strict: a centre on the edge of the rectangle spanned by a and b is outside.
// If the points share an x or a y, the rectangle has no inside and the result is false.
bool Dimension::LabelCentreBetweenPoints(int group, const GenPoint& a, const GenPoint& b)
{
    const GenPoint c = GetLabelBox(group).GetCenter();
    return c.x > std::min(a.x, b.x) && c.x < std::max(a.x, b.x) && c.y > std::min(a.y, b.y) &&
           c.y < std::max(a.y, b.y);
}
