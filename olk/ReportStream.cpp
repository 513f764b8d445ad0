#include "olk/ReportStream.h"

#include "olk/OlkText.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>

namespace olk {

FileReportStream::~FileReportStream() { Discard(); }

bool FileReportStream::Open(const std::string& path)
{
    Discard();
    m_target = platform::ToPosixPath(path);
    m_good = false;
    m_problem.clear();
    if (m_target.empty()) {
        m_problem = "Its drive is not a folder of this system.";
        return false;
    }
    m_temporary = m_target + ".partial";
    m_file = platform::OpenFile(platform::ToWindowsPath(m_temporary).c_str(), "wb");
    m_good = m_file != nullptr;
    if (!m_good)
        m_problem = std::strerror(errno);
    return m_good;
}

bool FileReportStream::Commit()
{
    if (m_file == nullptr)
        return false;
    if (std::fclose(m_file) != 0)
        m_good = false;
    m_file = nullptr;
    if (m_good && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        m_good = false;
    if (!m_good)
        std::remove(m_temporary.c_str());
    return m_good;
}

void FileReportStream::Discard()
{
    if (m_file == nullptr)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    std::remove(m_temporary.c_str());
}

void FileReportStream::WriteLine(const std::string& line)
{
    if (m_file == nullptr)
        return;
    const std::string bytes = line + "\r\n";
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() || std::fflush(m_file) != 0)
        m_good = false;
}

std::string UnitsLine(double unitsFactor)
{
    return unitsFactor == kDbPerMil ? "Units used = mil" : "Units used = mm";
}

std::string PointText(double x, double y, double unitsFactor)
{
    return "(" + FormatFixed(x / unitsFactor, 2) + ", " + FormatFixed(y / unitsFactor, 2) + ")";
}

}  // namespace olk
