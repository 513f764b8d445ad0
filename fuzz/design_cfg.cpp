// Reads the input as a design configuration file ("design.cfg"): both lists and the
// single value, then a save over it, which keeps the other kinds' lines and reads again
// with the added entry.
#include "cmn/core/RuxodCfg.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("design.cfg", data, size);
    char buffer[300];
    for (int mode : {1, 2}) {
        RuxodCfg config(mode);
        if (!config.Load(path.c_str()))
            continue;
        for (bool more = config.FindFirstA(buffer, sizeof buffer); more; more = config.FindNextA(buffer, sizeof buffer)) {
        }
        for (bool more = config.FindFirstB(buffer, sizeof buffer); more; more = config.FindNextB(buffer, sizeof buffer)) {
        }
        config.FindValue(buffer, sizeof buffer);
        if (mode == 1 && config.AddEntryA("C:\\lib\\added.lib") && config.Save(path.c_str())) {
            // The saved file reads again and lists the added entry.
            RuxodCfg saved(1);
            if (!saved.Load(path.c_str()))
                std::abort();
            bool listed = false;
            for (bool more = saved.FindFirstA(buffer, sizeof buffer); more && !listed;
                 more = saved.FindNextA(buffer, sizeof buffer))
                listed = std::strcmp(buffer, "added") == 0;
            if (!listed)
                std::abort();
        }
    }
    return 0;
}
