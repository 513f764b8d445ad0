// Reads the input as a test host's design fixture (JSON); a fixture that loads must
// serve: its walks, its items and its dump run to their ends.
#include "protocol/ZubParameterId.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"
#include "testhost/HostDesignServer.h"
#include "testhost/program/DesignFixture.h"

#include <string>

namespace {

// Runs one enumeration until the server returns a nonzero result: for "Layer" it sends
// ZUB_TGetFirstLayer, then ZUB_TGetNextLayer repeatedly. A negative keyId sends no key, and a
// recordSize of 0 sends no record.
void Walk(testsupport::HostDesignServer& server, const std::string& family, int key, int keyId, int recordId,
          int recordSize)
{
    ParameterBlock request;
    unsigned char bytes[4];
    platform::WriteLE32(bytes, static_cast<std::uint32_t>(key));
    if (keyId >= 0)
        request.AddItem(keyId, bytes, 4);
    // A zero-filled record goes out with every call; the replies are never copied back into the
    // request.
    const std::string record(static_cast<std::size_t>(recordSize), '\0');
    if (recordSize > 0)
        request.AddItem(recordId, record.data(), recordSize);
    // The limit ends the walk even if the server keeps answering 0.
    for (int i = 0; i < 100000; ++i) {
        ParameterBlock reply;
        const std::string command = (i == 0 ? "ZUB_TGetFirst" : "ZUB_TGetNext") + family;
        if (server.Handle(1, command.c_str(), request, reply) != 0)
            return;
        // Only the first call carries the key. Later requests are all alike, so the server itself
        // has to remember the position between calls.
        if (i == 0 && keyId >= 0) {
            request.Clear();
            if (recordSize > 0)
                request.AddItem(recordId, record.data(), recordSize);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    testsupport::HostDesign design;
    std::string error;
    if (!testsupport::ParseDesignFixture(std::string(fuzz::Text(data, size)), &design, &error))
        return 0;
    (void)design.Dump();
    testsupport::HostDesignServer server(design);
    Walk(server, "Layer", 0, -1, ParamLayer, 148);
    Walk(server, "Component", 0, -1, ParamComponent, 932);
    Walk(server, "NetClass", 0, -1, ParamNetClass, 108);
    Walk(server, "ClassToClass", 0, -1, ParamClassToClass, 208);
    Walk(server, "Room", 0, -1, ParamRoom, 164);
    for (const auto& [id, layer] : design.layers)
        Walk(server, "LayerItem", id, ParamLayerId, 0, 0);
    // Id 0 is asked for even when the fixture has no such layer.
    Walk(server, "LayerItem", 0, ParamLayerId, 0, 0);
    for (const auto& [id, net] : design.nets)
        Walk(server, "NetItem", id, ParamNetId, 0, 0);
    // The polygon is walked once per item that names it, so a shared polyId is walked again; items
    // with polyId 0 are skipped.
    for (const auto& [serial, item] : design.items)
        if (item.polyId != 0)
            Walk(server, "PolyPoint", item.polyId, ParamPolyId, ParamPolyPoint, 320);
    return 0;
}
