/*
 * Turns a JSON text into a HostDesign, checking values on the way and stopping at the first fault.
 * LoadDesignFixture reads a file and hands its bytes to ParseDesignFixture, which runs a
 * FixtureReader over a local design and moves that into the caller's on success. The reader goes
 * section by section; later sections look up by name or id what earlier ones put into the same
 * design, so their order matters. A fault is thrown as a FixtureError from whatever depth it is
 * found at, and ParseDesignFixture turns it into false and the text in *error.
 */
#include "testhost/program/DesignFixture.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace testsupport {

namespace {

// A fault in the fixture, with the place it was found.
struct FixtureError {
    // Built by Fail as place, colon and fault, for example "nets[2].id: a number is expected".
    std::string message;
};

// Walks the fixture once and fills the design it was given, which must outlive it. The static
// helpers need the JSON alone; Rules, Item, NetId and ClassId also search the design as read so
// far. After a throw the design is half filled and has to be dropped, as ParseDesignFixture does
// with its local one.
class FixtureReader {
public:
    explicit FixtureReader(HostDesign& design) : m_design(design) {}

    void Read(const QJsonObject& root);

private:
    static std::int32_t Int(const QJsonObject& object, const char* key, const std::string& where,
                            std::int32_t fallback = 0);
    static std::string Text(const QJsonObject& object, const char* key, const std::string& where,
                            const std::string& fallback = {});
    static QJsonArray Array(const QJsonObject& object, const char* key, const std::string& where);
    static QJsonObject Object(const QJsonValue& value, const std::string& where);
    static HostPoint Point(const QJsonObject& object, const char* key, const std::string& where);
    static std::int32_t IntOf(const QJsonValue& value, const std::string& where);
    static std::int32_t DesignUnit(const QJsonObject& object, const std::string& where);
    template <typename ReadOne>
    static void Each(const QJsonObject& object, const char* key, const std::string& where, ReadOne readOne);

    std::vector<HostAttribute> Attributes(const QJsonObject& object, const std::string& where);
    std::vector<HostLayerRule> Rules(const QJsonObject& object, const std::string& where);
    HostItem Item(const QJsonObject& object, const std::string& where);
    std::int32_t NetId(const std::string& name, const std::string& where);
    std::int32_t ClassId(const std::string& name, const std::string& where);

    void ReadDesign(const QJsonObject& root);
    void ReadLayers(const QJsonObject& root);
    void ReadPadStyles(const QJsonObject& root);
    void ReadNets(const QJsonObject& root);
    void ReadComponents(const QJsonObject& root);
    void ReadItems(const QJsonObject& root);
    void ReadNetClasses(const QJsonObject& root);
    void ReadRooms(const QJsonObject& root);

    HostDesign& m_design;
};

// Throws instead of returning an error, which lets the readers be nested inside initializer lists
// and calls. Since it never returns, a function with a result, such as DesignUnit, may end on it.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw FixtureError {where + ": " + what};
}

std::string At(const std::string& where, int index)
{
    return where + "[" + std::to_string(index) + "]";
}

