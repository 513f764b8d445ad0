#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/DlgPages.h"

#include <memory>
#include <vector>

// A dialog that shows, inside placeholder areas of its own template, sets of controls
// taken from other dialog templates, one set per area at a time.
class VaskoDynamicDlg : public ADialog {
public:
    VaskoDynamicDlg(unsigned templateId, platform::WindowHandle parent);
    ~VaskoDynamicDlg() override;

    // A page set in the placeholder `frameControlId`, sending its notifications as
    // command `areaId`; at most one hidden child keeps its controls.
    bool AddArea(int areaId, int frameControlId);
    // The new child's key (1, 2 ...); 0 when there is no such area or the template is refused.
    int AddChildDialog(int areaId, unsigned templateId);
    // Shows the child and makes its template the dialog's help context.
    void ShowChildDialog(int areaId, int childKey);
    void EndDialog(int result) override;
    // Frees the areas, then destroys the modeless window.
    void DestroyAreasAndWindow();

private:
    DlgPageSet* FindArea(int areaId);
    void FreeAreas();

    std::vector<std::unique_ptr<DlgPageSet>> areas;
    // Areas freed while a child was being shown (the dialog ended from its notification):
    // they stay until the showing is over.
    std::vector<std::unique_ptr<DlgPageSet>> retired;
    int showing = 0;
};
