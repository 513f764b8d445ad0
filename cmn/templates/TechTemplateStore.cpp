// The Store command of the template editor: design data into template items.
#include "cmn/core/MessageBox.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/templates/TechTemplateDlg.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TemplateDialogs.h"
#include "cmn/templates/TemplateText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <vector>

using namespace templates;

namespace {

constexpr int kStoppedId = 5921;
constexpr int kStoredId = 5922;
constexpr int kStoreSectionsTitleId = 19045;
constexpr int kDesignRulesNameId = 25111;
constexpr int kPairNameTooLongId = 5934;
// The limit applies to both class names joined by a blank: names of 15 and 15 letters make 31 and
// pass, 16 and 15 make 32 and are refused.
constexpr int kPairNameLimit = 31;
// The figure quoted in the message about a name that is too long: 31 less the blank leaves 30
// characters for the two class names together.
constexpr int kClassNameLimit = 30;
constexpr int kPairNotStoredId = 5904;
constexpr int kMissingDefinitionClassId = 5905;
constexpr int kMissingRulesClassId = 5906;
constexpr int kMissingNetId = 5907;
constexpr int kMissingStyleId = 25143;
constexpr int kDefaultStyleNameId = 2171;
constexpr int kTrueTypeStyleNameId = 2371;
// The grid item is looked up by this fixed text. With another text the item of an existing
// template would not be found and a second one would be added beside it.
constexpr const char* kGridItemName = "Grids";

// Gives an empty string for a null object as well as for an object without a name, so callers can
// join or test the result directly.
std::string NameOf(const SetObj* obj)
{
    return obj && obj->GetNameText() ? obj->GetNameText() : std::string();
}

}  // namespace

// Runs the command on the selected entry. StoreEntry may call itself through the handlers: a group
// stores its ticked sections, a section stores its items through StoreNamedItem, and an item
// copies the design's data and writes itself. The bool handed back up tells a walk whether to go
// on, and here whether to show the closing message.
void TechTemplateDlg::StoreSelected()
{
    // Clears an answer left by the previous run; a remaining kStop would make StoreEntry refuse at
    // once, and a remaining kYesToAll would carry over to this run.
    overwriteAnswer = kYes;
    std::string path;
    if (!GetSelectedItemPath(&path, nullptr))
        return;
    if (!OpenForCommand(true))
        return;
    std::unique_ptr<TechnologyTemplateEntry> entry = m_template->OpenEntry(path);
    bool result = false;
    if (entry) {
        errorCount = warningCount = 0;
        result = StoreEntry(entry.get());
    }
    // The entry belongs to the open template, so it is released first; no entry is then held here
    // when Close writes the file.
    entry.reset();
    // The file is written when it is closed: a failure there loses the command's work.
    if (!m_template->Close()) {
        ReportTemplateError(templatePath);
        return;
    }
    // The result stays false when the entry could not be opened, the section dialog was cancelled
    // or a reported failure was answered with No. No closing message appears then.
    if (result) {
        if (TreeItem selected = m_tree ? m_tree->GetSelectedItem() : nullptr)
            m_tree->Expand(selected);
        // A stop can come with a true result, because StoreNamedItem counts a refused overwrite as
        // success. The text is therefore chosen by overwriteAnswer and not by the result.
        InfoBox(kButtonsOk, overwriteAnswer != kStop ? kStoredId : kStoppedId, GetHandle(), errorCount,
                warningCount);
    }
    UpdateControls();
}