std::int32_t FixtureReader::IntOf(const QJsonValue& value, const std::string& where)
{
    if (!value.isDouble())
        Fail(where, "a number is expected");
    const double number = value.toDouble();
    // 3.0 passes as 3, while 2.5 and 2147483648 are refused. The range has to be checked before
    // the cast, because converting a double outside the range of the target type is undefined.
    if (number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        Fail(where, "a whole number of 32 bits is expected");
    return static_cast<std::int32_t>(number);
}

// The design's unit, by its name or (a unit no name gives, for a host of another kind)
// its exchange code, answered as it is.
std::int32_t FixtureReader::DesignUnit(const QJsonObject& object, const std::string& where)
{
    struct Named {
        const char* name;
        std::int32_t code;
    };
    static constexpr Named kUnits[] = {{"mil", 1}, {"mm", 2}, {"cm", 3}, {"inch", 4}, {"app", 5}};
    const QJsonValue value = object.value(QLatin1String("unit"));
    // A number skips the table: 9 comes back as 9, although no row has it.
    if (value.isDouble())
        return IntOf(value, where + ".unit");
    const std::string name = Text(object, "unit", where, "mil");
    // Names are compared exactly, so "MM" matches no row and ends in the Fail below.
    for (const Named& unit : kUnits) {
        if (name == unit.name)
            return unit.code;
    }
    Fail(where + ".unit", "\"mil\", \"mm\", \"cm\", \"inch\", \"app\" or an exchange unit code is expected");
}

std::int32_t FixtureReader::Int(const QJsonObject& object, const char* key, const std::string& where,
                                std::int32_t fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Qt gives an undefined value for a missing key. A key set to null is present, so it goes on
    // to IntOf and fails there.
    if (value.isUndefined())
        return fallback;
    return IntOf(value, where + "." + key);
}

std::string FixtureReader::Text(const QJsonObject& object, const char* key, const std::string& where,
                                const std::string& fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isString())
        Fail(where + "." + key, "a text is expected");
    // Texts of the suite are single bytes: a fixture's text is taken as Latin-1.
    const QByteArray bytes = value.toString().toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A missing list reads as an empty one, so Each and the loops over points, grids or nets do
// nothing for it.
QJsonArray FixtureReader::Array(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return {};
    if (!value.isArray())
        Fail(where + "." + key, "a list is expected");
    return value.toArray();
}

QJsonObject FixtureReader::Object(const QJsonValue& value, const std::string& where)
{
    if (!value.isObject())
        Fail(where, "an object is expected");
    return value.toObject();
}

// Reads each object of the list `key`, with its place ("nets[2]", "nets[2].items[0]").
template <typename ReadOne>
void FixtureReader::Each(const QJsonObject& object, const char* key, const std::string& where, ReadOne readOne)
{
    const QJsonArray list = Array(object, key, where);
    // A top-level section passes an empty place; without this case its entries would be called
    // ".nets[0]" instead of "nets[0]".
    const std::string prefix = where.empty() ? std::string(key) : where + "." + key;
    for (int i = 0; i < list.size(); ++i) {
        const std::string place = At(prefix, i);
        readOne(Object(list[i], place), place);
    }
}

HostPoint FixtureReader::Point(const QJsonObject& object, const char* key, const std::string& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing point is a default HostPoint and no fault, so an item may leave out "to".
    if (value.isUndefined())
        return {};
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2)
        Fail(where + "." + key, "a point [x, y] is expected");
    return {IntOf(pair[0], where + "." + key), IntOf(pair[1], where + "." + key)};
}

std::vector<HostAttribute> FixtureReader::Attributes(const QJsonObject& object, const std::string& where)
{
    std::vector<HostAttribute> attributes;
    Each(object, "attributes", where, [&](const QJsonObject& a, const std::string& place) {
        HostAttribute attribute {0, Text(a, "name", place), Text(a, "value", place), Text(a, "formula", place),
                                 Text(a, "text", place), Int(a, "unit", place)};
        // A missing name reads as empty and is refused here too. The other members may be left out
        // and become empty texts or 0.
        if (attribute.name.empty())
            Fail(place, "an attribute needs a name");
        // A host holds two of a name that differ in letter case, as a list a client never
        // made may: the fixture gives it both.
        attributes.push_back(std::move(attribute));
    });
    return attributes;
}

// Reads the rules of a net, a net class or a class pair. A rule names its layer by text, so the
// layers must be in the design before; with none read, any rule fails.
std::vector<HostLayerRule> FixtureReader::Rules(const QJsonObject& object, const std::string& where)
{
    std::vector<HostLayerRule> rules;
    Each(object, "layerRules", where, [&](const QJsonObject& r, const std::string& place) {
        HostLayerRule rule {Text(r, "layer", place), Attributes(r, place)};
        bool known = false;
        for (const auto& [id, layer] : m_design.layers)
            known = known || HostNamesEqual(layer.name, rule.layerName);
        if (!known)
            Fail(place, "no layer is named \"" + rule.layerName + "\"");
        rules.push_back(std::move(rule));
    });
    return rules;
}

