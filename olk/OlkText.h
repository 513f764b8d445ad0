#pragma once

#include <cstdint>
#include <string>

// Texts and numbers as OLK shows and reads them: lengths in mils or millimetres,
// the leading number of an edit's text, report columns and the design name.
namespace olk {

// Database units (10 nm) per displayed unit.
constexpr double kDbPerMil = 2540.0;
constexpr double kDbPerMm = 100000.0;
// The factors of a units switch: every length the user sees is multiplied by one of them.
constexpr double kMmToMils = 39.37007874015748;
constexpr double kMilsToMm = 0.025400000000000002;

inline double UnitsFactor(bool unitsMils) { return unitsMils ? kDbPerMil : kDbPerMm; }
// The factor that carries a length into the new units.
inline double SwitchFactor(bool toMils) { return toMils ? kMmToMils : kMilsToMm; }
// A typed or stored length carried into the other units, by way of database units.
inline double MilsToMm(double mils) { return mils * kDbPerMil * 0.00001; }
inline double MmToMils(double mm) { return mm * kDbPerMm * 0.0003937007874015748; }

// printf's "%<width>.<precision>f", independent of the process's locale.
std::string FormatFixed(double value, int precision, int width = 0);
// A length in the current units: "%3.1fmils" or "%4.2fmm".
std::string FormatLength(double value, bool unitsMils);

// The number at the start of the text as a standard string-to-number conversion reads it:
// leading blanks skipped, letters after the number ignored, 0 when there is none.
double LeadingNumber(const std::string& text);

// A typed length: its leading number, converted when the text names the other units
// ("mm" while in mils, "mils" while in millimetres).
double ParseLength(const std::string& text, bool unitsMils);

// The text with `blanks` blanks appended, cut to its first `width` characters.
std::string FitText(const std::string& text, int blanks, int width);

// What the design's file path gives: the design name shown, and the report's file
// title and path proposed for it.
struct DesignNames {
    std::string name;
    std::string reportTitle;
    std::string reportPath;
};
DesignNames DeriveDesignNames(const std::string& designPath);
// A report path as messages show it: in this system's form where its drive is a folder here.
std::string ShownReportPath(const std::string& reportPath);
// The proposed report path where its folder takes files on this system; else the same file
// name in the current folder, else in the home folder, when either does.
std::string WritableReportPath(const std::string& reportPath, const std::string& reportTitle);
// The design name alone: the path's text after its last "\", or "<None>".
std::string DesignNameOf(const std::string& designPath);

inline constexpr const char* kNoDesignName = "<None>";
inline constexpr const char* kUntitledTitle = "UNTITLED.TXT";
inline constexpr const char* kUntitledPath = "\\UNTITLED.TXT";

}  // namespace olk
