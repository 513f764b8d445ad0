/*
 * Resolves names against the board's lists and sets the limits and scale of the design root. The
 * layer limits depend on FormatId and LargeLayerFile as they stand at the call, so both must be
 * set before; NoteLayer then reads MaxLayer through the root.
 */
#include "translator/PadsFileStructure.h"

TPADSPartType* TPADSPCBBoard::FindPartType(std::string_view name) const
{
    // Without an "@" find gives npos, and substr then keeps the whole name.
    return PartTypes.Find(name.substr(0, name.find('@')));
}

TPADSFootPrint* TPADSPCBBoard::GetPartDecal(const TPadsPart& part) const
{
    const std::size_t at = part.PartTypeRef.find('@');
    if (at != std::string::npos)
        return FindDecal(std::string_view(part.PartTypeRef).substr(at + 1));
    const TPADSPartType* type = PartTypes.Find(part.PartTypeRef);
    if (!type || part.DecalIndex < 0)
        return nullptr;
    // Colons part the names: with "A:B:C" and DecalIndex 1, one pass drops "A:" and the decal
    // looked up is "B". An index past the last name gives null.
    std::string_view names = type->DecalNames;
    for (int32_t index = 0; index < part.DecalIndex; ++index) {
        const std::size_t colon = names.find(':');
        if (colon == std::string_view::npos)
            return nullptr;
        names.remove_prefix(colon + 1);
    }
    return FindDecal(names.substr(0, names.find(':')));
}

TPadsViaName TPADSPCBBoard::ViaSpelling(std::string_view text)
{
    if (text.empty())
        return {};
    // Elements of an unordered_set keep their address when it grows, so a pointer given out
    // earlier survives later insertions.
    auto found = m_viaSpellings.find(text);
    if (found == m_viaSpellings.end())
        found = m_viaSpellings.emplace(text).first;
    return TPadsViaName(&*found);
}

void TPADSPCBBoard::NoteLayer(int32_t number)
{
    // Most objects lie on a layer already noted: the design root is looked up only for a higher one.
    if (number <= MaxUsedLayer)
        return;
    const TPadsFileStructure* root = GetFileStructure(this);
    const int32_t maxLayer = root ? root->MaxLayer : 30;
    if (number <= maxLayer)
        MaxUsedLayer = number;
}

TPadsFileStructure::TPadsFileStructure()
    : TPADSItem(nullptr), Board(this), Rules(this), CamSection(this)
{
}

void TPadsFileStructure::SetMaxLayerCount()
{
    MaxLayer = (FormatId >= 16 && LargeLayerFile) ? 250 : 30;
}

void TPadsFileStructure::SetMaxAssociatedLayer()
{
    MaxAssociatedLayer = (FormatId >= 16 && LargeLayerFile) ? 64 : 30;
}

void TPadsFileStructure::SetUnitScale(uint8_t units)
{
    // 10000 x mils per design unit.
    static constexpr double kScales[] = {0.26246719160104987, 10000.0, 393700.7874015748, 10000000.0, 10000.0};
    if (units < std::size(kScales))
        UnitScale = kScales[units];
    // For mils 499995000 / 10000 gives 49999.5. A code past the table keeps the earlier scale, and
    // the origin is worked out from that.
    OriginX = 499995000.0 / UnitScale;
    OriginY = OriginX;
}

TPadsLayer* TPadsFileStructure::GetLayer(int32_t number) const
{
    for (TPadsLayer* layer : Layers) {
        if (layer->Number == number)
            return layer;
    }
    return nullptr;
}
