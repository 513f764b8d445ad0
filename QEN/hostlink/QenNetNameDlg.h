#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/TitleTip.h"
#include "platform/CString.h"
#include "platform/Window.h"

// The dialog in which the user picks a net by name: a combo box of every net of the
// active design, upper case, in id order. OK ends it only when the text names a net
// (ignoring case); a text that only begins a name selects that name and keeps the
// dialog open.
class QenNetNameDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 613;
    static constexpr int kNameCombo = 1348;
    // Net names as the list shows them: at most 31 characters.
    static constexpr int kNameSize = 32;

    explicit QenNetNameDlg(platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // The name typed or chosen; read it after the dialog ended with 1.
    const CString& GetChosenName() const { return chosenName; }

private:
    CString chosenName;
    TitleTipComboBox nameCombo;
};
