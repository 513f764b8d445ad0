/*
 * Keeps two lists of filter expressions, recent and favourite, and carries them between runs.
 * StartRt_RecentExpressions registers the hooks that make and free both lists. Making a list picks
 * the prefix from the current document and loads the stored file or the defaults, and freeing it
 * writes the entries back. Files come in two formats, told apart by a flag in the list's section:
 * an old one of plain text blocks and a new one of numbered keys. Bars and line breaks are encoded
 * so that an expression fits on one line.
 */
#include "RTL/Rt_RecentExpressions.h"

#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Param.h"
#include "RTL/Rt_Util.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/TextLines.h"

namespace {

constexpr const char* kLineBreak = "\r\n";
// One key for the clear-existing flag in both directions, so the flag survives a save
// and a load.
constexpr const char* kClearExistingKey = "ClearExisting";

// Null without a client; the callers then fall back to plain files on loading and write nothing on
// saving.
IOptionsManager* HostOptionsManager()
{
    IClient* client = GetClientInterface();
    return client ? client->OptionsManager() : nullptr;
}

bool IsTrue(const std::string& value)
{
    return platform::AsciiEqualNoCase(value, "True");
}

const char* TrueOrFalse(bool value)
{
    return value ? "True" : "False";
}

// Both are null until CreateExpressionLists runs and again after FreeExpressionLists.
std::unique_ptr<TRecentExpressionList> g_recent;
std::unique_ptr<TRecentExpressionList> g_favorite;

}  // namespace

// The kind is a flag rather than a virtual method because loading runs in the base constructor and
// saving in the base destructor, where a call would not reach the derived class.
TRecentExpressionList::TRecentExpressionList() : m_favorite(false)
{
    Load();
}

TRecentExpressionList::TRecentExpressionList(FavoriteKind) : m_favorite(true)
{
    Load();
}

TFavoriteExpressionList::TFavoriteExpressionList() : TRecentExpressionList(FavoriteKind{})
{
}

TRecentExpressionList::~TRecentExpressionList()
{
    // Saving reads the entries, so it has to come before they are cleared.
    Save();
    Clear();
}

void TRecentExpressionList::Load()
{
    // The "(All)" entry goes in first to take index 0, which FirstStoredIndex of a recent list
    // leaves out when saving.
    AddSpecialEntries();
    // The prefix must be set before a file name or caption is built from it. Without a document it
    // stays empty.
    if (IServerDocument* document = GetServerDocument())
        m_prefix = document->Kind();
    IOptionsManager* manager = HostOptionsManager();
    if (!manager || manager->OptionsExist(m_prefix, GetExpressionFileName()) == 0)
        LoadDefaults();
    else
        LoadFromFile(GetExpressionFileName());
}

void TRecentExpressionList::Save()
{
    IOptionsManager* manager = HostOptionsManager();
    if (!manager)
        return;
    // The same content goes out under the bare prefix and under the full file name; the first
    // writer is released before the second is opened. Loading looks at the full file name.
    if (std::unique_ptr<IStorageWriter> writer = manager->OpenWriter(m_prefix))
        SaveToStorage(*writer);
    if (std::unique_ptr<IStorageWriter> writer = manager->OpenWriter(GetExpressionFileName()))
        SaveToStorage(*writer);
}

void TRecentExpressionList::AddSpecialEntries()
{
    if (m_favorite)
        return;
    auto all = std::make_unique<TRecentExpression>();
    all->Description = "(All)";
    all->Special = true;
    // The entry's text is empty. AddExpression refuses empty expressions, so a stored one cannot
    // be confused with it.
    m_entries.push_back({std::string(), std::move(all)});
}

void TRecentExpressionList::LoadDefaults()
{
    if (!m_favorite && FileExists(GetExampleFileName()))
        LoadFromFile(GetExampleFileName());
}

TRecentExpression* TRecentExpressionList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].object.get();
}

void TRecentExpressionList::AddExpression(const std::string& expression, const std::string& description,
                                          bool clearExisting, THighlightOptions options)
{
    if (expression.empty())
        return;
    auto entry = std::make_unique<TRecentExpression>();
    entry->Expression = expression;
    entry->Description = description;
    entry->ClearExisting = clearExisting;
    entry->Options = options;
    m_entries.push_back({expression, std::move(entry)});
    // An add to a list that already holds 100 entries takes the new one off again. A recent list
    // thus has room for 99 expressions beside "(All)".
    if (Count() > kMaxEntries)
        Delete(Count() - 1);
}

