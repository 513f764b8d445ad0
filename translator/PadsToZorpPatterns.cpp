// The pattern and component definitions of the library section.
#include "translator/PadsToZorpTranslator.h"

#include "platform/AsciiCase.h"
#include "translator/PADSUtils.h"
#include "translator/ZorpNumberFormat.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Rotations below this many degrees are written as none.
constexpr double kNegligibleAngle = 0.001;

// WritePadStyles names a stack by its style and unit, as in "PADSTYLE_3@1"; this keeps
// "PADSTYLE_3". The search runs from the end, and a name without '@' comes back whole.
std::string PadStyleName(const TPadStack& stack)
{
    const std::size_t at = stack.Name.rfind('@');
    return at == std::string::npos ? stack.Name : stack.Name.substr(0, at);
}

// AssignTextStyle stores the chosen style in the item's Name, so this reads a result of the text
// style pass. An empty Name falls back to "(Default)", which WriteDefaultTextStyles defines.
std::string StyleReference(const TPadsText& item)
{
    return Quoted(item.Name.empty() ? "(Default)" : item.Name);
}

// Half the larger of two extents: the radius of a circle or arc given by its box.
double MaxFloatHalf(double a, double b)
{
    return MaxFloat(a, b) / 2;
}

bool ContainsNoCase(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& held) { return platform::AsciiEqualNoCase(held, name); });
}

}  // namespace

// ---------------------------------------------------------------------------------
// Lookups

std::vector<std::string> TPadsToZorpTranslator::CollectFootprintNames(const TPADSPartType& partType)
{
    // The footprints of the placed parts are gathered by part type in one walk over the board on
    // the first call and reused afterwards. Parts added or changed after that call would not show
    // up here.
    if (!m_partDecalsBuilt) {
        const TPADSPCBBoard& board = FileStructure.Board;
        for (const TPadsPart* part : board.Parts) {
            const TPADSPartType* type = board.FindPartType(part->PartTypeRef);
            const TPADSFootPrint* decal = board.GetPartDecal(*part);
            if (type && decal)
                m_partDecals[type].push_back(decal->Name);
        }
        m_partDecalsBuilt = true;
    }
    std::vector<std::string> names;
    const std::string decalNames = partType.DecalNames.substr(0, 255);
    if (!decalNames.empty()) {
        std::size_t begin = 0;
        // Splits at colons: "A:B" gives A and B, and "A:" gives A alone, because nothing is left
        // behind the last colon. An empty place between two colons, as in "A::B", does yield an
        // empty name.
        while (true) {
            const std::size_t colon = decalNames.find(':', begin);
            if (colon == std::string::npos) {
                if (begin < decalNames.size())
                    names.push_back(decalNames.substr(begin));
                break;
            }
            names.push_back(decalNames.substr(begin, colon - begin));
            begin = colon + 1;
        }
    }
    // Names from placed parts go behind the declared ones. The order matters: WritePatternDef
    // makes the first footprint it can load the default graphic, so the type's own list has
    // precedence.
    auto used = m_partDecals.find(&partType);
    if (used != m_partDecals.end()) {
        for (const std::string& name : used->second) {
            if (!ContainsNoCase(names, name))
                names.push_back(name);
        }
    }
    return names;
}

// ---------------------------------------------------------------------------------
// Pattern definitions

void TPadsToZorpTranslator::WritePatternDefs()
{
    Indent();
    for (const TPADSPartType* partType : FileStructure.Board.PartTypes)
        WritePatternDef(*partType);
    Outdent();
}

