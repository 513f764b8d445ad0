#pragma once

#include "platform/AsciiCase.h"
#include "translator/PadsFile.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Receives the reader's messages. Severity 0 error, 1 warning, 2 event. A false answer
// is a failure of the sink and stops the load with an exception.
class IPadsMessageSink {
public:
    virtual ~IPadsMessageSink() = default;
    virtual bool AddMessage(int severity, const std::string& text) = 0;
};

namespace PadsToken {
constexpr uint8_t Remark = 1;
constexpr uint8_t BlockKeyword = 2;
constexpr uint8_t Integer = 4;
constexpr uint8_t Number = 5;
constexpr uint8_t String = 6;
constexpr uint8_t SectionHeader = 8;
constexpr uint8_t LineEnd = 9;
constexpr uint8_t EndOfInput = 10;
}  // namespace PadsToken

namespace PadsSection {
constexpr uint8_t None = 0;
constexpr uint8_t Pcb = 1;
constexpr uint8_t Text = 2;
constexpr uint8_t Lines = 3;
constexpr uint8_t Cluster = 4;
constexpr uint8_t Via = 5;
constexpr uint8_t PartDecal = 6;
constexpr uint8_t PartType = 7;
constexpr uint8_t Part = 8;
constexpr uint8_t Jumper = 9;
constexpr uint8_t Connection = 10;
constexpr uint8_t Route = 11;
constexpr uint8_t Misc = 12;
constexpr uint8_t Pour = 15;
constexpr uint8_t TestPoint = 16;
constexpr uint8_t End = 17;
}  // namespace PadsSection

// Message kinds of Log.
namespace PadsLog {
constexpr int Event = 0;
constexpr int Warning = 1;
constexpr int Error = 2;
}  // namespace PadsLog

// What the header's first token tells: format id, unit and large-layer mark.
struct PadsHeaderInfo {
    uint8_t FormatId = 0;
    uint8_t Units = PadsUnits::Unknown;
    bool LargeLayerFile = false;
    // Major version after "-V" (0 when none): version 10 and later put a line-style
    // number before the layer of every drawing piece.
    int Version = 0;
};

// Classifies a PADS header token. The version is read as the number after "-V", so
// V10 is not V1 and V2007 is not V2; versions newer than the known ones read with the
// newest layout, and V9 decal libraries with the decal-library layout.
PadsHeaderInfo ClassifyPadsHeader(std::string_view token);

// True when `text` contains `keyword` (or equals it), ignoring ASCII letter case.
bool ContainsKeyword(std::string_view keyword, std::string_view text);

// The tokenising reader of PADS ASCII files. One current token; operations look at it
// and then advance. Every loop also ends at the end of the input.
class TPADSReader {
public:
    TPADSReader();
    virtual ~TPADSReader() = default;
    TPADSReader(const TPADSReader&) = delete;
    TPADSReader& operator=(const TPADSReader&) = delete;

    void SetMessageSink(IPadsMessageSink* sink)
    {
        m_sink = sink;
        RefreshLogging();
    }

    // Reads `bytes` (a whole PADS file named `fileName`) into `design`; true when its
    // header was recognised, whatever happened inside the sections.
    bool LoadFromBytes(TPadsFileStructure& design, const std::string& fileName, std::string bytes);
    // Starts reading `bytes` into `design` at the first character, before the first token.
    void BeginInput(TPadsFileStructure& design, const std::string& fileName, std::string bytes);
    // As LoadFromBytes, with the input continuing after `bytes` in `rest`, which is read
    // a block at a time as the reader reaches it (the whole file is never held).
    // SourceFailed tells afterwards whether reading `rest` failed.
    bool LoadFromStream(TPadsFileStructure& design, const std::string& fileName, std::string bytes,
                        std::FILE* rest);
    bool SourceFailed() const { return m_sourceFailed; }
    // As BeginInput, with the input continuing in `rest` after `bytes`.
    void BeginInput(TPadsFileStructure& design, const std::string& fileName, std::string bytes, std::FILE* rest);
    // The size of the blocks read from a stream (at least 1).
    void SetBlockSize(std::size_t size) { m_blockSize = size > 0 ? size : 1; }
    // Whether pours other than pour outlines ("POUROUT") are kept: the hatch, void and
    // thermal pours a design program computes from the outline. Their lines are read
    // and checked all the same, and the highest layer of their pieces is noted in the
    // board's FillPieceLayer. Kept unless switched off.
    void SetFillPiecesKept(bool kept) { m_fillPiecesKept = kept; }

    // Message channel.
    virtual void Log(const std::string& message, int kind, int level);
    // Whether a message of this kind and level would go anywhere (messages are built
    // only then).
    virtual bool Logging(int kind, int level) const;