// Chooses the handler by the entry's kind. Once overwriteAnswer is kStop it returns false before
// it looks at the entry, so a nested walk does no more work at the levels below.
bool TechTemplateDlg::StoreEntry(TechnologyTemplateEntry* entry)
{
    if (overwriteAnswer == kStop || !GEN_CHECK(entry))
        return false;
    // Null for an entry that is not an item, such as a section. The item handlers in this class
    // cast once more and return false on null, so a kind that does not match the object's type
    // ends there.
    auto* item = dynamic_cast<TechnologyTemplateItem*>(entry);
    switch (entry->GetKind()) {
    case kGroupKind:
        return StoreGroup(entry);
    case kSection2:
        return StoreSection2(entry);
    case kClassToClassSection:
        return StoreClassToClassSection(entry);
    case kLayerClearanceSection:
        return StoreClearanceSection(entry);
    case kSection5:
        return StoreSection5(entry);
    // Both net class sections walk the same classes; the item kind passed along decides whether
    // StoreEntry later writes the member nets or the rules.
    case kNetClassDefinitionSection:
        return StoreNetClassSection(entry, kNetClassDefinitionItem);
    case kNetClassRulesSection:
        return StoreNetClassSection(entry, kNetClassRulesItem);
    case kNetRulesSection:
        return StoreNetRulesSection(entry);
    case kSection9:
    case kSection10:
        return StoreSection9Or10(entry);
    case kDesignRulesSection:
        return StoreDesignRulesSection(entry);
    case kSection12:
        return StoreSection12(entry);
    case kTextStyleSection:
        return StoreTextStyleSection(entry);
    case kGridSection:
        return StoreGridSection(entry);
    case kItem15:
        return StoreKind15(item);
    case kClassToClassItem:
        return StoreClassToClassRules(item);
    case kLayerClearanceItem:
        return StoreClearances(item);
    case kItem18:
        return StoreKind18(item);
    case kNetClassDefinitionItem:
        return StoreNetClassDefinition(item);
    case kNetClassRulesItem:
        return StoreNetClassRules(item);
    case kNetRulesItem:
        return StoreNetRules(item);
    case kItem22:
    case kItem23:
        return StoreKind22Or23(item);
    case kDesignRulesItem:
        return StoreDesignRules(item);
    case kItem25:
        return StoreKind25(item);
    case kTextStyleItem:
        return StoreTextStyle(item);
    case kGridItem:
        return StoreGrids(item);
    default:
        return false;
    }
}

// An existing item is stored into only with the user's consent. A missing one is added to the
// file, shown in the tree, opened and then stored without a question, as there is nothing to
// overwrite.
bool TechTemplateDlg::StoreNamedItem(TechnologyTemplateEntry* section, const std::string& name, int itemKind,
                                     bool failedCreateReports, const std::string& reopenName)
{
    std::unique_ptr<TechnologyTemplateEntry> child = section->OpenChild(name, true);
    if (child) {
        // True after a refusal lets the caller's loop go on to the next name. Callers notice a
        // stop through overwriteAnswer, not through this result.
        if (!ConfirmOverwriteTemplateItem(name, child->GetKind()))
            return true;
    } else {
        // When failures are reported, a Yes becomes true and the walk continues with the next
        // name. Otherwise the failure is silent and its false ends the walk.
        if (!section->AddItem(name, itemKind))
            return failedCreateReports ? ReportTemplateError(name) : false;
        // The lookup needs the whole section path in the tree already, which is why StoreGroup
        // inserts a new section there before storing into it.
        InsertTreeItem(name, FindTreeItemByPath(section->GetPath()), itemKind, false);
        child = section->OpenChild(name, true);
        if (!child)
            return ReportTemplateError(reopenName);
    }
    return StoreEntry(child.get());
}

