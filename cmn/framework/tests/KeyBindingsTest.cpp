/*
 * Tests the table that ties keys to menu items, shortcuts and macros, from the text of a key to
 * the command it sends. A key is a code plus a state, where 1 adds Ctrl and 2 adds Shift, and a
 * cell of the table holds a kind and an index into that kind's list. The tests parse and write key
 * files, follow what a start does when the key file or the settings file is missing, and press
 * keys through HandleKey. Scripted message boxes show which problems are reported, and the frame
 * records the commands that come out.
 */
#include "cmn/framework/KeyBindings.h"

#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/tests/EventRecordFixture.h"
#include "cmn/framework/tests/MacroFixture.h"
#include "platform/ReplacementFile.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeKeyState.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::MessageBoxChoice;
using testsupport::ScriptedMessageBox;
using testsupport::TempDir;

// Menu items named by string-table texts: 14500 "Any Object", 14501 "Component", 14502 "Net".
constexpr int kMenuCommands[] = {100, 101, 102};
// Runs parallel to the commands above and is ended by the 0, which the command list does not have.
// A binding's index is the position in both: index 2 is command 102 with the text "Net".
constexpr int kMenuNames[] = {14500, 14501, 14502, 0};
// Shortcuts 14503 "Layer", 14504 "Via".
constexpr int kShortcutCommands[] = {200, 201};
constexpr int kShortcutNames[] = {14503, 14504, 0};

// Function keys are numbered in a row from F1 = 112, so F2 is 113 and F20 is 112 + 19 = 131.
constexpr int kF2 = 113;
constexpr int kF20 = 131;

// Stands in for the main frame. It collects the commands sent, and counts how often the defaults
// are asked for, which tells a start that fell back from one that read its file. Its single
// default binds D to "Net".
class RecordingFrame : public KeyBindingFrame {
public:
    void SendCommand(int commandId) override { commands.push_back(commandId); }
    void InstallDefaultKeyBindings(KeybdMgr& manager) override
    {
        ++defaultsInstalled;
        manager.SetBinding('D', 0, kKeyMenuCommand, 2);
    }
    std::vector<int> commands;
    int defaultsInstalled = 0;
};

// Gives each test an empty folder that also serves as the configuration directory, so a bare name
// such as QEN.KEY is looked up there. The frame is a member and the managers are locals of the
// tests, so the frame outlives every manager that points to it.
class KeyBindingsTest : public ::testing::Test {
protected:
    std::unique_ptr<KeybdMgr> MakeManager()
    {
        return std::make_unique<KeybdMgr>(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, &frame);
    }
    // A manager whose key file is `name` in the test folder, read when it exists.
    std::unique_ptr<KeybdMgr> ManagerOnFile(const std::string& name, const std::string& bytes)
    {
        // The file has to be there before the load, because loading a name that does not exist
        // writes the current bindings to it instead of reading.
        testsupport::WriteFileBytes(folder.File(name), bytes);
        auto manager = MakeManager();
        manager->LoadKeyFile(folder.File(name).c_str());
        return manager;
    }

    // Declared ahead of config, whose initialiser already needs the path.
    TempDir folder;
    testsupport::EnvOverride config{"TIRVO_CONFIG_DIR", folder.Path()};
    RecordingFrame frame;
};

// Walks the whole table of codes and states, writing each key as text and parsing it back. A code
// without a name gives length 0 and is passed over. The final count keeps the test from passing on
// an empty table: 101 named keys in 4 states make 404 texts.
TEST(KeyText, EveryNamedKeyInEveryStateReadsBackAsItself)
{
    int named = 0;
    for (int key = 0; key < kKeyCodeCount; ++key) {
        for (int state = 0; state < kKeyStateCount; ++state) {
            char text[kKeyTextSize];
            const int length = KeyText(key, state, text, sizeof text);
            if (length == 0) {
                EXPECT_TRUE(KeyName(key).empty()) << key;
                continue;
            }
            ++named;
            int parsedKey = -1;
            int parsedState = -1;
            ASSERT_TRUE(ParseKeyText(text, &parsedKey, &parsedState)) << text;
            EXPECT_EQ(parsedKey, key) << text;
            EXPECT_EQ(parsedState, state) << text;
        }
    }
    // Digits, letters, F1-F24 and the 41 named keys.
    EXPECT_EQ(named, (10 + 26 + 24 + 41) * 4);
}