    // Token level.
    void NextToken();
    void SkipLineEnds();
    void SkipToLineEnd();
    void SkipLine();
    void SkipSection();
    // Skips the rest of a section header line; when a loader stopped past the header,
    // nothing is skipped, so the section's first line is not lost.
    void SkipSectionHeaderLine();
    // Reads a section of items one after another, each by loadItem, until the next section
    // starts; a bad item is logged with the section's name and the rest still read.
    void LoadItemSection(uint8_t section, const std::string& name, const std::function<bool()>& loadItem);
    // A "*NAME*" header of a section this reader does not know (later releases and other
    // tools write some), at the start of a line where an item would start.
    bool AtUnknownSectionHeader() const;
    // Passes over such a section up to the next known one: a warning when it holds no
    // lines, an error naming how many lines are left out otherwise.
    void SkipUnknownSection();
    bool ReadInteger(int32_t& value);
    bool ReadNumber(double& value);
    bool ReadString(std::string& text);
    bool ReadNextString(std::string& text);
    // ReadString for a value that must stand on the current line: at a line end nothing
    // is taken, so the reader stays in step; false then.
    bool ReadStringOnLine(std::string& text);
    bool ReadNextNumber(double& value);
    bool ReadNextInteger(int32_t& value);
    bool TokenIs(std::string_view keyword);
    bool NextTokenIs(std::string_view keyword);
    bool TokenEquals(std::string_view keyword) const
    {
        return m_tokenKind != PadsToken::EndOfInput && platform::AsciiEqualNoCase(TokenText(), keyword);
    }
    void ReadRestOfLine(std::string& text);
    void ReadWholeLine(std::string& text);
    void CheckPrintableText(std::string_view text);
    void LogSectionFound(const std::string& name);
    void LogSectionFinished(bool ok, const std::string& name);
    void LogExpectedKeyword(const std::string& keyword);

    const std::string& Token() const
    {
        KeepToken();
        return m_token;
    }
    // The current token's text, valid until the next token is read.
    std::string_view TokenText() const { return m_tokenLazy ? m_tokenView : std::string_view(m_token); }
    uint8_t TokenKind() const { return m_tokenKind; }
    uint8_t SectionCode() const { return m_sectionCode; }
    int Line() const { return m_line; }
    int TokenColumn() const { return m_tokenColumn; }
    bool AtLineEnd() const { return m_tokenKind == PadsToken::LineEnd || m_tokenKind == PadsToken::EndOfInput; }
    bool AtEnd() const { return m_tokenKind == PadsToken::EndOfInput; }

    // Header and sections.
    bool LoadHeader();
    void LoadSections();
    void AssignPourOutlines();

    // Global settings, texts and labels.
    void LoadPcbSection();
    void LoadTextSection();
    bool LoadTextData(TPadsText& text);
    bool LoadLibraryText(TPADSFootPrint& decal);
    bool LoadLabels(TPADSLabelList& labels);
    bool LoadLabel(TPadsLabel& label);
    bool LoadTextJustification(TPadsText& text);
    void SkipReuseTag(TPADSItem& item);
    // The reuse tag at the current token (".REUSE." instance and tag) into `tag`.
    void SkipReuseTag(std::unique_ptr<TPadsReuseTag>& tag);

    // Drawing items.
    void LoadLinesSection();
    bool LoadLineItem();
    bool LoadDrawingPiece(TPadsAbstractComplexPolygon& owner);
    bool LoadLinePrimitive(TPadsAbstractPolygon& piece);

    // Decals, pad stacks and part types.
    void LoadDecalSection();
    bool LoadFootprint();
    void LoadDecalLibrary();
    bool LoadLibraryFootprint();
    bool LoadPinInfo(TPADSFootPrint& decal);
    bool LoadPadStack(TPadStack& stack);
    bool LoadPad(TPad& pad);
    bool GetViaKind(std::string_view name) const;
    void LoadPartTypeSection();
    bool LoadPartType();

    // Parts, jumpers, signals and routes.
    void LoadPartSection();
    bool LoadPart();
    void LoadJumperSection();
    bool LoadJumper();
    void LoadRouteSection();
    // Reads a signal header line into `values`; the signal, null when the line names none.
    TPadsSignal* LoadSignal(TPadsPinPairConnection& values);
    bool LoadConnectionHeader(TPadsSignal& signal, const TPadsPinPairConnection& values);
    bool LoadConnectionSegments(TPadsPinPairConnection& connection);
    // Reads one route line into a corner at the end of m_segments.
    bool LoadRouteSegment(const TPadsPinPairConnection& connection);
    // The via name at the current token into `segment`, read as a string.
    void ReadViaName(TPadsTrackOrArc& segment);
    void SkipSegmentReuseTag(TPadsTrackOrArc& segment);
    bool SkipUnknownPartConnection(const TPadsSignal& signal);
    bool InRouteSection() const;
    // "*SIGNAL*", or "*SIG*" as some programs write it.
    bool AtSignalHeader() const;
    bool AtPinToken() const;
    bool IsKnownPartPin(std::string_view text) const;

