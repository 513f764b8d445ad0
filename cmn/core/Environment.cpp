/*
 * Holds the editing state shared across the program and carries its lasting part to and from the
 * INI file. The constructor sets both masks and notes the start directory, which the stroke fonts
 * are later loaded from, so it has to run before the current directory changes. LoadSettings then
 * fills grids, options and recent files through the same methods and helpers that serve later
 * edits, and SaveSettings writes them back in a form the next load accepts. The grid list stays
 * ascending because values enter it through InsertGrid, and stepping relies on that order. Default
 * and second objects sit in owning slots indexed by object kind.
 */
#include "cmn/core/Environment.h"

#include "cmn/core/Files.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/StrokeFonts.h"
#include "cmn/core/Units.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/core/VaskoObj.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/SplitPath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// INI keys by string id; the rest are literal keys.
constexpr unsigned kKeyGrid = 6030;
constexpr unsigned kKeyGridList = 6031;
constexpr unsigned kKeyTemplatePath = 6044;
constexpr unsigned kKeyOption6060 = 6060;
// The key of recent-file entry j: this text with "%d" standing for j.
constexpr int kRecentFileKeyFormat = 2036;
constexpr const char* kKeyBlockMask = "BlockMask";
constexpr const char* kKeySinglePick = "SinglePickFromPopup";
constexpr const char* kKeyTitleDirectory = "TitleDirectory";

// Counts the terminator: a stored list has at most 399 characters. LoadSettings reads into one
// byte more to notice a longer one.
constexpr int kGridTextSize = 400;
// Room for one formatted length with its suffix and terminator; the largest grid, 100000000, takes
// 9 digits of it.
constexpr int kGridValueSize = 20;
constexpr int kPathSize = 260;
constexpr std::size_t kMaxOtherDirectory = 256;
// Compared after the trailing backslash has been added or removed, whereas kMaxOtherDirectory is
// compared with the path as the caller gave it.
constexpr std::size_t kMaxTitleDirectory = 258;

// A plain pointer that owns nothing: SetEnvironment replaces it without deleting the previous
// environment.
Environment* g_environment = nullptr;

// The mask's members have no initialisers, so both masks must pass through here before use. The
// start state takes objects of every kind on every layer.
void InitMask(SelectionMask& mask)
{
    std::fill(std::begin(mask.modes), std::end(mask.modes), 2);
    mask.blockMode = 0;
    std::fill(std::begin(mask.layerSelectable), std::end(mask.layerSelectable), 1);
}

// Copies text into buffer cut to size - 1 characters; the characters copied.
int CopyOut(const std::string& text, char* buffer, int size)
{
    // The size must be at least 1, since size - 1 would wrap to a huge count for 0; the callers
    // here rule that out first. Ten characters into a buffer of 8 give 7 characters, the
    // terminator and the answer 7.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// An empty text and a null out both answer 0, and out keeps what it held, so a caller must look at
// the result before using out.
int CopyOut(const CString& text, CString* out)
{
    if (!GEN_CHECK(out != nullptr) || text.IsEmpty())
        return 0;
    *out = text;
    return text.GetLength();
}

// Accepts a forward slash as well, so a path ending in one does not get a second separator.
bool EndsWithBackslash(const std::string& path)
{
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// A grid read from the settings: a length with mil as the default unit that makes a
// usable step (a step of 0 would stall every snap).
bool ReadGrid(const std::string& text, std::int32_t* grid)
{
    int value = 0;
    if (!ParseLength(text.c_str(), &value, kUnitMil))
        return false;
    // The range is the one SetCurrentGrid demands, so a value accepted here is accepted there too.
    // On failure the caller's grid is left as it was. "10" is read as 10 mil, which is 25400.
    if (value <= 0 || value > Environment::kMaxGrid)
        return false;
    *grid = value;
    return true;
}

// The grid list as the settings hold it: each value in application units with its suffix,
// joined with ",", in fewer than kGridTextSize characters (what a load reads). The values
// that would bring it further are left out; `whole` says whether none was.
std::string GridListText(const std::vector<std::int32_t>& grids, bool* whole)
{
    std::string list;
    *whole = true;
    for (const std::int32_t value : grids) {
        char piece[kGridValueSize];
        const std::size_t separator = list.empty() ? 0 : 1;
        // The sum leaves room for the terminator: with 395 characters so far, a comma and a
        // 3-character piece make 399 and fit, while a 4-character piece makes 400 and does not.
        if (!FormatLength(value, piece, sizeof piece, kUnitApp, true) ||
            list.size() + separator + std::strlen(piece) >= kGridTextSize) {
            *whole = false;
            // Stops at the first value that does not fit instead of trying later ones, so an
            // ascending list loses its largest grids and keeps an unbroken beginning.
            break;
        }
        if (separator)
            list += ',';
        list += piece;
    }
    return list;
}

// Whole decimal text in int32 range.
bool ReadInt32(const char* text, std::int32_t* out)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Empty text leaves end at the start and "12x" leaves it at the x; both are refused. The
    // explicit limits matter where long is wider than 32 bits, and ERANGE covers the case where it
    // is not.
    if (end == text || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = static_cast<std::int32_t>(value);
    return true;
}

// The settings file when it is open. One that could not be opened (a folder in its place,
// a file that cannot be written) was said when it was opened: the program runs on with
// the defaults and saves nothing.
IniFile* OpenIniFile()
{
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr) || !ini->IsOpen())
        return nullptr;
    return ini;
}

}  // namespace

