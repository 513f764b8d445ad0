#include "platform/Implode.h"

#include "platform/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace platform {
namespace {

constexpr unsigned kMinMatch = 2;
constexpr unsigned kMaxMatch = 518;
constexpr unsigned kEndLength = 519;
constexpr unsigned kMaxDict = 4096;
// A length-2 match carries only two low distance bits, so it reaches 256 bytes back.
constexpr unsigned kMaxShortDistance = 256;

// The length codes: symbol s stands for lengths kLengthBase[s] .. + 2^kLengthExtra[s] - 1.
constexpr std::array<unsigned, 16> kLengthBase = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr std::array<unsigned, 16> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

// Code lengths of the fixed Huffman codes, run by run: {number of symbols, bits}.
struct CodeRun {
    unsigned count;
    unsigned bits;
};
constexpr CodeRun kLengthCodeRuns[] = {{1, 2}, {3, 3}, {3, 4}, {4, 5}, {3, 6}, {2, 7}};
constexpr CodeRun kDistanceCodeRuns[] = {{1, 2}, {2, 4}, {4, 5}, {15, 6}, {26, 7}, {16, 8}};
// Literal byte values 0..255 under the ASCII coding: short codes for text, up to 13 bits.
constexpr CodeRun kLiteralCodeRuns[] = {
    {1, 11}, {8, 12}, {1, 8}, {1, 7}, {2, 12}, {1, 7}, {12, 12}, {1, 13}, {5, 12}, {1, 4}, {1, 10}, {1, 8},
    {1, 12}, {1, 10}, {1, 12}, {1, 10}, {1, 8}, {2, 7}, {1, 8}, {1, 9}, {1, 7}, {1, 6}, {1, 7}, {1, 8},
    {1, 7}, {1, 6}, {4, 7}, {1, 8}, {2, 7}, {2, 8}, {1, 12}, {1, 11}, {1, 7}, {1, 9}, {1, 11}, {1, 12},
    {1, 6}, {1, 7}, {2, 6}, {1, 5}, {1, 7}, {2, 8}, {1, 6}, {1, 11}, {1, 9}, {1, 6}, {1, 7}, {2, 6}, {1, 7},
    {1, 11}, {3, 6}, {1, 7}, {1, 9}, {1, 8}, {2, 9}, {1, 11}, {1, 8}, {1, 11}, {1, 9}, {1, 12}, {1, 8},
    {1, 12}, {1, 5}, {3, 6}, {1, 5}, {3, 6}, {1, 5}, {1, 11}, {1, 7}, {1, 5}, {1, 6}, {2, 5}, {1, 6},
    {1, 10}, {4, 5}, {1, 8}, {1, 7}, {2, 8}, {1, 10}, {2, 11}, {3, 12}, {16, 13}, {16, 13}, {16, 13},
    {16, 12}, {16, 12}, {16, 12}, {1, 13}, {1, 12}, {3, 13}, {1, 12}, {3, 13}, {1, 12}, {4, 13}, {1, 12},
    {3, 13}, {3, 12}, {11, 13}};
constexpr unsigned kMaxLiteralBits = 13;

// One code as it goes onto the LSB-first bit stream: the canonical code, most significant
// bit first, with every bit inverted.
struct Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

// A table lookup by as many next stream bits as the longest code has.
struct Decoded {
    std::uint8_t symbol = 0;
    std::uint8_t length = 0;
};

template <std::size_t N, unsigned MaxBits>
struct HuffmanCode {
    static constexpr unsigned kMaxBits = MaxBits;
    std::array<Code, N> encode{};
    std::array<Decoded, (1u << MaxBits)> decode{};
};

template <std::size_t N, unsigned MaxBits, std::size_t R>
constexpr HuffmanCode<N, MaxBits> BuildCode(const CodeRun (&runs)[R])
{
    HuffmanCode<N, MaxBits> result;
    std::array<unsigned, N> lengths{};
    std::size_t symbol = 0;
    for (const CodeRun& run : runs)
        for (unsigned i = 0; i < run.count; ++i)
            lengths[symbol++] = run.bits;

    std::array<unsigned, MaxBits + 1> countOfLength{};
    for (unsigned length : lengths)
        ++countOfLength[length];
    std::array<unsigned, MaxBits + 1> nextCode{};
    unsigned code = 0;
    for (unsigned length = 1; length <= MaxBits; ++length) {
        code = (code + countOfLength[length - 1]) << 1;
        nextCode[length] = code;
    }
    for (std::size_t s = 0; s < N; ++s) {
        const unsigned length = lengths[s];
        const unsigned canonical = nextCode[length]++;
        unsigned streamBits = 0;
        for (unsigned k = 0; k < length; ++k)
            streamBits |= (((canonical >> (length - 1 - k)) & 1u) ^ 1u) << k;
        result.encode[s] = {static_cast<std::uint16_t>(streamBits), static_cast<std::uint8_t>(length)};
        for (unsigned index = streamBits; index < (1u << MaxBits); index += 1u << length)
            result.decode[index] = {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(length)};
    }
    return result;
}

constexpr auto kLengthCode = BuildCode<16, 8>(kLengthCodeRuns);
constexpr auto kDistanceCode = BuildCode<64, 8>(kDistanceCodeRuns);
constexpr auto kLiteralCode = BuildCode<256, kMaxLiteralBits>(kLiteralCodeRuns);

constexpr std::array<std::uint8_t, kMaxMatch + 1> BuildLengthSymbols()
{
    std::array<std::uint8_t, kMaxMatch + 1> symbols{};
    for (std::size_t s = 0; s < kLengthBase.size(); ++s)
        for (unsigned length = kLengthBase[s]; length < kLengthBase[s] + (1u << kLengthExtra[s]) && length <= kMaxMatch; ++length)
            symbols[length] = static_cast<std::uint8_t>(s);
    return symbols;
}
constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthSymbol = BuildLengthSymbols();

// Where a codec state goes inside the caller's work buffer, aligned.
template <typename State>
void* StatePlace(char* workBuffer)
{
    static_assert(sizeof(State) + alignof(State) <= kImplodeWorkSize);
    void* where = workBuffer;
    std::size_t space = kImplodeWorkSize;
    return std::align(alignof(State), sizeof(State), where, space);
}

unsigned DictionaryBits(unsigned dictSize)
{
    switch (dictSize) {
    case 1024: return 4;
    case 2048: return 5;
    case 4096: return 6;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Compression: greedy matching with one step of lazy evaluation, candidates found through
// hash chains keyed by the next two bytes.

class Imploder {
public:
    Imploder(ImplodeReadFn read, ImplodeWriteFn write, void* param, unsigned type, unsigned dictBits)
        : m_read(read), m_write(write), m_param(param), m_type(type), m_dictBits(dictBits), m_dictSize(64u << dictBits)
    {
    }

    void Run();

private:
    // The window holds the dictionary behind the current position and the bytes ahead
    // of it; it slides by kSlide so that chain slots keep their index modulo kSlide.
    static constexpr unsigned kSlide = kMaxDict;
    static constexpr unsigned kWindowSize = 2 * kSlide + 1024;
    static constexpr unsigned kHashBits = 12;
    static constexpr unsigned kMaxChain = 24;
    static constexpr unsigned kNiceLength = 128;
    static constexpr unsigned kLazyBelow = 8;
    static constexpr unsigned kOutFlush = 2048;

    struct Match {
        unsigned length = 0;
        unsigned distance = 0;
    };

    void Fill();
    void EnsureLookahead(unsigned& position);
    void Slide();
    static unsigned Hash(const std::uint8_t* at) { return ((at[0] << 4) ^ at[1]) & ((1u << kHashBits) - 1); }
    void InsertBelow(unsigned position);
    Match FindMatch(unsigned position) const;
    void PutBits(unsigned bits, unsigned count);
    void PutLiteral(std::uint8_t value);
    void PutMatch(const Match& match);
    void PutEnd();
    void FlushOutput();

    ImplodeReadFn m_read;
    ImplodeWriteFn m_write;
    void* m_param;
    unsigned m_type;
    unsigned m_dictBits;
    unsigned m_dictSize;

    unsigned m_end = 0;       // bytes in the window
    unsigned m_inserted = 0;  // positions below this are in the hash chains
    bool m_inputDone = false;
    // Chain entries hold a window position plus one; 0 ends a chain.
    std::uint16_t m_head[1u << kHashBits] = {};
    std::uint16_t m_prev[kSlide] = {};
    std::uint8_t m_window[kWindowSize] = {};

    std::uint64_t m_bitBuffer = 0;
    unsigned m_bitCount = 0;
    unsigned m_outLength = 0;
    std::uint8_t m_out[kOutFlush + 8] = {};
};

void Imploder::Fill()
{
    while (!m_inputDone && m_end < kWindowSize) {
        unsigned size = kWindowSize - m_end;
        const unsigned got = m_read(reinterpret_cast<char*>(m_window + m_end), &size, m_param);
        if (got == 0 || got > kWindowSize - m_end) {
            m_inputDone = true;
            break;
        }
        m_end += got;
    }
}

// Keeps a longest match of input ahead of `position` while there is input; the window
// then holds at least a whole dictionary behind it, so a slide loses no reachable byte.
void Imploder::EnsureLookahead(unsigned& position)
{
    if (m_inputDone || m_end - position >= kMaxMatch)
        return;
    if (m_end == kWindowSize) {
        Slide();
        position -= kSlide;
    }
    Fill();
}

void Imploder::Slide()
{
    std::memmove(m_window, m_window + kSlide, m_end - kSlide);
    m_end -= kSlide;
    m_inserted -= kSlide;
    for (std::uint16_t& entry : m_head)
        entry = entry > kSlide ? static_cast<std::uint16_t>(entry - kSlide) : 0;
    for (std::uint16_t& entry : m_prev)
        entry = entry > kSlide ? static_cast<std::uint16_t>(entry - kSlide) : 0;
}

// Chains every position below `position` that has the two bytes its key needs.
void Imploder::InsertBelow(unsigned position)
{
    for (; m_inserted < position && m_inserted + 1 < m_end; ++m_inserted) {
        std::uint16_t& head = m_head[Hash(m_window + m_inserted)];
        m_prev[m_inserted % kSlide] = head;
        head = static_cast<std::uint16_t>(m_inserted + 1);
    }
}

// Looks for the longest earlier occurrence of the bytes at `position` within the
// dictionary. Positions below `position` must be in the chains, `position` itself not.
Imploder::Match Imploder::FindMatch(unsigned position) const
{
    Match best;
    const unsigned available = m_end - position;
    const unsigned maxLength = available < kMaxMatch ? available : kMaxMatch;
    if (maxLength < kMinMatch)
        return best;
    const std::uint8_t* here = m_window + position;
    const unsigned lowest = position > m_dictSize ? position - m_dictSize : 0;
    unsigned entry = m_head[Hash(here)];
    for (unsigned chain = kMaxChain; entry != 0 && chain != 0; --chain) {
        const unsigned candidate = entry - 1;
        if (candidate < lowest || candidate >= position)
            break;
        const std::uint8_t* there = m_window + candidate;
        entry = m_prev[candidate % kSlide];
        if (there[best.length] != here[best.length] || there[0] != here[0] || there[1] != here[1])
            continue;
        unsigned length = 2;
        while (length < maxLength && there[length] == here[length])
            ++length;
        const unsigned distance = position - candidate;
        if (length <= best.length || (length == kMinMatch && distance > kMaxShortDistance))
            continue;
        best = {length, distance};
        if (length >= maxLength || length >= kNiceLength)
            break;
    }
    return best;
}

void Imploder::PutBits(unsigned bits, unsigned count)
{
    m_bitBuffer |= static_cast<std::uint64_t>(bits) << m_bitCount;
    m_bitCount += count;
    while (m_bitCount >= 8) {
        m_out[m_outLength++] = static_cast<std::uint8_t>(m_bitBuffer);
        m_bitBuffer >>= 8;
        m_bitCount -= 8;
    }
    if (m_outLength >= kOutFlush)
        FlushOutput();
}

void Imploder::PutLiteral(std::uint8_t value)
{
    if (m_type == kImplodeBinary) {
        PutBits(static_cast<unsigned>(value) << 1, 9);
        return;
    }
    const Code& code = kLiteralCode.encode[value];
    PutBits(static_cast<unsigned>(code.bits) << 1, 1 + code.length);
}

void Imploder::PutMatch(const Match& match)
{
    const unsigned symbol = kLengthSymbol[match.length];
    const Code& lengthCode = kLengthCode.encode[symbol];
    PutBits(1u | (static_cast<unsigned>(lengthCode.bits) << 1), 1 + lengthCode.length);
    PutBits(match.length - kLengthBase[symbol], kLengthExtra[symbol]);

    const unsigned lowBits = match.length == kMinMatch ? 2 : m_dictBits;
    const unsigned distance = match.distance - 1;
    const Code& distanceCode = kDistanceCode.encode[distance >> lowBits];
    PutBits(distanceCode.bits, distanceCode.length);
    PutBits(distance & ((1u << lowBits) - 1), lowBits);
}

void Imploder::PutEnd()
{
    const Code& lengthCode = kLengthCode.encode[15];
    PutBits(1u | (static_cast<unsigned>(lengthCode.bits) << 1), 1 + lengthCode.length);
    PutBits(kEndLength - kLengthBase[15], kLengthExtra[15]);
    if (m_bitCount > 0)
        PutBits(0, 8 - m_bitCount);
}

void Imploder::FlushOutput()
{
    if (m_outLength == 0)
        return;
    unsigned size = m_outLength;
    m_write(reinterpret_cast<char*>(m_out), &size, m_param);
    m_outLength = 0;
}

void Imploder::Run()
{
    m_out[m_outLength++] = static_cast<std::uint8_t>(m_type);
    m_out[m_outLength++] = static_cast<std::uint8_t>(m_dictBits);
    Fill();

    unsigned position = 0;
    Match pending;
    bool havePending = false;
    for (;;) {
        EnsureLookahead(position);
        if (position >= m_end)
            break;
        InsertBelow(position);
        const Match match = havePending ? pending : FindMatch(position);
        havePending = false;
        InsertBelow(position + 1);

        if (match.length >= kMinMatch && match.length < kLazyBelow && position + 1 < m_end) {
            const Match next = FindMatch(position + 1);
            if (next.length > match.length) {
                PutLiteral(m_window[position]);
                ++position;
                pending = next;
                havePending = true;
                continue;
            }
        }
        if (match.length >= kMinMatch) {
            PutMatch(match);
            position += match.length;
        } else {
            PutLiteral(m_window[position]);
            ++position;
        }
    }
    PutEnd();
    FlushOutput();
}

// ---------------------------------------------------------------------------------------
// Decompression.

// A match copy writes whole 8-byte words and may run this many bytes past the match
// into the window's free room; the window is flushed only up to the match's end.
constexpr unsigned kCopyOverrun = 7;

// Copies `length` bytes from `distance` back to `to`. A match may overlap the bytes it
// produces: at a distance of 8 or more every word read is complete before it is
// written, and nearer matches repeat their few bytes one at a time.
inline void CopyMatch(std::uint8_t* to, unsigned distance, unsigned length)
{
    const std::uint8_t* from = to - distance;
    if (distance < 8) {
        for (unsigned i = 0; i < length; ++i)
            to[i] = from[i];
        return;
    }
    for (unsigned i = 0; i < length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, from + i, sizeof word);
        std::memcpy(to + i, &word, sizeof word);
    }
}

class Exploder {
public:
    Exploder(ImplodeReadFn read, ImplodeWriteFn write, void* param) : m_read(read), m_write(write), m_param(param) {}

    unsigned Run();

private:
    // The output window keeps the largest dictionary behind the write position and room
    // for one longest match ahead of it.
    static constexpr unsigned kWindowSize = 2 * kMaxDict + 1024;
    static constexpr unsigned kInputSize = 2048;

    bool NextInputByte(std::uint8_t* value);
    void Need(unsigned count);
    template <typename Table>
    unsigned Decode(const Table& table);
    unsigned Take(unsigned count);
    bool Overrun() const { return m_bitCount < m_padBits; }
    void MakeRoom();
    void FlushOutput();

    ImplodeReadFn m_read;
    ImplodeWriteFn m_write;
    void* m_param;

    std::uint8_t m_input[kInputSize] = {};
    unsigned m_inputLength = 0;
    unsigned m_inputPosition = 0;
    bool m_inputDone = false;
    std::uint64_t m_bitBuffer = 0;
    unsigned m_bitCount = 0;
    // Zero bits appended after the end of the input; reading into them means the
    // stream was cut short.
    unsigned m_padBits = 0;

    std::uint8_t m_window[kWindowSize] = {};
    unsigned m_outPosition = 0;
    unsigned m_flushed = 0;
};

bool Exploder::NextInputByte(std::uint8_t* value)
{
    if (m_inputPosition == m_inputLength) {
        if (m_inputDone)
            return false;
        unsigned size = kInputSize;
        const unsigned got = m_read(reinterpret_cast<char*>(m_input), &size, m_param);
        m_inputPosition = 0;
        m_inputLength = got > kInputSize ? 0 : got;
        if (m_inputLength == 0) {
            m_inputDone = true;
            return false;
        }
    }
    *value = m_input[m_inputPosition++];
    return true;
}

inline void Exploder::Need(unsigned count)
{
    if (m_bitCount >= count)
        return;
    // Four bytes at once while the input buffer holds them; at most 32 bits are ever
    // needed and the buffer keeps under 32, so they fit in its 64.
    if (m_inputLength - m_inputPosition >= 4) {
        m_bitBuffer |= static_cast<std::uint64_t>(ReadLE32(m_input + m_inputPosition)) << m_bitCount;
        m_bitCount += 32;
        m_inputPosition += 4;
        return;
    }
    while (m_bitCount < count) {
        std::uint8_t byte = 0;
        if (!NextInputByte(&byte))
            m_padBits += 8;
        m_bitBuffer |= static_cast<std::uint64_t>(byte) << m_bitCount;
        m_bitCount += 8;
    }
}

inline unsigned Exploder::Take(unsigned count)
{
    Need(count);
    const unsigned value = static_cast<unsigned>(m_bitBuffer & ((1u << count) - 1));
    m_bitBuffer >>= count;
    m_bitCount -= count;
    return value;
}

// The codes are complete, so every run of kMaxBits stream bits starts with one.
template <typename Table>
unsigned Exploder::Decode(const Table& table)
{
    Need(Table::kMaxBits);
    const Decoded& code = table.decode[static_cast<unsigned>(m_bitBuffer & ((1u << Table::kMaxBits) - 1))];
    Take(code.length);
    return code.symbol;
}

void Exploder::FlushOutput()
{
    if (m_outPosition == m_flushed)
        return;
    unsigned size = m_outPosition - m_flushed;
    m_write(reinterpret_cast<char*>(m_window + m_flushed), &size, m_param);
    m_flushed = m_outPosition;
}

void Exploder::MakeRoom()
{
    if (m_outPosition + kMaxMatch + kCopyOverrun <= kWindowSize)
        return;
    FlushOutput();
    std::memmove(m_window, m_window + m_outPosition - kMaxDict, kMaxDict);
    m_outPosition = kMaxDict;
    m_flushed = kMaxDict;
}

unsigned Exploder::Run()
{
    std::uint8_t type = 0;
    std::uint8_t dictBits = 0;
    if (!NextInputByte(&type) || !NextInputByte(&dictBits))
        return kCmpBadData;
    if (type != kImplodeBinary && type != kImplodeAscii)
        return kCmpInvalidMode;
    if (dictBits < 4 || dictBits > 6)
        return kCmpInvalidDictSize;

    for (;;) {
        MakeRoom();
        if (Take(1) == 0) {
            const unsigned literal = type == kImplodeBinary ? Take(8) : Decode(kLiteralCode);
            if (Overrun())
                return kCmpBadData;
            m_window[m_outPosition++] = static_cast<std::uint8_t>(literal);
            continue;
        }
        const unsigned lengthSymbol = Decode(kLengthCode);
        const unsigned length = kLengthBase[lengthSymbol] + Take(kLengthExtra[lengthSymbol]);
        if (Overrun())
            return kCmpBadData;
        if (length == kEndLength)
            break;
        const unsigned lowBits = length == kMinMatch ? 2 : dictBits;
        const unsigned distanceSymbol = Decode(kDistanceCode);
        const unsigned distance = (distanceSymbol << lowBits) + Take(lowBits) + 1;
        if (Overrun() || distance > m_outPosition)
            return kCmpBadData;
        CopyMatch(m_window + m_outPosition, distance, length);
        m_outPosition += length;
    }
    FlushOutput();
    return kCmpNoError;
}

}  // namespace

unsigned implode(ImplodeReadFn read, ImplodeWriteFn write, char* workBuffer, void* param, unsigned* type,
                 unsigned* dictSize)
{
    if (!read || !write || !workBuffer || !type || !dictSize)
        return kCmpAbort;
    if (*type != kImplodeBinary && *type != kImplodeAscii)
        return kCmpInvalidMode;
    const unsigned dictBits = DictionaryBits(*dictSize);
    if (dictBits == 0)
        return kCmpInvalidDictSize;
    void* place = StatePlace<Imploder>(workBuffer);
    if (!place)
        return kCmpAbort;
    Imploder* imploder = new (place) Imploder(read, write, param, *type, dictBits);
    imploder->Run();
    imploder->~Imploder();
    return kCmpNoError;
}

unsigned explode(ImplodeReadFn read, ImplodeWriteFn write, char* workBuffer, void* param)
{
    if (!read || !write || !workBuffer)
        return kCmpAbort;
    void* place = StatePlace<Exploder>(workBuffer);
    if (!place)
        return kCmpAbort;
    Exploder* exploder = new (place) Exploder(read, write, param);
    const unsigned result = exploder->Run();
    exploder->~Exploder();
    return result;
}

}  // namespace platform
