/*
 * Keeps one page set per placeholder area and fills it with child templates. An area is added
 * first, then its children, whose keys ShowChildDialog takes. Selecting a child can end the dialog
 * from a notification, so FreeAreas parks the page sets in retired until the outermost showing is
 * over.
 */
#include "cmn/framework/VaskoDynamicDlg.h"

#include "cmn/framework/ResourceLibrary.h"

#include <QWidget>

VaskoDynamicDlg::VaskoDynamicDlg(unsigned templateId, platform::WindowHandle parent) : ADialog(templateId, parent) {}

VaskoDynamicDlg::~VaskoDynamicDlg()
{
    FreeAreas();
}

DlgPageSet* VaskoDynamicDlg::FindArea(int areaId)
{
    for (const auto& area : areas)
        if (area->commandId == areaId)
            return area.get();
    return nullptr;
}

bool VaskoDynamicDlg::AddArea(int areaId, int frameControlId)
{
    auto area = std::make_unique<DlgPageSet>();
    if (!DlgPagesInit(area.get(), areaId, this, frameControlId, 0))
        return false;
    DlgPagesSetCacheLimit(area.get(), 1, 1);
    areas.push_back(std::move(area));
    return true;
}

int VaskoDynamicDlg::AddChildDialog(int areaId, unsigned templateId)
{
    DlgPageSet* area = FindArea(areaId);
    if (!area)
        return 0;
    // Keys follow the count, 1 and then 2, which leaves 0 free to mean failure.
    const int key = DlgPagesGetCount(area) + 1;
    if (DlgPagesAdd(area, resources::LibraryHandle(), static_cast<int>(templateId & 0xFFFF), key, kDlgPageDiscardable,
                    0) == 0)
        return 0;
    return key;
}

void VaskoDynamicDlg::ShowChildDialog(int areaId, int childKey)
{
    DlgPageSet* area = FindArea(areaId);
    if (!area)
        return;
    ++showing;
    DlgPagesSelect(area, childKey);
    --showing;
    if (showing == 0)
        retired.clear();
    // The select may have freed the areas, so the pointer is compared before it is read again.
    if (FindArea(areaId) != area)
        return;
    for (const DlgPageEntry& page : area->entries)
        if (page.key == childKey)
            SetHelpId(page.pageTemplate.templateId);
    if (QWidget* window = GetWindow())
        window->repaint();
}

void VaskoDynamicDlg::FreeAreas()
{
    for (auto& area : areas) {
        // The pages are freed at once, but the set's memory must outlast a DlgPagesSelect still
        // running further up the stack.
        DlgPagesFree(area.get());
        if (showing > 0)
            retired.push_back(std::move(area));
    }
    areas.clear();
}

void VaskoDynamicDlg::EndDialog(int result)
{
    FreeAreas();
    ADialog::EndDialog(result);
}

void VaskoDynamicDlg::DestroyAreasAndWindow()
{
    FreeAreas();
    DestroyModeless();
}
