#pragma once

#include "QEN/app/QenReportsGenerator.h"

// Every net class with the nets that belong to it.
class NetClassesReportGenerator : public QenReportsGenerator {
public:
    static constexpr int kSuffixId = 21097;
    static constexpr int kTitleId = 21102;
    static constexpr int kNoRowsId = 21188;
    static constexpr int kGroupId = 21161;
    static constexpr int kMemberId = 21160;

    NetClassesReportGenerator() = default;
    ~NetClassesReportGenerator() override = default;

    void CollectData() override;
    void WriteReport() override;
    void WriteReportAlternate() override;
    bool Run() override;

    // The sorted names of the class's nets into `out` (expected empty); false when the
    // class is not found.
    bool CollectNames(const char* className, RowList& out);
};

// Every partition with the reference designators of its components.
class PartitionsReportGenerator : public QenReportsGenerator {
public:
    static constexpr int kSuffixId = 21099;
    static constexpr int kTitleId = 21104;
    static constexpr int kNoRowsId = 21185;
    static constexpr int kGroupId = 21162;
    static constexpr int kMemberId = 21150;

    PartitionsReportGenerator() = default;
    ~PartitionsReportGenerator() override = default;

    void CollectData() override;
    void WriteReport() override;
    void WriteReportAlternate() override;
    bool Run() override;

    bool CollectNames(const char* partitionName, RowList& out);
};
