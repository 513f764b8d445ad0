// The "*LINES*" section and the drawing pieces of line items and decals.
#include "translator/PadsReader.h"

#include "RTL/Rt_Util.h"
#include "translator/PADSUtils.h"

namespace {

// Ties a word of the file to a code. WordIndex searches such a table through the Text member and
// gives the row, or a negative number if the word is not there.
struct Word {
    const char* Text;
    int32_t Code;
};

constexpr Word kLineKinds[] = {
    {"LINES", PadsLineKind::Lines},     {"BOARD", PadsLineKind::Board},     {"COPPER", PadsLineKind::Copper},
    {"COPCUT", PadsLineKind::CopCut},   {"COPPOUR", PadsLineKind::CopPour}, {"KEEPOUT", PadsLineKind::Keepout},
};

// Several words share one kind, since only the way a piece is drawn is kept: "BASPNT" and "ARWLN1"
// both become Open, and "ARWHD1" becomes Closed.
constexpr Word kPieceKinds[] = {
    {"OPEN", PadsPiece::Open},     {"BASPNT", PadsPiece::Open},   {"ARWLN1", PadsPiece::Open},
    {"ARWLN2", PadsPiece::Open},   {"EXTLN1", PadsPiece::Open},   {"EXTLN2", PadsPiece::Open},
    {"CLOSED", PadsPiece::Closed}, {"ARWHD1", PadsPiece::Closed}, {"ARWHD2", PadsPiece::Closed},
    {"CIRCLE", PadsPiece::Circle}, {"CIRCUT", PadsPiece::Circle}, {"COPOPN", PadsPiece::CopOpn},
    {"COPCLS", PadsPiece::CopCls}, {"COPCUT", PadsPiece::CopCut}, {"BRDCLS", PadsPiece::BrdCls},
    {"BRDCIR", PadsPiece::BrdCir}, {"COPCIR", PadsPiece::CopCir}, {"COPCCO", PadsPiece::CopCco},
    {"CIRCUR", PadsPiece::CirCur}, {"KPTCLS", PadsPiece::KptCls}, {"KPTCIR", PadsPiece::KptCir},
};

constexpr Word kLayerWords[] = {
    {"TOP", PadsLayer::Top}, {"BOTTOM", PadsLayer::Bottom}, {"ALL", PadsLayer::All}, {"INNER", PadsLayer::Inner}};

// The codes are bits. LoadDrawingPiece joins them, so one keepout can carry several restrictions.
constexpr Word kRestrictionLetters[] = {
    {"P", PadsRestriction::Placement}, {"H", PadsRestriction::Height},
    {"R", PadsRestriction::Routing},   {"C", PadsRestriction::Copper},
    {"V", PadsRestriction::Vias},      {"T", PadsRestriction::TestPoints},
};

// Compares only as many leading characters as the prefix has. A text shorter than the prefix fails
// at once.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && TextEquals(text.substr(0, prefix.size()), prefix);
}

}  // namespace

void TPADSReader::LoadLinesSection()
{
    LoadItemSection(PadsSection::Lines, "*LINES*", [this] { return LoadLineItem(); });
}

