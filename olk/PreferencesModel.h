#pragma once

#include "olk/OlkSettings.h"

#include <string>

// The logic of the Preferences dialog: the analysis settings of all four analyses.
namespace olk {

class PreferencesModel {
public:
    using Field = SettingsParameter;

    explicit PreferencesModel(const OlkSettings& settings) : m_settings(settings) {}

    const OlkSettings& Settings() const { return m_settings; }
    OlkSettings& Settings() { return m_settings; }

    std::string Text(Field field) const;
    // An edit losing the focus: a length typed in the other units is converted. Answers
    // the text the edit shows again (as typed when ParameterProblem refuses it, and the
    // value is kept).
    std::string Commit(Field field, const std::string& text);
    // A units radio: the five lengths are rescaled, tolerance and dielectric stay.
    void SwitchUnits(bool toMils);

private:
    OlkSettings m_settings;
};

}  // namespace olk
