#include "olk/PreferencesModel.h"

#include "olk/OlkText.h"

namespace olk {

bool PreferencesModel::IsLength(Field field)
{
    return field != Field::DielectricConstant && field != Field::MatchedTolerance;
}

double OlkSettings::*PreferencesModel::Member(Field field)
{
    switch (field) {
    case Field::DielectricConstant:
        return &OlkSettings::dielectricConstant;
    case Field::CopperHeight:
        return &OlkSettings::copperHeight;
    case Field::SearchDistance:
        return &OlkSettings::searchDistance;
    case Field::MinimumViolation:
        return &OlkSettings::minimumViolation;
    case Field::MinimumNetLength:
        return &OlkSettings::minimumNetLength;
    case Field::MaximumNetLength:
        return &OlkSettings::maximumNetLength;
    case Field::MatchedTolerance:
        break;
    }
    return &OlkSettings::matchedTolerance;
}

std::string PreferencesModel::Text(Field field) const
{
    const double value = m_settings.*Member(field);
    if (field == Field::DielectricConstant)
        return FormatFixed(value, 2, 4);
    if (field == Field::MatchedTolerance)
        return FormatFixed(value, 1, 3);
    return FormatLength(value, m_settings.unitsMils);
}

std::string PreferencesModel::Commit(Field field, const std::string& text)
{
    m_settings.*Member(field) = IsLength(field) ? ParseLength(text, m_settings.unitsMils) : LeadingNumber(text);
    return Text(field);
}

void PreferencesModel::SwitchUnits(bool toMils)
{
    if (toMils == m_settings.unitsMils)
        return;
    for (Field f : {Field::CopperHeight, Field::SearchDistance, Field::MinimumViolation, Field::MinimumNetLength,
                    Field::MaximumNetLength})
        m_settings.*Member(f) *= SwitchFactor(toMils);
    m_settings.unitsMils = toMils;
}

}  // namespace olk
