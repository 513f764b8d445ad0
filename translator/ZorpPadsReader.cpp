#include "translator/ZorpPadsReader.h"

#include "RTL/Rt_Util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The header check needs no more than this much of the first line.
constexpr std::size_t kHeaderLimit = 4096;

// The first token of `line`, the header's program and version word.
std::string_view FirstToken(std::string_view line)
{
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t\r\n\x1a", begin);
    return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

int ReportKind(int kind)
{
    switch (kind) {
    case PadsLog::Event:
        return TReportManager::LoadEventKind;
    case PadsLog::Warning:
        return TReportManager::LoadWarningKind;
    case PadsLog::Error:
        return TReportManager::LoadErrorKind;
    default:
        return -1;
    }
}

}  // namespace

bool TZorpPADSReader::Load(TPadsFileStructure& design, const std::string& fileName)
{
    m_failure.clear();
    m_readFailed = false;
    auto fail = [&](const std::string& reason) {
        m_failure = fileName + ": " + reason;
        m_readFailed = true;
        if (Logging(PadsLog::Error, 1))
            Log("Error opening file: " + fileName, PadsLog::Error, 1);
        return false;
    };
    if (fileName.empty())
        return fail(std::strerror(ENOENT));
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return fail(std::strerror(errno));
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode))
        return fail(std::strerror(EISDIR));
    ClearIOResult();

    // Only the first line is read before the header is known to be a PADS header, so
    // that a large or endless input of another kind is refused at once.
    std::string bytes;
    for (int c; bytes.size() < kHeaderLimit && (c = std::fgetc(file.get())) != EOF;) {
        bytes += static_cast<char>(c);
        if (c == '\n' || c == '\r')
            break;
    }
    if (std::ferror(file.get()))
        return fail(std::strerror(errno));
    if (ClassifyPadsHeader(FirstToken(bytes)).FormatId == 0) {
        m_failure = fileName + ": not a PADS ASCII file (the first line holds no PADS header)";
        return LoadFromBytes(design, fileName, std::move(bytes));
    }
    // The rest is read a block at a time while the sections are read.
    const bool recognised = LoadFromStream(design, fileName, std::move(bytes), file.get());
    if (SourceFailed())
        return fail(std::strerror(errno));
    return recognised;
}

bool TZorpPADSReader::Logging(int kind, int level) const
{
    if (TPADSReader::Logging(kind, level))
        return true;
    const int reportKind = ReportKind(kind);
    return m_report && reportKind >= 0 && level >= 0 && m_report->Selects(reportKind, static_cast<uint8_t>(level));
}

void TZorpPADSReader::Log(const std::string& message, int kind, int level)
{
    TPADSReader::Log(message, kind, level);
    const int reportKind = ReportKind(kind);
    if (!m_report || reportKind < 0 || level < 0 || !m_report->Selects(reportKind, static_cast<uint8_t>(level)))
        return;
    const auto byte = static_cast<uint8_t>(level);
    switch (reportKind) {
    case TReportManager::LoadEventKind:
        m_report->AddLoadEvent(message, byte);
        break;
    case TReportManager::LoadWarningKind:
        m_report->AddLoadWarning(message, byte);
        break;
    default:
        m_report->AddLoadError(message, byte);
        break;
    }
}
