#pragma once

#include "cmn/framework/ADialog.h"

#include <map>
#include <string>

class EventRecordMgr;

// The recording tool: five buttons floating over the main window while the recorder
// records (accept, pause or resume, insert a suspend, insert an origin pick, cancel).
// Created without a parent, at once; the manager closes it.
class EventRecordRecordingToolDlg : public ADialog {
public:
    static constexpr int kTemplate = 331;
    static constexpr int kPause = 1931;
    static constexpr int kSuspend = 1932;
    static constexpr int kOrigin = 1930;

    explicit EventRecordRecordingToolDlg(EventRecordMgr& manager);
    ~EventRecordRecordingToolDlg() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // The icon (resource id) each button shows and its tip text.
    int ButtonIcon(int controlId) const;
    std::string ButtonTip(int controlId) const;

private:
    void SetButton(int controlId, int iconId, int tipId);
    void EnableOthers(bool enable);

    EventRecordMgr& m_manager;
    std::map<int, int> m_icons;
};

// Offers to resume a suspended playback (OK) or to cancel it.
class EventRecordResumeDlg : public ADialog {
public:
    static constexpr int kTemplate = 345;

    explicit EventRecordResumeDlg(EventRecordMgr& manager);
    ~EventRecordResumeDlg() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    int ButtonIcon() const { return m_icon; }

private:
    EventRecordMgr& m_manager;
    int m_icon = 0;
};
