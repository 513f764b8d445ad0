#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/VaskoPropertySheet.h"

#include <memory>

class ConfigMgr;

// QEN's configuration dialog: the auto-pan margin, the connectivity node limit, the
// rotation step, the zoom factor, the cross-probe switch and the display unit, edited on
// a private copy of the program's configuration and copied back on a valid OK. It also
// shows the active design's view rotation, which cannot be changed here.
class OptionsConfigDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 601;
    static constexpr int kMilRadio = 1286;
    static constexpr int kMillimetreRadio = 1287;
    static constexpr int kAutoPanEdit = 1288;
    static constexpr int kRotationStepEdit = 1289;
    static constexpr int kZoomFactorEdit = 1291;
    static constexpr int kCrossProbeCheck = 1293;
    static constexpr int kNodeLimitEdit = 1380;
    static constexpr int kRotationGroup = 3103;
    static constexpr int kRotation0 = 3104;
    static constexpr int kRotation270 = 3105;
    static constexpr int kRotation90 = 3106;
    static constexpr int kRotation180 = 3107;
    // The configuration integer that holds the connectivity node limit.
    static constexpr int kNodeLimitInteger = 3;

    explicit OptionsConfigDlg(platform::WindowHandle parent);
    ~OptionsConfigDlg() override;

    // Copies the program's configuration into the working copy; false (reported) without one.
    bool LoadFromConfig();
    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    // Reads the fields into the working copy; at the first bad one an error box, the focus
    // on that field, false.
    bool Validate();
    // Copies the working copy into the program's configuration, redrawing the active
    // design when the unit changed.
    bool Apply();

    const ConfigMgr& GetWorkingCopy() const { return *working; }

private:
    bool Refuse(int controlId, int messageId);

    std::unique_ptr<ConfigMgr> working;
};

// The display options sheet: one page, QEN's display page.
class OptionsDisplaySheet : public VaskoPropertySheet {
public:
    static constexpr unsigned kTemplateId = 602;
    static constexpr unsigned kPageTemplateId = 603;

    explicit OptionsDisplaySheet(platform::WindowHandle parent);

    bool OnInit() override;
};