// Lets the user tick section kinds and stores them in ascending order of kind, adding sections the
// group lacks. An existing section is used without a question; consent is asked item by item
// further down.
bool TechTemplateDlg::StoreGroup(TechnologyTemplateEntry* group)
{
    NewSectionDlg dialog(group, NewSectionDlg::kStoreMode, kStoreSectionsTitleId, GetHandle());
    if (dialog.RunModal() != 1)
        return false;
    bool answer = true;
    // Stays false when the dialog is accepted with no box ticked; the group then returns false and
    // nothing is announced as stored.
    bool ticked = false;
    for (int kind = kFirstSectionKind; kind <= kLastSectionKind; ++kind) {
        if (!dialog.IsTicked(kind))
            continue;
        ticked = true;
        // A false answer takes effect at the next ticked kind. With three kinds ticked and the
        // second returning false, the third is not stored and the group returns false.
        if (!answer || overwriteAnswer == kStop)
            break;
        // The same text names the section in the file and in the tree, so a path taken from an
        // entry also finds its tree item.
        const std::string name = TechnologyTemplate::SectionDisplayName(kind);
        std::unique_ptr<TechnologyTemplateEntry> section = group->OpenChild(name, true);
        if (!section) {
            if (!group->AddSection(kind)) {
                // Yes leaves the answer true and the loop tries the next ticked kind; No ends the
                // walk there.
                answer = ReportTemplateError(name);
                continue;
            }
            InsertTreeItem(name, FindTreeItemByPath(group->GetPath()), kind, false);
            section = group->OpenChild(name, true);
            if (!section) {
                answer = ReportTemplateError(name);
                continue;
            }
        }
        answer = StoreEntry(section.get());
    }
    return ticked && answer;
}

// Makes one item for each pair of classes with rules between them. Without an active design or its
// class manager there is nothing to store, which counts as success.
bool TechTemplateDlg::StoreClassToClassSection(TechnologyTemplateEntry* section)
{
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (!classes)
        return true;
    bool answer = true;
    for (int i = 0; i < classes->GetClassToClassCount(); ++i) {
        // Once the user has said stop, no further item is made.
        if (overwriteAnswer == kStop)
            break;
        const ClassToClassRule& pair = classes->GetClassToClassAt(i);
        // Classes "Power" and "Signal" give "POWER SIGNAL". StoreClassToClassRules splits this
        // name at the blank to find the pair again, so both places must keep the same form.
        const std::string name =
            platform::AsciiUpper(NameOf(classes->GetById(static_cast<short>(pair.firstId))) + " " +
                   NameOf(classes->GetById(static_cast<short>(pair.secondId))));
        // No item is made for such a pair. It is added to errorCount, which StoreSelected shows in
        // its closing message.
        if (static_cast<int>(name.size()) > kPairNameLimit) {
            ++errorCount;
            answer = ErrorBox(kButtonsYesNo, kPairNameTooLongId, GetHandle(), kClassNameLimit) == kAnswerOkYes;
            continue;
        }
        answer = StoreNamedItem(section, name, kClassToClassItem, true, name);
    }
    return answer;
}

bool TechTemplateDlg::StoreNetClassSection(TechnologyTemplateEntry* section, int itemKind)
{
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (!classes)
        return true;
    // GetFirst and GetNext keep their place in the manager itself. The walk is finished before
    // storing begins, because storing an item looks classes up in the same manager.
    std::vector<std::string> names;
    for (SetObj* obj = classes->GetFirst(); obj; obj = classes->GetNext())
        if (obj->GetNameText())
            names.push_back(obj->GetNameText());
    bool answer = true;
    for (const std::string& name : names) {
        if (!answer || overwriteAnswer == kStop)
            break;
        answer = StoreNamedItem(section, name, itemKind, true, name);
    }
    return answer;
}

// Collects the named nets first and stores them afterwards, as StoreNetClassSection does, but
// notes for each net whether it has rules.
bool TechTemplateDlg::StoreNetRulesSection(TechnologyTemplateEntry* section)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!nets)
        return true;
    struct NetName {
        std::string name;
        // True only when the net has neither attributes nor layer rules; one entry in either list
        // makes it false.
        bool empty;
    };
    std::vector<NetName> names;
    for (SetObj* obj = nets->GetFirst(); obj; obj = nets->GetNext()) {
        auto* net = dynamic_cast<Net*>(obj);
        if (net && net->GetNameText())
            names.push_back({net->GetNameText(), net->GetAttrMgr()->GetCount() == 0 && net->GetLayerRules()->GetCount() == 0});
    }
    bool answer = true;
    // The test for an existing item opens it as a temporary that is gone at the end of the
    // condition, before StoreNamedItem opens the same name again.
    for (const NetName& net : names) {
        if (!answer || overwriteAnswer == kStop)
            break;
        // A net without rules is stored only into an item it has already.
        if (net.empty && !section->OpenChild(net.name, false))
            continue;
        answer = StoreNamedItem(section, net.name, kNetRulesItem, true, net.name);
    }
    return answer;
}

