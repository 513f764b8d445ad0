#pragma once

#include "olk/PreferencesModel.h"

#include <QDialog>

#include <utility>
#include <vector>

class QLineEdit;

namespace olk {

// The Preferences dialog (`CPreferencesDlg`, template 105).
class PreferencesDialog : public QDialog {
public:
    explicit PreferencesDialog(const OlkSettings& settings, QWidget* parent = nullptr);

    const OlkSettings& Settings() const { return m_model.Settings(); }

private:
    void ShowValues();

    PreferencesModel m_model;
    std::vector<std::pair<QLineEdit*, PreferencesModel::Field>> m_edits;
};

}  // namespace olk
