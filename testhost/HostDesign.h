#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The design a test host serves: plain data, in the order the host walks it. Objects
// of one kind are keyed by a number that only grows (a host id, or a serial the model
// gives out), so a map walks them in the order they were made and a walk can find an
// object again, or notice it is gone, by its key.
namespace testsupport {

struct HostAttribute {
    // The host's id, given out by the design; 0 before the attribute is added.
    std::int32_t id = 0;
    std::string name;
    std::string value;
    std::string formula;
    std::string auxiliary;
    // Exchange unit code of the value.
    std::int32_t unitCode = 0;
    // The host sends each text of the attribute that is as long as its record field or
    // longer filling the field, without the NUL it owes it: a faulty host, for tests of
    // what clients make of such a record. Otherwise a text is cut to leave room for it.
    bool unended = false;
    // A record as a host may send it whose length words and texts disagree, for tests of
    // what clients make of one. By text (name, value, formula, auxiliary text, in this
    // order): the length word sent in place of the text's length, where one is given, and
    // bytes the field holds after the text's NUL (as much as the field has room for). A
    // change a client sends the attribute keeps neither.
    std::array<std::optional<std::int32_t>, 4> lengthWords = {};
    std::array<std::string, 4> bytesAfter = {};
};

// The rules of one layer of a net, a net class or a class pair.
struct HostLayerRule {
    std::string layerName;
    std::vector<HostAttribute> attributes;
};

struct HostLayer {
    std::int32_t id = 0;
    std::string name;
    // 0 signal, 1 plane, 2 non-signal.
    std::int32_t type = 0;
    std::vector<HostAttribute> attributes;
};

struct HostGrid {
    std::int32_t index = 0;
    std::string text;
};

struct HostPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The member an item travels with. Other: an item of any other kind that has a wire
// form (a pin, point, table, diagram, ...), sent with its object type and a member that
// is zero but for a point's location; it lets clients meet the whole type mapping.
enum class HostItemForm { Pad, Line, Arc, Poly, Other };

// A drawn item: a pad, a line (copper 5, from-to 6, or 20), an arc or a polygon.
// Items of a net name it; items of no net (board outline, keepouts, free pads) have 0.
struct HostItem {
    HostItemForm form = HostItemForm::Line;
    // The host object type it travels with; it maps to the kind of its form.
    std::int32_t objectType = 5;
    std::int32_t layerId = 0;
    std::int32_t netId = 0;
    // Line: width and ends. Arc: width, centre in x1, y1. Pad and other: location in x1, y1.
    std::int32_t width = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    // Arc.
    std::int32_t radius = 0;
    std::int32_t startAngle = 0;
    std::int32_t endAngle = 0;
    // Polygon: its id (the key of the point walk) and vertices.
    std::int32_t polyId = 0;
    std::vector<HostPoint> points;
    // Pad.
    std::int32_t padStyleId = 0;
    std::int32_t rotation = 0;
    std::int32_t flipped = 0;
    std::string pinNumber;
    std::int32_t padNumber = 0;
    std::int32_t partNumber = 0;
    std::int32_t symbolPinNumber = 0;
    std::int32_t gateEquivalence = 0;
    std::int32_t pinEquivalence = 0;
    std::int32_t electricalType = 0;
    // The serial of the component a pad belongs to; 0 for a free pad.
    std::int32_t component = 0;
};

struct HostPin {
    std::string designator;
    std::int32_t partNumber = 0;
    std::int32_t symbolPinNumber = 0;
    std::int32_t padNumber = 0;
    std::int32_t gateEquivalence = 0;
    std::int32_t pinEquivalence = 0;
    std::int32_t electricalType = 0;
};

// A graphic of a component's pattern: its items, and pads of its own; a graphic that
// lists no pads shows the component's.
struct HostGraphic {
    std::string name;
    std::vector<HostItem> items;
    std::vector<HostItem> pads;
};

struct HostComponent {
    std::int32_t componentId = 0;
    std::string refDes;
    std::string typeName;
    std::string value;
    std::string patternName;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t rotation = 0;
    std::int32_t typeCount = 0;
    std::int32_t alphaPartNumbering = 0;
    std::int32_t flipped = 0;
    std::int32_t heterogeneous = 0;
    std::int32_t fixed = 0;
    std::string graphicName;
    std::string defaultGraphicName;
    std::int32_t orientationGraphics = 0;
    std::vector<HostAttribute> attributes;
    std::vector<HostGraphic> graphics;
    // Graphic name per orientation 0 to 7; an orientation without one answers 32141.
    std::map<std::int32_t, std::string> orientationGraphicNames;
    std::vector<HostPin> pins;
    // Serials of the component's pads in the design's items.
    std::vector<std::int32_t> pads;
};

struct HostPadShape {
    std::int32_t shapeType = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t size = 0;
};

struct HostPadStyle {
    std::int32_t id = 0;
    // 24 pad style, 25 via style.
    std::int32_t styleKind = 24;
    std::string name;
    std::int32_t value = 0;
    // Shape per layer id; a layer without one answers 32163.
    std::map<std::int32_t, HostPadShape> shapes;
};

struct HostNet {
    std::int32_t id = 0;
    std::string name;
    // Routed copper length in design units.
    std::int32_t copperLength = 0;
    std::int32_t displayFlag = 0;
    std::vector<HostAttribute> attributes;
    std::vector<HostLayerRule> layerRules;
    // Serials of the net's items, pads among them, in walk order.
    std::vector<std::int32_t> items;
};

struct HostNetClass {
    std::int32_t id = 0;
    std::string name;
    std::vector<std::int32_t> nets;
    std::vector<HostAttribute> attributes;
    std::vector<HostLayerRule> layerRules;
};

struct HostClassToClass {
    std::int32_t classId1 = 0;
    std::int32_t classId2 = 0;
    std::vector<HostAttribute> attributes;
    std::vector<HostLayerRule> layerRules;
};

struct HostRoom {
    std::int32_t id = 0;
    std::string name;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    // 1 top, 2 bottom, 3 both.
    std::int32_t side = 1;
    // Serials of the included components.
    std::vector<std::int32_t> components;
    std::vector<HostAttribute> attributes;
};

struct HostDesignInfo {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t primaryGrid = 0;
    std::int32_t alternateGrid = 0;
    std::int32_t primaryGridInUse = 1;
    // Exchange unit code of the display unit: 1 mil, 2 millimetre, 3 centimetre, 4 inch,
    // 5 application units.
    std::int32_t unitCode = 1;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t viewRotation = 0;
};

// Texts compare as the host compares reference designators, layer and net names:
// without regard to ASCII case.
bool HostNamesEqual(const std::string& a, const std::string& b);

class HostDesign {
public:
    HostDesignInfo info;
    std::vector<HostAttribute> attributes;
    std::vector<HostGrid> grids;
    // By id; the walk goes in id order.
    std::map<std::int32_t, HostLayer> layers;
    // By serial.
    std::map<std::int32_t, HostComponent> components;
    std::map<std::int32_t, HostItem> items;
    std::map<std::int32_t, HostPadStyle> padStyles;
    // By id.
    std::map<std::int32_t, HostNet> nets;
    std::map<std::int32_t, HostNetClass> netClasses;
    // By serial.
    std::map<std::int32_t, HostClassToClass> classToClass;
    // By id.
    std::map<std::int32_t, HostRoom> rooms;

