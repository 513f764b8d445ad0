// The resource library against the code that uses it: every string, dialog template,
// picture, toolbar and message id the code names resolves in the built library, and every
// message format reads as many arguments, of the kinds given, as its callers pass.
#include "cmn/framework/ResourceLibraryFile.h"
#include "gen/FormatChecked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One source file as plain text, with the whole-number constants found in it. No compiler reads
// it; the checks below work on the characters alone.
struct SourceFile {
    std::string name;
    std::string text;
    // A name set more than once in the file keeps the last value.
    std::map<std::string, long> constants;
};

bool IsIdent(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// NAME = 1234 (constants and enumerators).
void CollectConstants(SourceFile& file, std::map<std::string, std::set<long>>& global)
{
    const std::string& t = file.text;
    for (std::size_t eq = t.find('='); eq != std::string::npos; eq = t.find('=', eq + 1)) {
        // The first sign of "==" is skipped here, and the second by the test of the character
        // before it, which also drops "!=", "<=" and "+=".
        if (eq + 1 < t.size() && t[eq + 1] == '=')
            continue;
        if (eq > 0 && std::strchr("=!<>+-*/&|^%", t[eq - 1]))
            continue;
        // Walks back from the sign over spaces and then over the name. For "kStopIcon = 332" the
        // range from start to end covers "kStopIcon".
        std::size_t end = eq;
        while (end > 0 && t[end - 1] == ' ')
            --end;
        std::size_t start = end;
        while (start > 0 && IsIdent(t[start - 1]))
            --start;
        // There is no plain name before the sign, as in "a[2] = 5", where the walk stops at once
        // on the bracket.
        if (start == end || std::isdigit(static_cast<unsigned char>(t[start])))
            continue;
        std::size_t v = eq + 1;
        while (v < t.size() && t[v] == ' ')
            ++v;
        std::size_t digits = v;
        while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits])))
            ++digits;
        // Takes plain decimal numbers and refuses what merely starts like one: "0x1F" stops at the
        // x, "1.5" at the point and "10u" at the suffix. A negative number has no digit at the
        // first place and is passed over too.
        if (digits == v || (digits < t.size() && (IsIdent(t[digits]) || t[digits] == '.')))
            continue;
        const std::string name = t.substr(start, end - start);
        const long value = std::stol(t.substr(v, digits - v));
        file.constants[name] = value;
        // Keeps the different values of a name across the files, so that Resolve can tell when a
        // name is ambiguous.
        global[name].insert(value);
    }
}

