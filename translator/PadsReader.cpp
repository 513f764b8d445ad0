#include "translator/PadsReader.h"

#include "RTL/Rt_Util.h"
#include "translator/PADSUtils.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace {

struct SectionKeyword {
    const char* Token;
    uint8_t Code;
};
constexpr SectionKeyword kSections[] = {
    {"*PCB*", PadsSection::Pcb},       {"*TEXT*", PadsSection::Text},
    {"*LINES*", PadsSection::Lines},   {"*CLUSTER*", PadsSection::Cluster},
    {"*VIA*", PadsSection::Via},       {"*PARTDECAL*", PadsSection::PartDecal},
    {"*PARTTYPE*", PadsSection::PartType}, {"*PART*", PadsSection::Part},
    {"*JUMPER*", PadsSection::Jumper}, {"*CONNECTION*", PadsSection::Connection},
    {"*ROUTE*", PadsSection::Route},   {"*MISC*", PadsSection::Misc},
    {"*POUR*", PadsSection::Pour},     {"*TESTPOINT*", PadsSection::TestPoint},
    {"*END*", PadsSection::End},
};

constexpr const char* kLineEndText = "**CRLF**";

constexpr bool IsBlank(char c)
{
    return c == '\0' || c == '\t' || c == ' ';
}

constexpr bool EndsToken(char c)
{
    return IsBlank(c) || c == '\n' || c == '\r' || c == 26;
}

// Whole decimal numbers with an optional sign that fit 32 bits: one "+" may come first,
// then "-" and the digits, as std::from_chars reads them. Hexadecimal forms ("$1F",
// "0x10") are names in PADS files, not numbers.
bool ParseInteger(std::string_view text, int32_t& value)
{
    std::size_t at = 0;
    if (at < text.size() && text[at] == '+')
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    if (at == text.size())
        return false;
    // Nine digits or fewer fit 32 bits whatever they are: most numbers of a file, read
    // without a test of the sum per digit.
    if (text.size() - at <= 9) {
        uint32_t small = 0;
        for (; at < text.size(); ++at) {
            const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
            if (digit > 9)
                return false;
            small = small * 10 + digit;
        }
        value = negative ? -static_cast<int32_t>(small) : static_cast<int32_t>(small);
        return true;
    }
    // Beyond 2^31 the value fits no int32_t; stopping there keeps the sum from overflowing.
    constexpr uint64_t kLimit = uint64_t{1} << 31;
    uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const unsigned digit = static_cast<unsigned char>(text[at]) - unsigned{'0'};
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
        if (magnitude > kLimit)
            return false;
    }
    if (!negative && magnitude == kLimit)
        return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

// Decimal numbers with "." as the decimal point and an optional exponent, whatever the
// locale; "inf", "nan" and hexadecimal forms are names.
bool ParseNumber(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool Has(const std::string& upper, const char* part)
{
    return upper.find(part) != std::string::npos;
}

// The number after the first "-V" that a digit follows: major version, and minor
// version in tenths (V1.5 gives 1 and 5); false when there is none.
bool ParseVersion(const std::string& upper, int& major, int& minor)
{
    for (std::size_t at = upper.find("-V"); at != std::string::npos; at = upper.find("-V", at + 1)) {
        std::size_t p = at + 2;
        if (p >= upper.size() || upper[p] < '0' || upper[p] > '9')
            continue;
        major = 0;
        while (p < upper.size() && upper[p] >= '0' && upper[p] <= '9' && major < 100000)
            major = major * 10 + (upper[p++] - '0');
        minor = 0;
        if (p + 1 < upper.size() && upper[p] == '.' && upper[p + 1] >= '0' && upper[p + 1] <= '9')
            minor = upper[p + 1] - '0';
        return true;
    }
    return false;
}

uint8_t PowerPcbFormat(bool hasVersion, int major, int minor)
{
    if (!hasVersion)
        return 19;
    switch (major) {
    case 1:
        return 12;
    case 2:
        return 13;
    case 3:
        return minor >= 5 ? 15 : 14;
    case 4:
        return 16;
    case 5:
        return 17;
    case 2005:
        return 18;
    default:
        // Every later release (V2007, V9, V10 ...) keeps the newest known layout.
        return 19;
    }
}

}  // namespace

bool ContainsKeyword(std::string_view keyword, std::string_view text)
{
    for (std::size_t at = 0; at + keyword.size() <= text.size(); ++at) {
        if (platform::AsciiEqualNoCase(text.substr(at, keyword.size()), keyword))
            return true;
    }
    return false;
}

PadsHeaderInfo ClassifyPadsHeader(std::string_view token)
{
    const std::string upper = Upper(token);
    PadsHeaderInfo info;
    int major = 0;
    int minor = 0;
    const bool hasVersion = ParseVersion(upper, major, minor);
    if (hasVersion)
        info.Version = major;

    if (Has(upper, "PADS-LIBRARY-PCB-DECALS")) {
        if (hasVersion && major >= 4)
            info.FormatId = 6;
    } else if (Has(upper, "PADS-PCB")) {
        info.FormatId = hasVersion && major == 5 ? 5 : 4;
    } else if (Has(upper, "PADS2000")) {
        info.FormatId = !hasVersion ? 1 : major == 3 ? 2 : major == 4 ? 3 : 1;
    } else if (Has(upper, "PERFORM")) {
        info.FormatId = hasVersion && major == 6 ? 8 : 7;
    } else if (Has(upper, "POWERPCB")) {
        info.FormatId = PowerPcbFormat(hasVersion, major, minor);
    }

    info.LargeLayerFile = Has(upper, "250L");
    if (info.FormatId == 6) {
        info.Units = PadsUnits::Mils;
    } else {
        struct UnitWord {
            const char* Word;
            uint8_t Code;
        };
        static constexpr UnitWord kUnits[] = {
            {"BASIC", PadsUnits::Basic}, {"MILS", PadsUnits::Mils},
            {"METRIC", PadsUnits::Metric}, {"INCHES", PadsUnits::Inches}};
        for (const UnitWord& u : kUnits) {
            if (Has(upper, u.Word)) {
                info.Units = u.Code;
                break;
            }
        }
    }
    return info;
}

