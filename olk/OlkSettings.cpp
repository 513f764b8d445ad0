/*
 * Ties each numeric parameter to its settings member, checks and formats its value, and carries a
 * dialog's copy of the settings back into the main ones. SettingOf answers a pointer to member,
 * which lets the display and the take-back treat the parameters alike. TakeBackAnalysis copies
 * only what the given kind of analysis edits and rescales the other lengths when the units
 * changed, whereas TakeBackPreferences copies the whole set of parameters. ReadDesignName uses a
 * connection of its own and renews the report's title and path when the design has changed.
 */
#include "olk/OlkSettings.h"

#include "olk/ExchangeClient.h"
#include "olk/OlkText.h"
#include "olk/OlkUi.h"
#include "olk/StatusCodeText.h"

#include <cmath>

namespace olk {

double OlkSettings::*SettingOf(SettingsParameter parameter)
{
    switch (parameter) {
    case SettingsParameter::MinimumNetLength:
        return &OlkSettings::minimumNetLength;
    case SettingsParameter::MaximumNetLength:
        return &OlkSettings::maximumNetLength;
    case SettingsParameter::CopperHeight:
        return &OlkSettings::copperHeight;
    case SettingsParameter::SearchDistance:
        return &OlkSettings::searchDistance;
    case SettingsParameter::MinimumViolation:
        return &OlkSettings::minimumViolation;
    case SettingsParameter::DielectricConstant:
        return &OlkSettings::dielectricConstant;
    case SettingsParameter::MatchedTolerance:
        // Leaves the switch for the return below it, which also gives a value outside the
        // enumeration a valid member to point to.
        break;
    }
    return &OlkSettings::matchedTolerance;
}

namespace {

const char* ParameterName(SettingsParameter parameter)
{
    switch (parameter) {
    case SettingsParameter::MinimumNetLength:
        return "Minimum Net Length";
    case SettingsParameter::MaximumNetLength:
        return "Maximum Net Length";
    case SettingsParameter::DielectricConstant:
        return "Dielectric Constant";
    case SettingsParameter::CopperHeight:
        return "Copper Height";
    case SettingsParameter::MatchedTolerance:
        return "Matched Lengths Tolerance";
    case SettingsParameter::SearchDistance:
        return "Parallelism Search Distance";
    case SettingsParameter::MinimumViolation:
        return "Minimum Parallelism Violation";
    }
    return "";
}

// Skips blanks, then at most one sign and one point, and wants a digit next: "-.5" and " 12 mils"
// pass, while "+", "." and "abc" do not.
bool BeginsWithNumber(const std::string& text)
{
    // For an empty or blank text this is npos, which lies beyond the text's size, so the tests
    // below read no character and the answer is false.
    std::size_t i = text.find_first_not_of(" \t");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

}  // namespace

// The first check that fails gives the message; an empty answer means the text is accepted.
std::string ParameterProblem(SettingsParameter parameter, const std::string& text)
{
    const std::string name = ParameterName(parameter);
    if (!BeginsWithNumber(text))
        return name + ": \"" + text + "\" is not a number.";
    const double value = LeadingNumber(text);
    // Comes before the range checks, because an infinite length would pass them, and so would a
    // value that is not a number, as every comparison with it is false.
    if (!std::isfinite(value))
        return name + ": " + text + " is too large.";
    // Tested ahead of the general check for negatives, so -2 is told the real limit of 1 and not
    // merely that it is negative.
    if (parameter == SettingsParameter::DielectricConstant && value < 1.0)
        return name + " must be at least 1.";
    // Zero is refused here but accepted for the other lengths and for the tolerance.
    if (parameter == SettingsParameter::CopperHeight && value <= 0.0)
        return name + " must be greater than 0.";
    if (value < 0.0)
        return name + " cannot be negative.";
    // Exactly 100 is still accepted.
    if (parameter == SettingsParameter::MatchedTolerance && value > 100.0)
        return name + " must be at most 100 %.";
    return {};
}

bool IsLengthParameter(SettingsParameter parameter)
{
    return parameter != SettingsParameter::DielectricConstant && parameter != SettingsParameter::MatchedTolerance;
}

// Decides in TakeBackAnalysis whether a length is copied from the dialog or rescaled in place.
// Each length belongs to one kind of analysis, and MatchedLengths holds none.
bool AnalysisHoldsLength(AnalysisKind kind, SettingsParameter parameter)
{
    switch (parameter) {
    case SettingsParameter::MinimumNetLength:
    case SettingsParameter::MaximumNetLength:
        return kind == AnalysisKind::ConnectionLengths;
    case SettingsParameter::CopperHeight:
        return kind == AnalysisKind::Impedance;
    case SettingsParameter::SearchDistance:
    case SettingsParameter::MinimumViolation:
        return kind == AnalysisKind::Parallelism;
    case SettingsParameter::DielectricConstant:
    case SettingsParameter::MatchedTolerance:
        return false;
    }
    return false;
}

std::string ParameterText(const OlkSettings& settings, SettingsParameter parameter)
{
    const double value = settings.*SettingOf(parameter);
    // This and the tolerance are not lengths, so their format does not depend on the units.
    if (parameter == SettingsParameter::DielectricConstant)
        return FormatFixed(value, 2, 4);
    if (parameter == SettingsParameter::MatchedTolerance)
        return FormatFixed(value, 1, 3);
    return FormatLength(value, settings.unitsMils);
}

void ReadDesignName(ExchangeClient& client, OlkUi& ui, OlkSettings& settings)
{
    const std::int32_t status = client.OpenDesign();
    if (status != 0) {
        // The status is kept as well as shown; the design name and the report stay as they were.
        settings.openStatus = status;
        ui.ShowMessage(ErrorMessage(status));
        return;
    }
    std::string designPath;
    if (client.GetDesignInfo(designPath) != 0) {
        settings.designName = kNoDesignName;
    } else {
        const DesignNames names = DeriveDesignNames(designPath);
        // With the same design open again, the title and path stay, including a report file the
        // user chose; only another name derives them anew.
        if (names.name != settings.designName) {
            settings.designName = names.name;
            settings.reportTitle = names.reportTitle;
            settings.reportPath = WritableReportPath(names.reportPath, names.reportTitle);
        }
    }
    client.CloseDesign();
}

namespace {

// Copies what every kind of analysis shares. The units are left out on purpose, since the caller
// still has to compare the old with the new.
void TakeBackCommon(OlkSettings& settings, const OlkSettings& dialog)
{
    settings.selectByAttribute = dialog.selectByAttribute;
    settings.attributeName = dialog.attributeName;
    settings.attributeValue = dialog.attributeValue;
    settings.destination = dialog.destination;
    settings.designName = dialog.designName;
    settings.reportTitle = dialog.reportTitle;
    settings.reportPath = dialog.reportPath;
    settings.askBeforeReplacing = dialog.askBeforeReplacing;
    settings.netNames = dialog.netNames;
    settings.selectedNets = dialog.selectedNets;
}

void TakeBackStackup(OlkSettings& settings, const OlkSettings& dialog)
{
    settings.stackupLines = dialog.stackupLines;
    settings.refreshStackup = dialog.refreshStackup;
    settings.stackupValid = dialog.stackupValid;
}

}  // namespace

void TakeBackAnalysis(AnalysisKind kind, OlkSettings& settings, const OlkSettings& dialog)
{
    TakeBackCommon(settings, dialog);
    // The lengths the dialog holds come back in its units; the others are rescaled.
    const bool rescale = dialog.unitsMils != settings.unitsMils;
    // When an Impedance dialog switched the units, its copper height is copied as it stands,
    // already in the new units, while a length it does not hold, such as the search distance, is
    // multiplied by the switch factor. Without that, the old number would be read in the new
    // units.
    for (SettingsParameter p : kLengthParameters) {
        double OlkSettings::*member = SettingOf(p);
        if (AnalysisHoldsLength(kind, p))
            settings.*member = dialog.*member;
        else if (rescale)
            settings.*member *= SwitchFactor(dialog.unitsMils);
    }
    switch (kind) {
    case AnalysisKind::ConnectionLengths:
        settings.connectionViolationsOnly = dialog.connectionViolationsOnly;
        break;
    case AnalysisKind::Impedance:
        settings.dielectricConstant = dialog.dielectricConstant;
        TakeBackStackup(settings, dialog);
        break;
    case AnalysisKind::MatchedLengths:
        settings.matchedTolerance = dialog.matchedTolerance;
        settings.matchedViolationsOnly = dialog.matchedViolationsOnly;
        break;
    case AnalysisKind::Parallelism:
        // The search distance and minimum violation of this dialog were already copied in the loop
        // above.
        settings.adjacentLayers = dialog.adjacentLayers;
        TakeBackStackup(settings, dialog);
        break;
    }
    // Must follow the comparison that sets rescale; assigned earlier, the two units would be equal
    // and no length would be rescaled.
    settings.unitsMils = dialog.unitsMils;
}

// Takes all five lengths together with their units, so nothing needs rescaling. Nets, report and
// stack-up are left alone.
void TakeBackPreferences(OlkSettings& settings, const OlkSettings& dialog)
{
    settings.unitsMils = dialog.unitsMils;
    settings.dielectricConstant = dialog.dielectricConstant;
    settings.copperHeight = dialog.copperHeight;
    settings.searchDistance = dialog.searchDistance;
    settings.minimumViolation = dialog.minimumViolation;
    settings.adjacentLayers = dialog.adjacentLayers;
    settings.minimumNetLength = dialog.minimumNetLength;
    settings.maximumNetLength = dialog.maximumNetLength;
    settings.matchedTolerance = dialog.matchedTolerance;
}

}  // namespace olk
