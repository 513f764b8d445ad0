/*
 * Runs the attribute dialogs on the model's behalf and makes the sheet's page, turning int flags
 * into bools and the modal result into 1 or 0. The constructor registers the object both as page
 * factory and as the model's dialog service, and remembers what was there before.
 */
#include "cmn/tools/AttrDialogRunner.h"

#include "cmn/rules/AttrPropertyPage.h"
#include "cmn/tools/AttrPropertyDlg.h"

// The earlier dialogs are read before the body installs this object; afterwards Get would return
// this one.
AttrDialogRunner::AttrDialogRunner()
    : previousFactory(AttrPropertySheet::SetPageFactory(this)), previousDialogs(model::AttrDialogs::Get())
{
    model::AttrDialogs::Install(this);
}

AttrDialogRunner::~AttrDialogRunner()
{
    // The old factory comes back only if this object is still the installed one, so a later
    // registration is not displaced.
    if (AttrPropertySheet::GetPageFactory() == this)
        AttrPropertySheet::SetPageFactory(previousFactory);
    if (model::AttrDialogs::Get() == this)
        model::AttrDialogs::Install(previousDialogs);
}

int AttrDialogRunner::RunAttrPropertyDlg(Attr* attribute, int showGraphics, int objectKind, int mode,
                                         platform::WindowHandle parent, int)
{
    AttrPropertyDlg dialog(attribute, showGraphics != 0, objectKind, mode, parent);
    // A modal result other than 1 counts as Cancel.
    return dialog.RunModal() == 1 ? 1 : 0;
}

int AttrDialogRunner::RunAttrPropertySheet(AttrMgr* list, const char* caption, int kind, int placement,
                                           int markDeletions, int showAll, platform::WindowHandle parent,
                                           int show14528)
{
    AttrPropertySheet sheet(list, {kind, placement != 0, markDeletions != 0, showAll != 0, show14528 != 0}, parent);
    // With a null caption the sheet's title is not touched.
    if (caption)
        sheet.SetSheetTitle(caption);
    return sheet.RunModal() == 1 ? 1 : 0;
}

VaskoPropertyPage* AttrDialogRunner::CreatePage(AttrPropertySheet* sheet, AttrMgr* list,
                                                const AttrPropertySheet::PageOptions& options)
{
    return new AttrPropertyPage(sheet, list, options);
}
