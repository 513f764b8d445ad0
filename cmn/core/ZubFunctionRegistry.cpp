#include "cmn/core/ZubFunctionRegistry.h"

#include "cmn/core/AString.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kStatusIllegalOperation = 32121;

// Ordered without regard to ASCII case whatever the switch says, so that the order
// never changes under the map; a lookup while AString::CaseSensitive is on then also
// asks for the exact name. Lookups compare the caller's text in place, so a request
// builds no string.
struct NameOrder {
    using is_transparent = void;
    bool operator()(const AString& a, const AString& b) const { return Less(a.GetString(), b.GetString()); }
    bool operator()(const AString& a, const char* b) const { return Less(a.GetString(), b); }
    bool operator()(const char* a, const AString& b) const { return Less(a, b.GetString()); }
    static bool Less(const char* a, const char* b) { return GenStrCompareNoCase(a, b) < 0; }
};
using HandlerMap = std::map<AString, ZubFunctionRegistry::Handler, NameOrder>;

std::unique_ptr<HandlerMap>& Table()
{
    static std::unique_ptr<HandlerMap> table;
    return table;
}

}  // namespace

bool ZubFunctionRegistry::Register(const char* name, Handler handler)
{
    if (!GEN_CHECK(name != nullptr && *name != '\0'))
        return true;
    if (!Table())
        Table() = std::make_unique<HandlerMap>();
    GEN_CHECK(Table()->emplace(AString(name), std::move(handler)).second);
    return true;
}

int ZubFunctionRegistry::Dispatch(const char* name, ZubTopicObj* topic, ParameterBlock& request,
                                  ParameterBlock& reply)
{
    if (!GEN_CHECK(Table() != nullptr) || name == nullptr || topic == nullptr)
        return kStatusIllegalOperation;
    const auto found = Table()->find(name);
    if (found == Table()->end() || (AString::CaseSensitive && std::strcmp(found->first.GetString(), name) != 0))
        return kStatusIllegalOperation;
    return found->second(*topic, request, reply);
}

void ZubFunctionRegistry::Destroy()
{
    Table().reset();
}