TEST(KeyText, TextsOfSomeKeys)
{
    // Codes 108 and 110 have no name, so even with Ctrl and Shift the text stays empty and no lone
    // prefix appears. The code of 'a' is 97, one after Num0 at 96, so it reads as Num1; letter
    // keys go by their capitals.
    const struct {
        int key;
        int state;
        const char* text;
    } cases[] = {
        {'A', 0, "A"},       {'7', 1, "Ctrl+7"},         {kF2, 3, "Ctrl+Shift+F2"}, {kF20, 2, "Shift+F20"},
        {96, 0, "Num0"},     {191, 0, "Slash"},          {13, 1, "Ctrl+Enter"},     {108, 0, ""},
        {110, 3, ""},        {0, 0, ""},                 {'a', 0, "Num1"},
    };
    for (const auto& c : cases) {
        // Starts out non-empty, so a key without a name is seen to clear the buffer.
        char text[kKeyTextSize] = "x";
        EXPECT_EQ(KeyText(c.key, c.state, text, sizeof text), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(text, c.text) << c.key;
    }
    char small[4];
    // The whole text would be "Ctrl+F2". Four bytes hold three characters and the end mark, and
    // the result is the length that was written, not the length that was needed.
    EXPECT_EQ(KeyText(kF2, 1, small, sizeof small), 3);
    EXPECT_STREQ(small, "Ctr");
}

TEST(KeyText, ParsingHandWrittenTexts)
{
    // Parsing is wider than writing: names are read in any case, and "Question" gives 191, the
    // same key the writer calls "Slash". A lone F is the letter, while F followed by anything but
    // 1 to 24 is refused.
    const struct {
        const char* text;
        bool ok;
        int key;
        int state;
    } cases[] = {
        {"ctrl+shift+f2", true, kF2, 3},
        {"Shift+Ctrl+A", false, 0, 0},  // the Ctrl prefix only comes first
        {"s", true, 'S', 0},            // a lower-case letter is its letter key
        {"Ctrl+a", true, 'A', 1},
        {"F20", true, kF20, 0},         // every name the writer uses reads back
        {"F24", true, 135, 0},
        {"F25", false, 0, 0},
        {"F0", false, 0, 0},
        {"Fx", false, 0, 0},
        {"F", true, 'F', 0},
        {"Question", true, 191, 0},
        {"NUMPLUS", true, 107, 0},
        {"", false, 0, 0},
        {"AB", false, 0, 0},
        {"Ctrl+", false, 0, 0},
        {"%", false, 0, 0},
    };
    for (const auto& c : cases) {
        int key = -1;
        int state = -1;
        EXPECT_EQ(ParseKeyText(c.text, &key, &state), c.ok) << c.text;
        // For a refused text only the answer counts; what is left in key and state is not checked.
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.text;
            EXPECT_EQ(state, c.state) << c.text;
        }
    }
}

