/*
 * Fills a list with the given names, selects the first and keeps the caret item's text as the
 * choice on OK or a double click.
 */
#include "cmn/framework/SelectLayerNameDlg.h"

SelectLayerNameDlg::SelectLayerNameDlg(std::vector<std::string> names_, std::string title_,
                                       platform::WindowHandle parent)
    : ADialog(349, parent), names(std::move(names_)), title(std::move(title_))
{
}

bool SelectLayerNameDlg::OnInit()
{
    list.SubclassDlgItem(kList, this);
    if (!title.empty())
        SetTitle(title.c_str());
    for (const std::string& name : names)
        ListAddString(kList, name.c_str());
    if (!names.empty())
        ListSetCurSel(kList, 0);
    return true;
}

void SelectLayerNameDlg::Accept()
{
    // Zeroed, so chosen is empty if the call writes nothing. OK then leaves the dialog open, and
    // Cancel still ends it.
    char text[256] = {};
    ListGetCaretText(kList, text, sizeof text);
    chosen = text;
    if (!chosen.empty())
        EndDialog(win::IDOK);
}

bool SelectLayerNameDlg::OnControl(int controlId, int code, LPARAM /*extra*/)
{
    if (controlId == win::IDOK || (controlId == kList && code == win::LBN_DBLCLK)) {
        Accept();
        return true;
    }
    if (controlId == win::IDCANCEL) {
        EndDialog(win::IDCANCEL);
        return true;
    }
    return false;
}
