// Every tabled export of the shared library against the contract typed from the export
// tables (tests/data/ExportContract.txt): the command, the parameters in request order
// with their lengths for 14000, 15000 and current clients, the caller's bytes in them,
// the record copied back on success and left alone on failure, and no traffic without a
// connection.
#include "Zub32/Zub32.h"
#include "protocol/RecordConverters.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "Zub32/tests/ZubTestSupport.h"
#include "testhost/ZubTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ZubScriptedAnswer;
using testsupport::ZubTestHost;
using zubtest::Word;

// One expected request parameter: a constant, one of the call's texts, or a caller argument or
// record known by its byte length. For a text, length stays 0 because the size follows from the
// string.
struct ContractParameter {
    int id = 0;
    int length = 0;
    // 1 or 2: the first or second text of the call, with its NUL.
    int text = 0;
    bool constant = false;
    std::int32_t value = 0;
};

// One line of the contract table. The form steers both tests: 'R' ends its request with a record
// that the reply replaces, 'P' ends with a record of which only the length is checked, and the
// remaining forms send no record.
struct ContractRow {
    std::string name;
    std::string shape;
    std::string command;
    // Indexed like kVersions, so requests[0] is what a 14000 client sends.
    std::vector<ContractParameter> requests[3];
    char form = 'S';
};

// Splits a request into blank-separated words. "12=3" means id 12 with constant 3, "12:T2" means
// id 12 with the second text, and "12:8" means id 12 with eight bytes. An empty string gives an
// empty request.
std::vector<ContractParameter> ParseRequest(const std::string& text)
{
    std::vector<ContractParameter> parameters;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        ContractParameter parameter;
        const auto equals = word.find('=');
        const auto colon = word.find(':');
        if (equals != std::string::npos) {
            parameter.id = std::stoi(word.substr(0, equals));
            parameter.constant = true;
            parameter.value = std::stoi(word.substr(equals + 1));
            parameter.length = 4;
        } else {
            parameter.id = std::stoi(word.substr(0, colon));
            const std::string length = word.substr(colon + 1);
            if (length[0] == 'T')
                parameter.text = std::stoi(length.substr(1));
            else
                parameter.length = std::stoi(length);
        }
        parameters.push_back(parameter);
    }
    return parameters;
}

// Reads the rows in file order, skipping blank lines and those starting with '#'. A file that
// can't be opened yields no rows, which the tests notice through their row count.
std::vector<ContractRow> LoadContract()
{
    std::ifstream in(SUITE_TEST_DATA_DIR "/ExportContract.txt");
    std::vector<ContractRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        // Empty fields in the middle are kept, so an empty request still holds its place. A line
        // ending at its sixth '|' gives just six fields, because getline yields nothing after the
        // last separator.
        while (std::getline(parts, field, '|'))
            fields.push_back(field);
        // A malformed line fails the test but doesn't stop the load, so the remaining rows are
        // still read.
        if (fields.size() != 7)
            ADD_FAILURE() << "malformed contract line: " << line;
        if (fields.size() != 7)
            continue;
        ContractRow row;
        row.name = fields[0];
        row.shape = fields[1];
        row.command = fields[2];
        for (int i = 0; i < 3; ++i)
            row.requests[i] = ParseRequest(fields[3 + i]);
        row.form = fields[6][0];
        rows.push_back(row);
    }
    return rows;
}

// The order must match the three request columns of the table, since one index selects from both.
constexpr std::int32_t kVersions[3] = {14000, 15000, 19000};
// All eight bytes differ, so swapped arguments or a wrong byte order show up in the request.
constexpr std::uint32_t kValues[2] = {0x01020304, 0x05060708};
const char kText1[] = "R1";
const char kText2[] = "gfx-7";
// A negative coordinate and one above 65535 expose lost signs and 16-bit truncation.
constexpr ZubPoint kPoint {-5, 70000};
// Must be at least as large as the longest record in the table, because the tests slice that many
// bytes out of buffers of this size.
constexpr int kBufferSize = 10000;