TEST_F(KeyBindingsTest, KeyFileEntriesBindWithOrWithoutCommaAndSemicolonInAnyCase)
{
    // The entries mix all three line ends, CR LF, LF and a lone CR, and the last one has no line
    // end at all. None of them may swallow the entry that follows it.
    auto manager = ManagerOnFile("bind.key",
                                 "# bindings\r\n"
                                 "Menu \"A\" \"Any Object\"\r\n"
                                 "MENU \"B\", \"component\";  # comma and semicolon\n"
                                 "shortcut \"Ctrl+F2\" \"Via\"\r"
                                 "Macro \"Shift+X\" \"setup\";\n"
                                 "key \"Ctrl+Shift+Y\" \"SETUP\"\n"
                                 "menu \"C\" \"No Such Item\"\n"
                                 "menu \"Z\" \"Net\"");
    EXPECT_EQ(manager->GetBindingKind('A', 0), kKeyMenuCommand);
    EXPECT_EQ(manager->GetBindingIndex('A', 0), 0);
    EXPECT_EQ(manager->GetBindingKind('B', 0), kKeyMenuCommand);
    EXPECT_EQ(manager->GetBindingIndex('B', 0), 1);
    EXPECT_EQ(manager->GetBindingKind(kF2, 1), kKeyShortcutCommand);
    EXPECT_EQ(manager->GetBindingIndex(kF2, 1), 1);
    // Key binds like Macro, and macro names are one name whatever their case.
    EXPECT_EQ(manager->GetBindingKind('X', 2), kKeyMacro);
    EXPECT_EQ(manager->GetBindingKind('Y', 3), kKeyMacro);
    // "setup" and "SETUP" must share one index, or renaming the macro would move only one of its
    // keys.
    EXPECT_EQ(manager->GetBindingIndex('X', 2), manager->GetBindingIndex('Y', 3));
    // An unknown item is skipped silently and the file goes on.
    EXPECT_EQ(manager->GetBindingKind('C', 0), kKeyUnbound);
    EXPECT_EQ(manager->GetBindingKind('Z', 0), kKeyMenuCommand);
    // Reading rewrites the file in the writer's layout at the next save.
    EXPECT_TRUE(manager->IsChanged());
}

TEST_F(KeyBindingsTest, AKeyFileOfRandomBytesIsSaidOnceWithItsLines)
{
    std::string bytes;
    // A fixed seed and a plain arithmetic generator give the same 20000 bytes on each run, so a
    // failure can be repeated. The top byte of the state is used.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 24);
    }
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    auto manager = ManagerOnFile("random.key", bytes);
    // However many bad lines there are, they must be gathered into one box; a box per line would
    // make such a file unbearable to open.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string& text = boxes.Boxes()[0].request.text;
    EXPECT_NE(text.find("random.key"), std::string::npos) << text;
    EXPECT_NE(text.find("\nline 1: "), std::string::npos) << text;
    EXPECT_NE(text.find(" more."), std::string::npos) << text;
}

// Long runs of bad characters, long key texts and a file deep in folders: the message is
// one box, whole, naming the file; it quotes each text short and counts what it cannot list.
TEST_F(KeyBindingsTest, AKeyFileOfLongBadLinesIsSaidInOneWholeMessage)
{
    std::string runs;
    std::string keys;
    for (int line = 0; line < 20; ++line) {
        // The lines run through the bytes 0x80 to 0x93, so each of the twenty bad runs is made of
        // a different character.
        runs += std::string(500, static_cast<char>('\x80' + line)) + "\n";
        keys += "menu \"" + std::string(60, 'Q') + "\" \"Net\";\n";
    }
    // The three folder names make a relative path of 442 characters, which takes much of the
    // message's room before a single line is listed.
    const std::string deep = std::string(40, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f');
    std::filesystem::create_directories(folder.File(deep));
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
    };
    const Case cases[] = {
        {"runs of characters that start no token", "runs.key", runs},
        {"key texts of 60 characters", "keys.key", keys},
        {"both, in a deep folder", deep + "/both.key", runs + keys},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        auto manager = ManagerOnFile(c.name, c.bytes);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
        const std::string& text = boxes.Boxes()[0].request.text;
        EXPECT_LT(text.size(), static_cast<std::size_t>(kMessageTextSize)) << c.what;
        // The path must appear whole even when it is long; the room is saved on the quoted texts,
        // which end in "...", and on the lines that are only counted.
        EXPECT_NE(text.find(folder.File(c.name)), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find("\nline 1: "), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find("...\""), std::string::npos) << c.what << ": " << text;
        // The count closes the message, so finding it at the very end shows that the text was not
        // cut off.
        EXPECT_EQ(text.substr(text.size() - 6), " more.") << c.what << ": " << text;
    }
}

