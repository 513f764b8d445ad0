#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/GridMngr.h"

#include <string>

// Edits a grid manager: its list of grids, the primary and the alternate grid and which
// is in use, the alternate grid's origin or its interactive pick, and the display
// switches. It works on a copy and writes the copy back only on OK; read-only it only
// shows them.
class OptionsGridsDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 252;
    enum Control {
        kOriginX = 1043,
        kOriginY = 1044,
        kGridText = 1045,
        kGridList = 1112,
        kAdd = 1164,
        kDelete = 1165,
        kUsePrimary = 1242,
        kUseAlternate = 1243,
        kDots = 1244,
        kLines = 1245,
        kPickOrigin = 1430,
        kVisible = 1431,
    };
    static constexpr int kMessageTooLong = 5010;
    static constexpr int kMessageLastGrid = 5013;

    OptionsGridsDlg(GridMngr* edited, platform::WindowHandle parent);

    void SetReadOnly(bool on) { readOnly = on; }
    bool IsModified() const { return modified; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    virtual void Add();
    virtual void Delete();

private:
    void Apply();
    void FillList();
    // Selects the text of the grid in use by the radio buttons' choice in the list.
    std::string SelectActiveText(bool primary);

    GridMngr* edited;
    GridMngr copy;
    bool modified = false;
    bool readOnly = false;
};
