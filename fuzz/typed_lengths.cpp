// Reads the input as the lengths and grids users type: a length with an optional unit
// suffix in each unit, a grid definition, and OLK's typed lengths. A grid that reads and
// is written in the design file's form reads back to the same steps.
#include "cmn/core/Units.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/core/ConfigMgr.h"
#include "fuzz/FuzzSupport.h"
#include "olk/OlkText.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    // The program's settings, as a start installs them: lengths show in their display unit.
    static ConfigMgr config;
    static const bool configured = (config.SetDefaults(), config.InitTables(), SetConfigMgr(&config), true);
    static_cast<void>(configured);
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const std::string text(fuzz::Text(input.data, input.size));
    // The units a length may be typed in; a typed value may also be a weight of copper.
    static const int kLengthUnits[] = {kUnitMil, kUnitInch, kUnitMm, kUnitCm, kUnitApp,
                                       kUnitMetre, kUnitMicrometre, kUnitNanometre};
    const int unit = kLengthUnits[input.selector % std::size(kLengthUnits)];
    int appUnits = 0;
    static_cast<void>(ParseLength(text.c_str(), &appUnits, unit));
    static_cast<void>(TextToAppUnits(text.c_str(), (input.selector & 0x20) != 0 ? kUnitOunce : unit));
    static_cast<void>(olk::ParseLength(text, (input.selector & 0x80) != 0));

    static GridMngr grids;
    GridDefinition* definition = nullptr;
    static_cast<void>(grids.ParseGridText(text.c_str(), &definition, unit));
    const std::unique_ptr<GridDefinition> owned(definition);
    if (owned) {
        // The design file's form (application units with suffixes) reads back to the same steps.
        const bool inAppUnits = (input.selector & 0x40) != 0;
        char formatted[256];
        if (grids.FormatGridText(owned.get(), formatted, sizeof formatted, inAppUnits) && inAppUnits) {
            GridDefinition* again = nullptr;
            const bool read = grids.ParseGridText(formatted, &again, kUnitApp);
            const std::unique_ptr<GridDefinition> ownedAgain(again);
            if (!read || !(*ownedAgain == *owned))
                std::abort();
        }
    }
    return 0;
}