TEST_F(KeyBindingsTest, BadEntriesAreReportedWithTheirLineAndSkipped)
{
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    auto manager = ManagerOnFile("bad.key",
                                 "menu \"A\" \"Net\";\n"
                                 "menu \"Shift+Ctrl+A\" \"Net\";\n"
                                 "menu \"B\" menu \"C\" \"Net\";\n"
                                 "menu \"D\" \"Net\";\n"
                                 "menu \"E\" \"Net\" @\x84\n");
    // One message names the file and each line with what was ignored there.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Error 5470");
    const std::string& text = boxes.Boxes()[0].request.text;
    for (const char* part : {"bad.key", "\nline 2: \"Shift+Ctrl+A\" is not a key; the entry is ignored.",
                             "\nline 3: Syntax error; everything up to the next \";\" is ignored.",
                             "\nline 5: the characters \"@\x84\" start no entry."})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The wording for a bad entry must not list other keywords that could have stood there.
    EXPECT_EQ(text.find("macro"), std::string::npos) << text;
    EXPECT_EQ(manager->GetBindingKind('A', 0), kKeyMenuCommand);
    // The syntax error skips to the next semicolon: B and C are lost, D is read.
    EXPECT_EQ(manager->GetBindingKind('B', 0), kKeyUnbound);
    EXPECT_EQ(manager->GetBindingKind('C', 0), kKeyUnbound);
    EXPECT_EQ(manager->GetBindingKind('D', 0), kKeyMenuCommand);
    EXPECT_EQ(manager->GetBindingKind('E', 0), kKeyMenuCommand);
}

TEST_F(KeyBindingsTest, SyntaxErrorInAFileWithoutSemicolonsSkipsTheRest)
{
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    auto manager = ManagerOnFile("nosemi.key",
                                 "menu \"A\" \"Net\"\n"
                                 "menu \"B\" 12\n"
                                 "menu \"C\" \"Net\"\n"
                                 "menu \"D\" \"Net\"\n");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(manager->GetBindingKind('A', 0), kKeyMenuCommand);
    EXPECT_EQ(manager->GetBindingKind('C', 0), kKeyUnbound);
    EXPECT_EQ(manager->GetBindingKind('D', 0), kKeyUnbound);
}

TEST_F(KeyBindingsTest, ASaveThatFailsKeepsTheFileAndTheChangesAndSaysWhy)
{
    auto manager = ManagerOnFile("kept.key", "menu \"A\" \"Net\";\n");
    // Saves once without a fault, so that the bytes kept in earlier are the writer's own and can
    // be compared after each failure.
    ASSERT_TRUE(manager->SaveBindings());
    const std::string earlier = testsupport::ReadFileBytes(folder.File("kept.key"));
    // This change has to survive both failed saves; the successful save at the end is expected to
    // write it.
    manager->SetBinding('B', 0, kKeyMenuCommand, 1);
    struct Case {
        const char* what;
        platform::WriteFault fault;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only folder", {"kept.key", EACCES, -1}, "Permission denied"},
        {"disk full", {"kept.key", 0, 10}, "No space left on device"},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        // The fault lasts until the end of this pass, so the next case starts with its own and the
        // save after the loop meets none.
        const platform::ScopedWriteFault fault(c.fault);
        EXPECT_FALSE(manager->SaveBindings()) << c.what;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
        EXPECT_NE(boxes.Boxes()[0].request.text.find(c.reason), std::string::npos) << boxes.Boxes()[0].request.text;
        EXPECT_EQ(testsupport::ReadFileBytes(folder.File("kept.key")), earlier) << c.what;
        EXPECT_TRUE(manager->IsChanged()) << c.what;
    }
    // A link planted at the file's name is replaced, never written through.
    testsupport::WriteFileBytes(folder.File("theirs"), "theirs");
    std::filesystem::remove(folder.File("kept.key"));
    std::filesystem::create_symlink(folder.File("theirs"), folder.File("kept.key"));
    // Saving puts a new file in place of the link, so the file it pointed to keeps its bytes and
    // kept.key gets the bindings, B among them.
    ASSERT_TRUE(manager->SaveBindings());
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("theirs")), "theirs");
    EXPECT_NE(testsupport::ReadFileBytes(folder.File("kept.key")).find("\"B\""), std::string::npos);
}

