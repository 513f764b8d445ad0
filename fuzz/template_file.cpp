// Opens the input as a technology template and reads all of it as the template editor
// does: the tree of groups, sections and items with every item's header, then each
// item's payload by its kind.
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/core/ConfigMgr.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StyledDesign.h"

#include <string>
#include <vector>

namespace {

void ReadPayload(TechnologyTemplateEntry& entry)
{
    if (auto* rules = dynamic_cast<TechnologyItemRules*>(&entry))
        rules->Read();
    else if (auto* clearances = dynamic_cast<TechnologyItemLayerRules*>(&entry))
        clearances->ReadClearances();
    else if (auto* names = dynamic_cast<TechnologyItemNetClassDefinition*>(&entry))
        names->ReadNetNames();
    else if (auto* text = dynamic_cast<TechnologyItemText*>(&entry))
        text->ReadTextStyle();
    else if (auto* grids = dynamic_cast<TechnologyItemGrid*>(&entry))
        grids->ReadGrids();
}

void Walk(TechnologyTemplateEntry& entry, int depth)
{
    entry.GetPath();
    std::vector<std::string> names;
    if (depth > 8 || entry.ListChildren(&names) == 0)
        return;
    for (const std::string& name : names) {
        std::unique_ptr<TechnologyTemplateEntry> child = entry.OpenChild(name, true);
        if (!child)
            continue;
        if (child->GetStorage())
            Walk(*child, depth + 1);
        else
            ReadPayload(*child);
    }
}

}  // namespace

// The compound-file library has no frame pointers: leak reports need the slow unwinder to
// name the library call, which the leak suppressions match.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const bool initialised = (AttrReg::Initialize(), true);
    static_cast<void>(initialised);
    // The program's settings, as a start installs them: lengths show in their display unit.
    static ConfigMgr config;
    static const bool configured = (config.SetDefaults(), config.InitTables(), SetConfigMgr(&config), true);
    static_cast<void>(configured);
    // The editor works with a design open: the attributes read measure their texts in it.
    static fuzz::StyledDesign design;
    const std::string path = fuzz::ScratchFile("template.dtp", data, size);
    TechnologyTemplate tmpl;
    // The editor looks before it opens; other callers open at once, and then meet a root
    // that may be no template's.
    tmpl.IsTechnologyTemplate(path);
    if (!tmpl.Open(path, false))
        return 0;
    if (std::unique_ptr<TechnologyTemplateRoot> root = tmpl.OpenRoot())
        Walk(*root, 0);
    tmpl.Close();
    return 0;
}