// Resolves the collected names to footprints, then writes one pattern holding a graphic for each.
// The early return comes before the first Open, so a part type without a loaded footprint leaves
// no open form behind and gets no entry in m_writtenPatterns.
void TPadsToZorpTranslator::WritePatternDef(const TPADSPartType& partType)
{
    // Only footprints that were loaded become graphics; the first of them is the default.
    std::vector<const TPADSFootPrint*> decals;
    for (const std::string& name : CollectFootprintNames(partType)) {
        const TPADSFootPrint* decal = FileStructure.Board.FindDecal(name);
        if (!decal) {
            Report("Part type " + partType.Name + " names footprint " + name +
                       ", which the PADS file does not hold; it is left out of the pattern.",
                   4, 1);
            continue;
        }
        // Two different names can lead to the same footprint, so the pointers found are compared;
        // otherwise one pattern could hold the same graphic twice.
        if (std::find(decals.begin(), decals.end(), decal) == decals.end())
            decals.push_back(decal);
    }
    if (decals.empty()) {
        Report("Creating NO pattern for part type " + partType.Name + " (contains no footprints).", 3, 2);
        return;
    }
    const std::string pattern = PatternName(partType);
    Open("(PATTERNDEFEXTENDED " + Quoted(pattern));
    Report("Created component pattern for part type " + pattern + ".", 3, 2);
    Line("(ORIGINALNAME " + Quoted(pattern) + ")");
    Line("(PATTERNGRAPHICSNAMEREF " + Quoted(GraphicName(*decals.front())) + ")");
    Report("Assigned footprint / pattern graphic " + decals.front()->Name + " as default for component pattern " +
               pattern + ".",
           3, 2);
    auto& written = m_writtenPatterns[&partType];
    for (const TPADSFootPrint* decal : decals) {
        WritePatternGraphics(pattern, *decal);
        written.insert(decal);
        Report("Created pattern graphic " + GraphicName(*decal) + " from footprint for component pattern " + pattern +
                   ".",
               3, 2);
    }
    Close();
}

void TPadsToZorpTranslator::WritePatternGraphics(const std::string& pattern, const TPADSFootPrint& decal)
{
    ZorpOutputUnitScope unitScope(*this, DecalUnit(decal));
    Open("(PATTERNGRAPHICSDEF ");
    Line("(PATTERNGRAPHICSNAMEDEF " + Quoted(GraphicName(decal)) + ")");
    WritePatternPads(decal);
    WritePatternLayers(decal, pattern);
    Close();
}

void TPadsToZorpTranslator::WritePatternPads(const TPADSFootPrint& decal)
{
    Open("(MULTILAYER ");
    // The first terminal and the first pad stack of each pin number, made once for the
    // decal: a decal of a thousand pins would look through its terminals and stacks for
    // every pin.
    std::unordered_map<int32_t, const TPadsPin*> pins;
    // emplace leaves an existing key alone, which is what makes the first terminal of a repeated
    // pin number win; assigning through the index operator would keep the last.
    for (const TPadsPin* pin : decal.Terminals)
        pins.emplace(pin->PinNumber, pin);
    std::unordered_map<int32_t, const TPadStack*> stacks;
    for (const TPadStack* stack : decal.PadStacks)
        stacks.emplace(stack->PinNumber, stack);
    // Pads go out in rising number order whatever the order of the terminals. With terminals
    // numbered 2 and 1, n = 1 looks at the first terminal, sees 2, and takes the second one from
    // the map. A number that no terminal has writes no pad.
    for (int32_t n = 1; n <= decal.Terminals.Count(); ++n) {
        // The terminal in the pin's place when it has the pin's number, else the first that has.
        const TPadsPin* pin = decal.Terminal(n - 1);
        if (pin->PinNumber != n) {
            const auto found = pins.find(n);
            pin = found == pins.end() ? nullptr : found->second;
        }
        if (!pin)
            continue;
        // A pin without a pad stack of its own uses the footprint's first stack. If there is none
        // either, the pad is dropped, since PADSTYLEREF would have no style to name.
        const auto found = stacks.find(n);
        const TPadStack* stack = found == stacks.end() ? nullptr : found->second;
        if (!stack)
            stack = decal.PadStack(0);
        if (!stack) {
            Report("Footprint " + decal.Name + " has no pad stack for terminal " + std::to_string(n) +
                       ".  Pad ignored.",
                   4, 1);
            continue;
        }
        // The style name is the one WritePadStyles put into the stack, so the pad styles have to
        // be assigned before the patterns are written. The unit behind '@' is cut off because the
        // style's definition carries the bare name.
        std::string text = "(PAD (PADNUM " + std::to_string(n) + ") (PADSTYLEREF " +
                           Quoted(ValidateName(PadStyleName(*stack))) + ") " + FormatPoint(false, pin->X, pin->Y);
        const double rotation = stack->StackRotation();
        if (rotation != 0)
            text += " (ROTATION " + ZorpFormatGeneral(rotation, 3) + ")";
        Line(text + ")");
    }
    // Closed keepouts on layer 0 belong in the MULTILAYER form with the pads.
    // WritePatternLayerContents turns layer 0 down for them, so they are not written twice.
    for (const TPadsAbstractPolygon* piece : decal.Pieces) {
        if (piece->PieceKind == PadsPiece::KptCls && piece->GetLayer() == 0)
            WritePatternPiece(*piece);
    }
    Close();
}