std::int32_t FixtureReader::NetId(const std::string& name, const std::string& where)
{
    // An empty name stands for no net and gives 0, so an item without "net" is accepted. A name
    // that is given must be known.
    if (name.empty())
        return 0;
    const HostNet* net = m_design.FindNetByName(name);
    if (net == nullptr)
        Fail(where, "no net is named \"" + name + "\"");
    return net->id;
}

// Has no shortcut for an empty name, unlike NetId: whatever is passed has to be found.
std::int32_t FixtureReader::ClassId(const std::string& name, const std::string& where)
{
    const HostNetClass* netClass = m_design.FindNetClassByName(name);
    if (netClass == nullptr)
        Fail(where, "no net class is named \"" + name + "\"");
    return netClass->id;
}

// The object types an item of each form may travel with, and the one it gets when
// the fixture names none.
struct FormTypes {
    const char* kind;
    HostItemForm form;
    // Used when the item has no "type". The default must pass the allowed list as well, so the 0
    // of the "other" row, which is not in its list, forces such an item to give its type.
    std::int32_t objectType;
    std::initializer_list<std::int32_t> allowed;
};
// "line" and "fromto" share form and list and differ in the default alone, 5 against 6; so do
// "poly" and "keepout", 8 against 21. A new kind needs a row here and its name in the message in
// Item.
const FormTypes kForms[] = {
    {"line", HostItemForm::Line, 5, {5, 6, 20}},
    {"fromto", HostItemForm::Line, 6, {5, 6, 20}},
    {"arc", HostItemForm::Arc, 7, {7}},
    {"poly", HostItemForm::Poly, 8, {8, 52, 73, 21, 29, 51, 53}},
    {"keepout", HostItemForm::Poly, 21, {8, 52, 73, 21, 29, 51, 53}},
    {"pad", HostItemForm::Pad, 3, {3}},
    // Pins, points, tables, diagrams, texts, pours and vias.
    {"other", HostItemForm::Other, 0, {2, 39, 16, 17, 18, 40, 48, 75, 58, 61, 62, 63, 64, 65, 66, 74, 13, 11, 4}},
};

