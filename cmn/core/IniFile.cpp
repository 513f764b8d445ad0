/*
 * Keeps an application's settings in an INI file through the platform's profile functions. Open
 * looks for the file in up to three directories, or makes an empty one, and fixes the path and
 * section that later reads and writes use. While no file is open, GetString answers with the
 * caller's default and writes return 0. Unusable lines and values that are not numbers collect in
 * m_ignored until ReportIgnored shows them, and the first failed save waits in m_saveFailure for
 * ReportSaveFailure. FirstKeyValue takes the key listing that NextKeyValue then steps through.
 */
#include "cmn/core/IniFile.h"

#include "cmn/core/MessageBox.h"
#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPathSize = 260;
// Buffer for a number's text; a longer value is cut to 79 characters before it is parsed.
constexpr int kValueSize = 80;
constexpr int kKeySize = 256;
constexpr int kListingStep = 1024;
constexpr int kMsgNoIniFileHint = 5378;
constexpr int kMsgReadOnly = 5386;
constexpr int kMsgNoSave = 5101;
constexpr int kMsgIniCreated = 6035;
constexpr int kMsgIgnoredHeading = 5460;
constexpr int kMsgIgnoredLine = 5461;
constexpr int kMsgUnreadableValue = 5462;
constexpr int kMsgMoreIgnored = 5463;
constexpr int kMsgCannotSave = 5464;
// The notes a start-up message lists before it only counts the rest.
constexpr std::size_t kListedNotes = 10;

// Null until SetIniFile is called; only the pointer is kept here, and replacing it deletes
// nothing.
IniFile* g_iniFile = nullptr;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Adds a backslash only where none is needed twice: "C:\APP" and "C:\APP\" both lead to
// "C:\APP\X.INI", and an empty directory leaves the bare file name.
std::string InDirectory(std::string directory, const std::string& fileName)
{
    if (!directory.empty() && !IsSeparator(directory.back()))
        directory += '\\';
    return directory + fileName;
}

// The status itself is not looked at, so whatever is found at the path counts; Open leaves it to
// ReadProblem to turn down what cannot be read.
bool Exists(const std::string& path)
{
    platform::FileStatus status;
    return platform::GetFileStatus(path, &status);
}

