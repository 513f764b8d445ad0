/*
 * Calls the message box functions against a scripted box that hands out queued answers and records
 * what it was asked to show. A test queues its answers first, makes the calls, then reads the
 * recorded requests in call order. Texts come from the string table by id or from the caller's
 * format, and the user's choice comes back as 1, 2 or 0. Between BeginMessageLog and its matching
 * EndMessageLog the texts go to a file instead and each call is answered with 1.
 */
#include "cmn/core/MessageBox.h"

#include "platform/QtWindow.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxChoice;
using platform::MessageBoxIcon;
using testsupport::ScriptedMessageBox;

// Has no text in the string table; the missing-text checks depend on that.
constexpr int kUnknownId = 2147483000;

TEST(MessageBox, KindsGiveIconAndCaption)
{
    struct Case {
        // The empty template argument list picks the form without format arguments, so all three
        // kinds fit one pointer type.
        int (*box)(int, int, platform::WindowHandle);
        MessageBoxIcon icon;
        const char* caption;
    };
    const Case kCases[] = {{InfoBox<>, MessageBoxIcon::Information, "Information 8501"},
                           {WarningBox<>, MessageBoxIcon::Warning, "Warning 8501"},
                           {ErrorBox<>, MessageBoxIcon::Error, "Error 8501"}};
    for (const Case& c : kCases) {
        ScriptedMessageBox script;
        script.Answer(MessageBoxChoice::Ok);
        EXPECT_EQ(c.box(kButtonsOk, 8501, nullptr), kAnswerOkYes);
        ASSERT_EQ(script.Boxes().size(), 1u);
        const platform::MessageBoxRequest& shown = script.Boxes()[0].request;
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.caption, c.caption);
        EXPECT_EQ(shown.text, "VASKO_HIGHLIGHT");
        EXPECT_FALSE(shown.plain);
    }
}

// Ok and Yes both give 1, No gives 2, and Cancel gives 0, as does a box reported as NotShown.
TEST(MessageBox, ButtonSetsAndAnswers)
{
    struct Case {
        int buttons;
        MessageBoxButtons shownButtons;
        MessageBoxChoice choice;
        int answer;
    };
    const Case kCases[] = {
        {kButtonsOk, MessageBoxButtons::Ok, MessageBoxChoice::Ok, 1},
        {kButtonsYesNo, MessageBoxButtons::YesNo, MessageBoxChoice::Yes, 1},
        {kButtonsYesNo, MessageBoxButtons::YesNo, MessageBoxChoice::No, 2},
        {kButtonsYesNoCancel, MessageBoxButtons::YesNoCancel, MessageBoxChoice::Cancel, 0},
        {kButtonsOkCancel, MessageBoxButtons::OkCancel, MessageBoxChoice::Cancel, 0},
        {kButtonsOkCancel, MessageBoxButtons::OkCancel, MessageBoxChoice::NotShown, 0},
    };
    for (const Case& c : kCases) {
        // A fresh script for each case keeps the box under test at index 0.
        ScriptedMessageBox script;
        script.Answer(c.choice);
        EXPECT_EQ(ShowMessageBox(kWarningBox, c.buttons, "text", "caption", nullptr), c.answer);
        EXPECT_EQ(script.Boxes().at(0).request.buttons, c.shownButtons);
    }
    ScriptedMessageBox script;
    // A choice with no answer of its own is reported by one assertion and counts as 0.
    script.Answer(MessageBoxChoice::Other);
    EXPECT_ASSERTS(1, EXPECT_EQ(ShowMessageBox(kInfoBox, kButtonsOk, "text", "caption", nullptr), 0));
}

TEST(MessageBox, FormatsTheMessageTextWithTheArguments)
{
    ScriptedMessageBox script;
    // Answers are used in call order; the third is Yes because that box offers Yes and No.
    script.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Yes);
    EXPECT_EQ(ErrorBox(kButtonsOk, 5017, nullptr, "x.log"), 1);
    // 77 is the message id and goes into the caption, while 12 fills the %d: the box reads "12
    // nets" under "Error 77". InfoBoxText takes no id, so its caption is the bare word.
    EXPECT_EQ(ErrorBoxTextFormat(kButtonsOk, "%d nets", 77, nullptr, 12), 1);
    EXPECT_EQ(InfoBoxText(kButtonsYesNo, "%s?", nullptr, "Go"), 1);
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The message log \"x.log\" cannot be opened.");
    EXPECT_EQ(script.Boxes()[0].request.caption, "Error 5017");
    EXPECT_EQ(script.Boxes()[1].request.text, "12 nets");
    EXPECT_EQ(script.Boxes()[1].request.caption, "Error 77");
    EXPECT_EQ(script.Boxes()[2].request.text, "Go?");
    EXPECT_EQ(script.Boxes()[2].request.caption, "Information");
    EXPECT_EQ(script.Boxes()[2].request.icon, MessageBoxIcon::Information);
}