// Reads one item of any form without adding it to the design; the caller decides where it goes.
// Keys are read whether or not the form uses them, and missing numbers and texts become 0 or
// empty.
HostItem FixtureReader::Item(const QJsonObject& o, const std::string& where)
{
    const std::string kind = Text(o, "kind", where);
    const FormTypes* form = nullptr;
    for (const FormTypes& row : kForms)
        if (kind == row.kind)
            form = &row;
    if (form == nullptr)
        Fail(where + ".kind", "\"" + kind + "\" is none of line, fromto, arc, poly, keepout, pad, other");
    HostItem item;
    item.form = form->form;
    // A type in the fixture overrides the default of the kind: "line" with type 20 is taken, with
    // type 7 it is refused below.
    item.objectType = Int(o, "type", where, form->objectType);
    bool allowed = false;
    for (const std::int32_t type : form->allowed)
        allowed = allowed || type == item.objectType;
    if (!allowed)
        Fail(where + ".type", "object type " + std::to_string(item.objectType) + " is not a type of " + kind + " items");
    item.layerId = Int(o, "layer", where);
    // Layer 0, which a missing key also gives, means no layer and is not looked up.
    if (item.layerId != 0 && m_design.FindLayer(item.layerId) == nullptr)
        Fail(where + ".layer", "no layer has id " + std::to_string(item.layerId));
    item.netId = NetId(Text(o, "net", where), where + ".net");
    item.width = Int(o, "width", where);
    // The key of the first point depends on the form, and the other two keys are not looked at: a
    // pad with "from" but no "at" keeps a default position.
    const char* place = form->form == HostItemForm::Arc ? "centre"
                        : form->form == HostItemForm::Pad || form->form == HostItemForm::Other ? "at"
                                                                                                : "from";
    const HostPoint first = Point(o, place, where);
    const HostPoint second = Point(o, "to", where);
    item.x1 = first.x;
    item.y1 = first.y;
    item.x2 = second.x;
    item.y2 = second.y;
    item.radius = Int(o, "radius", where);
    item.startAngle = Int(o, "start", where);
    item.endAngle = Int(o, "end", where);
    item.polyId = Int(o, "id", where);
    const QJsonArray points = Array(o, "points", where);
    for (int i = 0; i < points.size(); ++i) {
        const QJsonArray pair = points[i].toArray();
        if (!points[i].isArray() || pair.size() != 2)
            Fail(At(where + ".points", i), "a point [x, y] is expected");
        item.points.push_back({IntOf(pair[0], At(where + ".points", i)), IntOf(pair[1], At(where + ".points", i))});
    }
    item.padStyleId = Int(o, "style", where);
    // Pads alone need a known style. A pad without "style" has id 0, which ReadPadStyles does not
    // admit, so it fails here.
    if (form->form == HostItemForm::Pad && m_design.padStyles.count(item.padStyleId) == 0)
        Fail(where + ".style", "no pad style has id " + std::to_string(item.padStyleId));
    item.rotation = Int(o, "rotation", where);
    item.flipped = Int(o, "flipped", where);
    item.pinNumber = Text(o, "pin", where);
    item.padNumber = Int(o, "number", where);
    item.partNumber = Int(o, "part", where);
    item.symbolPinNumber = Int(o, "symbolPin", where);
    item.gateEquivalence = Int(o, "gateEquivalence", where);
    item.pinEquivalence = Int(o, "pinEquivalence", where);
    item.electricalType = Int(o, "electricalType", where);
    return item;
}

// Without a "design" section the info keeps the defaults of HostDesign. With one, even an empty
// one, the fields read here are written: unitCode and primaryGridInUse become 1 and the other
// missing numbers 0.
void FixtureReader::ReadDesign(const QJsonObject& root)
{
    const std::string where = "design";
    const QJsonValue value = root.value(QLatin1String("design"));
    if (value.isUndefined())
        return;
    const QJsonObject o = Object(value, where);
    HostDesignInfo& info = m_design.info;
    info.name = Text(o, "name", where);
    info.width = Int(o, "width", where);
    info.height = Int(o, "height", where);
    info.primaryGrid = Int(o, "primaryGrid", where);
    info.alternateGrid = Int(o, "alternateGrid", where);
    info.primaryGridInUse = Int(o, "primaryGridInUse", where, 1);
    info.unitCode = DesignUnit(o, where);
    const HostPoint origin = Point(o, "origin", where);
    info.originX = origin.x;
    info.originY = origin.y;
    info.viewRotation = Int(o, "viewRotation", where);
    for (HostAttribute& attribute : Attributes(o, where))
        m_design.AppendAttribute(m_design.attributes, std::move(attribute));
    const QJsonArray grids = Array(o, "grids", where);
    // A plain loop and not Each, because the position is the fallback index: the third grid
    // without "index" gets 2.
    for (int i = 0; i < grids.size(); ++i) {
        const QJsonObject g = Object(grids[i], At(where + ".grids", i));
        m_design.grids.push_back({Int(g, "index", At(where + ".grids", i), i), Text(g, "text", At(where + ".grids", i))});
    }
}

void FixtureReader::ReadLayers(const QJsonObject& root)
{
    Each(root, "layers", "", [&](const QJsonObject& o, const std::string& where) {
        HostLayer layer {Int(o, "id", where), Text(o, "name", where), Int(o, "type", where), Attributes(o, where)};
        if (m_design.AddLayer(std::move(layer)) == 0)
            Fail(where, "a layer needs an id above 0 and a name, both unique");
    });
}