// ---------------------------------------------------------------------------------
// Pattern layer contents

void TPadsToZorpTranslator::WritePatternLayers(const TPADSFootPrint& decal, const std::string& pattern)
{
    // One set serves the passes over all layers, so an attribute name is written once in a
    // footprint. Index 0 comes first, which lets a label on PADS layer 0 win over one of the same
    // name on a later layer.
    std::unordered_set<std::string> attributeNames;
    for (int index = 0; index <= ZorpLayer::Highest; ++index)
        WritePatternLayerContents(pattern, decal, attributeNames, index);
}

// Builds the optional forms shared by ATTR and TEXT. Each form ends in a space and the result may
// be empty, so callers append directly. isLabel may be true only for an item that really is a
// TPadsLabel, because Visibility is reached by an unchecked cast.
std::string TPadsToZorpTranslator::LabelParts(const TPadsText& text, const std::string& pattern,
                                              const TPADSFootPrint& decal, bool isLabel)
{
    std::string parts;
    if (std::fabs(text.Rotation) >= kNegligibleAngle)
        parts += "(ROTATION " + FormatTenthsAngle(10 * text.Rotation) + ") ";
    if (text.Mirrored)
        parts += "(ISFLIPPED True) ";
    if (isLabel) {
        const uint8_t visibility = static_cast<const TPadsLabel&>(text).Visibility;
        if (visibility != PadsVisibility::None)
            parts += "(ISVISIBLE True) ";
        if (visibility >= PadsVisibility::FullName && visibility <= PadsVisibility::Both)
            Report("Part " + pattern + ", footprint " + decal.Name + ", label " + text.Text +
                       " visibility setting ignored.",
                   4, 1);
    }
    if (text.Justification != 3)
        parts += std::string("(JUSTIFY ") + UpperJustificationName(text.Justification) + ") ";
    return parts;
}

