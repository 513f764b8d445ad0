// Decals with terminals and pad stacks, decal libraries, and part types.
#include "translator/PadsReader.h"

#include "RTL/Rt_Util.h"

#include <charconv>

namespace {

// Pairs a shape word from a pad line with its PadsShape code for the lookup in LoadPad.
struct ShapeWord {
    const char* Word;
    uint8_t Code;
};
// LoadPad compares whole words against this table, so "R" and "RF" stay apart although one begins
// the other. The words are distinct, so the order of the rows does not matter.
constexpr ShapeWord kShapes[] = {
    {"R", PadsShape::Round},          {"S", PadsShape::Square},          {"A", PadsShape::Annular},
    {"O", PadsShape::Odd},            {"OF", PadsShape::OvalFinger},     {"RF", PadsShape::RectangleFinger},
    {"RT", PadsShape::RoundThermal},  {"ST", PadsShape::SquareThermal},  {"RA", PadsShape::RoundAntiPad},
    {"SA", PadsShape::SquareAntiPad},
};

// Turns the whole text into a number or fails. "1.5" gives 1.5. "1-2" gets past the character test
// but fails at the end, because from_chars stops before the second sign and leaves "-2" unread. On
// such a failure value may already be overwritten, so callers must look at the result first.
bool ParseDecimal(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    // std::from_chars would also take words such as "inf" and "nan" as numbers; this character
    // test keeps them out.
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E'))
            return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the error code catches text without a number or out of range, the end
    // pointer catches leftovers behind a valid number.
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Tells whether a decal name marks a via. LoadFootprint asks this for formats below 7, where vias
// may stand among the decals.
bool TPADSReader::GetViaKind(std::string_view name) const
{
    for (const char* kind : {"STANDARDVIA", "MICROVIA", "BURIEDVIA", "JMPVIA"}) {
        if (ContainsKeyword(kind, name))
            return true;
    }
    return false;
}

void TPADSReader::LoadDecalSection()
{
    LoadItemSection(PadsSection::PartDecal, "*DECALS*", [this] { return LoadFootprint(); });
}

// Reads the header first, because its counts drive the loops that follow: pieces, texts, labels,
// terminals and pad stacks, in the order of the file. Failures are kept in two flags: ok decides
// whether the decal is stored at all, textsOk only affects the result. So false can also come back
// for a decal that was stored.
bool TPADSReader::LoadFootprint()
{
    if (SectionCode() != PadsSection::PartDecal)
        return true;
    // The decal's own line, for a message given once the whole decal is read.
    const int line = Line();
    auto decal = std::make_unique<TPADSFootPrint>(&Board());
    const TPadsFileStructure& design = *Design();
    bool ok = true;
    ReadString(decal->Name);
    // In these formats a via shares the section with decals. Only its name has been read so far,
    // so LoadVia takes over from the next token and the decal object begun here is dropped.
    if (FormatId() < 7 && GetViaKind(decal->Name))
        return LoadVia(decal->Name);

    // From format 14 on a unit word is expected; before that it is optional and is recognised by
    // not being a number. In format 9, "I 0 0" carries a unit, while "0 0" starts with X and the
    // decal keeps the design's units.
    const bool unitGiven = FormatId() >= 14 ||
                           (TokenKind() != PadsToken::Integer && TokenKind() != PadsToken::Number);
    decal->Units = design.Units;
    if (unitGiven) {
        std::string unit;
        ReadStringOnLine(unit);
        // A design in basic units overrides the decal's own letter. The letter has still been read
        // above, which leaves the reader at X.
        if (design.Units == PadsUnits::Basic) {
            decal->Units = PadsUnits::Basic;
        } else if (TextEquals(unit, "M")) {
            decal->Units = PadsUnits::Metric;
        } else if (TextEquals(unit, "I")) {
            decal->Units = PadsUnits::Mils;
        } else if (Logging(PadsLog::Warning, 1)) {
            Log("WARNING: Footprint: " + decal->Name + " has no local units defined. Using global instead.",
                PadsLog::Warning, 1);
        }
    }

    // The read stands before "&& ok" here and in the lines below, so it runs even after an earlier
    // failure. Written the other way round, a bad value would stop further reads and leave the
    // reader out of step with the line.
    ok = ReadNumber(decal->X) && ok;
    ok = ReadNumber(decal->Y) && ok;
    // Formats below 14 have three more numbers between the origin and the counts. They must be
    // read here, or the first of them would be taken for the piece count.
    if (FormatId() < 14) {
        ok = ReadNumber(decal->OldHeader1) && ok;
        ok = ReadNumber(decal->OldHeader2) && ok;
        ok = ReadNumber(decal->OldHeader3) && ok;
    }
    ok = ReadInteger(decal->PieceCount) && ok;
    ok = ReadInteger(decal->TerminalCount) && ok;
    ok = ReadInteger(decal->StackCount) && ok;
    // The text count may be missing at the end of the header. The check for the line end keeps the
    // reader from looking for it on the next line.
    if (!AtLineEnd())
        ok = ReadInteger(decal->TextCount) && ok;
    if (FormatId() >= 14 && !AtLineEnd())
        ok = ReadInteger(decal->LabelCount) && ok;
    SkipToLineEnd();

    // The counts come from the file and may be too high. Testing section and file end as well
    // keeps the loops from reading into the next section.
    auto inSection = [this] { return SectionCode() == PadsSection::PartDecal && !AtEnd(); };
    for (int32_t i = 0; i < decal->PieceCount && inSection(); ++i) {
        SkipLineEnds();
        ok = LoadDrawingPiece(*decal) && ok;
    }
    // A bad text or label is dropped on its own; it only marks the section as having errors.
    bool textsOk = true;
    for (int32_t i = 0; i < decal->TextCount && inSection(); ++i) {
        // The text gets a plain pointer to its decal. It stays valid when the decal is stored
        // later, since moving the unique_ptr does not move the object.
        auto text = std::make_unique<TPadsText>(decal.get());
        if (LoadTextData(*text))
            decal->Texts.Add(std::move(text));
        else
            textsOk = false;
    }
    // Labels stand between the texts and the terminals, so they have to be read at this point even
    // though a bad one does not reject the decal.
    if (FormatId() >= 14) {
        decal->Labels.ExpectedCount = decal->LabelCount;
        textsOk = LoadLabels(decal->Labels) && textsOk;
    }
    for (int32_t i = 0; i < decal->TerminalCount && inSection(); ++i)
        ok = LoadPinInfo(*decal) && ok;
    for (int32_t i = 0; i < decal->StackCount && inSection(); ++i) {
        auto stack = std::make_unique<TPadStack>(decal.get());
        SkipLineEnds();
        if (LoadPadStack(*stack))
            decal->PadStacks.Add(std::move(stack));
        else
            ok = false;
    }

    // Returning here destroys the decal along with whatever was already read into it, so the board
    // gets no half-loaded decal.
    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error Loading Footprint  :" + decal->Name, PadsLog::Error, 1);
        return false;
    }
    if (Logging(PadsLog::Event, 2))
        Log("Loaded Footprint       :" + decal->Name, PadsLog::Event, 2);
    if (Logging(PadsLog::Event, 3))
        Log("Number of pins         :" + std::to_string(decal->TerminalCount), PadsLog::Event, 3);
    // The name is copied because decal is moved away in the next call, while the message after it
    // still needs the name.
    const std::string name = decal->Name;
    if (!Board().Decals.AddPadsItemObject(name, std::move(decal)) && Logging(PadsLog::Warning, 1))
        Log("Footprint " + name + " in line: " + std::to_string(line) +
                " repeats the name of an earlier one; the first is used.",
            PadsLog::Warning, 1);
    return textsOk;
}

// Reads decals one after another from a library. The section code is set by hand, because
// LoadPinInfo, LoadDrawingPiece and the loops for texts and stacks do nothing outside a suitable
// section.
void TPADSReader::LoadDecalLibrary()
{
    bool ok = true;
    SkipToLineEnd();
    SkipLineEnds();
    // An End section is left as it is, so the loop below does not start when nothing follows the
    // first line.
    if (SectionCode() != PadsSection::End)
        m_sectionCode = PadsSection::PartDecal;
    // Blank lines are passed after a decal so that the test sees the next name or the end of the
    // file, not a line end.
    while (SectionCode() == PadsSection::PartDecal && !AtEnd()) {
        ok = LoadLibraryFootprint() && ok;
        SkipLineEnds();
    }
    LogSectionFinished(ok, "*DECALS*");
}

// Builds three board objects from one library entry: the decal, a part type that uses it and a
// part of that type, all under the decal's name. The result reports on the header numbers alone;
// losses among pieces, texts, terminals and stacks do not change it.
bool TPADSReader::LoadLibraryFootprint()
{
    auto decal = std::make_unique<TPADSFootPrint>(&Board());
    bool ok = true;
    ReadString(decal->Name);
    std::string unit;
    ReadStringOnLine(unit);
    if (TextEquals(unit, "M")) {
        decal->Units = PadsUnits::Metric;
    } else if (TextEquals(unit, "I")) {
        decal->Units = PadsUnits::Mils;
    } else {
        // LoadFootprint falls back to the design's units; here the fallback is basic units.
        decal->Units = PadsUnits::Basic;
        if (Logging(PadsLog::Warning, 1))
            Log("WARNING: Footprint: " + decal->Name + " has no local units defined. Using basic units instead.",
                PadsLog::Warning, 1);
    }
    ok = ReadNumber(decal->X) && ok;
    ok = ReadNumber(decal->Y) && ok;
    int32_t labelTexts = 0;
    int32_t texts = 0;
    int32_t unused = 0;
    // The seven counts follow a fixed order: attributes, label texts, pieces, other texts,
    // terminals, stacks and one that is not kept. With "0 2 5 1 3 1 0" there are two label texts,
    // five pieces, one other text, three terminals and one stack, and TextCount becomes 2 + 1 = 3.
    ok = ReadInteger(decal->AttributeCount) && ok;
    ok = ReadInteger(labelTexts) && ok;
    ok = ReadInteger(decal->PieceCount) && ok;
    ok = ReadInteger(texts) && ok;
    ok = ReadInteger(decal->TerminalCount) && ok;
    ok = ReadInteger(decal->StackCount) && ok;
    ok = ReadInteger(unused) && ok;
    decal->TextCount = labelTexts + texts;
    SkipToLineEnd();
    // Passes blank lines and lines that begin with a quote, going by the first token and not by
    // AttributeCount. NextToken after SkipToLineEnd steps over the line end; without it the loop
    // would stay on the same line.
    while (!AtEnd() && (TokenKind() == PadsToken::LineEnd || (!Token().empty() && Token().front() == '"'))) {
        SkipToLineEnd();
        NextToken();
    }

    // A bad piece, text, terminal or stack is dropped on its own; the decal stays.
    auto inSection = [this] { return SectionCode() == PadsSection::PartDecal && !AtEnd(); };
    // The label texts come before the pieces and the other texts after them, which is why the two
    // counts are kept apart although both kinds go through LoadLibraryText.
    for (int32_t i = 0; i < labelTexts && inSection(); ++i)
        LoadLibraryText(*decal);
    for (int32_t i = 0; i < decal->PieceCount && inSection(); ++i) {
        SkipLineEnds();
        LoadDrawingPiece(*decal);
    }
    for (int32_t i = 0; i < texts && inSection(); ++i)
        LoadLibraryText(*decal);
    for (int32_t i = 0; i < decal->TerminalCount && inSection(); ++i)
        LoadPinInfo(*decal);
    for (int32_t i = 0; i < decal->StackCount && inSection(); ++i) {
        auto stack = std::make_unique<TPadStack>(decal.get());
        SkipLineEnds();
        if (LoadPadStack(*stack))
            decal->PadStacks.Add(std::move(stack));
    }

    // The library's decal becomes one part of its own type.
    auto part = std::make_unique<TPadsPart>(&Board());
    part->Name = decal->Name;
    // The link from part to decal runs by name: the part refers to the type, and the type's
    // DecalNames refers to the decal. All three names must stay equal.
    part->PartTypeRef = decal->Name;
    part->X = decal->X;
    part->Y = decal->Y;
    part->PartNumber1 = 100;
    part->PartNumber2 = 100;
    part->PartNumber3 = 0;
    // Counts the texts the decal really holds, not the header's TextCount, so the number agrees
    // with the labels created in the loop below.
    part->LabelCount = decal->Texts.Count();
    part->Labels.ExpectedCount = part->LabelCount;
    for (const TPadsText* text : decal->Texts) {
        TPadsLabel* label = part->Labels.AddLabel();
        label->X = text->X;
        label->Y = text->Y;
        label->Rotation = text->Rotation;
        label->Mirrored = text->Mirrored;
        label->Height = text->Height;
        label->Width = text->Width;
        label->Layer = text->Layer;
        label->Justification = text->Justification;
        label->Text = text->Text;
        label->Visibility = PadsVisibility::Name;
        label->RightReading = 0;
    }
    auto type = std::make_unique<TPADSPartType>(&Board());
    type->Name = decal->Name;
    type->DecalNames = decal->Name;
    type->TypeUnits = PadsUnits::Mils;
    type->Family = "CAP";
    // Type, part and decal each have their name copied before they are moved to the board. The
    // decal goes last, because the type, the part and the log messages still read from it.
    const std::string typeName = type->Name;
    Board().PartTypes.AddPadsItemObject(typeName, std::move(type));
    if (Logging(PadsLog::Event, 3))
        Log("Loaded part type: " + decal->Name + ".", PadsLog::Event, 3);
    const std::string partName = part->Name;
    Board().Parts.AddPadsItemObject(partName, std::move(part));

    if (Logging(PadsLog::Event, 2))
        Log("Loaded Footprint       :" + decal->Name, PadsLog::Event, 2);
    if (Logging(PadsLog::Event, 3))
        Log("Number of pins         :" + std::to_string(decal->TerminalCount), PadsLog::Event, 3);
    const std::string name = decal->Name;
    Board().Decals.AddPadsItemObject(name, std::move(decal));
    return ok;
}

// Reads one terminal line with four values: X, Y, NameX and NameY. X may be joined to a leading T,
// as in "T-50", which gives X = -50. A bad line is not stored, but the reader still moves to its
// end, so the next call can start on a fresh line.
bool TPADSReader::LoadPinInfo(TPADSFootPrint& decal)
{
    if (SectionCode() != PadsSection::PartDecal)
        return true;
    SkipLineEnds();
    auto pin = std::make_unique<TPadsPin>(&decal);
    bool ok = true;
    const std::string first = Token();
    const bool lettered = !first.empty() && (first.front() == 'T' || first.front() == 't');
    if (lettered) {
        // A "T" with nothing behind it leaves an empty text, which ParseDecimal refuses. The rest
        // of the line is then passed and false is returned without a message.
        if (!ParseDecimal(std::string_view(first).substr(1), pin->X)) {
            SkipToLineEnd();
            return false;
        }
        NextToken();
    } else {
        ok = ReadNumber(pin->X);
    }
    ok = ReadNumber(pin->Y) && ok;
    ok = ReadNumber(pin->NameX) && ok;
    ok = ReadNumber(pin->NameY) && ok;
    // The number comes from the position in the list and starts at 1: with two terminals stored,
    // this one becomes 3.
    pin->PinNumber = decal.Terminals.Count() + 1;
    if (ok) {
        decal.Terminals.Add(std::move(pin));
        if (Logging(PadsLog::Event, 3))
            Log("Loaded pin information for footprint: " + decal.Name + ".", PadsLog::Event, 3);
    } else if (Logging(PadsLog::Error, 2)) {
        Log("Invalid pin data discarded.", PadsLog::Error, 2);
    }
    SkipToLineEnd();
    return ok;
}

// Reads the "PAD" line with pin number and layer count, then one pad for each layer. The stack
// belongs to the caller, who must store it only when the result is true.
bool TPADSReader::LoadPadStack(TPadStack& stack)
{
    const int line = Line();
    bool ok = true;
    // A missing "PAD" is reported without passing the token, so the header numbers are still tried
    // from the current position. The stack fails in the end all the same.
    if (TokenIs("PAD")) {
        NextToken();
    } else {
        if (Logging(PadsLog::Error, 1))
            Log("'PAD' expected in line: " + LineText(), PadsLog::Error, 1);
        ok = false;
    }
    bool header = ReadInteger(stack.PinNumber);
    header = ReadInteger(stack.LayerCount) && header;
    SkipToLineEnd();
    if (!header) {
        if (Logging(PadsLog::Error, 1))
            Log("Bad pad stack data in line: " + std::to_string(line) + ". Can't load pad stack.", PadsLog::Error, 1);
        ok = false;
    }
    // The section is remembered instead of being named, so the loop serves whichever section the
    // caller is reading.
    const uint8_t section = SectionCode();
    for (int32_t i = 0; i < stack.LayerCount && SectionCode() == section && !AtEnd(); ++i) {
        auto pad = std::make_unique<TPad>(&stack);
        SkipLineEnds();
        // The first bad pad ends the stack. The pads before it stay in the stack object, but
        // LoadFootprint and LoadLibraryFootprint do not store a stack that failed.
        if (!LoadPad(*pad)) {
            ok = false;
            break;
        }
        stack.Pads.Add(std::move(pad));
    }
    return ok;
}

// Reads layer, size and shape word, then the values that this shape calls for, and last an
// optional "N" for an unplated pad. It also sets flags on the design that tell whether layer pads
// or thermal pads occur; they are set here but not cleared.
bool TPADSReader::LoadPad(TPad& pad)
{
    TPadsFileStructure& design = *Design();
    SkipLineEnds();
    // The pad's line: a shape word or a value last on it leaves the reader at its end.
    const int line = Line();
    pad.Plated = true;
    pad.Drill = 0;
    bool ok = ReadInteger(pad.Layer);
    ok = ReadNumber(pad.Size) && ok;

    std::string word;
    ReadStringOnLine(word);
    bool known = false;
    for (const ShapeWord& s : kShapes) {
        if (TextEquals(word, s.Word)) {
            pad.Shape = s.Code;
            known = true;
        }
    }
    // An unknown word does not reject the pad. It becomes round, and the rest of the line is read
    // as for a round pad, with an optional drill.
    if (!known) {
        pad.Shape = PadsShape::Round;
        if (Logging(PadsLog::Warning, 1))
            Log("Unknown pad shape: " + word + " in line:" + std::to_string(line) +
                    ". Converting PAD shape to round form.",
                PadsLog::Warning, 1);
    }
    // This relies on the order of the PadsShape codes: the ones below RoundThermal count as
    // ordinary pads. Both limits for the layer are exclusive, so with MaxLayer 4 the layers 1 to 3
    // qualify.
    if (pad.Layer > 0 && pad.Layer < design.MaxLayer && pad.Shape < PadsShape::RoundThermal)
        design.LayerPadsFound = true;

    switch (pad.Shape) {
    case PadsShape::OvalFinger:
    case PadsShape::RectangleFinger:
        ok = ReadNumber(pad.Rotation) && ok;
        ok = ReadNumber(pad.Length) && ok;
        ok = ReadNumber(pad.Offset) && ok;
        pad.DrillDesignator.clear();
        break;
    case PadsShape::RoundThermal:
    case PadsShape::SquareThermal:
        // Via stacks give the outside diameter first, decal stacks the spoke angle.
        if (dynamic_cast<const TPadsVia*>(pad.Owner)) {
            ok = ReadNumber(pad.Length) && ok;
            ok = ReadNumber(pad.SpokeAngle) && ok;
        } else {
            ok = ReadNumber(pad.SpokeAngle) && ok;
            ok = ReadNumber(pad.Length) && ok;
        }
        // Spoke width and spoke count follow in the same order for vias and decals; only the two
        // values before them change places.
        ok = ReadNumber(pad.SpokeWidth) && ok;
        ok = ReadInteger(pad.SpokeCount) && ok;
        design.ThermalPadsFound = true;
        break;
    // The remaining shapes have no length of their own, so it is set to the size. "1 60 R" leaves
    // the drill at 0, and "1 60 R 30" sets it to 30.
    default:
        pad.Rotation = 0;
        pad.Offset = 0;
        pad.Length = pad.Size;
        if (!AtLineEnd())
            ok = ReadNumber(pad.Drill) && ok;
        break;
    }
    // This must come after the shape's values, because "N" stands behind them on the line.
    if (!AtLineEnd() && TokenEquals("N"))
        pad.Plated = false;
    SkipToLineEnd();

    if (ok) {
        if (Logging(PadsLog::Event, 3))
            Log("Pad data loaded, line: " + LineText() + ".", PadsLog::Event, 3);
    } else if (Logging(PadsLog::Error, 1)) {
        Log("Bad pad data in line: " + std::to_string(line) + ".", PadsLog::Error, 1);
    }
    return ok;
}

void TPADSReader::LoadPartTypeSection()
{
    LoadItemSection(PadsSection::PartType, "*PARTTYPE*", [this] { return LoadPartType(); });
}

// Keeps the header values and the pin names of a part type. Attributes, gates and signal pins are
// passed over, but their counts must be right for the reader to reach the pin names.
bool TPADSReader::LoadPartType()
{
    if (SectionCode() != PadsSection::PartType)
        return true;
    // The part type's own line, for a message given once the whole type is read.
    const int line = Line();
    auto type = std::make_unique<TPADSPartType>(&Board());
    bool ok = true;
    ReadString(type->Name);
    ok = ReadStringOnLine(type->DecalNames) && ok;
    type->TypeUnits = PadsUnits::Mils;
    // The unit letter is optional. It is passed only when present, so that the family is the next
    // word either way.
    if (TokenIs("I") || TokenIs("M")) {
        type->TypeUnits = TokenEquals("M") ? PadsUnits::Metric : PadsUnits::Mils;
        NextToken();
    }
    ok = ReadStringOnLine(type->Family) && ok;
    ok = ReadInteger(type->AttributeCount) && ok;
    ok = ReadInteger(type->GateCount) && ok;
    ok = ReadInteger(type->SignalPinCount) && ok;
    ok = ReadInteger(type->PinNameCount) && ok;
    // Five numbers mean that an attribute count leads. For "2 1 0 8" there is no fifth, so the
    // values move one place on: 2 gates, 1 signal pin, 0 pin names and a FurtherCount of 8. The
    // moves run from the last field to the first, so no value is overwritten before it is copied.
    if (TokenKind() == PadsToken::Integer) {
        ok = ReadInteger(type->FurtherCount) && ok;
    } else {
        // Without an attribute count the four numbers read are the next four counts.
        type->FurtherCount = type->PinNameCount;
        type->PinNameCount = type->SignalPinCount;
        type->SignalPinCount = type->GateCount;
        type->GateCount = type->AttributeCount;
        type->AttributeCount = 0;
    }
    SkipToLineEnd();

    auto inSection = [this] { return SectionCode() == PadsSection::PartType && !AtEnd(); };
    // Passes `count` tokens, line ends not counted.
    auto passTokens = [this, &inSection](int32_t count) {
        // Line ends are passed before each token, so a list may run over several lines. A count of
        // zero or less passes nothing.
        for (int32_t i = 0; i < count && inSection(); ++i) {
            SkipLineEnds();
            NextToken();
        }
    };

    for (int32_t i = 0; i < type->AttributeCount && inSection(); ++i)
        SkipLine();

    if (type->GateCount > 0) {
        // Moves line by line to the first one that begins with "G" or "S", in case other lines
        // stand before the gates.
        for (SkipLineEnds(); inSection() && !TokenEquals("G") && !TokenEquals("S"); SkipLineEnds())
            SkipToLineEnd();
        for (int32_t gate = 0; gate < type->GateCount && inSection(); ++gate) {
            SkipLineEnds();
            // Two tokens lead to the pin count, and then that many pin tokens are passed. In "G 0
            // 3 A B C" the first two are passed, 3 is read, and A, B and C are passed.
            passTokens(2);
            SkipLineEnds();
            int32_t pins = 0;
            ok = ReadInteger(pins) && ok;
            passTokens(pins);
        }
        SkipToLineEnd();
    }
    if (type->SignalPinCount > 0) {
        for (int32_t pin = 0; pin < type->SignalPinCount && inSection(); ++pin) {
            // Goes on token by token to the next SIGPIN keyword and then past its line, one for
            // each signal pin announced. The section test ends the search if no further keyword
            // comes.
            while (inSection() && !(TokenKind() == PadsToken::BlockKeyword && TokenEquals("SIGPIN")))
                NextToken();
            SkipToLineEnd();
        }
        SkipToLineEnd();
    }
    if (type->PinNameCount > 0) {
        for (int32_t pin = 0; pin < type->PinNameCount && inSection(); ++pin) {
            SkipLineEnds();
            // Passing line ends can lead into the next section, so the test is repeated; otherwise
            // that section's first token would be stored as a pin name.
            if (!inSection())
                break;
            type->PinNames.push_back(Token());
            NextToken();
        }
        SkipToLineEnd();
    }

    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading part type: " + type->Name + ". Data will be discarded!", PadsLog::Error, 1);
        return false;
    }
    if (Logging(PadsLog::Event, 3))
        Log("Loaded part type: " + type->Name + ".", PadsLog::Event, 3);
    const std::string name = type->Name;
    if (!Board().PartTypes.AddPadsItemObject(name, std::move(type)) && Logging(PadsLog::Warning, 1))
        Log("Part type " + name + " in line: " + std::to_string(line) +
                " repeats the name of an earlier one; the first is used.",
            PadsLog::Warning, 1);
    return true;
}