// Calls an export of the given argument shape with the fixed arguments above.
std::int32_t Invoke(void* function, const std::string& shape, ZubContext* context, void* record)
{
    using C = ZubContext*;
    using V = std::uint32_t;
    using I = std::int32_t;
    using T = const char*;
    using P = const ZubPoint*;
    using R = void*;
    const V v1 = kValues[0];
    const V v2 = kValues[1];
    // Each letter of the shape is one argument after the context, and R and M both pass the record
    // buffer. "VVTR", for example, calls with v1, v2, kText1 and the record. The cast must agree
    // with the export's real signature, as dlsym gives an untyped address. Shapes without R or M
    // never see the buffer.
    if (shape == "N")
        return reinterpret_cast<I (*)(C)>(function)(context);
    if (shape == "T")
        return reinterpret_cast<I (*)(C, T)>(function)(context, kText1);
    if (shape == "V")
        return reinterpret_cast<I (*)(C, V)>(function)(context, v1);
    if (shape == "R" || shape == "M")
        return reinterpret_cast<I (*)(C, R)>(function)(context, record);
    if (shape == "VR" || shape == "VM")
        return reinterpret_cast<I (*)(C, V, R)>(function)(context, v1, record);
    if (shape == "TR" || shape == "TM")
        return reinterpret_cast<I (*)(C, T, R)>(function)(context, kText1, record);
    if (shape == "VVR")
        return reinterpret_cast<I (*)(C, V, V, R)>(function)(context, v1, v2, record);
    if (shape == "VTR")
        return reinterpret_cast<I (*)(C, V, T, R)>(function)(context, v1, kText1, record);
    if (shape == "TTR" || shape == "TTM")
        return reinterpret_cast<I (*)(C, T, T, R)>(function)(context, kText1, kText2, record);
    if (shape == "TVR")
        return reinterpret_cast<I (*)(C, T, V, R)>(function)(context, kText1, v1, record);
    if (shape == "VVTR")
        return reinterpret_cast<I (*)(C, V, V, T, R)>(function)(context, v1, v2, kText1, record);
    // Both values fit a positive int32, so the signed shapes send the same bytes that ExpectedLead
    // computes from kValues.
    if (shape == "IIR")
        return reinterpret_cast<I (*)(C, I, I, R)>(function)(context, static_cast<I>(v1), static_cast<I>(v2), record);
    if (shape == "IPR")
        return reinterpret_cast<I (*)(C, I, P, R)>(function)(context, static_cast<I>(v1), &kPoint, record);
    if (shape == "PR")
        return reinterpret_cast<I (*)(C, P, R)>(function)(context, &kPoint, record);
    ADD_FAILURE() << "no call for shape " << shape;
    return -1;
}

// Since 13 is odd, any 256 consecutive bytes are all different, which reveals shifted copies. Seed
// 1 gives 1, 14, 27 and so on, wrapping at index 20 to 5. Buffers whose seeds differ by less than
// 256 differ at every position.
std::vector<unsigned char> Pattern(int seed)
{
    std::vector<unsigned char> bytes(kBufferSize);
    for (int i = 0; i < kBufferSize; ++i)
        bytes[i] = static_cast<unsigned char>(i * 13 + seed);
    return bytes;
}

// The caller's argument as the host must see it in one request parameter.
std::string ExpectedLead(const ContractParameter& parameter, int* nextValue, const std::string& shape)
{
    // Constants come from the table and leave nextValue alone, as do texts and points, so the
    // counter advances for the caller's plain values only.
    if (parameter.constant)
        return Word(static_cast<std::uint32_t>(parameter.value));
    if (parameter.text != 0) {
        const char* text = parameter.text == 1 ? kText1 : kText2;
        // The extra byte takes in the NUL, so "R1" is expected as three bytes.
        return std::string(text, std::strlen(text) + 1);
    }
    // A length of eight is the only mark of a point here.
    if (parameter.length == 8)
        return std::string(reinterpret_cast<const char*>(&kPoint), 8);
    (void)shape;
    // The first plain value of a request is kValues[0] and the second kValues[1]. The caller
    // resets the counter per request, and a third value would run past the array.
    return Word(kValues[(*nextValue)++]);
}