    // Adding gives out serials and ids; the adders answer the new key, or 0 when
    // the object cannot be added (a reference to nothing, a name already taken).
    std::int32_t AddLayer(HostLayer layer);
    std::int32_t AddComponent(HostComponent component, std::vector<HostItem> pads = {});
    // An item of a net joins the net's walk; a polygon without an id gets one.
    std::int32_t AddItem(HostItem item);
    std::int32_t AddNet(HostNet net);
    std::int32_t AddNetClass(HostNetClass netClass);
    std::int32_t AddClassToClass(HostClassToClass pair);
    std::int32_t AddRoom(HostRoom room);
    // Gives the attribute a new id and appends it; 0 when the list has one of that name.
    std::int32_t AddAttribute(std::vector<HostAttribute>& list, HostAttribute attribute);
    // The same for a list the design is given whole, which may hold two of a name.
    std::int32_t AppendAttribute(std::vector<HostAttribute>& list, HostAttribute attribute);

    HostComponent* FindComponent(const std::string& refDes);
    std::int32_t FindComponentSerial(const std::string& refDes) const;
    HostNet* FindNet(std::int32_t id);
    HostNet* FindNetByName(const std::string& name);
    HostNetClass* FindNetClass(std::int32_t id);
    HostNetClass* FindNetClassByName(const std::string& name);
    std::int32_t FindClassToClass(std::int32_t classId1, std::int32_t classId2) const;
    HostLayer* FindLayer(std::int32_t id);
    HostRoom* FindRoom(std::int32_t id);
    const HostItem* FindPoly(std::int32_t polyId) const;

