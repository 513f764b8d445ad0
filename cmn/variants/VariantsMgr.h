#pragma once

#include "cmn/core/AString.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/VariantEdits.h"
#include "cmn/variants/Variant.h"

#include <memory>
#include <vector>

class FileObj;
class RptWritr;

using VariantList = std::vector<std::unique_ptr<Variant>>;

// The variants of one design, in list order, their names unique ignoring case. The
// manager owns them. It stores and loads the list, and as an observer of the design's
// change events it keeps the variants in step when components are deleted or renamed
// and when component attributes are deleted.
//
// The design side is the application's: a concrete manager supplies the design's
// components with their attributes.
class VariantsMgr : public Observer, public rules::VariantEdits {
public:
    // Design-file record that opens the variant list.
    static constexpr int kRecordType = -96;
    // The string-table format of generated names, with one integer.
    static constexpr int kUniqueNameFormatId = 25146;

    VariantsMgr();
    // Deep: every variant is copied.
    VariantsMgr(const VariantsMgr& other);
    ~VariantsMgr() override;
    VariantsMgr& operator=(const VariantsMgr&) = delete;

    // The active design's manager; null when there is no active design or it has none.
    static VariantsMgr* GetActive();

    // Design side.
    // Fills out with one variant component per design component, carrying its
    // attributes. The base has no design and only reports.
    virtual void GetDesignComponents(VariantComponentList* out);
    // The design component of that name with its attributes; null when there is none.
    virtual std::unique_ptr<VariantComponent> CreateDesignComponent(const char* componentName) = 0;
    // True when the active design's object table holds no object of that name.
    virtual bool IsComponentGone(const char* componentName);
    // A renaming whose old name carries a suffix after its last '_': the variants
    // rename the name before the suffix.
    virtual void OnSuffixedWasIs(const char* oldName, const char* newName);

    int GetVariantCount() const override { return static_cast<int>(m_variants.size()); }
    // 0 <= index < count; null (reported) otherwise.
    Variant* GetVariant(int index) const;
    // -1 when the variant is not in the list.
    int IndexOf(const Variant* variant) const;
    Variant* FindVariant(const char* name) const;
    bool HasVariant(const char* name) const;
    // The name is not empty and no variant has it.
    bool IsNameFree(const char* name) const;
    // The first text of format 25146 for n = 1, 2, ... that no variant has.
    AString MakeUniqueName() const;
    // The variants in list order; the manager still owns them.
    std::vector<Variant*> GetVariants() const;
    // The list becomes the given variants; the ones it held are destroyed.
    void SetVariants(VariantList variants);
    // Appends each variant's name in list order.
    void GetVariantNames(std::vector<AString>* out) const;

    // False when a variant of that name exists.
    bool AddVariant(const char* name) override;
    // The variant must be named and its name not yet present (reported otherwise, and
    // the variant is then dropped).
    void AddVariantObject(std::unique_ptr<Variant> variant);
    bool DeleteVariant(const char* name) override;
    // The variant goes to the end of the list under the new name. False when no variant
    // has the old name, or when another variant already has the new one.
    bool RenameVariant(const char* oldName, const char* newName) override;
    // The variant of the given one's name leaves the list (destroyed) and the given one
    // is appended. False, and the given one dropped, when no variant has its name.
    bool ReplaceVariant(std::unique_ptr<Variant> variant);
    bool SetVariantDescription(const char* name, const char* description) override;
    bool IncludeComponent(const char* variantName, const char* componentName) override;
    bool ExcludeComponent(const char* variantName, const char* componentName) override;
    // Gives the component, which the variant must not exclude, the value of attrName
    // in that variant. False when there is no such variant, when it excludes the
    // component, when the design has no such component or no such attribute on it.
    bool SetComponentAttribute(const char* variantName, const char* componentName, const char* attrName,
                               const char* value) override;
    void DeleteAllVariants();

    // While the active design records an undo step, the step gets a copy of the
    // variant, taken before the caller changes it. Answers the variant.
    Variant* RecordVariantUndo(Variant* variant);
    // Records undo for every variant that excludes the component or has values for it.
    void OnComponentChanged(const char* componentName);

    // The caller has loaded the list's record; the list must be empty.
    bool Read(FileObj* file);
    bool Write(FileObj* file) const;
    bool WriteAscii(RptWritr* writer) const;

    // Design changes.
    void OnCompAdd(const char* first, const char* second, const char* third) override;
    void OnCompDelete(const char* refDes) override;
    void OnCompReplace(const char* first, const char* second, const char* third) override;
    void OnWasIs(const char* oldRefDes, const char* newRefDes) override;
    void OnCompAttrAdd(const char* componentName, const Attr& attr) override;
    void OnCompAttrModify(const char* componentName, const Attr& attr) override;
    void OnCompAttrDelete(const char* componentName, const char* attrName) override;

private:
    // Index of the first variant of that name; -1 when none.
    int Find(const char* name) const;

    VariantList m_variants;
};