void TRecentExpressionList::Clear()
{
    m_entries.clear();
}

void TRecentExpressionList::Delete(int index)
{
    // The index is not checked and must lie within the list. Unlike Move, this tells no change
    // handler.
    m_entries.erase(m_entries.begin() + index);
}

void TRecentExpressionList::Move(int from, int to)
{
    if (from == to)
        return;
    // Both indexes must lie within the list, and the target counts positions after the removal.
    // Moving 1 to 3 in A, B, C, D first leaves A, C, D and then gives A, C, D, B.
    Entry entry = std::move(m_entries[static_cast<std::size_t>(from)]);
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, std::move(entry));
    // A handler must not add another handler here, since growing the vector would invalidate the
    // running loop.
    for (const auto& handler : m_changeHandlers)
        handler(*this);
}

void TRecentExpressionList::AddChangeHandler(std::function<void(TRecentExpressionList&)> handler)
{
    m_changeHandlers.push_back(std::move(handler));
}

std::string TRecentExpressionList::GetExpressionFileName() const
{
    // With prefix "Sch" a recent list uses "SchRecentFilters.Txt" in the user's preference folder.
    return GetAppDataPreferenceFolder() + "\\" + m_prefix + GetKind() + "Filters.Txt";
}

std::string TRecentExpressionList::GetExampleFileName() const
{
    return GetProgramFolder() + "System\\Example" + m_prefix + "Filters.Txt";
}

std::string TRecentExpressionList::GetListCaption() const
{
    // The caption is also the section name in storage, so a change of its wording would make saved
    // lists unreadable under the new name.
    return GetKind() + " " + m_prefix + " Filter Expressions";
}

void TRecentExpressionList::LoadFromFile(const std::string& fileName)
{
    IOptionsManager* manager = HostOptionsManager();
    std::unique_ptr<IStorageReader> reader = manager ? manager->OpenReader(fileName) : nullptr;
    // A missing reader, or a section without the flag, sends the file to the old format. Neither
    // path clears the list; entries are appended.
    if (reader && IsTrue(reader->ReadString(GetListCaption(), "NewFileFormat", "")))
        LoadNewFormat(*reader);
    else
        LoadOldFormat(fileName);
}

void TRecentExpressionList::LoadOldFormat(const std::string& fileName)
{
    std::vector<std::string> lines;
    if (!FileExists(fileName) || !platform::ReadTextLines(fileName, &lines))
        return;
    std::string expression;
    // Old files hold neither descriptions nor parameters, so their entries get an empty
    // description, the clear-existing flag and the full set of highlight options.
    const auto addAccumulated = [&] {
        if (!expression.empty())
            AddExpression(expression, "", true, kAllHighlightOptions);
        expression.clear();
    };
    // An empty line ends an expression: the lines "A", "B", "", "C" give the two expressions "A CR
    // LF B" and "C". Several empty lines in a row add nothing.
    for (const std::string& line : lines) {
        if (line.empty()) {
            addAccumulated();
            continue;
        }
        if (!expression.empty())
            expression += kLineBreak;
        expression += line;
    }
    // The last expression of a file need not be followed by an empty line.
    addAccumulated();
}

void TRecentExpressionList::LoadNewFormat(IStorageReader& reader)
{
    const std::string section = GetListCaption();
    const std::string kind = GetKind();
    const int count = reader.ReadInteger(section, kind + "ExpressionCount", 0);
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        const std::string expression = DecodeExpression(reader.ReadString(section, kind + "Expression" + number, ""));
        const std::string description = reader.ReadString(section, kind + "Description" + number, "");
        const std::string parameters = reader.ReadString(section, kind + "HighlightParams" + number, "");
        // Number 1 is absent from a saved recent list, because "(All)" holds that place, so a gap
        // is skipped and does not end the loop.
        if (expression.empty())
            continue;
        // These defaults hold when the parameter text is missing. Once there is a text, a key
        // absent from it means false.
        THighlightOptions options = kAllHighlightOptions;
        bool clearExisting = true;
        if (!parameters.empty())
            ParseHighlightParams(parameters, options, clearExisting);
        AddExpression(expression, description, clearExisting, options);
    }
}

