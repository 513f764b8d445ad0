/*
 * Checks the recent and favorite expression lists against an in-memory host. A fixture installs a
 * fake client and a PCB document while a test runs, and a list built in that time takes its file
 * names, captions and stored entries from them. A test seeds either the client's stores, which
 * hold numbered keys, or a text file of expression blocks in a temporary folder, then builds a
 * list and compares its entries. Saving shows when a list goes out of scope and the same stores
 * are read back. The encoding tests need no host, and the last test runs the create and free hooks
 * without one.
 */
#include "RTL/Rt_RecentExpressions.h"

#include "RTL/RT_ClientServerInterface.h"
#include "RTL/Rt_Util.h"
#include "platform/FileSystem.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testsupport::EnvOverride;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// The host's options: one section/key/value store per storage name.
using Store = std::map<std::string, std::map<std::string, std::string>>;

class StoreReader : public IStorageReader {
public:
    explicit StoreReader(const Store& store) : m_store(store) {}
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override
    {
        const auto s = m_store.find(section);
        if (s == m_store.end())
            return def;
        const auto k = s->second.find(key);
        return k == s->second.end() ? def : k->second;
    }
    int ReadInteger(const std::string& section, const std::string& key, int def) override
    {
        // Empty text is the fallback here, so a missing key and a key stored empty both give def.
        // Text that does not begin with a number makes std::stoi throw.
        const std::string text = ReadString(section, key, "");
        return text.empty() ? def : std::stoi(text);
    }

private:
    // Refers to the store and copies nothing, so the store has to outlive the reader. A map leaves
    // its elements in place when others are added, so opening further stores does not disturb this
    // reference.
    const Store& m_store;
};

class StoreWriter : public IStorageWriter {
public:
    explicit StoreWriter(Store& store) : m_store(store) {}
    // Drops the section with its keys, so a writer that clears first leaves no numbered entries of
    // a longer, earlier list behind.
    void ClearSection(const std::string& section) override { m_store.erase(section); }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        m_store[section][key] = value;
    }
    void WriteInteger(const std::string& section, const std::string& key, int value) override
    {
        m_store[section][key] = std::to_string(value);
    }

private:
    Store& m_store;
};

class FakeOptions : public IOptionsManager {
public:
    std::unique_ptr<IStorageReader> OpenReader(const std::string& fileName) override
    {
        // The index operator makes an empty store for an unknown name. Opening a reader is
        // therefore enough for OptionsExist to answer 1 for that name afterwards.
        return std::make_unique<StoreReader>(stores[fileName]);
    }
    std::unique_ptr<IStorageWriter> OpenWriter(const std::string& name) override
    {
        return std::make_unique<StoreWriter>(stores[name]);
    }
    int OptionsExist(const std::string&, const std::string& fileName) override
    {
        // The || binds before the ?:, so a store in memory or a file on disk is enough for 1. The
        // file half covers the tests that write a text file and no store; an empty file counts as
        // well, its size being 0.
        return stores.count(fileName) || platform::FileSize(fileName.c_str()) >= 0 ? 1 : 0;
    }
    std::map<std::string, Store> stores;
};

class FakeClient : public IClient {
public:
    IServerModule* GetServerModule(const std::string&) override { return nullptr; }
    IProcessLauncher* ProcessLauncher() override { return nullptr; }
    IOptionsManager* OptionsManager() override { return &options; }
    FakeOptions options;
};

class PcbDocument : public IServerDocument {
public:
    std::string Kind() override { return "PCB"; }
};

// A host with a PCB editor and a per-user folder of its own.
class RecentExpressionLists : public testing::Test {
protected:
    RecentExpressionLists() : m_config("XDG_CONFIG_HOME", m_home.Path())
    {
        SetClientInterface(&client);
        SetServerDocument(&document);
    }
    ~RecentExpressionLists() override
    {
        // This body runs before client and document are destroyed, so the global pointers do not
        // outlast them. Lists local to a test body are gone by now and could still save through
        // the client.
        SetClientInterface(nullptr);
        SetServerDocument(nullptr);
    }
    // The names use the Windows form, as the lists report them. A test that writes such a file
    // converts the name with ToPosixPath first.
    std::string RecentFile() const { return GetAppDataPreferenceFolder() + "\\PCBRecentFilters.Txt"; }
    std::string FavoriteFile() const { return GetAppDataPreferenceFolder() + "\\PCBFavoriteFilters.Txt"; }

    // The order of these two matters: m_config is initialised from m_home.Path(), so m_home has to
    // be built first and is destroyed after it.
    TempDir m_home;
    EnvOverride m_config;
    FakeClient client;
    PcbDocument document;
};

