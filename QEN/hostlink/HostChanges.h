#pragma once

#include "QEN/hostlink/HostInventory.h"

#include <string>
#include <vector>

// What the host holds otherwise than QEN last knew it, said to the user by the objects'
// names: names a host list gives twice, which a load meets.
namespace hostlink {

class PlacementDesign;

// How the user knows one entry of a host list: "attribute Width of net GND", "rule
// Clearance of net class POWER on layer Top". Nets and layers are named by the design.
std::string DescribeHostEntry(PlacementDesign& design, const HostInventory::Owner& owner, const std::string& name);
// The descriptions one to a line (or between separators), at most kMaxListedObjects of
// them and then how many more.
std::string ListedObjects(const std::vector<std::string>& descriptions, const char* separator = "\n");
inline constexpr std::size_t kMaxListedObjects = 15;

}  // namespace hostlink
