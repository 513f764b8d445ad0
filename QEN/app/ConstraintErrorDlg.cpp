/*
 * Puts one conflict to the user and holds the answer in `choice` (0 or 1) and `check` for the
 * caller to read. OnInit copies the fields into the controls, clicks update the fields, and OK
 * reads the controls back before the dialog ends. Closing from the frame takes the same path as
 * Cancel.
 */
#include "QEN/app/ConstraintErrorDlg.h"

#include "gen/GenAssert.h"

#include <utility>

ConstraintErrorDlg::ConstraintErrorDlg(bool cancelAllowed, std::string formula, std::string text2, std::string text3,
                                       std::string text4, bool firstChoice, platform::WindowHandle parent)
    : ADialog(kTemplateId, parent),
      cancelAllowed(cancelAllowed),
      formula(std::move(formula)),
      choice(firstChoice ? 0 : 1),
      text4(std::move(text4)),
      text2(std::move(text2)),
      text3(std::move(text3))
{
    // The parameter `formula` has been moved from by now, so `this->` is needed to test the
    // member.
    GEN_CHECK(!this->formula.empty());
}

bool ConstraintErrorDlg::OnInit()
{
    SetItemText(kMessageText, formula.c_str());
    SetItemText(kText2, text2.c_str());
    SetItemText(kText3, text3.c_str());
    SetItemText(kText4, text4.c_str());
    CheckButton(kApplyToAll, check != 0);
    // The second choice has the lower id (3095 against 3096), so it starts the radio range.
    CheckRadio(choice == 0 ? kFirstChoice : kSecondChoice, kSecondChoice, kFirstChoice);
    if (!cancelAllowed && GEN_CHECK(GetControl(win::IDCANCEL) != nullptr))
        EnableItem(win::IDCANCEL, false);
    return true;
}

bool ConstraintErrorDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case kFirstChoice:
    case kSecondChoice:
        // The two answers exclude each other.
        choice = controlId == kFirstChoice ? 0 : 1;
        CheckRadio(controlId, kSecondChoice, kFirstChoice);
        return true;
    case kApplyToAll: check = 1; return true;
    case win::IDOK:
        SaveControls();
        EndDialog(win::IDOK);
        return true;
    case win::IDCANCEL:
        // Without cancelling the conflict must be answered.
        if (cancelAllowed)
            EndDialog(win::IDCANCEL);
        return true;
    default: return false;
    }
}

bool ConstraintErrorDlg::HandleClose()
{
    // Closing from the frame is Cancel, which may be refused.
    OnControl(win::IDCANCEL, 0, 0);
    return true;
}

void ConstraintErrorDlg::SaveControls()
{
    // The box itself is read because a click on it sets `check` to 1 whichever way it was
    // switched.
    check = IsButtonChecked(kApplyToAll) == 1 ? 1 : 0;
    // With neither button checked, the earlier `choice` stays.
    if (IsButtonChecked(kFirstChoice) == 1)
        choice = 0;
    else if (IsButtonChecked(kSecondChoice) == 1)
        choice = 1;
}

bool ConstraintErrorDlg::IsFirstChoice() const
{
    // A value other than 0 or 1 is reported and gives false here and in IsSecondChoice, so a false
    // from one does not prove the other.
    if (!GEN_CHECK(choice == 0 || choice == 1))
        return false;
    return choice == 0;
}

bool ConstraintErrorDlg::IsSecondChoice() const
{
    if (!GEN_CHECK(choice == 0 || choice == 1))
        return false;
    return choice == 1;
}
