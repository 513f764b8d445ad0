/*
 * Holds the display texts as constant arrays of literals, which all units including the header
 * share as one definition. Nothing but its position ties a text to a value, so inserting or
 * reordering entries changes what an index means. The sizes are written out: one text too many
 * fails to compile, while one too few leaves a null pointer at the end.
 */
#pragma once

#include <array>

// Names the host shows for its object kinds and settings, shared by the runtime's units.

inline constexpr std::array<const char*, 3> kPadShapes = {"Round", "Square", "Slot"};
inline constexpr std::array<const char*, 4> kHoleKinds = {"Drilled", "Punched", "Laser Drilled", "Plasma Drilled"};
inline constexpr std::array<const char*, 2> kLayerCountModes = {"30L", "250L"};

// Schematic types.
inline constexpr std::array<const char*, 4> kSchTextSizes = {"Smallest", "Small", "Medium", "Large"};
inline constexpr std::array<const char*, 3> kSchLineStyles = {"Solid", "Dashed", "Dotted"};
inline constexpr std::array<const char*, 3> kSchDiffPairNames = {"DefaultDiffPair", "DifferentialPair", "DIFFPAIR"};
// Differs from the workspace's table in its seventh entry.
inline constexpr std::array<const char*, 8> kSchPinElectricalTypes = {
    "Input", "IO", "Output", "OpenCollector", "Passive", "HiZ", "Emitter", "Power"};
inline constexpr std::array<const char*, 4> kSchCursorKinds = {"Large Cursor 90", "Small Cursor 90",
                                                               "Small Cursor 45", "Tiny Cursor 45"};
// The leading dot is part of each text.
inline constexpr std::array<const char*, 2> kSchFileExtensions = {".dft", ".MMsdft"};
inline constexpr std::array<const char*, 8> kSchUnitSystems = {
    "Mils", "Millimeters", "Inches", "Centimeters", "Wem Defaults", "Meters", "Auto-Imperial", "Auto-Metric"};
// Runs parallel to kSchUnitSystems, so both must change together: index 1 is "Millimeters" there
// and "mm" here. Index 4, "Wem Defaults", has an empty abbreviation.
inline constexpr std::array<const char*, 8> kSchUnitAbbreviations = {"mil", "mm", "in", "cm",
                                                                     "",    "m",  "AutoImperial", "AutoMetric"};
// Indices run from 0, "FirstObjectID", to 48, "LastObjectId"; "Arc" is 8 and "Pin" is 35. The
// first and last names spell their ending differently, which matters to an exact comparison.
inline constexpr std::array<const char*, 49> kSchObjectKinds = {
    "FirstObjectID", "ClipBoardContainer", "Note", "Probe", "Rectangle", "Line", "ConnectionLine", "BusEntry",
    "Arc", "EllipticalArc", "RoundRectangle", "Image", "Pie", "TextFrame", "Ellipse", "Junction", "Polygon",
    "Polyline", "Wire", "Bus", "Bezier", "Label", "NetLabel", "Designator", "SchComponent", "Parameter",
    "ParameterSet", "ParameterList", "SheetName", "SheetFileName", "Sheet", "SchLib", "Symbol", "NoERC",
    "ErrorMarker", "Pin", "Port", "PowerObject", "SheetEntry", "SheetSymbol", "Template", "TaskHolder",
    "MapDefiner", "ImplementationMap", "Implementation", "ImplementationsList", "CrossSheetConnector",
    "CompileMask", "LastObjectId"};

// Message kinds, each seven characters wide.
inline constexpr std::array<const char*, 3> kMessageKinds = {"Error  ", "Warning", "Event  "};
// Index 0 is a plain word; the other three include their braces as part of the text.
inline constexpr std::array<const char*, 4> kNamePlaceholders = {"None", "{Component Name}", "{Pattern Name}",
                                                                 "{Pattern Graphics}"};
// The two names differ only in the final S, so a swap is easily overlooked.
inline constexpr std::array<const char*, 2> kExpandSectionBitmaps = {"XPEXPANDSECTION", "XPEXPANDSECTIONS"};
// A single text rather than an array, so it is used without an index.
inline constexpr const char* kInitializationDataName = "Initialization Data";
