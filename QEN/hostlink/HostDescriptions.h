#pragma once

#include "QEN/hostlink/HostInventory.h"

#include <cstddef>
#include <string>
#include <vector>

// How the user is told of an object of the host's lists: by the names QEN shows, in the
// load's warning of names a host list gives twice and in the write's question and status
// line of objects another client changed.
namespace hostlink {

class PlacementDesign;

// How the user knows one entry of a host list: "attribute Width of net GND", "rule
// Clearance of net class POWER on layer Top", "net GND in net class POWER". Nets and
// layers are named by the design; the entries of the group lists by the names the
// inventory knows them by.
std::string DescribeHostEntry(PlacementDesign& design, const HostInventory::Owner& owner, const std::string& name);
// How the user knows a component.
std::string DescribeHostComponent(const std::string& refDes);
// How the user knows a room QEN holds that the host no longer has, "changed in QEN too"
// when `changedHere`.
std::string DescribeRoomGoneFromHost(const std::string& name, bool changedHere);
// The descriptions one to a line (or between separators), at most kMaxListedObjects of
// them and then how many more.
std::string ListedObjects(const std::vector<std::string>& descriptions, const char* separator = "\n");
inline constexpr std::size_t kMaxListedObjects = 15;

}  // namespace hostlink
