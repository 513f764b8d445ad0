// A workspace library of our own, which the tests load in place of the host's.
#include "RTL/HostInterfaces.h"

#include <cstdint>

namespace {

class StandInWorkspace : public IWorkspace {
public:
    std::string ServerTextOf(const std::string& serverName) override
    {
        return serverName == "TaskHelp" ? "TaskHelpServer" : "";
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t GetWorkspace(IWorkspace** workspace)
{
    static StandInWorkspace standIn;
    *workspace = &standIn;
    return 0;
}
