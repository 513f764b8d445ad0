#pragma once

#include "cmn/framework/VaskoPropertySheet.h"

#include <string>

class AttrMgr;

// The one-page property sheet (template 205) in which an attribute list is edited. Its
// page (template 203) belongs to a layer above the framework, which installs the factory
// that makes it; the sheet hands the list and the page options to it unchanged.
class AttrPropertySheet : public VaskoPropertySheet {
public:
    static constexpr unsigned kSheetTemplateId = 205;
    static constexpr unsigned kAttrPageTemplateId = 203;

    // How the page shows and edits the list: `kind` and `placement` go to the attribute
    // dialog; `markDeletions` hands deletions back as marked attributes instead of deleting
    // them; `showAll` lists the three primary attributes too, `show14528` the one of name
    // id 14528.
    struct PageOptions {
        int kind = 0;
        bool placement = false;
        bool markDeletions = false;
        bool showAll = false;
        bool show14528 = false;
    };

    class PageFactory {
    public:
        virtual ~PageFactory() = default;
        // The caller (the sheet) owns the page.
        virtual VaskoPropertyPage* CreatePage(AttrPropertySheet* sheet, AttrMgr* list, const PageOptions& options) = 0;
    };
    // Installs the factory of every later sheet's page; answers the previous one.
    static PageFactory* SetPageFactory(PageFactory* factory);
    static PageFactory* GetPageFactory();

    // A null list is a failed check; the sheet then shows no page.
    AttrPropertySheet(AttrMgr* list, const PageOptions& options, platform::WindowHandle parent);

    // The sheet's title instead of its template's.
    void SetSheetTitle(const char* title);

    bool OnInit() override;

private:
    AttrMgr* attributes;
    PageOptions options;
    std::string title;
    bool hasTitle = false;
};
