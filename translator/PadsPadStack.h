#pragma once

#include "translator/PadsItem.h"

// Pad shape codes.
namespace PadsShape {
constexpr uint8_t Round = 0;
constexpr uint8_t Square = 1;
constexpr uint8_t Annular = 2;
constexpr uint8_t Odd = 3;
constexpr uint8_t OvalFinger = 4;
constexpr uint8_t RectangleFinger = 5;
constexpr uint8_t RoundThermal = 6;
constexpr uint8_t SquareThermal = 7;
constexpr uint8_t RoundAntiPad = 8;
constexpr uint8_t SquareAntiPad = 9;
}  // namespace PadsShape

// Pad-stack layers: -2 top, -1 inner layers, 0 bottom, a positive number for one layer;
// the pad-style writer gives plane pads -3.
namespace PadsPadLayer {
constexpr int32_t Plane = -3;
constexpr int32_t Top = -2;
constexpr int32_t Inner = -1;
constexpr int32_t Bottom = 0;
}  // namespace PadsPadLayer

// One layer of a pad stack.
class TPad : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    int32_t Layer = 0;
    double Length = 0;  // finger length, or outside diameter of a thermal
    double Drill = 0;
    std::string DrillDesignator;
    bool Plated = true;
    uint8_t Shape = PadsShape::Round;
    double Rotation = 0;
    double Size = 0;  // pad width, or inside diameter of a thermal
    double Offset = 0;
    int32_t SpokeCount = 0;
    double SpokeAngle = 0;
    double SpokeWidth = 0;
};

class TPadStack : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    TPADSItem* GetComplexPolygon() const override { return Owner ? Owner->GetComplexPolygon() : nullptr; }
    // The hole size: the drill of the first pad on the top layer; 0 when there is none.
    virtual double GetSize() const;

    // The first pad on `layer`; null when absent.
    TPad* FindPad(int32_t layer) const;
    TPad* Pad(int index) const { return Pads.Items(index); }
    // The rotation that stands for the whole stack when stacks are compared.
    double StackRotation() const;

    int32_t PinNumber = 0;  // 0 for the default stack of all terminals
    int32_t LayerCount = 0;
    TList_AutoDestructItems<TPad> Pads;
};

namespace PadsViaKind {
constexpr uint8_t Legacy = 0;   // defined inside a decal section of an older file
constexpr uint8_t Section = 1;  // from the "*VIA*" section
}  // namespace PadsViaKind

class TPadsVia : public TPadStack {
public:
    using TPadStack::TPadStack;

    // `ViaDrill`; a via that gives no drill of its own takes the smallest non-zero
    // drill of its pads (0 when none has one).
    double GetSize() const override;
    int32_t DrillEndLayer() const { return FirstDrillLayer == 0 ? PadsLayer::Bottom : FirstDrillLayer; }
    int32_t DrillStartLayer() const { return SecondDrillLayer == 0 ? PadsLayer::Top : SecondDrillLayer; }

    uint8_t ViaKind = PadsViaKind::Section;
    double ViaDrill = 0;
    int32_t FirstDrillLayer = PadsLayer::Top;
    int32_t SecondDrillLayer = PadsLayer::Bottom;
};

// A terminal of a decal.
class TPadsPin : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    double X = 0;
    double Y = 0;
    int32_t PinNumber = 0;  // position in the decal, from 1
    double NameX = 0;
    double NameY = 0;
};
