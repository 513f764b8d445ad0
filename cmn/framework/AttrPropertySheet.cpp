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

AttrPropertySheet::AttrPropertySheet(AttrMgr* list, int kind_, bool placement_, bool markDeletions_, bool showAll_,
                                     bool show14528_, platform::WindowHandle parent)
    : VaskoPropertySheet(kSheetTemplateId, parent),
      attributes(list),
      kind(kind_),
      placement(placement_),
      markDeletions(markDeletions_),
      showAll(showAll_),
      show14528(show14528_)
{
    GEN_CHECK(attributes != nullptr);
}

void AttrPropertySheet::SetSheetTitle(const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return;
    title = text;
    hasTitle = true;
}

bool AttrPropertySheet::OnInit()
{
    if (hasTitle)
        SetTitle(title.c_str());
    if (!GEN_CHECK(CreateTabs(kTabControlId, kPageAreaId)))
        return false;
    if (GEN_CHECK(attributes != nullptr) && GEN_CHECK(g_pageFactory != nullptr)) {
        VaskoPropertyPage* page =
            g_pageFactory->CreatePage(this, attributes, kind, placement, markDeletions, showAll, show14528);
        if (GEN_CHECK(page != nullptr)) {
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
