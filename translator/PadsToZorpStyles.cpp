// The style forms of the library section: pad styles, via styles and text styles.
#include "translator/PadsToZorpTranslator.h"

#include "translator/PADSUtils.h"
#include "translator/ZorpNumberFormat.h"

#include <cmath>
#include <cstring>

namespace {

// Rotations below this many degrees are not worth a warning or a ROTATION form.
constexpr double kNegligibleAngle = 0.001;

// The test needs the thermal and antipad shapes to stand side by side in PadsShape, from
// RoundThermal to SquareAntiPad; another shape value inserted between them would be taken for one
// of them.
bool IsThermalOrAntiPad(uint8_t shape)
{
    return shape >= PadsShape::RoundThermal && shape <= PadsShape::SquareAntiPad;
}

// Appends the value as eight raw bytes. The fixed width keeps neighbouring fields from running
// together, so 1 followed by 23 differs from 12 followed by 3. The bytes follow the machine's own
// order, so a signature suits comparison in memory, not storage.
void AddInteger(std::string& signature, int64_t value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    signature.append(bytes, sizeof value);
}

// Every field that decides whether two pad stacks share a style, in the order compared.
std::string PadStackSignature(const TPadStack& stack, int unit)
{
    std::string signature;
    AddInteger(signature, unit);
    AddInteger(signature, stack.LayerCount);
    AddInteger(signature, stack.Pads.Count());
    AddNumber(signature, stack.StackRotation());
    AddNumber(signature, stack.GetSize());
    for (const TPad* pad : stack.Pads) {
        AddInteger(signature, pad->Layer);
        AddNumber(signature, pad->Length);
        AddNumber(signature, pad->Drill);
        // The length goes before the designator because the text varies in size: without it, the
        // end of the text could be mistaken for the bytes of the next field.
        AddInteger(signature, static_cast<int64_t>(pad->DrillDesignator.size()));
        signature += pad->DrillDesignator;
        AddInteger(signature, pad->Plated);
        AddInteger(signature, pad->Shape);
        AddNumber(signature, pad->Rotation);
        AddNumber(signature, pad->Size);
        AddNumber(signature, pad->Offset);
        AddInteger(signature, pad->SpokeCount);
        AddNumber(signature, pad->SpokeAngle);
    }
    return signature;
}

std::string PadStyleName(const TPadStack& stack)
{
    const std::size_t at = stack.Name.rfind('@');
    return at == std::string::npos ? stack.Name : stack.Name.substr(0, at);
}

// Reads the unit back from the name WritePadStyles made: "PADSTYLE_3@1" gives 1. A name without
// '@' has no recorded unit and gives Unknown.
int StyleUnit(const TPadStack& stack)
{
    const std::size_t at = stack.Name.rfind('@');
    if (at == std::string::npos)
        return PadsUnits::Unknown;
    return std::atoi(stack.Name.c_str() + at + 1);
}

std::string PadLayerName(int32_t layer)
{
    switch (layer) {
    case PadsPadLayer::Top:
        return "Top Layer";
    case PadsPadLayer::Inner:
        return "Inner Layer";
    case PadsPadLayer::Bottom:
        return "Bottom Layer";
    default:
        return "Layer " + std::to_string(layer);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Pad styles

void TPadsToZorpTranslator::WritePadStyles()
{
    // Stacks with equal signatures share one style across footprints. Each stack's Name is
    // overwritten with its style and unit, which is how the pads of the pattern section find their
    // style later; this pass must therefore run before WritePatternDefs.
    Indent();
    WriteDefaultPadStyle();
    for (const TPADSFootPrint* decal : FileStructure.Board.Decals) {
        for (TPadStack* stack : decal->PadStacks) {
            const uint8_t unit = DecalUnit(*decal);
            const std::string found = FindPadStyle(*stack, unit);
            if (!found.empty()) {
                stack->Name = found;
                continue;
            }
            const std::string name = NextPadStyleName();
            // Order counts from here on: WritePadStyle takes both the style name and the unit from
            // stack->Name, so the name is set first, and PadStyles grows last, because
            // NextPadStyleName numbers from its final entry.
            stack->Name = name + "@" + std::to_string(unit);
            // Signed as read: writing moves inner thermal reliefs to the plane layer, and an
            // equal stack met later must still find this style.
            m_padStyleIndex.emplace(PadStackSignature(*stack, unit), stack->Name);
            WritePadStyle(*stack);
            PadStyles.push_back(stack);
            Report("Created unique pad style " + name + " using footprint " + decal->Name + " padstack.", 3, 2);
        }
    }
    Outdent();
}

// An empty string means that no equal stack was met under this unit. A hit gives the stored name
// with its unit ending, so the caller can assign it to stack->Name as it is.
std::string TPadsToZorpTranslator::FindPadStyle(const TPadStack& stack, int unit) const
{
    auto it = m_padStyleIndex.find(PadStackSignature(stack, unit));
    return it == m_padStyleIndex.end() ? std::string() : it->second;
}

std::string TPadsToZorpTranslator::NextPadStyleName() const
{
    if (PadStyles.empty())
        return "PADSTYLE_1";
    // Continues from the style stored last: for "PADSTYLE_7@1" the text behind the underscore is
    // "7@1", the conversion stops at '@' with 7, and the next name is PADSTYLE_8.
    const std::string& last = PadStyles.back()->Name;
    const std::size_t underscore = last.rfind('_');
    const int number = std::atoi(last.c_str() + underscore + 1);
    return "PADSTYLE_" + std::to_string(number + 1);
}

void TPadsToZorpTranslator::WriteDefaultPadStyle()
{
    Open("(padStyleDef \"(Default)\"");
    Line("(holeDiam " + FormatDefaultLength(38) + ")");
    Line("(StartRange 1)");
    Line("(EndRange 2)");
    WriteDefaultShape("(layerNumRef 1", 38);
    WriteDefaultShape("(layerNumRef 2", 38);
    WriteDefaultShape("(layerType Signal", 38);
    WriteDefaultThermal(38);
    WriteNonSignalShape("(padShape ", "(padShapeType ");
    Close();
}

// layerText arrives without its closing parenthesis, which is added here. The hole is in mils: 50
// gives a pad of 100, twice the hole; 20 gives the fixed 60; and 0 gives a pad of zero size.
void TPadsToZorpTranslator::WriteDefaultShape(const char* layerText, double hole)
{
    std::string size = "0.0";
    if (hole > 38)
        size = FormatDefaultLength(2 * hole);
    else if (hole != 0)
        size = FormatDefaultLength(60);
    Line(std::string("(padShape ") + layerText + ") (padShapeType Ellipse) (shapeWidth " + size + ") (shapeHeight " +
         size + "))");
}

// Default thermal for the plane layers, derived from the hole in mils. A hole of 50 gives 150
// outside, 100 inside and spokes of 25; a smaller one of 20 gives the fixed 84, 60 and 15; no hole
// gives zeros.
void TPadsToZorpTranslator::WriteDefaultThermal(double hole)
{
    std::string outside = "0.0", inside = "0.0", spoke = "0.0";
    if (hole > 38) {
        outside = FormatDefaultLength(3 * hole);
        inside = FormatDefaultLength(2 * hole);
        spoke = FormatDefaultLength(0.5 * hole);
    } else if (hole != 0) {
        outside = FormatDefaultLength(84);
        inside = FormatDefaultLength(60);
        spoke = FormatDefaultLength(15);
    }
    Line("(padShape (layerType Plane) (padShapeType Thrm4_45) (outsideDiam " + outside + ") (insideDiam " + inside +
         ") (spokeWidth " + spoke + "))");
}

void TPadsToZorpTranslator::WriteNonSignalShape(const char* shapeKeyword, const char* typeKeyword)
{
    Line(std::string(shapeKeyword) + "(layerType NonSignal) " + typeKeyword +
         "Ellipse) (shapeWidth 0.0) (shapeHeight 0.0))");
}

// Writes the stack's own shapes first and then a default for each of the top, bottom, signal and
// plane layers left without one. The stack is not const, since CollectPadShapes can move a pad to
// another layer. The caller must have stored the style and unit in stack.Name.
void TPadsToZorpTranslator::WritePadStyle(TPadStack& stack)
{
    const int unit = StyleUnit(stack);
    ZorpOutputUnitScope unitScope(*this, static_cast<uint8_t>(unit));
    const std::string name = PadStyleName(stack);
    // This copy of the hole size is in mils because the default shapes compare it with a limit in
    // mils; the holeDiam line takes the size unconverted.
    const double hole = ConvertUnits(stack.GetSize(), unit, PadsUnits::Mils);

    Open("(padStyleDef \"" + name + "\"");
    Line("(holeDiam " + FormatValue(false, stack.GetSize()) + ")");
    const TPad* top = stack.FindPad(PadsPadLayer::Top);
    if (top && !top->Plated)
        Line("(ISHOLEPLATED False)");
    Line("(StartRange 1)");
    Line("(EndRange 2)");

    std::vector<TPad*> shapes;
    CollectPadShapes(stack, shapes);
    bool hasTop = false, hasBottom = false, hasPlane = false, hasInner = false;
    TPad* innerPad = nullptr;
    for (TPad* pad : shapes) {
        WritePadShape(name, *pad, false);
        switch (pad->Layer) {
        case PadsPadLayer::Top:
            hasTop = true;
            break;
        case PadsPadLayer::Bottom:
            hasBottom = true;
            break;
        case PadsPadLayer::Plane:
            hasPlane = true;
            break;
        case PadsPadLayer::Inner:
            hasInner = true;
            innerPad = pad;
            break;
        default:
            break;
        }
    }
    // An inner pad of zero size answers for the planes as well, so it is written a second time
    // there in place of the default thermal. WritePadShape picks the layer form from the pad's
    // Layer, hence the temporary change, which is undone so that the stack keeps its inner pad.
    if (hasInner && !hasPlane && innerPad->Size == 0 && innerPad->Length == 0) {
        innerPad->Layer = PadsPadLayer::Plane;
        WritePadShape(name, *innerPad, false);
        innerPad->Layer = PadsPadLayer::Inner;
        hasPlane = true;
    }
    if (!hasTop)
        WriteDefaultShape("(layerNumRef 1", hole);
    if (!hasBottom)
        WriteDefaultShape("(layerNumRef 2", hole);
    if (!hasInner)
        WriteDefaultShape("(layerType Signal", hole);
    if (!hasPlane)
        WriteDefaultThermal(hole);
    WriteNonSignalShape("(padShape ", "(padShapeType ");
    Close();
}

// Chooses the shapes to write, in two passes so that an ordinary shape takes its layer ahead of a
// thermal or antipad. With a round pad and a square antipad both on top, the antipad is reported
// and left out, even if it stands first in the stack.
void TPadsToZorpTranslator::CollectPadShapes(TPadStack& stack, std::vector<TPad*>& list)
{
    for (TPad* pad : stack.Pads) {
        if (!IsThermalOrAntiPad(pad->Shape))
            list.push_back(pad);
    }
    static constexpr const char* kShapeNames[] = {"Rounded thermal relief", "Square thermal relief", "Rounded antiPad",
                                                  "Square antiPad"};
    for (TPad* pad : stack.Pads) {
        if (!IsThermalOrAntiPad(pad->Shape))
            continue;
        bool taken = false;
        for (const TPad* held : list)
            taken = taken || held->Layer == pad->Layer;
        const bool thermal = pad->Shape == PadsShape::RoundThermal || pad->Shape == PadsShape::SquareThermal;
        // An inner thermal is taken even when the inner layer already has a shape, because it goes
        // to the plane layer. The change is made in the pad itself and outlasts the call, so a
        // signature taken afterwards would differ.
        if (thermal && pad->Layer == PadsPadLayer::Inner) {
            pad->Layer = PadsPadLayer::Plane;
            list.push_back(pad);
        } else if (taken) {
            Report(std::string(kShapeNames[pad->Shape - PadsShape::RoundThermal]) + " on " + PadLayerName(pad->Layer) +
                       " of padstack " + stack.Name + " ignored.",
                   4, 2);
        } else {
            list.push_back(pad);
        }
    }
}

// Turns one pad into one padShape or viaShape line; isVia changes just the keywords and the
// wording of the reports. The line joins a layer part and a shape part. Drill designator, rotation
// and offset are not carried over, only reported.
void TPadsToZorpTranslator::WritePadShape(const std::string& styleName, const TPad& pad, bool isVia)
{
    const std::string kind = isVia ? "via" : "pad";
    const std::string shapeKeyword = isVia ? "(viaShape " : "(padShape ";
    const std::string typeKeyword = isVia ? "(viaShapeType " : "(padShapeType ";

    std::string layerText, label;
    switch (pad.Layer) {
    case PadsPadLayer::Plane:
        layerText = "(layerType Plane) ", label = "(Plane)";
        break;
    case PadsPadLayer::Top:
        layerText = "(layerNumRef 1) ", label = "1";
        break;
    case PadsPadLayer::Inner:
        layerText = "(layerType Signal) ", label = "(Signal)";
        break;
    case PadsPadLayer::Bottom:
        layerText = "(layerNumRef 2) ", label = "2";
        break;
    default: {
        // Other numbers are PADS layers, translated by MapLayer. A result of 0 means there is no
        // Zorp layer to name, so the return leaves the whole line out.
        const int32_t host = MapLayer(pad.Layer);
        if (host == 0) {
            Report("Could not determine proper Zorp layer for " + kind + " style " + styleName +
                       "'s shape on Pads layer " + std::to_string(pad.Layer) + ".  Pad shape ignored.",
                   5, 1);
            return;
        }
        label = std::to_string(host);
        layerText = "(layerNumRef " + label + ") ";
        break;
    }
    }

    const std::string tail = " for pad style " + styleName + "'s shape on Zorp layer " + label + " ignored.";
    if (!pad.DrillDesignator.empty())
        Report("Drill designator" + tail, 4, 1);
    if (std::fabs(pad.Rotation) >= kNegligibleAngle)
        Report("Rotation" + tail, 4, 1);
    if (!IsNegligible(pad.Offset))
        Report("Offset" + tail, 4, 1);

    auto substitution = [&](const std::string& subject, const std::string& replacement) {
        Report(subject + " shape for " + kind + " style " + styleName + " written as " + replacement +
                   " shape on layer " + label + ".",
               4, 1);
    };
    auto angleWarning = [&]() {
        Report("Thermal shape at " + ZorpFormatGeneral(pad.SpokeAngle, 3) + " degrees for " + kind + " style " +
                   styleName + " on layer " + label + " written at 0 degrees.",
               4, 1);
    };
    auto shapeSize = [&](const char* typeName, double width, double height) {
        return std::string(typeName) + ") (shapeWidth " + FormatValue(false, width) + ") (shapeHeight " +
               FormatValue(false, height) + ") ";
    };

    std::string text;
    switch (pad.Shape) {
    case PadsShape::Annular:
    case PadsShape::Odd:
    case PadsShape::RoundAntiPad:
        substitution("Odd, annular, or round anti-pad", "round");
        [[fallthrough]];
    case PadsShape::Round:
        text = shapeSize("Ellipse", pad.Size, pad.Size);
        break;
    case PadsShape::SquareAntiPad:
        substitution("Square anti-pad", "square");
        [[fallthrough]];
    case PadsShape::Square:
        text = shapeSize("Rect", pad.Size, pad.Size);
        break;
    case PadsShape::OvalFinger:
        text = shapeSize("Oval", pad.Length, pad.Size);
        break;
    case PadsShape::RectangleFinger:
        text = shapeSize("Rect", pad.Length, pad.Size);
        break;
    // The thermal shapes land here. Length is the outside diameter and Size the inside one, so an
    // outside of 60 with an inside of 84 leaves no ring for the spokes, and the shape is written
    // as Direct.
    default: {
        if (pad.Length <= pad.Size) {
            Report("Thermal shape for " + kind + " style " + styleName + " on layer " + label +
                       " has incompatible inside and outside diameters.  Shape written as Direct Connect.",
                   4, 1);
            text = "Direct) (shapeWidth 0.0) (shapeHeight 0.0) ";
            break;
        }
        if (pad.Shape == PadsShape::SquareThermal)
            substitution("Square thermal", "round thermal");
        std::string type;
        // The types written are two spokes at 0 or 90 degrees and four spokes at 0 or 45. Other
        // values take the plain type with a warning: three spokes at 30 degrees become Thrm4, with
        // one report for the count and one for the angle.
        if (pad.SpokeCount == 2) {
            if (pad.SpokeAngle == 90) {
                type = "Thrm2_90";
            } else {
                type = "Thrm2";
                if (pad.SpokeAngle != 0)
                    angleWarning();
            }
        } else {
            if (pad.SpokeCount != 4)
                Report("Thermal shape with " + std::to_string(pad.SpokeCount) + " spokes in " + kind + " style " +
                           styleName + " on layer " + label + " written with 4 spokes.",
                       4, 1);
            if (pad.SpokeAngle == 45) {
                type = "Thrm4_45";
            } else {
                type = "Thrm4";
                if (pad.SpokeAngle != 0)
                    angleWarning();
            }
        }
        text = type + ") (outsideDiam " + FormatValue(false, pad.Length) + ") (insideDiam " +
               FormatValue(false, pad.Size) + ") (spokeWidth " + FormatValue(false, pad.SpokeWidth) + ") ";
        break;
    }
    }
    Line(shapeKeyword + layerText + typeKeyword + text + ")");
}

// ---------------------------------------------------------------------------------
// Via styles

void TPadsToZorpTranslator::WriteViaStyles()
{
    // Unlike pad stacks, vias are not compared with each other: each via that is not null gets a
    // definition under its own name.
    Indent();
    WriteDefaultViaStyle();
    for (TPadsVia* via : FileStructure.Board.Vias) {
        if (via)
            WriteViaStyle(*via);
    }
    Outdent();
}

// The hole is in mils. Above 18 the shape is twice as wide, so 30 gives 60; up to 18 it is 40.
// layerSpec comes without its closing parenthesis, as in WriteDefaultShape.
void TPadsToZorpTranslator::WriteViaShape(const char* layerSpec, double holeMils)
{
    const std::string d = FormatDefaultLength(holeMils > 18 ? 2 * holeMils : 40);
    Line(std::string("(viaShape ") + layerSpec + ") (viaShapeType Ellipse) (shapeWidth " + d + ") (shapeHeight " + d +
         "))");
}

// Scales like the via shape: a hole of 30 gives 90 outside, 60 inside and spokes of 15, a hole of
// 18 gives 64, 40 and 15, and no hole gives zeros.
void TPadsToZorpTranslator::WriteViaThermal(double holeMils)
{
    double outside = 64, inside = 40, spoke = 15;
    if (holeMils > 18)
        outside = 3 * holeMils, inside = 2 * holeMils, spoke = 0.5 * holeMils;
    else if (holeMils == 0)
        outside = inside = spoke = 0;
    Line("(viaShape (layerType Plane) (viaShapeType Thrm4_45) (outsideDiam " + FormatDefaultLength(outside) +
         ") (insideDiam " + FormatDefaultLength(inside) + ") (spokeWidth " + FormatDefaultLength(spoke) + "))");
}

void TPadsToZorpTranslator::WriteDefaultViaStyle()
{
    Open("(viaStyleDef \"(Default)\"");
    Line("(holeDiam " + FormatDefaultLength(18) + ")");
    Line("(StartRange 1)");
    Line("(EndRange 2)");
    WriteViaShape("(layerNumRef 1", 18);
    WriteViaShape("(layerNumRef 2", 18);
    WriteViaShape("(layerType Signal", 18);
    WriteViaThermal(18);
    WriteNonSignalShape("(viaShape ", "(viaShapeType ");
    Close();
}

// Follows the scheme of WritePadStyle, but reads the via's sizes in the current OutputUnit, not in
// a unit taken from the name, and writes the real drill span.
void TPadsToZorpTranslator::WriteViaStyle(TPadsVia& via)
{
    const double holeMils = ConvertUnits(via.GetSize(), OutputUnit, PadsUnits::Mils);
    const std::string name = ValidateName(via.Name);
    Open("(viaStyleDef \"" + name + "\"");
    Line("(holeDiam " + FormatValue(false, via.GetSize()) + ")");
    const TPad* top = via.FindPad(PadsPadLayer::Top);
    if (top && !top->Plated)
        Line("(ISHOLEPLATED False)");
    // The second layer number of the via line starts the span and the first ends it.
    const int32_t start = via.DrillStartLayer();
    const int32_t end = via.DrillEndLayer();
    // Layer numbers from 1 to 250 are mapped. Others fall back to 1 for the start and 2 for the
    // end, the numbers also used for the top and bottom shapes, so the via then runs from top to
    // bottom.
    const int32_t startRange = (start >= 1 && start <= 250) ? MapLayer(start) : 1;
    const int32_t endRange = (end >= 1 && end <= 250) ? MapLayer(end) : 2;
    Line("(StartRange " + std::to_string(startRange) + ")");
    Line("(EndRange " + std::to_string(endRange) + ")");

    std::vector<TPad*> shapes;
    CollectPadShapes(via, shapes);
    bool hasTop = false, hasBottom = false, hasPlane = false, hasInner = false;
    TPad* innerPad = nullptr;
    for (TPad* pad : shapes) {
        WritePadShape(name, *pad, true);
        if (pad->Layer == PadsPadLayer::Plane)
            hasPlane = true;
        else if (pad->Layer == PadsPadLayer::Top)
            hasTop = true;
        else if (pad->Layer == PadsPadLayer::Inner)
            hasInner = true, innerPad = pad;
        else if (pad->Layer == PadsPadLayer::Bottom)
            hasBottom = true;
    }
    // As in WritePadStyle, a zero-size inner pad also answers for the planes. hasPlane must be set
    // here, or the default thermal would be written after it.
    if (hasInner && !hasPlane && innerPad->Size == 0 && innerPad->Length == 0) {
        innerPad->Layer = PadsPadLayer::Plane;
        WritePadShape(name, *innerPad, true);
        innerPad->Layer = PadsPadLayer::Inner;
        hasPlane = true;
    }
    if (!hasTop)
        WriteViaShape("(layerNumRef 1", holeMils);
    if (!hasBottom)
        WriteViaShape("(layerNumRef 2", holeMils);
    if (!hasInner)
        WriteViaShape("(layerType Signal", holeMils);
    if (!hasPlane)
        WriteViaThermal(holeMils);
    WriteNonSignalShape("(viaShape ", "(viaShapeType ");
    Close();
    Report("Created via style " + via.Name + ".", 3, 2);
}

// ---------------------------------------------------------------------------------
// Text styles

void TPadsToZorpTranslator::WriteTextStyles()
{
    // Stores a style name in each item it visits; StyleReference reads those names when the
    // patterns are written, so this pass has to come first. The order of the loops decides the
    // numbering, since a style is numbered when its first user is met.
    Indent();
    WriteDefaultTextStyles();
    const TPADSPCBBoard& board = FileStructure.Board;
    const uint8_t designUnit = FileStructure.Units;
    for (TPadsText* text : board.Texts)
        AssignTextStyle(*text, designUnit, "Used free text object to create unique text style ");
    for (const TPadsPart* part : board.Parts) {
        for (TPadsLabel* label : part->Labels.Items)
            AssignTextStyle(*label, designUnit, "Used part " + part->Name + " label to create unique text style ");
    }
    {
        // Decal labels are written in mils (millimetres in a BASIC design), converted from the decal's unit.
        ZorpOutputUnitScope unitScope(*this, OutputUnit == PadsUnits::Basic ? PadsUnits::Basic : PadsUnits::Mils);
        for (const TPADSFootPrint* decal : board.Decals) {
            for (TPadsLabel* label : decal->Labels.Items)
                AssignTextStyle(*label, DecalUnit(*decal),
                                "Used footprint " + decal->Name + " label to create unique text style ");
        }
    }
    for (const TPADSLine* item : board.Lines) {
        for (TPadsText* text : item->Texts)
            AssignTextStyle(*text, designUnit, "Used board text piece to create unique text style ");
    }
    Outdent();
}

// Gives the item an existing style when one has the same height, width and justification, and
// otherwise writes a new one. itemUnit is the unit of the item's own sizes, not of the output; a
// wrong value would upset both the matching and the sizes written.
void TPadsToZorpTranslator::AssignTextStyle(TPadsText& item, int itemUnit, const std::string& prefix)
{
    // Sizes are compared in one unit, so that a decal label in millimetres matches a text of the same size in mils.
    std::string signature;
    AddNumber(signature, ConvertUnits(item.Height, itemUnit, PadsUnits::Mils));
    AddNumber(signature, ConvertUnits(item.Width, itemUnit, PadsUnits::Mils));
    AddInteger(signature, item.Justification);
    auto found = m_textStyleIndex.find(signature);
    if (found != m_textStyleIndex.end()) {
        item.Name = found->second;
        return;
    }
    // The name is set before WriteTextStyle, which reads it from the item, and the item joins
    // TextStyles only afterwards, as NextTextStyleName counts on from the last entry.
    const std::string name = NextTextStyleName();
    item.Name = name;
    WriteTextStyle(item, itemUnit);
    TextStyles.push_back(&item);
    m_textStyleIndex.emplace(signature, name);
    Report(prefix + name + ".", 3, 2);
}

std::string TPadsToZorpTranslator::NextTextStyleName() const
{
    if (TextStyles.empty())
        return "TEXTSTYLE_1";
    // The 10 skips the ten characters of "TEXTSTYLE_", so "TEXTSTYLE_12" reads as 12 and is
    // followed by 13. The prefix and the offset must change together.
    const int number = std::atoi(TextStyles.back()->Name.c_str() + 10);
    return "TEXTSTYLE_" + std::to_string(number + 1);
}

void TPadsToZorpTranslator::WriteTextStyle(const TPadsText& item, int itemUnit)
{
    Open("(textStyleDef \"" + item.Name + "\"");
    // Width goes first and height second, both as strings, so swapping them would still build. The
    // sizes are converted to the OutputUnit in force at the call, which is how the unit scope in
    // WriteTextStyles takes effect on footprint labels.
    WriteStrokeFont(FormatValue(false, ConvertUnits(item.Width, itemUnit, OutputUnit)),
                    FormatValue(false, ConvertUnits(item.Height, itemUnit, OutputUnit)));
    WriteTrueTypeFlags(false);
    Close();
}

void TPadsToZorpTranslator::WriteStrokeFont(const std::string& strokeWidth, const std::string& height)
{
    Open("(font ");
    Line("(fontType Stroke)");
    Line("(fontFamily SanSerif)");
    Line("(fontFace \"QUALITY\")");
    Line("(fontHeight " + height + ")");
    Line("(strokeWidth " + strokeWidth + ")");
    Close();
}

void TPadsToZorpTranslator::WriteTrueTypeFlags(bool flag)
{
    const char* word = flag ? "True" : "False";
    Line(std::string("(textStyleAllowTType ") + word + ")");
    Line(std::string("(textStyleDisplayTType ") + word + ")");
}

// "(Default)" is the style StyleReference falls back on, so the two spellings must stay equal.
// "(DefaultTTF)" holds the same stroke font followed by a TrueType one, and it sets both TrueType
// flags to true.
void TPadsToZorpTranslator::WriteDefaultTextStyles()
{
    const std::string width = FormatDefaultLength(10);
    const std::string height = FormatDefaultLength(100);
    Open("(textStyleDef \"(Default)\"");
    WriteStrokeFont(width, height);
    WriteTrueTypeFlags(false);
    Close();
    Open("(textStyleDef \"(DefaultTTF)\"");
    WriteStrokeFont(width, height);
    Open("(font ");
    Line("(fontType TrueType)");
    Line("(fontFamily Modern)");
    Line("(fontFace \"Arial\")");
    Line("(fontHeight " + FormatDefaultLength(125) + ")");
    Line("(strokeWidth 0.19843mm)");
    Line("(fontWeight 400)");
    Line("(fontCharSet 0)");
    Line("(fontOutPrecision 7)");
    Line("(fontClipPrecision 32)");
    Line("(fontQuality 1)");
    Line("(fontPitchAndFamily 6)");
    Close();
    WriteTrueTypeFlags(true);
    Close();
}
