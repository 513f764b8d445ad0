/*
 * Fills a dialog from a Detail and copies the user's edits back on OK. OnInit loads the fields,
 * then clears the modified flags of the three edits. Those flags are how OnOk and Apply later tell
 * an untouched field, blank or not, from one the user changed. OnOk checks the scale and the file
 * path before Apply touches the detail, and the dialog stays open if any step refuses.
 */
#include "cmn/docs/PlaceDetailDlg.h"

#include "cmn/core/AFilenameString.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/docs/CurTextDlg.h"
#include "cmn/docs/Detail.h"
#include "cmn/docs/StyleDialogSupport.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsVaries(const CString& text)
{
    return AString(text.GetString()) == AString(Detail::kVariesTextId);
}

StyleMgr* Styles()
{
    DesignContext* design = DesignContext::GetActive();
    return GEN_CHECK(design != nullptr) ? design->GetTextStyleMgr() : nullptr;
}

}  // namespace

PlaceDetailDlg::PlaceDetailDlg(Detail* detailToEdit, int dialogMode, platform::WindowHandle parent)
    : ADialog(kTemplate, parent), detail(detailToEdit), mode(dialogMode)
{
}

void PlaceDetailDlg::FillStyleCombo()
{
    MakeComboSorted(kStyleCombo);
    ComboResetContent(kStyleCombo);
    StyleMgr* styles = Styles();
    if (!styles)
        return;
    for (SetObj* obj = styles->GetFirst(); obj; obj = styles->GetNext())
        ComboAddString(kStyleCombo, docs::styledlg::NameOf(obj).c_str());
    // Nothing is chosen until the detail's style is found.
    ComboSetCurSel(kStyleCombo, -1);
    if (!detail)
        return;
    char name[22] = {};
    styles->GetNameById(static_cast<short>(detail->textStyleId), name, sizeof name);
    if (name[0] == '\0')
        return;
    // The combo is sorted, so a row number says nothing about style order; the row is found by
    // exact name.
    int index = -1;
    if (GEN_CHECK(ComboFindStringExact(kStyleCombo, -1, name, &index)))
        ComboSetCurSel(kStyleCombo, index);
}

bool PlaceDetailDlg::OnInit()
{
    FillStyleCombo();
    if (mode == kEditMode)
        SetTitle(AString(kTitleEditing).GetString());
    if (GEN_CHECK(detail)) {
        SetItemText(kTitle, IsVaries(detail->title) ? "" : detail->title.GetString());
        SetItemText(kSubtitle, IsVaries(detail->subtitle) ? "" : detail->subtitle.GetString());
        char text[64] = "";
        // The scale is cut, not rounded, to three decimals: 0.12567 becomes 125.67, then 125, and
        // shows as 0.125. A scale of 0 leaves the field blank.
        if (detail->scale != 0)
            std::snprintf(text, sizeof text, "%0.3f", std::trunc(detail->scale * 1000) * 0.001);
        SetItemText(kScale, text);
        // Keeps the full name; only the displayed text is shortened or blanked. OnOk tests this
        // member, not the field.
        filePath = detail->fileName;
    }
    SetItemText(kFilePath, IsVaries(filePath) ? "" : AFilenameString(filePath).Abbreviate(pathWidth).GetString());
    EnableItem(kFileButton, false);
    EditLimitText(kTitle, kCaptionLimit);
    EditLimitText(kSubtitle, kCaptionLimit);
    SetEditModified(kTitle, false);
    SetEditModified(kSubtitle, false);
    SetEditModified(kScale, false);
    return true;
}

void PlaceDetailDlg::OnOk()
{
    char text[64] = "";
    GetItemText(kScale, text, sizeof text);
    const double typed = std::strtod(text, nullptr);
    // An untouched scale is not checked, so a blank field passes. The negated test also refuses
    // NaN, which strtod returns for a typed "nan".
    if (IsEditModified(kScale) && !(typed >= Detail::kMinScale && typed <= Detail::kMaxScale)) {
        ErrorBox(kButtonsOk, kMessageScaleRange, GetHandle());
        SetItemFocus(kScale);
        return;
    }
    if (filePath.IsEmpty()) {
        ErrorBox(kButtonsOk, kMessageNoFile, GetHandle());
        return;
    }
    if (Apply())
        EndDialog(1);
}

bool PlaceDetailDlg::Apply()
{
    StyleMgr* styles = Styles();
    if (!GEN_CHECK(detail))
        return false;
    detail->displayFlags &= static_cast<std::uint8_t>(~DrawObj::kVisibilityMask);
    if (IsEditModified(kTitle))
        detail->title = GetItemTextString(kTitle).c_str();
    if (IsEditModified(kSubtitle))
        detail->subtitle = GetItemTextString(kSubtitle).c_str();
    const std::string style = ComboSelectedText(kStyleCombo);
    // The style has no modified flag and is written on every OK; no selection or no style manager
    // stores -1.
    detail->textStyleId = styles && !style.empty() ? styles->GetIdByName(style.c_str()) : -1;
    if (IsEditModified(kScale)) {
        char text[64] = "";
        GetItemText(kScale, text, sizeof text);
        detail->SetScale(std::strtod(text, nullptr));
    }
    return true;
}

bool PlaceDetailDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case 1:
    case kOkButton:
        OnOk();
        return true;
    case 2:
    case kCancelButton:
        EndDialog(0);
        return true;
    case kStyleButton: {
        CurTextDlg dialog(GetHandle());
        dialog.RunModal();
        // Refilled whatever the dialog answered; the selection returns to the style stored in the
        // detail.
        FillStyleCombo();
        return true;
    }
    default:
        return false;
    }
}