// Gives each test its own running host, loaded library and open connection. The tests share one
// context and change its client version between calls instead of reconnecting.
class ZubExportContractTest : public testing::Test {
protected:
    void SetUp() override
    {
        // SIGALRM ends the process if a call hangs for two minutes in all; TearDown cancels it.
        alarm(120);
        // The host has to be running before TOpenDesign connects to it.
        ASSERT_TRUE(m_host.Start());
        // RTLD_NOW makes an unresolved symbol fail here, with its dlerror text, rather than in the
        // middle of a test.
        m_library = dlopen(ZUB32_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto open = reinterpret_cast<std::int32_t (*)(std::uint32_t, std::int32_t, const char*, ZubContext*)>(
            dlsym(m_library, "TOpenDesign"));
        ASSERT_NE(open, nullptr);
        // The host serves one connection at a time; the context's client version chooses
        // the layouts call by call.
        ASSERT_EQ(open(1, 18000, "", &m_context), ZubStatusOk);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, so the library may be missing or the connection
        // never opened. The design is closed while the library is still loaded and the host still
        // up.
        if (m_library != nullptr) {
            auto close = reinterpret_cast<std::int32_t (*)(ZubContext*, const char*)>(dlsym(m_library, "TCloseDesign"));
            if (m_context.connectionId != 0)
                close(&m_context, nullptr);
            dlclose(m_library);
        }
        m_host.Stop();
        alarm(0);
    }

    void* Export(const std::string& name) { return dlsym(m_library, name.c_str()); }

    ZubTestHost m_host;
    void* m_library = nullptr;
    ZubContext m_context {};

    // Changes the shared context in place, so pointers returned earlier see the new version too.
    ZubContext* ForVersion(int v)
    {
        m_context.clientVersion = kVersions[v];
        return &m_context;
    }
};

TEST_F(ZubExportContractTest, EveryTabledExportSendsItsRequestAndCopiesTheRecordBack)
{
    const std::vector<ContractRow> rows = LoadContract();
    // Catches a missing or shortened table; adding or removing a row means changing this number in
    // both tests.
    ASSERT_EQ(rows.size(), 318u);
    for (const ContractRow& row : rows) {
        void* function = Export(row.name);
        ASSERT_NE(function, nullptr) << row.name;
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(row.name + " for client " + std::to_string(kVersions[v]));
            const std::vector<ContractParameter>& expected = row.requests[v];
            // An 'R' row needs at least one parameter in every column, as its last one supplies
            // the id and length of the record.
            const int recordId = row.form == 'R' ? expected.back().id : 0;
            const int sentLength = row.form == 'R' ? expected.back().length : 0;
            // Only 14000 clients can need conversion. A null converter means the caller's layout
            // goes out as it is.
            const zubprotocol::RecordConverter* converter =
                kVersions[v] == 14000 ? zubprotocol::FindRecordConverter(recordId) : nullptr;

            std::vector<unsigned char> record = Pattern(v + 1);
            if (row.form == 'P' || row.form == 'I') {
                std::fill(record.begin(), record.end(), 0);
                platform::WriteLE32(record.data(), 3);  // a pad
            }
            const std::vector<unsigned char> before = record;
            const std::vector<unsigned char> hostRecord = Pattern(100 + v);
            ZubScriptedAnswer answer;
            // The reply carries a pattern that differs from the caller's at every byte, so a byte
            // left uncopied is noticed.
            if (row.form == 'R')
                answer.items = {{recordId, std::string(hostRecord.begin(), hostRecord.begin() + sentLength)}};
            // These forms are answered with a refusal, which the export must hand back while
            // leaving the buffer as it was.
            if (row.form == 'I' || row.form == 'P')
                answer.status = ZubItemNotFound;
            m_host.Script(row.command, answer);

            const std::int32_t status = Invoke(function, row.shape, ForVersion(v), record.data());
            EXPECT_EQ(status, answer.status);

            const auto requests = m_host.Requests();
            ASSERT_FALSE(requests.empty());
            // The host's log keeps growing, so the current call is its last entry.
            const auto& request = requests.back();
            EXPECT_EQ(request.command, row.command);
            ASSERT_EQ(request.parameters.size(), expected.size());
            int nextValue = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const ContractParameter& parameter = expected[i];
                EXPECT_EQ(request.parameters[i].first, parameter.id) << "parameter " << i;
                const std::string& bytes = request.parameters[i].second;
                const bool isRecord = row.form != 'S' && i + 1 == expected.size() &&
                                      (row.form == 'R' || row.form == 'P');
                if (isRecord) {
                    EXPECT_EQ(static_cast<int>(bytes.size()), parameter.length) << "record length";
                    // For 'P' the length is all that is compared. An 'R' record of the wrong
                    // length has already failed, so its bytes are skipped.
                    if (row.form != 'R' || static_cast<int>(bytes.size()) != parameter.length)
                        continue;
                    std::vector<unsigned char> sent(before.begin(), before.begin() + parameter.length);
                    // The request carries the current layout even for an old client, so the
                    // expected bytes are the caller's buffer after conversion.
                    if (converter != nullptr) {
                        sent.assign(converter->currentSize, 0);
                        converter->toCurrent(before.data(), sent.data());
                    }
                    // These two exports put their style kind at offset 4 of the outgoing record,
                    // whatever the caller had there.
                    if (row.name == "TCreatePadStyle" || row.name == "TCreateViaStyle")
                        platform::WriteLE32(sent.data() + 4, row.name == "TCreatePadStyle" ? 24 : 25);
                    EXPECT_TRUE(bytes == std::string(sent.begin(), sent.end())) << "record bytes";
                } else {
                    EXPECT_EQ(bytes, ExpectedLead(parameter, &nextValue, row.shape)) << "parameter " << i;
                }
            }

            // On status 0 the host's record replaces the caller's, in the caller's layout.
            if (row.form == 'R') {
                // Starting from the caller's bytes makes the comparison cover the whole buffer, so
                // a copy running past the record's end fails too.
                std::vector<unsigned char> after = before;
                if (converter != nullptr) {
                    converter->toV14000(hostRecord.data(), after.data());
                } else {
                    std::copy(hostRecord.begin(), hostRecord.begin() + sentLength, after.begin());
                }
                EXPECT_TRUE(record == after) << "record copied back";
            } else {
                EXPECT_TRUE(record == before) << "item untouched";
            }
        }
    }
}

