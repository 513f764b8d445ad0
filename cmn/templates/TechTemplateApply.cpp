// The Apply command of the template editor: template items into the active design.
#include "cmn/core/MessageBox.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/UndoRecorder.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/templates/TechTemplateDlg.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TemplateText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <vector>

using namespace templates;

namespace {

// Section kinds in the order a group applies them.
constexpr int kGroupApplyOrder[] = {8, 6, 7, 3, 4, 5, 9, 10, 13, 14, 11, 12, 2};
constexpr int kStoppedId = 5918;
constexpr int kDoneId = 5919;
constexpr int kDesignRulesNameId = 25111;
constexpr int kMissingClassesId = 5900;
constexpr int kNetNotAddedId = 5901;
constexpr int kMissingNetId = 5903;
constexpr int kBuiltInStyleId = 25144;

// Null without an active design, or when that design is not a RulesDesign. MergeAttributes then
// changes the attributes without recording them.
EcoMgr* ActiveEcoMgr()
{
    auto* design = dynamic_cast<rules::RulesDesign*>(DesignContext::GetActive());
    return design ? design->GetEcoMgr() : nullptr;
}

// The undo manager's open-step flag, handed to every ECO record.
bool UndoStepOpen()
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    model::UndoRecorder* undo = nets ? nets->GetUndoRecorder() : nullptr;
    return undo && undo->IsStepOpen();
}

std::string AttrName(const Attr* attr)
{
    // Zero-filled, so the result is an empty string if GetName writes nothing. The attribute
    // itself must not be null.
    char name[256] = {};
    attr->GetName(name, sizeof name);
    return name;
}

// Splits a class pair's item name at its first blank.
bool SplitPair(const std::string& name, std::string* first, std::string* second)
{
    // "A B" gives "A" and "B". Only the first blank splits, so "A B C" gives "A" and "B C".
    // Without a blank both outputs stay untouched.
    const std::size_t blank = name.find(' ');
    if (!GEN_CHECK(blank != std::string::npos))
        return false;
    *first = name.substr(0, blank);
    *second = name.substr(blank + 1);
    return true;
}

}  // namespace

// Runs one Apply command from start to end: it finds the selected item, opens the template, passes
// the entry to ApplyEntry and reports the error and warning counts. The fields it sets first,
// overwriteAnswer, mergeMode and the two counts, are shared by the methods that ApplyEntry
// reaches.
void TechTemplateDlg::ApplySelected()
{
    // A stop answered during an earlier command would otherwise make ApplyEntry return at once.
    overwriteAnswer = kYes;
    std::string path;
    if (!GetSelectedItemPath(&path, nullptr))
        return;
    if (!OpenForCommand(false))
        return;
    std::unique_ptr<TechnologyTemplateEntry> entry = m_template->OpenEntry(path);
    if (entry) {
        // Merge is tested first and wins if both buttons are checked. The mode has to be set
        // before ApplyEntry, because MergeAttributes reads it.
        if (IsButtonChecked(kMerge))
            mergeMode = kMergeMode;
        else if (GEN_CHECK(IsButtonChecked(kReplace)))
            mergeMode = kReplaceMode;
        errorCount = warningCount = 0;
        const bool result = ApplyEntry(entry.get());
        // The stopped message appears only when the user chose stop and the call still answered
        // true. A false result gets the done message, with the counts showing what went wrong.
        if (!result || overwriteAnswer != kStop)
            InfoBox(kButtonsOk, kDoneId, GetHandle(), errorCount, warningCount);
        else
            InfoBox(kButtonsOk, kStoppedId, GetHandle(), errorCount, warningCount);
    }
    // The entry came from the open template, so it is released before the template is closed.
    entry.reset();
    m_template->Close();
}

