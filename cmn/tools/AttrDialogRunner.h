#pragma once

#include "cmn/framework/AttrPropertySheet.h"
#include "cmn/model/objects/Attr.h"

// The attribute dialogs the model asks for (model::AttrDialogs): the single-attribute
// dialog and the attribute property sheet with its attribute page. While it lives the
// sheet makes its page through it; the application (or a test) installs it with
// model::AttrDialogs::Install.
class AttrDialogRunner : public model::AttrDialogs, public AttrPropertySheet::PageFactory {
public:
    AttrDialogRunner();
    ~AttrDialogRunner() override;
    AttrDialogRunner(const AttrDialogRunner&) = delete;
    AttrDialogRunner& operator=(const AttrDialogRunner&) = delete;

    // (attribute, show graphics, object kind, mode 0 add / 1 modify, parent, unused):
    // 1 when OK changed the attribute, 0 after Cancel.
    int RunAttrPropertyDlg(Attr* attribute, int showGraphics, int objectKind, int mode,
                           platform::WindowHandle parent, int unused) override;
    // (list, sheet title or null, kind, placement, mark deletions, show all, parent,
    // show 14528): 1 for OK, 0 for Cancel.
    int RunAttrPropertySheet(AttrMgr* list, const char* caption, int kind, int placement, int markDeletions,
                             int showAll, platform::WindowHandle parent, int show14528) override;

    VaskoPropertyPage* CreatePage(AttrPropertySheet* sheet, AttrMgr* list,
                                  const AttrPropertySheet::PageOptions& options) override;

private:
    AttrPropertySheet::PageFactory* previousFactory;
    model::AttrDialogs* previousDialogs;
};
