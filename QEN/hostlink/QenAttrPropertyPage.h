#pragma once

#include "cmn/rules/AttrPropertyPage.h"

// The attribute page of the instance sheet. Editing selected instances, its deletions come
// back as marked attributes and its add, delete and edit buttons are hidden; editing the
// instance defaults, the table's edit, delete and insert keys do nothing.
class QenAttrPropertyPage : public AttrPropertyPage {
public:
    QenAttrPropertyPage(ADialog* sheet, AttrMgr* attributes, bool selectionMode);

    bool OnCommand(int controlId, int code, LPARAM extra) override;
    bool OnInitPage() override;

private:
    bool selectionMode;
};
