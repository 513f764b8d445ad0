#pragma once

#include "platform/ReplacementFile.h"

#include <cstdio>
#include <string>

// The report of a run, written line by line: every line ends with CR LF and is flushed.
namespace olk {

class ReportStream {
public:
    virtual ~ReportStream() = default;
    virtual void WriteLine(const std::string& line) = 0;
};

// A report file, written beside its place under a temporary name and put in place by
// Commit only: a run that fails or is cancelled leaves an earlier report as it was.
class FileReportStream : public ReportStream {
public:
    FileReportStream() = default;
    ~FileReportStream() override;
    FileReportStream(const FileReportStream&) = delete;
    FileReportStream& operator=(const FileReportStream&) = delete;

    // `path` in the suite's path form; false when the file cannot be created (Problem says why).
    bool Open(const std::string& path);
    // Why the last Open or Commit failed, in the system's words.
    const std::string& Problem() const { return m_problem; }
    // Puts the written report in place of `path`; false when a line or the file could not
    // be written in full, or it could not be put in place (nothing is replaced then).
    bool Commit();
    // Drops what was written; the file at `path` stays as it was.
    void Discard();
    void WriteLine(const std::string& line) override;

private:
    platform::ReplacementFile m_replacement;
    std::FILE* m_file = nullptr;
    std::string m_problem;
    bool m_good = true;
};

// The lines shared by the four reports.
inline const std::string kDoubleRule(72, '=');
inline const std::string kSingleRule(72, '-');
inline constexpr const char* kDefinitionsTitle = "                              Definitions";
inline constexpr const char* kAssignmentsTitle = "                              Assignments";
// "Units used = mil" for a units factor of exactly 2540, else "Units used = mm".
std::string UnitsLine(double unitsFactor);
// "(x, y)" of a point in database units, each "%.2f" of the value / f.
std::string PointText(double x, double y, double unitsFactor);

}  // namespace olk
