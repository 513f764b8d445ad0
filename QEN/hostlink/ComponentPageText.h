#pragma once

#include <array>
#include <string>
#include <vector>

class Component;
class ComponentPin;

// The texts the component pages show, built from a definition without any window, so
// that the pages only move them into their controls.
namespace hostlink {

// A count or a number as the pages show it: the plain integer.
std::string FormatPageNumber(int value);

// The label of part `part` (1-based): A, B ... Z, AA ... with letter numbering, else the
// number. Empty for a part below 1.
std::string PartLabel(int part, bool letters);
// The part a label names; -1 when the text names none.
int PartFromLabel(const std::string& label, bool letters);
// Every label of parts 1 .. partCount, in order.
std::vector<std::string> PartLabels(int partCount, bool letters);

// The symbol names of one part in the normal, IEEE and DeMorgan views; an entry is empty
// when the view is absent or the part has no symbol in it. Gives the component its
// normal view when it had none (as the definition's view query does).
std::array<std::string, 3> PartSymbolNames(Component& component, int part);

// The seven texts of a pin row after the row number: pin number, part, symbol pin number,
// pin name, gate equivalence, pin equivalence and electrical type.
using PinRowTexts = std::array<std::string, 7>;
PinRowTexts PinRow(const ComponentPin& pin);

// Fills `format` (conversions %d, then seven %s, with optional '-' and width; "%%" is a
// percent sign) with the row number and the texts. False when the format asks for other
// conversions or another number of them: a format from the string table never decides
// what is read from the arguments.
bool FormatPinRow(const std::string& format, int rowNumber, const PinRowTexts& texts, std::string* line);

// The pin page's rows: one per pad of the current pad-to-pin table, or one per pin in
// list order when the table has no pads. False (reported) when the row format or the
// unused-pad text is missing or when a pad maps to a pin the definition does not have;
// `rows` then holds the rows before it.
bool BuildPinRows(const Component& component, std::vector<std::string>* rows);

}  // namespace hostlink
