/*
 * Tests the compression pair implode and explode by round trips, by fixed byte streams and, where
 * StormLib is present, against its separate implementation. The codec reads and writes through
 * callbacks, which here move bytes between vectors held in a Pipe; the helpers Implode and Explode
 * wrap one call each, and most tests only combine them. Test data comes from fixed seeds, so a
 * failure repeats with the same bytes. The calls share one work buffer and must therefore run one
 * after another.
 */
#include "platform/Implode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef SUITE_HAVE_STORMLIB
#include <StormLib.h>

// StormLib also exports the compression library's own two functions, which take the
// literal coding as an argument.
extern "C" {
unsigned int implode(unsigned int (*read)(char*, unsigned int*, void*), void (*write)(char*, unsigned int*, void*),
                     char* workBuffer, void* param, unsigned int* type, unsigned int* dictSize);
unsigned int explode(unsigned int (*read)(char*, unsigned int*, void*), void (*write)(char*, unsigned int*, void*),
                     char* workBuffer, void* param);
}
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

// Callback state over memory; `chunk` limits every delivery, to exercise refills.
struct Pipe {
    // Borrowed, not owned: the vector must outlive the call that reads through the pipe.
    const Bytes* input = nullptr;
    std::size_t position = 0;
    // Zero means no limit, so a read gets as much as it asked for and the input still holds.
    unsigned chunk = 0;
    Bytes output;
};

// Hands over the next bytes and returns their number; zero tells the codec that the input has
// ended. It may return fewer than *size, and with a chunk set it usually does.
unsigned ReadPipe(char* buffer, unsigned* size, void* param)
{
    Pipe& pipe = *static_cast<Pipe*>(param);
    std::size_t count = std::min<std::size_t>(*size, pipe.input->size() - pipe.position);
    if (pipe.chunk != 0)
        count = std::min<std::size_t>(count, pipe.chunk);
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (count != 0)
        std::memcpy(buffer, pipe.input->data() + pipe.position, count);
    pipe.position += count;
    return static_cast<unsigned>(count);
}

void WritePipe(char* buffer, unsigned* size, void* param)
{
    Pipe& pipe = *static_cast<Pipe*>(param);
    pipe.output.insert(pipe.output.end(), buffer, buffer + *size);
}

// Not cleared between calls, so each one starts on what the last left behind and must not count on
// zeros.
std::vector<char> g_work(platform::kImplodeWorkSize);

Bytes Implode(const Bytes& input, unsigned dictSize = 1024, unsigned chunk = 0,
              unsigned type = platform::kImplodeBinary)
{
    Pipe pipe{&input, 0, chunk, {}};
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failure the output so far is still returned.
    EXPECT_EQ(platform::implode(ReadPipe, WritePipe, g_work.data(), &pipe, &type, &dictSize), platform::kCmpNoError);
    return pipe.output;
}

// Hands the result code to the caller instead of checking it, so that tests of broken streams can
// ask for a certain error. The output is replaced in either case, on failure with whatever was
// written before it.
unsigned Explode(const Bytes& input, Bytes* output, unsigned chunk = 0)
{
    Pipe pipe{&input, 0, chunk, {}};
    const unsigned result = platform::explode(ReadPipe, WritePipe, g_work.data(), &pipe);
    *output = std::move(pipe.output);
    return result;
}

Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// A block as a record store fills it: short records of small numbers and names,
// an end byte, then zeros.
Bytes RecordLikeBlock(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size, 0);
    std::size_t p = 0;
    // Between 5 and 94 percent of the block holds records: 204 to 3850 bytes of a block of 4096.
    const std::size_t used = size * (random() % 90 + 5) / 100;
    // A record takes at most 3 bytes of head and 31 of body, 34 in all, so the 40 bytes kept free
    // mean it cannot run past the used part.
    while (p + 40 < used) {
        bytes[p++] = static_cast<std::uint8_t>(random() % 8 == 0 ? 15 : 2 + random() % 4);
        const unsigned length = 8 + random() % 24;
        bytes[p++] = static_cast<std::uint8_t>(length);
        bytes[p++] = 0;
        // Every fourth byte is a number below 16, some of the others are one of three letters and
        // the rest are zero, which gives the encoder many short repeats.
        for (unsigned i = 0; i < length; ++i)
            bytes[p + i] = static_cast<std::uint8_t>(i % 4 == 0 ? random() % 16 : (i % 7 == 3 ? 'A' + random() % 3 : 0));
        p += length;
    }
    if (p < size)
        bytes[p] = 0xFF;
    return bytes;
}