    // Vias, pours and clusters.
    void LoadViaSection();
    virtual bool LoadVia(const std::string& name);
    bool HasLegacyViaFormat() const;
    void LoadPourSection();
    bool LoadPour();
    bool LoadPourPolygon(TPadsPour& pour);
    bool LoadPourCorner(TPadsPourPolygon& polygon);
    void LoadClusterSection();
    bool LoadCluster();

    // Miscellaneous section.
    void LoadMiscSection();
    bool LoadLayerSection();
    bool LoadLayer(int32_t number);
    bool LoadLayerColors(TPadsLayer& layer);
    bool LoadCamSection();
    bool PassOverBlock();
    bool LoadCamDocumentList();
    bool LoadCamDocument();
    uint8_t ReadPlotType();
    uint8_t ReadCamDeviceType();

    // Design rules.
    virtual bool LoadRulesSection();
    // The "DATA { ... }" block after a rule block's keyword: items while nextItemStarts
    // answers true, then the closing brace.
    bool LoadRuleDataBlock(const std::function<bool()>& nextItemStarts, const std::function<void()>& loadItem);
    // After an item's "{": "<keyword> <value>" lines up to the closing brace.
    bool ReadRuleMembers(std::string_view keyword, std::vector<std::string>& members);
    bool LoadNetClasses();
    bool LoadNetClass();
    bool LoadGroups();
    bool LoadGroup();
    bool LoadDesignRules();
    virtual bool LoadRuleSet();
    bool LoadRuleScope(TPadsRule& rule, bool forScope, TPadsNetClass*& generatedClass);
    bool LoadClearanceRule(TPadsRule& rule);
    bool LoadRouteRule(TPadsRule& rule);
    bool LoadHighSpeedRule(TPadsRule& rule);
    bool LoadDifferentialPair();

protected:
    // Notes again whether the per-token events ("Loaded number ...") go anywhere; called
    // whenever the sink or the report changes and when an input begins.
    void RefreshLogging() { m_tokenEvents = Logging(PadsLog::Event, 4); }
    TPadsFileStructure* Design() const { return m_design; }
    TPADSPCBBoard& Board() const { return m_design->Board; }
    uint8_t FormatId() const { return m_design->FormatId; }
    std::string LineText() const { return std::to_string(m_line); }
    std::string ColumnText() const { return std::to_string(m_tokenColumn); }

private:
    // Character level.
    bool HaveChar() const { return m_haveChar; }
    // True when a byte waits at the read position, reading the next block of the
    // source when the bytes at hand are used up.
    bool Available() { return m_position < m_input.size() || Refill(); }
    bool Refill();
    void NextChar();
    void EndInput();
    void PassWhile(uint8_t stopMask, std::string* text);
    void SkipBlanks();
    void ScanToken();
    void PassToLineEnd();
    void PassLineEnd();
    void TakeLineEnd();
    // Passes up to `most` lines of two or four plain numbers ("-12", "3.5") from the line
    // end that is the current token, as ReadNumber would read them, in one scan of the
    // bytes; the line end of the last one becomes the current token. Answers how many
    // lines it passed: it stops before a line of anything else, before a line that does
    // not end in the bytes at hand, and at once when events of lines or tokens are logged.
    int64_t PassPlainNumberLines(int64_t most);
    // Reads the route lines from the line end that is the current token on, as
    // LoadRouteSegment would read them, in one scan of each line, for the lines that hold
    // what most route lines hold: plain numbers for the corner, layer, width and flags,
    // then a known via, an arc direction, "THERMAL" and "TEARDROP" with its pad and net
    // sides, in that order, each optional. The corners go to the end of m_segments and the
    // line end of the last line becomes the current token. Answers how many lines it read:
    // it stops before a line of anything else, before a line that does not end in the
    // bytes at hand, and at once when events of lines or tokens are logged.
    int64_t TakePlainRouteLines();
    // The rest of a pour's line after its name, which is the current token, read in one
    // scan as LoadPour reads it: the type, the place, the number of pieces and up to
    // three words, the rest of the line passed. The piece line after a pour's line or
    // after its corners likewise from its type on, as LoadPourPolygon reads it: two
    // counts, the width and the layer. The line's end becomes the current token. False,
    // with nothing read, when the line holds anything else, does not end in the bytes at
    // hand, or when events of tokens are logged.
    bool TakePlainPourLine(TPadsPour& pour);
    bool TakePlainPieceLine(TPadsPourPolygon& piece);
    // The first line of a label after its visibility, which is the current token, read in
    // one scan as LoadLabel reads it: the place, rotation, layer, size, mirror word,
    // justification and right-reading word. The line's end becomes the current token.
    // False, with nothing read, when the line holds anything else or a word LoadLabel
    // would report, does not end in the bytes at hand, or when events of tokens are logged.
    bool TakePlainLabelLine(TPadsLabel& label);
    bool LoadLabelLine(TPadsLabel& label);
    // The words of a label line; a word's place in its list is its value.
    static constexpr const char* kLabelVisibility[] = {"VALUE", "FULL_NAME", "NAME", "FULL_BOTH", "BOTH", "NONE"};
    static constexpr const char* kRightReading[] = {"NONE", "ORTHO", "ANGLED"};
    static constexpr const char* kJustifyColumns[] = {"LEFT", "CENTER", "RIGHT"};
    static constexpr const char* kJustifyRows[] = {"UP", "CENTER", "DOWN"};
    // Passes the tokens after the current one up to the line end in one scan of the bytes,
    // for a loop that reads its block token by token and acts only on `words`, on "}" and
    // on section headers: the line end becomes the next token read, as if each token had
    // been read. Does nothing when the current token or one after it could matter to such
    // a loop (it is one of those words or "}", starts with "*" or holds a byte that is not
    // printable), when the line does not end in the bytes at hand, or when events of
    // tokens are logged.
    void PassOtherWordsOfLine(std::initializer_list<std::string_view> words);
    // Passes the rest of the line from `at` (the line starting at `start`, where the
    // current character stands) and its CR LF or LF, as SkipToLineEnd would; false, with
    // nothing passed, when the line end is another or the next line's first character is
    // not at hand.
    bool TakeLineEndAt(std::size_t start, std::size_t at);
    bool AtLineEndChar() const { return m_haveChar && (m_ch == '\r' || m_ch == '\n'); }
    bool PassLineEndAt(std::size_t start, std::size_t at);
    // Whether the scans that pass lines straight from the bytes at hand may run: the
    // current character is the last byte read and no one watches the tokens.
    bool FastScanAllowed() const
    {
        return m_haveChar && m_position != 0 && m_input[m_position - 1] == m_ch && !m_tokenEvents;
    }
    void Classify();

