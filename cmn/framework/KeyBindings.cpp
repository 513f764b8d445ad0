/*
 * Maps each key code, combined with Ctrl and Shift, to a menu command, a shortcut command or a
 * macro, and keeps this table in a text file. A cell holds a kind and an index into that kind's
 * list, so whoever changes a list must keep the cells in step. LoadBindings chooses and reads the
 * file, and ReadEntry turns one entry into a binding. Changes set m_changed, which SaveBindings
 * needs before it writes; LoadKeyFile and the destructor call it. HandleKey looks a pressed key up
 * and sends its command or plays its macro.
 */
#include "cmn/framework/KeyBindings.h"

#include "cmn/core/Files.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/EventRecordMgr.h"
#include "cmn/framework/FrameworkHooks.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/KeyFileParser.hpp"
#include "cmn/framework/MacroParser.hpp"
#include "cmn/framework/MacroPlayer.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/KeyState.h"
#include "platform/ReplacementFile.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Why a key file cannot be read, in the system's words.
std::string UnreadableReason(const std::string& path)
{
    platform::FileStatus status;
    if (!platform::GetFileStatus(path, &status))
        return platform::ErrorText(ENOENT);
    if (status.isDirectory)
        return platform::ErrorText(EISDIR);
    if (!status.isRegular)
        return "it is not a plain file";
    // Reached for a plain file that exists, where denied access is taken as the remaining reason.
    return platform::ErrorText(EACCES);
}

constexpr int kCtrlPrefixId = 14000;
constexpr int kShiftPrefixId = 14001;
constexpr int kFunctionKeyId = 14018;
constexpr int kKeyFileSetting = 7391;
constexpr int kCannotReadDefault = 5007;
constexpr int kCannotReadConfigured = 5065;
constexpr int kBadKeyText = 5138;
constexpr int kKeyFileIgnored = 5470;
constexpr int kKeyFileCharacters = 5471;
constexpr int kKeyFileSyntax = 5472;
constexpr int kKeyFileBadKey = 5473;
constexpr int kKeyFileMore = 5474;
constexpr int kKeyFileMadeWithSettings = 5475;
// The problems the key file's one message lists before it only counts the rest.
constexpr std::size_t kListedProblems = 10;

// Virtual-key codes 112 to 135 are F1 to F24, so a function key's number is its code minus 111.
constexpr int kFirstFunctionKey = 112;
constexpr int kVkF1 = kFirstFunctionKey;
constexpr int kLastFunctionKey = 135;
// Function keys up to F24 read back, as the writer names them.
constexpr int kFunctionKeyCount = 24;
// Widths to which SaveBindings pads a line, so that key texts and items stand in columns.
constexpr int kKeywordColumn = 11;
constexpr int kItemColumn = 35;

// Named keys in the order the parser tries their names.
struct NamedKey {
    int nameId;
    int key;
};
constexpr NamedKey kNamedKeys[] = {
    {14002, 8},   {14003, 9},   {14004, 12},  {14005, 13},  {14006, 27},  {14007, 32},  {14008, 33},
    {14009, 34},  {14010, 35},  {14011, 36},  {14012, 37},  {14013, 38},  {14014, 39},  {14015, 40},
    {14016, 45},  {14017, 46},  {14019, 188}, {14020, 189}, {14021, 190}, {14022, 191}, {14023, 186},
    {14024, 187}, {14025, 191}, {14026, 219}, {14027, 221}, {14028, 220}, {14029, 192}, {14030, 222},
    {14031, 96},  {14032, 97},  {14033, 98},  {14034, 99},  {14035, 100}, {14036, 101}, {14037, 102},
    {14038, 103}, {14039, 104}, {14040, 105}, {14041, 106}, {14042, 107}, {14043, 109}, {14044, 111},
};

// Not owned. The manager's destructor clears it if it still points to that manager.
KeybdMgr* g_manager = nullptr;

