#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/TitleTip.h"

#include <string>
#include <vector>

// Picks one name, typically a layer's, from a list with title tips (template 349).
class SelectLayerNameDlg : public ADialog {
public:
    static constexpr int kList = 1973;

    SelectLayerNameDlg(std::vector<std::string> names, std::string title = {},
                       platform::WindowHandle parent = nullptr);

    // The chosen name; empty until OK.
    const std::string& GetLayerName() const { return chosen; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    // The caret item's text becomes the choice; the dialog ends only with a non-empty one.
    void Accept();

    std::vector<std::string> names;
    std::string chosen;
    std::string title;
    TitleTipListBox list;
};
