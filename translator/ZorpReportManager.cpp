/*
 * Writes the collected load and import messages to a text report. The overload without arguments
 * takes the current local time and hands it to the other, which does the work. That one leaves at
 * once when each of the six lists has detail level 0; otherwise it opens the file, writes the
 * heading lines and the lists in table order, and commits. The commit's result is the answer.
 */
#include "translator/ZorpReportManager.h"

#include "platform/ReplacementFile.h"

#include <cstdio>

namespace {

// The report, written beside its name and put in its place only when whole.
class ReportFile {
public:
    explicit ReportFile(const std::string& path) { m_file.CreateForPosixPath(path); }

    bool Opened() const { return m_file.Stream() != nullptr; }
    // Takes the stream as given, so it may be called only after Opened has answered true.
    void Line(const std::string& text)
    {
        std::fwrite(text.data(), 1, text.size(), m_file.Stream());
        std::fwrite("\r\n", 1, 2, m_file.Stream());
    }
    bool Close() { return m_file.Commit(); }
    // The system's reason of the first failure; empty while none.
    std::string Failure() const { return m_file.Reason(); }

private:
    platform::ReplacementFile m_file;
};

// The date of `when`, or its time of day.
std::string Stamp(bool date, const std::tm& when)
{
    char buffer[64];
    const std::size_t length = date ? std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &when)
                                    : std::strftime(buffer, sizeof buffer, "%H:%M:%S", &when);
    // strftime returns the length without the terminator: 10 for a date, 8 for a time.
    return std::string(buffer, length);
}

}  // namespace

bool TZorpReportManager::WriteReport() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return WriteReport(local);
}

bool TZorpReportManager::WriteReport(const std::tm& when) const
{
    struct Section {
        const char* Heading;
        int Kind;
        const MessageList* List;
    };
    const Section sections[] = {
        {"Load Errors : ", LoadErrorKind, &LoadErrors},
        {"Import Errors : ", ImportErrorKind, &ImportErrors},
        {"Load Warnings : ", LoadWarningKind, &LoadWarnings},
        {"Import Warnings : ", ImportWarningKind, &ImportWarnings},
        {"Load Event List :", LoadEventKind, &LoadEvents},
        {"Import Event List :", ImportEventKind, &ImportEvents},
    };
    bool anyList = false;
    for (const Section& s : sections)
        anyList = anyList || DetailLevel(s.Kind) > 0;
    // Leaves before ReportFile is constructed, so no file is begun.
    if (!anyList)
        return true;

    ReportFile file(LogFileName);
    m_writeFailure.clear();
    if (!file.Opened()) {
        m_writeFailure = file.Failure();
        return false;
    }
    file.Line("PADS PowerPCB To Zorp 2001 Translator Report");
    file.Line("PCB ASCII File : " + PcbFileName);
    file.Line("Date           : " + Stamp(true, when));
    file.Line("Time           : " + Stamp(false, when));
    file.Line("Version        : 16.02.02");
    file.Line("Build Number   : 02");
    file.Line("");
    for (const Section& s : sections) {
        const uint8_t detail = DetailLevel(s.Kind);
        if (detail == 0)
            continue;
        file.Line("");
        file.Line(s.Heading + std::to_string(CountMessages(s.Kind)));
        for (const Message& m : *s.List) {
            // A list of detail 2 shows messages of levels 1 and 2 and leaves out level 3.
            if (m.Level <= detail)
                file.Line(m.Text);
        }
    }
    const bool closed = file.Close();
    // Read after Close, so that a failure of the commit itself is kept too.
    m_writeFailure = file.Failure();
    return closed;
}