// The lines of the key file's message of what it held that was ignored.
std::string ProblemList(const std::vector<MacroPlayer::Problem>& problems, std::size_t room)
{
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i) {
        const MacroPlayer::Problem& problem = problems[i];
        const int id = problem.kind == MacroPlayer::Problem::kBadCharacters ? kKeyFileCharacters
                       : problem.kind == MacroPlayer::Problem::kSyntaxError ? kKeyFileSyntax
                                                                             : kKeyFileBadKey;
        notes.push_back(FormattedMessage(id, problem.line, QuotedFileText(problem.text).c_str()));
    }
    // Those past the listed ones are counted, not formatted.
    notes.resize(problems.size());
    // The resize above adds empty notes, so the list has its true length. With 14 problems the
    // first 10 carry text and the other 4 only raise the count.
    return ListedNotes(notes, kListedProblems, kKeyFileMore, room);
}

bool StartsWithNoCase(const char* text, const std::string& prefix)
{
    // An empty prefix does not match, so a missing string is not taken for a modifier that is
    // present. The length test keeps the view inside the text.
    return !prefix.empty() && std::strlen(text) >= prefix.size() &&
           platform::AsciiEqualNoCase(std::string_view(text, prefix.size()), prefix);
}

// Cuts the text to fit and returns the length without the terminator: ABCDE into a buffer of 4
// gives ABC and 3. A null buffer or a size below 1 gives 0.
int CopyText(const std::string& text, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    const int length = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

// Makes an item fit between the quotes of one key file line. It is cut to kKeyTextSize - 1
// characters before escaping, so the cut cannot split an escape pair.
std::string EscapeItem(const std::string& item)
{
    std::string out;
    for (const char c : item.substr(0, kKeyTextSize - 1)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

const char* KindKeyword(int kind)
{
    switch (kind) {
    case kKeyMenuCommand: return "menu";
    case kKeyShortcutCommand: return "shortcut";
    default: return "macro";
    }
}

// The name list ends at its first 0, and the command list must be at least as long. At most 255
// pairs are taken, which keeps their indexes within the 8 bits of a cell.
void CopyIds(const int* commandIds, const int* nameIds, std::vector<int>& commands, std::vector<int>& names)
{
    if (!commandIds || !nameIds)
        return;
    for (int i = 0; nameIds[i] != 0 && i < 255; ++i) {
        commands.push_back(commandIds[i]);
        names.push_back(nameIds[i]);
    }
}

}  // namespace

// Digits and capital letters are their own key codes. Code 116 gives the function key prefix and
// 116 - 112 + 1 = 5. An empty result means the key has no name.
std::string KeyName(int key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= kFirstFunctionKey && key <= kLastFunctionKey)
        return LoadedText(kFunctionKeyId) + std::to_string(key - kFirstFunctionKey + 1);
    for (const NamedKey& named : kNamedKeys) {
        // 14025 is a second name of 191 that only the parser knows.
        if (named.key == key && named.nameId != 14025)
            return LoadedText(named.nameId);
    }
    return std::string();
}

int KeyText(int key, int state, char* buffer, int size)
{
    std::string text;
    KeyTextToString(key, state, &text);
    return CopyText(text, buffer, size);
}

bool KeyTextToString(int key, int state, std::string* out)
{
    out->clear();
    const std::string name = KeyName(key);
    if (name.empty())
        return false;
    // Ctrl goes before Shift because ParseKeyText accepts the prefixes only in this order.
    if (state & kKeyStateCtrl)
        *out += LoadedText(kCtrlPrefixId);
    if (state & kKeyStateShift)
        *out += LoadedText(kShiftPrefixId);
    *out += name;
    if (out->size() >= static_cast<std::size_t>(kKeyTextSize))
        out->resize(kKeyTextSize - 1);
    return true;
}

// Reads back what KeyTextToString writes, ignoring case. The modifier prefixes are taken off
// first; the rest is tried as a named key, then as a function key or a single character. The
// outputs are written only on success.
bool ParseKeyText(const char* text, int* key, int* state)
{
    if (!GEN_CHECK(text && key && state))
        return false;
    int modifiers = 0;
    const char* rest = text;
    const std::string ctrl = LoadedText(kCtrlPrefixId);
    const std::string shift = LoadedText(kShiftPrefixId);
    if (StartsWithNoCase(rest, ctrl)) {
        modifiers = kKeyStateCtrl;
        rest += ctrl.size();
    }
    if (StartsWithNoCase(rest, shift)) {
        modifiers |= kKeyStateShift;
        rest += shift.size();
    }
    for (const NamedKey& named : kNamedKeys) {
        if (platform::AsciiEqualNoCase(rest, LoadedText(named.nameId))) {
            *key = named.key;
            *state = modifiers;
            return true;
        }
    }
    const std::string function = LoadedText(kFunctionKeyId);
    const std::size_t length = std::strlen(rest);
    int code = 0;
    if (!StartsWithNoCase(rest, function)) {
        if (length != 1)
            return false;
        const unsigned char c = static_cast<unsigned char>(rest[0]);
        if (c >= '0' && c <= '9')
            code = c;
        else if (c >= 'A' && c <= 'Z')
            code = c;
        else if (c >= 'a' && c <= 'z')
            code = c - 'a' + 'A';  // the letter key, not the numeric-pad key of that code
        else
            return false;
    } else if (length == function.size()) {
        // The function key prefix with nothing after it is the letter key F.
        code = 'F';
    } else {
        const char* digits = rest + function.size();
        if (*digits < '0' || *digits > '9')
            return false;
        int number = 0;
        // The loop ends once the number passes 24, so a long row of digits cannot overflow it: 999
        // stops at 99 and is then refused.
        while (*digits >= '0' && *digits <= '9' && number <= kFunctionKeyCount)
            number = number * 10 + (*digits++ - '0');
        if (number < 1 || number > kFunctionKeyCount)
            return false;
        // For 12 this gives 112 - 1 + 12 = 123.
        code = kFirstFunctionKey - 1 + number;
    }
    *key = code;
    *state = modifiers;
    return true;
}

bool ParseKeyTextString(const std::string& text, int* key, int* state)
{
    return ParseKeyText(text.c_str(), key, state);
}

// Builds the state that selects a cell of the binding table, so only Ctrl and Shift take part.
int ModifierStateOf(const KeyEvent& event)
{
    return (event.HasModifier(KeyEvent::kCtrl) ? kKeyStateCtrl : 0) |
           (event.HasModifier(KeyEvent::kShift) ? kKeyStateShift : 0);
}

// Asks the keyboard as it is now, for use where no key event is at hand.
int GetLiveModifierState()
{
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    return (keys.IsKeyDown(platform::kVkControl) ? kKeyStateCtrl : 0) |
           (keys.IsKeyDown(platform::kVkShift) ? kKeyStateShift : 0);
}

KeybdMgr* GetKeybdMgr()
{
    return g_manager;
}

void SetKeybdMgr(KeybdMgr* manager)
{
    g_manager = manager;
}

KeybdMgr::KeybdMgr(const int* menuCommandIds, const int* menuNameIds, const int* shortcutCommandIds,
                   const int* shortcutNameIds, KeyBindingFrame* frame)
    : m_cells(static_cast<std::size_t>(kKeyCodeCount * kKeyStateCount)), m_frame(frame)
{
    // A missing list trips this check, and CopyIds then leaves both lists of that pair empty. The
    // frame may be null; its uses here test for that.
    GEN_CHECK(menuCommandIds && menuNameIds && shortcutCommandIds && shortcutNameIds);
    CopyIds(menuCommandIds, menuNameIds, m_menu.commandIds, m_menu.nameIds);
    CopyIds(shortcutCommandIds, shortcutNameIds, m_shortcuts.commandIds, m_shortcuts.nameIds);
}

KeybdMgr::~KeybdMgr()
{
    // Changes not yet saved are written here, while the table still exists.
    SaveBindings();
    if (g_manager == this)
        g_manager = nullptr;
}

void KeybdMgr::LoadBindings(const char* defaultFileName)
{
    m_path.clear();
    char configured[260] = "";
    IniFile* settings = GetIniFile();
    if (settings && settings->IsOpen())
        settings->GetString(static_cast<unsigned>(kKeyFileSetting), configured, sizeof configured, "");
    // A readable file named in the settings wins; otherwise m_path stays empty and the default
    // below is used. The text can be non-empty only if settings is not null, so the warning may
    // use the pointer.
    if (configured[0] != '\0') {
        if (IsReadableFile(configured, true)) {
            m_path = configured;
        } else {
            // The settings name the file: the warning goes with what else they hold that
            // cannot be used.
            const std::string text = FormattedMessage(kCannotReadConfigured, platform::ShownPath(configured).c_str(),
                                                      UnreadableReason(configured).c_str());
            settings->ReportWarning(kCannotReadConfigured, text);
        }
    }
    if (m_path.empty()) {
        // The program's folder may not be writable: the defaults live with the user.
        GEN_CHECK(defaultFileName && *defaultFileName);
        m_path = platform::ConfigFolder() + "/" + (defaultFileName ? defaultFileName : "");
    }
    if (ReadKeyFile()) {
        // Binding the entries set m_changed. Without this reset the file just read would be
        // written again on exit.
        m_changed = false;
        return;
    }
    // On a first start the settings file was just made too: one message says both.
    platform::FileStatus status;
    IniFile* ini = GetIniFile();
    if (ini && ini->CreatedMessagePending() && !platform::GetFileStatus(m_path, &status))
        ini->ReportCreated(FormattedMessage(kKeyFileMadeWithSettings, platform::ShownPath(m_path).c_str()));
    else
        WarningBox(kButtonsOk, kCannotReadDefault, nullptr, platform::ShownPath(m_path).c_str(),
                   UnreadableReason(m_path).c_str());
    // Without a readable file the frame supplies its own bindings, and m_changed makes the next
    // save create the file.
    if (m_frame)
        m_frame->InstallDefaultKeyBindings(*this);
    m_changed = true;
}

// Adds the file's entries to the table without clearing it first. False means the file could not
// be opened; bad entries inside it are reported, and the result is still true.
bool KeybdMgr::ReadKeyFile()
{
    if (m_path.empty() || !IsReadableFile(m_path.c_str(), true))
        return false;
    MacroPlayer player;
    if (!player.Open(m_path.c_str()))
        return false;
    // Whatever the file holds that cannot be read is said in one message at the end.
    std::vector<MacroPlayer::Problem> problems;
    // Must come before the parse, so that problems are collected while the file is read.
    player.GatherProblems(&problems);
    keyfileparse(player, *this);
    if (!problems.empty()) {
        const std::string shown = platform::ShownPath(m_path);
        const std::string list =
            ProblemList(problems, MessageRoomAfter(FormattedMessage(kKeyFileIgnored, shown.c_str(), "")));
        ErrorBox(kButtonsOk, kKeyFileIgnored, nullptr, shown.c_str(), list.c_str());
    }
    return true;
}

void KeybdMgr::ReadEntry(int kind, const std::string& keyText, const std::string& item, MacroPlayer& player)
{
    int key = 0;
    int state = 0;
    if (!ParseKeyText(keyText.c_str(), &key, &state)) {
        // A false answer means that the player is not gathering problems, so this one is shown on
        // its own.
        if (!player.AddProblem({MacroPlayer::Problem::kBadKey, player.LineNumber(), keyText}))
            ErrorBox(kButtonsOk, kBadKeyText, nullptr, platform::ShownPath(m_path).c_str(), player.LineNumber(),
                     keyText.c_str());
        return;
    }
    // An item that matches no known command leaves the key's binding as it was. An unknown macro
    // name is added to the list of macros.
    BindKeyByName(key, state, kind, item.c_str());
}

bool KeybdMgr::SaveBindings()
{
    // With nothing to write, the save counts as done.
    if (!m_changed)
        return true;
    // Before a key file was chosen there is nowhere to write; the changes wait for one.
    if (m_path.empty())
        return false;
    std::string text;
    // States form the outer loop, so the file lists the keys without modifiers first and then each
    // modifier state in turn.
    for (int state = 0; state < kKeyStateCount; ++state) {
        for (int key = 0; key < kKeyCodeCount; ++key) {
            const Cell& cell = At(key, state);
            if (cell.kind == kKeyUnbound)
                continue;
            char item[kKeyTextSize];
            GetBindingText(key, state, item, sizeof item);
            std::string keyText;
            KeyTextToString(key, state, &keyText);
            std::string line = KindKeyword(cell.kind);
            // The word shortcut gets 3 spaces to reach width 11. A key text of 2 characters with
            // its quotes and space brings the line to 16, and padding takes it to 35. A longer key
            // text pushes the item to the right.
            line.resize(kKeywordColumn, ' ');
            line += '"' + keyText + "\" ";
            if (line.size() < static_cast<std::size_t>(kItemColumn))
                line.resize(kItemColumn, ' ');
            line += '"' + EscapeItem(item) + "\"\r\n";
            text += line;
        }
    }
    // The new file takes the old one's place only when whole.
    platform::ReplacementFile file;
    if (!file.Create(m_path.c_str()) || std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size() ||
        !file.Commit()) {
        ErrorBox(kButtonsOk, kFileErrorWrite, nullptr, platform::ShownPath(m_path).c_str(), file.Reason().c_str());
        return false;
    }
    // The path is stored only after a successful write, so that the next LoadBindings finds this
    // file.
    if (IniFile* ini = GetIniFile(); ini && ini->IsOpen())
        ini->WriteString(static_cast<unsigned>(kKeyFileSetting), m_path.c_str());
    // The failure path above leaves the flag set, so a later save tries again.
    m_changed = false;
    return true;
}

void KeybdMgr::LoadKeyFile(const char* path)
{
    // Pending changes belong to the old file, so they are saved before m_path is replaced.
    SaveBindings();
    m_path = path ? path : "";
    if (IsReadableFile(m_path.c_str(), true)) {
        // The old bindings go first, because reading only adds to the table. Each entry bound sets
        // m_changed, so a later save also records the new path in the settings.
        ClearBindings();
        ReadKeyFile();
        return;
    }
    // A path that cannot be read is treated as a new file that receives the present bindings. The
    // flag is forced because SaveBindings would otherwise return without writing.
    m_changed = true;
    SaveBindings();
}

void KeybdMgr::GetFileName(char* buffer, int size) const
{
    CopyText(m_path, buffer, size);
}

const KeybdMgr::ItemList* KeybdMgr::Items(int kind) const
{
    if (kind == kKeyMenuCommand)
        return &m_menu;
    if (kind == kKeyShortcutCommand)
        return &m_shortcuts;
    // Macros have no fixed list of commands, so callers must expect null for them.
    return nullptr;
}

int KeybdMgr::GetCount(int kind) const
{
    const ItemList* items = Items(kind);
    return GEN_CHECK(items) ? static_cast<int>(items->nameIds.size()) : 0;
}

int KeybdMgr::GetItem(int kind, int index) const
{
    const ItemList* items = Items(kind);
    if (!items)
        return 0;
    if (!GEN_CHECK(index >= 0 && index < static_cast<int>(items->nameIds.size())))
        return 0;
    // The string id of the item's name; GetCommand gives the command id at the same index.
    return items->nameIds[static_cast<std::size_t>(index)];
}

int KeybdMgr::GetCommand(int kind, int index) const
{
    const ItemList* items = Items(kind);
    if (!items || !GEN_CHECK(index >= 0 && index < static_cast<int>(items->commandIds.size())))
        return 0;
    return items->commandIds[static_cast<std::size_t>(index)];
}

bool KeybdMgr::CheckCell(int key, int state) const
{
    return GEN_CHECK(key >= 0 && key < kKeyCodeCount) && GEN_CHECK(state >= 0 && state < kKeyStateCount);
}

void KeybdMgr::SetBinding(int key, int state, int kind, int index)
{
    if (!CheckCell(key, state))
        return;
    // Replaces whatever the key had. The index is narrowed to 8 bits, so it must be below 256.
    At(key, state) = Cell{kind, static_cast<std::uint8_t>(index)};
    m_changed = true;
}

void KeybdMgr::ClearBinding(int key, int state)
{
    if (!CheckCell(key, state))
        return;
    At(key, state) = Cell{};
    m_changed = true;
}

int KeybdMgr::GetBindingKind(int key, int state) const
{
    return CheckCell(key, state) ? At(key, state).kind : kKeyUnbound;
}

int KeybdMgr::GetBindingIndex(int key, int state) const
{
    return CheckCell(key, state) ? At(key, state).index : 0;
}

// Binds by the string id of the command's name, not by its text, so it works without looking up
// strings. An id that is not in the list trips the check and changes nothing.
void KeybdMgr::BindKeyToId(int key, int state, int kind, int nameId)
{
    const ItemList* items = Items(kind);
    if (!GEN_CHECK(items))
        return;
    for (std::size_t i = 0; i < items->nameIds.size(); ++i) {
        if (items->nameIds[i] == nameId) {
            SetBinding(key, state, kind, static_cast<int>(i));
            return;
        }
    }
    GEN_FAIL();
}

int KeybdMgr::FindMacro(const char* name) const
{
    for (std::size_t i = 0; i < m_macros.size(); ++i)
        if (platform::AsciiEqualNoCase(m_macros[i], name))
            return static_cast<int>(i);
    return -1;
}

// Binds a key to an item given by its text, as key files do. Commands must match a name in the
// string table, ignoring case; macro names are accepted as they come.
bool KeybdMgr::BindKeyByName(int key, int state, int kind, const char* name)
{
    if (!GEN_CHECK(name))
        return false;
    if (kind == kKeyMacro) {
        int index = FindMacro(name);
        if (index < 0) {
            // Cells hold 8-bit indexes.
            if (!GEN_CHECK(m_macros.size() < 256))
                return false;
            // Macro cells refer to this entry by position, so names may be appended but not
            // removed or reordered on their own.
            m_macros.emplace_back(name);
            index = static_cast<int>(m_macros.size()) - 1;
        }
        SetBinding(key, state, kind, index);
        return true;
    }
    const ItemList* items = Items(kind);
    if (!GEN_CHECK(items))
        return false;
    for (std::size_t i = 0; i < items->nameIds.size(); ++i) {
        // A name id without a string gives null and is passed over.
        const std::string* text = platform::FindString(items->nameIds[i]);
        if (text && platform::AsciiEqualNoCase(*text, name)) {
            SetBinding(key, state, kind, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// Cells and macro names are emptied together, since a macro cell left behind would point into an
// empty list. The table is not marked as changed.
void KeybdMgr::ClearBindings()
{
    std::fill(m_cells.begin(), m_cells.end(), Cell{});
    m_macros.clear();
}

// Appends the texts of the keys bound to one item, then sorts the whole list, including what the
// caller already had in it. The result is the size of that list, not the number added.
int KeybdMgr::ListKeysFor(int kind, int index, std::vector<std::string>& list) const
{
    for (int key = 0; key < kKeyCodeCount; ++key) {
        for (int state = 0; state < kKeyStateCount; ++state) {
            const Cell& cell = At(key, state);
            std::string text;
            // Keys without a name are left out, as there is no text to show for them.
            if (cell.kind == kind && cell.index == index && KeyTextToString(key, state, &text))
                list.push_back(text);
        }
    }
    std::sort(list.begin(), list.end(),
              [](const std::string& a, const std::string& b) { return platform::AsciiCompareNoCase(a, b) < 0; });
    // Removing duplicates relies on the sort above, because unique only drops equal neighbours.
    list.erase(std::unique(list.begin(), list.end(),
                           [](const std::string& a, const std::string& b) {
                               return platform::AsciiEqualNoCase(a, b);
                           }),
               list.end());
    return static_cast<int>(list.size());
}

int KeybdMgr::ListKeysForMacro(const char* name, std::vector<std::string>& list) const
{
    const int index = FindMacro(name ? name : "");
    // A macro name that is not in the list gives 0 and leaves the caller's list untouched.
    return index < 0 ? 0 : ListKeysFor(kKeyMacro, index, list);
}

// Gives the text of the bound item, cut to the buffer. An unbound key, a bad key or state, or a
// missing name gives an empty text.
int KeybdMgr::GetBindingText(int key, int state, char* buffer, int size) const
{
    if (!CheckCell(key, state))
        return CopyText("", buffer, size);
    const Cell& cell = At(key, state);
    if (cell.kind == kKeyMacro)
        return CopyText(cell.index < m_macros.size() ? m_macros[cell.index] : "", buffer, size);
    if (cell.kind == kKeyMenuCommand || cell.kind == kKeyShortcutCommand) {
        const std::string* text = platform::FindString(GetItem(cell.kind, cell.index));
        return CopyText(text ? *text : "", buffer, size);
    }
    return CopyText("", buffer, size);
}

void KeybdMgr::ClearMacroBindings(const char* name)
{
    const int index = FindMacro(name ? name : "");
    if (index < 0)
        return;
    // Only the cells are cleared. The name keeps its place in m_macros, so the indexes of other
    // macros stay valid.
    for (int key = 0; key < kKeyCodeCount; ++key)
        for (int state = 0; state < kKeyStateCount; ++state)
            if (At(key, state).kind == kKeyMacro && At(key, state).index == index)
                ClearBinding(key, state);
}

void KeybdMgr::RebindMacro(const char* oldName, const char* newName)
{
    const int index = FindMacro(oldName ? oldName : "");
    if (index < 0 || !newName)
        return;
    // The new name is found or appended by the first match and reused for the others. The old name
    // stays in the list, so index remains valid through the loop.
    for (int key = 0; key < kKeyCodeCount; ++key)
        for (int state = 0; state < kKeyStateCount; ++state)
            if (At(key, state).kind == kKeyMacro && At(key, state).index == index)
                BindKeyByName(key, state, kKeyMacro, newName);
}

// Takes a command out of its list and repairs the cells that point into it. An unknown command id
// changes nothing.
void KeybdMgr::RemoveCommand(int kind, int commandId)
{
    ItemList& items = kind == kKeyMenuCommand ? m_menu : m_shortcuts;
    const auto found = std::find(items.commandIds.begin(), items.commandIds.end(), commandId);
    if (found == items.commandIds.end())
        return;
    // Worked out before the erase below, which makes the iterator unusable.
    const int removed = static_cast<int>(found - items.commandIds.begin());
    for (int key = 0; key < kKeyCodeCount; ++key) {
        for (int state = 0; state < kKeyStateCount; ++state) {
            Cell& cell = At(key, state);
            if (cell.kind != kind)
                continue;
            // Removing index 2 clears the cells that hold 2 and turns 3 into 2, while 0 and 1
            // stay. The shift alone does not set m_changed, because the key file stores names and
            // not indexes.
            if (cell.index == removed)
                ClearBinding(key, state);
            else if (cell.index > removed)
                --cell.index;
        }
    }
    items.commandIds.erase(found);
    // Both lists lose the same position, since they are read with one index.
    items.nameIds.erase(items.nameIds.begin() + removed);
}

void KeybdMgr::RemoveMenuCommand(int commandId)
{
    RemoveCommand(kKeyMenuCommand, commandId);
}

void KeybdMgr::RemoveShortcutCommand(int commandId)
{
    RemoveCommand(kKeyShortcutCommand, commandId);
}

// True means the key was used up here; false leaves it to the caller.
bool KeybdMgr::HandleKey(const KeyEvent& event)
{
    // Must come before the lookup, which expects a code inside the table.
    if (event.virtualKey < 0 || event.virtualKey >= kKeyCodeCount)
        return false;
    const Cell& cell = At(event.virtualKey, ModifierStateOf(event));
    switch (cell.kind) {
    case kKeyMenuCommand:
    case kKeyShortcutCommand:
        // A key bound to a command counts as used even when no frame is there to receive it.
        if (m_frame)
            m_frame->SendCommand(GetCommand(cell.kind, cell.index));
        return true;
    case kKeyMacro: {
        EventRecordMgr* recorder = GetEventRecordMgr();
        // A macro starts only when the recorder is idle and no tool is at work. Otherwise the key
        // is reported as not handled.
        if (!recorder || !recorder->IsIdle() || IsActiveToolBusy())
            return false;
        std::string path = cell.index < m_macros.size() ? m_macros[cell.index] : std::string();
        GEN_CHECK(!path.empty());
        // The macro's name is turned into a file path in place, in the local copy, so the stored
        // name does not change.
        recorder->MakeRecordFilePath(path);
        return recorder->PlayFile(path.c_str());
    }
    default:
        // The frame's own key, unless a binding took it: Shift+F1 starts the context help.
        if (event.virtualKey == kVkF1 && ModifierStateOf(event) == kKeyStateShift && m_frame) {
            m_frame->SendCommand(framework::kContextHelpCommand);
            return true;
        }
        return false;
    }
}

// The key-binding file's tokens are the macro scanner's, renamed for its parser.
int keyfilelex(KEYFILESTYPE* value, MacroPlayer& player)
{
    std::string* text = nullptr;
    const int token = player.NextToken(&text);
    value->text = text;
    switch (token) {
    // Zero is the end of the input for the parser.
    case 0: return 0;
    case MENU: return KF_MENU;
    case SHORTCUT: return KF_SHORTCUT;
    case MACRO: return KF_MACRO;
    case KEY: return KF_KEY;
    case STRING: return KF_STRING;
    // Punctuation keeps its character code, while scanner tokens without a place in key files
    // share KF_OTHER.
    case ',':
    case ';': return token;
    default: return KF_OTHER;
    }
}
