#pragma once

#include "cmn/framework/WidgetRef.h"

#include <string>

class QWidget;

namespace framework {

// A window of tabs, each showing one control window with its label. The tab window
// takes the controls' windows over; it is deleted by whoever takes it (a docking pane)
// or, without one, by this object.
class TabWindow {
public:
    explicit TabWindow(int id);
    ~TabWindow();
    TabWindow(const TabWindow&) = delete;
    TabWindow& operator=(const TabWindow&) = delete;

    QWidget* GetWindow() const;
    // Deletes the window with the controls it holds, wherever it is shown.
    void Destroy();
    // The new tab's index; -1 without a window or control.
    int AddTab(QWidget* control, const std::string& label);
    // The same with icon `iconId` of the resource library beside the label (none when the
    // library has no such icon).
    int AddTab(QWidget* control, const std::string& label, int iconId);
    // Whether the tab shows an icon.
    bool HasTabIcon(int index) const;
    int GetTabCount() const;
    std::string GetTabLabel(int index) const;
    void ActivateTab(int index);
    int GetActiveTab() const;

private:
    WidgetRef tabs;
};

}  // namespace framework
