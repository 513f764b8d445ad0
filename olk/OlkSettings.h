#pragma once

#include "olk/OlkText.h"

#include <string>
#include <vector>

// Every analysis setting of OLK. The main form owns one set for the life of the process;
// each dialog works on a copy and hands it back with OK.
namespace olk {

class ExchangeClient;
class OlkUi;

enum class AnalysisKind { ConnectionLengths, Impedance, MatchedLengths, Parallelism };

struct OlkSettings {
    // The status of the start-up connection; non-zero keeps the analyses disabled.
    int openStatus = 0;
    std::string designName = kNoDesignName;
    std::string reportTitle = kUntitledTitle;
    std::string reportPath = kUntitledPath;
    int askBeforeReplacing = 1;
    int selectByAttribute = 0;
    std::string attributeName;
    std::string attributeValue;
    bool unitsMils = true;
    // 0 Screen (written, then shown), 1 File (only written).
    int destination = 0;
    // Lengths in the current units.
    double minimumNetLength = 25.0;
    double maximumNetLength = 1000.0;
    int connectionViolationsOnly = 1;
    double dielectricConstant = 4.7;
    double copperHeight = 1.5;
    double matchedTolerance = 25.0;
    int matchedViolationsOnly = 1;
    double searchDistance = 100.0;
    double minimumViolation = 400.0;
    int adjacentLayers = 0;
    // The design's net names in host order, and the selected entries of the sorted list.
    std::vector<std::string> netNames;
    std::vector<int> selectedNets;
    int refreshStackup = 1;
    int stackupValid = 0;
    std::vector<std::string> stackupLines;
};

// The numeric settings the dialogs' edits show.
enum class SettingsParameter {
    MinimumNetLength,
    MaximumNetLength,
    DielectricConstant,
    CopperHeight,
    MatchedTolerance,
    SearchDistance,
    MinimumViolation,
};
// Why `text` cannot be the value of `parameter`, as a message to show; empty when it can. It
// must begin with a number (a length may name its units after it); no value is negative,
// the copper height is above 0, the dielectric constant at least 1 and the tolerance at
// most 100 (per cent).
std::string ParameterProblem(SettingsParameter parameter, const std::string& text);

// The five lengths.
inline constexpr SettingsParameter kLengthParameters[] = {
    SettingsParameter::MinimumNetLength, SettingsParameter::MaximumNetLength, SettingsParameter::CopperHeight,
    SettingsParameter::SearchDistance, SettingsParameter::MinimumViolation};
double OlkSettings::*SettingOf(SettingsParameter parameter);
// Whether the parameter is a length in the current units (not the dielectric constant or
// the tolerance percentage).
bool IsLengthParameter(SettingsParameter parameter);
// Whether the dialog of the analysis holds the length (its edits show it and a units
// switch rescales it).
bool AnalysisHoldsLength(AnalysisKind kind, SettingsParameter parameter);
// The text an edit shows: the dielectric constant "%4.2f", the tolerance "%3.1f", a
// length in the length format of the settings' units.
std::string ParameterText(const OlkSettings& settings, SettingsParameter parameter);

// Reads the design's name at start-up. A failed connection is shown and kept as the
// open status. A new design name brings its report file title and path with it; the
// same name keeps the report file the user chose.
void ReadDesignName(ExchangeClient& client, OlkUi& ui, OlkSettings& settings);

// Takes back what an analysis dialog left with OK holds, and rescales the lengths it
// does not hold when its units differ.
void TakeBackAnalysis(AnalysisKind kind, OlkSettings& settings, const OlkSettings& dialog);
// Takes back what the Preferences dialog left with OK holds.
void TakeBackPreferences(OlkSettings& settings, const OlkSettings& dialog);

}  // namespace olk
