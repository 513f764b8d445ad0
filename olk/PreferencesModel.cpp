#include "olk/PreferencesModel.h"

#include "olk/OlkText.h"

namespace olk {

bool PreferencesModel::IsLength(Field field)
{
    return field != Field::DielectricConstant && field != Field::MatchedTolerance;
}

double& PreferencesModel::Value(Field field)
{
    switch (field) {
    case Field::DielectricConstant:
        return m_settings.dielectricConstant;
    case Field::CopperHeight:
        return m_settings.copperHeight;
    case Field::SearchDistance:
        return m_settings.searchDistance;
    case Field::MinimumViolation:
        return m_settings.minimumViolation;
    case Field::MinimumNetLength:
        return m_settings.minimumNetLength;
    case Field::MaximumNetLength:
        return m_settings.maximumNetLength;
    case Field::MatchedTolerance:
        break;
    }
    return m_settings.matchedTolerance;
}

std::string PreferencesModel::Text(Field field) const
{
    const double value = const_cast<PreferencesModel*>(this)->Value(field);
    if (field == Field::DielectricConstant)
        return FormatFixed(value, 2, 4);
    if (field == Field::MatchedTolerance)
        return FormatFixed(value, 1, 3);
    return FormatLength(value, m_settings.unitsMils);
}

std::string PreferencesModel::Commit(Field field, const std::string& text)
{
    Value(field) = IsLength(field) ? ParseLength(text, m_settings.unitsMils) : LeadingNumber(text);
    return Text(field);
}

void PreferencesModel::SwitchUnits(bool toMils)
{
    if (toMils == m_settings.unitsMils)
        return;
    for (Field f : {Field::CopperHeight, Field::SearchDistance, Field::MinimumViolation, Field::MinimumNetLength,
                    Field::MaximumNetLength})
        Value(f) *= SwitchFactor(toMils);
    m_settings.unitsMils = toMils;
}

}  // namespace olk