TPADSReader::TPADSReader() = default;

bool TPADSReader::Logging(int kind, int) const
{
    return m_sink != nullptr && kind >= PadsLog::Event && kind <= PadsLog::Error;
}

void TPADSReader::Log(const std::string& message, int kind, int)
{
    if (!m_sink)
        return;
    int severity = -1;
    switch (kind) {
    case PadsLog::Event:
        severity = 2;
        break;
    case PadsLog::Warning:
        severity = 1;
        break;
    case PadsLog::Error:
        severity = 0;
        break;
    default:
        return;
    }
    if (!m_sink->AddMessage(severity, message))
        throw std::runtime_error("The message sink refused a message");
}

// ---- Character level -------------------------------------------------------------

void TPADSReader::KeepToken() const
{
    if (m_tokenLazy) {
        m_token.assign(m_tokenView);
        m_tokenLazy = false;
    }
}

bool TPADSReader::Refill()
{
    if (m_inputEnded || !m_source)
        return false;
    // The current token may lie in the bytes about to be replaced.
    KeepToken();
    m_input.resize(m_blockSize);
    const std::size_t got = std::fread(m_input.data(), 1, m_blockSize, m_source);
    m_input.resize(got);
    m_lastLineFeed = m_input.rfind('\n');
    m_position = 0;
    if (got > 0)
        return true;
    m_sourceFailed = std::ferror(m_source) != 0;
    m_source = nullptr;
    return false;
}

// The input ends at the end of its bytes or at an end-of-file byte (Ctrl-Z), whose line
// is kept for the message that the file ended early.
void TPADSReader::EndInput()
{
    if (!m_inputEnded && m_position < m_input.size() && m_input[m_position] == 26)
        m_endByteLine = m_line;
    m_haveChar = false;
    m_inputEnded = true;
}

void TPADSReader::NextChar()
{
    if (m_haveChar) {
        // A line feed, or a carriage return that neither a line feed nor another carriage
        // return follows, ends a line: CR LF, CR CR LF and lone CR or LF are one line end each.
        bool lineEnd = m_ch == '\n';
        if (m_ch == '\r')
            lineEnd = !Available() || (m_input[m_position] != '\n' && m_input[m_position] != '\r');
        if (lineEnd) {
            ++m_line;
            m_column = 0;
        } else {
            ++m_column;
        }
    }
    // The old end-of-file mark ends the input as the end of the bytes does.
    if (m_inputEnded || !Available() || m_input[m_position] == 26) {
        EndInput();
        return;
    }
    m_ch = m_input[m_position++];
    m_haveChar = true;
}

// Character classes for the scans of PassWhile (each scan stops at the classes of its
// mask) and for the check of printable text.
namespace {
constexpr uint8_t kStopsBlanks = 1;   // anything but a blank
constexpr uint8_t kStopsToken = 2;    // a blank, a line end or the end-of-file mark
constexpr uint8_t kStopsLine = 4;     // a line end or the end-of-file mark
constexpr uint8_t kNotPrintable = 8;  // a control character other than a blank or a line end, or above ASCII

struct CharClasses {
    uint8_t Stops[256] = {};
    constexpr CharClasses()
    {
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            if (!IsBlank(ch))
                Stops[c] |= kStopsBlanks;
            if (EndsToken(ch))
                Stops[c] |= kStopsToken;
            if (ch == '\r' || ch == '\n' || c == 26)
                Stops[c] |= kStopsLine;
            const bool printable = c == 0 || c == 9 || c == 10 || c == 13 || c == 26 || (c >= 32 && c <= 126);
            if (!printable)
                Stops[c] |= kNotPrintable;
        }
    }
};
constexpr CharClasses kCharClasses;

bool Stops(char c, uint8_t mask)
{
    return (kCharClasses.Stops[static_cast<unsigned char>(c)] & mask) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first byte from `p` on that is no digit. Eight bytes a step while eight lie before
// `end`; the scan also stops at a byte that is no digit before `end`, which must exist.
const char* PassDigits(const char* p, const char* end)
{
    constexpr uint64_t kZeros = 0x3030303030303030ull;
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kAboveNine = 0x7676767676767676ull;  // 0x80 - 10 in each byte
    while (end - p >= 8) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, p, sizeof chunk);
        // Each byte minus '0'; its high bit is set below when the byte is no digit.
        const uint64_t offsets = chunk ^ kZeros;
        const uint64_t others = (((offsets & kLow7) + kAboveNine) | offsets) & kHigh;
        if (others != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return p + std::countr_zero(others) / 8;
            break;
        }
        p += 8;
    }
    while (IsDigit(*p))
        ++p;
    return p;
}

// The end of the plain number at `at`: an optional minus, digits, and a point with digits
// after it, short enough that no value is out of range. `at` itself when there is none.
// A line feed must follow somewhere after `at` and before `end`: it ends the scan.
const char* PlainNumberEnd(const char* at, const char* end)
{
    const char* p = at;
    if (*p == '-')
        ++p;
    const char* const digits = p;
    p = PassDigits(p, end);
    if (p == digits)
        return at;
    if (*p == '.') {
        const char* const decimals = ++p;
        p = PassDigits(p, end);
        if (p == decimals)
            return at;
    }
    return p - at <= 24 ? p : at;
}
}  // namespace

