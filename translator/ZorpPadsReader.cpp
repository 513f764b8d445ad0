#include "translator/ZorpPadsReader.h"

#include "RTL/Rt_Util.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file as bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file)
        return false;
    ClearIOResult();
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        if (got < sizeof buffer)
            return std::ferror(file.get()) == 0;
    }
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
    std::string bytes;
    if (fileName.empty() || !ReadWholeFile(fileName, bytes)) {
        if (Logging(PadsLog::Error, 1))
            Log("Error opening file: " + fileName, PadsLog::Error, 1);
        return false;
    }
    return LoadFromBytes(design, fileName, std::move(bytes));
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