    bool ReadRuleBody(TPadsRule& rule, uint8_t ruleType);

    IPadsMessageSink* m_sink = nullptr;
    char m_ch = 0;
    bool m_haveChar = false;
    std::string m_fileName;
    TPadsFileStructure* m_design = nullptr;
    uint8_t m_sectionCode = PadsSection::None;
    // The current token: its text is m_tokenView (into the bytes at hand or a constant)
    // while m_tokenLazy is set, and m_token otherwise.
    void KeepToken() const;
    mutable std::string m_token;
    std::string_view m_tokenView;
    mutable bool m_tokenLazy = false;
    uint8_t m_tokenKind = 0;
    // The value of a number token, parsed once when the token is classified.
    int32_t m_tokenInteger = 0;
    double m_tokenNumber = 0;
    // The bytes at hand and the read position in them; further bytes come from m_source.
    std::string m_input;
    // Where the last line feed of the bytes at hand lies (npos when they hold none): a line
    // from a position up to it ends at hand, which the scans of whole lines ask line by line.
    std::size_t m_lastLineFeed = std::string::npos;
    std::size_t m_position = 0;
    std::FILE* m_source = nullptr;
    std::size_t m_blockSize = 1 << 16;
    bool m_inputEnded = false;
    int m_endByteLine = 0;
    bool m_sourceFailed = false;
    int32_t m_generatedClassCounter = 1;
    int m_column = 0;
    int m_tokenColumn = 0;
    int m_line = 1;
    int32_t m_currentRouteLayer = 0;
    bool m_pendingNetClass = false;
    bool m_pieceLineStyles = false;
    bool m_tokenEvents = false;
    bool m_fillPiecesKept = true;
    // Whether the pieces of the pour being read are kept.
    bool m_pourPiecesKept = true;
    // The corners of the connection being read, moved to it in one block when it ends;
    // the memory serves every connection in turn.
    std::vector<TPadsTrackOrArc> m_segments;
    // The names of the pours left out (see SetFillPiecesKept).
    PadsNameSet m_fillPourNames;
};
