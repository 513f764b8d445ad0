#pragma once

#include "QEN/app/QenReportsGenerator.h"

// The rules of every pair of net classes that has class-to-class rules: per pair its
// rule attributes with name, formula, value and comment.
class ClassToClassReportGenerator : public QenReportsGenerator {
public:
    static constexpr int kSuffixId = 21098;
    static constexpr int kTitleId = 21103;
    static constexpr int kNoRowsId = 21189;
    static constexpr int kPairHeadingId = 21147;
    static constexpr int kClassTitleId = 21146;

    ClassToClassReportGenerator() = default;
    ~ClassToClassReportGenerator() override = default;

    void CollectData() override;
    void WriteReport() override;
    void WriteReportAlternate() override;
    bool Run() override;

    static std::string DataHeaderLine();
};