TEST_F(KeyBindingsTest, SavedFileHasItsColumnsOrderAndEscapes)
{
    auto manager = MakeManager();
    manager->LoadKeyFile(folder.File("saved.key").c_str());  // no such file: written at once
    // Starts from an empty table, so the file holds the six bindings below and nothing else.
    manager->ClearBindings();
    // Bound out of order on purpose, B before A and the Ctrl+Shift keys before Shift+C, so the
    // order in the file can come only from the writer.
    manager->SetBinding('B', 0, kKeyMenuCommand, 1);
    manager->SetBinding('A', 0, kKeyMenuCommand, 0);
    manager->SetBinding(kF2, 1, kKeyShortcutCommand, 1);
    manager->BindKeyByName(8, 3, kKeyMacro, "say \"hi\" \\ there");
    manager->BindKeyByName(106, 3, kKeyMacro, "m");
    manager->BindKeyByName('C', 2, kKeyMacro, "m");
    ASSERT_TRUE(manager->SaveBindings());
    EXPECT_FALSE(manager->IsChanged());
    // Written by hand: keyword in 11 columns, the quoted key text and a blank, the
    // item from column 35 (or right after a longer key text); states 0..3, keys in order.
    const std::string expected =
        "menu       \"A\"                     \"Any Object\"\r\n"
        "menu       \"B\"                     \"Component\"\r\n"
        "shortcut   \"Ctrl+F2\"               \"Via\"\r\n"
        "macro      \"Shift+C\"               \"m\"\r\n"
        "macro      \"Ctrl+Shift+Backspace\"  \"say \\\"hi\\\" \\\\ there\"\r\n"
        "macro      \"Ctrl+Shift+NumMultiply\" \"m\"\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("saved.key")), expected);

    // And the file reads back into the same bindings.
    auto again = MakeManager();
    again->LoadKeyFile(folder.File("saved.key").c_str());
    char text[kKeyTextSize];
    again->GetBindingText(8, 3, text, sizeof text);
    EXPECT_STREQ(text, "say \"hi\" \\ there");
    EXPECT_EQ(again->GetBindingKind(106, 3), kKeyMacro);
    // Both keys name the macro "m", so after reading they must again point to one entry.
    EXPECT_EQ(again->GetBindingIndex(106, 3), again->GetBindingIndex('C', 2));
    EXPECT_EQ(again->GetBindingIndex(kF2, 1), 1);
}

TEST_F(KeyBindingsTest, LoadingAFileThatDoesNotExistWritesTheCurrentBindingsIntoIt)
{
    auto manager = MakeManager();
    manager->SetBinding('Q', 0, kKeyMenuCommand, 2);
    manager->LoadKeyFile(folder.File("first.key").c_str());
    // Neither file exists, so neither load clears the table: Q stays bound, is written to the new
    // file, and that file becomes the one in use.
    manager->LoadKeyFile(folder.File("new.key").c_str());
    EXPECT_EQ(manager->FileName(), folder.File("new.key"));
    const std::string line = "menu       \"Q\"                     \"Net\"\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("new.key")), line);
    EXPECT_EQ(manager->GetBindingKind('Q', 0), kKeyMenuCommand);
}

TEST_F(KeyBindingsTest, UnreadableDefaultFileInstallsTheDefaultsAndWritesThem)
{
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    {
        // The block ends the manager's life before the file is looked at, since the defaults reach
        // the disk only when it goes.
        auto manager = MakeManager();
        manager->LoadBindings("QEN.KEY");
        EXPECT_EQ(frame.defaultsInstalled, 1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.caption, "Warning 5007");
        EXPECT_EQ(boxes.Boxes()[0].request.text, "The key-binding file " + folder.File("QEN.KEY") +
                                                     " cannot be read (No such file or directory). The default key "
                                                     "bindings are used.");
        EXPECT_EQ(manager->FileName(), folder.Path() + "/QEN.KEY");
    }
    // Written when the manager went; the next start reads them without a box.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("QEN.KEY")),
              "menu       \"D\"                     \"Net\"\r\n");
    auto manager = MakeManager();
    manager->LoadBindings("QEN.KEY");
    // Still 1: the second manager found the file and did not ask the frame for defaults. No
    // further answer is queued, so this start must get by without a box.
    EXPECT_EQ(frame.defaultsInstalled, 1);
    EXPECT_FALSE(manager->IsChanged());
    EXPECT_EQ(manager->GetBindingKind('D', 0), kKeyMenuCommand);
}