void FixtureReader::ReadPadStyles(const QJsonObject& root)
{
    Each(root, "padStyles", "", [&](const QJsonObject& o, const std::string& where) {
        HostPadStyle style;
        style.id = Int(o, "id", where);
        style.styleKind = Int(o, "kind", where, 24);
        style.name = Text(o, "name", where);
        style.value = Int(o, "value", where);
        // Checked here because the style goes straight into the map, where emplace would silently
        // keep the first of two styles with the same id.
        if (style.id <= 0 || m_design.padStyles.count(style.id) != 0)
            Fail(where, "a pad style needs a unique id above 0");
        Each(o, "shapes", where, [&](const QJsonObject& shape, const std::string& place) {
            // The layer number is the key, so a second shape for a layer replaces the first. It is
            // not looked up among the design's layers.
            style.shapes[Int(shape, "layer", place)] = {Int(shape, "type", place), Int(shape, "width", place),
                                                        Int(shape, "height", place), Int(shape, "size", place)};
        });
        m_design.padStyles.emplace(style.id, std::move(style));
    });
}

void FixtureReader::ReadNets(const QJsonObject& root)
{
    Each(root, "nets", "", [&](const QJsonObject& o, const std::string& where) {
        HostNet net;
        net.id = Int(o, "id", where);
        net.name = Text(o, "name", where);
        // -1 marks a length that was not given, so a given 0 stays 0. Any negative length is
        // replaced by the measured one.
        net.copperLength = Int(o, "length", where, -1);
        net.displayFlag = Int(o, "displayFlag", where);
        net.attributes = Attributes(o, where);
        net.layerRules = Rules(o, where);
        // The net is added before its items, because they carry the id it returns. From here on it
        // is reached through m_design.nets, as the local one has been moved away.
        const std::int32_t id = m_design.AddNet(std::move(net));
        if (id == 0)
            Fail(where, "a net needs a unique name and id");
        // Summed as a double and rounded once at the end, so the fractions of many lines are not
        // lost one by one. The sum is capped at 2147483647 before the cast, which would be
        // undefined for a larger value.
        double length = 0;
        Each(o, "items", where, [&](const QJsonObject& itemObject, const std::string& place) {
            HostItem item = Item(itemObject, place);
            // The enclosing net wins over a "net" of the item, though Item still looks that name
            // up and fails if it is unknown.
            item.netId = id;
            // Type 5 alone counts, so a "fromto" item of type 6 adds nothing. A line from [0, 0]
            // to [3, 4] adds 5. Subtracting as doubles avoids integer overflow for points far
            // apart.
            if (item.form == HostItemForm::Line && item.objectType == 5)
                length += std::hypot(double(item.x2) - item.x1, double(item.y2) - item.y1);
            if (m_design.AddItem(std::move(item)) == 0)
                Fail(place, "no polygon id is left for the item");
        });
        // Without a length of its own, a net measures its copper lines.
        if (m_design.nets[id].copperLength < 0)
            m_design.nets[id].copperLength = static_cast<std::int32_t>(std::min(std::round(length), 2147483647.0));
    });
}