Environment* GetEnvironment()
{
    return g_environment;
}

void SetEnvironment(Environment* environment)
{
    g_environment = environment;
}

Environment::Environment()
{
    // The masks come before the directory query, because a failure there leaves the constructor
    // early with an empty start directory.
    InitMask(selectionMask);
    InitMask(secondSelectionMask);
    std::string current;
    if (!GEN_CHECK(platform::GetCurrentDirectory(current)))
        return;
    startDirectory = platform::ToWindowsPath(current);
    GEN_CHECK(DirExists(startDirectory.c_str(), true));
}

// Defined here rather than in the header, because the unique_ptr members need the complete
// VaskoObj and StrokeFonts types to delete them.
Environment::~Environment() = default;

int Environment::GetStartDirectory(char* buffer, int size) const
{
    if (!GEN_CHECK(buffer != nullptr && size > 0) || !GEN_CHECK(!startDirectory.empty()))
        return 0;
    return CopyOut(startDirectory, buffer, size);
}

int Environment::GetStartDirectoryString(CString* out) const
{
    if (!GEN_CHECK(out != nullptr))
        return 0;
    *out = CString(startDirectory);
    return out->GetLength();
}

// Changes the directory first and the drive second. A start directory without a drive part
// therefore answers false although the directory has already been changed.
bool Environment::RestoreStartDirectory() const
{
    if (!platform::ChangeDirectory(startDirectory.c_str()))
        return false;
    const platform::PathParts parts = platform::SplitPath(startDirectory);
    if (parts.drive.empty())
        return false;
    const char letter = platform::AsciiToUpper(parts.drive[0]);
    // Drives are numbered from 1 for A, so C gives 'C' - 'A' + 1 = 3.
    return platform::ChangeDrive(letter - 'A' + 1);
}

bool Environment::SetOtherDirectory(const char* path)
{
    if (!GEN_CHECK(path != nullptr))
        return false;
    std::string full = path;
    if (full.size() > kMaxOtherDirectory)
        return false;
    // The closing backslash makes the split count the last name as part of the directory and not
    // as a file name. "C:\Work" becomes drive "C:" and directory "\Work\", and the backslash is
    // taken off again before the check and the store.
    if (!EndsWithBackslash(full))
        full += '\\';
    const platform::PathParts parts = platform::SplitPath(full);
    if (parts.drive.empty() || parts.directory.empty())
        return false;
    std::string directory = parts.drive + parts.directory;
    directory.pop_back();
    if (!DirExists(directory.c_str(), true))
        return false;
    // Stored only after every check has passed, so a refused path leaves the earlier directory in
    // place.
    otherDirectory = directory;
    return true;
}