    // Removes the component with its pads, from its nets and rooms.
    void DeleteComponent(std::int32_t serial);
    // Removes the class with its class pairs.
    void DeleteNetClass(std::int32_t id);
    void DeleteItem(std::int32_t serial);

    // The serial of the last polygon, item and component given out.
    std::int32_t LastSerial() const { return m_nextSerial - 1; }
    // Every object and its fields, one line each, in walk order: for assertions and
    // for a look at what a client changed.
    std::string Dump() const;

private:
    // The generator's names differ by construction; it adds without the name check, which
    // looks through every component when the name is new.
    friend HostDesign GenerateDesign(int components, int nets, int items);
    std::int32_t AddNewComponent(HostComponent component, std::vector<HostItem> pads);
    std::int32_t NextSerial() { return m_nextSerial++; }

    // Serials by upper-cased reference designator, so that the many requests naming a
    // component do not walk every component; a look-up checks what it finds.
    std::unordered_map<std::string, std::int32_t> m_componentByName;
    // Net ids by upper-cased name, the first net of a name in id order, made by the first
    // look-up by name (the generator and fixtures fill `nets` themselves) and kept by
    // AddNet; `m_indexedNets` nets were indexed.
    std::unordered_map<std::string, std::int32_t> m_netByName;
    std::size_t m_indexedNets = 0;
    std::int32_t m_nextSerial = 1;
    std::int32_t m_nextAttributeId = 1;
    std::int32_t m_nextPolyId = 1;
};

// Items for building designs in code: HostDesign's adders with these are the builder
// of test designs.
HostItem LineItem(std::int32_t layerId, std::int32_t width, HostPoint from, HostPoint to, std::int32_t objectType = 5);
HostItem FromToItem(HostPoint from, HostPoint to);
HostItem ArcItem(std::int32_t layerId, std::int32_t width, HostPoint centre, std::int32_t radius,
                 std::int32_t startAngle, std::int32_t endAngle);
HostItem PolyItem(std::int32_t layerId, std::vector<HostPoint> points, std::int32_t objectType = 8);
HostItem PadItem(std::int32_t layerId, std::int32_t padStyleId, HostPoint at, std::int32_t padNumber,
                 std::string pinNumber, std::int32_t netId = 0);
HostItem OtherItem(std::int32_t layerId, std::int32_t objectType, HostPoint at);

// A design about the size of a large board, made the same for every call: `components`
// components of two to eight pads each, `nets` nets joining them, and copper lines and
// from-to connections until the design has `items` items in all.
// Counts outside GeneratedDesignProblem's bounds are not allowed.
HostDesign GenerateDesign(int components = 2000, int nets = 5000, int items = 50000);
// Why GenerateDesign cannot make a design of these counts, or empty when it can.
std::string GeneratedDesignProblem(int components, int nets, int items);

}  // namespace testsupport
