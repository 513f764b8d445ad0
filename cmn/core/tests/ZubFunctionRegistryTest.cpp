/*
 * Checks that ZubFunctionRegistry finds registered handlers by name under both settings of
 * AString::CaseSensitive. Handler i returns i + 1, so the result of Dispatch tells which handler
 * ran. Registry and switch are shared by the whole process, so the test empties the one before and
 * after and puts the other back.
 */
#include "cmn/core/ZubFunctionRegistry.h"

#include "cmn/core/AString.h"
#include "cmn/core/ZubTopicObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Topic : public ZubTopicObj {};

// Names whose order differs with and without case: the table must find every one of
// them whichever way the case switch stands, also after it was turned.
TEST(ZubFunctionRegistry, LookupsHoldWhileTheCaseSwitchTurns)
{
    ZubFunctionRegistry::Destroy();
    // "ZUB_TZ" sorts before "ZUB_Ta" by character code but after it when case is ignored.
    const std::vector<std::string> names = {"ZUB_TGetFirstComponent", "ZUB_TGetFirstCompAttribute", "ZUB_Tadd",
                                            "ZUB_TModifyComponent", "ZUB_TZ", "ZUB_Ta"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int answer = static_cast<int>(i) + 1;
        ZubFunctionRegistry::Register(names[i].c_str(),
                                      [answer](ZubTopicObj&, ParameterBlock&, ParameterBlock&) { return answer; });
    }
    Topic topic;
    ParameterBlock request;
    ParameterBlock reply;
    const bool saved = AString::CaseSensitive;
    for (bool sensitive : {true, false, true}) {
        AString::CaseSensitive = sensitive;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(ZubFunctionRegistry::Dispatch(names[i].c_str(), &topic, request, reply), static_cast<int>(i) + 1)
                << names[i] << " case sensitive " << sensitive;
        // The lower-case spelling reaches the fourth handler only while case is ignored; otherwise
        // 32121 reports an unknown name.
        EXPECT_EQ(ZubFunctionRegistry::Dispatch("zub_tmodifycomponent", &topic, request, reply), sensitive ? 32121 : 4);
    }
    AString::CaseSensitive = saved;
    ZubFunctionRegistry::Destroy();
}

}  // namespace