void TRecentExpressionList::SaveToStorage(IStorageWriter& writer) const
{
    const std::string section = GetListCaption();
    const std::string kind = GetKind();
    writer.ClearSection(section);
    writer.WriteString(section, "NewFileFormat", "True");
    // The count includes "(All)", and the numbers below are index plus one. With "(All)" and two
    // expressions the count is 3 and the keys are 2 and 3, which fits the loop from 1 to count in
    // LoadNewFormat.
    writer.WriteInteger(section, kind + "ExpressionCount", Count());
    for (int index = FirstStoredIndex(); index < Count(); ++index) {
        const TRecentExpression& entry = *GetItem(index);
        const std::string number = std::to_string(index + 1);
        writer.WriteString(section, kind + "Expression" + number, EncodeExpression(entry.Expression));
        writer.WriteString(section, kind + "Description" + number, entry.Description);
        writer.WriteString(section, kind + "HighlightParams" + number, BuildHighlightParams(entry));
    }
}

std::string EncodeExpression(const std::string& expression)
{
    // Bars are doubled before line breaks are turned into bars; the other order would double the
    // new bars too. "a|b CR LF c" becomes "a||b|c". A lone CR or LF passes unchanged.
    std::string doubled;
    for (char c : expression) {
        doubled += c;
        if (c == '|')
            doubled += '|';
    }
    std::string encoded;
    for (std::size_t i = 0; i < doubled.size(); ++i) {
        if (doubled[i] == '\r' && i + 1 < doubled.size() && doubled[i + 1] == '\n') {
            encoded += '|';
            ++i;
        } else {
            encoded += doubled[i];
        }
    }
    return encoded;
}

std::string DecodeExpression(const std::string& encoded)
{
    std::string text = encoded;
    // Going backwards keeps inserted line breaks behind the position, so they are not scanned
    // again. In "a||b|c" the bar at 4 becomes a line break, then the bar at 2 is erased and the
    // one at 1 is kept.
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] != '|')
            continue;
        text.erase(i, 1);
        if (i > 0 && text[i - 1] == '|')
            --i;  // the kept bar is skipped
        else
            text.insert(i, kLineBreak);
    }
    return text;
}

void ParseHighlightParams(const std::string& parameters, THighlightOptions& options, bool& clearExisting)
{
    options = 0;
    clearExisting = false;
    std::string value;
    const struct {
        const char* name;
        THighlightOption option;
    } kOptions[] = {{"Zoom", hoZoom}, {"Select", hoSelect}, {"Mask", hoMask}};
    // The lookups share one parameter text, so the cache behind GetParameterValue parses it once
    // for the whole method.
    for (const auto& [name, option] : kOptions)
        if (GetParameterValue(parameters.c_str(), name, &value) && IsTrue(value))
            options |= option;
    clearExisting = GetParameterValue(parameters.c_str(), kClearExistingKey, &value) && IsTrue(value);
}

std::string BuildHighlightParams(const TRecentExpression& entry)
{
    // The names must match those ParseHighlightParams looks up. Options 5 without the clear flag
    // gives "Select=True|Zoom=False|ClearExisting=False|Mask=True".
    return std::string("Select=") + TrueOrFalse(entry.Options & hoSelect) + "|Zoom=" +
           TrueOrFalse(entry.Options & hoZoom) + "|" + kClearExistingKey + "=" + TrueOrFalse(entry.ClearExisting) +
           "|Mask=" + TrueOrFalse(entry.Options & hoMask);
}

void CreateExpressionLists()
{
    g_recent = std::make_unique<TRecentExpressionList>();
    g_favorite = std::make_unique<TFavoriteExpressionList>();
}

void FreeExpressionLists()
{
    // Releasing a list runs its save, so the host's options manager must still be reachable here
    // or nothing is written.
    g_recent.reset();
    g_favorite.reset();
}

TRecentExpressionList* RecentExpressions()
{
    return g_recent.get();
}

TRecentExpressionList* FavoriteExpressions()
{
    return g_favorite.get();
}

ExpressionListHooks& RuntimeExpressionListHooks()
{
    // Made on first use, so it does not depend on the order in which units start.
    static ExpressionListHooks hooks;
    return hooks;
}

void StartRt_RecentExpressions()
{
    RuntimeExpressionListHooks() = {CreateExpressionLists, FreeExpressionLists};
}
