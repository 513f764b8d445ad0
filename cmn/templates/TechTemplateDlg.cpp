/*
 * Drives a dialog that shows a technology template file as a tree and lets the user apply, store,
 * add, rename, delete, edit and inspect its entries. The template is open only while a command
 * needs it: OpenTemplateFile fills the tree and closes it again, and later commands reopen it by
 * templatePath. Each tree item holds its entry's kind as data and its name as text, so the
 * selection yields both path and kind. UpdateControls turns that kind and the shared readOnly flag
 * into the set of enabled buttons, and must run after either of them changes.
 */
#include "cmn/templates/TechTemplateDlg.h"

#include "cmn/core/AFilenameString.h"
#include "cmn/core/Environment.h"
#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/FileOpenChooser.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/TemplateDialogs.h"
#include "cmn/templates/TemplateText.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>

using namespace templates;

namespace {

// Pictures of the entry kinds 0 to 27, at the kind's index.
const std::vector<int> kKindPictures = {289, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 298, 304, 298,
                                        368, 301, 302, 303, 304, 305, 306, 307, 308, 309, 307, 304, 307, 368};

constexpr int kImageSize = 20;
constexpr int kTitleSize = 60;
constexpr int kFileFilterId = 19032;
constexpr int kReadOnlySuffixId = 19031;
constexpr int kErrorNumber = 5915;
constexpr int kNamedErrorId = 5916;
constexpr int kReadOnlyWarningId = 5917;
constexpr int kNotTemplateId = 5920;
constexpr int kDeleteQuestionId = 5933;
constexpr int kGroupExistsId = 5937;
constexpr int kItemExistsId = 5938;
constexpr int kNewGroupPromptId = 19108;
constexpr int kNewSectionsTitleId = 19044;
// The same limit as the group case in RenameRule, so a name accepted when the group is made is
// also accepted when it is renamed. Change both together.
constexpr int kGroupLongestName = 31;

// Overwrite questions by item kind 15 to 27: applying, storing.
constexpr int kDesignItemQuestion[] = {25123, 19009, 19010, 19011, 19012, 19013, 19014,
                                       19015, 19016, 25113, 25118, 25138, 25158};
// Indexed like the table above, by item kind minus kFirstItemKind. Both need one number for each
// item kind, in kind order, or a later kind would ask the wrong question.
constexpr int kTemplateItemQuestion[] = {25124, 19017, 19018, 19019, 19020, 19021, 19022,
                                         19023, 19024, 25114, 25119, 25139, 25159};

// New items by section kind 2 to 14: prompt (0 none) and longest name.
struct NewItemRule {
    int prompt;
    int longest;
};
// Indexed by section kind minus kFirstSectionKind: section kind 14 reads index 12 and gets prompt
// 25160 with at most 20 characters. The {0, 0} row is a placeholder that keeps the later rows at
// their index.
constexpr NewItemRule kNewItemRules[] = {{0, 31},     {19025, 30}, {19026, 30}, {19027, 20}, {19025, 30},
                                         {19025, 30}, {19028, 30}, {19029, 20}, {19030, 20}, {0, 0},
                                         {25121, 20}, {25140, 20}, {25160, 20}};

// Renaming by entry kind: prompt and longest name (0: not offered).
NewItemRule RenameRule(int kind)
{
    switch (kind) {
    case kGroupKind:
        return {19033, 31};
    case kItem15:
        return {19034, 20};
    case kLayerClearanceItem:
        return {19035, 30};
    case kItem18:
        return {19036, 20};
    case kNetClassDefinitionItem:
    case kNetClassRulesItem:
        return {19037, 30};
    case kNetRulesItem:
        return {19038, 30};
    case kItem22:
        return {19039, 20};
    case kItem23:
        return {19040, 20};
    case kItem25:
        return {25120, 20};
    case kTextStyleItem:
        return {25141, 20};
    case kGridItem:
        return {25161, 20};
    // Kinds that end up here fail the prompt check in RenameSelected. Class-to-class items do so
    // too, but RenameSelected handles them with their two-name dialog before it asks for a rule.
    default:
        return {0, 0};
    }
}

std::string LastName(const std::string& path)
{
    // Yields the text after the last separator, or the whole string if there is none. The root's
    // path is a lone separator and so gives an empty name.
    const std::size_t at = path.rfind(TechnologyTemplate::kSeparator);
    return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

// Shared by all instances, so the choice made in one dialog is the starting state of the next. It
// starts as true, which keeps the writing commands off until the user clears the box or creates a
// new file.
bool TechTemplateDlg::readOnly = true;

// Takes ownership of the given template. A null pointer is replaced by a fresh object, which is
// why the methods below use m_template without testing it.
TechTemplateDlg::TechTemplateDlg(platform::WindowHandle parent, std::unique_ptr<TechnologyTemplate> tmpl)
    : ADialog(kTemplateId, parent), m_template(tmpl ? std::move(tmpl) : std::make_unique<TechnologyTemplate>())
{
}

TechTemplateDlg::~TechTemplateDlg()
{
    // Hands the path over for the next OnInit to pick up. It is stored even when no file was
    // opened, in which case it is empty and the next dialog goes to the file chooser.
    if (Environment* environment = GetEnvironment())
        environment->SetLastTemplatePath(CString(templatePath.c_str()));
}

bool TechTemplateDlg::OnInit()
{
    m_tree = std::make_unique<framework::DialogTreeView>(*this, kTree);
    if (GEN_CHECK(m_tree->IsValid()))
        m_tree->SetImages(kKindPictures, kImageSize, kImageSize);
    // Nothing is selected yet: every command waits for an entry of a template.
    for (int id : {kApply, kDelete, kEdit, kRename, kStore, kNew, kStatistics, kMerge, kReplace})
        EnableItem(id, false);
    CheckRadio(kMerge, kMerge, kReplace);
    // Has to come before a file is opened: OpenTemplateFile reads readOnly back from this box when
    // the file is writable, so an unset box would lose the remembered choice.
    CheckButton(kReadOnly, readOnly);

    std::string remembered;
    if (Environment* environment = GetEnvironment()) {
        CString path;
        if (environment->GetLastTemplatePath(&path) > 0)
            remembered = path.GetString();
    }
    templatePath.clear();
    // A remembered file that has since disappeared is skipped here, because OpenTemplateFile would
    // create a missing file instead of refusing it.
    if (!remembered.empty() && FileExists(remembered.c_str(), true))
        OpenTemplateFile(remembered);
    // The path is still empty if nothing was remembered or the remembered file could not be
    // opened. Cancelling the chooser leaves the dialog up with its commands disabled.
    if (templatePath.empty())
        ChooseTemplateFile();

    if (DesignContext* design = DesignContext::GetActive())
        design->ClearUndoHistory();
    return true;
}

bool TechTemplateDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    // Buttons 1 and 2 are the standard OK and Cancel ids. Both end the dialog with the same
    // result, since commands write to the template as they run and there is nothing left to
    // discard.
    case 1:
    case 2: {
        auto* rulesDesign = dynamic_cast<rules::RulesDesign*>(DesignContext::GetActive());
        // The cast gives null when there is no active design or it is of another type, and the
        // flush is then skipped. Otherwise pending events are flushed before the dialog goes away.
        if (ObserverMgr* observers = rulesDesign ? rulesDesign->GetObserverMgr() : nullptr)
            observers->FlushEvents();
        EndDialog(1);
        break;
    }
    case kChooseFile:
        ChooseTemplateFile();
        break;
    case kStore:
        StoreSelected();
        break;
    case kApply:
        ApplySelected();
        break;
    case kEdit:
        EditSelected();
        break;
    case kNew:
        NewEntry();
        break;
    case kRename:
        // RenameSelected has several early returns and does not open or close the template itself.
        // Opening and closing around the call covers all of them.
        if (OpenForCommand(true)) {
            RenameSelected();
            m_template->Close();
        }
        break;
    case kDelete:
        DeleteSelected();
        break;
    case kStatistics:
        ShowStatistics();
        break;
    case kMerge:
    case kReplace:
        CheckRadio(controlId, kMerge, kReplace);
        break;
    case kReadOnly:
        // The flag is copied from the box before UpdateControls, which reads the flag and not the
        // box.
        readOnly = IsButtonChecked(kReadOnly) != 0;
        if (!templatePath.empty())
            UpdateControls();
        break;
    default:
        break;
    }
    return true;
}