// A message's text comes from the string table or a resource library: a text whose
// conversions do not take the arguments is reported and read nothing.
TEST(MessageBox, AMessageTextThatDoesNotTakeTheArgumentsShowsNothingOfThem)
{
    ScriptedMessageBox script;
    script.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    // Message 5017 wants a string. The first call passes a number and the second nothing; each is
    // reported once, yet the box still comes up with its caption, an empty text and a normal
    // answer.
    EXPECT_ASSERTS(1, EXPECT_EQ(ErrorBox(kButtonsOk, 5017, nullptr, 5017), 1));
    EXPECT_ASSERTS(1, EXPECT_EQ(ErrorBox(kButtonsOk, 5017, nullptr), 1));
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].request.text, "");
    EXPECT_EQ(script.Boxes()[0].request.caption, "Error 5017");
    EXPECT_EQ(script.Boxes()[1].request.text, "");
}

TEST(MessageBox, LongTextsAreReportedAndCut)
{
    ScriptedMessageBox script;
    script.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    const std::string longText(2000, 'x');
    EXPECT_ASSERTS(1, InfoBoxText(kButtonsOk, "%s", nullptr, longText.c_str()));
    // Of the 2000 characters 1023 are kept.
    EXPECT_EQ(script.Boxes().at(0).request.text.size(), 1023u);
    EXPECT_ASSERTS(1, ErrorBoxTextFormat(kButtonsOk, "%s", 1, nullptr, longText.c_str()));
    const std::string message = FormattedMessage(5017, longText.c_str());
    // The limit covers the whole message, not the argument: the opening words and the quote take
    // 17 characters, so 1006 of the x's fit, and the closing quote and the rest of the sentence
    // are lost.
    EXPECT_EQ(message, "The message log \"" + longText.substr(0, 1023 - 17));
}

TEST(MessageBox, ExtraIdsAreAppendedWithoutSeparator)
{
    ScriptedMessageBox script;
    script.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    // The caption takes the first id. The 0 adds no text and does not end the list, and the
    // repeated 5020 is appended a second time.
    EXPECT_EQ(WarningBoxIds(kButtonsOk, nullptr, 5020, 8501, 0, 5020), 1);
    EXPECT_EQ(script.Boxes().at(0).request.text, "InformationVASKO_HIGHLIGHTInformation");
    EXPECT_EQ(script.Boxes().at(0).request.caption, "Warning 5020");
    // An extra id without a text is reported and skipped; the box still shows what was found.
    EXPECT_ASSERTS(1, ErrorBoxIds(kButtonsOk, nullptr, 8501, kUnknownId));
    EXPECT_EQ(script.Boxes().at(1).request.text, "VASKO_HIGHLIGHT");
}