// The characters from the current one on up to one of the classes in `stopMask`, in one
// pass over the bytes at hand: none of them ends a line, so each moves the column on by
// one. The current character is then the first one that stops the scan (the end-of-file
// mark stops every scan). The passed characters are added to `text` when one is given.
void TPADSReader::PassWhile(uint8_t stopMask, std::string* text)
{
    if (!m_haveChar || Stops(m_ch, stopMask))
        return;
    if (text)
        text->push_back(m_ch);
    int passed = 1;
    for (;;) {
        const char* data = m_input.data();
        const std::size_t size = m_input.size();
        std::size_t p = m_position;
        while (p < size && !Stops(data[p], stopMask))
            ++p;
        if (text)
            text->append(data + m_position, p - m_position);
        passed += static_cast<int>(p - m_position);
        m_position = p;
        if (p < size || !Refill())
            break;
    }
    m_column += passed;
    // As NextChar reads the next character once the counters have moved.
    if (m_inputEnded || !Available() || m_input[m_position] == 26) {
        EndInput();
        return;
    }
    m_ch = m_input[m_position++];
}

void TPADSReader::SkipBlanks()
{
    if (!m_haveChar || !IsBlank(m_ch))
        return;
    // One blank between two tokens, the common case, is passed here.
    if (m_position < m_input.size() && Stops(m_input[m_position], kStopsBlanks) && m_input[m_position] != 26) {
        ++m_column;
        m_ch = m_input[m_position++];
        return;
    }
    PassWhile(kStopsBlanks, nullptr);
}

// The token from the current character on. The current character is the byte before
// the read position, so a token that ends inside the bytes at hand is copied in one go.
void TPADSReader::ScanToken()
{
    const char* data = m_input.data();
    const std::size_t size = m_input.size();
    std::size_t p = m_position;
    while (p < size && !Stops(data[p], kStopsToken))
        ++p;
    if (p < size && m_position > 0 && data[m_position - 1] == m_ch) {
        const std::size_t length = p - m_position + 1;
        // Taken from the bytes at hand; copied only when it is asked for as a string.
        m_tokenView = std::string_view(data + m_position - 1, length);
        m_tokenLazy = true;
        m_column += static_cast<int>(length);
        if (data[p] == 26) {
            m_position = p;
            EndInput();
        } else {
            m_ch = data[p];
            m_position = p + 1;
        }
        return;
    }
    m_tokenLazy = false;
    m_token.clear();
    PassWhile(kStopsToken, &m_token);
}

// Passes the characters up to the next line end (or the end of the input).
void TPADSReader::PassToLineEnd()
{
    PassWhile(kStopsLine, nullptr);
}

// Passes one line end: carriage returns, then at most one line feed.
void TPADSReader::PassLineEnd()
{
    // CR LF or LF with the next line's first character at hand, the common case, is
    // passed here as NextChar would pass it.
    if (m_haveChar && !m_inputEnded && (m_ch == '\r' || m_ch == '\n')) {
        const std::size_t next = m_ch == '\r' ? m_position + 1 : m_position;
        const bool crLf = m_ch == '\n' || (m_position < m_input.size() && m_input[m_position] == '\n');
        if (crLf && next < m_input.size() && m_input[next] != 26) {
            ++m_line;
            m_column = 0;
            m_ch = m_input[next];
            m_position = next + 1;
            return;
        }
    }
    if (m_haveChar && m_ch == '\r') {
        while (m_haveChar && m_ch == '\r')
            NextChar();
        if (m_haveChar && m_ch == '\n')
            NextChar();
    } else if (m_haveChar && m_ch == '\n') {
        NextChar();
    }
}

// Takes CR LF, CR CR LF, a lone CR or a lone LF as the line end and makes it the current token.
void TPADSReader::TakeLineEnd()
{
    const int column = m_column;
    PassLineEnd();
    m_tokenView = kLineEndText;
    m_tokenLazy = true;
    m_tokenKind = PadsToken::LineEnd;
    m_tokenColumn = column;
    SkipBlanks();
}

int64_t TPADSReader::PassPlainNumberLines(int64_t most)
{
    if (m_tokenKind != PadsToken::LineEnd || !FastScanAllowed() || Logging(PadsLog::Event, 3))
        return 0;
    const char* const data = m_input.data();
    const char* const end = data + m_input.size();
    int64_t passed = 0;
    // Each line starts at the current character, its first one after the blanks; it is
    // scanned only when its line feed is at hand, which then ends every scan of it.
    while (passed < most) {
        const char* const start = data + m_position - 1;
        if (m_lastLineFeed == std::string::npos || m_lastLineFeed < m_position - 1)
            return passed;
        const char* p = start;
        int numbers = 0;
        for (;;) {
            const char* const number = PlainNumberEnd(p, end);
            if (number == p || !Stops(*number, kStopsToken) || *number == 26)
                return passed;
            ++numbers;
            p = number;
            while (IsBlank(*p))
                ++p;
            if (*p == '\r' || *p == '\n')
                break;
        }
        if ((numbers != 2 && numbers != 4) ||
            !PassLineEndAt(static_cast<std::size_t>(start - data), static_cast<std::size_t>(p - data)))
            return passed;
        ++passed;
    }
    return passed;
}

namespace {

// The tokens of one line of the bytes at hand, each with the blanks after it. A line
// feed at or after the start ends every scan, so that the scans need no other bound.
struct LineTokens {
    const char* Data;
    std::size_t At;

    // The line from `start` when a line feed follows it in the bytes at `data`, whose last
    // line feed lies at `lastLineFeed` (npos when they hold none).
    static bool AtHand(const char* data, std::size_t lastLineFeed, std::size_t start, LineTokens& line)
    {
        if (lastLineFeed == std::string::npos || start > lastLineFeed)
            return false;
        line = LineTokens{data, start};
        return true;
    }

    // The next token; empty at the line end and at an end-of-file mark.
    std::string_view Take()
    {
        const std::size_t begin = At;
        while (!Stops(Data[At], kStopsToken))
            ++At;
        const std::string_view token(Data + begin, At - begin);
        PassBlanks();
        return token;
    }
    void PassBlanks()
    {
        while (IsBlank(Data[At]))
            ++At;
    }