void TechTemplateDlg::HandleTreeSelChanged(int controlId, win::NMHDR*, LRESULT*)
{
    if (controlId == kTree)
        UpdateControls();
}

// Returns false both when the user cancels and when the chosen file cannot be opened. With
// mayCreate set, the user may also name a file that does not exist yet, which OpenTemplateFile
// then creates.
bool TechTemplateDlg::ChooseTemplateFile()
{
    framework::FileOpenRequest request;
    request.owner = GetHandle();
    request.filter = Text(kFileFilterId);
    request.defaultExtension = TechnologyTemplate::kExtension;
    request.mayCreate = true;
    std::string path;
    if (!framework::ChooseFileToOpen(request, &path))
        return false;
    return OpenTemplateFile(path);
}

// Opens or creates the file, settles readOnly, fills the tree and closes the template again.
// templatePath and the tree change only after the file was opened, so a refused file leaves the
// previous one in use.
bool TechTemplateDlg::OpenTemplateFile(const std::string& path)
{
    bool opened = false;
    if (FileExists(path.c_str(), true)) {
        if (!m_template->IsTechnologyTemplate(path)) {
            // A template another program has open is said to be in use, not to be no template.
            if (m_template->GetLastResult() != platform::kStgLockViolation)
                ErrorBox(kButtonsOk, kNotTemplateId, GetHandle());
            ReportTemplateError(path);
            return false;
        }
        opened = m_template->Open(path, false);
    } else {
        opened = m_template->Create(path, true);
        // A new file has nothing to look at, so the box is cleared to let the user fill it. The
        // flag itself follows below, when the writable branch reads the box.
        if (opened)
            CheckButton(kReadOnly, false);
    }
    if (!opened) {
        ReportTemplateError(path);
        return false;
    }
    templatePath = path;
    std::string shown = AFilenameString(path.c_str()).Abbreviate(kTitleSize).GetString();
    // readOnly must be final before FillTree, whose call of UpdateControls depends on it. For a
    // file that cannot be written, the box is ticked and locked, and the shown name gets a suffix.
    // If a writable file is opened next, the box is unlocked but stays ticked until the user
    // clears it.
    if (IsWritableFile(path.c_str(), true)) {
        readOnly = IsButtonChecked(kReadOnly) != 0;
        EnableItem(kReadOnly, true);
    } else {
        CheckButton(kReadOnly, true);
        EnableItem(kReadOnly, false);
        readOnly = true;
        shown += Text(kReadOnlySuffixId);
    }
    SetItemText(kFileName, shown.c_str());
    FillTree();
    // Only now may the template be closed, as FillTree reads from it. From here on the tree is a
    // snapshot, and commands that change the file must update the tree themselves.
    m_template->Close();
    return true;
}

