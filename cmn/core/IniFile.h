#pragma once

#include <set>
#include <string>
#include <vector>

// The program's private settings file, a profile (INI) file named after the program
// ("QEN" gives QEN.INI), found through WIN.INI section vendorSection, key
// appName + "-PATH", or in the current or program directory, created when missing, and
// refused when it cannot be written. Values are read and written in the current
// section; keys are texts or string ids whose text is the key.
class IniFile {
public:
    IniFile() = default;
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Finds, creates or refuses the file; `quiet` shows no message. Without a WIN.INI
    // path the file is first looked for (and made) in `defaultDirectory`, when given,
    // else in the current directory. A file it made is said in one information message,
    // at once or, after DeferCreatedMessage, when ReportCreated is called.
    bool Open(const char* vendorSection, const char* appName, bool quiet, const char* defaultDirectory = nullptr);
    // The message that the file was made waits for ReportCreated, so that what else a first
    // start makes can be said in the same message.
    void DeferCreatedMessage() { m_deferCreated = true; }
    bool CreatedMessagePending() const { return m_createdPending; }
    // Shows the waiting message that the file was made, with `more` (lines of its own,
    // each starting with "\n") at its end; false when none waits. It is shown once.
    bool ReportCreated(const std::string& more = std::string());
    bool Init(const char* path, const char* section, const char* appName);
    bool IsOpen() const { return !m_appName.empty(); }

    std::string GetPath() const { return m_path; }
    bool SetSection(const char* section);
    // A section read for a key the current section lacks (empty: none). Writes and
    // deletes always go to the current section, so values move there as they are saved.
    void SetFallbackSection(const char* section) { m_fallbackSection = section ? section : ""; }
    const std::string& GetFallbackSection() const { return m_fallbackSection; }
    // A copy of the current section that the caller deletes; null when there is none.
    char* GetSection() const;

    int GetString(const char* key, char* buffer, int size, const char* defaultValue) const;
    int GetString(unsigned keyId, char* buffer, int size, const char* defaultValue) const;
    int WriteString(const char* key, const char* value);
    int WriteString(unsigned keyId, const char* value);
    int WriteValue(unsigned keyId, const char* value);
    int DeleteKey(const char* key);
    int DeleteKey(unsigned keyId);

    // False when the value is empty or not a number (out untouched).
    bool GetBool(unsigned keyId, bool* out) const;
    bool GetInt(unsigned keyId, int* out) const;
    bool GetLong(unsigned keyId, long* out) const;
    bool HasValue(unsigned keyId, char* buffer, int size) const;
    int WriteBool(unsigned keyId, bool value);
    int WriteInt(unsigned keyId, int value);
    int WriteLong(unsigned keyId, long value);

    // The keys of the current section in file order, each with its value.
    bool FirstKeyValue(std::string* key, std::string* value);
    bool NextKeyValue(std::string* key, std::string* value);

    // Notes that the value of `key` cannot be read and its default is used, naming the
    // key's line; for callers that read values in forms of their own. A key is noted once.
    void NoteUnreadable(const char* key, const char* value) const;
    void NoteUnreadable(unsigned keyId, const char* value) const;
    // Shows one warning of what the file held that was ignored since it was opened
    // (lines that are no settings, values that could not be read), each with its line,
    // after the warnings kept for it, and forgets them; false when there was nothing.
    bool ReportIgnored();
    // Warnings about what the settings name (a file that cannot be read) wait for
    // ReportIgnored, so that the start says them with the file's own in one box.
    void DeferWarnings() { m_deferWarnings = true; }
    // Shows the warning `text` of `messageId` at once, or keeps it for ReportIgnored after
    // DeferWarnings.
    void ReportWarning(int messageId, const std::string& text);
    // The system's reason for the first write that failed; empty while none did.
    const std::string& SaveFailure() const { return m_saveFailure; }
    // Shows one error naming the file and that reason when a write failed; false when none did.
    bool ReportSaveFailure();
    // Keeps the system's reason (errno) of a write to the file that its caller made itself
    // and saw fail, so that ReportSaveFailure says it with the file's own.
    void NoteSaveFailure() { Saved(0); }

private:
    void Close();
    // Keeps the reason of the first failed write; answers the write's result.
    int Saved(int result);
    // The key text of a string id; empty (reported) when the table has none.
    static std::string KeyText(unsigned keyId);

    std::string m_path;
    std::string m_appName;  // non-empty exactly while the file is open
    std::string m_section;
    std::string m_fallbackSection;
    std::string m_listing;
    std::size_t m_cursor = 0;
    mutable std::vector<std::string> m_ignored;
    mutable std::set<std::string> m_notedKeys;
    std::string m_saveFailure;
    struct Warning {
        int messageId;
        std::string text;
    };
    std::vector<Warning> m_warnings;
    bool m_deferWarnings = false;
    bool m_deferCreated = false;
    bool m_createdPending = false;
};

// The one INI file of the run (set up by the program's start-up); null before.
IniFile* GetIniFile();
void SetIniFile(IniFile* file);
