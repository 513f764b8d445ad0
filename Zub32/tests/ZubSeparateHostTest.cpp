// The shared library, as a client program loads it, against the test host running as a
// program of its own.
#include "Zub32/Zub32.h"
#include "Zub32/ZubContext.h"
#include "protocol/ZubChannel.h"
#include "protocol/ZubStatus.h"
#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"
#include "platform/WindowLink.h"
#include "platform/WindowMessages.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using OpenFn = std::int32_t (*)(std::uint32_t, std::int32_t, const char*, ZubContext*);
using CloseFn = std::int32_t (*)(ZubContext*, const char*);

// The host program, started with an argument vector; with `errorFile`, its standard
// output and error go to that file.
class HostProcess : public testsupport::HostProgram {
public:
    explicit HostProcess(const std::vector<std::string>& arguments, const std::string& errorFile = {})
        : testsupport::HostProgram(ZUBHOST_PROGRAM_PATH, arguments, errorFile)
    {
    }
};

class ZubSeparateHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(60);
        m_library = dlopen(ZUB32_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        open = reinterpret_cast<OpenFn>(dlsym(m_library, "TOpenDesign"));
        close = reinterpret_cast<CloseFn>(dlsym(m_library, "TCloseDesign"));
        ASSERT_NE(open, nullptr);
        ASSERT_NE(close, nullptr);
        // Only the exports leave the library.
        EXPECT_EQ(dlsym(m_library, "_Z11SendRequestP10ZubContextPKcR22ParameterBlockTemplateILi5ELi1024EES5_"), nullptr);
    }
    void TearDown() override
    {
        if (m_library)
            dlclose(m_library);
        alarm(0);
    }

    OpenFn open = nullptr;
    CloseFn close = nullptr;

    template <typename Function>
    Function Export(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(m_library, name));
    }

private:
    void* m_library = nullptr;
};