// Opens the current file for one command. After true the caller must call Close on every way out;
// after false the error has been reported and there is nothing to close.
bool TechTemplateDlg::OpenForCommand(bool forWriting)
{
    if (m_template->Open(templatePath, forWriting))
        return true;
    ReportTemplateError(templatePath);
    return false;
}

// Rebuilds the whole tree and needs m_template to be open. The root item shows the file name, and
// it is inserted and selected even if the root entry cannot be opened.
void TechTemplateDlg::FillTree()
{
    if (!m_tree || !m_tree->IsValid())
        return;
    m_tree->DeleteAllItems();
    EnableItem(kNew, true);
    const std::string fileName = AFilenameString(templatePath.c_str()).GetNameExt().GetString();
    TreeItem root = m_tree->InsertItem(fileName.c_str(), nullptr, -1, kRootKind, false);
    if (std::unique_ptr<TechnologyTemplateRoot> entry = m_template->OpenRoot())
        AddChildren(entry.get(), root);
    m_tree->SelectItem(root);
    m_tree->Expand(root);
    UpdateControls();
}

// Adds the children of an entry, and theirs in turn, below the given tree item. A child that
// cannot be opened is reported and left out, and its siblings are still added whatever the user
// answers.
void TechTemplateDlg::AddChildren(TechnologyTemplateEntry* entry, TreeItem parent)
{
    std::vector<std::string> names;
    entry->ListChildren(&names);
    for (const std::string& name : names) {
        std::unique_ptr<TechnologyTemplateEntry> child = entry->OpenChild(name, true);
        if (!child) {
            ReportTemplateError(name);
            continue;
        }
        const int kind = child->GetKind();
        TreeItem item = InsertTreeItem(name, parent, kind, kind == kGroupKind);
        // Kinds up to kLastSectionKind are containers. Items have higher kinds and are leaves,
        // which ends the recursion.
        if (kind <= kLastSectionKind)
            AddChildren(child.get(), item);
    }
}