TEST(Implode, ExplodesThePublishedExample)
{
    Bytes text;
    // After the two header bytes come the literals A and I, then one match that reaches back 2
    // bytes and is 11 long. It copies bytes it has itself just written, so the decoder has to copy
    // in order, byte by byte; a block copy of 11 bytes would read ones not there yet.
    EXPECT_EQ(Explode({0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}, &text), platform::kCmpNoError);
    EXPECT_EQ(std::string(text.begin(), text.end()), "AIAIAIAIAIAIA");
}

TEST(Implode, ImplodesThePublishedExampleToItsBytes)
{
    const Bytes expected = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
    EXPECT_EQ(Implode(FromText("AIAIAIAIAIAIA")), expected);
}

TEST(Implode, EmptyInputIsHeaderAndEndCode)
{
    // Header 00 04, then the end code: a 1 flag, length symbol 15 (seven stream bits
    // 0000000) and eight extra one bits: exactly two bytes.
    const Bytes expected = {0x00, 0x04, 0x01, 0xFF};
    // The read callback returns zero on its first call here, so the encoder must close the stream
    // without having seen any input.
    const Bytes packed = Implode({});
    EXPECT_EQ(packed, expected);
    Bytes text;
    EXPECT_EQ(Explode(packed, &text), platform::kCmpNoError);
    EXPECT_TRUE(text.empty());
}

TEST(Implode, RoundTripsRandomDataOfManySizes)
{
    std::vector<std::size_t> sizes;
    // Every size up to 600 catches mistakes tied to one exact length; after that, steps of 379 are
    // enough to keep the test short.
    for (std::size_t size = 0; size <= 600; ++size)
        sizes.push_back(size);
    for (std::size_t size = 601; size < 32767; size += 379)
        sizes.push_back(size);
    // The steps from 601 do not land on this size, so it is added by itself.
    sizes.push_back(32767);
    for (std::size_t size : sizes) {
        const Bytes data = RandomBytes(size, static_cast<std::uint32_t>(size));
        Bytes back;
        ASSERT_EQ(Explode(Implode(data), &back), platform::kCmpNoError) << size;
        ASSERT_EQ(back, data) << size;
    }
}

TEST(Implode, RecordBlocksRoundTripAndFitTheBlock)
{
    for (std::size_t size : {4096u, 32767u}) {
        for (std::uint32_t seed = 0; seed < 40; ++seed) {
            const Bytes block = RecordLikeBlock(size, seed);
            const Bytes packed = Implode(block);
            EXPECT_LT(packed.size(), size / 2) << size << " seed " << seed;
            Bytes back;
            ASSERT_EQ(Explode(packed, &back), platform::kCmpNoError);
            ASSERT_EQ(back, block) << size << " seed " << seed;
        }
    }
    const Bytes zeros(32767, 0);
    // 200 bytes for 32767 zeros means more than 160 input bytes for one output byte, which only
    // works if long runs become long matches.
    EXPECT_LT(Implode(zeros).size(), 200u);
}

