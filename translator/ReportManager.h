#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The messages of one translation run, in six lists with a detail level each.
// Levels run from 0 (most important) to 4; a list's detail level selects the messages
// of levels up to it, and a detail level of 0 leaves the list out of the report.
class TReportManager {
public:
    // List kinds, as counted by CountMessages.
    enum Kind : int { LoadEventKind = 0, LoadWarningKind, LoadErrorKind, ImportEventKind, ImportWarningKind, ImportErrorKind };

    struct Message {
        std::string Text;
        uint8_t Level = 0;
    };
    using MessageList = std::vector<Message>;

    TReportManager();
    virtual ~TReportManager() = default;

    void SetLoadErrorLevel(uint8_t level) { LoadErrorLevel = level; }
    void SetLoadWarningLevel(uint8_t level) { LoadWarningLevel = level; }
    void SetLoadEventLevel(uint8_t level) { LoadEventLevel = level; }
    void SetImportErrorLevel(uint8_t level) { ImportErrorLevel = level; }
    void SetImportWarningLevel(uint8_t level) { ImportWarningLevel = level; }
    void SetImportEventLevel(uint8_t level) { ImportEventLevel = level; }
    void SetPcbFileName(const std::string& name) { PcbFileName = name; }

    void AddImportEvent(const std::string& message, uint8_t level) { Add(ImportEvents, ImportEventKind, message, level); }
    void AddImportWarning(const std::string& message, uint8_t level) { Add(ImportWarnings, ImportWarningKind, message, level); }
    void AddImportError(const std::string& message, uint8_t level) { Add(ImportErrors, ImportErrorKind, message, level); }
    // The reader's messages reach the load lists through these.
    void AddLoadEvent(const std::string& message, uint8_t level) { Add(LoadEvents, LoadEventKind, message, level); }
    void AddLoadWarning(const std::string& message, uint8_t level) { Add(LoadWarnings, LoadWarningKind, message, level); }
    void AddLoadError(const std::string& message, uint8_t level) { Add(LoadErrors, LoadErrorKind, message, level); }

    // Whether a message of `level` in list `kind` would be counted and written.
    bool Selects(int kind, uint8_t level) const
    {
        const uint8_t detail = DetailLevel(kind);
        return detail > 0 && level <= detail;
    }
    // The number of non-empty messages of list `kind` up to its detail level; 0 for other kinds.
    int32_t CountMessages(int kind) const;
    uint8_t DetailLevel(int kind) const;
    void ResetCounters();

    uint8_t LoadErrorLevel = 2;
    uint8_t LoadWarningLevel = 2;
    uint8_t LoadEventLevel = 0;
    uint8_t ImportErrorLevel = 2;
    uint8_t ImportWarningLevel = 2;
    uint8_t ImportEventLevel = 0;
    std::string PcbFileName;
    MessageList LoadEvents;
    MessageList LoadErrors;
    MessageList LoadWarnings;
    MessageList ImportEvents;
    MessageList ImportErrors;
    MessageList ImportWarnings;
    // Per list kind, non-empty messages per level.
    std::array<std::array<int32_t, 5>, 6> Counts{};

private:
    void Add(MessageList& list, int kind, const std::string& message, uint8_t level);
};
