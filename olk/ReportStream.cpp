/*
 * Writes a report through a replacement file, so that its text goes to the final path only at
 * Commit. Open starts a report, WriteLine adds to it and records a failure in m_good, and Commit
 * or Discard ends it. A null m_file means no report is open: WriteLine then does nothing and
 * Commit answers false.
 */
#include "olk/ReportStream.h"

#include "olk/OlkText.h"
#include "platform/FileSystem.h"


namespace olk {

FileReportStream::~FileReportStream() { Discard(); }

bool FileReportStream::Open(const std::string& path)
{
    // Opening again drops a report that was not committed.
    Discard();
    m_good = false;
    m_problem.clear();
    if (platform::ToPosixPath(path).empty()) {
        m_problem = "Its drive is not a folder of this system.";
        return false;
    }
    m_good = m_replacement.Create(path.c_str());
    m_file = m_replacement.Stream();
    if (!m_good)
        m_problem = m_replacement.Reason();
    return m_good;
}

bool FileReportStream::Commit()
{
    if (m_file == nullptr)
        return false;
    m_file = nullptr;
    m_good = m_replacement.Commit() && m_good;
    if (!m_good)
        m_problem = m_replacement.Reason();
    m_replacement.Discard();
    return m_good;
}

void FileReportStream::Discard()
{
    m_file = nullptr;
    m_replacement.Discard();
}

void FileReportStream::WriteLine(const std::string& line)
{
    if (m_file == nullptr)
        return;
    const std::string bytes = line + "\r\n";
    // Flushing line by line brings a write error to light at the line that met it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() || std::fflush(m_file) != 0)
        m_good = false;
}

std::string UnitsLine(double unitsFactor)
{
    // The exact comparison holds for a factor taken from UnitsFactor, which returns this same
    // constant.
    return unitsFactor == kDbPerMil ? "Units used = mil" : "Units used = mm";
}

std::string PointText(double x, double y, double unitsFactor)
{
    return "(" + FormatFixed(x / unitsFactor, 2) + ", " + FormatFixed(y / unitsFactor, 2) + ")";
}

}  // namespace olk
