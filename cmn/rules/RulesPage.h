#pragma once

#include "cmn/framework/VaskoPropertyPage.h"

#include <memory>
#include <string>
#include <vector>

class Attr;
class AttrMgr;
class LayerRulesMgr;
class TitleTipListCtrl;

// The base of the pages that edit the rules of a list of design objects (nets, net
// classes, class pairs): one row per object with a marker of what rules it has; the
// attributes and the layer rules all selected objects share; edits applied at once to
// every selected object. Attribute changes go to the subclass's recording hooks, layer
// rule changes are recorded nowhere. Leaving the page after a change marks the design
// modified.
class RulesPage : public VaskoPropertyPage {
public:
    static constexpr int kObjectList = 1980;
    static constexpr int kAttrList = 1959;
    static constexpr int kLayerRuleList = 1968;
    static constexpr int kEditAttrsButton = 1159;
    static constexpr int kEditLayerRulesButton = 1988;
    static constexpr int kSelectByLayerRuleButton = 1981;
    static constexpr int kSelectByAttrButton = 1990;
    static constexpr int kReportButton = 1989;
    static constexpr int kEditObjectsButton = 1991;
    // The net layer attributes dialog the page opens.
    static constexpr unsigned kLayerDialogTemplate = 355;

    explicit RulesPage(ADialog* host);
    ~RulesPage() override;

    bool OnCommand(int controlId, int code, LPARAM extra) override;
    bool OnInitPage() override;
    bool OnValidate() override;

    virtual std::string GetAttrMarker() { return "*"; }
    virtual std::string GetLayerDialogTitle() { return std::string(); }
    virtual void GetAllLayerNames(std::vector<std::string>& names) { (void)names; }
    virtual bool HasObjects() { return false; }
    virtual void RecordAttrAdd(const std::string& object, const Attr* attr) { (void)object, (void)attr; }
    virtual void RecordAttrDelete(const std::string& object, const std::string& attrName)
    {
        (void)object, (void)attrName;
    }
    virtual void RecordAttrModify(const std::string& object, const Attr* attr) { (void)object, (void)attr; }
    virtual void OnRulesModified() {}
    virtual LayerRulesMgr* GetLayerRulesAt(int row) = 0;
    virtual AttrMgr* GetAttrsAt(int row) = 0;
    virtual void FillObjectList() = 0;
    virtual void InitPageExtras() = 0;
    virtual bool EditObjects() = 0;
    virtual void SetupColumns() = 0;

    bool IsModified() const { return modified; }
    // The name of the object each row shows, in row order.
    const std::vector<std::string>& GetObjectNames() const { return objectNames; }
    // The row indexes of the selection as of the last LoadSelection, ascending.
    std::vector<int> GetSelectedRows() const;

    // The marker text of an object's row: empty, the attribute marker, "L", or the
    // marker followed by ",L".
    std::string MarkerText(const AttrMgr* attrs, const LayerRulesMgr* layerRules);

    // The parts of the page's work, in the order its commands run them.
    void LoadSelection();
    void FillAttributeList();
    void FillLayerRuleList();
    void RefreshRuleLists();
    void RestoreSelection();
    void EditAttributes();
    void EditAttributeAt();
    void ApplyAttributeEdits();
    void EditLayerRules();
    void EditLayerRuleAt();
    void ApplyLayerRuleEdits(const std::vector<std::string>& layers, const AttrMgr& edited);
    void SelectByAttribute();
    void SelectByLayerRule();
    void ViewRulesReport();
    // The report text of the selected objects: per object "name: " and its attributes as
    // name="value" items, then per layer a line "\tLAYER: " and its rules; lines end in
    // CR LF. Values are cut at a carriage return or after 30 characters, with "...".
    std::string BuildRulesReport();

protected:
    // Fills list view 1980 in bulk with the rows sorted as its sorted insertion would
    // place them, and the object names in step; answers the rows in their new order.
    std::vector<int> FillRows(std::vector<std::string> names, std::vector<std::string> marks);
    // Inserts the two columns with the titles of the string ids, unless the view has them.
    void SetupTwoColumns(int firstTitle, int secondTitle);
    // Runs `change` with the list view's own notifications ignored.
    template <typename Change>
    void Quietly(Change change)
    {
        ++quiet;
        change();
        --quiet;
    }
    void SetModifiedFlag() { modified = true; }

    std::vector<std::string> objectNames;

private:
    void SelectResultRows(const std::vector<std::string>& names, bool replace);
    void ForgetSelection();

    std::unique_ptr<TitleTipListCtrl> titleTips;
    std::unique_ptr<LayerRulesMgr> commonLayerRules;
    std::unique_ptr<AttrMgr> commonAttrs;
    // The row array: absent until the first LoadSelection with a selection, and again
    // after the set of objects was edited.
    bool haveRowArray = false;
    std::vector<int> selectedRows;
    int selectedCount = 0;
    bool modified = false;
    int quiet = 0;
};
