/*
 * Plays macro files by letting a generated scanner and parser call back into a MacroPlayer, which
 * runs each statement as it is recognised. Open pushes the first file, Run starts the parse, and a
 * Call pushes another file that is read to its end before the caller goes on. Arguments collect in
 * tables shared by all players until RunCommand copies them out and calls the handler. Since a
 * handler may start another play, the current player is saved and restored around each run. The
 * count of open files is shared as well, so nested plays draw on one limit.
 */
#include "cmn/framework/MacroPlayer.h"

#include "cmn/core/MessageBox.h"
#include "cmn/framework/FrameworkHooks.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/MacroParser.hpp"
#include "cmn/framework/MacroScanner.h"
#include "gen/GenAssert.h"
#include "platform/FileSystem.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr int kCannotOpenMacro = 5008;
constexpr int kParserError = 5015;
constexpr int kBadCharacter = 5016;
constexpr int kMacroError = 5021;

// Bison's own text for a parse deeper than its stacks allow.
constexpr const char* kStackExhausted = "memory exhausted";

// Parallel arrays in which entries below count are in use. The named flag tells a positional
// argument from one with a name, since both keep a string in names.
struct ArgumentTables {
    std::array<std::string, kMaxMacroArguments> names;
    std::array<std::string, kMaxMacroArguments> values;
    std::array<bool, kMaxMacroArguments> named{};
    int count = 0;
};

std::unique_ptr<ArgumentTables> g_arguments;
// Each successful open adds one and each close takes one away, here or in the destructor; a missed
// step would shift the limit for later plays.
int g_openFiles = 0;
MacroPlayer* g_current = nullptr;

void ClearArguments()
{
    if (!g_arguments)
        return;
    // Entries from count upwards are already empty, so clearing the used ones is enough.
    for (int i = 0; i < g_arguments->count; ++i) {
        g_arguments->names[i].clear();
        g_arguments->values[i].clear();
        g_arguments->named[i] = false;
    }
    g_arguments->count = 0;
}

}  // namespace

bool InitMacroArguments()
{
    if (!g_arguments)
        g_arguments = std::make_unique<ArgumentTables>();
    return true;
}

// Arguments are discarded after this until InitMacroArguments makes new tables.
void FreeMacroArguments()
{
    g_arguments.reset();
}

void MacroReportError(const char* text)
{
    const MacroPlayer* player = MacroPlayer::Current();
    ErrorBox(kButtonsOk, kMacroError, nullptr, text ? text : "", platform::ShownPath(player ? player->FileName() : "").c_str(),
             player ? player->LineNumber() : 0);
}

MacroPlayer::MacroPlayer() : m_scanner(MacroScanCreate(*this)) {}

// The scanner goes first, while the files its buffers read from are still open. A played file that
// reached its end has a null handle and is not closed or counted twice.
MacroPlayer::~MacroPlayer()
{
    if (m_scanner)
        MacroScanDestroy(m_scanner);
    for (InputFile& input : m_files) {
        if (input.file) {
            std::fclose(input.file);
            --g_openFiles;
        }
    }
}

MacroPlayer* MacroPlayer::Current()
{
    return g_current;
}

const char* MacroPlayer::FileName() const
{
    return m_files.empty() ? "" : m_files.back().name.c_str();
}

int MacroPlayer::LineNumber() const
{
    return m_files.empty() ? 0 : m_files.back().line;
}

bool MacroPlayer::PushFile(const std::string& name)
{
    // The limit covers nested plays too: with 8 files open among them, the next Call or play fails
    // as if its file could not be opened.
    if (!m_scanner || g_openFiles >= kMaxOpenFiles)
        return false;
    std::FILE* file = platform::OpenFile(name.c_str(), "rb");
    if (!file)
        return false;
    m_files.push_back({name, file, 1});
    ++g_openFiles;
    MacroScanPushFile(m_scanner, file);
    return true;
}

bool MacroPlayer::Open(const char* name)
{
    if (PushFile(name))
        return true;
    WarningBox(kButtonsOk, kCannotOpenMacro, nullptr, platform::ShownPath(name ? name : "").c_str());
    return false;
}

void MacroPlayer::Run()
{
    if (m_files.empty())
        return;
    // Remembers the player around this one, so that after a nested play messages name the outer
    // file and line again.
    m_outer = g_current;
    g_current = this;
    macroparse(m_scanner, *this);
    g_current = m_outer;
    // A play that ends early (a stack overflow) leaves no arguments behind.
    DropArguments();
}

int MacroPlayer::NextToken(std::string** value)
{
    *value = nullptr;
    if (!m_scanner || m_files.empty())
        return 0;
    return macrolex(value, m_scanner, *this);
}

std::string MacroPlayer::Unquote(const char* text, std::size_t length)
{
    std::string value;
    // Starts after the opening quote and stops before the closing one. A backslash is skipped and
    // the character after it taken as it is, so \n gives the letter n, not a line break.
    for (std::size_t i = 1; i + 1 < length; ++i) {
        if (text[i] == '\\')
            ++i;
        value += text[i];
    }
    return value;
}

// Counts in the innermost file only; a calling file keeps its own line until reading returns to
// it.
void MacroPlayer::NextLine()
{
    if (!m_files.empty())
        ++m_files.back().line;
}

bool MacroPlayer::AddProblem(Problem problem)
{
    if (!m_problems)
        return false;
    m_problems->push_back(std::move(problem));
    return true;
}

