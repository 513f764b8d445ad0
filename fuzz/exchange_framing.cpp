// Reads the input as the shared view of the exchange channel: once as a request the
// server copies out, once as a reply the client decodes. A request that reads must
// write back to the same bytes.
#include "protocol/ParameterBlock.h"
#include "protocol/ZubRequestView.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    zubprotocol::Request request;
    if (zubprotocol::ReadRequest(data, size, request)) {
        ParameterBlock block;
        if (block.Deserialize(request.block.data(), static_cast<int>(request.block.size())) &&
            !request.function.empty()) {
            std::vector<unsigned char> view(size + 64);
            if (!zubprotocol::WriteRequest(view.data(), view.size(), request.function.c_str(), block))
                std::abort();
            zubprotocol::Request again;
            if (!zubprotocol::ReadRequest(view.data(), view.size(), again) || again.function != request.function)
                std::abort();
        }
    }
    ParameterBlock reply;
    zubprotocol::ReadReply(data, size, reply);
    return 0;
}
