#pragma once

#include "cmn/framework/ADialog.h"

// The base of the text dialogs (adding a text, choosing the current text style): a dialog
// whose hooks do nothing until a dialog of its kind gives them work.
class TextDlg : public ADialog {
public:
    TextDlg(unsigned templateId, platform::WindowHandle parent) : ADialog(templateId, parent) {}
    ~TextDlg() override = default;

    bool OnInit() override { return false; }
    bool OnControl(int, int, LPARAM) override { return false; }
};
