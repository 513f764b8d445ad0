/*
 * Tests the file dialog without showing one: DoModal hands the dialog and its session to the
 * installed chooser, whose callback plays the user by typing names and choosing filters, and whose
 * result stands for OK or Cancel. The rules that keep a name's extension in step with the chosen
 * filter are tested directly as well, as functions on plain strings.
 */
#include "cmn/framework/AFileDialog.h"

#include "cmn/framework/ADialog.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using framework::FileDialogSession;

const char* const kEcoFilter = "ECO Files (*.ECO)|*.eco||";
// Descriptions and patterns alternate between bars, and a double bar ends the list, so this one
// holds three filters. The tab and blank before *.was are there to be stripped.
const char* const kTwoFilters = "ECO Files (*.ECO)|*.eco|Was/Is Files|\t *.was|All Files (*.*)|*.*||";

// Installs itself for its lifetime and then puts the previous chooser back, so nested ones must
// end in reverse order.
class Chooser : public framework::FileChooser {
public:
    explicit Chooser(std::function<bool(AFileDialog&, FileDialogSession&)> act) : m_act(std::move(act))
    {
        m_previous = framework::SetFileChooser(this);
    }
    ~Chooser() override { framework::SetFileChooser(m_previous); }
    bool Choose(AFileDialog& dialog, FileDialogSession& session) override { return m_act(dialog, session); }

private:
    std::function<bool(AFileDialog&, FileDialogSession&)> m_act;
    framework::FileChooser* m_previous;
};

// Reports a replay that is playing with no delay, and keeps the modal hold where a test can watch
// it.
class Replay : public framework::InputReplay {
public:
    Replay() { framework::SetInputReplay(this); }
    ~Replay() override { framework::SetInputReplay(nullptr); }
    bool IsPlaying() override { return true; }
    bool IsDelayRunning() override { return false; }
    bool GetModalHold() override { return hold; }
    void SetModalHold(bool h) override { hold = h; }
    bool hold = false;
};

TEST(AFileDialog, FilterPatternsAreStrippedOfTabsBlanksAndStars)
{
    EXPECT_EQ(framework::FileFilterCount(kTwoFilters), 3);
    EXPECT_EQ(framework::FileFilterPattern(kTwoFilters, 1), ".eco");
    EXPECT_EQ(framework::FileFilterPattern(kTwoFilters, 2), ".was");
    EXPECT_EQ(framework::FileFilterPattern(kTwoFilters, 3), ".*");
    // Filters count from 1: both 0 and an index past the last give an empty pattern.
    EXPECT_EQ(framework::FileFilterPattern(kTwoFilters, 4), "");
    EXPECT_EQ(framework::FileFilterPattern(kTwoFilters, 0), "");
}

TEST(AFileDialog, ChoosingAFilterKeepsTheExtensionInStep)
{
    struct Case {
        const char* name;
        int index;
        const char* expected;
    };
    const Case kCases[] = {
        {"report.txt", 1, "report.txt.eco"},     // no filter's pattern: appended
        {"design.ECO", 1, "design.ECO"},         // the same pattern in capitals: left alone
        {"design.was", 1, "design.eco"},         // another filter's pattern: replaced
        {"design", 2, "design.was"},             // no extension: appended
        {"design.was", 3, "design.was"},         // all files: nothing added or replaced
        {"notes.txt", 3, "notes.txt"},
        {"", 1, ""},                             // an empty field stays empty
        {"/tmp/a.b/design", 1, "/tmp/a.b/design.eco"},  // a dot in a folder is no extension
    };
    for (const Case& c : kCases)
        EXPECT_EQ(framework::SyncExtensionOnTypeChange(c.name, kTwoFilters, c.index), c.expected)
            << c.name << " filter " << c.index;

    // The name a dialog starts with follows the same rules: another filter's .was is replaced,
    // .Eco matches whatever its case and keeps its capitals, and .txt stays with .eco added behind
    // it.
    EXPECT_EQ(framework::SyncExtensionOnInit("design.was", kTwoFilters, 1), "design.eco");
    EXPECT_EQ(framework::SyncExtensionOnInit("design.Eco", kTwoFilters, 1), "design.Eco");
    EXPECT_EQ(framework::SyncExtensionOnInit("design.txt", kTwoFilters, 1), "design.txt.eco");
    EXPECT_EQ(framework::SyncExtensionOnInit("design.txt", kTwoFilters, 3), "design.txt");
}

TEST(AFileDialog, ASaveDialogShowsTheSyncedNameAndGivesTheWholePathBack)
{
    Replay replay;
    // 417 characters, past the 260 of Windows' MAX_PATH, so a path cut to a buffer of that size
    // would show.
    const std::string longPath = "/tmp/" + std::string(400, 'd') + "/changes.was";
    std::string shownName;
    bool heldWhileShown = false;
    Chooser chooser([&](AFileDialog& dialog, FileDialogSession& session) {
        EXPECT_FALSE(dialog.IsOpen());
        // The caller passes the overwrite prompt alone; the dialog adds the path flag itself, and
        // the file flag only when it opens.
        EXPECT_NE(dialog.GetFlags() & framework::kOfnPathMustExist, 0u);
        EXPECT_EQ(dialog.GetFlags() & framework::kOfnFileMustExist, 0u);
        EXPECT_EQ(dialog.GetTitle(), "Save As");
        // Read here because the hold is released again before DoModal returns.
        heldWhileShown = replay.hold;
        shownName = session.GetNameField();
        session.TypeName(longPath);
        // Must follow the typing: the choice of filter is what turns the typed .was, the pattern
        // of filter 2, into .eco.
        session.ChooseFilter(1);
        return true;
    });
    AFileDialog dialog(false, "eco", "first.txt", kTwoFilters, "", framework::kOfnOverwritePrompt, 1, nullptr);
    ASSERT_EQ(dialog.DoModal(), framework::kFileDialogOk);
    EXPECT_EQ(shownName, "first.txt.eco");
    // The last four characters, ".was", make way for ".eco"; the rest of the path must come back
    // whole.
    EXPECT_EQ(dialog.GetPathName(), longPath.substr(0, longPath.size() - 4) + ".eco");
    EXPECT_EQ(dialog.GetFilterIndex(), 1);
    EXPECT_TRUE(heldWhileShown);
    EXPECT_FALSE(replay.hold);
}

TEST(AFileDialog, AnOpenDialogStartsWithoutANameAndCancelGivesNoPath)
{
    Chooser chooser([&](AFileDialog& dialog, FileDialogSession& session) {
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_NE(dialog.GetFlags() & framework::kOfnFileMustExist, 0u);
        EXPECT_EQ(dialog.GetTitle(), "Open");
        // The constructor was given "given.eco", but a dialog for opening drops it.
        EXPECT_EQ(session.GetNameField(), "");
        session.TypeName("/tmp/x.eco");
        // Cancelled after a name was typed, so the empty path below shows that the typed name is
        // discarded.
        return false;
    });
    AFileDialog dialog(true, "eco", "given.eco", kEcoFilter, "", 0, 1, nullptr);
    EXPECT_EQ(dialog.DoModal(), framework::kFileDialogCancel);
    EXPECT_EQ(dialog.GetPathName(), "");
}

}  // namespace