// Passes an entry to the method for its kind. Groups and sections come back here for each child,
// so a group runs down through its sections to single items. The answer tells the caller whether
// to go on: true continues with the next child, while false ends the enclosing section.
bool TechTemplateDlg::ApplyEntry(TechnologyTemplateEntry* entry)
{
    // Answers true after a stop, so that callers don't take the user's choice for a failure.
    if (overwriteAnswer == kStop)
        return true;
    if (!GEN_CHECK(entry))
        return false;
    const int kind = entry->GetKind();
    if (kind == kGroupKind)
        return ApplyGroup(entry);
    if (IsSectionKind(kind))
        return ApplySection(entry);
    auto* item = dynamic_cast<TechnologyTemplateItem*>(entry);
    // An entry whose kind is neither group nor section must be a TechnologyTemplateItem to be
    // applied.
    if (!item)
        return false;
    switch (kind) {
    case kItem15:
        return ApplyKind15(item);
    case kClassToClassItem:
        return ApplyClassToClassRules(item);
    case kLayerClearanceItem:
        return ApplyLayerClearances(item);
    case kItem18:
        return ApplyKind18(item);
    case kNetClassDefinitionItem:
        return ApplyNetClassDefinition(item);
    case kNetClassRulesItem:
        return ApplyNetClassRules(item);
    case kNetRulesItem:
        return ApplyNetRules(item);
    case kItem22:
    case kItem23:
        return ApplyKind22Or23(item);
    case kDesignRulesItem:
        return ApplyDesignRules(item);
    case kItem25:
        return ApplyKind25(item);
    case kTextStyleItem:
        return ApplyTextStyle(item);
    case kGridItem:
        return ApplyGrids(item);
    default:
        return false;
    }
}

bool TechTemplateDlg::ApplyGroup(TechnologyTemplateEntry* group)
{
    // Holds the answer of the section applied last. If section 11 fails, the loop ends at 12 and
    // section 2 is not reached. If 12 fails, section 2 still runs and its answer replaces the
    // failure.
    bool answer = true;
    for (int section : kGroupApplyOrder) {
        // Tested before the exception for section 2, so a stop by the user keeps that section from
        // running too.
        if (overwriteAnswer == kStop)
            break;
        // Section 2 follows section 12 whatever it answered.
        if (section != kSection2 && !answer)
            break;
        std::unique_ptr<TechnologyTemplateEntry> child =
            group->OpenChild(TechnologyTemplate::SectionDisplayName(section), true);
        // A section the group doesn't contain is passed over, and the answer of the one before it
        // stands.
        if (!child)
            continue;
        answer = ApplyEntry(child.get());
    }
    return answer;
}

bool TechTemplateDlg::ApplySection(TechnologyTemplateEntry* section)
{
    std::vector<std::string> names;
    section->ListChildren(&names);
    bool answer = true;
    for (const std::string& name : names) {
        if (!answer)
            break;
        // After a stop the remaining names are passed over without being opened, and the answer so
        // far is returned.
        if (overwriteAnswer == kStop)
            continue;
        std::unique_ptr<TechnologyTemplateEntry> child = section->OpenChild(name, true);
        // A child that can't be opened is reported, and the answer of that report decides whether
        // the remaining ones are applied.
        answer = child ? ApplyEntry(child.get()) : ReportTemplateError(name);
    }
    return answer;
}

