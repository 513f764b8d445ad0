#pragma once

#include "RTL/HostInterfaces.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The user's recent and favourite filter expressions of one of the host's editors,
// kept per user in "<prefix><kind>Filters.Txt" through the host's options manager.
// A list loads itself when made and saves itself, twice, when destroyed; without a
// host it starts with its defaults and saves nothing.

enum THighlightOption : unsigned { hoMask = 1, hoZoom = 2, hoSelect = 4 };
using THighlightOptions = unsigned;
constexpr THighlightOptions kAllHighlightOptions = hoMask | hoZoom | hoSelect;

struct TRecentExpression {
    std::string Expression;  // may hold line breaks (CR LF)
    std::string Description;
    bool Special = false;     // the "(All)" entry
    bool ClearExisting = false;
    THighlightOptions Options = 0;
};

class TRecentExpressionList {
public:
    // The most entries a list holds, special ones included.
    static constexpr int kMaxEntries = 100;

    TRecentExpressionList();
    virtual ~TRecentExpressionList();
    TRecentExpressionList(const TRecentExpressionList&) = delete;
    TRecentExpressionList& operator=(const TRecentExpressionList&) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }
    const std::string& Strings(int index) const { return m_entries[static_cast<std::size_t>(index)].text; }
    // The entry, or null for an index outside the list.
    TRecentExpression* GetItem(int index) const;

    void AddExpression(const std::string& expression, const std::string& description, bool clearExisting,
                       THighlightOptions options);
    void Clear();
    void Delete(int index);
    // Moves an entry and tells the change handlers.
    void Move(int from, int to);
    void AddChangeHandler(std::function<void(TRecentExpressionList&)> handler);

    std::string GetKind() const { return m_favorite ? "Favorite" : "Recent"; }
    int FirstStoredIndex() const { return m_favorite ? 0 : 1; }
    const std::string& Prefix() const { return m_prefix; }
    std::string GetExpressionFileName() const;
    std::string GetExampleFileName() const;
    std::string GetListCaption() const;

    void LoadFromFile(const std::string& fileName);
    void LoadOldFormat(const std::string& fileName);
    void LoadNewFormat(IStorageReader& reader);
    void SaveToStorage(IStorageWriter& writer) const;

protected:
    // For the favourite list: no "(All)" entry, no defaults, every entry stored.
    struct FavoriteKind {};
    explicit TRecentExpressionList(FavoriteKind);

private:
    struct Entry {
        std::string text;
        std::unique_ptr<TRecentExpression> object;
    };

    void Load();
    void AddSpecialEntries();
    void LoadDefaults();
    void Save();

    bool m_favorite;
    std::string m_prefix;
    std::vector<Entry> m_entries;
    std::vector<std::function<void(TRecentExpressionList&)>> m_changeHandlers;
};

class TFavoriteExpressionList : public TRecentExpressionList {
public:
    TFavoriteExpressionList();
};

// "|" becomes "||", then every CR LF becomes "|".
std::string EncodeExpression(const std::string& expression);
// Undoes the encoding, working from the end backwards.
std::string DecodeExpression(const std::string& encoded);
// Options and the clear-existing flag from a parameter text; each is set only by "True".
void ParseHighlightParams(const std::string& parameters, THighlightOptions& options, bool& clearExisting);
std::string BuildHighlightParams(const TRecentExpression& entry);

// The two lists of the runtime, made and freed through the runtime's hooks.
void CreateExpressionLists();
void FreeExpressionLists();
TRecentExpressionList* RecentExpressions();
TRecentExpressionList* FavoriteExpressions();

struct ExpressionListHooks {
    void (*create)() = nullptr;
    void (*free)() = nullptr;
};
ExpressionListHooks& RuntimeExpressionListHooks();
// Start-up of the unit: sets the two hooks.
void StartRt_RecentExpressions();
