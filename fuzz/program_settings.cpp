#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/IniFile.h"
#include "cmn/framework/FrameWindow.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <vector>

// Reads the input as a program's settings file (QEN.INI) as a start does: the program's
// options, the editing environment (grids, template path, options, recent files) and the
// main window's placement; then saves them as the end does and reads the saved file again,
// which must give back what was saved.

namespace {

struct Environs {
    std::vector<std::int32_t> grids;
    std::int32_t current = 0;
    int blockMode = 0;
    bool singlePick = false;
    std::int32_t option6060 = 0;
    std::string templatePath;
    bool operator==(const Environs&) const = default;
};

Environs Read(const Environment& env)
{
    Environs out;
    env.GetGridList(out.grids);
    out.current = env.GetCurrentGrid();
    out.blockMode = env.selectionMask.blockMode;
    out.singlePick = env.singlePickFromPopup;
    out.option6060 = env.option6060;
    CString path;
    env.GetLastTemplatePath(&path);
    out.templatePath = path.str();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("QEN.INI", data, size);
    IniFile ini;
    if (!ini.Init(path.c_str(), "Orvanel", "QEN"))
        return 0;
    SetIniFile(&ini);

    ConfigMgr config;
    config.Load();
    config.changed = true;
    config.Save();
    ConfigMgr configAgain;
    configAgain.Load();
    if (configAgain.switches != config.switches || configAgain.integers != config.integers ||
        configAgain.cursorStep != config.cursorStep || configAgain.rotationStep != config.rotationStep ||
        configAgain.displayUnit != config.displayUnit || configAgain.crossProbing != config.crossProbing)
        std::abort();

    {
        // A current grid the list lacks joins it when the saved settings are read, so the
        // first save may change the list; from then on a save and a load keep it.
        Environment env;
        env.LoadSettings();
        env.SaveSettings();
        Environment again;
        again.LoadSettings();
        again.SaveSettings();
        Environment third;
        third.LoadSettings();
        if (Read(third) != Read(again) || again.GetCurrentGrid() != env.GetCurrentGrid())
            std::abort();
    }

    // The main window's placement ("WindowPlacement").
    char text[256];
    framework::WindowPlacement placement;
    if (ini.GetString(6042u, text, sizeof text, "") > 0 && framework::ParsePlacement(text, &placement)) {
        framework::WindowPlacement again;
        if (!framework::ParsePlacement(framework::FormatPlacement(placement).c_str(), &again) || !(again == placement))
            std::abort();
    }
    SetIniFile(nullptr);
    return 0;
}
