#pragma once

#include "QEN/hostlink/WriteSession.h"

#include <cstdint>
#include <string>
#include <vector>

class Attr;
class Design;

// Writing QEN's changes back into the design open in the host editor: the design must
// still be the one loaded, both sides must hold the same components and the per-layer
// length rules must be usable; then each kind of list is merged into the host in turn.
// A failure offers to reconnect and write everything again. What another client changed
// on the host since QEN read it is not written over unasked: the write names those
// objects and asks once whether QEN's version goes over all of them.
namespace hostlink {

// The write's result when nothing was written because a rule is in error or the user
// chose not to write because of a per-layer length rule: the document stays modified.
inline constexpr int kWriteDeclined = 2;

class PlacementDesign;

// The write-back of the design, active or not; 0 when everything was written, else
// non-zero (kWriteDeclined when nothing was sent). `counts`, when given, gets what the
// write sent and kept, whatever its result.
int UpdateHostDesign(PlacementDesign& design, WriteCounts* counts = nullptr);
// True when no rule of the design is in error. Otherwise the user is told which rules
// hold an evaluation error instead of a value, and nothing may be written: an error
// message never reaches the host as a rule's value.
bool CheckRulesBeforeWrite(PlacementDesign& design);
// True when the write may go on: no per-layer length rule of a signal layer of the
// document is zero, negative or unreadable, or the user chose to write all the same.
bool CheckLayerRulesBeforeWrite(Design& document);
// The attribute is one of the six per-layer length rules.
bool IsLayerRuleAttr(const Attr* attr);

// What a write sent the host so far, as a line of a failure message; empty when nothing
// went.
std::string WrittenBeforeText(const WriteCounts& counts);
// What the status line says after a write that succeeded: that the design was written,
// what went or that nothing had changed, and what of the host's it kept.
std::string WrittenText(const WriteCounts& counts);

}  // namespace hostlink
