/*
 * Finds what a corner, piece or drawing does not hold itself by climbing the owner chain: from
 * corner to piece to drawing, and through GetFileStructure to the design root for the default
 * width, the format and the signals. Where the chain ends early, a corner's layer falls back to
 * None, its width to 0 and a rule to null.
 */
#include "translator/PadsDrawing.h"

#include "translator/PadsFileStructure.h"

int32_t TPadsLinePrimitive::GetLayer() const
{
    // The drawing's layer goes before the piece's: corners of a board outline get AllKeepout
    // whatever layer the piece names, while a decal answers None and so leaves the choice to the
    // piece.
    if (const TPADSItem* drawing = GetComplexPolygon()) {
        const int32_t layer = drawing->GetLayer();
        if (layer != PadsLayer::None)
            return layer;
    }
    return Owner ? Owner->GetLayer() : PadsLayer::None;
}

double TPadsLinePrimitive::LineWidth() const
{
    const auto* piece = dynamic_cast<const TPadsAbstractPolygon*>(Owner);
    if (piece && piece->Width != 0)
        return piece->Width;
    const TPadsFileStructure* root = GetFileStructure(this);
    return root ? root->LineWidth : 0;
}

int32_t TPadsAbstractPolygon::GetLayer() const
{
    const bool keepout = PieceKind == PadsPiece::KptCls || PieceKind == PadsPiece::KptCir;
    // From format 14 on both codes become AllKeepout; for lower formats the stored code is
    // returned.
    if (keepout && (Layer == PadsLayer::All || Layer == PadsLayer::Inner)) {
        const TPadsFileStructure* root = GetFileStructure(this);
        if (root && root->FormatId >= 14)
            return PadsLayer::AllKeepout;
    }
    return Layer;
}

TPADSItem* TPadsAbstractPolygon::GetComplexPolygon() const
{
    return dynamic_cast<TPadsAbstractComplexPolygon*>(Owner);
}

TPadsRule* TPadsAbstractPolygon::FindRule(uint8_t ruleType) const
{
    const auto* drawing = dynamic_cast<const TPadsAbstractComplexPolygon*>(GetComplexPolygon());
    const TPadsFileStructure* root = GetFileStructure(this);
    if (!drawing || !root)
        return nullptr;
    const TPadsSignal* signal = root->Board.FindSignal(drawing->SignalName);
    return signal ? signal->FindRule(ruleType) : nullptr;
}

int32_t TPADSLine::GetLayer() const
{
    if (LineKind == PadsLineKind::Board || LineKind == PadsLineKind::Keepout)
        return PadsLayer::AllKeepout;
    return PadsLayer::None;
}

TPadStack* TPADSFootPrint::FindPadStack(int32_t pinNumber) const
{
    for (TPadStack* stack : PadStacks) {
        if (stack->PinNumber == pinNumber)
            return stack;
    }
    return nullptr;
}