// Moves the attributes of an item into the design and records each change with the ECO manager.
// The kind chooses the record: 0 for the design, 1 for a pair of classes named by first and
// second, 2 for the net class first, and other values for the net first. For example, let the
// target hold A and B, the item B and C, and let FindLike match the two Bs. Merging leaves A with
// the item's B and C, while replacing leaves only the item's B and C.
void TechTemplateDlg::MergeAttributes(AttrMgr* target, AttrMgr* itemAttributes, int recordKind,
                                      const std::string& first, const std::string& second)
{
    if (!GEN_CHECK(target && itemAttributes))
        return;
    std::vector<Attr*> added;
    std::vector<Attr*> removed;
    if (mergeMode == kReplaceMode) {
        // The pointers are gathered before the target is emptied. They are still needed for their
        // names in the delete records, and this method deletes them afterwards.
        for (Attr* attr : target->Items())
            removed.push_back(attr);
        target->RemoveAll(false);
        itemAttributes->CopyTo(target);
        // The target keeps its own attributes. The list gets clones, which serve the add records
        // and are deleted at the end.
        for (Attr* attr : target->Items())
            added.push_back(static_cast<Attr*>(attr->Clone()));
        designChanged = true;
    } else {
        for (Attr* attr : itemAttributes->Items()) {
            auto* clone = static_cast<Attr*>(attr->Clone());
            if (!GEN_CHECK(clone))
                continue;
            // An attribute that matches is taken out before the new one goes in, so it counts as
            // one removal and one addition. Attributes of the target without a match in the item
            // stay.
            if (Attr* old = target->FindLike(clone))
                removed.push_back(target->Remove(old));
            target->Add(clone);
            added.push_back(static_cast<Attr*>(clone->Clone()));
        }
        // An item without attributes changes nothing in this mode and must not mark the design as
        // changed.
        if (itemAttributes->GetCount() > 0)
            designChanged = true;
    }
    // Looked up once, after the attributes have changed. The open-step flag then goes with each
    // record below.
    EcoMgr* eco = ActiveEcoMgr();
    const bool undo = UndoStepOpen();
    // Removals are recorded before additions, so a replaced attribute appears as a delete followed
    // by an add.
    for (Attr* attr : removed) {
        // The name is copied first, because the record needs it and the attribute is deleted at
        // the end of this pass.
        const std::string name = AttrName(attr);
        if (eco) {
            switch (recordKind) {
            case 0:
                eco->RecordDesignAttrDelete(name.c_str(), undo);
                break;
            case 1:
                eco->RecordClassToClassAttrDelete(first.c_str(), second.c_str(), name.c_str(), undo);
                break;
            case 2:
                eco->RecordNetClassAttrDelete(first.c_str(), name.c_str(), undo);
                break;
            default:
                eco->RecordNetAttrDelete(first.c_str(), name.c_str(), undo);
                break;
            }
        }
        delete attr;
    }
    for (Attr* attr : added) {
        if (eco && attr) {
            switch (recordKind) {
            case 0:
                eco->RecordDesignAttrAdd(attr, undo);
                break;
            case 1:
                eco->RecordClassToClassAttrAdd(first.c_str(), second.c_str(), attr, undo);
                break;
            case 2:
                eco->RecordNetClassAttrAdd(first.c_str(), attr, undo);
                break;
            default:
                eco->RecordNetAttrAdd(first.c_str(), attr, undo);
                break;
            }
        }
        // Runs even without an ECO manager, since the clones belong to this list.
        delete attr;
    }
}

bool TechTemplateDlg::ApplyDesignRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    DesignContext* design = DesignContext::GetActive();
    AttrMgr* designRules = design ? design->GetAttrMgr() : nullptr;
    // Answers true, so the enclosing section goes on with its next item although nothing was
    // applied here.
    if (!item || !designRules)
        return true;
    // Asked before the item is read, so a refusal costs no reading and leaves the attributes of
    // the design as they were.
    if (!ConfirmOverwriteDesignItem(Text(kDesignRulesNameId), kDesignRulesItem))
        return true;
    item->Read();
    MergeAttributes(designRules, item->attributes.get(), 0, std::string(), std::string());
    return true;
}

bool TechTemplateDlg::ApplyClassToClassRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    const std::string name = entry->GetName();
    std::string first, second;
    // The item name has to hold both class names separated by a blank. A name without one ends the
    // section.
    if (!item || !classes || !SplitPair(name, &first, &second))
        return false;
    NetClass* a = classes->FindByName(first.c_str());
    NetClass* b = classes->FindByName(second.c_str());
    // Classes are not created here. If either one is missing, a warning is given, and its answer
    // decides whether the section goes on.
    if (!a || !b)
        return ReportWarning(kMissingClassesId, name);
    AttrMgr* attributes = classes->GetClassToClassAttrMgr(first.c_str(), second.c_str());
    bool declined = false;
    // A pair that already has rules needs the user's consent. One that has none is added without
    // asking.
    if (attributes) {
        declined = !ConfirmOverwriteDesignItem(name, kClassToClassItem);
        if (declined)
            attributes = nullptr;
    } else if (classes->AddClassToClass(a, b, nullptr, nullptr)) {
        // The first lookup found nothing, so it is repeated now that the pair exists.
        attributes = classes->GetClassToClassAttrMgr(first.c_str(), second.c_str());
        designChanged = true;
    }
    // Fetched only after the pair may have been added, because a new pair has no layer rules to
    // find before that.
    LayerRulesMgr* layerRules = classes->GetClassToClassLayerRules(first.c_str(), second.c_str());
    if (attributes) {
        item->Read();
        MergeAttributes(attributes, item->attributes.get(), 1, first, second);
    }
    // A refusal covers the layer rules as well, not only the attributes.
    if (layerRules && !declined)
        ApplyLayerRules(layerRules, item->layerRules.get());
    return true;
}