bool Environment::GetOtherDirectory(char* buffer, unsigned size) const
{
    if (!GEN_CHECK(buffer != nullptr))
        return false;
    // Refuses instead of cutting, as a shortened path would name another directory. The test also
    // covers a size of 0, which CopyOut could not take.
    if (otherDirectory.empty() || otherDirectory.size() >= size)
        return false;
    CopyOut(otherDirectory, buffer, static_cast<int>(size));
    return true;
}

bool Environment::LoadStrokeFonts()
{
    const StrokeFontsMaker maker = GetStrokeFontsMaker();
    if (!GEN_CHECK(!strokeFonts) || !GEN_CHECK(maker != nullptr))
        return false;
    // Kept before Load runs, so a failed load still leaves the services in place and a later call
    // is refused. The maker has to be installed before this call.
    strokeFonts = maker();
    return strokeFonts && strokeFonts->Load(startDirectory.c_str());
}

// A value outside 1..kMaxGrid changes nothing. A new one also joins the list, so that NextGrid and
// PrevGrid can step on from it.
void Environment::SetCurrentGrid(int grid)
{
    if (!GEN_CHECK(grid > 0 && grid <= kMaxGrid))
        return;
    currentGrid = grid;
    if (std::find(grids.begin(), grids.end(), grid) == grids.end())
        InsertGrid(grid);
}

// Inserts behind equal values and does not look for duplicates; a caller that wants none must
// search first, as SetCurrentGrid does. The binary searches in NextGrid and PrevGrid depend on the
// order kept here.
void Environment::InsertGrid(std::int32_t grid)
{
    grids.insert(std::upper_bound(grids.begin(), grids.end(), grid), grid);
}

// Steps by value rather than by position, so that a stored list with repeated values
// still reaches every distinct grid.
void Environment::NextGrid()
{
    if (grids.empty())
        return;
    // A current grid that is not in the list, such as the -1 left by SetGridList, has no neighbour
    // to step to, so the step lands on the largest grid.
    if (std::find(grids.begin(), grids.end(), currentGrid) == grids.end()) {
        currentGrid = grids.back();
        return;
    }
    // With 5, 10, 10, 20 and a current grid of 10, upper_bound skips both tens and gives 20; the
    // step after that wraps round to 5.
    const auto next = std::upper_bound(grids.begin(), grids.end(), currentGrid);
    currentGrid = next == grids.end() ? grids.front() : *next;
}

void Environment::PrevGrid()
{
    if (grids.empty())
        return;
    // lower_bound finds the first of equal values, so the entry before it is truly smaller: with
    // 5, 10, 10, 20 a step back from 10 gives 5, and one from 5 wraps to 20.
    const auto at = std::lower_bound(grids.begin(), grids.end(), currentGrid);
    if (at == grids.end() || *at != currentGrid) {
        currentGrid = grids.back();
        return;
    }
    currentGrid = at == grids.begin() ? grids.back() : *(at - 1);
}

bool Environment::SetGridList(VaskoCollection* list)
{
    if (!GEN_CHECK(list != nullptr))
        return false;
    // Marks that no grid is chosen from the new list; the first step in either direction then
    // picks its largest value.
    currentGrid = -1;
    grids.clear();
    void* cell = nullptr;
    for (bool more = list->MoveFirst(&cell); more; more = list->MoveNext(&cell)) {
        if (!GEN_CHECK(cell != nullptr))
            continue;
        InsertGrid(*static_cast<const std::int32_t*>(cell));
    }
    return true;
}

void Environment::GetGridList(std::vector<std::int32_t>& out) const
{
    // Values already in out stay and are sorted together with the added ones.
    out.insert(out.end(), grids.begin(), grids.end());
    std::sort(out.begin(), out.end());
}

// Guards the arrays indexed by kind: for a bad kind the getters answer 0 or null and the setters
// do nothing.
bool Environment::IsKind(int kind)
{
    return GEN_CHECK(kind >= 0 && kind < kKindCount);
}

int Environment::GetSelectionMode(int kind) const
{
    return IsKind(kind) ? selectionMask.modes[kind] : 0;
}

