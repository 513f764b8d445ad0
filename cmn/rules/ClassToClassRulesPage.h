#pragma once

#include "cmn/rules/RulesPage.h"

struct ClassToClassRule;

// The design's class-to-class rules (page template 351): one row per pair of net
// classes, labelled "A To B" with the lower class id's name first. Attribute changes are
// recorded under the names of the pair's two classes.
class ClassToClassRulesPage : public RulesPage {
public:
    static constexpr unsigned kTemplate = 351;

    explicit ClassToClassRulesPage(ADialog* host);

    bool OnInitPage() override;
    std::string GetLayerDialogTitle() override;
    bool HasObjects() override;
    void RecordAttrAdd(const std::string& object, const Attr* attr) override;
    void RecordAttrDelete(const std::string& object, const std::string& attrName) override;
    void RecordAttrModify(const std::string& object, const Attr* attr) override;
    LayerRulesMgr* GetLayerRulesAt(int row) override;
    AttrMgr* GetAttrsAt(int row) override;
    void FillObjectList() override;
    void InitPageExtras() override {}
    bool EditObjects() override;
    void SetupColumns() override;

    // The two class names of a row label: the text before its first blank and the text
    // after its last blank.
    static void SplitPairLabel(const std::string& label, std::string* first, std::string* second);

private:
    ClassToClassRule* RecordAt(int row);

    std::vector<ClassToClassRule*> records;
};
