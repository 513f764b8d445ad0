#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/DialogTreeView.h"

#include <memory>
#include <string>

class AttrMgr;
class LayerRulesMgr;
class TechnologyTemplate;
class TechnologyTemplateEntry;
class TechnologyTemplateItem;
class TechnologyItemRules;

// The technology-template editor: a modal dialog on one template file that shows the
// file's tree of groups, sections and items, creates, renames, deletes and edits them,
// applies template data to the active design and stores the design's data into the
// template. No file stays open between commands. An application derives from it to
// handle the kinds this class leaves to it (the hooks below).
class TechTemplateDlg : public ADialog {
public:
    using TreeItem = framework::DialogTreeView::Item;

    static constexpr unsigned kTemplateId = 273;
    // Controls.
    static constexpr int kTree = 1000;
    static constexpr int kChooseFile = 1001;
    static constexpr int kStore = 1002;
    static constexpr int kApply = 1003;
    static constexpr int kEdit = 1004;
    static constexpr int kNew = 1006;
    static constexpr int kFileName = 1007;
    static constexpr int kRename = 1008;
    static constexpr int kDelete = 1009;
    static constexpr int kStatistics = 1010;
    static constexpr int kMerge = 1519;
    static constexpr int kReplace = 1520;
    static constexpr int kReadOnly = 1539;
    // Overwrite answers.
    enum OverwriteAnswer { kStop = 0, kNo = 1, kYes = 2, kYesToAll = 3 };
    // Merge modes.
    enum MergeMode { kMergeMode = 0, kReplaceMode = 1 };

    // Works on `tmpl` (a template of the application's own entry factory), or on a plain
    // template when none is given.
    explicit TechTemplateDlg(platform::WindowHandle parent, std::unique_ptr<TechnologyTemplate> tmpl = nullptr);
    ~TechTemplateDlg() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    void HandleTreeSelChanged(int controlId, win::NMHDR* header, LRESULT* result) override;

    // Apply (see TechTemplateApply.cpp).
    virtual bool ApplyEntry(TechnologyTemplateEntry* entry);
    virtual bool ApplyKind25(TechnologyTemplateItem* item);
    virtual bool ApplyKind22Or23(TechnologyTemplateItem* item);
    virtual bool ApplyLayerClearances(TechnologyTemplateItem* item);
    virtual bool ApplyKind18(TechnologyTemplateItem* item);
    virtual bool ApplyKind15(TechnologyTemplateItem* item);
    // Edit.
    virtual void EditEntry(TechnologyTemplateEntry* entry);
    virtual void EditRules(TechnologyItemRules* item);
    virtual void EditKind22Or23(TechnologyTemplateItem* item);
    virtual void EditKind18(TechnologyTemplateItem* item);
    virtual void EditKind25(TechnologyTemplateItem* item);
    virtual void EditKind15(TechnologyTemplateItem* item);
    virtual bool RenameSelected();
    // Store (see TechTemplateStore.cpp).
    virtual bool StoreEntry(TechnologyTemplateEntry* entry);
    virtual bool StoreClearanceSection(TechnologyTemplateEntry* section);
    virtual bool StoreSection5(TechnologyTemplateEntry* section);
    virtual bool StoreSection9Or10(TechnologyTemplateEntry* section);
    virtual bool StoreSection12(TechnologyTemplateEntry* section);
    virtual bool StoreSection2(TechnologyTemplateEntry* section);
    virtual bool StoreClearances(TechnologyTemplateItem* item);
    virtual bool StoreKind18(TechnologyTemplateItem* item);
    virtual bool StoreKind22Or23(TechnologyTemplateItem* item);
    virtual bool StoreKind25(TechnologyTemplateItem* item);
    virtual bool StoreKind15(TechnologyTemplateItem* item);
    virtual void ApplySelected();
    // Sets the buttons from the selected entry's kind; false leaves the kind's buttons
    // to a derived dialog.
    virtual bool UpdateControls();
    virtual void ApplyLayerRules(LayerRulesMgr* target, LayerRulesMgr* itemRules);

