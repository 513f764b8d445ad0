#pragma once

#include "cmn/model/objects/DesignContext.h"

namespace rules {

// The design's variants as imported ECO records change them. The variants manager
// implements it; each operation answers whether the change was made.
class VariantEdits {
public:
    virtual ~VariantEdits() = default;

    virtual bool AddVariant(const char* name) = 0;
    virtual bool DeleteVariant(const char* name) = 0;
    virtual bool RenameVariant(const char* oldName, const char* newName) = 0;
    virtual bool SetVariantDescription(const char* name, const char* description) = 0;
    virtual bool IncludeComponent(const char* variantName, const char* componentName) = 0;
    virtual bool ExcludeComponent(const char* variantName, const char* componentName) = 0;
    virtual bool SetComponentAttribute(const char* variantName, const char* componentName, const char* attrName,
                                       const char* value) = 0;

protected:
    VariantEdits() = default;
    VariantEdits(const VariantEdits&) = default;
    VariantEdits& operator=(const VariantEdits&) = default;
};

// A design that may hold variants. The design document implements it.
class VariantsDesign {
public:
    virtual ~VariantsDesign() = default;

    // The design's variants manager; null while the design has none.
    virtual VariantEdits* GetVariantEdits() = 0;

    // The active design's, or null when there is no active design or it holds no variants.
    static VariantsDesign* GetActive() { return dynamic_cast<VariantsDesign*>(DesignContext::GetActive()); }

protected:
    VariantsDesign() = default;
    VariantsDesign(const VariantsDesign&) = default;
    VariantsDesign& operator=(const VariantsDesign&) = default;
};

}  // namespace rules
