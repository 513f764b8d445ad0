#pragma once

#include "translator/PadsCam.h"
#include "translator/PadsDrawing.h"
#include "translator/PadsItem.h"
#include "translator/PadsPart.h"
#include "translator/PadsRoute.h"
#include "translator/PadsRules.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

// Unit codes of a PADS design.
namespace PadsUnits {
constexpr uint8_t Basic = 0;
constexpr uint8_t Mils = 1;
constexpr uint8_t Metric = 2;
constexpr uint8_t Inches = 3;
constexpr uint8_t Unknown = 4;
}  // namespace PadsUnits

// Colour values of a layer definition, in the file's keyword order.
struct TPadsLayerColors {
    static constexpr std::array<const char*, 13> Keywords = {
        "ROUTE", "VIA", "PAD", "COPPER", "2DLINE", "TEXT", "ERROR", "TOPCOMPONENT", "BOTTOMCOMPONENT",
        "REFDES", "PARTTYPE", "ATTRIBUTE", "KEEPOUT"};
    std::array<int32_t, 13> Values{};
};

// A layer definition of the "*MISC*" section.
class TPadsLayer : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    int32_t Number = 0;
    std::string LayerType;
    std::string Plane;
    std::string RoutingDirection;
    std::string AssociatedSilkScreen;
    std::string AssociatedPasteMask;
    std::string AssociatedSolderMask;
    std::string AssociatedAssembly;
    std::string Component;
    std::string Routable;
    std::string Visible;
    std::string Selectable;
    std::string Enabled;
    double LayerThickness = 0;
    double CopperThickness = 0;
    double Dielectric = 0;
    TPadsLayerColors Colors;
    bool HasPourOutline = false;
    bool HasRouting = false;
};

// The board and its object lists.
class TPADSPCBBoard : public TPADSItem {
public:
    explicit TPADSPCBBoard(TPADSItem* owner) : TPADSItem(owner) {}

    TPadsSignal* FindSignal(std::string_view name) const { return Signals.Find(name); }
    TPADSFootPrint* FindDecal(std::string_view name) const { return Decals.Find(name); }
    bool FindVia(std::string_view name) const { return Vias.Find(name) != nullptr; }
    // The part type named `name`, or by the part of it before its first "@".
    TPADSPartType* FindPartType(std::string_view name) const;
    // The decal a part is placed with: after "@" in its part-type reference, else the
    // entry DecalIndex of its part type's decal names; null when absent.
    TPADSFootPrint* GetPartDecal(const TPadsPart& part) const;
    // Raises MaxUsedLayer to `number` when that is above it and not above MaxLayer.
    void NoteLayer(int32_t number);
    // The via name `text` as a corner holds it, the spelling kept once by the board
    // (exactly as written: letter case and all); nothing for an empty text.
    TPadsViaName ViaSpelling(std::string_view text);

    TPadsText* Text(int index) const { return Texts.Items(index); }
    TPADSLine* Line(int index) const { return Lines.Items(index); }
    TPadsSignal* Signal(int index) const { return Signals.Items(index); }
    TPadsPour* Pour(int index) const { return Pours.Items(index); }
    TPadsPart* Part(int index) const { return Parts.Items(index); }

    int32_t MaxUsedLayer = 2;
    // The highest layer (up to 250) of the pour pieces a reader left out (see
    // TPADSReader::SetFillPiecesKept); PadsLayer::None when it left out none.
    int32_t FillPieceLayer = PadsLayer::None;

private:
    struct SpellingHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    // Declared before the lists, so that the spellings outlive every corner.
    std::unordered_set<std::string, SpellingHash, std::equal_to<>> m_viaSpellings;

public:
    TList_AutoDestructItems<TPadsText> Texts;
    TStringList_AutoDestructObjects<TPADSLine> Lines{true, true};
    TStringList_AutoDestructObjects<TPadsCluster> Clusters;
    TStringList_AutoDestructObjects<TPadsVia> Vias;
    TStringList_AutoDestructObjects<TPadsJumper> Jumpers;
    TStringList_AutoDestructObjects<TPadsSignal> Signals;
    TStringList_AutoDestructObjects<TPADSFootPrint> Decals;
    TStringList_AutoDestructObjects<TPADSPartType> PartTypes;
    TStringList_AutoDestructObjects<TPadsPart> Parts;
    TStringList_AutoDestructObjects<TPadsPour> Pours;
};

// The root of a PADS design.
class TPadsFileStructure : public TPADSItem {
public:
    TPadsFileStructure();

    void SetMaxLayerCount();
    void SetMaxAssociatedLayer();
    // Sets UnitScale for a unit code and puts the origin at 49,999.5 mils.
    void SetUnitScale(uint8_t units);
    // The first layer definition numbered `number`; null when absent.
    TPadsLayer* GetLayer(int32_t number) const;
    using TPADSItem::GetLayer;

    std::string FileName;
    uint8_t FormatId = 0;
    uint8_t Units = PadsUnits::Unknown;
    uint8_t RulesUnits = PadsUnits::Mils;
    uint8_t DisplayUnits = PadsUnits::Mils;
    double HatchGrid = 0;
    double HatchAngle = 0;
    double ThermalWidth = 0;
    int32_t ThermalFlags = 0;
    double TextHeight = 0;
    double TextWidth = 0;
    std::string ViaMode;
    double OriginX = 50000.0;
    double OriginY = 50000.0;
    double LineWidth = 0;
    double RoutedLineWidth = 0;
    TPADSPCBBoard Board;
    // File order; the name list keeps a layer out when its name is already taken.
    TStringList_AutoDestructObjects<TPadsLayer> Layers{false, false};
    TPadsRulesCollection Rules;
    TPADSCamDocumentSection CamSection;
    std::vector<std::pair<std::string, int32_t>> PlaneNets;  // net name, layer number
    double UnitScale = 10000.0;
    bool LayersLoaded = false;
    bool TeardropsFound = false;
    bool ThermalPadsFound = false;
    bool LayerPadsFound = false;
    bool RouteRulesFound = false;
    bool HighSpeedRulesFound = false;
    bool ClearanceRulesFound = false;
    bool KeepoutPlacementFound = false;
    bool KeepoutRouteFound = false;
    bool KeepoutCopperFound = false;
    std::array<bool, 19> NonPrintableFound{};
    int32_t MaxLayer = 30;
    int32_t MaxAssociatedLayer = 30;
    bool LargeLayerFile = false;
};

class TZorpPadsFileStructure : public TPadsFileStructure {
public:
    using TPadsFileStructure::TPadsFileStructure;
};
