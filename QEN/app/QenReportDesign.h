#pragma once

#include "cmn/core/AString.h"

#include <vector>

class CompInstance;
class Design;
class PartitionMgr;
class QenLayer;

// What the constraint reports read of the active design: its objects' names in report
// order. Names sort in natural order ignoring case.
namespace qenreports {

// The active design and its partitions; null (reported) without them.
Design* ActiveDesign();
PartitionMgr* ActivePartitions();

// The signal and plane layers in the layer manager's order.
std::vector<QenLayer*> SignalAndPlaneLayers(Design& design);
std::vector<AString> SortedNetClassNames(Design& design);
std::vector<AString> SortedNetNames(Design& design);
// Each pair named "%s %s", the class of the lower id first.
std::vector<AString> SortedClassPairNames(Design& design);
std::vector<AString> SortedRoomNames(Design& design);
std::vector<AString> SortedComponentNames(Design& design);
// The component instance of the reference designator; null when there is none.
CompInstance* FindComponent(Design& design, const char* refDes);

}  // namespace qenreports