// The arguments of the call whose '(' is at `open`, split at top-level commas.
std::optional<std::vector<std::string>> Arguments(const std::string& t, std::size_t open)
{
    // Scans once from the opening bracket and cuts at commas while no inner bracket is open.
    // "(this, Id(3, 4), 7)" gives "this", " Id(3, 4)" and " 7": the inner comma is met at depth 1
    // and stays in the text. The pieces are not trimmed, and "()" gives one empty piece.
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (std::size_t i = open + 1; i < t.size(); ++i) {
        const char c = t[i];
        // Quoted text is copied whole, so commas and brackets inside it neither split an argument
        // nor change the depth.
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            for (++i; i < t.size() && t[i] != c; ++i)
                if (t[i] == '\\')
                    ++i;
            current += t.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        // The depth is compared before it is lowered. At 0 this bracket closes the call itself;
        // otherwise it closes an inner one and is added to the argument below.
        if ((c == ')' || c == ']' || c == '}') && depth-- == 0) {
            args.push_back(current);
            return args;
        }
        if (c == ',' && depth == 0) {
            args.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The text ended before the call was closed, so there is no argument list to trust.
    return std::nullopt;
}

std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    // Without this test, text made of blanks alone would pass npos to substr, which throws.
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Gathers what the source scan finds and compares it with the library. Mismatches are kept as text
// instead of failing at once, so one run reports them together. The counters let the tests notice
// a scan that matched next to nothing. The library is held by reference and must outlive the
// checker.
struct Checker {
    const resources::ResourceModule& library;
    // Filled by ReadSources, which therefore has to run before names are resolved.
    std::map<std::string, std::set<long>> global;
    std::vector<std::string> failures;
    int checkedIds = 0;
    int checkedFormats = 0;
    int checkedPictures = 0;

    // Turns the text of an argument into a number, or returns nothing when it cannot tell, in
    // which case the call goes unchecked. A decimal literal is taken as it stands; otherwise the
    // name is looked up in its own file first and then across the files.
    std::optional<long> Resolve(const SourceFile& file, std::string arg) const
    {
        arg = Trim(arg);
        if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos)
            return std::stol(arg);
        // Drops the qualification, so "framework::kStopIcon" is looked up as "kStopIcon", the form
        // in which constants are collected.
        const std::size_t colon = arg.rfind("::");
        if (colon != std::string::npos)
            arg = arg.substr(colon + 2);
        // Refuses expressions and calls such as "kBase + 1" or "Id()", whose value is not known
        // from a name.
        if (arg.empty() || !std::all_of(arg.begin(), arg.end(), IsIdent))
            return std::nullopt;
        // Only named constants (kName, NAME) stand for ids; variables are not followed.
        const bool constantName = (arg.size() > 1 && arg[0] == 'k' && std::isupper(static_cast<unsigned char>(arg[1]))) ||
                                  std::none_of(arg.begin(), arg.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
        if (!constantName)
            return std::nullopt;
        if (const auto local = file.constants.find(arg); local != file.constants.end())
            return local->second;
        // A name from another file counts only if it has one value throughout; with two different
        // ones there is no telling which is meant.
        if (const auto any = global.find(arg); any != global.end() && any->second.size() == 1)
            return *any->second.begin();
        return std::nullopt;
    }

    static std::string Where(const SourceFile& file, std::size_t pos)
    {
        // Lines count from 1, so the newlines before the position are added to one.
        return file.name + ":" + std::to_string(1 + std::count(file.text.begin(), file.text.begin() + pos, '\n'));
    }

    void String(const SourceFile& file, std::size_t pos, long id)
    {
        ++checkedIds;
        // An id of 0 is accepted without a lookup, though it still counts as checked.
        if (id != 0 && !library.strings.count(static_cast<int>(id)))
            failures.push_back(Where(file, pos) + ": string " + std::to_string(id) + " is not in the library");
    }

    void Dialog(const SourceFile& file, std::size_t pos, long id)
    {
        // Returns before the counter, so such dialogs do not add to the number of checked ids.
        if (id == 0)
            return;  // a dialog that builds its controls itself
        ++checkedIds;
        bool found = false;
        for (const resources::DialogTemplate& dialog : library.library.dialogs)
            found = found || dialog.id == id;
        if (!found)
            failures.push_back(Where(file, pos) + ": dialog template " + std::to_string(id) + " is not in the library");
    }

    void Picture(const std::string& where, resources::PictureKind kind, long id)
    {
        ++checkedPictures;
        bool found = false;
        for (const resources::PictureTemplate& picture : library.library.pictures)
            found = found || (picture.kind == kind && picture.id == id);
        if (!found)
            failures.push_back(where + (kind == resources::PictureKind::Icon ? ": icon " : ": bitmap ") +
                               std::to_string(id) + " is not in the library");
    }

    void Toolbar(const std::string& where, long id)
    {
        // Toolbars share the counter of the pictures, as both are checked in the same test.
        ++checkedPictures;
        bool found = false;
        for (const resources::ToolbarTemplate& toolbar : library.library.toolbars)
            found = found || toolbar.id == id;
        if (!found)
            failures.push_back(where + ": toolbar " + std::to_string(id) + " is not in the library");
    }

    // Compares the conversions in the library's text with the arguments a call passes: first that
    // the format can be read at all, then the number of arguments, then their kinds. A wrong
    // number returns early, because the pairs compared below would no longer belong together.
    void Format(const SourceFile& file, std::size_t pos, long id, const std::vector<std::string>& args)
    {
        const auto text = library.strings.find(static_cast<int>(id));
        if (text == library.strings.end())
            return;  // reported by String
        ++checkedFormats;
        const auto wanted = gen::FormatConversions(text->second.c_str());
        if (!wanted) {
            failures.push_back(Where(file, pos) + ": the format of " + std::to_string(id) + " is not allowed");
            return;
        }
        if (wanted->size() != args.size()) {
            failures.push_back(Where(file, pos) + ": " + std::to_string(id) + " \"" + text->second + "\" reads " +
                               std::to_string(wanted->size()) + " arguments, the call passes " +
                               std::to_string(args.size()));
            return;
        }
        // The kinds are judged from the source text, so just the clear cases are reported: a
        // whole-number literal where text is wanted, or quoted text, c_str() or GetString() where
        // a number is wanted. A plain variable passes, as its type is not known here.
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string arg = Trim(args[i]);
            const bool literalText = !arg.empty() && arg.front() == '"';
            // A literal with a decimal point, such as 1.5, is not treated as a whole number.
            const bool literalNumber = !arg.empty() && std::isdigit(static_cast<unsigned char>(arg.front())) &&
                                       arg.find('.') == std::string::npos;
            const bool wantsText = (*wanted)[i] == gen::FormatArg::Text;
            const bool textish = literalText || arg.find("c_str()") != std::string::npos ||
                                 arg.find("GetString()") != std::string::npos;
            if ((wantsText && literalNumber) || (!wantsText && textish))
                failures.push_back(Where(file, pos) + ": argument " + std::to_string(i + 1) + " of " +
                                   std::to_string(id) + " does not fit its conversion");
        }
    }
};

// Describes where a function takes its ids. Positions count from 0, so idArg 1 is the second
// argument.
struct Call {
    const char* name;
    int idArg;       // the string or template id
    int firstFormat; // the first format argument, -1 when the id is no format
    bool dialog;
    int extraIds = 0; // further string ids after idArg (the "...Ids" boxes)
};

constexpr Call kCalls[] = {
    {"ErrorBox", 1, 3, false},       {"WarningBox", 1, 3, false},     {"InfoBox", 1, 3, false},
    {"ErrorBoxIds", 2, -1, false, 3}, {"WarningBoxIds", 2, -1, false, 3}, {"InfoBoxIds", 2, -1, false, 3},
    {"MessageBoxByIds", 3, -1, false, 3}, {"SetItemTextId", 1, -1, false}, {"ListAddStringId", 1, -1, false},
    {"ListInsertStringId", 2, -1, false}, {"ListViewAddItemId", 1, -1, false}, {"FindString", 0, -1, false},
    {"ADialog", 0, -1, true},
};

// PictureOfKind means that the call names the kind itself, in its first argument.
enum class Uses { Bitmap, Icon, Toolbar, PictureOfKind };

// Calls that take a picture or toolbar id, and the argument that holds it.
struct PictureCall {
    const char* name;
    int idArg;
    Uses uses;
};

constexpr PictureCall kPictureCalls[] = {
    {"LoadPicture", 1, Uses::PictureOfKind}, {"LoadIconPicture", 0, Uses::Icon},
    {"SetBitmapId", 0, Uses::Bitmap},        {"LoadToolBar", 0, Uses::Toolbar},
};

// Constants of these names hold picture ids; the program's own icon (the window class's)
// lives in the program, not in the library.
bool EndsWith(const std::string& text, const char* tail)
{
    // The length is compared first, because the subtraction would wrap around for a text shorter
    // than the tail. For "kStopIcon" and "Icon" the comparison starts at 9 - 4 = 5.
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Reads the .cpp and .h files below the two source areas and collects their constants on the way,
// both per file and in the checker. Names can be resolved across files only after this has
// returned, since a constant may stand in a file read later than its use.
std::vector<SourceFile> ReadSources(Checker& checker)
{
    std::vector<SourceFile> files;
    for (const char* area : {"cmn", "QEN"}) {
        const fs::path root = fs::path(SUITE_SOURCE_DIR) / area;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h"))
                continue;
            // Tests are left out, so made-up ids in them are not held against the library.
            if (path.string().find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(path);
            std::stringstream bytes;
            bytes << in.rdbuf();
            // The path is kept relative to the source root, which makes the places in failure
            // messages short and the same on each machine.
            files.push_back({fs::relative(path, SUITE_SOURCE_DIR).string(), bytes.str(), {}});
            CollectConstants(files.back(), checker.global);
        }
    }
    return files;
}

// Visits every call of `name` in the file whose argument `idArg` resolves to a number, with
// the call's place, its arguments and that number. Declarations and definitions name types
// before their parameters, so their "arguments" do not resolve and are passed over.
template <typename Visit>
void ForEachCall(const Checker& checker, const SourceFile& file, const std::string& name, int idArg, Visit visit)
{
    for (std::size_t at = file.text.find(name + "("); at != std::string::npos; at = file.text.find(name + "(", at + 1)) {
        // The match is the tail of a longer name, as "Box(" would be in "ErrorBox(". A member call
        // has a dot or arrow before the name and is kept.
        if (at > 0 && IsIdent(file.text[at - 1]))
            continue;
        // The position handed over is that of the opening bracket, which directly follows the
        // name.
        const auto args = Arguments(file.text, at + name.size());
        // Also guards the index below: a call with too few arguments has none at idArg.
        if (!args || static_cast<int>(args->size()) <= idArg)
            continue;
        if (const std::optional<long> id = checker.Resolve(file, (*args)[idArg]))
            visit(at, *args, *id);
    }
}

TEST(ResourceConsistency, TheBuiltLibraryReadsCleanlyAndHoldsTheFixedTexts)
{
    const auto library = resources::LoadResourceModule(SUITE_RESOURCE_LIBRARY);
    ASSERT_NE(library, nullptr);
    // Problems met while loading do not make the pointer null, so they have to be reported
    // separately.
    for (const std::string& problem : library->problems)
        ADD_FAILURE() << problem;
    // Texts other programs and files depend on.
    EXPECT_EQ(library->strings.at(8501), "VASKO_HIGHLIGHT");
    // The key-name reader takes the function-key name as a single character.
    EXPECT_EQ(library->strings.at(14018).size(), 1u);
    // The status line's grid button holds at most nine characters.
    for (const int id : {4001, 4002})
        EXPECT_LE(library->strings.at(id).size(), 9u) << id;
    // Event-record keywords and position words must tell every line apart, in any case.
    std::map<std::string, int> words;
    for (const int id : {7446, 7449, 7450, 7451, 7452, 7453, 7454, 7455, 7456, 7457, 7458, 7459, 7460, 7498,
                         20001, 20002, 20003, 20008, 7465, 7466, 7467}) {
        std::string folded = library->strings.at(id);
        ASSERT_FALSE(folded.empty()) << id;
        // Folds the ASCII letters to lower case, so that two words differing only in case count as
        // the same.
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // emplace leaves an existing entry in place and returns it, so on a repeat the message can
        // name both ids.
        const auto [at, added] = words.emplace(folded, id);
        EXPECT_TRUE(added) << id << " repeats " << at->second;
    }
    for (const int id : {202, 198, 199, 272, 349}) {
        bool found = false;
        for (const resources::DialogTemplate& dialog : library->library.dialogs)
            found = found || dialog.id == id;
        EXPECT_TRUE(found) << id;
    }
}

// Reads the sources, visits the listed calls in each file, and checks the ids and formats they
// name. Failures are reported at the end, with file and line.
TEST(ResourceConsistency, EveryIdTheCodeNamesResolvesAndEveryFormatFitsItsCallers)
{
    const auto library = resources::LoadResourceModule(SUITE_RESOURCE_LIBRARY);
    ASSERT_NE(library, nullptr);
    // The first three fields are given here, and the counters start from their own zeros.
    Checker checker{*library, {}, {}};
    const std::vector<SourceFile> files = ReadSources(checker);
    ASSERT_FALSE(files.empty());
    for (const SourceFile& file : files) {
        for (const Call& call : kCalls) {
            ForEachCall(checker, file, call.name, call.idArg,
                        [&](std::size_t at, const std::vector<std::string>& args, long id) {
                if (call.dialog) {
                    checker.Dialog(file, at, id);
                    return;
                }
                checker.String(file, at, id);
                // For "ErrorBoxIds" the id is argument 2 and the further ones are 3 to 5. Those
                // the call leaves out, or that do not resolve, are passed over.
                for (int extra = 1; extra <= call.extraIds; ++extra)
                    if (call.idArg + extra < static_cast<int>(args.size()))
                        if (const auto more = checker.Resolve(file, args[call.idArg + extra]))
                            checker.String(file, at, *more);
                // A call with exactly firstFormat arguments is checked with an empty list, so its
                // text must read none. With firstFormat 3, a call of three arguments is checked
                // this way, and one of two is not checked as a format.
                if (call.firstFormat >= 0 && static_cast<int>(args.size()) >= call.firstFormat)
                    checker.Format(file, at, id, std::vector<std::string>(args.begin() + call.firstFormat, args.end()));
            });
        }
    }
    // Lower bounds on the scan itself: if the sources were not found or the calls were renamed,
    // there would be no failures to report and the test would pass without having checked
    // anything.
    EXPECT_GT(checker.checkedIds, 20);
    EXPECT_GT(checker.checkedFormats, 10);
    for (const std::string& failure : checker.failures)
        ADD_FAILURE() << failure;
}

// Finds picture ids in three ways: by constants whose names end in Icon or Bitmap, by the
// arguments of the loading calls, and by a fixed list. It then compares the toolbars in the
// library with their bitmaps.
TEST(ResourceConsistency, EveryPictureAndToolbarTheCodeNamesResolves)
{
    const auto library = resources::LoadResourceModule(SUITE_RESOURCE_LIBRARY);
    ASSERT_NE(library, nullptr);
    Checker checker{*library, {}, {}};
    const std::vector<SourceFile> files = ReadSources(checker);
    ASSERT_FALSE(files.empty());
    for (const SourceFile& file : files) {
        for (const auto& [name, value] : file.constants) {
            // Names without the leading k are ordinary variables or enumerators here, and the
            // ending alone would not show that they hold a picture id.
            if (name.size() < 2 || name[0] != 'k' || name == "kProgramIcon")
                continue;
            if (EndsWith(name, "Icon"))
                checker.Picture(file.name + " " + name, resources::PictureKind::Icon, value);
            else if (EndsWith(name, "Bitmap"))
                checker.Picture(file.name + " " + name, resources::PictureKind::Bitmap, value);
        }
        for (const PictureCall& call : kPictureCalls) {
            ForEachCall(checker, file, call.name, call.idArg,
                        [&](std::size_t at, const std::vector<std::string>& args, long id) {
                const std::string where = Checker::Where(file, at);
                if (call.uses == Uses::Toolbar) {
                    checker.Toolbar(where, id);
                } else if (call.uses == Uses::PictureOfKind) {
                    // The kind is read from the text of the first argument: with "Icon" in it an
                    // icon is looked for, otherwise a bitmap.
                    const bool icon = args[0].find("Icon") != std::string::npos;
                    checker.Picture(where, icon ? resources::PictureKind::Icon : resources::PictureKind::Bitmap, id);
                } else {
                    checker.Picture(where, call.uses == Uses::Icon ? resources::PictureKind::Icon
                                                                   : resources::PictureKind::Bitmap, id);
                }
            });
        }
    }
    // The ids the frames load: the command toolbars, the layout assist, view options and
    // VCA toolbars, the splash and the recording tool's icons.
    for (const int id : {130, 131, 132, 134, 135})
        checker.Toolbar("frames", id);
    checker.Picture("splash", resources::PictureKind::Bitmap, 597);
    for (const int id : {332, 333, 334, 335, 341, 342})
        checker.Picture("recording tool", resources::PictureKind::Icon, id);
    // Guards against a scan that finds too little. The fixed ids above already account for twelve,
    // so this holds even when no call resolves.
    EXPECT_GT(checker.checkedPictures, 10);
    for (const std::string& failure : checker.failures)
        ADD_FAILURE() << failure;

    // Every toolbar's buttons find their images in the bitmap of its id.
    for (const resources::ToolbarTemplate& toolbar : library->library.toolbars) {
        // Points into the library's own list, which stays unchanged while the loop runs.
        const resources::PictureTemplate* strip = nullptr;
        for (const resources::PictureTemplate& picture : library->library.pictures)
            if (picture.kind == resources::PictureKind::Bitmap && picture.id == toolbar.id)
                strip = &picture;
        ASSERT_NE(strip, nullptr) << "toolbar " << toolbar.id << " has no bitmap";
        // The images stand side by side in one row: four buttons of 16 pixels need a bitmap 64
        // wide and one button high. Another width would shift or cut the images.
        EXPECT_EQ(strip->Width(), toolbar.ButtonCount() * toolbar.buttonWidth) << toolbar.id;
        EXPECT_EQ(strip->Height(), toolbar.buttonHeight) << toolbar.id;
        // A toolbar without buttons would match a bitmap of width 0 above, so it is ruled out
        // separately.
        EXPECT_GT(toolbar.ButtonCount(), 0) << toolbar.id;
    }
}

}  // namespace