// Reads the header line, then as many pieces and texts as it announces. A bad header or piece
// discards the item; a bad text leaves the item stored and only turns the result to false.
bool TPADSReader::LoadLineItem()
{
    auto item = std::make_unique<TPADSLine>(&Board());
    bool ok = true;
    ReadString(item->Name);

    // Format 6 may have a word here that the table does not know. That is no error, because the
    // kind is set to Lines for that format below.
    if (const int kind = WordIndex(Token(), kLineKinds, &Word::Text); kind >= 0) {
        item->LineKind = static_cast<uint8_t>(kLineKinds[kind].Code);
    } else if (FormatId() != 6) {
        if (Logging(PadsLog::Error, 1))
            Log("Unknown line type in line: " + LineText() + " at position: " + ColumnText() + ". Line kind: " + Token(),
                PadsLog::Error, 1);
        ok = false;
    }
    if (FormatId() == 6)
        item->LineKind = PadsLineKind::Lines;
    // Dimensions have no kind word of their own and are told from plain lines by name. "DIM5" is a
    // dimension from format 16 on but a plain line in format 10, where the name has to begin with
    // "D_".
    if (item->LineKind == PadsLineKind::Lines) {
        const bool dimension = FormatId() < 16 ? StartsWithNoCase(item->Name, "D_") : StartsWithNoCase(item->Name, "DIM");
        if (dimension)
            item->LineKind = PadsLineKind::Dimension;
    }

    // The kind word is passed only now, because the error message above still quotes it.
    NextToken();
    ok = ReadNumber(item->X) && ok;
    ok = ReadNumber(item->Y) && ok;
    ok = ReadInteger(item->PieceCount) && ok;
    if (!AtLineEnd()) {
        // A text count (later versions put a flags number before it, "8 0 1") and, for
        // copper, the signal name; a copper item without a signal ends with the count.
        item->SignalName.clear();
        item->TextCount = 0;
        // When two integers follow, the second read replaces the first: "8 0 1" ends with a text
        // count of 1, and so does "8 1".
        if (TokenKind() == PadsToken::Integer)
            ok = ReadInteger(item->TextCount) && ok;
        if (TokenKind() == PadsToken::Integer)
            ok = ReadInteger(item->TextCount) && ok;
        // The signal is the last name of the line (an owner name may stand before it).
        while (TokenKind() == PadsToken::String)
            ReadString(item->SignalName);
    }
    SkipToLineEnd();
    SkipReuseTag(*item);

    for (int32_t i = 0; i < item->PieceCount && SectionCode() == PadsSection::Lines && !AtEnd(); ++i) {
        SkipLineEnds();
        ok = LoadDrawingPiece(*item) && ok;
    }
    // A bad text is dropped on its own; it only marks the section as having errors.
    bool textsOk = true;
    for (int32_t i = 0; i < item->TextCount && SectionCode() == PadsSection::Lines && !AtEnd(); ++i) {
        SkipLineEnds();
        const int line = Line();
        auto text = std::make_unique<TPadsText>(item.get());
        if (LoadTextData(*text)) {
            item->Texts.Add(std::move(text));
            if (Logging(PadsLog::Event, 3))
                Log("Loaded text data from line: " + LineText() + ".", PadsLog::Event, 3);
        } else {
            textsOk = false;
            if (Logging(PadsLog::Error, 1))
                Log("Error in line: " + std::to_string(line) +
                        ". Can't load Text Data. Please check data in this and previous line.",
                    PadsLog::Error, 1);
        }
    }

    // The texts have been read by now as well, so a failed item still leaves the reader behind its
    // data.
    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading line object: " + item->Name + ". Data will be discarded.", PadsLog::Error, 1);
        return false;
    }
    if (Logging(PadsLog::Event, 3))
        Log("Loaded line: " + item->Name + ".", PadsLog::Event, 3);
    const std::string name = item->Name;
    Board().Lines.AddPadsItemObject(name, std::move(item));
    return textsOk;
}