TEST(Implode, LongestMatchesEndingWhereTheReadInputEndsLoseNothing)
{
    // Random lead-ins of every length shift the runs of longest matches across the
    // points where the encoder refills its input.
    for (std::size_t lead = 0; lead < 520; ++lead) {
        Bytes data = RandomBytes(lead, static_cast<std::uint32_t>(lead));
        // Appends 12000 zeros to the random bytes, so the run of matches starts exactly at lead.
        data.resize(lead + 12000, 0);
        Bytes back;
        ASSERT_EQ(Explode(Implode(data), &back), platform::kCmpNoError);
        ASSERT_EQ(back, data) << "lead-in " << lead;
    }
}

Bytes EveryByteValue()
{
    Bytes bytes(256);
    for (unsigned i = 0; i < 256; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

std::string NetlistText()
{
    std::string text;
    // Net names come round every 37 lines and pin numbers every 101, so a whole line would repeat
    // only after 37 * 101 = 3737. Within 600 lines there are many partial matches at varying
    // distances but no repeated line.
    for (int i = 0; i < 600; ++i)
        text += "NET" + std::to_string(i % 37) + " PIN" + std::to_string(i * 7 % 101) + "\r\n";
    return text;
}

TEST(Implode, EveryCodingDictionarySizeAndDeliverySizeRoundTrips)
{
    const std::vector<Bytes> inputs = {RecordLikeBlock(32767, 7), RandomBytes(9000, 3), Bytes(20000, 'x'),
                                       FromText(NetlistText()), EveryByteValue()};
    for (unsigned type : {platform::kImplodeBinary, platform::kImplodeAscii}) {
        for (unsigned dict : {1024u, 2048u, 4096u}) {
            // 0 fills each request, 1 delivers single bytes and 517 breaks the input at uneven
            // places. The limit applies to packing and unpacking alike, and the result must not
            // depend on it.
            for (unsigned chunk : {0u, 1u, 517u}) {
                for (const Bytes& input : inputs) {
                    Bytes back;
                    const Bytes packed = Implode(input, dict, chunk, type);
                    // The first byte of the stream is the literal coding; the decoder learns it
                    // from there, as explode takes no such argument.
                    ASSERT_EQ(packed.at(0), type);
                    ASSERT_EQ(Explode(packed, &back, chunk), platform::kCmpNoError);
                    ASSERT_EQ(back, input) << "coding " << type << " dictionary " << dict << " chunk " << chunk;
                }
            }
        }
    }
}

TEST(Implode, AsciiCodingPacksTextTighterThanBinary)
{
    const Bytes text = FromText("The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.");
    EXPECT_LT(Implode(text, 1024, 0, platform::kImplodeAscii).size(), Implode(text).size());
}

TEST(Implode, RefusesUnsupportedParameters)
{
    Bytes input;
    Pipe pipe{&input, 0, 0, {}};
    unsigned type = platform::kImplodeBinary;
    // Each of the three calls has a single thing wrong with it, so the expected code does not
    // depend on the order in which implode checks its arguments.
    unsigned dict = 512;
    EXPECT_EQ(platform::implode(ReadPipe, WritePipe, g_work.data(), &pipe, &type, &dict), platform::kCmpInvalidDictSize);
    type = 2;
    dict = 1024;
    EXPECT_EQ(platform::implode(ReadPipe, WritePipe, g_work.data(), &pipe, &type, &dict), platform::kCmpInvalidMode);
    type = platform::kImplodeBinary;
    EXPECT_EQ(platform::implode(ReadPipe, WritePipe, nullptr, &pipe, &type, &dict), platform::kCmpAbort);
    // The three calls share this pipe: a refusal must come before even the header is written.
    EXPECT_TRUE(pipe.output.empty());
}

TEST(Implode, ExplodeRejectsMalformedStreams)
{
    struct Case {
        const char* what;
        Bytes stream;
        unsigned expected;
    };
    // The second byte gives the dictionary size as a power of two: 3 stands for 512 and 7 for
    // 8192, just outside the accepted 4 to 6 (1024 to 4096). The streams with a bad header go on
    // with 01 FF, the valid body of an empty input, so the header alone is the reason for the
    // refusal.
    const Case cases[] = {
        {"empty", {}, platform::kCmpBadData},
        {"header only", {0x00, 0x04}, platform::kCmpBadData},
        {"literal coding 2", {0x02, 0x04, 0x01, 0xFF, 0x00}, platform::kCmpInvalidMode},
        {"dictionary 512", {0x00, 0x03, 0x01, 0xFF, 0x00}, platform::kCmpInvalidDictSize},
        {"dictionary 8192", {0x00, 0x07, 0x01, 0xFF, 0x00}, platform::kCmpInvalidDictSize},
        // A first symbol that is a match: nothing written yet for it to copy.
        {"distance before the start", {0x00, 0x04, 0x1B, 0x00, 0x00, 0x00}, platform::kCmpBadData},
        {"no end code", {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f}, platform::kCmpBadData},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Explode(c.stream, &out), c.expected) << c.what;
    }
}

TEST(Implode, ExplodeSurvivesEveryTruncationAndGarbage)
{
    for (const Bytes& packed : {Implode(RecordLikeBlock(4096, 11)),
                                Implode(FromText(NetlistText()), 1024, 0, platform::kImplodeAscii)}) {
        // The longest piece lacks the last two bytes, so part of the 16-bit end code is always
        // missing and the decoder must report bad data, not a short success. Comparing cut + 1
        // avoids the unsigned wrap that size() - 1 would have for an empty stream.
        for (std::size_t cut = 0; cut + 1 < packed.size(); ++cut) {
            Bytes out;
            EXPECT_EQ(Explode(Bytes(packed.begin(), packed.begin() + cut), &out), platform::kCmpBadData) << cut;
        }
    }
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        Bytes garbage = RandomBytes(1 + random() % 3000, static_cast<std::uint32_t>(round));
        garbage[0] = static_cast<std::uint8_t>(round % 2);
        garbage[1] = static_cast<std::uint8_t>(4 + round % 3);
        Bytes out;
        const unsigned result = Explode(garbage, &out);
        // Random bits can happen to form an end code, so success is allowed as well. What is
        // checked is that the decoder comes back with one of these two answers.
        EXPECT_TRUE(result == platform::kCmpNoError || result == platform::kCmpBadData);
    }
}

