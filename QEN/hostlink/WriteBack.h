#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class Attr;
class Design;

// Writing QEN's changes back into the design open in the host editor: the design must
// still be the one loaded, both sides must hold the same components and the per-layer
// length rules must be usable; then each kind of list is merged into the host in turn.
// A failure offers to reconnect and write everything again.
namespace hostlink {

// The write's result when nothing was written because a rule is in error or the user
// chose not to write because of a per-layer length rule: the document stays modified.
inline constexpr int kWriteDeclined = 2;

class PlacementDesign;

// The write-back of the design, active or not; 0 when everything was written, else
// non-zero (kWriteDeclined when nothing was sent).
int UpdateHostDesign(PlacementDesign& design);
// Asks whether to reconnect: status when the user declines, else the result of a fresh
// attempt.
int ReconnectAndWriteDesign(int status, PlacementDesign& design);
// True when no rule of the design is in error. Otherwise the user is told which rules
// hold an evaluation error instead of a value, and nothing may be written: an error
// message never reaches the host as a rule's value.
bool CheckRulesBeforeWrite(PlacementDesign& design);
// True when the write may go on: no per-layer length rule of a signal layer of the
// document is zero, negative or unreadable, or the user chose to write all the same.
bool CheckLayerRulesBeforeWrite(Design& document);
// The attribute is one of the six per-layer length rules.
bool IsLayerRuleAttr(const Attr* attr);

// The text of a string id with each "%s" replaced by the next argument.
std::string FormatResourceText(int stringId, std::initializer_list<const char*> arguments);

}  // namespace hostlink
