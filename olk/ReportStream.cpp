#include "olk/ReportStream.h"

#include "olk/OlkText.h"
#include "platform/FileSystem.h"

namespace olk {

FileReportStream::~FileReportStream() { Close(); }

bool FileReportStream::Open(const std::string& path)
{
    Close();
    m_file = platform::OpenFile(path.c_str(), "wb");
    m_good = m_file != nullptr;
    return m_good;
}

void FileReportStream::Close()
{
    if (m_file == nullptr)
        return;
    if (std::fclose(m_file) != 0)
        m_good = false;
    m_file = nullptr;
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
