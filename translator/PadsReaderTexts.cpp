// Global settings, free texts, library texts, labels, justification and reuse tags.
#include "translator/PadsReader.h"

#include "translator/PADSUtils.h"

namespace {

// Reads the design-wide settings and the text items of a PADS file from a token stream into the
// design, the board, a decal or a label list. The section loaders run until the section code
// changes or the input ends, while the record loaders fill one object and report whether every
// required value was readable. A record that fails is dropped and reading goes on with the next
// one. FormatId decides which fields are expected: justification and reuse tags from 14, a font
// dimension from 17, and from 18 a possible font line ahead of the string, recognised by its style
// words. Free texts and labels share the justification code.
bool IsFontLine(const std::string& line)
{
    for (const char* style : {"Regular", "Bold", "Italic", "Underline"}) {
        if (line.find(style) != std::string::npos)
            return true;
    }
    return false;
}

// Justification of a decal-library text: the file's code to ours.
uint8_t LibraryJustification(int32_t code, uint8_t current)
{
    struct Pair {
        int32_t File;
        uint8_t Ours;
    };
    // The result has the same layout as in LoadTextJustification, three rows to a column. The code
    // modulo 16 gives the column, and 0, 16 or 32 gives the row from last to first: 17 is column
    // 1, row 1, so 1 * 3 + 1 + 1 = 5, and 34 is column 2, row 0, so 7. A code missing from the
    // table leaves the current value alone.
    static constexpr Pair kMap[] = {{0, 3}, {1, 6}, {2, 9}, {16, 2}, {17, 5}, {18, 8}, {32, 1}, {33, 4}, {34, 7}};
    for (const Pair& p : kMap) {
        if (p.File == code)
            return p.Ours;
    }
    return current;
}

}  // namespace

