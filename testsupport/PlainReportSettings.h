#pragma once

#include "cmn/core/RptWritr.h"

namespace testsupport {

// Leaves the page furniture (header, footer, title, date and page) out of every report
// while it lives, and puts the shared report settings back afterwards.
class PlainReportSettings {
public:
    explicit PlainReportSettings(int pageLength = RptWritr::pageLength)
    {
        SetFurniture(false);
        RptWritr::pageLength = pageLength;
    }
    ~PlainReportSettings()
    {
        SetFurniture(true);
        RptWritr::pageLength = RptWritr::kDefaultPageLength;
    }
    PlainReportSettings(const PlainReportSettings&) = delete;
    PlainReportSettings& operator=(const PlainReportSettings&) = delete;

private:
    static void SetFurniture(bool on)
    {
        RptWritr::printHeaderText = on;
        RptWritr::printFooterText = on;
        RptWritr::printTitle = on;
        RptWritr::printDatePage = on;
    }
};

}  // namespace testsupport