    // A whole number of up to nine digits, read as it is scanned, with the blanks after
    // it; nothing is passed for any other token.
    bool ShortInteger(int32_t& value)
    {
        std::size_t p = At;
        const bool negative = Data[p] == '-';
        if (negative)
            ++p;
        const std::size_t digits = p;
        uint32_t magnitude = 0;
        while (IsDigit(Data[p]) && p - digits < 10)
            magnitude = magnitude * 10 + static_cast<uint32_t>(Data[p++] - '0');
        if (p == digits || p - digits > 9 || !Stops(Data[p], kStopsToken))
            return false;
        value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
        At = p;
        PassBlanks();
        return true;
    }
    // The next token as ReadInteger and ReadNumber take it.
    bool Integer(int32_t& value) { return ShortInteger(value) || ParseInteger(Take(), value); }
    bool Number(double& value);
};

// A number token as the token classes read it: ReadNumber's value of it.
bool TokenNumber(std::string_view token, double& value);

bool LineTokens::Number(double& value)
{
    int32_t whole = 0;
    if (ShortInteger(whole)) {
        value = whole;
        return true;
    }
    return TokenNumber(Take(), value);
}

// A number token as the token classes read it: ReadNumber's value of it.
bool TokenNumber(std::string_view token, double& value)
{
    if (token.empty() || !(IsDigit(token[0]) || token[0] == '-' || token[0] == '+' || token[0] == '.'))
        return false;
    int32_t whole = 0;
    if (ParseInteger(token, whole)) {
        value = whole;
        return true;
    }
    return ParseNumber(token, value);
}

// A word that the token classes would take as a plain string: printable, no section,
// remark or signal keyword.
bool PlainWord(std::string_view token)
{
    if (token.empty() || token.front() == '*')
        return false;
    for (char c : token) {
        if (Stops(c, kNotPrintable))
            return false;
    }
    return true;
}

bool WordIs(std::string_view token, std::string_view word)
{
    return platform::AsciiEqualNoCase(token, word);
}

bool RouteMarker(std::string_view token)
{
    return WordIs(token, "THERMAL") || WordIs(token, "TEARDROP") || WordIs(token, "CCW") || WordIs(token, "CW");
}

// Whether the token at the read position, if any, is one that the token classes take
// without another effect; nothing is passed. The rest of a line is passed unread, but
// its first token is read as the next token before the line is left.
bool NextTokenIsPlain(LineTokens line)
{
    const std::string_view token = line.Take();
    return token.empty() || PlainWord(token);
}

// The two sizes after a teardrop side's letter.
bool TeardropSizes(LineTokens& line, double& first, double& second)
{
    return line.Number(first) && line.Number(second);
}

}  // namespace

int64_t TPADSReader::TakePlainRouteLines()
{
    if (m_tokenKind != PadsToken::LineEnd || !FastScanAllowed() || Logging(PadsLog::Event, 3))
        return 0;
    const char* data = m_input.data();
    int64_t taken = 0;
    for (;; ++taken) {
        const std::size_t start = m_position - 1;
        LineTokens line{};
        if (!LineTokens::AtHand(data, m_lastLineFeed, start, line))
            return taken;
        TPadsTrackOrArc& corner = m_segments.emplace_back();
        const auto refuse = [this, taken] {
            m_segments.pop_back();
            return taken;
        };
        if (!line.Number(corner.X) || !line.Number(corner.Y) || !line.Integer(corner.Layer) ||
            !line.Number(corner.Width) || !line.Integer(corner.SegmentFlags))
            return refuse();
        std::string_view token = line.Take();
        if (!token.empty() && !RouteMarker(token)) {
            if (!PlainWord(token) || !Board().FindVia(token))
                return refuse();
            corner.ViaName = Board().ViaSpelling(token);
            token = line.Take();
        }
        if (WordIs(token, "CW") || WordIs(token, "CCW")) {
            corner.ArcDirection = token;
            token = line.Take();
        }
        if (WordIs(token, "THERMAL")) {
            corner.Thermal = true;
            token = line.Take();
        }
        if (WordIs(token, "TEARDROP")) {
            corner.Teardrop = true;
            token = line.Take();
            if (WordIs(token, "P")) {
                corner.PadSideTeardrop = true;
                TPadsTrackOrArc::TeardropSizes& sizes = corner.Teardrops();
                if (!TeardropSizes(line, sizes.PadSide1, sizes.PadSide2))
                    return refuse();
                token = line.Take();
            }
            if (WordIs(token, "N")) {
                corner.NetSideTeardrop = true;
                TPadsTrackOrArc::TeardropSizes& sizes = corner.Teardrops();
                if (!TeardropSizes(line, sizes.NetSide1, sizes.NetSide2))
                    return refuse();
                token = line.Take();
            }
        }
        // Anything more (jumpers, reuse tags, teardrop texts) is read token by token.
        const std::size_t p = line.At;
        if (!token.empty() || (data[p] != '\r' && data[p] != '\n'))
            return refuse();
        if (!PassLineEndAt(start, p))
            return refuse();
        if (corner.Teardrop)
            Design()->TeardropsFound = true;
        if (corner.Layer <= Design()->MaxAssociatedLayer)
            Board().NoteLayer(corner.Layer);
    }
}

// The line end after `line.At`, passed as SkipToLineEnd passes it, with the first
// character of the next line at hand: false when it is no CR LF or LF or lies beyond
// the bytes at hand. The line end becomes the current token.
bool TPADSReader::TakeLineEndAt(std::size_t start, std::size_t at)
{
    const char* data = m_input.data();
    const std::size_t size = m_input.size();
    std::size_t p = at;
    while (p < size && !Stops(data[p], kStopsLine))
        ++p;
    if (p == size || data[p] == 26 || !PassLineEndAt(start, p))
        return false;
    m_tokenKind = PadsToken::LineEnd;
    m_tokenView = kLineEndText;
    m_tokenLazy = true;
    return true;
}

