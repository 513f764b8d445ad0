/*
 * Supplies the rules pages with their data for nets and for net classes. FillObjectList walks the
 * active design's manager and hands names and rule marks to FillRows; later a row number is turned
 * back into an object by taking its name from objectNames and looking it up in the manager. No
 * object pointers are kept between calls, so each access sees the design as it is then. The Record
 * methods pass attribute changes to the change recorder under the object's name.
 */
#include "cmn/rules/NetRulesPages.h"

#include "cmn/model/objects/ActiveDesignMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetEco.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/RulesDialogs.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kNetTitle = 25129;
constexpr int kNetClassTitle = 25127;
constexpr int kRulesTitle = 25126;
constexpr int kNetClassLayerDialogTitle = 55807;

// Null when there is no manager to be had; callers here treat that as a design without nets.
NetMgr* ActiveNets()
{
    return model::ActiveDesignMgr(&DesignContext::GetNetMgr);
}

NetClassMgr* ActiveClasses()
{
    return model::ActiveDesignMgr(&DesignContext::GetNetClassMgr);
}

std::string NameOf(SetObj& obj)
{
    // A missing name becomes an empty text, because a std::string must not be built from a null
    // pointer.
    return obj.GetNameText() ? obj.GetNameText() : "";
}

// Records one change with the design's ECO manager and the undo flag of the moment.
template <typename Record>
void RecordChange(Record record)
{
    // The callers' lambdas capture their arguments by reference, so the record function has to run
    // before this call returns and must not be stored for later.
    model::RecordNetEco([&](model::ChangeRecorder& eco, bool undo) { return record(eco, undo); });
}

}  // namespace

// --- nets ---

NetRulesPage::NetRulesPage(ADialog* host) : RulesPage(host) {}

bool NetRulesPage::HasObjects()
{
    NetMgr* nets = ActiveNets();
    return nets && nets->GetCount() > 0;
}

Net* NetRulesPage::NetAt(int row)
{
    NetMgr* nets = ActiveNets();
    // A missing manager returns quietly, while a row out of range is reported as a caller's
    // mistake. With three names, rows 0 to 2 pass and -1 or 3 do not.
    if (!nets || !GEN_CHECK(row >= 0 && row < static_cast<int>(objectNames.size())))
        return nullptr;
    Net* net = nets->FindByName(objectNames[static_cast<std::size_t>(row)].c_str());
    // The check only reports: a net that was deleted or renamed after the list was filled still
    // comes back as null, and both getters below pass that null on.
    GEN_CHECK(net != nullptr);
    return net;
}

LayerRulesMgr* NetRulesPage::GetLayerRulesAt(int row)
{
    Net* net = NetAt(row);
    return net ? net->GetLayerRules() : nullptr;
}

AttrMgr* NetRulesPage::GetAttrsAt(int row)
{
    Net* net = NetAt(row);
    return net ? net->GetAttrMgr() : nullptr;
}

void NetRulesPage::FillObjectList()
{
    NetMgr* nets = ActiveNets();
    std::vector<std::string> names;
    std::vector<std::string> marks;
    if (nets) {
        // GetNext takes no position, so the manager itself keeps the place in the walk. Nothing in
        // the loop may start another walk over the same manager.
        for (SetObj* obj = nets->GetFirst(); obj; obj = nets->GetNext()) {
            auto* net = static_cast<Net*>(obj);
            names.push_back(NameOf(*net));
            marks.push_back(MarkerText(net->GetAttrMgr(), net->GetLayerRules()));
        }
    }
    // Both vectors grow together, so entry i of each describes the same net. Without a manager
    // both are empty and FillRows is still called.
    FillRows(std::move(names), std::move(marks));
}

void NetRulesPage::SetupColumns()
{
    SetupTwoColumns(kNetTitle, kRulesTitle);
}

void NetRulesPage::RecordAttrAdd(const std::string& object, const Attr* attr)
{
    RecordChange([&](model::ChangeRecorder& eco, bool undo) { return eco.RecordNetAttrAdd(object.c_str(), attr, undo); });
}