// A first start makes the settings file and finds no key-binding file: one message says
// what was made and that the default keys are used. A later start without the key file
// (its settings file found) says that alone.
TEST_F(KeyBindingsTest, AFirstStartSaysWhatItMadeAndThatTheDefaultKeysAreUsedInOneMessage)
{
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    for (int start = 0; start < 2; ++start) {
        IniFile ini;
        // Holds back the message about the new settings file until ReportCreated, which gives
        // LoadBindings the chance to add its own news to the same box.
        ini.DeferCreatedMessage();
        ASSERT_TRUE(ini.Open("TIRVO", "QEN", false, folder.Path().c_str()));
        // Takes the settings file out of the global pointer at the end of each pass. Being
        // declared after ini, it is destroyed first, so the pointer does not outlast its object.
        struct Installed {
            explicit Installed(IniFile* file) { SetIniFile(file); }
            ~Installed() { SetIniFile(nullptr); }
        } installed(&ini);
        auto manager = MakeManager();
        manager->LoadBindings("QEN.KEY");
        ini.ReportCreated();
        EXPECT_EQ(frame.defaultsInstalled, start + 1);
        // The order matters. The manager writes its key file when it goes, so it has to go before
        // the file is removed, and the stored name is deleted last. The second start then finds
        // the settings file but no key file and no name for one.
        manager.reset();
        std::filesystem::remove(folder.File("QEN.KEY"));
        ini.DeleteKey("KeyFile");
    }
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Information 6035");
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "The settings file QEN.INI was not found: a new, empty one was created as " + folder.File("QEN.INI") +
                  ". Every option starts with its default value.\nThe key-binding file " + folder.File("QEN.KEY") +
                  " was not there either: the default key bindings are used, and they are written to it when the "
                  "program ends.");
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Warning 5007");
}

TEST_F(KeyBindingsTest, TheKeyFileInUseIsKeptInTheSettingsForTheNextStart)
{
    // The settings file is the only link between the managers here: each one that goes leaves the
    // name of its key file under "KeyFile", and the next one looks there before it tries the
    // default name.
    IniFile ini;
    ASSERT_TRUE(ini.Init(folder.File("QEN.INI").c_str(), "QEN", "QEN"));
    struct Installed {
        explicit Installed(IniFile* file) { SetIniFile(file); }
        ~Installed() { SetIniFile(nullptr); }
    } installed(&ini);
    {
        auto manager = ManagerOnFile("mine.key", "menu \"M\" \"Net\"\n");
        manager->SetBinding('K', 0, kKeyMenuCommand, 0);
        ASSERT_TRUE(manager->SaveBindings());
    }
    char value[260] = "";
    ini.GetString("KeyFile", value, sizeof value, "");
    EXPECT_EQ(std::string(value), folder.File("mine.key"));
    {
        // The next start reads the configured file, not the default one.
        auto manager = MakeManager();
        manager->LoadBindings("QEN.KEY");
        EXPECT_EQ(manager->FileName(), folder.File("mine.key"));
        EXPECT_EQ(manager->GetBindingKind('M', 0), kKeyMenuCommand);
        EXPECT_EQ(manager->GetBindingKind('K', 0), kKeyMenuCommand);
        // QEN.KEY has never been written at this point, so a start that ignored the setting would
        // have had to install the defaults.
        EXPECT_EQ(frame.defaultsInstalled, 0);
    }
    // A configured file that went away is reported; the default file takes its place.
    std::filesystem::remove(folder.File("mine.key"));
    ScriptedMessageBox boxes;
    // Two boxes are due, in this order: one for the configured file that is gone, and one for the
    // default file, which is not there either. The defaults are then used, and the setting moves
    // on to QEN.KEY.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    {
        auto manager = MakeManager();
        manager->LoadBindings("QEN.KEY");
        EXPECT_EQ(manager->FileName(), folder.File("QEN.KEY"));
    }
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].request.caption, "Warning 5065");
    const std::string said = folder.File("mine.key") + " cannot be read (No such file or directory)";
    EXPECT_NE(boxes.Boxes()[0].request.text.find(said), std::string::npos)
        << boxes.Boxes()[0].request.text;
    EXPECT_EQ(boxes.Boxes()[1].request.caption, "Warning 5007");
    ini.GetString("KeyFile", value, sizeof value, "");
    EXPECT_EQ(std::string(value), folder.File("QEN.KEY"));
}