// The line end at `at` of the line whose first character is at `start`, when it is CR LF
// or LF (other line ends are left to NextChar's rules) with the next line's first
// character, after its blanks, in the bytes at hand: passed, that character made the
// current one and the line end's column kept as the token's. False, with nothing
// changed, otherwise.
bool TPADSReader::PassLineEndAt(std::size_t start, std::size_t at)
{
    const char* data = m_input.data();
    const std::size_t size = m_input.size();
    std::size_t p = at;
    if (data[p] == '\r' && p + 1 < size && data[p + 1] == '\n')
        ++p;
    if (data[p] != '\n')
        return false;
    std::size_t next = p + 1;
    while (next < size && IsBlank(data[next]))
        ++next;
    if (next == size || data[next] == 26)
        return false;
    m_tokenColumn = m_column + static_cast<int>(at - start);
    ++m_line;
    m_column = static_cast<int>(next - (p + 1));
    m_ch = data[next];
    m_position = next + 1;
    return true;
}

bool TPADSReader::TakePlainPourLine(TPadsPour& pour)
{
    if (m_tokenKind == PadsToken::LineEnd || m_tokenKind == PadsToken::EndOfInput || !FastScanAllowed() ||
        AtLineEndChar())
        return false;
    const std::size_t start = m_position - 1;
    LineTokens line{};
    if (!LineTokens::AtHand(m_input.data(), m_lastLineFeed, start, line))
        return false;
    const std::string_view type = line.Take();
    double x = 0, y = 0;
    int32_t pieces = 0;
    if (!PlainWord(type) || !line.Number(x) || !line.Number(y) || !line.Integer(pieces))
        return false;
    std::string_view words[3];
    for (std::string_view& word : words) {
        word = line.Take();
        if (word.empty())
            break;
        if (!PlainWord(word))
            return false;
    }
    // The token after the last word read is still looked at, as the next token is.
    if (!words[2].empty() && !NextTokenIsPlain(line))
        return false;
    // The name stays in the bytes at hand or the kept token while the line end is passed.
    const std::string_view name = TokenText();
    if (!TakeLineEndAt(start, line.At))
        return false;
    pour.Name.assign(name);
    pour.PourType.assign(type);
    pour.X = x;
    pour.Y = y;
    pour.PieceCount = pieces;
    pour.PourFlags.assign(words[0]);
    pour.PourOwner.assign(words[1]);
    pour.SignalName.assign(words[2]);
    return true;
}

bool TPADSReader::TakePlainPieceLine(TPadsPourPolygon& piece)
{
    if (m_tokenKind == PadsToken::LineEnd || m_tokenKind == PadsToken::EndOfInput || !FastScanAllowed() ||
        AtLineEndChar())
        return false;
    const std::size_t start = m_position - 1;
    LineTokens line{};
    if (!LineTokens::AtHand(m_input.data(), m_lastLineFeed, start, line))
        return false;
    int32_t corners = 0, arcs = 0, layer = 0;
    double width = 0;
    if (!line.Integer(corners) || !line.Integer(arcs) || !line.Number(width) || !line.Integer(layer) ||
        !NextTokenIsPlain(line))
        return false;
    const std::string_view type = TokenText();
    if (!TakeLineEndAt(start, line.At))
        return false;
    piece.PourPieceType.assign(type);
    piece.CornerCount = corners;
    piece.ArcCount = arcs;
    piece.Width = width;
    piece.Layer = layer;
    return true;
}

bool TPADSReader::TakePlainLabelLine(TPadsLabel& label)
{
    if (m_tokenKind == PadsToken::LineEnd || m_tokenKind == PadsToken::EndOfInput || !FastScanAllowed() ||
        AtLineEndChar())
        return false;
    const int visibility = WordIndex(TokenText(), kLabelVisibility);
    if (visibility < 0)
        return false;
    const std::size_t start = m_position - 1;
    LineTokens line{};
    if (!LineTokens::AtHand(m_input.data(), m_lastLineFeed, start, line))
        return false;
    double x = 0, y = 0, rotation = 0, height = 0, width = 0;
    int32_t layer = 0;
    if (!line.Number(x) || !line.Number(y) || !line.Number(rotation) || !line.Integer(layer) ||
        !line.Number(height) || !line.Number(width))
        return false;
    const std::string_view mirror = line.Take();
    const bool mirrored = WordIs(mirror, "1") || WordIs(mirror, "M");
    if (!mirrored && !WordIs(mirror, "0") && !WordIs(mirror, "N"))
        return false;
    // The words after the mirror word: the justification's two (from format 14 on) and
    // the right-reading word, each only while the line goes on.
    std::string_view words[3];
    std::size_t count = 0;
    for (std::string_view word = line.Take(); !word.empty(); word = line.Take()) {
        if (count == std::size(words) || !PlainWord(word))
            return false;
        words[count++] = word;
    }
    const std::size_t justifying = FormatId() < 14 ? 0 : std::min<std::size_t>(count, 2);
    int column = -1, row = -1;
    if (justifying > 0) {
        column = WordIndex(words[0], kJustifyColumns);
        if (column < 0)
            return false;
        if (justifying == 2)
            row = WordIndex(words[1], kJustifyRows);
    }
    int rightReading = -1;
    if (count > justifying) {
        if (count > justifying + 1)
            return false;
        rightReading = WordIndex(words[justifying], kRightReading);
        if (rightReading < 0)
            return false;
    }
    if (!TakeLineEndAt(start, line.At))
        return false;
    label.Visibility = static_cast<uint8_t>(visibility);
    label.X = x;
    label.Y = y;
    label.Rotation = rotation;
    label.Layer = layer;
    label.Height = height;
    label.Width = width;
    label.Mirrored = mirrored;
    if (row >= 0)
        label.Justification = static_cast<uint8_t>(column * 3 + row + 1);
    if (rightReading >= 0)
        label.RightReading = static_cast<uint8_t>(rightReading);
    return true;
}