// Writes one layer of a footprint. Index 0 stands for PADS layer 0, whose objects go on the top
// silk layer; a higher index is a Zorp layer, skipped when FindPadsLayer gives 0 for it. The top
// silk layer can thus receive two LAYERCONTENTS forms, one from each kind of pass.
void TPadsToZorpTranslator::WritePatternLayerContents(const std::string& pattern, const TPADSFootPrint& decal,
                                                      std::unordered_set<std::string>& attributeNames, int index)
{
    int32_t padsLayer = 0;
    int32_t hostLayer = ZorpLayer::TopSilk;
    if (index > 0) {
        padsLayer = FindPadsLayer(index);
        if (padsLayer == 0)
            return;
        hostLayer = index;
    }
    // Index 0 also has top silk as its host, so the PADS layer tells the two passes apart. Work to
    // be done once per footprint, such as the RefDes and Type attributes, hangs on this flag.
    const bool topSilkPass = hostLayer == ZorpLayer::TopSilk && padsLayer != 0;

    bool opened = false;
    auto open = [&]() {
        if (!opened)
            Open("(LAYERCONTENTS (LAYERNUMREF " + std::to_string(hostLayer) + ")");
        opened = true;
    };

    for (const TPadsLabel* label : decal.Labels.Items) {
        if (label->Layer != padsLayer)
            continue;
        open();
        // A label is text: it keeps its bytes above ASCII, as free texts do.
        const std::string name = ValidateText(label->Text);
        // These two labels are held back for the top silk pass, which writes them as the RefDes
        // and Type attributes from whatever layer they are on.
        if (name == "Ref.Des." || name == "Part Type")
            continue;
        if (attributeNames.count(name)) {
            Report("Attribute " + Quoted(name) + " of Part " + Quoted(pattern) + ", Footprint " + Quoted(decal.Name) +
                       " already exists, this attribute will be discarded.",
                   4, 1);
            continue;
        }
        attributeNames.insert(name);
        Line("(ATTR " + Quoted(name) + " " + Quoted(name) + " " + FormatPoint(false, label->X, label->Y) + " " +
             LabelParts(*label, pattern, decal, true) + "(TEXTSTYLEREF " + StyleReference(*label) + "))");
        Report("Part " + pattern + ", footprint " + decal.Name + ", label " + label->Text +
                   " right reading status ignored.",
               4, 1);
    }

    for (const TPadsText* text : decal.Texts) {
        if (text->Layer != padsLayer)
            continue;
        open();
        Line("(TEXT " + FormatPoint(false, text->X, text->Y) + Quoted(ValidateText(text->Text)) + " (TEXTSTYLEREF " +
             StyleReference(*text) + ") " + LabelParts(*text, pattern, decal, false) + ")");
    }

    for (const TPadsAbstractPolygon* piece : decal.Pieces) {
        const int32_t layer = piece->GetLayer();
        bool write = false;
        switch (piece->PieceKind) {
        case PadsPiece::CopCut:
        case PadsPiece::BrdCls:
        case PadsPiece::BrdCir:
        case PadsPiece::CirCur:
            if (layer == padsLayer)
                Report("Part " + pattern + ", footprint " + decal.Name + " board/copper cutout object(s) ignored.", 4,
                       1);
            break;
        case PadsPiece::Open:
        case PadsPiece::Closed:
        case PadsPiece::Circle:
            // Line art on a layer up to BottomLayer, layer 0 included, is gathered in the top silk
            // pass instead of being written on its own layer. Art above BottomLayer keeps its
            // layer.
            write = index != 0 && ((layer <= BottomLayer && topSilkPass) || (layer > BottomLayer && layer == padsLayer));
            break;
        case PadsPiece::CopOpn:
        case PadsPiece::CopCls:
        case PadsPiece::CopCir:
        case PadsPiece::KptCls:
        case PadsPiece::KptCir:
            write = (layer == padsLayer && padsLayer != 0) || (hostLayer == ZorpLayer::Bottom && layer == -1);
            break;
        default:
            write = layer == padsLayer;
            break;
        }
        if (write) {
            open();
            WritePatternPiece(*piece);
        }
    }

    if (topSilkPass) {
        open();
        bool refDesWritten = false, typeWritten = false;
        for (const TPadsLabel* label : decal.Labels.Items) {
            const bool isRefDes = label->Text == "Ref.Des.";
            if (!isRefDes && label->Text != "Part Type")
                continue;
            // The reference picks the flag for this label's kind, so RefDes and Type are limited
            // to one each, independently. The first label in list order wins.
            bool& written = isRefDes ? refDesWritten : typeWritten;
            if (written) {
                Report(isRefDes ? "For Part " + pattern + ", footprint " + decal.Name + ", label " + label->Text +
                                      " there are duplicate labels, only the first label written, remaining "
                                      "duplicates were discarded."
                                : "For Part " + pattern + ", footprint " + decal.Name + ", label " + label->Text +
                                      " there are duplicate labels, only the first label was written, subsequent "
                                      "duplicate labels were discarded.",
                       4, 1);
                continue;
            }
            written = true;
            Line(std::string("(ATTR ") + (isRefDes ? "\"RefDes\"" : "\"Type\"") + " \"\" " +
                 FormatPoint(false, label->X, label->Y) + " " + LabelParts(*label, pattern, decal, true) +
                 "(TEXTSTYLEREF " + StyleReference(*label) + "))");
        }
        // Without a "Ref.Des." label the attribute is placed from the footprint's header values,
        // so the top silk pass still writes one RefDes. The third value goes to FormatTenthsAngle
        // unscaled and so counts tenths of a degree: 900 is a quarter turn.
        if (!refDesWritten)
            Line("(ATTR \"RefDes\" \"\" " + FormatPoint(false, decal.OldHeader1, decal.OldHeader2) + " (ROTATION " +
                 FormatTenthsAngle(decal.OldHeader3) + ") (ISVISIBLE True) (TEXTSTYLEREF \"(Default)\"))");
    }

    if (opened)
        Close();
    if (topSilkPass)
        Report("Part " + pattern + ", footprint " + decal.Name +
                   " all-level objects are created on Zorp layer 6 (Top Silk).",
               4, 1);
}

