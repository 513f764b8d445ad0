#pragma once

#include "cmn/core/Environment.h"
#include "cmn/framework/ADialog.h"

// Edits the environment's selection mask for the select tool: the state of component
// instances (off, by attributes, on) with the attributes a picked instance must carry,
// the two layer switches and the picking mode, on a copy stored back on OK.
class SelectionMaskDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 608;
    static constexpr int kSwitchA = 1331;
    static constexpr int kSwitchB = 1332;
    static constexpr int kInstanceState = 1343;
    static constexpr int kInstanceAttributes = 1344;
    static constexpr int kFirstMode = 1350;
    static constexpr int kLastMode = 1352;
    static constexpr int kInstanceKind = 19;
    // The record's bytes that the dialog edits: one left as it is, then the two switches.
    static constexpr int kSwitchAIndex = 1;
    static constexpr int kSwitchBIndex = 2;

    explicit SelectionMaskDlg(platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    const SelectionMask& GetWorkingMask() const { return mask; }

private:
    void Store();
    bool EditInstanceAttributes();

    SelectionMask mask{};
};
