#pragma once

// What the Zub32 tests share: bytes typed by hand, the host's scripted answers, and a
// fixture that opens a design on a test host for each test.
#include "Zub32/Zub32.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "testhost/ZubTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>

namespace zubtest {

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

// A 32-bit word, little-endian.
inline std::string Word(std::uint32_t value)
{
    std::string bytes(4, '\0');
    platform::WriteLE32(bytes.data(), value);
    return bytes;
}

inline testsupport::ZubScriptedAnswer Reply(std::int32_t status, testsupport::ZubParameters items = {})
{
    testsupport::ZubScriptedAnswer answer;
    answer.status = status;
    answer.items = std::move(items);
    return answer;
}

inline testsupport::ZubScriptedAnswer OfKind(testsupport::ZubScriptedAnswer::Kind kind)
{
    testsupport::ZubScriptedAnswer answer;
    answer.kind = kind;
    return answer;
}

// A reply of the given bytes whose header claims `size` bytes.
inline testsupport::ZubScriptedAnswer Raw(const std::string& bytes, std::uint32_t size)
{
    testsupport::ZubScriptedAnswer answer;
    answer.kind = testsupport::ZubScriptedAnswer::kRawReply;
    answer.raw = bytes;
    answer.rawSize = size;
    return answer;
}

inline testsupport::ZubScriptedAnswer Raw(const std::string& bytes)
{
    return Raw(bytes, static_cast<std::uint32_t>(bytes.size()));
}

// A design open on a test host for each test; the product has no time-out, so a hung
// exchange ends the run by alarm rather than hanging it.
class ZubOpenDesignTest : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(60);
        ASSERT_TRUE(m_host.Start());
        ASSERT_EQ(TOpenDesign(1, 18000, "", &m_context), ZubStatusOk);
    }
    void TearDown() override
    {
        if (m_context.connectionId != 0)
            TCloseDesign(&m_context, nullptr);
        m_host.Stop();
        alarm(0);
    }

    ZubContext* Client(std::int32_t version)
    {
        m_context.clientVersion = version;
        return &m_context;
    }
    std::size_t RequestCount() { return m_host.Requests().size(); }

    testsupport::ZubTestHost m_host;
    ZubContext m_context {};
};

}  // namespace zubtest