TEST(MessageBox, MissingTextShowsItsOwnPlainErrorBox)
{
    ScriptedMessageBox script;
    script.Answer(MessageBoxChoice::Ok);
    // The replacement box offers just Ok, and the call returns 0 although Ok was chosen, so a
    // caller does not take it for a Yes. The caption keeps the kind that was asked for but carries
    // id 5003.
    EXPECT_EQ(WarningBox(kButtonsYesNo, kUnknownId, nullptr), 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    const platform::MessageBoxRequest& shown = script.Boxes()[0].request;
    EXPECT_TRUE(shown.plain);
    EXPECT_EQ(shown.icon, MessageBoxIcon::Error);
    EXPECT_EQ(shown.buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(shown.owner, nullptr);
    EXPECT_EQ(shown.caption, "Warning 5003");
    EXPECT_EQ(shown.text, "The text of message 2147483000 is missing from the string table.");

    char text[kMessageTextSize];
    char caption[kMessageCaptionSize];
    script.Answer(MessageBoxChoice::Ok);
    // Kind 7 has no caption word, so the replacement box is headed by the number alone. The caller
    // gets false and an empty caption.
    EXPECT_ASSERTS(1, EXPECT_FALSE(LoadMessageBoxTexts(7, kUnknownId, text, caption)));
    EXPECT_EQ(script.Boxes().at(1).request.caption, "5003");
    EXPECT_STREQ(caption, "");
}

TEST(MessageBox, LogModeWritesTheTextAndAnswersYes)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("batch.log");
    ScriptedMessageBox script;
    // No answers are queued for the calls that follow: while the log is open they return 1 without
    // showing a box.
    ASSERT_TRUE(BeginMessageLog(path.c_str()));
    EXPECT_EQ(WarningBox(kButtonsYesNo, 8501, nullptr), 1);
    EXPECT_EQ(ErrorBoxText(kButtonsYesNoCancel, 3, "line\n", nullptr), 1);
    EXPECT_EQ(InfoBoxText(kButtonsOk, "%s", nullptr, "dos\r\n\r"), 1);

    EXPECT_FALSE(BeginMessageLog(temp.File("inner.log").c_str()));  // nested: only counted
    // Undoes just the nested begin. The outer log stays open and takes the next text.
    EndMessageLog();
    EXPECT_EQ(InfoBoxText(kButtonsOk, "still %d", nullptr, 1), 1);

    // A missing text is still shown as a real box.
    script.Answer(MessageBoxChoice::Ok);
    EXPECT_EQ(InfoBox(kButtonsOk, kUnknownId, nullptr), 0);

    EndMessageLog();
    // The texts follow each other with no separator. A bare "\n" is written as "\r\n", an existing
    // "\r\n" is not doubled, and a lone "\r" stays as it is.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "VASKO_HIGHLIGHTline\r\ndos\r\n\rstill 1");
    EXPECT_EQ(testsupport::ReadFileBytes(temp.File("inner.log")), "");

    script.Answer(MessageBoxChoice::No);
    EXPECT_EQ(WarningBox(kButtonsYesNo, 8501, nullptr), 2);
    // One box for the missing text and one for the call after the log was closed; the logged
    // messages showed none.
    EXPECT_EQ(script.Boxes().size(), 2u);
    EndMessageLog();  // nothing open: nothing happens
}

TEST(MessageBox, LogThatCannotBeOpenedShowsError5017)
{
    testsupport::TempDir temp;
    // The directory "missing" was not created, so opening the file fails.
    const std::string path = temp.File("missing/batch.log");
    ScriptedMessageBox script;
    script.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_FALSE(BeginMessageLog(path.c_str()));
    EXPECT_EQ(script.Boxes().at(0).request.text, "The message log \"" + path + "\" cannot be opened.");
    EXPECT_EQ(InfoBox(kButtonsOk, 8501, nullptr), 1);  // log mode stayed off
    EXPECT_EQ(script.Boxes().size(), 2u);
}

TEST(MessageBox, OtherWindowsAreDisabledWhileTheBoxIsUp)
{
    // Qt needs an application object before the first QWidget is constructed.
    testsupport::EnsureQtApplication();
    QWidget owner;
    QWidget modeless;
    owner.show();
    modeless.show();
    ScriptedMessageBox script;
    script.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    EXPECT_EQ(InfoBox(kButtonsOk, 8501, platform::HandleOf(&owner)), 1);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.owner, platform::HandleOf(&owner));
    // The list is taken while the box is up: the other visible window is disabled and the owner is
    // not. Both are enabled again once the call returns.
    EXPECT_EQ(script.Boxes()[0].disabledWindows, std::vector<QWidget*>{&modeless});
    EXPECT_TRUE(modeless.isEnabled());
    EXPECT_TRUE(owner.isEnabled());

    EXPECT_EQ(ErrorBox(kButtonsOk, kUnknownId, platform::HandleOf(&owner)), 0);  // the plain box disables nothing
    EXPECT_TRUE(script.Boxes()[1].disabledWindows.empty());
    // The owner passed in is dropped for the plain box.
    EXPECT_EQ(script.Boxes()[1].request.owner, nullptr);
}

}  // namespace