void Environment::SetSelectionMode(int kind, int mode)
{
    if (IsKind(kind))
        selectionMask.modes[kind] = mode;
}

int Environment::GetSecondSelectionMode(int kind) const
{
    return IsKind(kind) ? secondSelectionMask.modes[kind] : 0;
}

void Environment::SetSecondSelectionMode(int kind, int mode)
{
    if (IsKind(kind))
        secondSelectionMask.modes[kind] = mode;
}

// The object's own kind picks the slot. On false nothing was taken over, and the object still
// belongs to the caller.
bool Environment::SetObject(std::unique_ptr<VaskoObj>* slots, VaskoObj* object)
{
    if (!GEN_CHECK(object != nullptr) || !IsKind(object->kind))
        return false;
    std::unique_ptr<VaskoObj>& slot = slots[object->kind];
    // Resetting a unique_ptr to the pointer it already holds would delete the object and leave the
    // slot pointing at it, so setting the same object again must do nothing.
    if (slot.get() != object)
        slot.reset(object);
    return true;
}

VaskoObj* Environment::GetDefaultObject(int kind) const
{
    return IsKind(kind) ? defaultObjects[kind].get() : nullptr;
}

bool Environment::SetDefaultObject(VaskoObj* object)
{
    return SetObject(defaultObjects, object);
}

void Environment::DeleteDefaultObject(int kind)
{
    if (IsKind(kind))
        defaultObjects[kind].reset();
}

// Unlike DeleteDefaultObject this destroys nothing and does not hand the pointer back: fetch it
// with GetDefaultObject first, or the object is lost.
void Environment::ReleaseDefaultObject(int kind)
{
    if (IsKind(kind))
        (void)defaultObjects[kind].release();
}

VaskoObj* Environment::GetSecondObject(int kind) const
{
    return IsKind(kind) ? secondObjects[kind].get() : nullptr;
}

bool Environment::SetSecondObject(VaskoObj* object)
{
    return SetObject(secondObjects, object);
}

void Environment::DeleteSecondObject(int kind)
{
    if (IsKind(kind))
        secondObjects[kind].reset();
}

void Environment::ReleaseSecondObject(int kind)
{
    if (IsKind(kind))
        (void)secondObjects[kind].release();
}

int Environment::GetLastTemplatePath(CString* out) const
{
    return CopyOut(lastTemplatePath, out);
}

void Environment::SetLastTemplatePath(const CString& path)
{
    lastTemplatePath = path;
}

int Environment::GetText(char* buffer, int size) const
{
    if (!GEN_CHECK(buffer != nullptr && size > 0))
        return 0;
    return CopyOut(text, buffer, size);
}

bool Environment::SetText(const char* value)
{
    text = value ? value : "";
    return true;
}

int Environment::GetString1(CString* out) const
{
    return CopyOut(string1, out);
}

void Environment::SetString1(const CString& value)
{
    string1 = value;
}

int Environment::GetString2(CString* out) const
{
    return CopyOut(string2, out);
}

void Environment::SetString2(const CString& value)
{
    string2 = value;
}

bool Environment::GetTitleDirectory(CString* out, bool withBackslash) const
{
    if (!GEN_CHECK(out != nullptr))
        return false;
    *out = CString();
    const IniFile* ini = OpenIniFile();
    if (!ini)
        return false;
    const std::string module = platform::ModuleFileName();
    const std::size_t cut = module.find_last_of('\\');
    if (!GEN_CHECK(cut != std::string::npos))
        return false;
    char buffer[kPathSize];
    // The fallback is the module path cut before its last backslash, so "C:\App\prog.exe" gives
    // "C:\App".
    ini->GetString(kKeyTitleDirectory, buffer, sizeof buffer, module.substr(0, cut).c_str());
    std::string directory = buffer;
    if (withBackslash && !EndsWithBackslash(directory))
        directory += '\\';
    if (!withBackslash && EndsWithBackslash(directory))
        directory.pop_back();
    // The limit applies to the final form: a directory of 258 characters passes without a
    // backslash and fails once one is added.
    if (directory.size() > kMaxTitleDirectory)
        return false;
    *out = CString(directory);
    return true;
}

