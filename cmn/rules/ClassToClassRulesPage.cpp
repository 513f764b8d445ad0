/*
 * Shows the class pairs of the active design as rows and leads a row back to its pair.
 * FillObjectList collects the pairs with their labels and markers, has the base class place them,
 * and keeps the records in the order that comes back, so that the getters taking a row number can
 * index them directly. Recording an attribute change goes another way: it starts from the row's
 * label, splits it into the two class names and hands those to the ECO recorder. The label format
 * and SplitPairLabel therefore have to change together. The page holds plain pointers to the
 * records and never deletes them.
 */
#include "cmn/rules/ClassToClassRulesPage.h"

#include "cmn/core/VaskoSList.h"
#include "cmn/model/objects/ActiveDesignMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/ModelChanges.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetEco.h"
#include "cmn/rules/RulesDialogs.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kPairTitle = 25128;
constexpr int kRulesTitle = 25126;
constexpr int kLayerDialogTitle = 55805;

NetClassMgr* ActiveClasses()
{
    return model::ActiveDesignMgr(&DesignContext::GetNetClassMgr);
}

// The callback captures the two names by reference, so it may only run while this function is
// active. It passes the undo flag on unchanged, and both directions of a change see the same
// names.
template <typename Record>
void RecordPairChange(const std::string& label, Record record)
{
    std::string first;
    std::string second;
    ClassToClassRulesPage::SplitPairLabel(label, &first, &second);
    model::RecordNetEco([&](model::ChangeRecorder& eco, bool undo) { return record(eco, first, second, undo); });
}

}  // namespace

ClassToClassRulesPage::ClassToClassRulesPage(ADialog* host) : RulesPage(host) {}

bool ClassToClassRulesPage::OnInitPage()
{
    RulesPage::OnInitPage();
    NetClassMgr* classes = ActiveClasses();
    // One net class is enough to enable the button; a design that has no pair yet can still open
    // the dialog.
    EnableItem(kEditObjectsButton, classes && classes->GetCount() > 0);
    return true;
}

std::string ClassToClassRulesPage::GetLayerDialogTitle()
{
    return rules::StringText(kLayerDialogTitle);
}

bool ClassToClassRulesPage::HasObjects()
{
    NetClassMgr* classes = ActiveClasses();
    return classes && classes->GetClassToClassCount() > 0;
}

void ClassToClassRulesPage::SplitPairLabel(const std::string& label, std::string* first, std::string* second)
{
    // "PWR To GND" has its first blank at 3 and its last at 6, which gives "PWR" and "GND". This
    // holds only for class names without blanks. A label with no blank at all comes back whole in
    // both outputs.
    const std::size_t firstBlank = label.find(' ');
    const std::size_t lastBlank = label.rfind(' ');
    *first = label.substr(0, firstBlank);
    *second = lastBlank == std::string::npos ? label : label.substr(lastBlank + 1);
}

ClassToClassRule* ClassToClassRulesPage::RecordAt(int row)
{
    // Row -1, or a row past the last record, gives null instead of reading outside the vector.
    if (row < 0 || row >= static_cast<int>(records.size()))
        return nullptr;
    return records[static_cast<std::size_t>(row)];
}

LayerRulesMgr* ClassToClassRulesPage::GetLayerRulesAt(int row)
{
    ClassToClassRule* record = RecordAt(row);
    // Null means either that the row has no record or that its pair has no layer rules; the record
    // keeps ownership of what is returned.
    return record ? record->layerRules.get() : nullptr;
}

AttrMgr* ClassToClassRulesPage::GetAttrsAt(int row)
{
    ClassToClassRule* record = RecordAt(row);
    // A row without a record is reported here, while GetLayerRulesAt accepts it silently.
    GEN_CHECK(record != nullptr);
    return record ? record->attributes.get() : nullptr;
}

void ClassToClassRulesPage::FillObjectList()
{
    records.clear();
    NetClassMgr* classes = ActiveClasses();
    std::vector<ClassToClassRule*> found;
    std::vector<std::string> labels;
    std::vector<std::string> marks;
    if (classes) {
        VaskoSList list;
        classes->ForEachClassToClass(&list);
        void* item = nullptr;
        for (bool more = list.MoveFirst(&item); more; more = list.MoveNext(&item)) {
            auto* record = static_cast<ClassToClassRule*>(item);
            GEN_CHECK(record->firstId >= 1 && record->secondId >= 1);
            const AString a = classes->GetNameStringById(static_cast<short>(record->firstId));
            const AString b = classes->GetNameStringById(static_cast<short>(record->secondId));
            GEN_CHECK(!a.IsEmpty() && !b.IsEmpty());
            // The three vectors grow together, so one index means the same pair in all of them.
            found.push_back(record);
            labels.push_back(std::string(a.GetString()) + " To " + b.GetString());
            marks.push_back(MarkerText(classes->GetClassToClassAttrMgr(a.GetString(), b.GetString()),
                                       classes->GetClassToClassLayerRules(a.GetString(), b.GetString())));
        }
        list.Truncate(nullptr);
    }
    // FillRows answers, for each row, the index its label had on entry. An answer of 2, 0, 1 puts
    // found[2] at row 0; without this step a row would lead to another pair's rules.
    for (int source : FillRows(std::move(labels), std::move(marks)))
        records.push_back(found[static_cast<std::size_t>(source)]);
}

bool ClassToClassRulesPage::EditObjects()
{
    if (rules::RulesDialogs* dialogs = rules::RulesDialogs::Get(); GEN_CHECK(dialogs != nullptr))
        dialogs->RunClassToClassDialog();
    return true;
}

void ClassToClassRulesPage::SetupColumns()
{
    SetupTwoColumns(kPairTitle, kRulesTitle);
}

void ClassToClassRulesPage::RecordAttrAdd(const std::string& object, const Attr* attr)
{
    RecordPairChange(object, [&](model::ChangeRecorder& eco, const std::string& a, const std::string& b, bool undo) {
        return eco.RecordClassToClassAttrAdd(a.c_str(), b.c_str(), attr, undo);
    });
}

void ClassToClassRulesPage::RecordAttrDelete(const std::string& object, const std::string& attrName)
{
    RecordPairChange(object, [&](model::ChangeRecorder& eco, const std::string& a, const std::string& b, bool undo) {
        return eco.RecordClassToClassAttrDelete(a.c_str(), b.c_str(), attrName.c_str(), undo);
    });
}

void ClassToClassRulesPage::RecordAttrModify(const std::string& object, const Attr* attr)
{
    RecordPairChange(object, [&](model::ChangeRecorder& eco, const std::string& a, const std::string& b, bool undo) {
        return eco.RecordClassToClassAttrModify(a.c_str(), b.c_str(), attr, undo);
    });
}