std::vector<std::string> Texts(const TRecentExpressionList& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i)
        texts.push_back(list.Strings(i));
    return texts;
}

}  // namespace

TEST(RecentExpressionEncoding, BarsAreDoubledAndLineBreaksBecomeBars)
{
    EXPECT_EQ(EncodeExpression("a\r\nb|c"), "a|b||c");
    EXPECT_EQ(DecodeExpression("a|b||c"), "a\r\nb|c");
    // These texts stress the doubling: "x||y" is encoded as "x||||y" and each pair becomes one bar
    // again, while "|a|" has bars at both ends, where a neighbour is missing.
    const char* texts[] = {"", "plain", "x||y", "IsPad\r\nAnd\r\nOnLayer('Top')", "|a|"};
    for (const char* text : texts)
        EXPECT_EQ(DecodeExpression(EncodeExpression(text)), text) << text;
}

TEST(RecentExpressionEncoding, HighlightParametersRoundTrip)
{
    TRecentExpression entry;
    entry.Options = hoZoom | hoMask;
    entry.ClearExisting = true;
    const std::string text = BuildHighlightParams(entry);
    EXPECT_EQ(text, "Select=False|Zoom=True|ClearExisting=True|Mask=True");
    THighlightOptions options = 0;
    bool clearExisting = false;
    ParseHighlightParams(text, options, clearExisting);
    EXPECT_EQ(options, hoZoom | hoMask);
    EXPECT_TRUE(clearExisting);
    // Both outputs are overwritten, not merged: hoMask and clearExisting from the first call are
    // gone. The value "true" counts in lower case, "yes" does not count, and a missing name reads
    // as false.
    ParseHighlightParams("zoom=true|Select=yes", options, clearExisting);
    EXPECT_EQ(options, unsigned(hoZoom));
    EXPECT_FALSE(clearExisting);
}

TEST_F(RecentExpressionLists, NamesFollowTheDocumentKind)
{
    TRecentExpressionList recent;
    TFavoriteExpressionList favorite;
    EXPECT_EQ(recent.GetExpressionFileName(), RecentFile());
    EXPECT_EQ(favorite.GetExpressionFileName(), FavoriteFile());
    EXPECT_EQ(recent.GetListCaption(), "Recent PCB Filter Expressions");
    EXPECT_EQ(favorite.GetListCaption(), "Favorite PCB Filter Expressions");
    EXPECT_EQ(recent.GetExampleFileName(), GetProgramFolder() + "System\\ExamplePCBFilters.Txt");
    // The recent list starts with its "(All)" entry.
    ASSERT_EQ(recent.Count(), 1);
    EXPECT_TRUE(recent.GetItem(0)->Special);
    EXPECT_EQ(recent.GetItem(0)->Description, "(All)");
    EXPECT_EQ(recent.GetItem(1), nullptr);
    EXPECT_EQ(favorite.Count(), 0);
}

TEST_F(RecentExpressionLists, NewFormatSkipsMissingEntries)
{
    Store& store = client.options.stores[RecentFile()];
    auto& section = store["Recent PCB Filter Expressions"];
    // The count of 5 is the highest number to look for, not the number of entries. Only 2 and 4
    // carry an expression; they move up to indices 1 and 2 behind "(All)", which gives three
    // entries.
    section = {{"NewFileFormat", "true"},
               {"RecentExpressionCount", "5"},
               {"RecentExpression2", "IsPad|And||Or"},
               {"RecentDescription2", "pads"},
               {"RecentHighlightParams2", "Select=True|Zoom=False|ClearExisting=False|Mask=False"},
               {"RecentExpression4", "IsVia"}};
    TRecentExpressionList recent;
    ASSERT_EQ(recent.Count(), 3);
    const TRecentExpression& pads = *recent.GetItem(1);
    EXPECT_EQ(pads.Expression, "IsPad\r\nAnd|Or");
    EXPECT_EQ(pads.Description, "pads");
    EXPECT_EQ(pads.Options, unsigned(hoSelect));
    EXPECT_FALSE(pads.ClearExisting);
    // Without highlight parameters: every option and clear existing.
    EXPECT_EQ(recent.GetItem(2)->Options, kAllHighlightOptions);
    EXPECT_TRUE(recent.GetItem(2)->ClearExisting);
}

