/*
 * Builds the preferences dialog from two pages, each added to the sheet together with its tab
 * text. The key bindings are held by reference, so the KeybdMgr must outlive the sheet.
 */
#include "QEN/app/QenPreferencesSheet.h"

#include "cmn/framework/KeyboardPages.h"
#include "cmn/framework/ResourceLibrary.h"
#include "gen/GenAssert.h"

QenPreferencesSheet::QenPreferencesSheet(KeybdMgr& keys, platform::WindowHandle parent)
    : VaskoPropertySheet(kTemplateId, parent), keys(keys)
{
}

bool QenPreferencesSheet::AddNamedPage(unsigned pageTemplateId, VaskoPropertyPage* page)
{
    // A refused page is deleted here, so the caller has nothing to free.
    if (!AddPage(pageTemplateId, page)) {
        delete page;
        return false;
    }
    // Without a template the tab gets an empty text, which keeps tabs and pages in step.
    const resources::DialogTemplate* pageTemplate = resources::FindDialogTemplate(static_cast<int>(pageTemplateId));
    AddTabText(pageTemplate ? pageTemplate->title : std::string());
    return true;
}

bool QenPreferencesSheet::OnInit()
{
    // The tab control has to exist before pages add their texts to it.
    if (!GEN_CHECK(CreateTabs(kTabControlId, kPageAreaId)))
        return false;
    AddNamedPage(KeyboardMappingPage::kTemplate, new KeyboardMappingPage(this, keys));
    AddNamedPage(MousePage::kTemplate, new MousePage(this));
    return VaskoPropertySheet::OnInit();
}
