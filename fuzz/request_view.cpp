// Serves the input as one request in an attached client's shared view: the request
// name, its parameter block and whatever lies around them.
#include "protocol/ZubChannel.h"
#include "cmn/core/MmfMgr.h"
#include "protocol/ParameterBlock.h"
#include "cmn/core/ZubFunctionRegistry.h"
#include "cmn/core/ZubTopicObj.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LittleEndian.h"
#include "platform/SharedMapping.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

class Topic : public ZubTopicObj {
public:
    Topic() { SetName("vasko_zub"); }
};

struct Connection {
    Connection()
    {
        ZubFunctionRegistry::Register("ZUB_Echo", [](ZubTopicObj&, ParameterBlock& request, ParameterBlock& reply) {
            for (int i = 0; i < request.GetCount(); ++i) {
                int id = 0;
                void* copy = nullptr;
                const int length = request.GetItemLengthAt(i);
                request.GetItemAllocAt(i, &id, &copy);
                // The status is the server's to add: a function never answers with one.
                if (id != 53)
                    reply.AddItem(id, copy, std::max(length, 0));
                delete[] static_cast<unsigned char*>(copy);
            }
            return 0;
        });
        manager.Add(&topic);
        handle = platform::CreateFileMapping(zubprotocol::ViewSize());
        view = static_cast<unsigned char*>(platform::MapViewOfFile(handle, zubprotocol::ViewSize()));
        std::strcpy(reinterpret_cast<char*>(view), "vasko_zub");
        const auto forHost = platform::MappingFromDescriptor(dup(platform::MappingDescriptor(handle)));
        if (manager.OnMessage(zubprotocol::kAttach, forHost) == zubprotocol::kDone)
            id = platform::ReadLE32(view);
    }
    // The topic leaves the manager before the manager goes, as a program's shutdown does.
    ~Connection() { manager.Remove(&topic); }

    Topic topic;
    MmfMgr manager;
    platform::MappingHandle handle = 0;
    unsigned char* view = nullptr;
    std::uint32_t id = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static Connection connection;
    if (connection.id == 0 || connection.view == nullptr)
        return 0;
    const std::size_t viewSize = zubprotocol::ViewSize();
    const std::size_t n = std::min(size, viewSize);
    std::memcpy(connection.view, data, n);
    // What the last request left behind stays, as it would in a real view.
    connection.manager.OnMessage(zubprotocol::kRequest, static_cast<std::intptr_t>(connection.id));
    return 0;
}
