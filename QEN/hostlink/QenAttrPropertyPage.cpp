/*
 * Adapts the framework's attribute page to two uses, told apart by selectionMode. The flag goes
 * into the base page's options at construction, then decides which table keys OnCommand swallows
 * and whether OnInitPage hides the buttons.
 */
#include "QEN/hostlink/QenAttrPropertyPage.h"

#include "cmn/framework/TableControl.h"

namespace {

constexpr int kAddButton = 1134;
constexpr int kDeleteButton = 1135;
constexpr int kEditButton = 1136;

// The attribute dialog's object kind and placement switch for instance attributes.
AttrPropertySheet::PageOptions InstanceOptions(bool selectionMode)
{
    AttrPropertySheet::PageOptions options;
    options.kind = 1;
    options.placement = true;
    options.markDeletions = selectionMode;
    return options;
}

}  // namespace

QenAttrPropertyPage::QenAttrPropertyPage(ADialog* sheet, AttrMgr* attributes, bool selectionMode_)
    : AttrPropertyPage(sheet, attributes, InstanceOptions(selectionMode_)), selectionMode(selectionMode_)
{
}

bool QenAttrPropertyPage::OnCommand(int controlId, int code, LPARAM extra)
{
    namespace table = framework::table;
    // Returning true reports the key as handled, so the base page never starts an edit; other
    // codes and controls still reach it.
    if (!selectionMode && controlId == kTableId &&
        (code == table::kActivated || code == table::kDeleteKey || code == table::kInsertKey))
        return true;
    return AttrPropertyPage::OnCommand(controlId, code, extra);
}

bool QenAttrPropertyPage::OnInitPage()
{
    const bool done = AttrPropertyPage::OnInitPage();
    // The base sets the page up first, and nothing is hidden when that fails.
    if (done && selectionMode)
        for (const int id : {kAddButton, kDeleteButton, kEditButton})
            ShowItem(id, false);
    return done;
}