bool TechTemplateDlg::ApplyNetClassRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    if (!item || !classes)
        return false;
    const std::string name = entry->GetName();
    NetClass* netClass = classes->FindByName(name.c_str());
    if (!netClass) {
        // Held by a unique_ptr so that the class is freed if naming or adding it fails. It is
        // released only after Add has succeeded, when the manager holds it. A failure answers
        // true, so the section goes on.
        auto made = std::make_unique<NetClass>(classes->GetFreeId());
        if (!made->SetName(name.c_str()) || !classes->Add(made.get()))
            return true;
        netClass = made.release();
        designChanged = true;
    } else if (!ConfirmOverwriteDesignItem(name, kNetClassRulesItem)) {
        return true;
    }
    item->Read();
    // The records use the name the class itself carries and fall back to the item name when it has
    // none.
    const std::string className = netClass->GetNameText() ? netClass->GetNameText() : name;
    MergeAttributes(&netClass->GetAttrs(), item->attributes.get(), 2, className, std::string());
    ApplyLayerRules(&netClass->GetLayerRules(), item->layerRules.get());
    return true;
}

bool TechTemplateDlg::ApplyNetRules(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemRules*>(entry);
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!item)
        return false;
    const std::string name = entry->GetName();
    Net* net = nets ? nets->FindByName(name.c_str()) : nullptr;
    // Nets are never created from a template. A missing one gives a warning, as does a design
    // without a net manager.
    if (!net)
        return ReportWarning(kMissingNetId, name);
    if (!ConfirmOverwriteDesignItem(name, kNetRulesItem))
        return true;
    item->Read();
    // Kind 3 selects the net records. The second name is used only for class pairs, so it stays
    // empty.
    MergeAttributes(net->GetAttrMgr(), item->attributes.get(), 3, name, std::string());
    ApplyLayerRules(net->GetLayerRules(), item->layerRules.get());
    return true;
}

// Makes the class contain the nets the item lists, creating the class if needed. Suppose it holds
// N1 and N2 and the item lists N2 and N3. Both members are released first, then N2 is added again
// and N3 joins if it belongs to no class. N1 is left without a class.
bool TechTemplateDlg::ApplyNetClassDefinition(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemNetClassDefinition*>(entry);
    DesignContext* design = DesignContext::GetActive();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!item || !classes)
        return false;
    const std::string name = entry->GetName();
    NetClass* netClass = classes->FindByName(name.c_str());
    if (!netClass) {
        auto made = std::make_unique<NetClass>(classes->GetFreeId());
        if (!made->SetName(name.c_str()) || !classes->Add(made.get()))
            return true;
        netClass = made.release();
        designChanged = true;
    } else if (!ConfirmOverwriteDesignItem(name, kNetClassDefinitionItem)) {
        return true;
    }
    // Read before the present members are released, so a list that can't be read leaves the nets
    // of an existing class where they were.
    std::optional<std::vector<std::string>> names = item->ReadNetNames();
    if (!names)
        return ReportTemplateError(name);
    // Works on a copy of the membership, because RemoveNet changes it during the loop.
    std::vector<Net*> members;
    netClass->GetNetVector(&members);
    for (Net* member : members) {
        netClass->RemoveNet(member);
        // Class id 0 means "no class". The test further down relies on it: a released net that the
        // item lists again would otherwise be refused.
        member->SetNetClassId(0);
    }
    const std::string className = netClass->GetNameText() ? netClass->GetNameText() : name;
    bool answer = true;
    for (const std::string& netName : *names) {
        if (!answer)
            break;
        Net* net = nets ? nets->FindByName(netName.c_str()) : nullptr;
        // A net that belongs to another class is not taken from it. It gets a warning, and the
        // answer decides whether the remaining names are tried.
        if (!net || net->GetNetClassId() != 0)
            answer = ReportWarning(kNetNotAddedId, netName, className.c_str());
        else
            netClass->AddNet(net);
    }
    // Set even if no net was added, since members may have been released or a class created.
    designChanged = true;
    return answer;
}

