#pragma once

#include "cmn/framework/AttrPropertySheet.h"
#include "cmn/framework/VaskoPropertyPage.h"
#include "platform/Window.h"

#include <string>
#include <vector>

class Attr;
class AttrMgr;

// The page of the attribute property sheet (template 203): an attribute list as a table of
// names and values, with Add, Delete, Edit and Open. It edits the list in place and keeps
// what it deleted, added and changed, so that Cancel puts the list back; with the
// mark-deletions option OK hands deletions back as attributes whose value is the
// delete-marker text (string 2027) instead of deleting them. Single attributes are edited
// in the model's attribute dialog (model::AttrDialogs).
class AttrPropertyPage : public VaskoPropertyPage {
public:
    static constexpr int kTableId = 1000;

    AttrPropertyPage(ADialog* sheet, AttrMgr* attributes, const AttrPropertySheet::PageOptions& options);
    ~AttrPropertyPage() override;

    // The caption shown above the table from the next OnInitPage on; empty hides it.
    void SetCaptionText(const std::string& text) { caption = text; }

    bool OnCommand(int controlId, int code, LPARAM extra) override;
    bool OnInitPage() override;
    bool OnValidate() override;

protected:
    int GetCurrentRow();
    Attr* GetSelectedAttr();
    void AddRow(Attr* attr);
    void UpdateRow(Attr* attr);
    void UpdateOpenButton();
    void AddAttribute();
    void DeleteAttribute();
    void EditAttribute();
    bool OpenValue();

    AttrMgr* attributes;
    AttrPropertySheet::PageOptions options;

private:
    win::LRESULT SendToTable(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    void OnCellNotification();
    void Finish(bool ok);
    void UpdateHostWindow();

    platform::WindowHandle control = nullptr;
    // The attribute of each row of the table, in the table's order.
    std::vector<Attr*> rows;
    std::vector<Attr*> deleted;
    std::vector<Attr*> added;
    std::vector<Attr*> backups;
    std::string caption;
};
