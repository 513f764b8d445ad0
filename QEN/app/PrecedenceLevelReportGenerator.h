#pragma once

#include "QEN/app/QenReportsGenerator.h"

#include <utility>
#include <vector>

class LayerRulesMgr;

// The attributes of the design's objects level by level (design, layers, net classes,
// nets, class pairs, rooms, components); net classes, nets and class pairs also list
// their per-layer rules, layer by layer.
class PrecedenceLevelReportGenerator : public QenReportsGenerator {
public:
    static constexpr int kSuffixId = 21096;
    static constexpr int kTitleId = 21101;
    static constexpr int kNoRowsId = 21187;
    static constexpr int kDesignId = 21155;
    static constexpr int kLayersId = 21158;
    static constexpr int kNetClassesId = 21161;
    static constexpr int kNetsId = 21160;
    static constexpr int kClassToClassId = 21147;
    static constexpr int kRoomsId = 21167;
    static constexpr int kComponentsId = 21149;
    static constexpr int kLevelTitleId = 21165;
    static constexpr int kObjectTitleId = 21166;

    PrecedenceLevelReportGenerator() = default;
    ~PrecedenceLevelReportGenerator() override = default;

    void WriteReport() override;
    void WriteReportAlternate() override;
    bool Run() override;

    void CollectDesignAttrLines(RowList& out);
    void ListLayerNames();
    void ListNetClassNames();
    void ListNetNames();
    void ListClassPairNames();
    void ListRoomNames();
    void ListComponentNames();

private:
    // One object of a level: its own formatted lines and, for the objects that have
    // per-layer rules, each layer's name with its lines.
    struct Entry {
        AString name;
        RowList own;
        bool hasLayerRules = false;
        std::vector<std::pair<AString, RowList>> layers;
    };
    struct Level {
        int id = 0;
        std::vector<Entry> entries;
    };

    // Every level's objects with their lines in the present form, in report order.
    std::vector<Level> CollectLevels();
    void GatherLayers(const LayerRulesMgr* rules, Entry& entry);
    void WriteLevelText(const Level& level);
    void WriteLevelData(const Level& level);

    bool anyHeading = false;
};