// Command 101 is at index 1, so B loses its binding and C, bound to index 2, must move to 1 to
// keep meaning "Net". A lies before the gap and keeps its 0. Without the renumbering C would point
// past the shortened list.
TEST_F(KeyBindingsTest, RemovingACommandUnbindsItAndRenumbersTheLaterItems)
{
    auto manager = MakeManager();
    manager->SetBinding('A', 0, kKeyMenuCommand, 0);
    manager->SetBinding('B', 0, kKeyMenuCommand, 1);
    manager->SetBinding('C', 1, kKeyMenuCommand, 2);
    manager->SetBinding('D', 0, kKeyShortcutCommand, 1);
    manager->RemoveMenuCommand(101);
    EXPECT_EQ(manager->GetCount(kKeyMenuCommand), 2);
    EXPECT_EQ(manager->GetBindingKind('B', 0), kKeyUnbound);
    EXPECT_EQ(manager->GetBindingIndex('A', 0), 0);
    EXPECT_EQ(manager->GetBindingIndex('C', 1), 1);
    EXPECT_EQ(manager->GetItem(kKeyMenuCommand, 1), 14502);
    // Shortcut cells of the same index are another list.
    EXPECT_EQ(manager->GetBindingIndex('D', 0), 1);
    // A command that is not in the list changes nothing.
    manager->RemoveMenuCommand(999);
    EXPECT_EQ(manager->GetCount(kKeyMenuCommand), 2);

    std::vector<std::string> keys;
    // Index 1 is "Net" by now. The keys are listed state by state, so Ctrl+C with state 1 comes
    // before Ctrl+Shift+E with state 3.
    manager->SetBinding('E', 3, kKeyMenuCommand, 1);
    EXPECT_EQ(manager->ListKeysFor(kKeyMenuCommand, 1, keys), 2);
    EXPECT_EQ(keys, (std::vector<std::string>{"Ctrl+C", "Ctrl+Shift+E"}));
}

TEST_F(KeyBindingsTest, MacroNamesRebindAndClear)
{
    auto manager = MakeManager();
    manager->BindKeyByName('A', 0, kKeyMacro, "one");
    manager->BindKeyByName('B', 0, kKeyMacro, "ONE");
    manager->BindKeyByName('C', 0, kKeyMacro, "two");
    std::vector<std::string> keys;
    EXPECT_EQ(manager->ListKeysForMacro("One", keys), 2);
    // Renaming works on the macro, not on one key, so B follows although it was bound as "ONE".
    // Clearing "THREE" then frees the keys of that macro and leaves C on "two".
    manager->RebindMacro("one", "three");
    char text[kKeyTextSize];
    manager->GetBindingText('B', 0, text, sizeof text);
    EXPECT_STREQ(text, "three");
    manager->ClearMacroBindings("THREE");
    EXPECT_EQ(manager->GetBindingKind('A', 0), kKeyUnbound);
    EXPECT_EQ(manager->GetBindingKind('C', 0), kKeyMacro);
    keys.clear();
    EXPECT_EQ(manager->ListKeysForMacro("nothing", keys), 0);
}

