#pragma once

#include "QEN/app/QenReportsGenerator.h"
#include "QEN/constraints/Constraint.h"

#include <string>
#include <vector>

class Attr;
class LayerRulesMgr;
class VaskoSList;

// The constraints of the design grouped by the object kind their attribute name is
// registered for (kinds 4 to 7), then by attribute name, then by domain, one line per
// constraint with its object, formula, value and comment.
class ConstraintDomainReportGenerator : public QenReportsGenerator {
public:
    static constexpr int kSuffixId = 21095;
    static constexpr int kTitleId = 21100;
    static constexpr int kNoRowsId = 21186;
    static constexpr int kDesignTextId = 21155;
    static constexpr int kSectionTitleId = 21156;
    static constexpr int kDomainTitleId = 21165;
    static constexpr int kObjectTitleId = 21166;
    static constexpr int kKindCount = 4;
    // The registry's object kinds of the sections, and the sections' names.
    static constexpr int kKinds[kKindCount] = {4, 5, 6, 7};
    static constexpr int kKindTextIds[kKindCount] = {21163, 21157, 21164, 21159};

    using KindList = std::vector<Constraint>;

    ConstraintDomainReportGenerator() = default;
    ~ConstraintDomainReportGenerator() override = default;

    void CollectData() override;
    void WriteReport() override;
    void WriteReportAlternate() override;
    bool Run() override;

    // Sorted insertion by attribute name: before the first element whose name is greater,
    // comparing as lower case character by character; equal names keep their order.
    static void InsertByAttrName(KindList& list, const Constraint& c);
    static Constraint MakeConstraint(const Attr& attr, const std::string& domain, const std::string& objectName);
    std::string FormatConstraintLine(const Constraint& c) const;
    std::string FormatConstraintRecord(const Constraint& c) const;

private:
    void CollectDesignConstraints();
    void CollectLayerConstraints();
    void CollectNetClassConstraints();
    void CollectNetConstraints();
    void CollectClassToClassConstraints();
    void CollectRoomConstraints();
    void CollectComponentConstraints();
    void CollectConstraintsFromAttrMgr(const AttrMgr& attrs, const std::string& domain, const std::string& objectName);
    void CollectConstraintsFromList(VaskoCollection& attrs, const std::string& domain, const std::string& objectName);
    // A net's or net class's attributes, already in `list`, then its rules layer by layer
    // (object "name layer"); the list is left empty, its attributes not deleted.
    void CollectOwnAndLayerConstraints(VaskoSList& list, const LayerRulesMgr& rules, const std::string& domain,
                                       const std::string& objectName);
    void CollectAttr(const Attr& attr, const std::string& domain, const std::string& objectName);
    static void ClassifyByObjectKind(const Attr& attr, bool flags[kKindCount]);
    void WriteKindSection(const KindList& list);
    void WriteKindSectionAlternate(const KindList& list, const std::string& prefix);
    void WriteAttrGroup(const KindList& group, const std::string& attrName);

    KindList kindLists[kKindCount];
};