void TPADSReader::PassOtherWordsOfLine(std::initializer_list<std::string_view> words)
{
    if (m_tokenKind != PadsToken::String && m_tokenKind != PadsToken::Integer && m_tokenKind != PadsToken::Number)
        return;
    if (!FastScanAllowed() || AtLineEndChar())
        return;
    const auto matters = [&words](std::string_view token) {
        if (token.empty() || token.front() == '*' || token == "}")
            return true;
        for (std::string_view word : words) {
            if (token.size() == word.size() && TextEquals(token, word))
                return true;
        }
        return false;
    };
    if (matters(TokenText()))
        return;
    const char* data = m_input.data();
    const std::size_t size = m_input.size();
    const std::size_t start = m_position - 1;
    std::size_t p = start;
    for (;;) {
        const std::size_t begin = p;
        while (p < size && !Stops(data[p], kStopsToken | kNotPrintable))
            ++p;
        if (p == size || Stops(data[p], kNotPrintable) || data[p] == 26)
            return;
        if (matters(std::string_view(data + begin, p - begin)))
            return;
        while (p < size && IsBlank(data[p]))
            ++p;
        if (p == size || data[p] == 26)
            return;
        if (data[p] == '\r' || data[p] == '\n')
            break;
    }
    m_column += static_cast<int>(p - start);
    m_ch = data[p];
    m_position = p + 1;
}

// Tokens are told apart by their first byte: keywords of sections and remarks start
// with "*", block keywords with a letter, numbers with a digit, a sign or a point. A
// number is parsed once here and kept for ReadInteger and ReadNumber.
void TPADSReader::Classify()
{
    const std::string_view t = TokenText();
    const char first = t.empty() ? '\0' : t.front();
    if (first == '*') {
        if (TextEquals(t, "*REMARK*")) {
            m_tokenKind = PadsToken::Remark;
            return;
        }
        for (const SectionKeyword& s : kSections) {
            if (t == s.Token) {
                m_tokenKind = PadsToken::SectionHeader;
                m_sectionCode = s.Code;
                return;
            }
        }
        if (TextEquals(t, "*SIGNAL*") || TextEquals(t, "*SIG*")) {
            m_tokenKind = PadsToken::BlockKeyword;
            return;
        }
    } else if (first == 'S' || first == 's' || first == 'P' || first == 'p') {
        if ((t.size() == 6 && TextEquals(t, "SIGPIN")) || (t.size() == 3 && TextEquals(t, "PAD"))) {
            m_tokenKind = PadsToken::BlockKeyword;
            return;
        }
    } else if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
        if (ParseInteger(t, m_tokenInteger)) {
            m_tokenKind = PadsToken::Integer;
            m_tokenNumber = m_tokenInteger;
            return;
        }
        if (ParseNumber(t, m_tokenNumber)) {
            m_tokenKind = PadsToken::Number;
            return;
        }
    }
    m_tokenKind = PadsToken::String;
    CheckPrintableText(t);
}

// ---- Token level -----------------------------------------------------------------

void TPADSReader::NextToken()
{
    for (;;) {
        SkipBlanks();
        if (!m_haveChar) {
            if (m_endByteLine > 0 && Logging(PadsLog::Error, 1))
                Log("An end-of-file byte (Ctrl-Z) in line " + std::to_string(m_endByteLine) +
                        " ends the input before *END*; the rest of the file is not read: " + m_fileName,
                    PadsLog::Error, 1);
            else if (Logging(PadsLog::Error, 1))
                Log("End of file was reached before *END* token, invalid file:  " + m_fileName, PadsLog::Error, 1);
            m_tokenKind = PadsToken::EndOfInput;
            m_sectionCode = PadsSection::End;
            return;
        }
        if (AtLineEndChar()) {
            TakeLineEnd();
            return;
        }
        ScanToken();
        Classify();
        m_tokenColumn = m_column - static_cast<int>(TokenText().size());
        SkipBlanks();
        if (m_tokenKind != PadsToken::Remark)
            return;
        SkipToLineEnd();
        return;
    }
}

void TPADSReader::SkipLineEnds()
{
    while (m_tokenKind == PadsToken::LineEnd)
        NextToken();
}

void TPADSReader::SkipToLineEnd()
{
    if (m_tokenKind == PadsToken::LineEnd || m_tokenKind == PadsToken::EndOfInput)
        return;
    PassToLineEnd();
    NextToken();
}

void TPADSReader::SkipLine()
{
    if (m_tokenKind == PadsToken::EndOfInput)
        return;
    if (AtLineEndChar()) {
        // The line end counts as the one character: CR LF is passed whole.
        PassLineEnd();
    } else if (m_haveChar) {
        NextChar();
    }
    PassToLineEnd();
    NextToken();
}

void TPADSReader::SkipSection()
{
    if (m_sectionCode == PadsSection::End) {
        SkipToLineEnd();
        return;
    }
    do {
        NextToken();
    } while (m_tokenKind != PadsToken::SectionHeader && m_sectionCode != PadsSection::End &&
             m_tokenKind != PadsToken::EndOfInput);
}

void TPADSReader::SkipSectionHeaderLine()
{
    if (m_tokenKind == PadsToken::SectionHeader)
        SkipToLineEnd();
}

bool TPADSReader::ReadInteger(int32_t& value)
{
    if (m_tokenKind == PadsToken::Integer) {
        value = m_tokenInteger;
        if (m_tokenEvents)
            Log("Loaded integer from position " + ColumnText() + " in line: " + LineText() + ".", PadsLog::Event, 4);
        NextToken();
        return true;
    }
    if (Logging(PadsLog::Error, 1))
        Log("Expected integer in line: " + LineText() + " at position " + ColumnText(), PadsLog::Error, 1);
    SkipToLineEnd();
    return false;
}