// Reads one piece for a line item or a decal and adds it to the owner only when its header and
// corners are all good. Outside these two sections it does nothing and reports success.
bool TPADSReader::LoadDrawingPiece(TPadsAbstractComplexPolygon& owner)
{
    const uint8_t section = SectionCode();
    if (section != PadsSection::Lines && section != PadsSection::PartDecal)
        return true;
    if (TokenEquals("TAG")) {
        // Grouping marks of later versions: no drawing, and their own corner lines if any.
        NextToken();
        int32_t corners = 0;
        if (TokenKind() == PadsToken::Integer)
            ReadInteger(corners);
        // "TAG 3" passes the rest of this line and then three more lines.
        SkipToLineEnd();
        for (int32_t i = 0; i < corners && SectionCode() == section && !AtEnd(); ++i) {
            SkipLineEnds();
            SkipToLineEnd();
        }
        // The mark still uses up one turn of the caller's loop over PieceCount, although nothing
        // is added to Pieces.
        return true;
    }
    auto piece = std::make_unique<TPadsLinePolygon>(&owner);
    bool ok = true;

    if (const int kind = WordIndex(Token(), kPieceKinds, &Word::Text); kind >= 0) {
        piece->PieceKind = static_cast<uint8_t>(kPieceKinds[kind].Code);
    } else {
        if (Logging(PadsLog::Error, 1))
            Log("Error in line :" + LineText() + ". Unknown graphic object type: " + Token() + ".", PadsLog::Error, 1);
        // Reading goes on after an unknown word, so that the piece's corner lines are used up and
        // the next piece starts at its own header.
        ok = false;
    }
    NextToken();
    ok = ReadInteger(piece->Corners) && ok;
    ok = ReadNumber(piece->Width) && ok;
    // The line style is read and dropped; left in place, it would be taken for the layer.
    if (m_pieceLineStyles && !AtLineEnd()) {
        int32_t lineStyle = 0;
        ok = ReadInteger(lineStyle) && ok;
    }

    const uint8_t type = piece->PieceKind;
    if (TokenKind() != PadsToken::String) {
        ok = ReadInteger(piece->Layer) && ok;
        if (FormatId() >= 16) {
            const bool keepout = type == PadsPiece::KptCls || type == PadsPiece::KptCir;
            const bool copper = type == PadsPiece::CopOpn || type == PadsPiece::CopCls || type == PadsPiece::CopCir;
            // From format 16 on, negative layers have a special meaning for some kinds: -1 is the
            // bottom layer for copper and keepouts, -2 the inner layers for keepouts alone. Other
            // kinds and older formats keep the number as read.
            if (piece->Layer == -1 && (copper || keepout))
                piece->Layer = PadsLayer::Bottom;
            else if (piece->Layer == -2 && keepout)
                piece->Layer = PadsLayer::Inner;
        }
    } else {
        // An unknown layer word is logged but does not reject the piece, whose layer then stays as
        // it was created.
        if (const int layer = WordIndex(Token(), kLayerWords, &Word::Text); layer >= 0)
            piece->Layer = kLayerWords[layer].Code;
        else if (Logging(PadsLog::Error, 1))
            Log("Unexpected value " + Token() + " in line " + LineText(), PadsLog::Error, 1);
        NextToken();
    }

    // A pin name can follow only on copper pieces of a decal. For a line item the rest of the
    // header is passed unread.
    const bool decal = dynamic_cast<TPADSFootPrint*>(&owner) != nullptr;
    if (decal && !AtLineEnd() &&
        (type == PadsPiece::CopOpn || type == PadsPiece::CopCls || type == PadsPiece::CopCir)) {
        piece->PinName = Token();
        NextToken();
    }
    if ((type == PadsPiece::KptCls || type == PadsPiece::KptCir) && !AtLineEnd()) {
        std::string word;
        ReadString(word);
        for (const Word& letter : kRestrictionLetters) {
            if (ContainsKeyword(letter.Text, word))
                piece->Restrictions |= letter.Code;
        }
        TPadsFileStructure& design = *Design();
        // One keepout sets at most one of these flags, tried in the order routing, placement,
        // copper. With both routing and copper restricted, only KeepoutRouteFound is set, while
        // the piece itself keeps both bits.
        if (piece->Restrictions & PadsRestriction::Routing)
            design.KeepoutRouteFound = true;
        else if (piece->Restrictions & PadsRestriction::Placement)
            design.KeepoutPlacementFound = true;
        else if (piece->Restrictions & PadsRestriction::Copper)
            design.KeepoutCopperFound = true;
    }

    SkipToLineEnd();
    // The corner is read before ok is tested, so the remaining corner lines are used up even after
    // a failure.
    for (int32_t i = 0; i < piece->Corners && SectionCode() == section && !AtEnd(); ++i)
        ok = LoadLinePrimitive(*piece) && ok;

    if (ok)
        owner.Pieces.Add(std::move(piece));
    return ok;
}

// Reads one corner line. X and Y alone make a plain corner; further values make it an arc with
// start angle, sweep angle and the two corners of a box.
bool TPADSReader::LoadLinePrimitive(TPadsAbstractPolygon& piece)
{
    SkipLineEnds();
    const int line = Line();
    auto corner = std::make_unique<TPadsLinePrimitive>(&piece);
    bool ok = ReadNumber(corner->X);
    ok = ReadNumber(corner->Y) && ok;
    if (ok && !AtLineEnd()) {
        corner->PrimitiveKind = 1;
        // Six values are the normal case. The seventh place is for the extra number of formats
        // below 7.
        double values[7] = {};
        for (int i = 0; i < 6; ++i)
            ok = ReadNumber(values[i]) && ok;
        const bool seventh = ok && FormatId() < 7 && !AtLineEnd() &&
                             (TokenKind() == PadsToken::Integer || TokenKind() == PadsToken::Number);
        if (seventh) {
            // Older files put one more number after the angles: the third one is dropped.
            ok = ReadNumber(values[6]);
            // Closes the gap left by the dropped third value. From 90 180 5 0 0 20 20 the 5 goes,
            // and the box becomes 0 0 20 20. Counting upwards copies each value before its place
            // is overwritten.
            for (int i = 2; i < 6; ++i)
                values[i] = values[i + 1];
        }
        corner->StartAngle = values[0];
        corner->SweepAngle = values[1];
        corner->BoxX1 = values[2];
        corner->BoxY1 = values[3];
        corner->BoxX2 = values[4];
        corner->BoxY2 = values[5];
    }
    if (ok) {
        piece.Primitives.Add(std::move(corner));
        if (Logging(PadsLog::Event, 3))
            Log("Loaded line primitive from line: " + LineText(), PadsLog::Event, 3);
    } else if (Logging(PadsLog::Error, 1)) {
        Log("Bad line primitive data in line: " + std::to_string(line) + ". Data will be discarded.", PadsLog::Error,
            1);
    }
    // This comes after the log message, which quotes the current line, and it also runs on failure
    // so that the next corner starts on a new line.
    SkipToLineEnd();
    return ok;
}