TEST_F(RecentExpressionLists, DestructionSavesToBothStoragesAndTheFlagsSurvive)
{
    {
        TRecentExpressionList recent;
        recent.AddExpression("A\r\nB", "two lines", false, hoMask);
        recent.AddExpression("C", "", true, hoZoom | hoSelect);
    }
    for (const std::string& name : {std::string("PCB"), RecentFile()}) {
        const auto& section = client.options.stores[name]["Recent PCB Filter Expressions"];
        EXPECT_EQ(section.at("NewFileFormat"), "True") << name;
        EXPECT_EQ(section.at("RecentExpressionCount"), "3") << name;
        EXPECT_EQ(section.count("RecentExpression1"), 0u) << name;  // the "(All)" entry is not stored
        EXPECT_EQ(section.at("RecentExpression2"), "A|B") << name;
        EXPECT_EQ(section.at("RecentDescription2"), "two lines") << name;
    }
    // "(All)" is made anew and not read, so two stored entries give a count of 3 again.
    TRecentExpressionList reloaded;
    ASSERT_EQ(reloaded.Count(), 3);
    EXPECT_EQ(reloaded.GetItem(1)->Expression, "A\r\nB");
    EXPECT_FALSE(reloaded.GetItem(1)->ClearExisting);
    EXPECT_EQ(reloaded.GetItem(1)->Options, unsigned(hoMask));
    EXPECT_TRUE(reloaded.GetItem(2)->ClearExisting);
    EXPECT_EQ(reloaded.GetItem(2)->Options, hoZoom | hoSelect);
}

TEST_F(RecentExpressionLists, OldFormatReadsBlocksIncludingTheLastOne)
{
    // Blank lines separate the blocks, and two in a row make no empty entry. The last block ends
    // with the file, without a line break, and its bare "\n" comes back as "\r\n".
    ASSERT_TRUE(WriteFileBytes(platform::ToPosixPath(FavoriteFile()), "IsPad\r\nAnd IsTop\r\n\r\n\r\nIsVia\nIsArc"));
    TFavoriteExpressionList favorite;
    EXPECT_EQ(Texts(favorite), (std::vector<std::string>{"IsPad\r\nAnd IsTop", "IsVia\r\nIsArc"}));
    EXPECT_TRUE(favorite.GetItem(1)->ClearExisting);
    EXPECT_EQ(favorite.GetItem(1)->Options, kAllHighlightOptions);
}

TEST_F(RecentExpressionLists, ListsHoldAtMostAHundredEntries)
{
    std::string file;
    for (int i = 1; i <= 150; ++i)
        file += "Expr" + std::to_string(i) + "\r\n\r\n";
    ASSERT_TRUE(WriteFileBytes(platform::ToPosixPath(RecentFile()), file));
    ASSERT_TRUE(WriteFileBytes(platform::ToPosixPath(FavoriteFile()), file));
    TRecentExpressionList recent;
    TFavoriteExpressionList favorite;
    // "(All)" takes one of the hundred places in the recent list, so index 99 holds Expr99. The
    // favorites have no such entry and reach Expr100 at the same index.
    ASSERT_EQ(recent.Count(), 100);
    EXPECT_EQ(recent.Strings(99), "Expr99");
    ASSERT_EQ(favorite.Count(), 100);
    EXPECT_EQ(favorite.Strings(99), "Expr100");
}

TEST_F(RecentExpressionLists, MoveReordersAndTellsTheHandlers)
{
    TFavoriteExpressionList favorite;
    favorite.AddExpression("A", "", true, 0);
    favorite.AddExpression("B", "", true, 0);
    favorite.AddExpression("C", "", true, 0);
    int calls = 0;
    // The handler is added after the three entries, so calls counts the moves alone.
    favorite.AddChangeHandler([&](TRecentExpressionList& sender) {
        EXPECT_EQ(&sender, &favorite);
        ++calls;
    });
    // Takes C from the end to the front: A, B, C becomes C, A, B. The following move from 1 to 1
    // changes nothing and must not call the handler, which leaves calls at 1.
    favorite.Move(2, 0);
    favorite.Move(1, 1);
    EXPECT_EQ(Texts(favorite), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(favorite.GetItem(0)->Expression, "C");
    EXPECT_EQ(calls, 1);
    // An empty expression is refused even with a description, so the count stays at 3.
    favorite.AddExpression("", "empty", true, 0);
    EXPECT_EQ(favorite.Count(), 3);
}

TEST(RecentExpressionsWithoutHost, StartEmptyAndSaveNothing)
{
    // A plain TEST without the fixture, so no client is installed. The create hook still makes
    // both lists, the recent one with its "(All)" entry, and the free hook has to cope with having
    // nowhere to save.
    StartRt_RecentExpressions();
    ASSERT_NE(RuntimeExpressionListHooks().create, nullptr);
    RuntimeExpressionListHooks().create();
    ASSERT_NE(RecentExpressions(), nullptr);
    EXPECT_EQ(RecentExpressions()->Count(), 1);
    EXPECT_EQ(FavoriteExpressions()->Count(), 0);
    RuntimeExpressionListHooks().free();
    EXPECT_EQ(RecentExpressions(), nullptr);
}