// Makes two calls per row and version, one refused by the host and one without a connection, and
// compares the same buffer after both.
TEST_F(ZubExportContractTest, FailuresLeaveTheRecordAndDisconnectedCallsSendNothing)
{
    const std::vector<ContractRow> rows = LoadContract();
    ASSERT_EQ(rows.size(), 318u);
    const ZubScriptedAnswer marker;
    // This export serves as a marker: its command becomes the last log entry just before the
    // disconnected call.
    auto unFixAll = reinterpret_cast<std::int32_t (*)(ZubContext*)>(Export("TUnFixAll"));
    ASSERT_NE(unFixAll, nullptr);
    for (const ContractRow& row : rows) {
        void* function = Export(row.name);
        ASSERT_NE(function, nullptr) << row.name;
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(row.name + " for client " + std::to_string(kVersions[v]));
            std::vector<unsigned char> record = Pattern(v + 7);
            platform::WriteLE32(record.data(), 3);
            // The create-style exports write the style kind into the record before anything.
            if (row.name == "TCreatePadStyle" || row.name == "TCreateViaStyle")
                platform::WriteLE32(record.data() + 4, row.name == "TCreatePadStyle" ? 24 : 25);
            // Taken after the style kind is set, so the export writing that same value again
            // doesn't count as a change.
            const std::vector<unsigned char> before = record;
            // Even with a record in the reply, a refusal copies nothing.
            ZubScriptedAnswer refusal;
            refusal.status = ZubItemNotFound;
            if (row.form == 'R') {
                const ContractParameter& last = row.requests[v].back();
                refusal.items = {{last.id, std::string(static_cast<std::size_t>(last.length), 'x')}};
            }
            m_host.Script(row.command, refusal);
            EXPECT_EQ(Invoke(function, row.shape, ForVersion(v), record.data()), ZubItemNotFound);
            EXPECT_TRUE(record == before);

            m_host.Script("ZUB_TUnFixAll", marker);
            ASSERT_EQ(unFixAll(ForVersion(v)), ZubStatusOk);
            // Works on a copy, because clearing the id in the shared context would break the
            // following calls and keep TearDown from closing the design.
            ZubContext closed = *ForVersion(v);
            closed.connectionId = 0;
            EXPECT_EQ(Invoke(function, row.shape, &closed, record.data()), ZubNoConnection);
            EXPECT_TRUE(record == before);
            // With the marker still last in the log, the disconnected call can't have added a
            // request of another command.
            EXPECT_EQ(m_host.Requests().back().command, "ZUB_TUnFixAll") << "nothing sent";
        }
    }
}

}  // namespace