// Collects a whole component with its pins, graphics and pads and adds it in one step at the end.
// Its pads may name nets and must name pad styles, so both have to be read before.
void FixtureReader::ReadComponents(const QJsonObject& root)
{
    Each(root, "components", "", [&](const QJsonObject& o, const std::string& where) {
        HostComponent c;
        c.componentId = Int(o, "id", where);
        c.refDes = Text(o, "refDes", where);
        c.typeName = Text(o, "type", where);
        c.value = Text(o, "value", where);
        c.patternName = Text(o, "pattern", where);
        const HostPoint at = Point(o, "at", where);
        c.x = at.x;
        c.y = at.y;
        c.rotation = Int(o, "rotation", where);
        c.typeCount = Int(o, "typeCount", where);
        c.alphaPartNumbering = Int(o, "alphaPartNumbering", where);
        c.flipped = Int(o, "flipped", where);
        c.heterogeneous = Int(o, "heterogeneous", where);
        c.fixed = Int(o, "fixed", where);
        c.graphicName = Text(o, "graphic", where);
        c.defaultGraphicName = Text(o, "defaultGraphic", where, c.graphicName);
        c.orientationGraphics = Int(o, "orientationGraphics", where);
        c.attributes = Attributes(o, where);
        Each(o, "pins", where, [&](const QJsonObject& pin, const std::string& place) {
            c.pins.push_back({Text(pin, "designator", place), Int(pin, "part", place), Int(pin, "symbolPin", place),
                              Int(pin, "padNumber", place), Int(pin, "gateEquivalence", place),
                              Int(pin, "pinEquivalence", place), Int(pin, "electricalType", place)});
        });
        Each(o, "graphics", where, [&](const QJsonObject& graphic, const std::string& place) {
            HostGraphic built {Text(graphic, "name", place), {}, {}};
            // These items pass the same checks as those of the design but stay inside the graphic;
            // AddItem does not see them.
            Each(graphic, "items", place, [&](const QJsonObject& item, const std::string& at) {
                built.items.push_back(Item(item, at));
            });
            // Here "kind" must be spelt out, unlike in the component's own pads below.
            Each(graphic, "pads", place, [&](const QJsonObject& pad, const std::string& at) {
                built.pads.push_back(Item(pad, at));
            });
            c.graphics.push_back(std::move(built));
        });
        const QJsonValue orientations = o.value(QLatin1String("orientations"));
        if (!orientations.isUndefined()) {
            const QJsonArray names = orientations.toArray();
            if (!orientations.isArray() || names.size() > 8)
                Fail(where + ".orientations", "a list of at most 8 graphic names (or null) is expected");
            // Name k goes to slot k, and the limit above keeps k within 0 to 7. A null leaves its
            // slot untouched, as do the slots past a short list: ["A", null, "B"] fills 0 and 2.
            for (int k = 0; k < names.size(); ++k)
                if (names[k].isString())
                    c.orientationGraphicNames[k] = names[k].toString().toLatin1().toStdString();
        }
        std::vector<HostItem> pads;
        Each(o, "pads", where, [&](const QJsonObject& padObject, const std::string& place) {
            // A copy, since the object handed over is const and may need a kind put in.
            QJsonObject pad = padObject;
            if (!pad.contains(QLatin1String("kind")))
                pad.insert(QLatin1String("kind"), QLatin1String("pad"));
            pads.push_back(Item(pad, place));
            // A fixture may still give a kind of its own, and one like "line" passes Item, so the
            // form is checked afterwards.
            if (pads.back().form != HostItemForm::Pad)
                Fail(place, "a component's pad is expected");
        });
        if (c.refDes.empty() || m_design.AddComponent(std::move(c), std::move(pads)) == 0)
            Fail(where, "a component needs a reference designator no other has");
    });
}

void FixtureReader::ReadItems(const QJsonObject& root)
{
    // A free item joins a net through its own "net" name. Its length is not added to that net's
    // copper length here, which ReadNets has settled already.
    Each(root, "items", "", [&](const QJsonObject& o, const std::string& where) {
        if (m_design.AddItem(Item(o, where)) == 0)
            Fail(where, "no polygon id is left for the item");
    });
}

