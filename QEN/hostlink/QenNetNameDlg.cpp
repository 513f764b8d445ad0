/*
 * Fills the combo box once from the nets of the active design; after that every OK reads the text
 * afresh, and only an exact entry ends the dialog with 1, while Cancel ends it with 0.
 */
#include "QEN/hostlink/QenNetNameDlg.h"

#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenStr.h"

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

}  // namespace

QenNetNameDlg::QenNetNameDlg(platform::WindowHandle parent) : ADialog(kTemplateId, parent) {}

bool QenNetNameDlg::OnInit()
{
    nameCombo.SubclassDlgItem(kNameCombo, this);
    ComboResetContent(kNameCombo);
    DesignContext* design = DesignContext::GetActive();
    // Without an active design the list stays empty, and then no OK can find a match.
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (nets) {
        for (auto* set = nets->GetFirst(); set; set = nets->GetNext()) {
            char name[kNameSize] = "";
            set->GetName(name, sizeof name, 0);
            GenStrToUpper(name);
            ComboAddString(kNameCombo, name);
        }
    }
    SetItemFocus(kNameCombo);
    return true;
}

bool QenNetNameDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == kCancel) {
        EndDialog(0);
        return true;
    }
    if (controlId != kOk)
        return true;
    chosenName = GetItemTextString(kNameCombo).c_str();
    int index = -1;
    if (!chosenName.IsEmpty() && ComboFindStringExact(kNameCombo, -1, chosenName.GetString(), &index)) {
        EndDialog(1);
        return true;
    }
    // chosenName already holds the rejected text here, so it means nothing until the dialog has
    // ended with 1.
    if (ComboFindString(kNameCombo, -1, chosenName.GetString(), &index))
        ComboSetCurSel(kNameCombo, index);
    SetItemFocus(kNameCombo);
    return true;
}
