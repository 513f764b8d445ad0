// Parts, jumpers, and the signals of the "*ROUTE*" section with their connections.
#include "translator/PadsReader.h"

#include "RTL/Rt_Util.h"

#include <charconv>

namespace {

// Loads parts and jumpers, then signals with their connections and route lines. Parts have to be
// on the board before the routes are read, because a connection is accepted by looking up the part
// of its first pin. LoadRouteSection sorts lines by their first token; LoadSignal fills a record
// of signal values that LoadConnectionHeader copies into its connection, and
// LoadConnectionSegments gathers the route lines in m_segments before handing them over together.
// The layer of an older, lettered route line is remembered in m_currentRouteLayer for lines that
// name none. Refused data is dropped and marks its loader as failed, while reading carries on
// behind it.
bool IsNumberToken(uint8_t kind)
{
    return kind == PadsToken::Integer || kind == PadsToken::Number;
}

// "B12", "t3": a layer letter followed by a whole number.
bool ParseLetteredLayer(std::string_view token, char& letter, int32_t& layer)
{
    if (token.size() < 2)
        return false;
    // Lower case is accepted, so "t3" gives 'T'. The letter is written before it is checked, which
    // is why the caller may use the outputs only when the result is true.
    letter = platform::AsciiToUpper(token.front());
    if (letter != 'B' && letter != 'M' && letter != 'N' && letter != 'T')
        return false;
    const std::string_view digits = token.substr(1);
    // The whole remainder has to be a number that fits: "B12" gives 'B' and 12, while "B1x" stops
    // at the x and is refused, as is a value too large for the type.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), layer);
    return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

void TPADSReader::LoadPartSection()
{
    LoadItemSection(PadsSection::Part, "*PART*", [this] { return LoadPart(); });
}

// Reads the fields in their fixed order and keeps going after a bad one, so that the reader ends
// behind the part and its labels before the part is dropped. Stopping early would leave the
// remaining words to be taken for another part.
bool TPADSReader::LoadPart()
{
    // The part's own line, for a message given once its labels are read.
    const int line = Line();
    auto part = std::make_unique<TPadsPart>(&Board());
    bool ok = true;
    ReadString(part->Name);
    ok = ReadStringOnLine(part->PartTypeRef) && ok;
    ok = ReadNumber(part->X) && ok;
    ok = ReadNumber(part->Y) && ok;
    ok = ReadNumber(part->Rotation) && ok;

    // The word must be one of the two; something else, or a line that ends here, fails the part.
    if (TokenEquals("U") || TokenEquals("G"))
        part->Glued = TokenEquals("G");
    else
        ok = false;
    // A short line must not be stepped over, or the following fields would be filled from the next
    // line.
    if (!AtLineEnd())
        NextToken();
    if (TokenEquals("N") || TokenEquals("M"))
        part->Mirrored = TokenEquals("M");
    else
        ok = false;
    if (!AtLineEnd())
        NextToken();

    // Formats before 14 carry three more numbers here. Reading them under the wrong format would
    // shift the fields that follow.
    if (FormatId() < 14) {
        ok = ReadNumber(part->PartNumber1) && ok;
        ok = ReadNumber(part->PartNumber2) && ok;
        ok = ReadNumber(part->PartNumber3) && ok;
    }
    ok = ReadInteger(part->DecalIndex) && ok;
    // From here on the values are optional: a line that ends early is still good, and the fields
    // it does not reach keep their initial values.
    if (!AtLineEnd())
        ok = ReadInteger(part->PartInt1) && ok;
    if (!AtLineEnd())
        ok = ReadInteger(part->PartInt2) && ok;
    if (!AtLineEnd())
        ReadString(part->PartString);
    if (!AtLineEnd())
        ok = ReadInteger(part->LabelCount) && ok;
    if (TokenKind() == PadsToken::LineEnd)
        NextToken();

    // A bad label is dropped on its own; it only marks the section as having errors.
    bool labelsOk = true;
    if (FormatId() >= 14) {
        part->Labels.ExpectedCount = part->LabelCount;
        // Labels are read even for a part already found bad, because their lines follow the part's
        // line and would otherwise be met as new parts.
        labelsOk = LoadLabels(part->Labels);
    }
    if (!ok)
        return false;
    const std::string name = part->Name;
    if (!Board().Parts.AddPadsItemObject(name, std::move(part))) {
        if (Logging(PadsLog::Error, 1))
            Log("Part " + name + " in line: " + std::to_string(line) +
                    " repeats a reference designator; the second part and its connections are dropped.",
                PadsLog::Error, 1);
        return false;
    }
    return labelsOk;
}

void TPADSReader::LoadJumperSection()
{
    LoadItemSection(PadsSection::Jumper, "*JUMPER*", [this] { return LoadJumper(); });
}

// Works like LoadPart: bad values are remembered, the labels are read in either case, and then the
// jumper is kept or dropped as a whole. A missing JumperString is an error, while the two strings
// at the end of the line may be absent. A bad label does not drop the jumper; it shows up in the
// returned value.
bool TPADSReader::LoadJumper()
{
    const int line = Line();
    auto jumper = std::make_unique<TPadsJumper>(&Board());
    bool ok = true;
    ReadString(jumper->Name);
    ok = ReadNumber(jumper->X) && ok;
    ok = ReadNumber(jumper->Y) && ok;
    ok = ReadNumber(jumper->Rotation) && ok;
    if (!AtLineEnd())
        ReadString(jumper->JumperString);
    else
        ok = false;
    ok = ReadNumber(jumper->JumperNumber1) && ok;
    ok = ReadNumber(jumper->JumperNumber2) && ok;
    ok = ReadNumber(jumper->JumperNumber3) && ok;
    if (FormatId() >= 14)
        ok = ReadInteger(jumper->LabelCount) && ok;
    if (!AtLineEnd())
        ReadString(jumper->OptionalString1);
    if (!AtLineEnd())
        ReadString(jumper->OptionalString2);
    SkipToLineEnd();
    bool labelsOk = true;
    if (FormatId() >= 14) {
        jumper->Labels.ExpectedCount = jumper->LabelCount;
        labelsOk = LoadLabels(jumper->Labels);
    }

    if (!ok) {
        if (Logging(PadsLog::Error, 1))
            Log("Bad jumper data in line: " + std::to_string(line) + ". Jumper not Loaded.", PadsLog::Error, 1);
        return false;
    }
    if (Logging(PadsLog::Event, 3))
        Log("Loaded jumper: " + jumper->Name, PadsLog::Event, 3);
    const std::string name = jumper->Name;
    Board().Jumpers.AddPadsItemObject(name, std::move(jumper));
    return labelsOk;
}

// Both section codes count as one section, so a header that changes from one to the other does not
// end the loop in LoadRouteSection, which skips that header line.
bool TPADSReader::InRouteSection() const
{
    return SectionCode() == PadsSection::Route || SectionCode() == PadsSection::Connection;
}

bool TPADSReader::AtPinToken() const
{
    // "PART.PIN": the first pin of a connection, whether or not its part is known.
    return TokenKind() == PadsToken::String && TokenText().find('.') != std::string_view::npos;
}

bool TPADSReader::AtSignalHeader() const
{
    // The two signal headers are the only block keywords that start with "*".
    return TokenKind() == PadsToken::BlockKeyword && TokenText().front() == '*';
}

// Every line of the section is a signal header, a connection of the signal before it, or
// a route line of that connection; any other line is reported and left out, and the
// connections after it still load.
void TPADSReader::LoadRouteSection()
{
    bool ok = true;
    // Stays null until a header has named a signal; connection lines met before that are reported
    // and left out.
    TPadsSignal* signal = nullptr;
    // A scratch record without a signal, used to carry the header's values from LoadSignal to the
    // connections below it. It is not added to a signal itself.
    TPadsPinPairConnection values(nullptr);
    SkipLineEnds();
    while (InRouteSection() && !AtEnd()) {
        if (TokenKind() == PadsToken::SectionHeader) {
            SkipSectionHeaderLine();
        } else if (AtSignalHeader()) {
            // A header without a name sets the pointer back to null, so the connections under it
            // are left out instead of going to the signal before.
            signal = LoadSignal(values);
            // The known-part test has to come before the general pin test below: "U1.3" passes
            // both when U1 exists, and in the other order its connection would be skipped.
            ok = signal && ok;
        } else if (signal && IsKnownPartPin(TokenText())) {
            ok = LoadConnectionHeader(*signal, values) && ok;
        } else if (signal && AtPinToken()) {
            ok = SkipUnknownPartConnection(*signal) && ok;
        } else {
            ok = false;
            if (Logging(PadsLog::Error, 1))
                Log("Error in line: " + LineText() + ". The line is no signal, connection or route of " +
                        (signal ? "signal " + signal->Name : std::string("a signal")) + " and is left out.",
                    PadsLog::Error, 1);
            SkipToLineEnd();
        }
        // Leaves the reader on the first token of the next line, which is what the tests above
        // look at.
        SkipLineEnds();
    }
    LogSectionFinished(ok, "*ROUTE*");
}

// Finds the signal by name or creates it, so a second header with the same name adds its
// connections to the first signal. The values are replaced at each header that has a name, whether
// the signal is new or not.
TPadsSignal* TPADSReader::LoadSignal(TPadsPinPairConnection& values)
{
    const int line = Line();
    NextToken();
    if (AtLineEnd()) {
        if (Logging(PadsLog::Error, 1))
            Log("Error in line: " + std::to_string(line) +
                    ". The signal header names no signal; its connections are left out.",
                PadsLog::Error, 1);
        return nullptr;
    }
    TPadsSignal* signal = Board().FindSignal(Token());
    if (!signal) {
        auto created = std::make_unique<TPadsSignal>(&Board());
        ReadString(created->Name);
        if (Logging(PadsLog::Event, 2))
            Log("Loading Signal: " + created->Name, PadsLog::Event, 2);
        const std::string name = created->Name;
        signal = Board().Signals.AddPadsItemObject(name, std::move(created));
    } else {
        // Creating the signal reads its name and so passes it; a found signal needs this step to
        // bring the reader to the same place, the first value.
        NextToken();
    }
    // The record is shared by the headers of the section, so the values of the signal before are
    // cleared first.
    values.SignalNumber1 = values.SignalNumber2 = values.SignalNumber3 = 0;
    values.SignalInt1 = values.SignalInt2 = values.SignalInt3 = values.SignalInt4 = 0;
    // Missing or unreadable values of the signal line stay 0. Later releases end the
    // values with ";" (and may add a scope after it), which ends the header.
    auto more = [this] { return !AtLineEnd() && TokenText() != ";"; };
    // The order of the fields is the order on the line, with numbers and integers mixed. A line
    // with "10 3 ;" after the name gives SignalNumber1 10 and SignalInt1 3, and the semicolon
    // leaves the other five at 0.
    if (more())
        ReadNumber(values.SignalNumber1);
    if (more())
        ReadInteger(values.SignalInt1);
    if (more())
        ReadNumber(values.SignalNumber2);
    if (more())
        ReadNumber(values.SignalNumber3);
    if (more())
        ReadInteger(values.SignalInt2);
    if (more())
        ReadInteger(values.SignalInt3);
    if (more())
        ReadInteger(values.SignalInt4);
    SkipToLineEnd();
    return signal;
}

// The text before the first dot is the part name: "U1.5" looks up "U1". Text without a dot, or
// with nothing before it, names no part.
bool TPADSReader::IsKnownPartPin(std::string_view text) const
{
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    return Board().Parts.Find(text.substr(0, dot)) != nullptr;
}

// A connection whose first pin names no part of the design: it and its route lines are
// left out, with one message that says how many lines went with it.
bool TPADSReader::SkipUnknownPartConnection(const TPadsSignal& signal)
{
    // The line and the pin are copied now, because the message is given after the reader has moved
    // past the route lines.
    const std::string line = LineText();
    const std::string pin = Token();
    SkipToLineEnd();
    int lines = 0;
    SkipLineEnds();
    // Lines are counted up to the next pin, signal header or section header. With two route lines
    // under the connection, the message says that it and its 2 route lines are left out.
    while (InRouteSection() && !AtEnd() && TokenKind() != PadsToken::SectionHeader && !AtSignalHeader() &&
           !AtPinToken()) {
        ++lines;
        SkipToLineEnd();
        SkipLineEnds();
    }
    if (Logging(PadsLog::Error, 1))
        Log("Error in line: " + line + ". The connection of signal " + signal.Name + " from pin " + pin +
                " names a part that is not in the *PART* section; the connection and its " + std::to_string(lines) +
                (lines == 1 ? " route line are" : " route lines are") + " left out.",
            PadsLog::Error, 1);
    return false;
}

// Reads one pin-pair line: a pin, a second pin, then an optional string and up to two optional
// integers. A reuse tag may follow either pin, so it is looked for after both. The signal's values
// are copied into the connection, since the caller's record changes with the next header.
bool TPADSReader::LoadConnectionHeader(TPadsSignal& signal, const TPadsPinPairConnection& values)
{
    SkipLineEnds();
    const int line = Line();
    auto connection = std::make_unique<TPadsPinPairConnection>(&signal);
    connection->SignalNumber1 = values.SignalNumber1;
    connection->SignalInt1 = values.SignalInt1;
    connection->SignalNumber2 = values.SignalNumber2;
    connection->SignalNumber3 = values.SignalNumber3;
    connection->SignalInt2 = values.SignalInt2;
    connection->SignalInt3 = values.SignalInt3;
    connection->SignalInt4 = values.SignalInt4;

    bool ok = true;
    ReadString(connection->Pin1);
    if (!AtLineEnd())
        SkipReuseTag(*connection);
    if (!AtLineEnd()) {
        ReadString(connection->Pin2);
        if (!AtLineEnd())
            SkipReuseTag(*connection);
    } else {
        // A connection with one pin joins nothing, so a missing second pin refuses the line.
        ok = false;
    }
    if (!AtLineEnd())
        ReadString(connection->OptionalString);
    if (!AtLineEnd() && TokenKind() == PadsToken::Integer)
        ok = ReadInteger(connection->OptionalInt1) && ok;
    if (!AtLineEnd() && TokenKind() == PadsToken::Integer)
        ok = ReadInteger(connection->OptionalInt2) && ok;
    SkipToLineEnd();

    if (!ok) {
        if (Logging(PadsLog::Error, 2))
            Log("Error in line: " + std::to_string(line) + ". Bad  connection header information for signal: " +
                    signal.Name,
                PadsLog::Error, 2);
        // The route lines of a refused header have not been read. They go back to
        // LoadRouteSection, which reports them as lines that belong to nothing and leaves them
        // out.
        return false;
    }
    // The local pointer is empty after this call; the returned one refers to the connection inside
    // the signal, and the segments go there.
    TPadsPinPairConnection* added = signal.Connections.Add(std::move(connection));
    if (Logging(PadsLog::Event, 4))
        Log("Loaded connection header information from line: " + LineText() + ". For signal: " + signal.Name,
            PadsLog::Event, 4);
    // The connection is already stored, so a refused route line costs that line and not the
    // connection; its error is logged by the loaders below.
    LoadConnectionSegments(*added);
    return true;
}

// Gathers the route lines in m_segments, a member reused from one connection to the next and
// therefore cleared first, and adds them together at the end.
bool TPADSReader::LoadConnectionSegments(TPadsPinPairConnection& connection)
{
    bool ok = true;
    m_segments.clear();
    // A connection without segments goes straight on to the next pin pair.
    for (;;) {
        TakePlainRouteLines();
        SkipLineEnds();
        // These tests mark the start of something other than a route line. AtPinToken asks for a
        // string token, so a coordinate such as 100.5 is not mistaken for a pin because of its
        // dot.
        if (AtPinToken() || AtEnd() || !InRouteSection() || TokenKind() == PadsToken::SectionHeader ||
            AtSignalHeader())
            break;
        // Reads one line and ends by skipping to its end, also when it refuses the line, so the
        // loop moves forward with each round.
        ok = LoadRouteSegment(connection) && ok;
    }
    connection.Segments.AddAll(m_segments);
    if (ok) {
        if (Logging(PadsLog::Event, 4))
            Log("Loaded segment/track list for connection from pin: " + connection.Pin1 + " to pin: " + connection.Pin2,
                PadsLog::Event, 4);
    } else if (Logging(PadsLog::Error, 2)) {
        Log("Error loading connection list for connection from pin: " + connection.Pin1 + " to pin: " + connection.Pin2,
            PadsLog::Error, 2);
    }
    return ok;
}

void TPADSReader::ReadViaName(TPadsTrackOrArc& segment)
{
    std::string name;
    ReadString(name);
    segment.ViaName = Board().ViaSpelling(name);
}

// Extras() is touched when a tag was found and left alone otherwise, so a plain segment needs no
// extra data for it.
void TPADSReader::SkipSegmentReuseTag(TPadsTrackOrArc& segment)
{
    std::unique_ptr<TPadsReuseTag> tag;
    SkipReuseTag(tag);
    if (tag)
        segment.Extras().Reuse = std::move(tag);
}

// Reads one route line: a point, then one of two layouts. A number after the point means layer,
// width and flags followed by optional words. Without that number the line is refused from format
// 14 on; in older files it may hold a via name and a lettered layer. On failure the segment is
// taken off m_segments again.
bool TPADSReader::LoadRouteSegment(const TPadsPinPairConnection& connection)
{
    SkipLineEnds();
    // The line number, kept for the messages given once the line's end is read.
    const int line = m_line;
    // Read in place at the end of the corners; taken back when the line is refused.
    TPadsTrackOrArc* segment = &m_segments.emplace_back();
    // An older line that names no layer stays on the last one named; a layer given on this line
    // replaces the value below.
    segment->Layer = m_currentRouteLayer;
    bool ok = ReadNumber(segment->X);
    ok = ReadNumber(segment->Y) && ok;

    if (IsNumberToken(TokenKind())) {
        ok = ReadInteger(segment->Layer) && ok;
        ok = ReadNumber(segment->Width) && ok;
        ok = ReadInteger(segment->SegmentFlags) && ok;
        // These words may follow the flags directly. They are told apart first, so that they are
        // not looked up or reported as via names.
        const auto atMarker = [this] {
            return TokenEquals("THERMAL") || TokenEquals("TEARDROP") || TokenEquals("CCW") || TokenEquals("CW");
        };
        if (!AtLineEnd() && !atMarker()) {
            // The via table is asked before the reuse and jumper words are compared, so a via that
            // is really named "R" is still read as a via.
            if (Board().FindVia(TokenText())) {
                ReadViaName(*segment);
            } else if (FormatId() < 14) {
                if (Logging(PadsLog::Error, 1))
                    Log("Error in line: " + LineText() + ". Unknown via name: " + Token() + ".", PadsLog::Error, 1);
            } else if (TokenKind() == PadsToken::String && !TokenEquals(".REUSE.") && !TokenEquals("REUSE") &&
                       !TokenEquals("R") && !TokenEquals("JUMPER")) {
                if (Logging(PadsLog::Error, 1))
                    Log("Via " + Token() + " in line: " + LineText() +
                            " is not defined in the *VIA* section; the via is left out.",
                        PadsLog::Error, 1);
                // The unknown name is passed so that the words after it can still be read; the
                // point stays as a corner without a via.
                NextToken();
            } else {
                SkipSegmentReuseTag(*segment);
            }
        }
        // The optional parts are looked for once and in a fixed order: arc direction, thermal,
        // teardrop, jumper, reuse tag. A new keyword has to be tested at the place where it stands
        // on the line.
        if (!AtLineEnd() && (TokenEquals("CW") || TokenEquals("CCW"))) {
            std::string direction;
            ReadString(direction);
            segment->ArcDirection = direction;
        }
        if (!AtLineEnd() && TokenEquals("THERMAL")) {
            segment->Thermal = true;
            NextToken();
        }
        if (!AtLineEnd() && TokenEquals("TEARDROP")) {
            Design()->TeardropsFound = true;
            segment->Teardrop = true;
            NextToken();
            // In "TEARDROP P 90 60 N 80 50" the pad side gets 90 and 60 and the net side 80 and
            // 50. Either side may be missing.
            if (!AtLineEnd() && TokenEquals("P")) {
                segment->PadSideTeardrop = true;
                NextToken();
                ReadNumber(segment->Teardrops().PadSide1);
                ReadNumber(segment->Teardrops().PadSide2);
                // One more word may follow the two numbers. N and JUMPER are excluded because they
                // open the next parts of the line and would be lost as text.
                if (!AtLineEnd() && !TokenEquals("JUMPER") && !TokenEquals("N")) {
                    segment->Extras().PadSideTeardropText = Token();
                    NextToken();
                }
            }
            if (!AtLineEnd() && TokenEquals("N")) {
                segment->NetSideTeardrop = true;
                NextToken();
                ReadNumber(segment->Teardrops().NetSide1);
                ReadNumber(segment->Teardrops().NetSide2);
                if (!AtLineEnd() && !TokenEquals("JUMPER")) {
                    segment->Extras().NetSideTeardropText = Token();
                    NextToken();
                }
            }
        }
        if (!AtLineEnd() && TokenEquals("JUMPER")) {
            NextToken();
            ReadString(segment->Extras().JumperName);
            if (!AtLineEnd()) {
                segment->Extras().JumperEnd = Token();
                NextToken();
            } else if (TokenKind() == PadsToken::String && !TokenEquals(".REUSE.") && !TokenEquals("REUSE") &&
                       !TokenEquals("R")) {
                if (Logging(PadsLog::Error, 1))
                    Log("Via " + Token() + " in line: " + LineText() +
                            " is not defined in the *VIA* section; the via is left out.",
                        PadsLog::Error, 1);
                NextToken();
            }
        }
        if (!AtLineEnd())
            SkipSegmentReuseTag(*segment);
    } else if (FormatId() >= 14) {
        // Since PowerPCB 3 every route line carries its layer and width.
        if (Logging(PadsLog::Error, 1))
            Log("Error in line: " + std::to_string(line) + ". The route line of the connection from pin " +
                    connection.Pin1 + " to pin " + connection.Pin2 + " has no layer and width; the line is left out.",
                PadsLog::Error, 1);
        SkipToLineEnd();
        // The segment was added before it was read, so it has to be removed here. The pointer to
        // it must not be used after this.
        m_segments.pop_back();
        return false;
    } else {
        if (!AtLineEnd() && Board().FindVia(TokenText()))
            ReadViaName(*segment);
        char letter = 0;
        int32_t layer = 0;
        // "1000 2000 T3 12" gives layer 3, letter "T" and width 12. The layer is also remembered,
        // so a following line with nothing but a point is on layer 3 too.
        if (!AtLineEnd() && ParseLetteredLayer(TokenText(), letter, layer)) {
            segment->Extras().LayerLetter = std::string(1, letter);
            segment->Layer = layer;
            m_currentRouteLayer = layer;
            NextToken();
            // A lettered layer may end the line; the width is then 0 and the segment is still
            // good.
            if (AtLineEnd())
                segment->Width = 0;
            else
                ok = ReadNumber(segment->Width) && ok;
            if (!AtLineEnd())
                NextToken();
        } else if (!AtLineEnd() && Logging(PadsLog::Error, 1)) {
            Log("Error in line: " + LineText() + ". Can't load layer data for net segment in connection:" +
                    connection.Pin1 + " to pin " + connection.Pin2,
                PadsLog::Error, 1);
        }
    }
    SkipToLineEnd();

    if (!ok) {
        m_segments.pop_back();
        if (Logging(PadsLog::Error, 2))
            Log("Error in line: " + std::to_string(line) + ". Bad connection/track data.", PadsLog::Error, 2);
        return false;
    }
    // The segment keeps its layer in either case, but a number above the limit is not noted on the
    // board: with a limit of 30, layer 31 is not.
    if (segment->Layer <= Design()->MaxAssociatedLayer)
        Board().NoteLayer(segment->Layer);
    if (Logging(PadsLog::Event, 3))
        Log("Loaded connection segment/track from line:" + LineText(), PadsLog::Event, 3);
    return true;
}
