#pragma once

#include "translator/PadsReader.h"
#include "translator/ReportManager.h"

// The reader of a translation run. Its messages go to the message sink when one is
// attached and to the load lists of the run's report, each with its level.
class TZorpPADSReader : public TPADSReader {
public:
    void SetReport(TReportManager* report)
    {
        m_report = report;
        RefreshLogging();
    }

    // Reads the file `fileName` into `design`. False when the file cannot be read or
    // its header is not a PADS header; problems inside the sections leave it true.
    // Only the first line is read before the header is recognised.
    bool Load(TPadsFileStructure& design, const std::string& fileName);
    // Why the last Load answered false, for the user ("board.asc: No such file or
    // directory"); empty after a successful load.
    const std::string& FailureReason() const { return m_failure; }
    // The file could not be opened or read (rather than being no PADS file).
    bool ReadFailed() const { return m_readFailed; }

    void Log(const std::string& message, int kind, int level) override;
    bool Logging(int kind, int level) const override;

private:
    TReportManager* m_report = nullptr;
    std::string m_failure;
    bool m_readFailed = false;
};