// Settings may come in different orders, because each token is compared with all the keywords in
// turn. A recognised keyword uses up its whole line, so surplus values are ignored. Unreadable
// units, line width or maximum layer get no default here, whereas the other stored settings do.
void TPADSReader::LoadPcbSection()
{
    TPadsFileStructure& design = *Design();
    SkipSectionHeaderLine();
    NextToken();
    while (SectionCode() == PadsSection::Pcb && !AtEnd()) {
        const std::string token = Token();
        if (ContainsKeyword("UNITS", token)) {
            int32_t code = 0;
            // Codes 0 to 2 are stored one higher, so 0 becomes 1 and 2 becomes 3. Any other code
            // leaves DisplayUnits as it was.
            if (ReadNextInteger(code) && code >= 0 && code <= 2)
                design.DisplayUnits = static_cast<uint8_t>(code + 1);
            if (Logging(PadsLog::Event, 4))
                Log("Loaded display units.", PadsLog::Event, 4);
            SkipToLineEnd();
            // Units already known are not overridden by the display units. The scale is set
            // together with the units, because the fallback values further down are divided by
            // UnitScale and depend on it when their line is read.
            if (design.Units == PadsUnits::Unknown) {
                design.Units = design.DisplayUnits;
                design.SetUnitScale(design.Units);
                if (Logging(PadsLog::Warning, 1))
                    Log("Using display units, as default file units.", PadsLog::Warning, 1);
            }
        } else if (ContainsKeyword("VIAMODE", token)) {
            std::string mode;
            ReadNextString(mode);
            // The mode is compared exactly, so a lower-case letter or a longer word ends in the
            // default as well.
            if (mode == "T" || mode == "B") {
                design.ViaMode = mode;
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded via mode global setting.", PadsLog::Event, 4);
            } else {
                design.ViaMode.assign(1, 'T');  // through vias
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading via mode global setting, using 'through' via as default.", PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("LINEWIDTH", token)) {
            if (ReadNextNumber(design.LineWidth)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded line width global setting.", PadsLog::Event, 4);
            } else if (Logging(PadsLog::Warning, 1)) {
                Log("Error loading line width global setting.", PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("TEXTSIZE", token)) {
            NextToken();
            double height = 0;
            double width = 0;
            // Both numbers are read into locals first, so that a height without a width can't
            // leave a half-changed text size. The second read takes place even when the first
            // fails.
            const bool heightRead = ReadNumber(height);
            const bool widthRead = ReadNumber(width);
            if (heightRead && widthRead) {
                design.TextHeight = height;
                design.TextWidth = width;
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded text size global setting.", PadsLog::Event, 4);
            } else {
                // The defaults are held in fine units, 10000 to the mil, and converted to the
                // file's units by the division. With a UnitScale of 10000 the height becomes 100
                // and the width 10, the figures named in the message.
                design.TextHeight = 1000000.0 / design.UnitScale;
                design.TextWidth = 100000.0 / design.UnitScale;
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading text size global setting. Using default text size of 100, 10.", PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("ORIGIN", token)) {
            NextToken();
            double x = 0;
            double y = 0;
            const bool xRead = ReadNumber(x);
            const bool yRead = ReadNumber(y);
            if (xRead && yRead) {
                design.OriginX = x;
                design.OriginY = y;
                if (Logging(PadsLog::Event, 3))
                    Log("Board origin information succesfuly loaded.", PadsLog::Event, 3);
            } else {
                // With a UnitScale of 10000 this gives 49999.5 for both axes. As with the text
                // size, a single readable coordinate is not used on its own.
                design.OriginX = 499995000.0 / design.UnitScale;
                design.OriginY = design.OriginX;
                if (Logging(PadsLog::Warning, 1))
                    Log("Board origin information not found. Seting default board origin on the midle of the board.",
                        PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("KPTHATCHGRID", token)) {
            // HATCHGRID is the tail of this longer keyword. Testing the longer one first keeps its
            // value out of HatchGrid even if the comparison accepts a partial match.
            SkipToLineEnd();
        } else if (ContainsKeyword("HATCHGRID", token)) {
            if (ReadNextNumber(design.HatchGrid)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded hatch grid global setting.", PadsLog::Event, 4);
            } else {
                design.HatchGrid = 100000.0 / design.UnitScale;
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading hatch grid global setting. Using default hatch grid size of 10 mils.",
                        PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("SROUTLWID", token)) {
            if (ReadNextNumber(design.RoutedLineWidth)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded line width global setting.", PadsLog::Event, 4);
            } else {
                design.RoutedLineWidth = 100000.0 / design.UnitScale;
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading routed line width global setting. Using default routed line width size of 10 "
                        "mils.",
                        PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("THERLINEWID", token)) {
            if (ReadNextNumber(design.ThermalWidth)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded thermal width global setting.", PadsLog::Event, 4);
            } else {
                design.ThermalWidth = 100000.0 / design.UnitScale;
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading thermal width global setting. Using default thermal width size of 10 mils.",
                        PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("THERFLAGS", token)) {
            if (ReadNextInteger(design.ThermalFlags)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded thermal flags global setting.", PadsLog::Event, 4);
            } else {
                design.ThermalFlags = 0;
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading thermal flags global setting. Using default thermal flags.", PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("HATCHANG", token)) {
            if (ReadNextNumber(design.HatchAngle)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded hatch angle global setting.", PadsLog::Event, 4);
            } else {
                design.HatchAngle = 0;
                if (Logging(PadsLog::Warning, 1))
                    Log("Error loading hatch angle global setting. Using default hatch angle of 0 degrees.",
                        PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else if (ContainsKeyword("MAXIMUMLAYER", token)) {
            int32_t layers = 0;
            if (ReadNextInteger(layers)) {
                if (Logging(PadsLog::Event, 4))
                    Log("Loaded maximum routing layer global setting.", PadsLog::Event, 4);
                // A layer number above MaxAssociatedLayer is passed over without a message, so it
                // can't raise the layers noted on the board.
                if (layers <= design.MaxAssociatedLayer)
                    design.Board.NoteLayer(layers);
            } else if (Logging(PadsLog::Warning, 1)) {
                Log("Error loading maximum routing layer global setting. Trying to reconstruct maximum routing layer.",
                    PadsLog::Warning, 1);
            }
            SkipToLineEnd();
        } else {
            // These settings are known but not stored, and their lines are skipped whole so that
            // their values aren't taken for keywords. A token that matches nothing is passed
            // alone, and the rest of its line is then examined token by token.
            static constexpr const char* kSkipped[] = {"REFNAMESIZE", "PadToPad", "PadToTrack", "TrackToTrack",
                                                        "Highlight",   "ApFlags",  "MemRut",     "PwrRut",
                                                        "MazRut",      "ViaRut",   "JobName"};
            for (const char* keyword : kSkipped) {
                if (ContainsKeyword(keyword, token)) {
                    SkipToLineEnd();
                    break;
                }
            }
        }
        // Skipping a line can carry the reader into another section. Its current token must then
        // stay in place for that section's loader, so the reader advances only while still in this
        // one.
        if (SectionCode() == PadsSection::Pcb)
            NextToken();
    }
}

void TPADSReader::LoadTextSection()
{
    bool ok = true;
    SkipSectionHeaderLine();
    while (SectionCode() == PadsSection::Text && !AtEnd()) {
        // A text may start only after a line end, so whatever is left of the preceding line is
        // passed first. The continue tests the section and the end of input again, since the skip
        // may have changed either.
        if (TokenKind() != PadsToken::LineEnd) {
            SkipToLineEnd();
            continue;
        }
        SkipLineEnds();
        // An empty section ends here: the header just read belongs to the next one.
        if (SectionCode() != PadsSection::Text || TokenKind() == PadsToken::SectionHeader)
            break;
        // The number is taken before loading, because LoadTextData moves the reader on and the
        // error message should point to the start of the record.
        const int line = Line();
        auto text = std::make_unique<TPadsText>(&Board());
        if (LoadTextData(*text)) {
            Board().Texts.Add(std::move(text));
            if (Logging(PadsLog::Event, 3))
                Log("Loaded text data from line: " + LineText() + ".", PadsLog::Event, 3);
        } else {
            ok = false;
            if (Logging(PadsLog::Error, 1))
                Log("Error in line: " + std::to_string(line) +
                        ". Can't load Text Data. Please check data in this and previous line.",
                    PadsLog::Error, 1);
        }
    }
    LogSectionFinished(ok, "*TEXT*");
}

// Fills one free text from its data line and the string that follows. The caller owns the object
// and adds it to the board only on true. An empty string brings a warning but doesn't make the
// text fail.
bool TPADSReader::LoadTextData(TPadsText& text)
{
    bool ok = true;
    SkipLineEnds();
    // The read stands to the left of && on purpose: it is carried out even after an earlier
    // failure, so the later fields still meet their own tokens. Swapping the operands would stop
    // the reading at the first bad value.
    ok = ReadNumber(text.X) && ok;
    ok = ReadNumber(text.Y) && ok;
    ok = ReadNumber(text.Rotation) && ok;
    ok = ReadInteger(text.Layer) && ok;
    ok = ReadNumber(text.Height) && ok;
    ok = ReadNumber(text.Width) && ok;

    // The mirror letter may be missing, which means not mirrored. Any other word is an error, and
    // the rest of the line is dropped so that it isn't read as justification.
    if (AtLineEnd()) {
        text.Mirrored = false;
    } else if (TokenEquals("M") || TokenEquals("N")) {
        text.Mirrored = TokenEquals("M");
        NextToken();
    } else {
        if (Logging(PadsLog::Error, 1))
            Log("Error in line: " + LineText() + ". Mirror information for text data incorect.", PadsLog::Error, 1);
        SkipToLineEnd();
        ok = false;
    }

    ok = LoadTextJustification(text) && ok;
    if (FormatId() >= 17)
        ok = ReadInteger(text.FontDimension) && ok;
    // Without this test the tag reader would step over the line end and look at the next line,
    // which here holds the font or the string.
    if (!AtLineEnd())
        SkipReuseTag(text);

    // The line the string stands on, for the message of an empty one.
    int stringLine = 0;
    std::string first;
    // Either the string begins on the next line, or the current token is already its beginning. In
    // the second case the token has been consumed, so it is put back in front of the rest of the
    // line, with one space between them.
    if (FormatId() < 14 || AtLineEnd()) {
        SkipToLineEnd();
        stringLine = Line();
        ReadWholeLine(first);
    } else {
        stringLine = Line();
        first = Token();
        std::string rest;
        ReadRestOfLine(rest);
        if (!rest.empty())
            first += " " + rest;
    }
    // From format 18 on, the line just read may hold only the font, and the string is then on the
    // line after it. When no style word is found, that line is itself the string and nothing more
    // may be read, or the next record would lose its first line.
    if (FormatId() >= 18 && IsFontLine(first)) {
        stringLine = Line();
        ReadWholeLine(text.Text);
    } else {
        text.Text = first;
    }

    if (text.Text.empty() && Logging(PadsLog::Warning, 1))
        Log("Error in line: " + std::to_string(stringLine) + ". Nothing to load, empty line!", PadsLog::Warning, 1);
    return ok;
}

// Reads one text of a decal. Unlike free texts, mirroring and justification are numeric codes
// here, and the string is read from a line of its own after the font, whatever the format. The
// decal takes over the text only if all numbers were readable.
bool TPADSReader::LoadLibraryText(TPADSFootPrint& decal)
{
    auto text = std::make_unique<TPadsText>(&decal);
    bool ok = true;
    SkipLineEnds();
    ok = ReadNumber(text->X) && ok;
    ok = ReadNumber(text->Y) && ok;
    ok = ReadNumber(text->Rotation) && ok;
    ok = ReadInteger(text->Layer) && ok;
    ok = ReadNumber(text->Height) && ok;
    ok = ReadNumber(text->Width) && ok;
    int32_t mirror = 0;
    ok = ReadInteger(mirror) && ok;
    // Only 1 means mirrored. Other numbers are accepted without an error and count as not
    // mirrored.
    text->Mirrored = mirror == 1;
    int32_t justification = 0;
    if (ReadInteger(justification))
        text->Justification = LibraryJustification(justification, text->Justification);
    else
        ok = false;
    // The value isn't used, but it has to be read so that the next token is the start of the font.
    int32_t unused = 0;
    ok = ReadInteger(unused) && ok;

    std::string font;
    // The font is optional. Without it the string stays empty and both style flags come out false.
    if (!AtLineEnd()) {
        font = Token();
        std::string rest;
        ReadRestOfLine(rest);
        font += " " + rest;
    }
    text->Bold = font.find("Bold") != std::string::npos;
    text->Italic = font.find("Italic") != std::string::npos;
    ReadWholeLine(text->Text);
    // The whole line was taken as raw text, so a token has to be fetched again before the next
    // item can be examined. This happens for a failed text too, which keeps the following one in
    // step.
    NextToken();
    if (ok)
        decal.Texts.Add(std::move(text));
    return ok;
}

// Reads up to ExpectedCount labels and stops early at the end of input. Formats below 14 have no
// labels to read, which counts as success. The result is false if any label failed, though the
// good ones stay in the list.
bool TPADSReader::LoadLabels(TPADSLabelList& labels)
{
    if (FormatId() < 14)
        return true;
    bool ok = true;
    for (int32_t i = 0; i < labels.ExpectedCount && !AtEnd(); ++i) {
        SkipLineEnds();
        TPadsLabel* label = labels.AddLabel();
        if (!LoadLabel(*label)) {
            // The label was added to the list before it was read, so a failed one must be taken
            // out again. The pointer isn't used after this.
            labels.Remove(label);
            ok = false;
        }
    }
    return ok;
}

// The first line of a label, token by token.
bool TPADSReader::LoadLabelLine(TPadsLabel& label)
{
    // A line that ends early leaves the reader at its end, on the line after it.
    const int line = Line();
    bool ok = true;
    // The end of input is tested first and treated like an unknown word, so no token text is
    // looked up there.
    const int visibility = AtEnd() ? -1 : WordIndex(TokenText(), kLabelVisibility);
    if (visibility >= 0) {
        label.Visibility = static_cast<uint8_t>(visibility);
    } else {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading label visibility attribute from line: " + std::to_string(line), PadsLog::Error, 1);
        ok = false;
    }
    NextToken();
    ok = ReadNumber(label.X) && ok;
    ok = ReadNumber(label.Y) && ok;
    ok = ReadNumber(label.Rotation) && ok;
    ok = ReadInteger(label.Layer) && ok;
    ok = ReadNumber(label.Height) && ok;
    ok = ReadNumber(label.Width) && ok;

    // Both the numeric and the letter form are accepted. A missing or different word is an error
    // here, whereas a free text may leave it out.
    if (TokenEquals("1") || TokenEquals("M")) {
        label.Mirrored = true;
    } else if (TokenEquals("0") || TokenEquals("N")) {
        label.Mirrored = false;
    } else {
        if (Logging(PadsLog::Error, 1))
            Log("Error loading label mirrored attribute from line: " + std::to_string(line), PadsLog::Error, 1);
        ok = false;
    }
    // At a line end the reader stays where it is. Moving on would make the next line, which
    // belongs to the font or string, pass for justification words.
    if (!AtLineEnd())
        NextToken();

    ok = LoadTextJustification(label) && ok;
    // This word is optional. If the line ends before it, RightReading keeps the value it had and
    // the label is still good.
    if (!AtLineEnd()) {
        const int rightReading = AtEnd() ? -1 : WordIndex(TokenText(), kRightReading);
        if (rightReading >= 0) {
            label.RightReading = static_cast<uint8_t>(rightReading);
        } else {
            if (Logging(PadsLog::Error, 1))
                Log("Error loading label right-reading attribute from line: " + std::to_string(line), PadsLog::Error,
                    1);
            ok = false;
        }
    }
    return ok;
}

bool TPADSReader::LoadLabel(TPadsLabel& label)
{
    bool ok = true;
    SkipLineEnds();
    // The shortcut takes a plainly written line in one go. When it declines, the same line is read
    // token by token, which also produces the detailed messages.
    if (!TakePlainLabelLine(label))
        ok = LoadLabelLine(label);

    // The line the string stands on, for the message of an empty one.
    SkipToLineEnd();
    int stringLine = Line();
    // Up to format 17 the string follows the data line directly. Later formats may put a font line
    // between them, so one more line is read only when a style word is found.
    if (FormatId() <= 17) {
        ReadWholeLine(label.Text);
    } else {
        std::string font;
        ReadWholeLine(font);
        // A line without a font style is the label's text itself, as for design texts.
        if (IsFontLine(font)) {
            stringLine = Line();
            ReadWholeLine(label.Text);
        } else {
            label.Text = font;
        }
    }
    if (label.Text.empty() && Logging(PadsLog::Warning, 1))
        Log("Error in line: " + std::to_string(stringLine) + ". Nothing to load, empty line!", PadsLog::Warning, 1);
    return ok;
}

// Takes up to two words, horizontal and then vertical, and combines them into one number. Nothing
// is read below format 14 or at a line end, and the text then keeps its justification.
bool TPADSReader::LoadTextJustification(TPadsText& text)
{
    if (FormatId() < 14 || AtLineEnd())
        return true;
    const int line = Line();
    std::string horizontal;
    std::string vertical;
    ReadString(horizontal);
    // A missing vertical word leaves the line end for the caller.
    if (!AtLineEnd())
        ReadString(vertical);

    const int column = WordIndex(horizontal, kJustifyColumns);
    // Without a valid column no position can be worked out, so 0 is stored, which lies outside the
    // numbers computed from a column and a row.
    if (column < 0) {
        text.Justification = 0;
        if (Logging(PadsLog::Error, 1))
            Log("Error loading label text justification attributes from line: " + std::to_string(line), PadsLog::Error,
                1);
        return false;
    }
    // Column 1 with row 2 gives 1 * 3 + 2 + 1 = 6. An unknown or missing vertical word leaves the
    // justification unchanged and isn't treated as an error.
    if (const int row = WordIndex(vertical, kJustifyRows); row >= 0)
        text.Justification = static_cast<uint8_t>(column * 3 + row + 1);
    return true;
}

void TPADSReader::SkipReuseTag(TPADSItem& item)
{
    SkipReuseTag(item.Reuse);
}

// Despite the name, a tag that is found is stored: its two strings go into a new object that
// replaces whatever the given pointer held. A token that starts no tag stays current for the
// caller.
void TPADSReader::SkipReuseTag(std::unique_ptr<TPadsReuseTag>& tag)
{
    if (FormatId() < 14)
        return;
    // This lets the tag stand on the line after the item. Only one line end is passed, so a blank
    // line in between hides the tag.
    if (TokenKind() == PadsToken::LineEnd)
        NextToken();
    if (TokenEquals(".REUSE.") || TokenEquals("REUSE")) {
        NextToken();
        auto reuse = std::make_unique<TPadsReuseTag>();
        ReadString(reuse->Instance);
        ReadString(reuse->Tag);
        tag = std::move(reuse);
    } else if (TokenEquals("R")) {
        // This line is passed without creating a tag, and the pointer keeps what it held.
        SkipToLineEnd();
    }
}