TEST_F(KeyBindingsTest, HandleKeySendsCommandsAndPlaysRecordFilesOnlyWhenIdle)
{
    testsupport::FakeKeyState keyState;
    testsupport::FakeEventRecordSite site;
    testsupport::PlainEventRecordMgr recorder(site);
    // The recorder and the design are locals reached through global pointers, so both are taken
    // out again at the end of the test.
    SetEventRecordMgr(&recorder);
    recorder.SetRecordDirectory(folder.Path());
    testsupport::WriteFileBytes(folder.File("play.evr"), "EventRecording\r\nLeftDown 1 View 2 View\r\n");
    testsupport::MacroSurroundings design;
    testsupport::SetActiveDesign(&design);

    auto manager = MakeManager();
    manager->SetBinding('S', 1, kKeyMenuCommand, 2);
    manager->SetBinding(kF2, 0, kKeyShortcutCommand, 0);
    manager->BindKeyByName('P', 0, kKeyMacro, "play");

    keyState.Press(0x11);
    // HandleKey gets only the key code in the event and reads Ctrl from the key state. S with Ctrl
    // is menu index 2, command 102; F2 alone is shortcut index 0, command 200.
    EXPECT_TRUE(manager->HandleKey(KeyEvent('S', 1, 0)));
    EXPECT_FALSE(manager->HandleKey(KeyEvent(kF2, 1, 0)));  // bound without Ctrl only
    keyState.Release(0x11);
    EXPECT_TRUE(manager->HandleKey(KeyEvent(kF2, 1, 0)));
    EXPECT_EQ(frame.commands, (std::vector<int>{102, 200}));
    EXPECT_FALSE(manager->HandleKey(KeyEvent('S', 1, 0)));
    EXPECT_FALSE(manager->HandleKey(KeyEvent(300, 1, 0)));

    // A record file plays only while the recorder is idle and the tool is not busy.
    design.toolBusy = true;
    EXPECT_FALSE(manager->HandleKey(KeyEvent('P', 1, 0)));
    design.toolBusy = false;
    EXPECT_TRUE(manager->HandleKey(KeyEvent('P', 1, 0)));
    // The bare macro name was completed with the record directory and the extension.
    EXPECT_EQ(recorder.CurrentFile(), folder.Path() + "\\play.evr");
    EXPECT_TRUE(recorder.IsPlaying());
    EXPECT_FALSE(manager->HandleKey(KeyEvent('P', 1, 0)));
    // Must come before the next key, which would otherwise be refused for the running playback and
    // never get as far as the missing file.
    recorder.StopPlayback();
    // A file that cannot be read answers false.
    manager->BindKeyByName('M', 0, kKeyMacro, "missing");
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_FALSE(manager->HandleKey(KeyEvent('M', 1, 0)));
    EXPECT_EQ(boxes.Boxes().at(0).request.caption, "Error 30901");
    testsupport::SetActiveDesign(nullptr);
    SetEventRecordMgr(nullptr);
}

// Shift+F1 is the frame's context help unless a binding takes it; F1 alone is left to the
// bindings.
TEST_F(KeyBindingsTest, AnUnboundShiftF1StartsTheContextHelp)
{
    constexpr int kF1 = 112;
    constexpr int kShift = 0x10;
    testsupport::FakeKeyState keyState;
    auto manager = MakeManager();
    EXPECT_FALSE(manager->HandleKey(KeyEvent(kF1, 1, 0)));
    keyState.Press(kShift);
    EXPECT_TRUE(manager->HandleKey(KeyEvent(kF1, 1, 0)));
    EXPECT_EQ(frame.commands, (std::vector<int>{framework::kContextHelpCommand}));
    // From here on the same keys send command 101, menu index 1, and the context help is not sent
    // a second time: a binding is looked up before the built-in meaning.
    manager->SetBinding(kF1, kKeyStateShift, kKeyMenuCommand, 1);
    EXPECT_TRUE(manager->HandleKey(KeyEvent(kF1, 1, 0)));
    EXPECT_EQ(frame.commands, (std::vector<int>{framework::kContextHelpCommand, 101}));
    keyState.Release(kShift);
}

}  // namespace