bool TPADSReader::ReadNumber(double& value)
{
    if (m_tokenKind == PadsToken::Integer || m_tokenKind == PadsToken::Number) {
        value = m_tokenNumber;
        if (m_tokenEvents)
            Log("Loaded number from position " + ColumnText() + " in line: " + LineText() + ".", PadsLog::Event, 4);
        NextToken();
        return true;
    }
    if (Logging(PadsLog::Error, 1))
        Log("Expected number in line: " + LineText() + " at position " + ColumnText() + " and found this: " + Token(),
            PadsLog::Error, 1);
    SkipToLineEnd();
    return false;
}

bool TPADSReader::ReadString(std::string& text)
{
    text.assign(TokenText());
    if (m_tokenEvents)
        Log("Loaded string from position " + ColumnText() + " in line: " + LineText() + ".", PadsLog::Event, 4);
    NextToken();
    return true;
}

bool TPADSReader::ReadStringOnLine(std::string& text)
{
    if (AtLineEnd()) {
        text.clear();
        return false;
    }
    return ReadString(text);
}

bool TPADSReader::ReadNextString(std::string& text)
{
    NextToken();
    return ReadString(text);
}

bool TPADSReader::ReadNextNumber(double& value)
{
    NextToken();
    return ReadNumber(value);
}

bool TPADSReader::ReadNextInteger(int32_t& value)
{
    NextToken();
    return ReadInteger(value);
}

bool TPADSReader::TokenIs(std::string_view keyword)
{
    SkipLineEnds();
    return TokenEquals(keyword);
}

bool TPADSReader::NextTokenIs(std::string_view keyword)
{
    NextToken();
    return TokenIs(keyword);
}

void TPADSReader::ReadRestOfLine(std::string& text)
{
    PassWhile(kStopsLine, &text);
    NextToken();
    CheckPrintableText(text);
}

void TPADSReader::ReadWholeLine(std::string& text)
{
    text.clear();
    SkipToLineEnd();
    if (m_tokenKind == PadsToken::EndOfInput)
        return;
    ReadRestOfLine(text);
    if (Logging(PadsLog::Event, 4))
        Log("Loaded whole line: " + LineText() + ".", PadsLog::Event, 4);
}

void TPADSReader::CheckPrintableText(std::string_view text)
{
    if (!m_design || m_sectionCode >= m_design->NonPrintableFound.size())
        return;
    bool& found = m_design->NonPrintableFound[m_sectionCode];
    if (found)
        return;
    for (char c : text) {
        if (Stops(c, kNotPrintable)) {
            found = true;
            return;
        }
    }
}

void TPADSReader::LogSectionFound(const std::string& name)
{
    if (Logging(PadsLog::Event, 3))
        Log(name + " Section Found", PadsLog::Event, 3);
}

void TPADSReader::LoadItemSection(uint8_t section, const std::string& name, const std::function<bool()>& loadItem)
{
    bool ok = true;
    SkipSectionHeaderLine();
    SkipLineEnds();
    while (SectionCode() == section && !AtEnd()) {
        if (AtUnknownSectionHeader()) {
            SkipUnknownSection();
            if (SectionCode() == section)
                SkipSectionHeaderLine();
        } else {
            ok = loadItem() && ok;
        }
        SkipLineEnds();
    }
    LogSectionFinished(ok, name);
}

