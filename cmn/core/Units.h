#pragma once

#include <string>

class GenPoint;

// Lengths in application units (10 nm) and their text forms in the user's units.
//
// Length unit codes: 0 mil, 1 inch, 2 mm, 3 cm, 4 application units, 8 metre,
// 9 micrometre, 10 nanometre; 5 stands for the configured display unit where said.
enum LengthUnit {
    kUnitMil = 0,
    kUnitInch = 1,
    kUnitMm = 2,
    kUnitCm = 3,
    kUnitApp = 4,
    kUnitDisplay = 5,
    kUnitMetre = 8,
    kUnitMicrometre = 9,
    kUnitNanometre = 10,
    kUnitPicometre = 11,
    kUnitNone = 53,
    kUnitOunce = 57,
};

// The configured display unit (mil, reported, without a configuration manager).
int GetDisplayUnit();

// The chord length of curves drawn as polylines: 10 mil.
extern int TenMils;

double AppUnitsToMils(double value);
int MilsToAppUnits(double value);
double AppUnitsToInches(double value);
int InchesToAppUnits(double value);
double AppUnitsToMm(double value);
int MmToAppUnits(double value);
double AppUnitsToCm(double value);
int CmToAppUnits(double value);
double AppUnitsToMicrons(double value);
int MicronsToAppUnits(double value);
double AppUnitsToNanometres(double value);
int NanometresToAppUnits(double value);
int MetresToAppUnits(double value);
int RoundToAppUnits(double value);
double AppUnitsToDouble(double value);
bool PointToMm(const GenPoint& point, double* x, double* y);
bool PointToInches(const GenPoint& point, double* x, double* y);
bool PointToMils(const GenPoint& point, double* x, double* y);
bool MmToPoint(double x, double y, GenPoint* out);
bool InchesToPoint(double x, double y, GenPoint* out);
bool MilsToPoint(double x, double y, GenPoint* out);
// Unit 0..3 only; another unit is reported and gives 0.
int UnitToAppUnits(int unit, double value);
double AppUnitsToUnit(int unit, int value);

// The value in unit 0..4, at most 39 characters; false (buffer untouched) when it does not fit.
bool FormatUnitValue(double appUnits, char* buf, int size, int unit, bool withSuffix, int precision,
                     bool usePrecision);
bool FormatLength(int appUnits, char* buf, int size, int unit, bool withSuffix);
std::string LengthToString(int appUnits, int unit, bool withSuffix);
// The value in the display unit without trailing zeros; null when it does not fit.
char* FormatLengthTrimmed(int appUnits, char* buf, int size, bool withSuffix, bool withSeparator);
std::string LengthToStringTrimmed(int appUnits, bool withSuffix, bool withSeparator);
char* GetUnitSuffix(int unit, char* buf, int size);

// Reads a length with an optional unit suffix; writes nothing and answers false on failure.
bool ParseLength(const char* text, int* appUnits, int defaultUnit);
int UnitFromName(const std::string& text);
int TextToAppUnits(const char* text, int unit);

int UnitToZubUnit(int unit);
int ZubUnitToUnit(int zubUnit);
