#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/variants/VariantsMgr.h"

#include <memory>
#include <string>
#include <vector>

class EcoEvent;

// Excludes components from variants and includes them again, for several components
// and several variants at once. The dialog works on the manager's live variants; every
// exclusion and inclusion it makes becomes an ECO event that OK hands to the design's
// ECO manager. Cancel gives the manager back the copies of its variants taken when the
// dialog was made, so every change made in the dialog is undone.
class VariantComponentDialog : public ADialog {
public:
    static constexpr unsigned kTemplate = 679;
    static constexpr int kComponentList = 2031;
    static constexpr int kVariantList = 1007;
    // The components that none of the selected variants excludes.
    static constexpr int kIncludedList = 1008;
    static constexpr int kExclude = 1010;
    static constexpr int kInclude = 1020;

    // The manager is the design's; componentNames must not be empty.
    VariantComponentDialog(VariantsMgr* manager, const std::vector<AString>& componentNames,
                           platform::WindowHandle parent);
    ~VariantComponentDialog() override;

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // The events raised so far, in order (not yet recorded).
    int GetEventCount() const { return static_cast<int>(m_events.size()); }

private:
    void RefreshIncludedList();
    void UpdateButtons();
    // The selected texts of a list, in list order.
    std::vector<std::string> SelectedTexts(int listId);
    // Excludes (or includes) every selected component in every selected variant.
    void ChangeSelected(bool exclude);
    void Confirm();
    void Restore();

    VariantsMgr* m_manager;
    VariantList m_backup;
    std::vector<AString> m_componentNames;
    std::vector<std::unique_ptr<EcoEvent>> m_events;
};