TEST(Implode, CompressesRecordBlocksQuickly)
{
    // The blocks are made before the clock starts, so the cost of generating them is not measured.
    std::vector<Bytes> blocks;
    for (std::uint32_t seed = 0; seed < 64; ++seed)
        blocks.push_back(RecordLikeBlock(32767, seed));
    // Processor time, so a busy machine does not make the codec look slow.
    const std::clock_t start = std::clock();
    std::size_t total = 0;
    for (const Bytes& block : blocks) {
        Bytes back;
        ASSERT_EQ(Explode(Implode(block), &back), platform::kCmpNoError);
        // Counts the plain size once per block, although the time covers both packing and
        // unpacking. The 64 blocks come to 2,097,088 bytes, so the floor below allows about one
        // second of processor time.
        total += block.size();
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    const double megabytesPerSecond = total / seconds / 1e6;
    RecordProperty("MBps", std::to_string(megabytesPerSecond));
    // A loose floor that holds under the sanitizers on a busy machine; an optimised
    // build runs an order of magnitude faster.
    EXPECT_GT(megabytesPerSecond, 2.0);
}

#ifdef SUITE_HAVE_STORMLIB
// StormLib carries an independent implementation of the same format.
TEST(Implode, AgreesWithAnIndependentImplementation)
{
    std::vector<Bytes> inputs = {FromText("AIAIAIAIAIAIA"), RecordLikeBlock(32767, 1), RecordLikeBlock(4096, 2),
                                 RandomBytes(3000, 9), Bytes(32767, 0)};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes& input = inputs[i];
        const Bytes ours = Implode(input);
        // Room to spare: StormLib refuses an output buffer smaller than its input.
        Bytes theirs(input.size() + 4096);
        // Passes the room in and gets the number of bytes written back, so the buffer can be cut
        // to its real length afterwards.
        int theirSize = static_cast<int>(theirs.size());
        ASSERT_TRUE(SCompExplode(theirs.data(), &theirSize, const_cast<std::uint8_t*>(ours.data()),
                                 static_cast<int>(ours.size())));
        theirs.resize(static_cast<std::size_t>(theirSize));
        EXPECT_EQ(theirs, input);

        // Random bytes grow when packed, since each literal costs a flag bit on top of its eight,
        // so the buffer is larger than the input.
        Bytes packed(input.size() * 2 + 64);
        int packedSize = static_cast<int>(packed.size());
        ASSERT_TRUE(SCompImplode(packed.data(), &packedSize, const_cast<std::uint8_t*>(input.data()),
                                 static_cast<int>(input.size())));
        packed.resize(static_cast<std::size_t>(packedSize));
        Bytes back;
        ASSERT_EQ(Explode(packed, &back), platform::kCmpNoError);
        EXPECT_EQ(back, input);
    }
}