int Environment::GetRecentFile(int index, char* buffer, int size) const
{
    if (!GEN_CHECK(buffer != nullptr))
        return 0;
    if (index < 0 || index >= GetRecentFileCount())
        return 0;
    const std::string& entry = recentFiles[static_cast<std::size_t>(index)];
    // A path that does not fit with its terminator is refused rather than cut, so 0 can mean a bad
    // index, an empty entry or a buffer that is too small.
    if (size <= 0 || entry.size() + 1 > static_cast<std::size_t>(size))
        return 0;
    return CopyOut(entry, buffer, size);
}

bool Environment::AddRecentFile(const char* path)
{
    if (!GEN_CHECK(path != nullptr))
        return false;
    const auto same = std::find_if(recentFiles.begin(), recentFiles.end(), [path](const std::string& entry) {
        return GenStrCompareNoCase(entry.c_str(), path) == 0;
    });
    if (same != recentFiles.end()) {
        // Moves the match to the front and keeps the order of the others: a, b, c, d with c added
        // becomes c, a, b, d. The entry keeps its stored spelling, even where path differs in
        // case.
        std::rotate(recentFiles.begin(), same, same + 1);
        return true;
    }
    if (recentFiles.size() == kMaxRecentFiles)
        recentFiles.pop_back();
    recentFiles.insert(recentFiles.begin(), path);
    return true;
}

void Environment::RemoveRecentFile(int index)
{
    if (!GEN_CHECK(index >= 0 && index < GetRecentFileCount()))
        return;
    recentFiles.erase(recentFiles.begin() + index);
}

// The key text holds exactly one "%d" and no other conversion, so that what the string
// table says can never make the key printing read arguments that are not there.
CString Environment::RecentFileKey(int index)
{
    char format[80];
    if (!GEN_CHECK(LoadResourceString(kRecentFileKeyFormat, format, sizeof format)))
        return CString();
    const std::string pattern = format;
    const std::size_t at = pattern.find("%d");
    // The first "%" must be the one of "%d" and none may follow it. The number is then spliced in
    // as text, so "File%d" with index 2 gives "File2". An empty key tells the load and save loops
    // to stop.
    const bool single = at != std::string::npos && pattern.find('%') == at && pattern.find('%', at + 1) == std::string::npos;
    if (!GEN_CHECK(single))
        return CString();
    return CString(pattern.substr(0, at) + std::to_string(index) + pattern.substr(at + 2));
}