// Reads two sections, all classes first and then the pairs, so that a pair can name any class
// whatever the order in the fixture.
void FixtureReader::ReadNetClasses(const QJsonObject& root)
{
    Each(root, "netClasses", "", [&](const QJsonObject& o, const std::string& where) {
        HostNetClass netClass;
        netClass.id = Int(o, "id", where);
        netClass.name = Text(o, "name", where);
        const QJsonArray nets = Array(o, "nets", where);
        for (int n = 0; n < nets.size(); ++n)
            netClass.nets.push_back(NetId(nets[n].toString().toLatin1().toStdString(), At(where + ".nets", n)));
        netClass.attributes = Attributes(o, where);
        netClass.layerRules = Rules(o, where);
        if (m_design.AddNetClass(std::move(netClass)) == 0)
            Fail(where, "a net class needs a unique name and id");
    });
    Each(root, "classToClass", "", [&](const QJsonObject& o, const std::string& where) {
        const QJsonArray classes = Array(o, "classes", where);
        if (classes.size() != 2)
            Fail(where + ".classes", "two net class names are expected");
        HostClassToClass pair {ClassId(classes[0].toString().toLatin1().toStdString(), where + ".classes"),
                               ClassId(classes[1].toString().toLatin1().toStdString(), where + ".classes"),
                               Attributes(o, where), Rules(o, where)};
        if (m_design.AddClassToClass(std::move(pair)) == 0)
            Fail(where, "the two net classes have a rule pair already");
    });
}

// A room names its components by reference designator and keeps their serials, so ReadComponents
// must have run. The two corners are stored as given, without sorting.
void FixtureReader::ReadRooms(const QJsonObject& root)
{
    Each(root, "rooms", "", [&](const QJsonObject& o, const std::string& where) {
        HostRoom room;
        room.id = Int(o, "id", where);
        room.name = Text(o, "name", where);
        const HostPoint first = Point(o, "from", where);
        const HostPoint second = Point(o, "to", where);
        room.x1 = first.x;
        room.y1 = first.y;
        room.x2 = second.x;
        room.y2 = second.y;
        room.side = Int(o, "side", where, 1);
        const QJsonArray members = Array(o, "components", where);
        for (int k = 0; k < members.size(); ++k) {
            const std::string refDes = members[k].toString().toLatin1().toStdString();
            const std::int32_t serial = m_design.FindComponentSerial(refDes);
            if (serial == 0)
                Fail(At(where + ".components", k), "no component is named \"" + refDes + "\"");
            room.components.push_back(serial);
        }
        room.attributes = Attributes(o, where);
        if (m_design.AddRoom(std::move(room)) == 0)
            Fail(where, "a room needs a name and a unique id");
    });
}

void FixtureReader::Read(const QJsonObject& root)
{
    // Definitions first, then what refers to them.
    ReadDesign(root);
    ReadLayers(root);
    // Before the nets and components, whose pads have to name a style that exists.
    ReadPadStyles(root);
    // Before whatever names a net: component pads, free items and net classes.
    ReadNets(root);
    ReadComponents(root);
    ReadItems(root);
    ReadNetClasses(root);
    ReadRooms(root);
}

}  // namespace

bool ParseDesignFixture(const std::string& json, HostDesign* design, std::string* error)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = "at byte " + std::to_string(parseError.offset) + ": " + parseError.errorString().toStdString();
        return false;
    }
    // A list at the top is valid JSON but has no sections to look up by name.
    if (!document.isObject()) {
        *error = "the fixture is not a JSON object";
        return false;
    }
    // Filled in place of *design, so a fault half-way cannot leave the caller with a mix of old
    // and new; the move at the end replaces the design as a whole.
    HostDesign read;
    try {
        FixtureReader(read).Read(document.object());
    } catch (const FixtureError& fault) {
        *error = fault.message;
        return false;
    }
    *design = std::move(read);
    return true;
}

bool LoadDesignFixture(const std::string& path, HostDesign* design, std::string* error)
{
    QFile file(QString::fromLocal8Bit(path.c_str()));
    // Opened without text mode, so the bytes reach the parser unchanged and the byte offset in a
    // syntax fault fits the file.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot open \"" + path + "\": " + file.errorString().toStdString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The path goes in front of the fault, as in "a.json: nets[2].id: a number is expected".
    if (!ParseDesignFixture(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), design, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace testsupport