void MacroPlayer::CharacterError(char c)
{
    if (!m_problems) {
        ErrorBox(kButtonsOk, kBadCharacter, nullptr, c);
        return;
    }
    const int line = LineNumber();
    if (m_problems->empty() || m_problems->back().kind != Problem::kBadCharacters || m_problems->back().line != line)
        m_problems->push_back({Problem::kBadCharacters, line, std::string()});
    m_problems->back().text += c;
}

// Only sets a flag; the next ParserError turns it into its wording, and DropArguments clears it so
// that it cannot colour a later error.
void MacroPlayer::TokenTooLong()
{
    m_tokenTooLong = true;
}

bool MacroPlayer::EndOfFile()
{
    if (m_files.empty())
        return false;
    InputFile& input = m_files.back();
    if (m_files.size() == 1) {
        // The played file's name stays for messages about its last statement.
        std::fclose(input.file);
        // The null handle tells the destructor that this file is already closed and counted off.
        input.file = nullptr;
        --g_openFiles;
        return false;
    }
    // The scanner lets go of its buffer before the file beneath it is closed.
    MacroScanPopFile(m_scanner);
    std::fclose(input.file);
    --g_openFiles;
    m_files.pop_back();
    return true;
}

void MacroPlayer::ParserError(const char* message)
{
    const char* text = "Syntax error";
    // A stack overflow takes precedence over a long token, and any other parser message is shown
    // as a plain syntax error.
    if (std::strcmp(message, kStackExhausted) == 0)
        text = "Parser stack overflow";
    else if (m_tokenTooLong)
        text = "Token too long";
    m_tokenTooLong = false;
    if (m_problems)
        m_problems->push_back({Problem::kSyntaxError, LineNumber(), text});
    else
        ErrorBox(kButtonsOk, kParserError, nullptr, platform::ShownPath(FileName()).c_str(), text, LineNumber());
}

// The name is not used, but it is handed over and must be deleted. No arguments may be left from
// an earlier statement at this point.
void MacroPlayer::BeginMacro(std::string* name)
{
    delete name;
    GEN_CHECK(!g_arguments || g_arguments->count == 0);
}

void MacroPlayer::AddArgument(std::string* name, std::string* value)
{
    // Ownership is taken before the checks, so both strings are freed even when the argument is
    // dropped for lack of tables or beyond the 200th.
    const std::unique_ptr<std::string> ownedName(name);
    const std::unique_ptr<std::string> ownedValue(value);
    if (!g_arguments || !GEN_CHECK(g_arguments->count < kMaxMacroArguments))
        return;
    const int i = g_arguments->count++;
    g_arguments->named[i] = name != nullptr;
    g_arguments->names[i] = name ? *name : std::string();
    g_arguments->values[i] = *value;
}

void MacroPlayer::SetCommand(std::string* keyword)
{
    m_command.reset(keyword);
}

void MacroPlayer::RunCommand()
{
    if (!GEN_CHECK(m_command))
        return;
    // Moved to a local because DropArguments resets the pending command, while the handler still
    // needs the keyword.
    const std::unique_ptr<std::string> keyword = std::move(m_command);
    const MacroHandler handler = FindMacroCommand(keyword->c_str());
    if (!handler) {
        // An unknown keyword must still empty the tables, or its arguments would be added to those
        // of the next command.
        DropArguments();
        return;
    }
    // The handler gets its own copies: a handler that plays another macro reuses the tables.
    const int count = g_arguments ? g_arguments->count : 0;
    std::vector<std::string> nameTexts(static_cast<std::size_t>(count));
    std::vector<std::string> valueTexts(static_cast<std::size_t>(count));
    std::array<const char*, kMaxMacroArguments> names{};
    std::array<const char*, kMaxMacroArguments> values{};
    for (int i = 0; i < count; ++i) {
        nameTexts[i] = std::move(g_arguments->names[i]);
        valueTexts[i] = std::move(g_arguments->values[i]);
        // These pointers lead into the local strings and are valid only until the handler returns.
        names[i] = g_arguments->named[i] ? nameTexts[i].c_str() : nullptr;
        values[i] = valueTexts[i].c_str();
    }
    // Emptied before the handler runs, because a play it starts expects to find no arguments.
    DropArguments();
    handler(keyword->c_str(), count, names.data(), values.data());
}

void MacroPlayer::DropArguments()
{
    m_command.reset();
    ClearArguments();
    m_tokenTooLong = false;
}

void MacroPlayer::ShowMessage(std::string* text)
{
    const std::unique_ptr<std::string> owned(text);
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    InfoBoxText(kButtonsOk, "%s", nullptr, text->c_str());
}

void MacroPlayer::ShowPrompt(std::string* text)
{
    const std::unique_ptr<std::string> owned(text);
    ShowPromptText(text->c_str(), 0);
}

void MacroPlayer::BeginBatch(std::string* path)
{
    const std::unique_ptr<std::string> owned(path);
    BeginMessageLog(path->c_str());
}

void MacroPlayer::EndBatch()
{
    EndMessageLog();
}

// Only pushes the file; its statements run as the current parse goes on, and EndOfFile leads back
// to the caller.
void MacroPlayer::CallFile(std::string* name)
{
    const std::unique_ptr<std::string> owned(name);
    if (!PushFile(*name))
        WarningBox(kButtonsOk, kCannotOpenMacro, nullptr, platform::ShownPath(*name).c_str());
}
