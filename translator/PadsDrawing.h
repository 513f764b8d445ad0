#pragma once

#include "translator/PadsItem.h"
#include "translator/PadsPadStack.h"
#include "translator/PadsText.h"

// Piece type codes (the word that opens a piece).
namespace PadsPiece {
constexpr uint8_t Open = 0;
constexpr uint8_t Closed = 1;
constexpr uint8_t Circle = 2;
constexpr uint8_t CopOpn = 3;
constexpr uint8_t CopCls = 4;
constexpr uint8_t CopCut = 5;
constexpr uint8_t BrdCls = 6;
constexpr uint8_t BrdCir = 7;
constexpr uint8_t CopCir = 8;
constexpr uint8_t CopCco = 9;
constexpr uint8_t CirCur = 10;
constexpr uint8_t KptCls = 11;
constexpr uint8_t KptCir = 12;
}  // namespace PadsPiece

// Keepout restriction flags of a keepout piece.
namespace PadsRestriction {
constexpr int32_t Placement = 1;
constexpr int32_t Height = 2;
constexpr int32_t Routing = 4;
constexpr int32_t Copper = 8;
constexpr int32_t Vias = 16;
constexpr int32_t TestPoints = 32;
}  // namespace PadsRestriction

// Line kinds of "*LINES*" items.
namespace PadsLineKind {
constexpr uint8_t Lines = 0;
constexpr uint8_t Board = 1;
constexpr uint8_t Copper = 2;
constexpr uint8_t CopCut = 3;
constexpr uint8_t CopPour = 4;
constexpr uint8_t Keepout = 5;
constexpr uint8_t Dimension = 6;
}  // namespace PadsLineKind

// One corner of a piece. Coordinates are relative to the drawing's origin; angles in
// tenths of a degree.
class TPadsLinePrimitive : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    int32_t GetLayer() const override;
    TPADSItem* GetComplexPolygon() const override { return Owner ? Owner->GetComplexPolygon() : nullptr; }
    // The piece's width, or the design's LineWidth when the piece gives 0.
    double LineWidth() const;

    uint8_t PrimitiveKind = 0;  // 0 straight corner, 1 arc
    double X = 0;
    double Y = 0;
    double StartAngle = 0;
    double SweepAngle = 0;
    double BoxX1 = 0;
    double BoxY1 = 0;
    double BoxX2 = 0;
    double BoxY2 = 0;
};

// One piece (outline) of a drawing.
class TPadsAbstractPolygon : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    int32_t GetLayer() const override;
    TPADSItem* GetComplexPolygon() const override;
    TPadsRule* FindRule(uint8_t ruleType) const override;
    TPadsLinePrimitive* Primitive(int index) const { return Primitives.Items(index); }

    uint8_t PieceKind = 0;
    int32_t Corners = 0;
    double Width = 0;
    int32_t Layer = 0;
    std::string PinName;
    TList_AutoDestructItems<TPadsLinePrimitive> Primitives;
};

// A piece of a "*LINES*" item or a decal.
class TPadsLinePolygon : public TPadsAbstractPolygon {
public:
    using TPadsAbstractPolygon::TPadsAbstractPolygon;

    int32_t Restrictions = 0;
};

// A piece of a pour.
class TPadsPourPolygon : public TPadsAbstractPolygon {
public:
    using TPadsAbstractPolygon::TPadsAbstractPolygon;

    std::string PourPieceType;
    int32_t CornerCount = 0;
    int32_t ArcCount = 0;
};

// A drawing made of pieces and texts.
class TPadsAbstractComplexPolygon : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    TPADSItem* GetComplexPolygon() const override { return const_cast<TPadsAbstractComplexPolygon*>(this); }
    TPadsAbstractPolygon* Piece(int index) const { return Pieces.Items(index); }

    double X = 0;
    double Y = 0;
    std::string SignalName;
    int32_t PieceCount = 0;
    int32_t TextCount = 0;
    TList_AutoDestructItems<TPadsAbstractPolygon> Pieces;
    TList_AutoDestructItems<TPadsText> Texts;
};

// An item of the "*LINES*" section.
class TPADSLine : public TPadsAbstractComplexPolygon {
public:
    using TPadsAbstractComplexPolygon::TPadsAbstractComplexPolygon;

    int32_t GetLayer() const override;

    uint8_t LineKind = PadsLineKind::Lines;
};

// A "*POUR*" shape.
class TPadsPour : public TPadsAbstractComplexPolygon {
public:
    using TPadsAbstractComplexPolygon::TPadsAbstractComplexPolygon;

    std::string PourType;
    std::string PourFlags;
    std::string PourOwner;
};

// A decal (footprint).
class TPADSFootPrint : public TPadsAbstractComplexPolygon {
public:
    explicit TPADSFootPrint(TPADSItem* owner) : TPadsAbstractComplexPolygon(owner), Labels(this) {}

    int32_t GetLayer() const override { return PadsLayer::None; }
    TPadsPin* Terminal(int index) const { return Terminals.Items(index); }
    TPadStack* PadStack(int index) const { return PadStacks.Items(index); }
    // The first pad stack for `pinNumber`; null when absent.
    TPadStack* FindPadStack(int32_t pinNumber) const;

    uint8_t Units = 1;
    int32_t TerminalCount = 0;
    TList_AutoDestructItems<TPadsPin> Terminals;
    int32_t StackCount = 0;
    TList_AutoDestructItems<TPadStack> PadStacks;
    double OldHeader1 = 0;  // the three further numbers of the older decal header
    double OldHeader2 = 0;
    double OldHeader3 = 0;
    TPADSLabelList Labels;
    int32_t LabelCount = 0;
    int32_t AttributeCount = 0;  // decal libraries only
};
