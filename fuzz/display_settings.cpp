// Reads the input as QEN's settings file: the display settings load from it (the program's
// section, and the older one for keys it lacks), save back when changed, and load again.
#include "QEN/app/QenDisplayMgr.h"
#include "cmn/core/IniFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("QEN.INI", data, size);
    IniFile ini;
    if (!ini.Init(path.c_str(), "Orvanel", "QEN"))
        return 0;
    ini.SetFallbackSection("QEN");
    SetIniFile(&ini);
    {
        QenDisplayMgr display;
        display.Load();
        display.displaySettingsModified = true;
        display.Save();
        QenDisplayMgr again;
        again.Load();
    }
    SetIniFile(nullptr);
    return 0;
}
