// The ECO manager's operations that apply imported variant records.

#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/VariantEdits.h"

namespace {

// Gives null both when no design is active and when the active one has no variant edits, so
// callers make one test for the two cases. It is asked anew by each operation, so none of them
// keeps a pointer from a design that has since been switched.
rules::VariantEdits* ActiveVariants()
{
    rules::VariantsDesign* design = rules::VariantsDesign::GetActive();
    return design ? design->GetVariantEdits() : nullptr;
}

}  // namespace

bool EcoMgr::ApplyVariantAdd(const char* variant)
{
    rules::VariantEdits* variants = ActiveVariants();
    // The null test comes first and stops the call. False therefore means either that there was
    // nothing to edit or that AddVariant itself returned false, and the caller cannot tell which.
    // The other operations here report in the same way.
    return variants && variants->AddVariant(variant);
}

bool EcoMgr::ApplyVariantDelete(const char* variant)
{
    rules::VariantEdits* variants = ActiveVariants();
    return variants && variants->DeleteVariant(variant);
}

bool EcoMgr::ApplyVariantRename(const char* oldName, const char* newName)
{
    rules::VariantEdits* variants = ActiveVariants();
    return variants && variants->RenameVariant(oldName, newName);
}

bool EcoMgr::ApplyVariantDescription(const char* variant, const char* description)
{
    rules::VariantEdits* variants = ActiveVariants();
    return variants && variants->SetVariantDescription(variant, description);
}

bool EcoMgr::ApplyVariantComponentInclude(const char* variant, const char* comp)
{
    rules::VariantEdits* variants = ActiveVariants();
    return variants && variants->IncludeComponent(variant, comp);
}

bool EcoMgr::ApplyVariantComponentExclude(const char* variant, const char* comp)
{
    rules::VariantEdits* variants = ActiveVariants();
    return variants && variants->ExcludeComponent(variant, comp);
}

bool EcoMgr::ApplyVariantComponentAttrModify(const char* variant, const char* comp, const char* attrName,
                                             const char* value)
{
    rules::VariantEdits* variants = ActiveVariants();
    return variants && variants->SetComponentAttribute(variant, comp, attrName, value);
}
