#include "cmn/core/ZubFunctionRegistry.h"

#include "cmn/core/AString.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <atomic>
#include <cstring>
#include <unordered_map>
#include <memory>

namespace {

constexpr int kStatusIllegalOperation = 32121;

// Hashed and compared without regard to ASCII case whatever the switch says, so the
// table never changes under it; a lookup while AString::CaseSensitive is on then also
// asks for the exact name. Lookups read the caller's text in place, so a request
// builds no string.
unsigned char FoldAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(const AString& name) const { return (*this)(name.GetString()); }
    std::size_t operator()(const char* name) const
    {
        std::size_t h = 14695981039346656037ull;
        for (; *name != '\0'; ++name)
            h = (h ^ FoldAscii(*name)) * 1099511628211ull;
        return h;
    }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(const AString& a, const AString& b) const { return Same(a.GetString(), b.GetString()); }
    bool operator()(const AString& a, const char* b) const { return Same(a.GetString(), b); }
    bool operator()(const char* a, const AString& b) const { return Same(a, b.GetString()); }
    static bool Same(const char* a, const char* b) { return GenStrCompareNoCase(a, b) == 0; }
};
using HandlerMap = std::unordered_map<AString, ZubFunctionRegistry::Handler, NameHash, NameEqual>;

std::unique_ptr<HandlerMap>& Table()
{
    static std::unique_ptr<HandlerMap> table;
    return table;
}

// A client sends the same command many times in a row: the entry the last request
// of this thread found, met again by its exact name without hashing. It holds while
// the table's generation, which every change of the table moves on, is the same.
std::atomic<unsigned> tableGeneration{1};
thread_local const HandlerMap::value_type* lastFound = nullptr;
thread_local unsigned lastGeneration = 0;

}  // namespace

bool ZubFunctionRegistry::Register(const char* name, Handler handler)
{
    if (!GEN_CHECK(name != nullptr && *name != '\0'))
        return true;
    if (!Table())
        Table() = std::make_unique<HandlerMap>();
    GEN_CHECK(Table()->emplace(AString(name), std::move(handler)).second);
    tableGeneration.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

int ZubFunctionRegistry::Dispatch(const char* name, ZubTopicObj* topic, ParameterBlock& request,
                                  ParameterBlock& reply)
{
    if (!GEN_CHECK(Table() != nullptr) || name == nullptr || topic == nullptr)
        return kStatusIllegalOperation;
    const unsigned generation = tableGeneration.load(std::memory_order_acquire);
    if (lastGeneration == generation && std::strcmp(lastFound->first.GetString(), name) == 0)
        return lastFound->second(*topic, request, reply);
    const auto found = Table()->find(name);
    if (found == Table()->end() || (AString::CaseSensitive && std::strcmp(found->first.GetString(), name) != 0))
        return kStatusIllegalOperation;
    lastGeneration = generation;
    lastFound = &*found;
    return found->second(*topic, request, reply);
}

void ZubFunctionRegistry::Destroy()
{
    tableGeneration.fetch_add(1, std::memory_order_acq_rel);
    Table().reset();
}
