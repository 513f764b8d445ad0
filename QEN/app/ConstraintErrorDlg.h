#pragma once

#include "cmn/framework/ADialog.h"
#include "platform/Window.h"

#include <string>

// The dialog that presents one conflict between a constraint and the design: a message,
// the constraint's formula, its evaluated value and the design's value, a choice between
// keeping the constraint and taking the design's value, and a box that applies the choice
// to every later conflict. When cancelling is not allowed only OK ends it.
class ConstraintErrorDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 621;
    static constexpr int kMessageText = 3094;
    static constexpr int kSecondChoice = 3095;
    static constexpr int kFirstChoice = 3096;
    static constexpr int kApplyToAll = 3097;
    static constexpr int kText2 = 3099;
    static constexpr int kText3 = 3100;
    static constexpr int kText4 = 3101;

    // `formula` is the first text shown and must not be empty; the three further texts are
    // shown as they are. The first choice is set when `firstChoice`, else the second.
    ConstraintErrorDlg(bool cancelAllowed, std::string formula, std::string text2, std::string text3,
                       std::string text4, bool firstChoice, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    bool HandleClose() override;

    // Read after OK.
    bool IsFirstChoice() const;
    bool IsSecondChoice() const;
    bool GetCheck() const { return (check & 0xFF) != 0; }

private:
    void SaveControls();

    bool cancelAllowed;
    std::string formula;
    int check = 0;
    int choice;
    std::string text4;
    std::string text2;
    std::string text3;
};
