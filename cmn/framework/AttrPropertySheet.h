#pragma once

#include "cmn/framework/VaskoPropertySheet.h"

#include <string>

class AttrMgr;

// The one-page property sheet (template 205) in which an attribute list is edited. Its
// page (template 203) belongs to a layer above the framework, which installs the factory
// that makes it; the sheet hands the list and the five page values to it unchanged.
class AttrPropertySheet : public VaskoPropertySheet {
public:
    static constexpr unsigned kSheetTemplateId = 205;
    static constexpr unsigned kAttrPageTemplateId = 203;

    class PageFactory {
    public:
        virtual ~PageFactory() = default;
        // The caller (the sheet) owns the page.
        virtual VaskoPropertyPage* CreatePage(AttrPropertySheet* sheet, AttrMgr* list, int kind, bool placement,
                                              bool markDeletions, bool showAll, bool show14528) = 0;
    };
    // Installs the factory of every later sheet's page; answers the previous one.
    static PageFactory* SetPageFactory(PageFactory* factory);
    static PageFactory* GetPageFactory();

    // A null list is a failed check; the sheet then shows no page.
    AttrPropertySheet(AttrMgr* list, int kind, bool placement, bool markDeletions, bool showAll, bool show14528,
                      platform::WindowHandle parent);

    // The sheet's title instead of its template's.
    void SetSheetTitle(const char* title);

    bool OnInit() override;

private:
    AttrMgr* attributes;
    int kind;
    bool placement;
    bool markDeletions;
    bool showAll;
    bool show14528;
    std::string title;
    bool hasTitle = false;
};
