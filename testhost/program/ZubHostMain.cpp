// A host editor for tests, as a program: serves the exchange channel under a window
// class until it is ended.
//   zubhost [class name] [--server-version N]
#include "testhost/ZubTestHost.h"
#include "platform/Folders.h"
#include "platform/LittleEndian.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string className = "TIRVO PCB";
    std::int32_t serverVersion = 18000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--server-version") == 0 && i + 1 < argc)
            serverVersion = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
        else
            className = argv[i];
    }
    testsupport::ZubTestHost host(className);
    testsupport::ZubScriptedAnswer open;
    std::string version(4, '\0');
    platform::WriteLE32(version.data(), static_cast<std::uint32_t>(serverVersion));
    open.items = {{13, version}};
    host.Script("ZUB_TOpenDesign", open);
    host.Script("ZUB_TOpenLibrary", open);
    if (!host.Run()) {
        const std::string problem = platform::RuntimeFolderProblem();
        if (!problem.empty())
            std::fprintf(stderr, "zubhost: %s\n", problem.c_str());
        else
            std::fprintf(stderr, "zubhost: cannot register the window class \"%s\"\n", className.c_str());
        return 1;
    }
    return 0;
}
