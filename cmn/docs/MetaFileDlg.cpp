/*
 * Lets the user view and type a picture scale; OK goes through TakeTypedScale, which keeps an
 * accepted value for GetScale.
 */
#include "cmn/docs/MetaFileDlg.h"

#include "cmn/core/MessageBox.h"
#include "cmn/docs/DrawMetaFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

MetaFileDlg::MetaFileDlg(const DrawMetaFile* picture, platform::WindowHandle parent) : ADialog(kTemplate, parent)
{
    // Digits past the third decimal are dropped: 1.23456 becomes 1.234.
    if (picture)
        value = std::trunc(picture->scale * 1000) * 0.001;
}

MetaFileDlg::MetaFileDlg(platform::WindowHandle parent) : ADialog(kTemplate, parent) {}

bool MetaFileDlg::OnInit()
{
    char text[64] = "";
    if (value != 0)
        std::snprintf(text, sizeof text, "%.3f", value);
    SetItemText(kScale, text);
    // Cleared so that filling the edit does not count as typing; OK then keeps value unchanged.
    SetEditModified(kScale, false);
    return true;
}

bool MetaFileDlg::TakeTypedScale()
{
    if (!IsEditModified(kScale))
        return true;
    char text[64] = "";
    GetItemText(kScale, text, sizeof text);
    char* end = nullptr;
    const double typed = std::strtod(text, &end);
    // The negated range test also refuses NaN, which strtod accepts and which fails both
    // comparisons.
    if (end == text || !(typed >= DrawMetaFile::kMinScale && typed <= DrawMetaFile::kMaxScale)) {
        ErrorBox(kButtonsOk, kMessageScaleRange, GetHandle());
        SetItemFocus(kScale);
        return false;
    }
    value = typed;
    return true;
}

bool MetaFileDlg::OnControl(int controlId, int, LPARAM)
{
    if (controlId == win::IDOK) {
        // A refused scale leaves the dialog open.
        if (TakeTypedScale())
            EndDialog(1);
        return true;
    }
    if (controlId == win::IDCANCEL) {
        EndDialog(2);
        return true;
    }
    return false;
}
