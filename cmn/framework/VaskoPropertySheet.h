#pragma once

#include "cmn/framework/VaskoDynamicDlg.h"
#include "cmn/framework/VaskoPropertyPage.h"

#include <string>
#include <vector>

// A tabbed dialog of up to 12 pages: a tab strip (control 998) and one page area (999).
// The hooks go to the page on the selected tab; OK validates the page shown, asks every
// page whether it may apply (a page that may not is shown and nothing is applied) and
// then applies every page in order; Cancel tells every page. The page each kind of sheet (template id)
// showed last is remembered while the program runs.
class VaskoPropertySheet : public VaskoDynamicDlg {
public:
    static constexpr int kMaxPages = 12;
    static constexpr int kTabControlId = 998;
    static constexpr int kPageAreaId = 999;

    VaskoPropertySheet(unsigned templateId, platform::WindowHandle parent);
    ~VaskoPropertySheet() override;

    bool CreateTabs(int tabControlId, int pageAreaId);
    // The sheet owns the page from then on; a refused page stays with the caller.
    bool AddPage(unsigned pageTemplateId, VaskoPropertyPage* page);
    int GetCurTab();
    bool SetCurTab(int index);
    void ShowCurrentPage();
    VaskoPropertyPage* CurrentPage();
    void DisableTab(int index);
    void EnableTab(int index);
    bool IsTabEnabled(int index);
    bool IsTabDisabled(int index) { return !IsTabEnabled(index); }
    void AddTabText(const std::string& text);
    virtual void HandleKey(int virtualKey, int repeatCount, int flags);
    int GetPageCount() const { return pageCount; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    bool HandlePaint() override;
    bool HandleVScroll(int code, int position, QWidget* scrollBar) override;
    bool HandleHScroll(int code, int position, QWidget* scrollBar) override;

    // The page last shown by sheets of `templateId`; -1 when none was.
    static int RememberedPage(unsigned templateId);
    // Forgets every remembered page (a fresh start).
    static void ForgetRememberedPages();

private:
    win::LRESULT SendToTabs(unsigned message, win::WPARAM wParam, win::LPARAM lParam);
    // Walks the pages in order with the command; false when one refuses.
    bool AllPagesAgree(int controlId, int code, LPARAM extra);
    // False when a page may not apply; that page is then shown.
    bool AllPagesCanApply();

    int pageAreaId = 0;
    int tabControlId = 0;
    int pageCount = 0;
    std::vector<int> childKeys;
    unsigned sheetTemplateId;
    std::vector<VaskoPropertyPage*> pages;
};