TEST_F(ZubSeparateHostTest, OpenCloseAndAHostThatIsKilled)
{
    HostProcess host({"TIRVO Schematic"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO Schematic"));

    ZubContext context {};
    ASSERT_EQ(open(1, 18000, "sch:design", &context), ZubStatusOk);
    EXPECT_NE(context.connectionId, 0u);
    EXPECT_EQ(close(&context, "design.sch"), ZubStatusOk);
    EXPECT_EQ(context.connectionId, 0u);

    ASSERT_EQ(open(1, 18000, "sch", &context), ZubStatusOk);
    host.Kill();
    EXPECT_EQ(close(&context, nullptr), ZubServerError);
    EXPECT_EQ(context.connectionId, 0u);
    EXPECT_EQ(open(1, 18000, "sch", &context), ZubConnectionError) << "a stale socket is no window";
}

// Record, status-only and dispatched requests go through the out-of-process channel and
// come back with the host's answer, never with a failure of the library's own.
TEST_F(ZubSeparateHostTest, ExportsRunAgainstAHostProgram)
{
    HostProcess host({"TIRVO PCB"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    using RecordFn = std::int32_t (*)(ZubContext*, void*);
    using StatusFn = std::int32_t (*)(ZubContext*);
    using RotateItemFn = std::int32_t (*)(ZubContext*, std::int32_t, const ZubPoint*, void*);
    const auto getFirstLayer = Export<RecordFn>("TGetFirstLayer");
    const auto saveDesign = Export<StatusFn>("TSaveDesign");
    const auto rotateItem = Export<RotateItemFn>("TRotateItem");
    ASSERT_NE(getFirstLayer, nullptr);
    ASSERT_NE(saveDesign, nullptr);
    ASSERT_NE(rotateItem, nullptr);

    ZubContext context {};
    ASSERT_EQ(open(1, 14000, "", &context), ZubStatusOk);
    // The host program serves no design: it answers each of these commands with 32121,
    // which reaches the caller as the host's own status and leaves the record alone.
    std::vector<unsigned char> layer(148, 0x5A);
    EXPECT_EQ(getFirstLayer(&context, layer.data()), ZubIllegalOperation);
    EXPECT_EQ(layer, std::vector<unsigned char>(148, 0x5A));
    EXPECT_EQ(saveDesign(&context), ZubIllegalOperation);
    // A 14000 client's pad item, rotated: the host's refusal of the operation is an
    // invalid item type for the caller.
    std::vector<unsigned char> item(9232, 0);
    platform::WriteLE32(item.data(), 3);
    const ZubPoint point {0, 0};
    EXPECT_EQ(rotateItem(&context, -900, &point, item.data()), ZubInvalidItemType);
    EXPECT_EQ(close(&context, nullptr), ZubStatusOk);
    EXPECT_EQ(saveDesign(&context), ZubNoConnection);
}

TEST_F(ZubSeparateHostTest, HostOfAnotherVersionIsRefused)
{
    HostProcess host({"TIRVO PCB", "--server-version", "17000"});
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));
    ZubContext context {};
    EXPECT_EQ(open(1, 18000, "", &context), ZubVersionIncompatible);
    EXPECT_EQ(context.connectionId, 0u);
}

// Malformed requests from a client are refused without a word on the host's error
// stream: reports there are for the host's own faults.
TEST_F(ZubSeparateHostTest, MalformedRequestsLeaveTheErrorStreamQuiet)
{
    testsupport::TempDir temp;
    const std::string errors = temp.File("errors");
    HostProcess host({"TIRVO PCB"}, errors);
    ASSERT_TRUE(host.WaitForWindow("TIRVO PCB"));

    const std::uint32_t message = platform::RegisterWindowMessage(zubprotocol::kMessageName);
    const platform::WindowHandle window = platform::FindWindow("TIRVO PCB");
    ASSERT_NE(window, 0u);
    const std::size_t size = zubprotocol::ViewSize();
    const platform::MappingHandle mapping = platform::CreateFileMapping(size);
    auto* view = static_cast<unsigned char*>(platform::MapViewOfFile(mapping, size));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, zubprotocol::kTopicName, sizeof zubprotocol::kTopicName);
    ASSERT_EQ(platform::SendMessageWithMapping(window, message, zubprotocol::kAttach, mapping), zubprotocol::kDone);
    const std::uint32_t id = platform::ReadLE32(view);

    using Bytes = std::vector<unsigned char>;
    const Bytes requests[] = {
        // "ZUB_X" with a block of count -1, then one with an item of length -4.
        {0x06, 0, 0, 0, 'Z', 'U', 'B', '_', 'X', 0, 0x04, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x06, 0, 0, 0, 'Z', 'U', 'B', '_', 'X', 0, 0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x35, 0, 0, 0, 0xFC, 0xFF, 0xFF,
         0xFF, 0, 0, 0, 0},
        // A name without its NUL.
        {0x04, 0, 0, 0, 'Z', 'U', 'B', '_', 0x04, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Bytes& request : requests) {
        std::memcpy(view, request.data(), request.size());
        EXPECT_EQ(platform::SendMessage(window, message, zubprotocol::kRequest, id), zubprotocol::kNotHandled);
    }
    EXPECT_EQ(platform::SendMessage(window, message, zubprotocol::kDetach, id), zubprotocol::kDone);
    platform::UnmapViewOfFile(view, size);
    platform::CloseHandle(mapping);
    platform::CloseWindowLink(window);
    host.Kill();
    EXPECT_EQ(testsupport::ReadFileBytes(errors), "");
}

// Another local user can create the runtime folder first: the host refuses to start
// in it and says why.
TEST_F(ZubSeparateHostTest, HostNamesTheRuntimeFolderItRefuses)
{
    testsupport::TempDir temp;
    const std::string folder = temp.File("shared");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const std::string errors = temp.File("errors");
    int status = -1;
    {
        testsupport::EnvOverride runtime("TIRVO_RUNTIME_DIR", folder);
        HostProcess host({"TIRVO PCB"}, errors);
        status = host.End();
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(errors), "zubhost: the runtime folder \"" + folder +
                                                      "\" is open to other users (mode 0777); it must be mode 0700\n");
}

}  // namespace
