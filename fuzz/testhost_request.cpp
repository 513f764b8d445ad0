// Serves the input as requests a client writes in its view, one after another, to the
// test host's design server over the small fixture board. Each request is a 16-bit
// little-endian length and that many bytes of view (name length, name, block size,
// block); the view keeps what earlier requests left past them. Every input starts
// from the fixture as it was loaded, with no walk begun.
#include "protocol/ParameterBlock.h"
#include "protocol/ZubChannel.h"
#include "cmn/core/MmfMgr.h"
#include "cmn/core/ZubFunctionRegistry.h"
#include "cmn/core/ZubTopicObj.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"
#include "testhost/HostDesignServer.h"
#include "testhost/program/DesignFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class Topic : public ZubTopicObj {
public:
    Topic() { SetName(zubprotocol::kTopicName); }
};

struct Host {
    Host()
    {
        std::string error;
        if (!testsupport::LoadDesignFixture(TESTHOST_FIXTURE, &fixture, &error)) {
            std::fprintf(stderr, "fixture %s: %s\n", TESTHOST_FIXTURE, error.c_str());
            std::abort();
        }
        for (const std::string& command : testsupport::HostDesignServer::Commands()) {
            ZubFunctionRegistry::Register(command.c_str(), [this, command](ZubTopicObj&, ParameterBlock& request,
                                                                          ParameterBlock& reply) {
                return server->Handle(connection, command.c_str(), request, reply);
            });
        }
        manager.Add(&topic);
        const std::size_t viewSize = zubprotocol::ViewSize();
        mapping = platform::CreateFileMapping(viewSize);
        view = static_cast<unsigned char*>(platform::MapViewOfFile(mapping, viewSize));
        if (view == nullptr)
            std::abort();
        std::memcpy(view, zubprotocol::kTopicName, sizeof zubprotocol::kTopicName);
        const auto forHost = platform::MappingFromDescriptor(dup(platform::MappingDescriptor(mapping)));
        if (manager.OnMessage(zubprotocol::kAttach, forHost) != zubprotocol::kDone)
            std::abort();
        connection = platform::ReadLE32(view);
    }
    // The topic leaves the manager before the manager goes, as a program's shutdown does.
    ~Host() { manager.Remove(&topic); }

    testsupport::HostDesign fixture;
    testsupport::HostDesign design;
    std::unique_ptr<testsupport::HostDesignServer> server;
    Topic topic;
    MmfMgr manager;
    platform::MappingHandle mapping = 0;
    unsigned char* view = nullptr;
    std::uint32_t connection = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static Host host;
    host.server.reset();
    host.design = host.fixture;
    host.server = std::make_unique<testsupport::HostDesignServer>(host.design);
    const std::size_t viewSize = zubprotocol::ViewSize();
    std::memset(host.view, 0, viewSize);
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = std::min<std::size_t>(platform::ReadLE16(data + at), size - at - 2);
        std::memcpy(host.view, data + at + 2, std::min(length, viewSize));
        at += 2 + length;
        host.manager.OnMessage(zubprotocol::kRequest, static_cast<std::intptr_t>(host.connection));
    }
    // What the design became must still be whole.
    (void)host.design.Dump();
    return 0;
}
