#pragma once

#include "QEN/app/QenReportsGenerator.h"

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
    // One object's own lines and per-layer lines, for both forms.
    struct ObjectLines {
        RowList own;
        std::vector<std::pair<std::string, RowList>> layers;
        bool hasLayers = false;
    };
    ObjectLines NetClassLines(const char* name, bool* printable);
    ObjectLines NetLines(const char* name, bool* printable);
    ObjectLines ClassPairLines(const char* name, bool* printable, bool dataForm);
    void GatherLayerLines(const LayerRulesMgr* rules, ObjectLines& lines);
    // Text form: the level's heading when due, the object and its lines.
    void WriteLevelHeading(int levelId);
    void WriteObjectText(const char* name, const ObjectLines& lines);
    void WriteObjectData(int levelId, const char* name, const ObjectLines& lines);

    bool anyHeading = false;
    bool levelHeading = false;
};