bool TechTemplateDlg::ApplyTextStyle(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemText*>(entry);
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    if (!item || !styles)
        return false;
    const std::string name = entry->GetName();
    TextStyle* found = nullptr;
    // The first style whose name matches without regard to ASCII case is used. The search ends
    // before styles are removed or added, so the walk is not disturbed.
    for (SetObj* obj = styles->GetFirst(); obj; obj = styles->GetNext()) {
        auto* style = dynamic_cast<TextStyle*>(obj);
        if (style && style->GetNameText() && platform::AsciiEqualNoCase(style->GetNameText(), name)) {
            found = style;
            break;
        }
    }
    // Read before the design is touched, so an unreadable item leaves its styles as they were.
    std::unique_ptr<TextStyle> read = item->ReadTextStyle();
    if (!read)
        return ReportTemplateError(templatePath);
    bool added = false;
    bool replaced = false;
    // The built-in style is never replaced. A match with it gives a warning, and the item's style
    // is then added under a free id.
    if (found && found->id != StyleMgr::kBuiltInStyleId) {
        if (ConfirmOverwriteDesignItem(name, kTextStyleItem)) {
            // Copied out because the old style is deleted before its successor is made. The new
            // one takes its place under the same id.
            const short id = found->id;
            SetObj* taken = styles->RemoveById(id);
            GEN_CHECK(taken == found);
            delete taken;
            auto copy = std::make_unique<TextStyle>(id);
            read->CopyTo(copy.get());
            // Set again after CopyTo, so the copy ends up with the intended id whatever the item
            // carried.
            copy->id = id;
            // The qualified call runs the version in SetMgr even if StyleMgr overrides it. The
            // copy is released only on success and is freed otherwise.
            added = styles->SetMgr::Add(copy.get());
            if (added)
                copy.release();
            // Set even if the add failed, so the block below doesn't try to add the style a second
            // time.
            replaced = true;
        }
    } else if (found) {
        ReportWarning(kBuiltInStyleId, name);
    }
    if (!replaced) {
        auto copy = std::make_unique<TextStyle>(styles->GetFreeId());
        // Saved before CopyTo and restored after it, so the new style keeps the free id rather
        // than one from the template.
        const short id = copy->id;
        read->CopyTo(copy.get());
        copy->id = id;
        added = styles->SetMgr::Add(copy.get());
        if (added)
            copy.release();
    }
    designChanged = true;
    // False when the style could not be added, which ends the enclosing section.
    return added;
}

bool TechTemplateDlg::ApplyGrids(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemGrid*>(entry);
    DesignContext* design = DesignContext::GetActive();
    auto* grids = design ? dynamic_cast<GridMngr*>(design->GetGridLinks()) : nullptr;
    if (!item || !grids)
        return false;
    if (!ConfirmOverwriteDesignItem(entry->GetName(), kGridItem))
        return true;
    std::unique_ptr<GridMngr> read = item->ReadGrids();
    // The grids of the item go into those of the design. This method doesn't look at mergeMode, so
    // merge and replace take the same path here.
    read->MergeGridsInto(grids);
    grids->RedrawIfChanged();
    designChanged = true;
    return true;
}

bool TechTemplateDlg::ApplyKind25(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::ApplyKind22Or23(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::ApplyLayerClearances(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::ApplyKind18(TechnologyTemplateItem*)
{
    return false;
}

bool TechTemplateDlg::ApplyKind15(TechnologyTemplateItem*)
{
    return false;
}

void TechTemplateDlg::ApplyLayerRules(LayerRulesMgr*, LayerRulesMgr*) {}