TechTemplateDlg::TreeItem TechTemplateDlg::InsertTreeItem(const std::string& text, TreeItem parent, int kind,
                                                          bool ensureVisible)
{
    if (!m_tree)
        return nullptr;
    // The kind is passed twice: as index into kKindPictures and as the item data that
    // GetSelectedItemPath later returns as the kind.
    TreeItem item = m_tree->InsertItem(text.c_str(), parent, kind, kind, true);
    if (ensureVisible)
        m_tree->EnsureVisible(item);
    // A grid section takes a single item, so New goes off as soon as that item exists.
    // UpdateControls applies the same rule when the section is selected.
    if (kind == kGridItem)
        EnableItem(kNew, false);
    return item;
}

// Walks from the item up to the root and puts each name in front. With / standing for the
// separator, item S in group G gives first /S, then /G/S. The root's own text is left out because
// it is the file name and no part of the path; the root itself gives a lone separator.
std::string TechTemplateDlg::TreeItemPath(TreeItem item)
{
    std::string path;
    for (TreeItem at = item; at && m_tree->GetParentItem(at); at = m_tree->GetParentItem(at))
        path = TechnologyTemplate::kSeparator + m_tree->GetItemText(at) + path;
    return path.empty() ? std::string(1, TechnologyTemplate::kSeparator) : path;
}

// Either output may be null if the caller does not need it. Without a selection the result is
// false and the outputs keep their values.
bool TechTemplateDlg::GetSelectedItemPath(std::string* path, int* kind)
{
    TreeItem selected = m_tree ? m_tree->GetSelectedItem() : nullptr;
    if (!selected)
        return false;
    if (path)
        *path = TreeItemPath(selected);
    if (kind)
        *kind = static_cast<int>(m_tree->GetItemData(selected));
    return true;
}