// Every byte value crosses in both directions under both codings, so each literal code
// is checked against the independent tables.
TEST(Implode, EveryCodingAgreesWithAnIndependentImplementation)
{
    // 16384 elements of 8 bytes give 131072 bytes of work space, used in turn by both StormLib
    // functions.
    std::vector<std::uint64_t> theirWork(1u << 14);
    Bytes allValues;
    for (int i = 0; i < 40; ++i) {
        const Bytes values = EveryByteValue();
        // Appends the values in falling order and leaves out the i % 7 highest: for i = 3 the run
        // goes from 252 down to 0. The changing length varies the distance between equal bytes
        // from run to run.
        allValues.insert(allValues.end(), values.rbegin() + i % 7, values.rend());
    }
    const std::vector<Bytes> inputs = {EveryByteValue(), allValues, FromText(NetlistText()), RandomBytes(5000, 4),
                                       RecordLikeBlock(32767, 3)};
    for (unsigned type : {platform::kImplodeBinary, platform::kImplodeAscii}) {
        for (unsigned dict : {1024u, 4096u}) {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                SCOPED_TRACE(::testing::Message() << "coding " << type << " dictionary " << dict << " input " << i);
                const Bytes& input = inputs[i];
                Pipe toTheirs{nullptr, 0, 0, {}};
                const Bytes ours = Implode(input, dict, 0, type);
                toTheirs.input = &ours;
                // The leading :: picks StormLib's function; without a namespace the name must not
                // be mixed up with platform::explode. Both take the same callbacks, so the pipe
                // serves either side.
                ASSERT_EQ(::explode(ReadPipe, WritePipe, reinterpret_cast<char*>(theirWork.data()), &toTheirs), 0u);
                EXPECT_EQ(toTheirs.output, input);

                Pipe fromTheirs{&input, 0, 0, {}};
                // The library takes pointers to these, so it gets copies and the loop's own values
                // stay as they are for the check of the header byte.
                unsigned theirType = type;
                unsigned theirDict = dict;
                ASSERT_EQ(::implode(ReadPipe, WritePipe, reinterpret_cast<char*>(theirWork.data()), &fromTheirs,
                                    &theirType, &theirDict),
                          0u);
                ASSERT_EQ(fromTheirs.output.at(0), type);
                Bytes back;
                ASSERT_EQ(Explode(fromTheirs.output, &back), platform::kCmpNoError);
                EXPECT_EQ(back, input);
            }
        }
    }
}
#else
// Keeps the test's name in a build without the library, where it shows up as skipped instead of
// silently missing.
TEST(Implode, AgreesWithAnIndependentImplementation)
{
    GTEST_SKIP() << "StormLib (libstorm-dev) is not installed";
}
#endif

}  // namespace
