#include "cmn/core/ZubTopicObj.h"

#include "cmn/core/ZubFunctionRegistry.h"
#include "gen/GenAssert.h"
#include "platform/LittleEndian.h"

#include <cstdint>

namespace {

constexpr int kParamStatus = 53;
constexpr std::int32_t kStatusServerTerminated = 32102;

void AddStatus(ParameterBlock& reply, std::int32_t status)
{
    unsigned char bytes[4];
    platform::WriteLE32(bytes, static_cast<std::uint32_t>(status));
    reply.AddItem(kParamStatus, bytes, 4);
}

}  // namespace

ZubTopicObj::~ZubTopicObj() = default;

void ZubTopicObj::OnReattach()
{
    m_terminated = false;
}

bool ZubTopicObj::IsTerminated()
{
    return m_terminated;
}

bool ZubTopicObj::HandleRequest(const char* function, const void* request, int requestSize, void* reply,
                                int replyCapacity, int* replySize)
{
    ParameterBlock requestBlock;
    ParameterBlock replyBlock;
    // The request is copied out of the view before anything writes the reply over it.
    if (!requestBlock.Deserialize(request, requestSize))
        return false;
    if (m_terminated) {
        m_terminated = false;
        AddStatus(replyBlock, kStatusServerTerminated);
    } else {
        const int status = ZubFunctionRegistry::Dispatch(function, this, requestBlock, replyBlock);
        if (GEN_CHECK(!replyBlock.HasItem(kParamStatus)))
            AddStatus(replyBlock, status);
    }
    const int size = replyBlock.GetSerializedSize();
    if (!GEN_CHECK(reply != nullptr) || !GEN_CHECK(replySize != nullptr))
        return false;
    *replySize = size;
    if (size > replyCapacity)
        return false;
    return replyBlock.Serialize(reply, size);
}