void Environment::LoadSettings()
{
    IniFile* ini = OpenIniFile();
    if (!ini) {
        // Without a settings file the grids already held are kept, and an empty list gets the
        // default so that stepping has a value to work with.
        if (grids.empty())
            SetCurrentGrid(kDefaultGrid);
        return;
    }

    grids.clear();
    // One byte more than a list may hold shows a list that goes on: its value cut by the
    // read is no grid of the file's.
    char buffer[kGridTextSize + 1];
    std::string list(buffer, static_cast<std::size_t>(ini->GetString(kKeyGridList, buffer, sizeof buffer, "")));
    if (list.size() >= kGridTextSize) {
        // A full read holds 400 characters, one more than a list may have. If the last is a comma,
        // the first 399 end in a whole value and stay. Otherwise the value at the end may be
        // incomplete, so everything from the last comma on is dropped, or the whole text if it has
        // no comma.
        const bool cutAtComma = list[kGridTextSize - 1] == ',';
        list.resize(kGridTextSize - 1);
        if (!cutAtComma) {
            const std::size_t comma = list.rfind(',');
            list.resize(comma == std::string::npos ? 0 : comma);
        }
    }
    for (std::size_t start = 0; !list.empty() && start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::int32_t grid = 0;
        // The first piece that is no usable grid ends the list; the grids before it stay and those
        // after it are ignored.
        if (!ReadGrid(list.substr(start, end - start), &grid))
            break;
        InsertGrid(grid);
        start = end + 1;
    }

    ini->GetString(kKeyGrid, buffer, sizeof buffer, "");
    std::int32_t grid = 0;
    // Runs after the list is read, so that a current grid missing from it is added. An unusable
    // entry leaves the current grid as it was.
    if (ReadGrid(buffer, &grid))
        SetCurrentGrid(grid);

    char path[kPathSize];
    if (ini->GetString(kKeyTemplatePath, path, sizeof path, "") > 0)
        lastTemplatePath = CString(path);

    ini->GetString(kKeyOption6060, buffer, sizeof buffer, "");
    std::int32_t option = 0;
    if (ReadInt32(buffer, &option))
        option6060 = option;

    // Reached with an empty list only when neither the list nor the current grid could be read;
    // the default then becomes both.
    if (grids.empty())
        SetCurrentGrid(kDefaultGrid);
    // The values are written in a longer form than they may be read in ("1" gives "254app"):
    // the list keeps the grids the settings can hold again, the current one among them.
    for (bool whole = false; GridListText(grids, &whole), !whole;) {
        // Drops the largest grid on each pass until the text fits. If the largest is the current
        // grid, the one before it goes instead, so the user's grid survives.
        auto last = grids.end() - 1;
        if (*last == currentGrid && last != grids.begin())
            --last;
        grids.erase(last);
    }

    ini->GetString(kKeyBlockMask, buffer, sizeof buffer, "");
    std::int32_t blockMode = 0;
    // A missing, unreadable or out-of-range value falls back to 0, while option6060 above keeps
    // its present value when its entry cannot be read.
    selectionMask.blockMode = ReadInt32(buffer, &blockMode) && blockMode >= 0 && blockMode <= 2 ? blockMode : 0;

    // The present setting serves as the fallback text, so a missing entry changes nothing; a
    // stored value other than 1 turns the option off.
    ini->GetString(kKeySinglePick, buffer, sizeof buffer, singlePickFromPopup ? "1" : "0");
    std::int32_t pick = 0;
    singlePickFromPopup = ReadInt32(buffer, &pick) && pick == 1;

    recentFiles.clear();
    for (int j = 0; j < kMaxRecentFiles; ++j) {
        const CString key = RecentFileKey(j);
        if (key.IsEmpty())
            return;
        // The first empty entry ends the list, which fits the way SaveSettings fills the keys from
        // 0 without gaps. A file that no longer exists is skipped, and the entries after it move
        // up.
        if (ini->GetString(key.GetString(), path, sizeof path, "") <= 0)
            return;
        if (FileExists(path, true))
            recentFiles.emplace_back(path);
    }
}

void Environment::SaveSettings()
{
    IniFile* ini = OpenIniFile();
    if (!ini)
        return;

    char buffer[kGridTextSize];
    if (FormatLength(currentGrid, buffer, sizeof buffer, kUnitApp, true))
        ini->WriteString(kKeyGrid, buffer);

    if (GEN_CHECK(!grids.empty())) {
        bool whole = false;
        const std::string list = GridListText(grids, &whole);
        GEN_CHECK(whole);
        ini->WriteString(kKeyGridList, list.c_str());
    }

    // An empty path writes nothing, so an entry already in the settings stays there.
    if (!lastTemplatePath.IsEmpty())
        ini->WriteString(kKeyTemplatePath, lastTemplatePath.GetString());
    ini->WriteString(kKeyOption6060, std::to_string(option6060).c_str());
    // Of the selection mask only the block mode is stored; the modes per kind and the layer flags
    // last for the run.
    ini->WriteString(kKeyBlockMask, std::to_string(selectionMask.blockMode).c_str());
    ini->WriteString(kKeySinglePick, singlePickFromPopup ? "1" : "0");

    // Entries past the list's end are removed, so that a file taken off the list does
    // not come back at the next start.
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        const CString key = RecentFileKey(i);
        if (key.IsEmpty())
            return;
        if (i < GetRecentFileCount())
            ini->WriteString(key.GetString(), recentFiles[static_cast<std::size_t>(i)].c_str());
        else
            ini->DeleteKey(key.GetString());
    }
}
