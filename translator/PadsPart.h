#pragma once

#include "translator/PadsItem.h"
#include "translator/PadsText.h"

class TPADSPartType : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    // The pin name at `index` counting from 1; empty outside the list.
    std::string PinName(int index) const
    {
        if (index < 1 || index > static_cast<int>(PinNames.size()))
            return {};
        return PinNames[static_cast<std::size_t>(index - 1)];
    }

    std::string DecalNames;  // the type's decal names joined by ":"
    uint8_t TypeUnits = 1;
    // File order, duplicates kept: a pin's position is its pin number.
    std::vector<std::string> PinNames;
    std::string Family;
    int32_t GateCount = 0;
    int32_t SignalPinCount = 0;
    int32_t PinNameCount = 0;
    int32_t FurtherCount = 0;
    int32_t AttributeCount = 0;
};

// Base of parts and jumpers: a placed item with attribute labels.
class TPadsLabeledItem : public TPADSItem {
public:
    explicit TPadsLabeledItem(TPADSItem* owner) : TPADSItem(owner), Labels(this) {}

    double X = 0;
    double Y = 0;
    double Rotation = 0;
    int32_t LabelCount = 0;
    TPADSLabelList Labels;
};

// A placed part; Name is its reference designator.
class TPadsPart : public TPadsLabeledItem {
public:
    using TPadsLabeledItem::TPadsLabeledItem;

    std::string PartTypeRef;  // a part-type name, or part type "@" decal
    bool Glued = false;
    bool Mirrored = false;
    int32_t DecalIndex = 0;  // alternate decal of the part type, from 0
    // The further values of the part line, in the order they are read.
    int32_t PartInt1 = 0;
    int32_t PartInt2 = 0;
    int32_t PartInt3 = 0;
    double PartNumber1 = 0;
    double PartNumber2 = 0;
    double PartNumber3 = 0;
    std::string PartString;
};

class TPadsJumper : public TPadsLabeledItem {
public:
    using TPadsLabeledItem::TPadsLabeledItem;

    std::string JumperString;
    double JumperNumber1 = 0;
    double JumperNumber2 = 0;
    double JumperNumber3 = 0;
    std::string OptionalString1;
    std::string OptionalString2;
};
