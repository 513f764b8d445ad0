/*
 * Carries the Preferences edits between their shown texts and the model's own copy of the
 * settings.
 */
#include "olk/PreferencesModel.h"

#include "olk/OlkText.h"

namespace olk {

std::string PreferencesModel::Text(Field field) const
{
    return ParameterText(m_settings, field);
}

std::string PreferencesModel::Commit(Field field, const std::string& text)
{
    if (!ParameterProblem(field, text).empty())
        return text;
    m_settings.*SettingOf(field) = IsLengthParameter(field) ? ParseLength(text, m_settings.unitsMils) : LeadingNumber(text);
    // The stored value is formatted anew, so "2.54mm" typed in mils comes back as "100.0mils".
    return Text(field);
}

void PreferencesModel::SwitchUnits(bool toMils)
{
    // Choosing the current units again must not scale the lengths twice.
    if (toMils == m_settings.unitsMils)
        return;
    for (Field f : kLengthParameters)
        m_settings.*SettingOf(f) *= SwitchFactor(toMils);
    m_settings.unitsMils = toMils;
}

}  // namespace olk