void NetRulesPage::RecordAttrDelete(const std::string& object, const std::string& attrName)
{
    RecordChange([&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetAttrDelete(object.c_str(), attrName.c_str(), undo);
    });
}

void NetRulesPage::RecordAttrModify(const std::string& object, const Attr* attr)
{
    RecordChange(
        [&](model::ChangeRecorder& eco, bool undo) { return eco.RecordNetAttrModify(object.c_str(), attr, undo); });
}

// --- net classes ---

NetClassRulesPage::NetClassRulesPage(ADialog* host) : RulesPage(host) {}

bool NetClassRulesPage::OnInitPage()
{
    // The base set-up runs first, so that enabling the button here has the last word on its state.
    RulesPage::OnInitPage();
    EnableItem(kEditObjectsButton, true);
    return true;
}

std::string NetClassRulesPage::GetLayerDialogTitle()
{
    return rules::StringText(kNetClassLayerDialogTitle);
}

bool NetClassRulesPage::HasObjects()
{
    NetClassMgr* classes = ActiveClasses();
    return classes && classes->GetCount() > 0;
}

NetClass* NetClassRulesPage::ClassAt(int row)
{
    NetClassMgr* classes = ActiveClasses();
    // Works under the same rules as NetRulesPage::NetAt: no manager is a quiet null, a bad row or
    // an unknown name is reported.
    if (!classes || !GEN_CHECK(row >= 0 && row < static_cast<int>(objectNames.size())))
        return nullptr;
    NetClass* netClass = classes->FindByName(objectNames[static_cast<std::size_t>(row)].c_str());
    GEN_CHECK(netClass != nullptr);
    return netClass;
}

LayerRulesMgr* NetClassRulesPage::GetLayerRulesAt(int row)
{
    NetClass* netClass = ClassAt(row);
    // GetLayerRules returns a reference here, unlike the one of Net, so null means that the class
    // itself was not found. The same holds for GetAttrsAt.
    return netClass ? &netClass->GetLayerRules() : nullptr;
}

AttrMgr* NetClassRulesPage::GetAttrsAt(int row)
{
    NetClass* netClass = ClassAt(row);
    return netClass ? &netClass->GetAttrs() : nullptr;
}

void NetClassRulesPage::FillObjectList()
{
    NetClassMgr* classes = ActiveClasses();
    std::vector<std::string> names;
    std::vector<std::string> marks;
    if (classes) {
        for (SetObj* obj = classes->GetFirst(); obj; obj = classes->GetNext()) {
            auto* netClass = static_cast<NetClass*>(obj);
            names.push_back(NameOf(*netClass));
            marks.push_back(MarkerText(&netClass->GetAttrs(), &netClass->GetLayerRules()));
        }
    }
    FillRows(std::move(names), std::move(marks));
}

bool NetClassRulesPage::EditObjects()
{
    // Without a dialog provider the failure is reported and nothing opens, yet the result is still
    // true, where the nets page returns false.
    if (rules::RulesDialogs* dialogs = rules::RulesDialogs::Get(); GEN_CHECK(dialogs != nullptr))
        dialogs->RunNetClassDialog();
    return true;
}

void NetClassRulesPage::SetupColumns()
{
    SetupTwoColumns(kNetClassTitle, kRulesTitle);
}

void NetClassRulesPage::RecordAttrAdd(const std::string& object, const Attr* attr)
{
    RecordChange(
        [&](model::ChangeRecorder& eco, bool undo) { return eco.RecordNetClassAttrAdd(object.c_str(), attr, undo); });
}

void NetClassRulesPage::RecordAttrDelete(const std::string& object, const std::string& attrName)
{
    // A deletion is recorded with the attribute's name alone, while adding and modifying hand over
    // the whole attribute.
    RecordChange([&](model::ChangeRecorder& eco, bool undo) {
        return eco.RecordNetClassAttrDelete(object.c_str(), attrName.c_str(), undo);
    });
}

void NetClassRulesPage::RecordAttrModify(const std::string& object, const Attr* attr)
{
    RecordChange(
        [&](model::ChangeRecorder& eco, bool undo) { return eco.RecordNetClassAttrModify(object.c_str(), attr, undo); });
}