// The section holds the design's rules in a single item whose name comes from the resources, so no
// walk is needed.
bool TechTemplateDlg::StoreDesignRulesSection(TechnologyTemplateEntry* section)
{
    const std::string name = Text(kDesignRulesNameId);
    return StoreNamedItem(section, name, kDesignRulesItem, true, name);
}

bool TechTemplateDlg::StoreTextStyleSection(TechnologyTemplateEntry* section)
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    if (!styles)
        return true;
    const std::string builtIn = Text(kDefaultStyleNameId);
    const std::string trueType = Text(kTrueTypeStyleNameId);
    std::vector<std::string> names;
    for (SetObj* obj = styles->GetFirst(); obj; obj = styles->GetNext()) {
        const std::string name = NameOf(obj);
        // The styles of the two resource names are passed over in whatever letter case they are
        // written, as are styles without a name.
        if (name.empty() || platform::AsciiEqualNoCase(name, builtIn) || platform::AsciiEqualNoCase(name, trueType))
            continue;
        names.push_back(name);
    }
    bool answer = true;
    for (const std::string& name : names) {
        if (!answer || overwriteAnswer == kStop)
            break;
        // A style item that cannot be created ends the walk without a message; one that cannot be
        // reopened is reported about the template file, not the style.
        answer = StoreNamedItem(section, name, kTextStyleItem, false, templatePath);
    }
    return answer;
}

bool TechTemplateDlg::StoreGridSection(TechnologyTemplateEntry* section)
{
    if (overwriteAnswer == kStop)
        return true;
    return StoreNamedItem(section, kGridItemName, kGridItem, false, templatePath);
}

// Copies the attributes only and leaves the item's layer rules alone. Without an active design the
// item is written with what it already holds.
bool TechTemplateDlg::StoreDesignRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    if (!item)
        return false;
    DesignContext* design = DesignContext::GetActive();
    if (AttrMgr* rules = design ? design->GetAttrMgr() : nullptr)
        rules->CopyTo(item->attributes.get());
    if (!item->Write())
        return ReportTemplateError(item->GetName());
    return true;
}

bool TechTemplateDlg::StoreClassToClassRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    if (!item)
        return false;
    const std::string name = item->GetName();
    // In "POWER SIGNAL" the blank is at 5, which gives "POWER" and "SIGNAL". A name with no blank,
    // or with an empty half, copies nothing.
    const std::size_t blank = name.find(' ');
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (blank != std::string::npos && classes) {
        const std::string first = name.substr(0, blank);
        const std::string second = name.substr(blank + 1);
        if (!first.empty() && !second.empty()) {
            if (AttrMgr* attributes = classes->GetClassToClassAttrMgr(first.c_str(), second.c_str()))
                attributes->CopyTo(item->attributes.get());
            LayerRulesMgr* layerRules = classes->GetClassToClassLayerRules(first.c_str(), second.c_str());
            // An empty list is not copied, so layer rules the item already holds stay in it.
            if (layerRules && layerRules->GetCount() > 0)
                layerRules->CopyTo(item->layerRules.get());
        }
    }
    if (!item->Write())
        return ReportWarning(kPairNotStoredId, name);
    return true;
}

// Stores which nets belong to the class, by name; the class's rules go into the separate item that
// StoreNetClassRules writes.
bool TechTemplateDlg::StoreNetClassDefinition(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemNetClassDefinition*>(entry);
    if (!item)
        return false;
    const std::string name = item->GetName();
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    NetClass* netClass = classes ? classes->FindByName(name.c_str()) : nullptr;
    // An item can be selected on its own in the tree, so the design may have no class of its name.
    // Nothing is written then, and Yes lets a surrounding walk continue.
    if (!netClass)
        return ReportWarning(kMissingDefinitionClassId, name);
    std::vector<Net*> members;
    netClass->GetNetVector(&members);
    std::vector<std::string> names;
    for (Net* net : members)
        if (net && net->GetNameText())
            names.push_back(net->GetNameText());
    if (!item->WriteNetNames(names))
        return ReportTemplateError(name);
    return true;
}

