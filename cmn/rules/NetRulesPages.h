#pragma once

#include "cmn/rules/RulesPage.h"

class Net;
class NetClass;

// The rules of the design's nets (page template 347): one row per net.
class NetRulesPage : public RulesPage {
public:
    static constexpr unsigned kTemplate = 347;

    explicit NetRulesPage(ADialog* host);

    bool HasObjects() override;
    void RecordAttrAdd(const std::string& object, const Attr* attr) override;
    void RecordAttrDelete(const std::string& object, const std::string& attrName) override;
    void RecordAttrModify(const std::string& object, const Attr* attr) override;
    LayerRulesMgr* GetLayerRulesAt(int row) override;
    AttrMgr* GetAttrsAt(int row) override;
    void FillObjectList() override;
    void InitPageExtras() override {}
    // The nets are not edited here: button 1991 does nothing.
    bool EditObjects() override { return false; }
    void SetupColumns() override;

private:
    Net* NetAt(int row);
};

// The rules of the design's net classes (page template 348); button 1991 opens the net
// class dialog, after which the page shows the classes as they are then.
class NetClassRulesPage : public RulesPage {
public:
    static constexpr unsigned kTemplate = 348;

    explicit NetClassRulesPage(ADialog* host);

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

private:
    NetClass* ClassAt(int row);
};
