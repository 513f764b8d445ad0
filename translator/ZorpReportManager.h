#pragma once

#include "translator/ReportManager.h"

#include <ctime>

// The report with its file: written next to the design file as the ".log".
class TZorpReportManager : public TReportManager {
public:
    // Stores the report file's path whole: a cut path would name another file.
    void SetLogFile(const std::string& fileName) { LogFileName = fileName; }

    // Writes the report stamped with the current local date and time. Answers false
    // when the file could not be written in full; with every detail level 0 nothing is
    // written and the answer is true.
    bool WriteReport() const;
    bool WriteReport(const std::tm& when) const;
    // Why the last report could not be written (the system's reason); empty when it was.
    const std::string& WriteFailure() const { return m_writeFailure; }

    std::string LogFileName;

private:
    mutable std::string m_writeFailure;
};
