// The select tool's command that edits the variants of the selected components.

#include "cmn/rules/VariantEdits.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

namespace {

// The object kinds whose names are component names: components and named placement
// objects.
constexpr std::int32_t kNamedKinds[] = {19, 35, 43};
// Names are read into a buffer of this size.
constexpr int kNameBufferSize = 35;

bool IsNamedKind(std::int32_t kind)
{
    for (std::int32_t named : kNamedKinds) {
        if (kind == named)
            return true;
    }
    return false;
}

}  // namespace

void SelectTool::CollectSelectedNames(std::vector<std::string>* out)
{
    if (!GEN_CHECK(out != nullptr))
        return;
    DrawObj* obj = nullptr;
    for (bool more = selection.MoveFirst(&obj); more; more = selection.MoveNext(&obj)) {
        if (!IsNamedKind(obj->kind))
            continue;
        char name[kNameBufferSize] = {};
        if (obj->GetName(name, kNameBufferSize, 0) <= 0)
            continue;
        out->push_back(platform::AsciiUpper(name));
    }
}

void SelectTool::EditVariantsOfSelection()
{
    rules::VariantsDesign* design = rules::VariantsDesign::GetActive();
    rules::VariantEdits* variants = design ? design->GetVariantEdits() : nullptr;
    if (!GEN_CHECK(variants != nullptr) || variants->GetVariantCount() <= 0)
        return;
    std::vector<std::string> names;
    CollectSelectedNames(&names);
    // The dialog needs a component to work on.
    if (!GEN_CHECK(!names.empty()))
        return;
    design->EditVariantsOfComponents(names, FrameHandle());
}