// The item's own name selects the class, so the section walk and a single selected item take the
// same way. Attributes are copied even when empty, layer rules only when there are some.
bool TechTemplateDlg::StoreNetClassRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    if (!item)
        return false;
    const std::string name = item->GetName();
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    NetClass* netClass = classes ? classes->FindByName(name.c_str()) : nullptr;
    if (!netClass)
        return ReportWarning(kMissingRulesClassId, name);
    netClass->GetAttrs().CopyTo(item->attributes.get());
    if (netClass->GetLayerRules().GetCount() > 0)
        netClass->GetLayerRules().CopyTo(item->layerRules.get());
    if (!item->Write())
        return ReportTemplateError(name);
    return true;
}

bool TechTemplateDlg::StoreNetRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    if (!item)
        return false;
    const std::string name = item->GetName();
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    Net* net = nets ? nets->FindByName(name.c_str()) : nullptr;
    if (!net)
        return ReportWarning(kMissingNetId, name);
    // An empty attribute list is copied too; this is how a net that has lost its rules updates the
    // item it already has.
    net->GetAttrMgr()->CopyTo(item->attributes.get());
    if (net->GetLayerRules()->GetCount() > 0)
        net->GetLayerRules()->CopyTo(item->layerRules.get());
    if (!item->Write())
        return ReportTemplateError(name);
    return true;
}

bool TechTemplateDlg::StoreTextStyle(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemText*>(entry);
    if (!item)
        return false;
    const std::string name = item->GetName();
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    // Null without a design, without a style of that name and for an object of another type; the
    // three cases share one warning.
    auto* style = styles ? dynamic_cast<TextStyle*>(styles->FindByName(name.c_str())) : nullptr;
    if (!style)
        return ReportWarning(kMissingStyleId, name);
    if (!item->WriteTextStyle(style))
        return ReportTemplateError(templatePath);
    return true;
}

// Starts from the grids already in the item, merges the design's grids into them and writes the
// result, where the rule items copy the design's lists over their own. Without design grids the
// item's grids are written back as read.
bool TechTemplateDlg::StoreGrids(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemGrid*>(entry);
    if (!item)
        return false;
    std::unique_ptr<GridMngr> grids = item->ReadGrids();
    DesignContext* design = DesignContext::GetActive();
    if (auto* designGrids = design ? dynamic_cast<GridMngr*>(design->GetGridLinks()) : nullptr)
        designGrids->MergeGridsInto(grids.get());
    if (!item->WriteGrids(grids.get()))
        return ReportTemplateError(templatePath);
    return true;
}

// This and the hooks below are the answers for kinds left to a derived dialog. False means not
// stored: StoreSelected shows no closing message, and in StoreGroup it ends the walk, so an
// override must return true for the following sections to be stored.
bool TechTemplateDlg::StoreClearanceSection(TechnologyTemplateEntry*)
{
    return false;
}

bool TechTemplateDlg::StoreSection5(TechnologyTemplateEntry*)
{
    return false;
}

bool TechTemplateDlg::StoreSection9Or10(TechnologyTemplateEntry*)
{
    return false;
}

bool TechTemplateDlg::StoreSection12(TechnologyTemplateEntry*)
{
    return false;
}

bool TechTemplateDlg::StoreSection2(TechnologyTemplateEntry*)
{
    return false;
}

// An override of an item hook can receive null, since StoreEntry passes on the result of its cast
// unchecked.
bool TechTemplateDlg::StoreClearances(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::StoreKind18(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::StoreKind22Or23(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::StoreKind25(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::StoreKind15(TechnologyTemplateItem*)
{
    return false;
}
