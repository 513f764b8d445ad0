#include "cmn/core/ZubFunctionRegistry.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kStatusIllegalOperation = 32121;

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return platform::AsciiCompareNoCase(a, b) < 0;
    }
};

using HandlerMap = std::map<std::string, ZubFunctionRegistry::Handler, NoCaseLess>;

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
    GEN_CHECK(Table()->emplace(name, std::move(handler)).second);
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
