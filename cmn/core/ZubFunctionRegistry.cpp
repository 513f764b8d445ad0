#include "cmn/core/ZubFunctionRegistry.h"

#include "cmn/core/AString.h"
#include "gen/GenAssert.h"

#include <map>
#include <memory>

namespace {

constexpr int kStatusIllegalOperation = 32121;

// Ordered as AString orders: names fold case only while AString::CaseSensitive is off.
// Lookups compare the caller's text in place, so a request builds no string.
struct NameOrder {
    using is_transparent = void;
    bool operator()(const AString& a, const AString& b) const { return a < b; }
    bool operator()(const AString& a, const char* b) const { return a < b; }
    bool operator()(const char* a, const AString& b) const { return b > a; }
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
    if (found == Table()->end())
        return kStatusIllegalOperation;
    return found->second(*topic, request, reply);
}

void ZubFunctionRegistry::Destroy()
{
    Table().reset();
}