    // Services of the commands and the hooks.
    // Shows the last compound-file failure about `name` (Yes/No); true for Yes.
    bool ReportTemplateError(const std::string& name);
    // A warning box of `messageId` with one or two texts (Yes/No); true for Yes.
    bool ReportWarning(int messageId, const std::string& first, const char* second = nullptr);
    bool ConfirmOverwriteDesignItem(const std::string& name, int itemKind);
    bool ConfirmOverwriteTemplateItem(const std::string& name, int itemKind);
    // The tree item of a display path; every name on it must be there.
    TreeItem FindTreeItemByPath(const std::string& path);
    // The selected tree item's display path and kind; false without a selection.
    bool GetSelectedItemPath(std::string* path, int* kind);
    TreeItem InsertTreeItem(const std::string& text, TreeItem parent, int kind, bool ensureVisible);
    // The display path of a tree item.
    std::string TreeItemPath(TreeItem item);

    // Opens the template at `path`, creating it when no file is there, and fills the
    // tree; false (reported) when it cannot be used.
    bool OpenTemplateFile(const std::string& path);
    // The Store command.
    void StoreSelected();

    TechnologyTemplate* GetTemplate() const { return m_template.get(); }
    framework::DialogTreeView& Tree() { return *m_tree; }

    // The read-only check box's state, kept from one run to the next.
    static bool readOnly;

    int errorCount = 0;
    int warningCount = 0;
    std::string templatePath;
    int mergeMode = kMergeMode;
    int overwriteAnswer = kYes;
    bool designChanged = false;

protected:
    // The rules of an item merged into (mode 0) or put in place of (mode 1) a design
    // object's list, every deletion and addition recorded; `recordKind` chooses the ECO
    // record (0 design, 1 class pair, 2 net class, 3 net) and `first`/`second` the
    // object's names.
    void MergeAttributes(AttrMgr* target, AttrMgr* itemAttributes, int recordKind, const std::string& first,
                         const std::string& second);
    // Stores into the section's item of that name, made when it is missing (a failure to
    // make it reported only with `failedCreateReports`, a failure to reopen it about
    // `reopenName`); an existing item is overwritten when the user agrees.
    bool StoreNamedItem(TechnologyTemplateEntry* section, const std::string& name, int itemKind,
                        bool failedCreateReports, const std::string& reopenName);

private:
    bool ChooseTemplateFile();
    void FillTree();
    void AddChildren(TechnologyTemplateEntry* entry, TreeItem parent);
    void NewEntry();
    void DeleteSelected();
    void EditSelected();
    void ShowStatistics();
    void EditRulesHere(TechnologyItemRules* item);
    void EditClearances(TechnologyTemplateItem* item);
    void EditNetClassDefinition(TechnologyTemplateItem* item);
    void EditTextStyle(TechnologyTemplateItem* item);
    void EditGrids(TechnologyTemplateItem* item);
    bool ConfirmOverwrite(const std::string& name, int messageId);
    // Opens the template file for one command; reports a failure.
    bool OpenForCommand(bool forWriting);

    // Apply of each kind.
    bool ApplyGroup(TechnologyTemplateEntry* group);
    bool ApplySection(TechnologyTemplateEntry* section);
    bool ApplyDesignRules(TechnologyTemplateItem* item);
    bool ApplyClassToClassRules(TechnologyTemplateItem* item);
    bool ApplyNetClassRules(TechnologyTemplateItem* item);
    bool ApplyNetRules(TechnologyTemplateItem* item);
    bool ApplyNetClassDefinition(TechnologyTemplateItem* item);
    bool ApplyTextStyle(TechnologyTemplateItem* item);
    bool ApplyGrids(TechnologyTemplateItem* item);

    // Store of each kind.
    bool StoreGroup(TechnologyTemplateEntry* group);
    bool StoreClassToClassSection(TechnologyTemplateEntry* section);
    bool StoreNetClassSection(TechnologyTemplateEntry* section, int itemKind);
    bool StoreNetRulesSection(TechnologyTemplateEntry* section);
    bool StoreDesignRulesSection(TechnologyTemplateEntry* section);
    bool StoreTextStyleSection(TechnologyTemplateEntry* section);
    bool StoreGridSection(TechnologyTemplateEntry* section);
    bool StoreDesignRules(TechnologyTemplateItem* item);
    bool StoreClassToClassRules(TechnologyTemplateItem* item);
    bool StoreNetClassDefinition(TechnologyTemplateItem* item);
    bool StoreNetClassRules(TechnologyTemplateItem* item);
    bool StoreNetRules(TechnologyTemplateItem* item);
    bool StoreTextStyle(TechnologyTemplateItem* item);
    bool StoreGrids(TechnologyTemplateItem* item);

    std::unique_ptr<TechnologyTemplate> m_template;
    std::unique_ptr<framework::DialogTreeView> m_tree;
};
