/*
 * Builds PADS items in memory, so that translator tests need no design file. Each function creates
 * an item, fills in the fields it has arguments for, moves it into a list of the design or of the
 * given parent, and returns a plain pointer to it. The list owns the item from then on, so a
 * caller must not delete it. AddPart also creates the decal and part type it refers to.
 */
#pragma once

#include "translator/PadsFileStructure.h"

#include <cstdint>
#include <memory>
#include <string>

namespace testsupport {

// Small builders that add one item of a PADS design in memory, for translator tests.

inline TPadsLayer* AddLayer(TPadsFileStructure& design, int32_t number, const std::string& name,
                            const std::string& type, const std::string& plane = {})
{
    auto layer = std::make_unique<TPadsLayer>(&design.Board);
    layer->Number = number;
    layer->Name = name;
    layer->LayerType = type;
    layer->Plane = plane;
    layer->Visible = "Y";
    return design.Layers.AddPadsItemObject(name, std::move(layer));
}

inline TPadsSignal* AddSignal(TPadsFileStructure& design, const std::string& name)
{
    auto signal = std::make_unique<TPadsSignal>(&design.Board);
    // The name is stored twice, in the item and as its key in the list; the two have to agree for
    // look-ups by name.
    signal->Name = name;
    return design.Board.Signals.AddPadsItemObject(name, std::move(signal));
}

inline TPadsPinPairConnection* AddConnection(TPadsSignal& signal, const std::string& pin1 = "U1.1",
                                             const std::string& pin2 = "U2.1")
{
    auto connection = std::make_unique<TPadsPinPairConnection>(&signal);
    connection->Pin1 = pin1;
    connection->Pin2 = pin2;
    return signal.Connections.Add(std::move(connection));
}

inline TPADSFootPrint* AddDecal(TPadsFileStructure& design, const std::string& name,
                                uint8_t units = PadsUnits::Mils)
{
    auto decal = std::make_unique<TPADSFootPrint>(&design.Board);
    decal->Name = name;
    decal->Units = units;
    return design.Board.Decals.AddPadsItemObject(name, std::move(decal));
}

inline TPad* AddPad(TPadStack& stack, int32_t layer, uint8_t shape, double size, double drill = 0,
                    double length = 0)
{
    auto pad = std::make_unique<TPad>(&stack);
    pad->Layer = layer;
    pad->Shape = shape;
    pad->Size = size;
    pad->Drill = drill;
    pad->Length = length;
    return stack.Pads.Add(std::move(pad));
}

// A part `name` of part type `typeName` placed with decal `decalName`; the decal (with
// no terminals) and the part type are added when the design does not hold them yet.
inline TPadsPart* AddPart(TPadsFileStructure& design, const std::string& name, const std::string& typeName = "T",
                          const std::string& decalName = "D")
{
    // Looking first lets parts share their decal and type: adding "U1" and then "U2" with the
    // defaults leaves two parts, one "T" and one "D".
    if (!design.Board.FindDecal(decalName))
        AddDecal(design, decalName);
    if (!design.Board.PartTypes.Find(typeName)) {
        auto type = std::make_unique<TPADSPartType>(&design.Board);
        type->Name = typeName;
        // Set only for a new type. A later call with type "T" but decal "E" adds decal "E", while
        // "T" keeps naming "D".
        type->DecalNames = decalName;
        design.Board.PartTypes.AddPadsItemObject(typeName, std::move(type));
    }
    auto part = std::make_unique<TPadsPart>(&design.Board);
    part->Name = name;
    part->PartTypeRef = typeName;
    return design.Board.Parts.AddPadsItemObject(name, std::move(part));
}

}  // namespace testsupport