// Writes the geometry alone; the caller must have opened the layer or MULTILAYER form around it.
// Open, closed and open copper outlines become strokes, closed copper and closed keepouts become
// polygons, and circles become an arc or a polygon.
void TPadsToZorpTranslator::WritePatternPiece(const TPadsAbstractPolygon& piece)
{
    // The radius is half the larger side of the arc's box, and the centre lies one radius in from
    // the corner BoxX1, BoxY1, which must be the low one. A box from (0, 0) to (100, 100) gives
    // radius 50 and centre (50, 50).
    auto arcGeometry = [](const TPadsLinePrimitive& corner, double& cx, double& cy, double& radius) {
        radius = MaxFloatHalf(corner.BoxX2 - corner.BoxX1, corner.BoxY2 - corner.BoxY1);
        cx = corner.BoxX1 + radius;
        cy = corner.BoxY1 + radius;
    };
    switch (piece.PieceKind) {
    case PadsPiece::Open:
    case PadsPiece::Closed:
    case PadsPiece::CopOpn: {
        if (!PieceUsable(piece, 0))
            return;
        double prevX = 0, prevY = 0;
        for (int i = 0; i < piece.Primitives.Count(); ++i) {
            const TPadsLinePrimitive& corner = *piece.Primitive(i);
            if (i > 0)
                WriteLine({}, false, prevX, prevY, corner.X, corner.Y, corner.LineWidth());
            if (corner.PrimitiveKind == 0) {
                prevX = corner.X, prevY = corner.Y;
                continue;
            }
            double cx, cy, radius;
            arcGeometry(corner, cx, cy, radius);
            // The line above led up to the arc's start. prevX and prevY go in by address to
            // receive the arc's end, so the next line starts there and not at this corner.
            WriteArc({}, false, cx, cy, radius, corner.StartAngle, corner.SweepAngle, corner.LineWidth(), &prevX,
                     &prevY);
        }
        return;
    }
    case PadsPiece::CopCls:
    case PadsPiece::KptCls: {
        if (!PieceUsable(piece, 0))
            return;
        const bool keepout = piece.PieceKind == PadsPiece::KptCls;
        if (keepout)
            Open("(POLYKEEPOUT ");
        Open("(PCBPOLY ");
        double prevX = 0, prevY = 0;
        const int count = piece.Primitives.Count();
        for (int i = 0; i < count; ++i) {
            const TPadsLinePrimitive& corner = *piece.Primitive(i);
            double curX = corner.X, curY = corner.Y;
            if (corner.PrimitiveKind == 0) {
                // A straight first corner writes no point, so the outline depends on its last
                // corner returning to it: (0, 0), (100, 0), (100, 100), (0, 0) give three points,
                // ending with (0, 0). A corner on the spot of the one before it is dropped.
                if (i > 0 && !IsZeroLength(prevX, prevY, curX, curY))
                    Line(FormatPoint(false, curX, curY));
            } else {
                double cx, cy, radius;
                arcGeometry(corner, cx, cy, radius);
                WriteArcPoints(i == count - 1, false, cx, cy, radius, corner.StartAngle, corner.SweepAngle, &curX,
                               &curY);
            }
            prevX = curX, prevY = curY;
        }
        Close();
        if (keepout)
            Close();
        return;
    }
    case PadsPiece::Circle:
    case PadsPiece::CopCir:
    case PadsPiece::CopCco:
    case PadsPiece::KptCir: {
        if (!PieceUsable(piece, 2))
            return;
        // The two corners are read as the ends of a diameter lying along an axis: (0, 50) and
        // (100, 50) give the centre (50, 50) and the radius max(100, 0) / 2 = 50.
        const TPadsLinePrimitive& c0 = *piece.Primitive(0);
        const TPadsLinePrimitive& c1 = *piece.Primitive(1);
        const double cx = (c0.X + c1.X) / 2, cy = (c0.Y + c1.Y) / 2;
        const double radius = MaxFloatHalf(std::fabs(c0.X - c1.X), std::fabs(c0.Y - c1.Y));
        if (piece.PieceKind == PadsPiece::Circle) {
            WriteArc({}, false, cx, cy, radius, 0, 3600, c0.LineWidth());
            return;
        }
        // Circle has returned by now, so of the three kinds left only CopCir is plain copper;
        // CopCco and KptCir are wrapped as keepouts.
        const bool keepout = piece.PieceKind != PadsPiece::CopCir;
        if (keepout)
            Open("(POLYKEEPOUT ");
        Open("(PCBPOLY ");
        WriteCirclePoints(false, cx, cy, radius);
        Close();
        if (keepout)
            Close();
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------
// Component definitions

void TPadsToZorpTranslator::WriteCompDefs()
{
    Indent();
    // Part types are remembered by folded name, and only after a definition was written. A part
    // without a footprint leaves its type open, so a later part can still supply the definition.
    // The first part that succeeds fixes the footprint for the whole type.
    std::unordered_set<std::string> done;
    const TPADSPCBBoard& board = FileStructure.Board;
    for (const TPadsPart* part : board.Parts) {
        const TPADSPartType* partType = board.FindPartType(part->PartTypeRef);
        if (partType && done.count(Folded(partType->Name)))
            continue;
        const TPADSFootPrint* decal = board.GetPartDecal(*part);
        if (!decal) {
            Report("Creating NO component definition for part type " + part->PartTypeRef +
                       ". Failed to find associated footprint.",
                   4, 1);
            continue;
        }
        if (!partType) {
            Report("Creating NO component definition for part type " + part->PartTypeRef +
                       ". Failed to find the part type.",
                   4, 1);
            continue;
        }
        WriteCompDef(*partType, *decal);
        m_writtenCompDefs.insert(partType);
        Report("Created component definition from part type " + partType->Name + " to reference component pattern " +
                   partType->Name + ".",
               3, 2);
        done.insert(Folded(partType->Name));
    }
    Outdent();
}

// The component and its attached pattern share the name from PatternName, which WritePatternDef
// writes as well; that is the link between the two sections. The footprint's terminal count n
// rules the pins, the pads and the map entries, so the three lists have equal length.
void TPadsToZorpTranslator::WriteCompDef(const TPADSPartType& partType, const TPADSFootPrint& decal)
{
    const int n = decal.Terminals.Count();
    const int m = static_cast<int>(partType.PinNames.size());
    const std::string c = PatternName(partType);
    Open("(COMPDEF " + Quoted(c));
    Line("(ORIGINALNAME " + Quoted(c) + ")");
    Open("(COMPHEADER ");
    Line("(SOURCELIBRARY \"\")");
    Line("(NUMPINS " + std::to_string(n) + ")");
    Line("(NUMPARTS 0)");
    Line("(ALTS (IEEEALT False) (DEMORGANALT False))");
    Line("(REFDESPREFIX \"\")");
    Line("(NUMTYPE NUMERIC)");
    Close();

    // One component pin per pad, so that the pin count always agrees with NUMPINS and
    // NUMPADS: pins without a name of their own are numbered, surplus names are dropped.
    if (m > n)
        Report("Part type " + partType.Name + " names " + std::to_string(m) + " pins for the " + std::to_string(n) +
                   " terminals of footprint " + decal.Name + ".  Extra pin names ignored.",
               4, 1);
    const char* tail = "(PARTNUM 1) (SYMPINNUM 1) (GATEEQ 1) (PINEQ 0))";
    std::vector<std::string> pinNames;
    for (int i = 1; i <= n; ++i) {
        if (m == 0) {
            Line("(COMPPIN " + Quoted(std::to_string(i)) + " " + tail);
            continue;
        }
        // PinName counts from 1. Names "A", "" and "C" over three terminals give the pins A, 2 and
        // C. The validated names are stored because the pad map below must refer to exactly the
        // text written here.
        std::string name = partType.PinName(i);
        if (name.empty())
            name = std::to_string(i);
        pinNames.push_back(ValidateName(name));
        Line("(COMPPIN " + Quoted(pinNames.back()) + " (PINNAME " + Quoted(std::to_string(i)) + ") " + tail);
    }
    Open("(ATTACHEDPATTERN (PATTERNNUM 1) (PATTERNNAME " + Quoted(c) + ")");
    Line("(NUMPADS " + std::to_string(n) + ")");
    Open("(PADPINMAP ");
    for (int i = 1; i <= n; ++i) {
        const std::string pin =
            m == 0 ? std::to_string(decal.Terminal(i - 1)->PinNumber) : pinNames[static_cast<std::size_t>(i - 1)];
        Line("(PADNUM " + std::to_string(i) + ") (COMPPINREF " + Quoted(pin) + ")");
    }
    Close();
    Close();
    Close();
}