// Empty when the directory cannot be determined, in which case InDirectory yields a bare file
// name.
std::string CurrentDirectory()
{
    char buffer[kPathSize];
    return GenFileGetCurrentDir(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// Creates an empty file; a link left at its name is replaced, never followed.
bool CreateEmpty(const std::string& path)
{
    platform::ReplacementFile file;
    return file.Create(path.c_str()) && file.Commit();
}

// A missing key gives the default back, whatever it is: only a key that is there can
// answer two different defaults with one value.
bool HasKey(const std::string& path, const char* section, const char* key)
{
    // Two bytes hold one character and the terminator, which is enough here. A missing key reads
    // "a" and then "b"; a key with the value "abc" reads "a" both times, so the second test tells
    // it apart.
    char first[2];
    char second[2];
    platform::GetPrivateProfileString(section, key, "a", first, sizeof first, path);
    platform::GetPrivateProfileString(section, key, "b", second, sizeof second, path);
    return !(first[0] == 'a' && first[1] == '\0' && second[0] == 'b' && second[1] == '\0');
}

// Reads the file once for the lines the profile rules cannot use. A file that is there but
// cannot be read (a folder in its place among others): the system's reason; empty when it
// reads.
std::string ReadProblem(const std::string& path, std::vector<platform::UnusableProfileLine>* unusable)
{
    if (platform::UnusableProfileLines(path, unusable))
        return {};
    // errno has to be read before another call can change it; EIO stands in when the failure left
    // none, so a failure never yields the empty text that means success.
    return platform::ErrorText(errno != 0 ? errno : EIO);
}

// A warning with its ready text, captioned with its message id.
void ShowWarning(int messageId, const std::string& text)
{
    BoxWithText(kWarningBox, kButtonsOk, messageId, nullptr, [&text](const char*) { return text; });
}

}  // namespace

IniFile* GetIniFile()
{
    return g_iniFile;
}

void SetIniFile(IniFile* file)
{
    g_iniFile = file;
}

IniFile::~IniFile() = default;

// Collected notes, the keys already noted and a pending save failure are kept; only the path and
// the names are dropped.
void IniFile::Close()
{
    m_path.clear();
    m_appName.clear();
    m_section.clear();
    m_fallbackSection.clear();
}

// An id without a string gives an empty key, which WriteValue refuses to write.
std::string IniFile::KeyText(unsigned keyId)
{
    char key[kKeySize];
    if (!GEN_CHECK(platform::LoadString(static_cast<int>(keyId), key, sizeof key)))
        return {};
    return key;
}

// On success the section is the application's name. On false nothing stays open and GetString
// serves defaults, so a caller can go on without a file. The object must not be open already.
bool IniFile::Open(const char* vendorSection, const char* appName, bool quiet, const char* defaultDirectory)
{
    if (!GEN_CHECK(vendorSection && appName && *appName) || !GEN_CHECK(!IsOpen()))
        return false;
    const std::string name = appName;
    const std::string fileName = name + ".INI";

    // Keeps the key to 254 + 5 = 259 characters, however long the name is; the file name still
    // uses the whole name.
    const std::string profileKey = name.substr(0, 254) + "-PATH";
    const std::string current = CurrentDirectory();
    char directory[kPathSize];
    const std::string fallback = defaultDirectory && *defaultDirectory ? defaultDirectory : current;
    // A result of 259 fills the buffer, so a directory of exactly that length cannot be told from
    // one that was cut, and both are refused.
    const unsigned length = platform::GetProfileString(vendorSection, profileKey.c_str(), fallback.c_str(), directory,
                                                       sizeof directory);
    // The directory comes from the user's WIN.INI: one that is empty, or too long for a
    // path, leaves the file closed without a message, and the program runs with defaults.
    if (length == 0 || length == kPathSize - 1)
        return false;
    const std::string profilePath = InDirectory(directory, fileName);
    // The path needs room for its terminator: a directory of 250 characters, a backslash and
    // "ABCDEFGH.INI" make 263 and are refused.
    if (profilePath.size() >= kPathSize)
        return false;

    // The first existing file wins, in this order; only when there is none is one made.
    std::string path;
    for (const std::string& candidate : {profilePath, InDirectory(current, fileName),
                                         InDirectory(platform::ModuleDirectory(), fileName)}) {
        // Existence alone decides. If this file later proves unreadable or read-only, the
        // remaining directories are not tried.
        if (Exists(candidate)) {
            path = candidate;
            break;
        }
    }
    // A file made here is said in one message once it is in use (see ReportCreated).
    bool created = false;
    if (path.empty()) {
        // Creation tries the program's directory before the current one, the other way round from
        // the search. The first place where an empty file can be committed is used.
        for (const std::string& candidate : {profilePath, InDirectory(platform::ModuleDirectory(), fileName),
                                             InDirectory(current, fileName)}) {
            if (CreateEmpty(candidate)) {
                path = candidate;
                created = true;
                break;
            }
        }
    }
    // A file that cannot be read, a folder in its place among others, is not used, and
    // the message gives the system's reason.
    std::vector<platform::UnusableProfileLine> unusable;
    // With no path there is nothing to read and the problem stays empty, which is why the next
    // test asks for both a path and no problem.
    std::string problem = path.empty() ? std::string() : ReadProblem(path, &unusable);
    if (!path.empty() && problem.empty()) {
        // A read-only file is not used even for reading: the members stay unset and control falls
        // through to the message that nothing will be saved.
        if (!platform::IsReadOnly(path)) {
            m_path = path;
            m_appName = name;
            m_section = name;
            for (const platform::UnusableProfileLine& line : unusable)
                m_ignored.push_back(FormattedMessage(kMsgIgnoredLine, line.line, QuotedFileText(line.text).c_str()));
            // With m_deferCreated set, the message waits until ReportCreated is called from
            // outside, which can then add text of its own.
            m_createdPending = created && !quiet;
            if (m_createdPending && !m_deferCreated)
                ReportCreated();
            return true;
        }
        if (!quiet)
            WarningBox(kButtonsOk, kMsgReadOnly, nullptr, platform::ShownPath(path).c_str());
    }
    if (!quiet) {
        if (!problem.empty())
            problem = ": " + problem;
        // Names the file that was turned down, or the profile directory's path when no file was
        // found or could be made.
        const std::string text = platform::ShownPath(path.empty() ? profilePath : path) + problem +
                                 "\nNo configuration changes will be saved!";
        WarningBox(kButtonsOk, kMsgNoSave, nullptr, text.c_str());
    }
    Close();
    return false;
}

// Says a creation at most once, since the flag is dropped before the box opens. False means that
// nothing was shown, `more` included, so the caller still has to say that text itself.
bool IniFile::ReportCreated(const std::string& more)
{
    if (!m_createdPending)
        return false;
    m_createdPending = false;
    char hint[kPathSize] = "";
    GEN_CHECK(platform::LoadString(kMsgNoIniFileHint, hint, sizeof hint));
    InfoBox(kButtonsOk, kMsgIniCreated, nullptr, m_appName.c_str(), platform::ShownPath(m_path).c_str(), hint,
            more.c_str());
    return true;
}

// Takes the path as given: unlike Open it does not search, create or test the file, and it lets
// the section differ from the application's name.
bool IniFile::Init(const char* path, const char* section, const char* appName)
{
    if (!GEN_CHECK(path && section && appName && *appName) || !GEN_CHECK(!IsOpen()))
        return false;
    m_path = path;
    m_section = section;
    m_appName = appName;
    return true;
}

// Affects later reads and writes. An empty section is accepted, but GetSection then returns null
// and FirstKeyValue refuses to list.
bool IniFile::SetSection(const char* section)
{
    if (!GEN_CHECK(section) || !GEN_CHECK(IsOpen()))
        return false;
    m_section = section;
    return true;
}

// The caller owns the copy and releases it with delete[]; null stands for an empty section.
char* IniFile::GetSection() const
{
    if (m_section.empty())
        return nullptr;
    char* copy = new char[m_section.size() + 1];
    std::memcpy(copy, m_section.c_str(), m_section.size() + 1);
    return copy;
}

// Returns the length stored, without the terminator. The fallback section is chosen key by key,
// and only for reading: writes go to m_section, so a key written there hides the fallback's value
// from then on.
int IniFile::GetString(const char* key, char* buffer, int size, const char* defaultValue) const
{
    if (!GEN_CHECK(key && buffer && defaultValue && size >= 1))
        return 0;
    if (IsOpen()) {
        const char* section = m_section.c_str();
        // A key in neither section gives the default from the fallback read as well.
        if (!m_fallbackSection.empty() && !HasKey(m_path, m_section.c_str(), key))
            section = m_fallbackSection.c_str();
        return static_cast<int>(
            platform::GetPrivateProfileString(section, key, defaultValue, buffer, static_cast<unsigned>(size), m_path));
    }
    // No file is open: the default is cut to fit. With size 4, "abcdef" is stored as "abc" and 3
    // is returned.
    const std::size_t length = std::min(std::strlen(defaultValue), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, defaultValue, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int IniFile::GetString(unsigned keyId, char* buffer, int size, const char* defaultValue) const
{
    return GetString(KeyText(keyId).c_str(), buffer, size, defaultValue);
}

// A write while no file is open returns 0 without being recorded as a save failure.
int IniFile::WriteString(const char* key, const char* value)
{
    if (!GEN_CHECK(key && value) || !IsOpen())
        return 0;
    return Saved(platform::WritePrivateProfileString(m_section.c_str(), key, value, m_path));
}

// Passes the result through and keeps the reason of the first failure only; later ones are dropped
// until ReportSaveFailure clears it. It must be called directly on the write's result, while errno
// still belongs to it.
int IniFile::Saved(int result)
{
    if (result == 0 && m_saveFailure.empty())
        m_saveFailure = platform::ErrorText(errno != 0 ? errno : EIO);
    return result;
}

int IniFile::WriteString(unsigned keyId, const char* value)
{
    return WriteString(KeyText(keyId).c_str(), value);
}

int IniFile::WriteValue(unsigned keyId, const char* value)
{
    const std::string key = KeyText(keyId);
    return key.empty() ? 0 : WriteString(key.c_str(), value);
}

// A null value makes the profile function remove the key. If the fallback section has the same
// key, GetString answers with that one afterwards.
int IniFile::DeleteKey(const char* key)
{
    if (!GEN_CHECK(key) || !IsOpen())
        return 0;
    return Saved(platform::WritePrivateProfileString(m_section.c_str(), key, nullptr, m_path));
}

int IniFile::DeleteKey(unsigned keyId)
{
    return DeleteKey(KeyText(keyId).c_str());
}

// Only the low byte counts: 2 and -1 give true, 256 gives false. `out` is left alone when there is
// no number.
bool IniFile::GetBool(unsigned keyId, bool* out) const
{
    int number = 0;
    if (!GetInt(keyId, &number))
        return false;
    *out = (number & 0xFF) != 0;
    return true;
}

// A missing or empty value returns false silently, while text such as "abc" is also noted for
// ReportIgnored. Leading digits are enough: "12abc" gives 12. `out` changes only on success.
bool IniFile::GetInt(unsigned keyId, int* out) const
{
    char value[kValueSize];
    if (GetString(keyId, value, sizeof value, "") == 0)
        return false;
    if (std::sscanf(value, "%d", out) == 1)
        return true;
    NoteUnreadable(KeyText(keyId).c_str(), value);
    return false;
}

bool IniFile::GetLong(unsigned keyId, long* out) const
{
    char value[kValueSize];
    if (GetString(keyId, value, sizeof value, "") == 0)
        return false;
    if (std::sscanf(value, "%ld", out) == 1)
        return true;
    NoteUnreadable(KeyText(keyId).c_str(), value);
    return false;
}

// A key that is present but empty counts as having no value; the text read is left in `buffer`.
bool IniFile::HasValue(unsigned keyId, char* buffer, int size) const
{
    return GetString(keyId, buffer, size, "") > 0;
}

int IniFile::WriteBool(unsigned keyId, bool value)
{
    return WriteInt(keyId, value ? 1 : 0);
}

int IniFile::WriteInt(unsigned keyId, int value)
{
    // Just enough for the longest value: "-2147483648" has 11 characters, plus the terminator.
    char text[12];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteValue(keyId, text);
}

int IniFile::WriteLong(unsigned keyId, long value)
{
    // Room for every 64-bit value.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return WriteValue(keyId, text);
}

// Starts a walk over the keys of the current section; keys found only in the fallback section are
// not listed.
bool IniFile::FirstKeyValue(std::string* key, std::string* value)
{
    if (!GEN_CHECK(!m_section.empty()))
        return false;
    for (int size = kListingStep;; size += kListingStep) {
        m_listing.assign(static_cast<std::size_t>(size), '\0');
        const unsigned got = platform::GetPrivateProfileString(m_section.c_str(), nullptr, "", m_listing.data(),
                                                               static_cast<unsigned>(size), m_path);
        // A null key asks for the key names, each ended by a zero, with one more zero after the
        // last. A list that was cut returns size - 2, so 1022 or more from 1024 bytes means
        // another try with 2048.
        if (static_cast<int>(got) < size - 2)
            break;
    }
    m_cursor = 0;
    return NextKeyValue(key, value);
}

// The names come from the listing taken at the start, but each value is read now, cut to 259
// characters. A key deleted meanwhile comes back with an empty value, and the section must not be
// changed during the walk.
bool IniFile::NextKeyValue(std::string* key, std::string* value)
{
    if (m_cursor >= m_listing.size() || m_listing[m_cursor] == '\0')
        return false;
    *key = m_listing.c_str() + m_cursor;
    // Steps over the name and its zero: for "A", "BC" the cursor goes 0, 2, 5, and the zero at 5
    // ends the walk.
    m_cursor += key->size() + 1;
    char text[kPathSize];
    GetString(key->c_str(), text, sizeof text, "");
    *value = text;
    return true;
}

void IniFile::NoteUnreadable(const char* key, const char* value) const
{
    // The insert comes last, so a key is marked only when its note is really made. Each key is
    // noted once, even if it is read again or holds another bad value later.
    if (!key || !value || !IsOpen() || !m_notedKeys.insert(key).second)
        return;
    int line = platform::ProfileKeyLine(m_section.c_str(), key, m_path);
    if (line == 0 && !m_fallbackSection.empty())
        line = platform::ProfileKeyLine(m_fallbackSection.c_str(), key, m_path);
    m_ignored.push_back(FormattedMessage(kMsgUnreadableValue, line, QuotedFileText(value).c_str(), key));
}

void IniFile::NoteUnreadable(unsigned keyId, const char* value) const
{
    NoteUnreadable(KeyText(keyId).c_str(), value);
}

// Joins the deferred warnings and the ignored lines into one box, separated by blank lines, and
// returns false when there is nothing to say.
bool IniFile::ReportIgnored()
{
    if (m_ignored.empty() && m_warnings.empty())
        return false;
    std::string text;
    for (const Warning& warning : m_warnings)
        text += (text.empty() ? "" : "\n\n") + warning.text;
    // The box carries one id: that of the first warning, or the heading's when only notes are
    // shown.
    const int messageId = m_warnings.empty() ? kMsgIgnoredHeading : m_warnings.front().messageId;
    if (!m_ignored.empty()) {
        const std::string shown = platform::ShownPath(m_path);
        const std::string lead = text.empty() ? text : text + "\n\n";
        // The heading is formatted once with no notes to measure the room left, then again with as
        // many notes as fit.
        const std::string notes =
            ListedNotes(m_ignored, kListedNotes, kMsgMoreIgnored,
                        MessageRoomAfter(lead + FormattedMessage(kMsgIgnoredHeading, shown.c_str(), "")));
        text = lead + FormattedMessage(kMsgIgnoredHeading, shown.c_str(), notes.c_str());
    }
    // Emptied before the box opens, so that a note made while it is showing is kept for the next
    // call.
    m_ignored.clear();
    m_warnings.clear();
    ShowWarning(messageId, text);
    return true;
}

// A deferred warning stays unseen until ReportIgnored is called.
void IniFile::ReportWarning(int messageId, const std::string& text)
{
    if (m_deferWarnings)
        m_warnings.push_back({messageId, text});
    else
        ShowWarning(messageId, text);
}

bool IniFile::ReportSaveFailure()
{
    if (m_saveFailure.empty())
        return false;
    ErrorBox(kButtonsOk, kMsgCannotSave, nullptr, platform::ShownPath(m_path).c_str(), m_saveFailure.c_str());
    // Lets Saved record the next failure.
    m_saveFailure.clear();
    return true;
}
