/*
 * Keeps a design in memory as maps of layers, components, items, nets, classes, class pairs and
 * rooms, and prints it as text. The Add functions check their input first, then number the
 * attributes and store the object, answering its id or serial, or 0 when refused. Items live in
 * one map; components and nets refer to them by serial, and adding or deleting an item updates its
 * net's list. Nets must exist before the items and classes that name them, and components before
 * their rooms. Name lookups use an index for nets and components, with a full search behind it.
 */
#include "testhost/HostDesign.h"

#include "platform/AsciiCase.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <sstream>

namespace testsupport {

// Case of ASCII letters does not count, so "gnd" and "GND" are one name. NameKey must fold names
// the same way, or the indexes would miss names that are equal here.
bool HostNamesEqual(const std::string& a, const std::string& b)
{
    return platform::AsciiCompareNoCase(a, b) == 0;
}

namespace {

// The key under which names that the host takes as equal meet.
std::string NameKey(const std::string& name)
{
    return platform::AsciiUpper(name);
}

}  // namespace

HostItem LineItem(std::int32_t layerId, std::int32_t width, HostPoint from, HostPoint to, std::int32_t objectType)
{
    HostItem item;
    item.form = HostItemForm::Line;
    item.objectType = objectType;
    item.layerId = layerId;
    item.width = width;
    item.x1 = from.x;
    item.y1 = from.y;
    item.x2 = to.x;
    item.y2 = to.y;
    return item;
}

HostItem FromToItem(HostPoint from, HostPoint to)
{
    // A from-to is stored in Line form with layer 0 and width 0. Object type 6 is what tells it
    // from a drawn line.
    return LineItem(0, 0, from, to, 6);
}

// The centre goes into x1 and y1, the fields that hold the start point of a line. x2 and y2 are
// not set.
HostItem ArcItem(std::int32_t layerId, std::int32_t width, HostPoint centre, std::int32_t radius,
                 std::int32_t startAngle, std::int32_t endAngle)
{
    HostItem item;
    item.form = HostItemForm::Arc;
    item.objectType = 7;
    item.layerId = layerId;
    item.width = width;
    item.x1 = centre.x;
    item.y1 = centre.y;
    item.radius = radius;
    item.startAngle = startAngle;
    item.endAngle = endAngle;
    return item;
}

// Sets no polyId. AddItem gives the next free number to a poly whose polyId is 0.
HostItem PolyItem(std::int32_t layerId, std::vector<HostPoint> points, std::int32_t objectType)
{
    HostItem item;
    item.form = HostItemForm::Poly;
    item.objectType = objectType;
    item.layerId = layerId;
    item.points = std::move(points);
    return item;
}

// Sets no component. AddNewComponent fills that in when the pad is added as part of one, and netId
// must name an existing net or be 0.
HostItem PadItem(std::int32_t layerId, std::int32_t padStyleId, HostPoint at, std::int32_t padNumber,
                 std::string pinNumber, std::int32_t netId)
{
    HostItem item;
    item.form = HostItemForm::Pad;
    item.objectType = 3;
    item.layerId = layerId;
    item.padStyleId = padStyleId;
    item.x1 = at.x;
    item.y1 = at.y;
    item.padNumber = padNumber;
    item.pinNumber = std::move(pinNumber);
    item.netId = netId;
    return item;
}

HostItem OtherItem(std::int32_t layerId, std::int32_t objectType, HostPoint at)
{
    HostItem item;
    item.form = HostItemForm::Other;
    item.objectType = objectType;
    item.layerId = layerId;
    item.x1 = at.x;
    item.y1 = at.y;
    return item;
}

namespace {

// The id after the highest in `objects`, 1 for none; 0 when the highest is the last
// id there is.
template <typename Map>
std::int32_t NextId(const Map& objects)
{
    if (objects.empty())
        return 1;
    // Relies on the map being ordered by id, so the last entry has the highest. Gaps are not
    // filled: ids 1, 2 and 7 give 8. Callers test for a result of 0 or less.
    const std::int32_t last = objects.rbegin()->first;
    return last < std::numeric_limits<std::int32_t>::max() ? last + 1 : 0;
}

// Removes each entry equal to the value, and does nothing when there is none.
template <typename List, typename Value>
void Erase(List& list, const Value& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// The object of `objects` with the id, or the first whose name matches; null for none.
template <typename Map>
typename Map::mapped_type* ById(Map& objects, std::int32_t id)
{
    const auto found = objects.find(id);
    return found != objects.end() ? &found->second : nullptr;
}

template <typename Map>
typename Map::mapped_type* ByName(Map& objects, const std::string& name)
{
    // The pair is bound by reference, so the returned address points into the map itself and stays
    // good until that entry is erased.
    for (auto& [id, object] : objects)
        if (HostNamesEqual(object.name, name))
            return &object;
    return nullptr;
}

}  // namespace

// Unlike nets and rooms, a layer must bring its own id: it has to be positive and unused, and the
// name must be new too. Otherwise the answer is 0 and nothing changes.
std::int32_t HostDesign::AddLayer(HostLayer layer)
{
    if (layer.id <= 0 || layers.count(layer.id) != 0)
        return 0;
    for (const auto& [id, other] : layers)
        if (HostNamesEqual(other.name, layer.name))
            return 0;
    // Copied first, because the layer is moved from in the same call that needs the id as key.
    const std::int32_t id = layer.id;
    for (HostAttribute& attribute : layer.attributes)
        attribute.id = m_nextAttributeId++;
    layers.emplace(id, std::move(layer));
    return id;
}

// Refuses a name the list already holds, ignoring case. AppendAttribute below skips this check and
// allows repeated names.
std::int32_t HostDesign::AddAttribute(std::vector<HostAttribute>& list, HostAttribute attribute)
{
    for (const HostAttribute& other : list)
        if (HostNamesEqual(other.name, attribute.name))
            return 0;
    return AppendAttribute(list, std::move(attribute));
}

// Ids come from one counter for the whole design, so an attribute's id is not its position in the
// list. An id the caller set is overwritten.
std::int32_t HostDesign::AppendAttribute(std::vector<HostAttribute>& list, HostAttribute attribute)
{
    attribute.id = m_nextAttributeId++;
    list.push_back(std::move(attribute));
    return list.back().id;
}

// Needs a reference designator that is not empty and not in use, ignoring case. AddNewComponent
// takes the component without these two checks.
std::int32_t HostDesign::AddComponent(HostComponent component, std::vector<HostItem> pads)
{
    if (component.refDes.empty() || FindComponent(component.refDes) != nullptr)
        return 0;
    return AddNewComponent(std::move(component), std::move(pads));
}

std::int32_t HostDesign::AddNewComponent(HostComponent component, std::vector<HostItem> pads)
{
    // The nets of all pads are checked before anything is stored. A single unknown net refuses the
    // whole component and leaves no half-added pads behind.
    for (const HostItem& pad : pads)
        if (pad.netId != 0 && nets.count(pad.netId) == 0)
            return 0;
    const std::int32_t serial = NextSerial();
    for (HostAttribute& attribute : component.attributes)
        attribute.id = m_nextAttributeId++;
    // Serials the caller left in the list mean nothing in this design. The list is built again
    // below from what AddItem answers.
    component.pads.clear();
    // Assignment replaces an older entry, so when AddNewComponent repeats a designator the index
    // leads to the newest component.
    m_componentByName[NameKey(component.refDes)] = serial;
    components.emplace(serial, std::move(component));
    for (HostItem& pad : pads) {
        // The form and the owner are set here whatever the caller passed, since deleting and
        // printing rely on pads being linked to their component.
        pad.form = HostItemForm::Pad;
        pad.component = serial;
        components[serial].pads.push_back(AddItem(std::move(pad)));
    }
    return serial;
}

// Answers the item's new serial, or 0 when the net does not exist or the poly numbers are used up.
// Net 0 means the item belongs to no net.
std::int32_t HostDesign::AddItem(HostItem item)
{
    if (item.netId != 0 && nets.count(item.netId) == 0)
        return 0;
    if (item.form == HostItemForm::Poly && item.polyId == 0) {
        // The largest number is never handed out here: once the counter stands there, polys
        // without a number are refused.
        if (m_nextPolyId == std::numeric_limits<std::int32_t>::max())
            return 0;
        item.polyId = m_nextPolyId++;
    } else if (item.form == HostItemForm::Poly && item.polyId >= m_nextPolyId) {
        // A poly that brings its own number pushes the counter past it. With the counter at 5, a
        // poly numbered 10 moves it to 11, so later automatic numbers do not meet it. At the
        // largest number the counter stays put to avoid overflow.
        m_nextPolyId = item.polyId < std::numeric_limits<std::int32_t>::max() ? item.polyId + 1 : item.polyId;
    }
    const std::int32_t serial = NextSerial();
    // Keeps the net's list in step with the item's netId. DeleteItem takes the serial out again.
    if (item.netId != 0)
        nets[item.netId].items.push_back(serial);
    items.emplace(serial, std::move(item));
    return serial;
}

std::int32_t HostDesign::AddNet(HostNet net)
{
    if (net.name.empty() || FindNetByName(net.name) != nullptr)
        return 0;
    // An id of 0 or less asks for the next free one. With nets 1 and 4 present, the new net
    // becomes 5.
    if (net.id <= 0)
        net.id = NextId(nets);
    // Catches two cases: NextId has nothing left and answered 0, or the caller chose an id already
    // taken.
    if (net.id <= 0 || nets.count(net.id) != 0)
        return 0;
    for (HostAttribute& attribute : net.attributes)
        attribute.id = m_nextAttributeId++;
    for (HostLayerRule& rule : net.layerRules)
        for (HostAttribute& attribute : rule.attributes)
            attribute.id = m_nextAttributeId++;
    // Starts empty whatever the caller passed, as AddItem is what connects items to a net.
    net.items.clear();
    const std::int32_t id = net.id;
    // The counts are compared before the net itself goes in. Index and map then grow together, say
    // from 3 to 4, and the next FindNetByName need not build the index again.
    if (m_indexedNets == nets.size()) {
        m_netByName.emplace(NameKey(net.name), id);
        ++m_indexedNets;
    }
    nets.emplace(id, std::move(net));
    return id;
}

// The name must be new and the listed nets must exist. As with AddNet, an id of 0 or less is
// replaced by the next one, and attributes are numbered only once the class is accepted.
std::int32_t HostDesign::AddNetClass(HostNetClass netClass)
{
    if (netClass.name.empty() || FindNetClassByName(netClass.name) != nullptr)
        return 0;
    for (const std::int32_t net : netClass.nets)
        if (nets.count(net) == 0)
            return 0;
    if (netClass.id <= 0)
        netClass.id = NextId(netClasses);
    if (netClass.id <= 0 || netClasses.count(netClass.id) != 0)
        return 0;
    for (HostAttribute& attribute : netClass.attributes)
        attribute.id = m_nextAttributeId++;
    for (HostLayerRule& rule : netClass.layerRules)
        for (HostAttribute& attribute : rule.attributes)
            attribute.id = m_nextAttributeId++;
    const std::int32_t id = netClass.id;
    netClasses.emplace(id, std::move(netClass));
    return id;
}

// Both classes must exist, and the pair must be new in either order: after 1 and 2, adding 2 and 1
// is refused. A class may be paired with itself. The answer is a serial, as pairs have no id of
// their own.
std::int32_t HostDesign::AddClassToClass(HostClassToClass pair)
{
    if (netClasses.count(pair.classId1) == 0 || netClasses.count(pair.classId2) == 0 ||
        FindClassToClass(pair.classId1, pair.classId2) != 0)
        return 0;
    for (HostAttribute& attribute : pair.attributes)
        attribute.id = m_nextAttributeId++;
    for (HostLayerRule& rule : pair.layerRules)
        for (HostAttribute& attribute : rule.attributes)
            attribute.id = m_nextAttributeId++;
    const std::int32_t serial = NextSerial();
    classToClass.emplace(serial, std::move(pair));
    return serial;
}

// Needs a name but does not ask for a new one, so two rooms may share it. Components are given by
// serial and must be present already.
std::int32_t HostDesign::AddRoom(HostRoom room)
{
    if (room.name.empty())
        return 0;
    for (const std::int32_t component : room.components)
        if (components.count(component) == 0)
            return 0;
    if (room.id <= 0)
        room.id = NextId(rooms);
    if (room.id <= 0 || rooms.count(room.id) != 0)
        return 0;
    for (HostAttribute& attribute : room.attributes)
        attribute.id = m_nextAttributeId++;
    const std::int32_t id = room.id;
    rooms.emplace(id, std::move(room));
    return id;
}

HostComponent* HostDesign::FindComponent(const std::string& refDes)
{
    const std::int32_t serial = FindComponentSerial(refDes);
    // The serial was just found in components, so the brackets reach an existing entry and do not
    // create one.
    return serial != 0 ? &components[serial] : nullptr;
}

// Tries the index first and checks that the entry still exists and still has this name, since
// components can be removed or renamed without the index being told. Otherwise it searches them
// all. Being const, it leaves an outdated index as it is.
std::int32_t HostDesign::FindComponentSerial(const std::string& refDes) const
{
    const auto indexed = m_componentByName.find(NameKey(refDes));
    if (indexed != m_componentByName.end()) {
        const auto found = components.find(indexed->second);
        if (found != components.end() && HostNamesEqual(found->second.refDes, refDes))
            return indexed->second;
    }
    for (const auto& [serial, component] : components)
        if (HostNamesEqual(component.refDes, refDes))
            return serial;
    return 0;
}

HostNet* HostDesign::FindNet(std::int32_t id)
{
    return ById(nets, id);
}

HostNet* HostDesign::FindNetByName(const std::string& name)
{
    // The index is made again when nets came or went without AddNet. What it finds is
    // checked; a name it does not have, or one changed in place since, is looked for in
    // every net.
    if (m_indexedNets != nets.size()) {
        m_netByName.clear();
        // emplace keeps the first entry for a key, so of several nets whose names differ only in
        // case the lowest id is indexed, the same one the search by name would find.
        for (const auto& [id, net] : nets)
            m_netByName.emplace(NameKey(net.name), id);
        m_indexedNets = nets.size();
    }
    const auto indexed = m_netByName.find(NameKey(name));
    if (indexed != m_netByName.end()) {
        const auto found = nets.find(indexed->second);
        if (found != nets.end() && HostNamesEqual(found->second.name, name))
            return &found->second;
    }
    return ByName(nets, name);
}

HostNetClass* HostDesign::FindNetClass(std::int32_t id)
{
    return ById(netClasses, id);
}

HostNetClass* HostDesign::FindNetClassByName(const std::string& name)
{
    return ByName(netClasses, name);
}

// The order of the two ids does not matter. Answers the serial of the pair, or 0 for none.
std::int32_t HostDesign::FindClassToClass(std::int32_t classId1, std::int32_t classId2) const
{
    for (const auto& [serial, pair] : classToClass)
        if ((pair.classId1 == classId1 && pair.classId2 == classId2) ||
            (pair.classId1 == classId2 && pair.classId2 == classId1))
            return serial;
    return 0;
}

HostLayer* HostDesign::FindLayer(std::int32_t id)
{
    return ById(layers, id);
}

HostRoom* HostDesign::FindRoom(std::int32_t id)
{
    return ById(rooms, id);
}

// Looks through the design's own items first, then through the items inside component graphics,
// which are not in the items map. The first match wins, and the search is linear in both.
const HostItem* HostDesign::FindPoly(std::int32_t polyId) const
{
    for (const auto& [serial, item] : items)
        if (item.form == HostItemForm::Poly && item.polyId == polyId)
            return &item;
    for (const auto& [serial, component] : components)
        for (const HostGraphic& graphic : component.graphics)
            for (const HostItem& item : graphic.items)
                if (item.form == HostItemForm::Poly && item.polyId == polyId)
                    return &item;
    return nullptr;
}

// An unknown serial is ignored, so a list may still name an item that is already gone.
void HostDesign::DeleteItem(std::int32_t serial)
{
    const auto found = items.find(serial);
    if (found == items.end())
        return;
    // The net's list is corrected while the entry still exists, because its netId is read from it.
    // An item without a net finds none and skips this.
    if (HostNet* net = FindNet(found->second.netId))
        Erase(net->items, serial);
    items.erase(found);
}

void HostDesign::DeleteComponent(std::int32_t serial)
{
    const auto found = components.find(serial);
    if (found == components.end())
        return;
    // DeleteItem changes the items map and net lists but not this pads list, so the loop over it
    // stays valid.
    for (const std::int32_t pad : found->second.pads)
        DeleteItem(pad);
    for (auto& [id, room] : rooms)
        Erase(room.components, serial);
    // The key is read from the component, so this has to come before the component is erased.
    // Another component with the same designator is then found by the full search.
    m_componentByName.erase(NameKey(found->second.refDes));
    components.erase(found);
}

void HostDesign::DeleteNetClass(std::int32_t id)
{
    // Pairs naming the class go first, so that none is left pointing to a class that does not
    // exist, which AddClassToClass would not have accepted.
    std::erase_if(classToClass, [id](const auto& entry) {
        return entry.second.classId1 == id || entry.second.classId2 == id;
    });
    netClasses.erase(id);
}

namespace {

// Writes one line per attribute. Formula, auxiliary text, length words and trailing bytes appear
// only when they are set, so plain attributes give short lines.
void DumpAttributes(std::ostream& out, const std::vector<HostAttribute>& attributes, const char* indent)
{
    for (const HostAttribute& a : attributes) {
        out << indent << "attribute " << a.id << " \"" << a.name << "\" = \"" << a.value << "\"";
        if (!a.formula.empty())
            out << " formula \"" << a.formula << "\"";
        if (!a.auxiliary.empty())
            out << " text \"" << a.auxiliary << "\"";
        out << " unit " << a.unitCode;
        // The order has to match the index used in lengthWords and bytesAfter: 0 for name, 1 for
        // value, 2 for formula, 3 for text. The loop runs to the size of lengthWords, so a fifth
        // entry there needs a fifth label here.
        static const char* const kTexts[] = {"name", "value", "formula", "text"};
        for (std::size_t text = 0; text < a.lengthWords.size(); ++text) {
            if (a.lengthWords[text])
                out << " " << kTexts[text] << " length " << *a.lengthWords[text];
            if (!a.bytesAfter[text].empty())
                out << " " << kTexts[text] << " after \"" << a.bytesAfter[text] << "\"";
        }
        out << "\n";
    }
}

void DumpRules(std::ostream& out, const std::vector<HostLayerRule>& rules)
{
    for (const HostLayerRule& rule : rules) {
        out << "  rules on \"" << rule.layerName << "\"\n";
        DumpAttributes(out, rule.attributes, "    ");
    }
}

// Prints the fields that matter for the item's form, after the caller's indent. For an arc, x1 and
// y1 are shown as the centre; a pad's line leaves out its layer and object type.
void DumpItem(std::ostream& out, const HostItem& item, const char* indent)
{
    out << indent;
    switch (item.form) {
    case HostItemForm::Pad:
        out << "pad " << item.padNumber << " \"" << item.pinNumber << "\" style " << item.padStyleId << " at "
            << item.x1 << "," << item.y1 << " net " << item.netId;
        break;
    case HostItemForm::Line:
        out << "line type " << item.objectType << " layer " << item.layerId << " width " << item.width << " "
            << item.x1 << "," << item.y1 << " " << item.x2 << "," << item.y2 << " net " << item.netId;
        break;
    case HostItemForm::Arc:
        out << "arc type " << item.objectType << " layer " << item.layerId << " width " << item.width
            << " centre " << item.x1 << "," << item.y1 << " radius " << item.radius << " angles "
            << item.startAngle << " " << item.endAngle << " net " << item.netId;
        break;
    case HostItemForm::Poly:
        out << "poly " << item.polyId << " type " << item.objectType << " layer " << item.layerId << " points";
        for (const HostPoint& point : item.points)
            out << " " << point.x << "," << point.y;
        out << " net " << item.netId;
        break;
    case HostItemForm::Other:
        out << "item type " << item.objectType << " layer " << item.layerId << " at " << item.x1 << "," << item.y1
            << " net " << item.netId;
        break;
    }
    out << "\n";
}

}  // namespace

// Gives the whole design as text in a fixed order, one kind of object after another and each map
// in its own key order. Attribute ids are part of the output, so adding the same things in another
// order can change the text.
std::string HostDesign::Dump() const
{
    std::ostringstream out;
    out << "design \"" << info.name << "\" " << info.width << "x" << info.height << " unit " << info.unitCode << "\n";
    DumpAttributes(out, attributes, "  ");
    for (const HostGrid& grid : grids)
        out << "grid " << grid.index << " \"" << grid.text << "\"\n";
    for (const auto& [id, layer] : layers) {
        out << "layer " << id << " \"" << layer.name << "\" type " << layer.type << "\n";
        DumpAttributes(out, layer.attributes, "  ");
    }
    for (const auto& [id, style] : padStyles) {
        out << "padstyle " << id << " \"" << style.name << "\" kind " << style.styleKind << "\n";
        for (const auto& [layer, shape] : style.shapes)
            out << "  shape layer " << layer << " type " << shape.shapeType << " " << shape.width << "x"
                << shape.height << " size " << shape.size << "\n";
    }
    for (const auto& [serial, c] : components) {
        out << "component " << c.refDes << " \"" << c.typeName << "\" at " << c.x << "," << c.y << " rotation "
            << c.rotation << " flipped " << c.flipped << " fixed " << c.fixed << " graphic \"" << c.graphicName
            << "\" orientation " << c.orientationGraphics << "\n";
        DumpAttributes(out, c.attributes, "  ");
        // A pad deleted on its own leaves its serial in this list, so serials that are no longer
        // in items are passed over.
        for (const std::int32_t pad : c.pads)
            if (const auto found = items.find(pad); found != items.end())
                DumpItem(out, found->second, "  ");
    }
    for (const auto& [id, net] : nets) {
        out << "net " << id << " \"" << net.name << "\" length " << net.copperLength << "\n";
        DumpAttributes(out, net.attributes, "  ");
        DumpRules(out, net.layerRules);
        // Pads are left out here, since a component's pads were printed under it, each with its
        // net id.
        for (const std::int32_t serial : net.items)
            if (const auto found = items.find(serial);
                found != items.end() && found->second.form != HostItemForm::Pad)
                DumpItem(out, found->second, "  ");
    }
    // The items left over: no net and no component. Without both tests, items already shown above
    // would be printed twice.
    for (const auto& [serial, item] : items)
        if (item.netId == 0 && item.component == 0)
            DumpItem(out, item, "");
    for (const auto& [id, netClass] : netClasses) {
        out << "netclass " << id << " \"" << netClass.name << "\" nets";
        for (const std::int32_t net : netClass.nets)
            out << " " << net;
        out << "\n";
        DumpAttributes(out, netClass.attributes, "  ");
        DumpRules(out, netClass.layerRules);
    }
    for (const auto& [serial, pair] : classToClass) {
        out << "classtoclass " << pair.classId1 << " " << pair.classId2 << "\n";
        DumpAttributes(out, pair.attributes, "  ");
        DumpRules(out, pair.layerRules);
    }
    for (const auto& [id, room] : rooms) {
        out << "room " << id << " \"" << room.name << "\" " << room.x1 << "," << room.y1 << " " << room.x2 << ","
            << room.y2 << " side " << room.side << " components";
        // Rooms store serials but print designators, which read better and do not depend on
        // numbering. Components that are gone are skipped.
        for (const std::int32_t serial : room.components)
            if (const auto found = components.find(serial); found != components.end())
                out << " " << found->second.refDes;
        out << "\n";
        DumpAttributes(out, room.attributes, "  ");
    }
    return out.str();
}

}  // namespace testsupport
