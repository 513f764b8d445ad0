/*
 * Declares a dialog that keeps its edits in its own preferences model, which the caller reads back
 * after OK.
 */
#pragma once

#include "cmn/framework/ADialog.h"
#include "olk/PreferencesModel.h"

#include <utility>
#include <vector>

namespace olk {

// The Preferences dialog (`CPreferencesDlg`, template 105).
class PreferencesDialog : public ADialog {
public:
    static constexpr unsigned kTemplateId = 105;

    explicit PreferencesDialog(const OlkSettings& settings, platform::WindowHandle parent = nullptr);

    // The reference points into the dialog's model, so use it while the dialog exists.
    const OlkSettings& Settings() const { return m_model.Settings(); }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    void ShowValues();
    void ShowUnits();

    PreferencesModel m_model;
};

}  // namespace olk
