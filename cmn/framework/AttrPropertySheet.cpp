/*
 * Shows an attribute list in a sheet with one tab, whose page is made by a factory kept in one
 * file-wide pointer. The pointer is read when a sheet initialises, so a factory installed after
 * construction but before that still counts. Without a factory or a list the sheet opens with no
 * page.
 */
#include "cmn/framework/AttrPropertySheet.h"

#include "cmn/framework/ResourceLibrary.h"
#include "gen/GenAssert.h"

namespace {

AttrPropertySheet::PageFactory* g_pageFactory = nullptr;

}  // namespace

AttrPropertySheet::PageFactory* AttrPropertySheet::SetPageFactory(PageFactory* factory)
{
    PageFactory* previous = g_pageFactory;
    g_pageFactory = factory;
    return previous;
}

AttrPropertySheet::PageFactory* AttrPropertySheet::GetPageFactory()
{
    return g_pageFactory;
}

AttrPropertySheet::AttrPropertySheet(AttrMgr* list, const PageOptions& options_, platform::WindowHandle parent)
    : VaskoPropertySheet(kSheetTemplateId, parent), attributes(list), options(options_)
{
    GEN_CHECK(attributes != nullptr);
}

void AttrPropertySheet::SetSheetTitle(const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return;
    title = text;
    // Kept apart from the text so that an empty title can still replace the template's.
    hasTitle = true;
}

bool AttrPropertySheet::OnInit()
{
    if (hasTitle)
        SetTitle(title.c_str());
    if (!GEN_CHECK(CreateTabs(kTabControlId, kPageAreaId)))
        return false;
    if (GEN_CHECK(attributes != nullptr) && GEN_CHECK(g_pageFactory != nullptr)) {
        VaskoPropertyPage* page = g_pageFactory->CreatePage(this, attributes, options);
        if (GEN_CHECK(page != nullptr)) {
            // A refused page is still owned here and is deleted; the tab's label is added only for
            // an accepted one.
            if (AddPage(kAttrPageTemplateId, page)) {
                const resources::DialogTemplate* pageTemplate =
                    resources::FindDialogTemplate(static_cast<int>(kAttrPageTemplateId));
                AddTabText(pageTemplate ? pageTemplate->title : std::string());
            } else {
                delete page;
            }
        }
    }
    return VaskoPropertySheet::OnInit();
}
