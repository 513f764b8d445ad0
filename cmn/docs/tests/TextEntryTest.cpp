/*
 * Drives the place-text tool and the modify dialog with clicks, typed text and keys, then checks
 * what reached the design. A placing test clicks a point, types into the dialog that opens and
 * finishes it by OK, Escape or a direct call on the tool. The outcome is read from the locators,
 * not from the dialog, so a text counts as placed when the layer holds it. The last test carries
 * one text through placing, editing and undoing.
 */
#include "cmn/docs/tests/TextEntryFixture.h"

#include "cmn/framework/KeyEvent.h"
#include "cmn/framework/Prompt.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texttest {
namespace {

using framework::DialogInput;

constexpr int kTextBox = docs::TextDialog::kTextBox;

// A null text and a text without data both read as "", so callers can compare without a null check
// first.
std::string TextOf(const VaskoText* text)
{
    return text && text->HasText() ? text->TextData() : "";
}

KeyEvent Key(int virtualKey)
{
    return KeyEvent(virtualKey, 1, 0);
}

TEST_F(TextEntryTest, AClickOpensThePlaceDialogAndOkPlacesTheTypedTextWhereTheClickWas)
{
    Click(300, 400);
    docs::PlaceTextDlg* dialog = PlaceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(placeTool.GetState(), docs::PlaceTextTool::kDialogFocused);
    ASSERT_NE(placeTool.GetPlacedObject(), nullptr);
    // OK waits for a text.
    EXPECT_FALSE(dialog->IsItemEnabled(1));

    DialogInput input(*dialog);
    input.Type(kTextBox, "AB");
    EXPECT_TRUE(dialog->IsItemEnabled(1));
    input.Click(1);

    EXPECT_EQ(PlaceDialog(), nullptr);
    EXPECT_EQ(placeTool.GetState(), docs::PlaceTextTool::kIdle);
    EXPECT_EQ(placeTool.GetPlacedObject(), nullptr);
    const std::vector<VaskoText*> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "AB");
    EXPECT_EQ(texts[0]->position, GenPoint(300, 400));
    EXPECT_EQ(texts[0]->styleId, styles.currentStyleId);
    EXPECT_TRUE(nets.Undo().CanUndo());
}

TEST_F(TextEntryTest, EscapeWhileTheDialogHasTheFocusClosesItAndPlacesNothing)
{
    Click(300, 400);
    ASSERT_NE(PlaceDialog(), nullptr);
    DialogInput(*PlaceDialog()).Type(kTextBox, "A");
    // The key is given to the tool and not to the dialog: with the dialog open, the tool has to
    // close it and drop the object it was placing.
    EXPECT_TRUE(placeTool.OnKeyDown(Key(docs::PlaceTextTool::kEscape)));
    EXPECT_EQ(PlaceDialog(), nullptr);
    EXPECT_EQ(placeTool.GetState(), docs::PlaceTextTool::kIdle);
    EXPECT_EQ(placeTool.GetPlacedObject(), nullptr);
    EXPECT_EQ(std::string(placeTool.GetPrompt().GetString()), *platform::FindString(3051));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TextEntryTest, OkWithAnEmptyTextBoxOnlyClosesTheDialog)
{
    Click(300, 400);
    ASSERT_NE(PlaceDialog(), nullptr);
    // OK is disabled while the box is empty, as the first test shows, so the command is sent to
    // OnControl directly instead of through a click.
    PlaceDialog()->OnControl(1, 0, 0);
    EXPECT_EQ(PlaceDialog(), nullptr);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(placeTool.GetPlacedObject(), nullptr);
}

TEST_F(TextEntryTest, SwitchingAwayPlacesTheDialogsTextWhereItsPreviewStands)
{
    Click(500, 500);
    ASSERT_NE(PlaceDialog(), nullptr);
    DialogInput(*PlaceDialog()).Type(kTextBox, "BA");
    ASSERT_TRUE(placeTool.HasDialogText());
    // No OK is pressed here: the tool itself takes the text from the open dialog and places it at
    // the clicked point.
    placeTool.PlaceAtDialogPoint();
    const std::vector<VaskoText*> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(TextOf(texts[0]), "BA");
    EXPECT_EQ(texts[0]->position, GenPoint(500, 500));
}

TEST_F(TextEntryTest, TypingATextThatWouldCrossTheBorderPutsTheOldTextBack)
{
    Click(800, 400);
    docs::PlaceTextDlg* dialog = PlaceDialog();
    ASSERT_NE(dialog, nullptr);
    DialogInput input(*dialog);
    input.Type(kTextBox, "AA");  // 120 units from x 800
    EXPECT_TRUE(boxes.Boxes().empty());
    // The answer is queued after the first text, so the check above shows that 800 + 120 = 920
    // raises no box. The longer text ends at 800 + 240 = 1040, past 1000, and brings up the one
    // box.
    boxes.Answer(platform::MessageBoxChoice::Ok);
    input.Type(kTextBox, "AAAA");  // 240 units: past 1000
    EXPECT_EQ(dialog->GetItemTextString(kTextBox), "AA");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, *platform::FindString(55754));
}

TEST_F(TextEntryTest, EachNewTextStartsAtTheRotationOfTheLastPlacedText)
{
    // Set before the click, because the new text takes its rotation from this shared state.
    docs::SharedTextEntry().lastRotation = 900;
    Click(300, 300);
    ASSERT_NE(PlaceDialog(), nullptr);
    DialogInput input(*PlaceDialog());
    input.Type(kTextBox, "A");
    input.Click(1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0]->rotation, 900);
    EXPECT_EQ(docs::SharedTextEntry().lastRotation, 900);
}

TEST_F(TextEntryTest, PlacedTextEditedThroughTheModifyDialogAndBothStepsUndone)
{
    // Place "AB" at (300, 400).
    Click(300, 400);
    ASSERT_NE(PlaceDialog(), nullptr);
    DialogInput place(*PlaceDialog());
    place.Type(kTextBox, "AB");
    place.Click(1);
    ASSERT_EQ(Texts().size(), 1u);
    VaskoText* placed = Texts()[0];

    // Select it and open its properties: the live dialog edits a working copy.
    viewDesign.tool = &select;
    ASSERT_TRUE(select.SetObjectSelected(placed, false, nullptr));
    // The live dialog takes over: nothing is replaced yet.
    EXPECT_FALSE(select.EditSelectionProperties());
    docs::ModifyTextDlg* dialog = ModifyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetItemTextString(kTextBox), "AB");
    EXPECT_EQ(select.GetState(), 17);

    DialogInput modify(*dialog);
    modify.Type(kTextBox, "ABA");
    ASSERT_EQ(dialog->GetWorkingCopies().size(), 1u);
    EXPECT_EQ(TextOf(dialog->GetWorkingCopies()[0].get()), "ABA");
    // Nothing reaches the design before OK.
    EXPECT_EQ(TextOf(Texts()[0]), "AB");
    modify.Click(1);

    EXPECT_EQ(select.GetAttachedDialog(), nullptr);
    // The texts are fetched again instead of going through placed, since OK may have put another
    // object in its place. The count must still be one: an edit adds no second text.
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(TextOf(Texts()[0]), "ABA");
    EXPECT_EQ(Texts()[0]->position, GenPoint(300, 400));

    // Undo goes back newest first: this step turns "ABA" into "AB" again, and the next one takes
    // the placed text out.
    nets.Undo().Undo(model::DrawPort::Current());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(TextOf(Texts()[0]), "AB");
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace texttest