// The reverse of TreeItemPath. The search starts at index 1 to skip the leading separator: for
// /G/S, again with / as separator, it cuts out G, goes to that child, then cuts out S and stops. A
// path of one character or none gives the root, and a name missing from the tree gives null.
TechTemplateDlg::TreeItem TechTemplateDlg::FindTreeItemByPath(const std::string& path)
{
    TreeItem item = m_tree ? m_tree->GetRootItem() : nullptr;
    std::size_t at = 1;
    while (item && at <= path.size() && at > 0 && path.size() > 1) {
        const std::size_t next = path.find(TechnologyTemplate::kSeparator, at);
        const std::string name = path.substr(at, next == std::string::npos ? std::string::npos : next - at);
        TreeItem child = m_tree->GetChildItem(item);
        while (child && m_tree->GetItemText(child) != name)
            child = m_tree->GetNextSiblingItem(child);
        if (!GEN_CHECK(child))
            return nullptr;
        item = child;
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return item;
}

// Counts and shows an error, and returns true if the user answers Yes, meaning go on. Loops can
// use the answer to stop; callers with a single step ignore it. If the template has no error text,
// a general message with the name is shown.
bool TechTemplateDlg::ReportTemplateError(const std::string& name)
{
    std::string text;
    m_template->GetErrorText(&text, name);
    ++errorCount;
    int answer = 0;
    if (!text.empty())
        answer = ErrorBoxText(kButtonsYesNo, kErrorNumber, text.c_str(), GetHandle());
    else
        answer = ErrorBox(kButtonsYesNo, kNamedErrorId, GetHandle(), name.c_str());
    return answer == kAnswerOkYes;
}

bool TechTemplateDlg::ReportWarning(int messageId, const std::string& first, const char* second)
{
    ++warningCount;
    const int answer = second ? WarningBox(kButtonsYesNo, messageId, GetHandle(), first.c_str(), second)
                              : WarningBox(kButtonsYesNo, messageId, GetHandle(), first.c_str());
    return answer == kAnswerOkYes;
}

// Returns true if the item may be overwritten. kYesToAll and kStop stay in overwriteAnswer and
// settle later calls without a box, so the member has to be changed before a new run should ask
// again. Any other answer counts for this one item.
bool TechTemplateDlg::ConfirmOverwrite(const std::string& name, int messageId)
{
    if (overwriteAnswer == kYesToAll)
        return true;
    if (overwriteAnswer == kStop)
        return false;
    TechnologyItemOverwriteBox box(TechnologyTemplate::FormatText(messageId, name), GetHandle());
    box.RunModal();
    overwriteAnswer = box.GetAnswer();
    return overwriteAnswer == kYes || overwriteAnswer == kYesToAll;
}

bool TechTemplateDlg::ConfirmOverwriteDesignItem(const std::string& name, int itemKind)
{
    // Keeps the table index in range. Kind 15 reads index 0 and asks 25123, kind 27 reads index 12
    // and asks 25158.
    if (!GEN_CHECK(IsItemKind(itemKind)))
        return false;
    return ConfirmOverwrite(name, kDesignItemQuestion[itemKind - kFirstItemKind]);
}

bool TechTemplateDlg::ConfirmOverwriteTemplateItem(const std::string& name, int itemKind)
{
    if (!GEN_CHECK(IsItemKind(itemKind)))
        return false;
    return ConfirmOverwrite(name, kTemplateItemQuestion[itemKind - kFirstItemKind]);
}

// Sets the buttons from the selected kind. Commands that change the template also need writable,
// while Apply, Edit and Statistics do not: for a read-only net rules item these three and the two
// mode buttons are on, and Delete, Rename and Store are off. The result is true for the kinds
// whose case sets answer.
bool TechTemplateDlg::UpdateControls()
{
    std::string path;
    int kind = kNoTemplateKind;
    if (!GetSelectedItemPath(&path, &kind))
        kind = kNoTemplateKind;
    const bool writable = !readOnly;
    bool apply = false, remove = false, edit = false, rename = false, store = false, newItem = false;
    bool statistics = false, modes = false, answer = false;
    // The caption of New for sections. A case that sets 0 leaves the button's present text alone.
    int caption = 19043;
    switch (kind) {
    case kRootKind:
        newItem = writable;
        caption = 19041;
        answer = true;
        break;
    case kGroupKind:
        apply = modes = answer = true;
        remove = rename = store = newItem = writable;
        caption = 19042;
        break;
    case kClassToClassSection:
    case kNetClassRulesSection:
    case kNetRulesSection:
        apply = modes = answer = true;
        remove = store = newItem = writable;
        break;
    case kNetClassDefinitionSection:
        apply = answer = true;
        remove = store = newItem = writable;
        break;
    case kDesignRulesSection:
        apply = modes = answer = true;
        remove = store = writable;
        break;
    case kSection12:
        remove = writable;
        break;
    case kTextStyleSection:
        apply = true;
        remove = store = newItem = writable;
        break;
    case kGridSection: {
        remove = writable;
        TreeItem selected = m_tree->GetSelectedItem();
        // New is offered only while the section has no child, since it holds one grid item.
        newItem = m_tree->GetChildItem(selected) == nullptr;
        break;
    }
    case kSection2:
    case kLayerClearanceSection:
    case kSection5:
    case kSection9:
    case kSection10:
        remove = writable;
        caption = 0;
        break;
    case kClassToClassItem:
    case kNetClassDefinitionItem:
    case kNetClassRulesItem:
    case kNetRulesItem:
        apply = edit = statistics = modes = answer = true;
        remove = rename = store = writable;
        caption = 0;
        break;
    case kDesignRulesItem:
        apply = edit = statistics = modes = answer = true;
        remove = store = writable;
        caption = 0;
        break;
    case kTextStyleItem:
    case kGridItem:
        apply = edit = statistics = true;
        remove = rename = store = writable;
        caption = 0;
        break;
    case kItem15:
    case kLayerClearanceItem:
    case kItem18:
    case kItem22:
    case kItem23:
    case kItem25:
        remove = writable;
        statistics = true;
        caption = 0;
        break;
    default:
        caption = 0;
        break;
    }
    EnableItem(kApply, apply);
    EnableItem(kDelete, remove);
    EnableItem(kEdit, edit);
    EnableItem(kRename, rename);
    EnableItem(kStore, store);
    EnableItem(kNew, newItem);
    EnableItem(kStatistics, statistics);
    EnableItem(kMerge, modes);
    EnableItem(kReplace, modes);
    if (caption != 0)
        SetItemTextId(kNew, caption);
    return answer;
}

// Adds a child one level below the selection: a group under the root, sections under a group, an
// item under a section. Tree items are inserted only after the template has accepted the entry, so
// the tree does not show entries that were not stored.
void TechTemplateDlg::NewEntry()
{
    std::string path;
    int kind = kNoTemplateKind;
    // The selection is tested first, so the template is not opened, and needs no Close, when
    // nothing is selected.
    if (!GetSelectedItemPath(&path, &kind) || !OpenForCommand(true))
        return;
    TreeItem selected = m_tree->GetSelectedItem();
    std::unique_ptr<TechnologyTemplateEntry> entry = m_template->OpenEntry(path);
    if (!entry) {
        ReportTemplateError(path);
        m_template->Close();
        return;
    }
    if (kind == kRootKind) {
        std::string name;
        EnterNameDlg dialog(Text(kNewGroupPromptId), &name, kGroupLongestName, kGroupKind, GetHandle());
        if (dialog.RunModal() == 1) {
            // When adding fails, opening a child of that name tells the reasons apart: if it
            // opens, the name is taken and gets its own message. Any other failure is reported as
            // a template error. Items below work the same way.
            if (entry->AddGroup(name))
                InsertTreeItem(name, selected, kGroupKind, true);
            else if (entry->OpenChild(name, false))
                ErrorBox(kButtonsOk, kGroupExistsId, GetHandle());
            else
                ReportTemplateError(name);
        }
    } else if (kind == kGroupKind) {
        NewSectionDlg dialog(entry.get(), NewSectionDlg::kNewMode, kNewSectionsTitleId, GetHandle());
        if (dialog.RunModal() == 1) {
            for (int section = kFirstSectionKind; section <= kLastSectionKind; ++section) {
                if (!dialog.IsTicked(section))
                    continue;
                if (entry->AddSection(section)) {
                    // After a failure the user decides: Yes goes on with the next ticked section,
                    // No ends the loop. Sections already added remain.
                    InsertTreeItem(TechnologyTemplate::SectionDisplayName(section), selected, section, true);
                } else if (!ReportTemplateError(TechnologyTemplate::SectionDisplayName(section))) {
                    break;
                }
            }
        }
    } else if (IsSectionKind(kind) && kind != kDesignRulesSection) {
        const int itemKind = kind + kSectionToItem;
        const NewItemRule rule = kNewItemRules[kind - kFirstSectionKind];
        std::string name;
        int result = 0;
        if (kind == kClassToClassSection) {
            std::string first, second;
            EnterClassClassNameDlg dialog(&first, &second, GetHandle());
            result = dialog.RunModal();
            // The two names become one entry name, joined by a blank and in upper case: abc and
            // def give ABC DEF. RenameSelected splits at that blank again.
            name = platform::AsciiUpper(first + " " + second);
        } else {
            EnterNameDlg dialog(rule.prompt ? Text(rule.prompt) : std::string(), &name, rule.longest, itemKind,
                                GetHandle());
            result = dialog.RunModal();
        }
        if (result == 1) {
            if (entry->AddItem(name, itemKind))
                InsertTreeItem(name, selected, itemKind, true);
            else if (entry->OpenChild(name, false))
                ErrorBox(kButtonsOk, kItemExistsId, GetHandle());
            else
                ReportTemplateError(name);
        }
    }
    // The entry came from the open template, so it is released before the template is closed.
    entry.reset();
    m_template->Close();
    UpdateControls();
}

// Needs the template open for writing and leaves closing to the caller. Cancelling counts as
// success; false means that nothing could be renamed or that the user answered No to an error.
bool TechTemplateDlg::RenameSelected()
{
    std::string path;
    int kind = kNoTemplateKind;
    if (!GetSelectedItemPath(&path, &kind))
        return false;
    const std::string oldName = LastName(path);
    std::string newName;
    int result = 0;
    if (kind == kClassToClassItem) {
        // Splits at the first blank: ABC DEF gives ABC and DEF. Without a blank the whole name
        // goes to the first field and the second stays empty.
        const std::size_t blank = oldName.find(' ');
        std::string first = oldName.substr(0, blank);
        std::string second = blank == std::string::npos ? std::string() : oldName.substr(blank + 1);
        EnterClassClassNameDlg dialog(&first, &second, GetHandle());
        result = dialog.RunModal();
        newName = platform::AsciiUpper(first + " " + second);
    } else {
        const NewItemRule rule = RenameRule(kind);
        if (!GEN_CHECK(rule.prompt != 0))
            return false;
        newName = oldName;
        EnterNameDlg dialog(Text(rule.prompt), &newName, rule.longest, kind, GetHandle());
        result = dialog.RunModal();
    }
    if (result != 1)
        return true;
    bool answer = true;
    TreeItem selected = m_tree->GetSelectedItem();
    std::string currentPath = path;
    if (newName != oldName) {
        if (m_template->Rename(path, newName)) {
            // The tree text must change first, because TreeItemPath builds the new path from it.
            // If renaming fails, currentPath keeps the old path, under which the entry is still
            // found.
            m_tree->SetItemText(selected, newName.c_str());
            currentPath = TreeItemPath(selected);
        } else {
            answer = ReportTemplateError(newName);
        }
    }
    if (kind == kTextStyleItem) {
        // The style inside carries the item's name.
        std::unique_ptr<TechnologyTemplateEntry> entry = m_template->OpenEntry(currentPath);
        auto* item = dynamic_cast<TechnologyItemText*>(entry.get());
        std::unique_ptr<TextStyle> style = item ? item->ReadTextStyle() : nullptr;
        // The report stands before && so that its box appears even if answer is already false from
        // a failed rename.
        if (!style || !style->SetName(item->GetName().c_str()) || !item->WriteTextStyle(style.get()))
            answer = ReportTemplateError(templatePath) && answer;
    }
    return answer;
}

void TechTemplateDlg::DeleteSelected()
{
    std::string path;
    int kind = kNoTemplateKind;
    if (!GetSelectedItemPath(&path, &kind))
        return;
    // Asked before the template is opened, so a No leaves the file untouched and needs no Close.
    if (WarningBox(kButtonsYesNo, kDeleteQuestionId, GetHandle(), LastName(path).c_str()) != kAnswerOkYes)
        return;
    if (!OpenForCommand(true))
        return;
    TreeItem selected = m_tree->GetSelectedItem();
    if (m_template->Delete(path)) {
        // The parent is fetched before DeleteItem, as the handle of the deleted item can no longer
        // be used to find it.
        TreeItem parent = m_tree->GetParentItem(selected);
        m_tree->DeleteItem(selected);
        if (kind == kGridItem)
            EnableItem(kNew, true);
        if (parent)
            m_tree->SelectItem(parent);
    } else {
        ReportTemplateError(path);
    }
    m_template->Close();
    UpdateControls();
}

void TechTemplateDlg::EditSelected()
{
    std::string path;
    // Opened for writing only when changes are allowed. The template stays open while the editor
    // is up, because the editors write through the entry when they finish.
    if (!GetSelectedItemPath(&path, nullptr) || !OpenForCommand(!readOnly))
        return;
    std::unique_ptr<TechnologyTemplateEntry> entry = m_template->OpenEntry(path);
    if (entry)
        EditEntry(entry.get());
    else
        ReportTemplateError(path);
    entry.reset();
    m_template->Close();
}

// Picks the editor by kind. For an entry that is not an item the cast gives null, but such kinds
// are not passed to an editor.
void TechTemplateDlg::EditEntry(TechnologyTemplateEntry* entry)
{
    auto* item = dynamic_cast<TechnologyTemplateItem*>(entry);
    switch (entry->GetKind()) {
    case kItem15:
        EditKind15(item);
        break;
    case kClassToClassItem:
    case kNetClassRulesItem:
    case kNetRulesItem:
        EditRules(dynamic_cast<TechnologyItemRules*>(entry));
        break;
    case kLayerClearanceItem:
        EditClearances(item);
        break;
    case kItem18:
        EditKind18(item);
        break;
    case kNetClassDefinitionItem:
        EditNetClassDefinition(item);
        break;
    case kItem22:
    case kItem23:
        EditKind22Or23(item);
        break;
    case kDesignRulesItem:
        EditRulesHere(dynamic_cast<TechnologyItemRules*>(entry));
        break;
    case kItem25:
        EditKind25(item);
        break;
    case kTextStyleItem:
        EditTextStyle(item);
        break;
    case kGridItem:
        EditGrids(item);
        break;
    // UpdateControls leaves Edit off for these two kinds, so arriving here means that the button
    // state and the selection disagree.
    case kRootKind:
    case kDesignRulesSection:
        GEN_FAIL();
        break;
    default:
        break;
    }
}

void TechTemplateDlg::EditRules(TechnologyItemRules* item)
{
    EditRulesHere(item);
}

void TechTemplateDlg::EditRulesHere(TechnologyItemRules* item)
{
    if (!GEN_CHECK(item))
        return;
    item->Read();
    const std::string name = item->GetName();
    // A result of 0 ends the edit without writing. The sheet can also be changed in read-only
    // mode, so readOnly is tested afterwards and the changes are dropped with a warning.
    if (item->attributes->EditInSheet(GetHandle(), name.c_str(), 2, 0, 0, 0, 0) == 0)
        return;
    if (readOnly) {
        WarningBox(kButtonsOk, kReadOnlyWarningId, GetHandle());
        return;
    }
    if (!item->Write())
        ReportTemplateError(name);
}

void TechTemplateDlg::EditClearances(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemLayerRules*>(entry);
    if (!GEN_CHECK(item))
        return;
    // An empty result means that reading failed; the dialog is not shown, so made-up values cannot
    // be written over the stored ones.
    std::optional<TechnologyItemLayerRules::Clearances> values = item->ReadClearances();
    if (!values) {
        ReportTemplateError(templatePath);
        return;
    }
    LayerClearanceDlg dialog(item->GetName(), *values, GetHandle());
    if (dialog.RunModal() != 1)
        return;
    if (readOnly) {
        WarningBox(kButtonsOk, kReadOnlyWarningId, GetHandle());
        return;
    }
    if (!item->WriteClearances(dialog.GetValues()))
        ReportTemplateError(item->GetName());
}

void TechTemplateDlg::EditNetClassDefinition(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemNetClassDefinition*>(entry);
    if (!GEN_CHECK(item))
        return;
    const std::string name = item->GetName();
    std::optional<std::vector<std::string>> names = item->ReadNetNames();
    if (!names) {
        ReportTemplateError(name);
        return;
    }
    // The dialog gets a pointer to the local list, which therefore has to live as long as the
    // dialog. The names to store are taken from the dialog, and only after OK.
    NetClassDefinitionDlg dialog(name, &*names, GetHandle());
    if (dialog.RunModal() != 1)
        return;
    if (readOnly) {
        WarningBox(kButtonsOk, kReadOnlyWarningId, GetHandle());
        return;
    }
    if (!item->WriteNetNames(dialog.GetNames()))
        ReportTemplateError(name);
}

void TechTemplateDlg::EditTextStyle(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemText*>(entry);
    if (!GEN_CHECK(item))
        return;
    std::unique_ptr<TextStyle> style = item->ReadTextStyle();
    if (!style) {
        ReportTemplateError(templatePath);
        return;
    }
    // Text styles have a separate viewing dialog, so read-only mode needs no warning and never
    // reaches the write below.
    if (readOnly) {
        style->ShowDialog(GetHandle());
        return;
    }
    // The outcome of the dialog is not looked at: the style is written back even if nothing was
    // changed.
    style->EditWithDialog(GetHandle());
    if (!item->WriteTextStyle(style.get()))
        ReportTemplateError(templatePath);
}

void TechTemplateDlg::EditGrids(TechnologyTemplateItem* entry)
{
    auto* item = dynamic_cast<TechnologyItemGrid*>(entry);
    if (!GEN_CHECK(item))
        return;
    std::unique_ptr<GridMngr> grids = item->ReadGrids();
    // Read-only mode uses its own view and returns before the write. Otherwise the grids are
    // written back after every edit, changed or not.
    if (readOnly) {
        grids->ShowGridsReadOnly(GetHandle());
        return;
    }
    grids->EditGrids(GetHandle());
    if (!item->WriteGrids(grids.get()))
        ReportTemplateError(templatePath);
}

void TechTemplateDlg::EditKind22Or23(TechnologyTemplateItem*) {}
void TechTemplateDlg::EditKind18(TechnologyTemplateItem*) {}
void TechTemplateDlg::EditKind25(TechnologyTemplateItem*) {}
void TechTemplateDlg::EditKind15(TechnologyTemplateItem*) {}

// Opens the template for reading whatever readOnly says, as nothing is written.
void TechTemplateDlg::ShowStatistics()
{
    std::string path;
    if (!GetSelectedItemPath(&path, nullptr) || !OpenForCommand(false))
        return;
    std::unique_ptr<TechnologyTemplateEntry> entry = m_template->OpenEntry(path);
    auto* item = dynamic_cast<TechnologyTemplateItem*>(entry.get());
    // Null covers both an entry that could not be opened and one that is not an item. The dialog
    // works on the item owned by entry, so entry is released only after it has closed.
    if (item) {
        TechnologyItemStatisticsDlg dialog(item, GetHandle());
        dialog.RunModal();
    } else {
        ReportTemplateError(path);
    }
    entry.reset();
    m_template->Close();
}