bool TPADSReader::AtUnknownSectionHeader() const
{
    const std::string_view t = TokenText();
    if (m_tokenKind != PadsToken::String || m_tokenColumn != 0 || t.size() < 3 || t.front() != '*' || t.back() != '*')
        return false;
    for (char c : t.substr(1, t.size() - 2)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

void TPADSReader::SkipUnknownSection()
{
    const std::string header = Token();
    const std::string line = LineText();
    SkipToLineEnd();
    int lines = 0;
    for (;;) {
        SkipLineEnds();
        if (AtEnd() || m_tokenKind == PadsToken::SectionHeader)
            break;
        ++lines;
        SkipToLineEnd();
    }
    // Only a section with lines loses something; an empty one is only noted.
    if (lines > 0) {
        if (Logging(PadsLog::Error, 1))
            Log("Unknown section " + header + " in line: " + line + "; its " + std::to_string(lines) +
                    (lines == 1 ? " line is" : " lines are") + " left out.",
                PadsLog::Error, 1);
    } else if (Logging(PadsLog::Warning, 2)) {
        Log("Unknown section " + header + " in line: " + line + " holds nothing and is passed over.", PadsLog::Warning,
            2);
    }
}

void TPADSReader::LogSectionFinished(bool ok, const std::string& name)
{
    if (!ok && Logging(PadsLog::Error, 1))
        Log("Errors encountered while processing of " + name +
                " section. Some data might be discarded. Please check the file.",
            PadsLog::Error, 1);
    if (Logging(PadsLog::Event, 3))
        Log("Finished " + name + " section.", PadsLog::Event, 3);
}

void TPADSReader::LogExpectedKeyword(const std::string& keyword)
{
    if (Logging(PadsLog::Error, 1))
        Log("Error, expected keyword: '" + keyword + "'" + " in line: " + LineText(), PadsLog::Error, 1);
}

// ---- Load, header and sections ---------------------------------------------------

void TPADSReader::BeginInput(TPadsFileStructure& design, const std::string& fileName, std::string bytes)
{
    BeginInput(design, fileName, std::move(bytes), nullptr);
}

void TPADSReader::BeginInput(TPadsFileStructure& design, const std::string& fileName, std::string bytes,
                             std::FILE* source)
{
    m_design = &design;
    m_fileName = fileName;
    m_fillPourNames.Clear();
    m_input = std::move(bytes);
    m_lastLineFeed = m_input.rfind('\n');
    m_position = 0;
    m_source = source;
    m_inputEnded = false;
    m_endByteLine = 0;
    m_sourceFailed = false;
    m_line = 1;
    m_column = 0;
    m_haveChar = false;
    m_ch = 0;
    m_tokenKind = 0;
    m_sectionCode = PadsSection::None;
    m_token.clear();
    m_tokenLazy = false;
    RefreshLogging();
    NextChar();
    SkipBlanks();
}

bool TPADSReader::LoadFromBytes(TPadsFileStructure& design, const std::string& fileName, std::string bytes)
{
    return LoadFromStream(design, fileName, std::move(bytes), nullptr);
}

bool TPADSReader::LoadFromStream(TPadsFileStructure& design, const std::string& fileName, std::string bytes,
                                 std::FILE* rest)
{
    BeginInput(design, fileName, std::move(bytes), rest);
    const bool recognised = LoadHeader();
    if (recognised)
        LoadSections();
    KeepToken();
    // What only the load needs goes with it, so that the memory serves the translation.
    m_input.clear();
    m_input.shrink_to_fit();
    m_lastLineFeed = std::string::npos;
    m_fillPourNames.Clear();
    m_segments.clear();
    m_segments.shrink_to_fit();
    m_source = nullptr;
    return recognised;
}

bool TPADSReader::LoadHeader()
{
    NextToken();
    const PadsHeaderInfo info = ClassifyPadsHeader(m_tokenKind == PadsToken::EndOfInput ? std::string_view() : TokenText());
    TPadsFileStructure& design = *m_design;
    design.FormatId = info.FormatId;
    design.LargeLayerFile = info.LargeLayerFile;
    design.SetMaxLayerCount();
    design.SetMaxAssociatedLayer();
    m_pieceLineStyles = info.Version >= 10 && info.Version < 2000;

    const bool recognised = info.FormatId != 0;
    if (!recognised) {
        if (Logging(PadsLog::Error, 1))
            Log("Error in line: " + LineText() + ". Missing program name or version  from header data.", PadsLog::Error, 1);
    } else if (Logging(PadsLog::Event, 3)) {
        Log("Found program name in header data.", PadsLog::Event, 3);
    }

    if (info.FormatId == 6) {
        design.Units = PadsUnits::Mils;
        design.SetUnitScale(design.Units);
    } else {
        design.Units = info.Units;
        design.SetUnitScale(design.Units);
        if (info.Units != PadsUnits::Unknown) {
            if (Logging(PadsLog::Event, 3))
                Log("Found file metrics information in header data.", PadsLog::Event, 3);
        } else if (Logging(PadsLog::Warning, 2)) {
            Log("Missing information about file metrics from header data. Mils will be used as default units, unless "
                "display unit info found.",
                PadsLog::Warning, 2);
        }
    }

    if (!recognised) {
        if (Logging(PadsLog::Error, 1))
            Log("Errors encountered loading header, at line number: " + LineText() +
                    ". Header data missing, corrupted or the file is a PADS file version 4.0 or later with 250 layers.",
                PadsLog::Error, 1);
    } else if (Logging(PadsLog::Event, 3)) {
        Log("Header data loaded.", PadsLog::Event, 3);
    }
    return recognised;
}

void TPADSReader::LoadSections()
{
    if (FormatId() == 6) {
        LoadDecalLibrary();
        return;
    }
    while (m_sectionCode != PadsSection::End) {
        switch (m_sectionCode) {
        case PadsSection::Pcb:
            LogSectionFound("*PCB*");
            LoadPcbSection();
            break;
        case PadsSection::Text:
            LogSectionFound("*TEXT*");
            LoadTextSection();
            break;
        case PadsSection::Lines:
            LogSectionFound("*LINES*");
            LoadLinesSection();
            break;
        case PadsSection::Cluster:
            LogSectionFound("*CLUSTER*");
            LoadClusterSection();
            break;
        case PadsSection::Via:
            LogSectionFound("*VIA*");
            LoadViaSection();
            break;
        case PadsSection::PartDecal:
            LogSectionFound("*DECAL*");
            LoadDecalSection();
            break;
        case PadsSection::PartType:
            LogSectionFound("*PARTTYPE*");
            LoadPartTypeSection();
            break;
        case PadsSection::Part:
            LogSectionFound("*PART*");
            LoadPartSection();
            break;
        case PadsSection::Jumper:
            LogSectionFound("*JUMPERS*");
            LoadJumperSection();
            break;
        case PadsSection::Route:
            LogSectionFound("*ROUTE*");
            LoadRouteSection();
            break;
        case PadsSection::Misc:
            LogSectionFound("*MISC*");
            LoadMiscSection();
            break;
        case PadsSection::Pour:
            LogSectionFound("*POURS*");
            LoadPourSection();
            break;
        default:
            SkipSection();
            break;
        }
    }
    if (m_design->LayersLoaded)
        AssignPourOutlines();
}

// Layer definitions are looked up by their number: the list keeps file order, and
// its position L is layer L only when the blocks run from 0 without gaps.
void TPADSReader::AssignPourOutlines()
{
    TPadsFileStructure& design = *m_design;
    std::unordered_map<int32_t, TPadsLayer*> byNumber;
    for (TPadsLayer* layer : design.Layers)
        byNumber.emplace(layer->Number, layer);
    auto note = [&](int32_t layer, bool TPadsLayer::*flag) {
        if (layer < 1 || layer > design.MaxLayer)
            return;
        auto it = byNumber.find(layer);
        if (it != byNumber.end())
            it->second->*flag = true;
    };
    for (const TPadsPour* pour : design.Board.Pours) {
        if (Upper(pour->PourType) == "POUROUT" && !pour->Pieces.Empty())
            note(pour->Pieces.First()->Layer, &TPadsLayer::HasPourOutline);
    }
    // Corners in a row mostly share their layer, which is noted once.
    bool noted = false;
    int32_t notedLayer = 0;
    for (const TPadsSignal* signal : design.Board.Signals) {
        for (const TPadsPinPairConnection* connection : signal->Connections) {
            for (const TPadsTrackOrArc& segment : connection->Segments) {
                if (noted && segment.Layer == notedLayer)
                    continue;
                note(segment.Layer, &TPadsLayer::HasRouting);
                noted = true;
                notedLayer = segment.Layer;
            }
        }
    }
}
