/*
 * Drives the text dialogs and the place-text tool through simulated clicks, keys and typed input,
 * and checks the resulting texts, dialog layouts, messages and undo steps. A click with the tool
 * opens the place dialog, whose input changes a working text that OK enters in the design. The
 * modify dialog works on copies of the selected texts, so that a change can be taken back for all
 * of them or dropped on Cancel. The layouts are shared by the dialogs and must be set before a
 * click opens one. Tests that install a tool of their own in the view put the fixture's tool back
 * before theirs goes out of scope.
 */
#include "cmn/docs/tests/TextEntryFixture.h"

#include "cmn/core/IniFile.h"
#include "cmn/framework/KeyEvent.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace texttest {
namespace {

using framework::DialogInput;
using Piece = docs::PlaceTextTool::MacroPiece;

constexpr int kTextBox = docs::TextDialog::kTextBox;

// The count is global because CountBeep is a free function with no object to keep it in. Each new
// BeepCounter sets it to zero, so two that live at once would share one count.
int g_beeps = 0;
void CountBeep()
{
    ++g_beeps;
}

// Counts the beeps while it lives.
class BeepCounter {
public:
    // The hook found here is remembered and put back by the destructor, so beeps are counted only
    // within the scope of the object.
    BeepCounter() : previous(platform::SetBeepHook(&CountBeep)) { g_beeps = 0; }
    ~BeepCounter() { platform::SetBeepHook(previous); }
    int Count() const { return g_beeps; }

private:
    platform::BeepHook previous;
};

// A missing text and a text without a string both give "", so the checks can compare strings
// without testing for null first.
std::string TextOf(const VaskoText* text)
{
    return text && text->HasText() ? text->TextData() : "";
}

// --- the justification radios ---

TEST_F(TextEntryTest, JustificationsMapToTheirRadiosBothWays)
{
    Click(300, 300);
    docs::PlaceTextDlg* dialog = PlaceDialog();
    ASSERT_NE(dialog, nullptr);
    // The valid codes are 4 * row + column counted from the bottom left, and the radio is 1905 -
    // row + 3 * column: code 5 is row 1, column 1, hence 1905 - 1 + 3 = 1907. A radio of 0 in the
    // table matches no id, so all nine must be unchecked.
    struct Case {
        int justification;
        int radio;
        int readBack;
    };
    const Case cases[] = {
        {0, 1905, 0},  {1, 1908, 1},  {2, 1911, 2},  {4, 1904, 4},  {5, 1907, 5}, {6, 1910, 6},
        {8, 1903, 8},  {9, 1906, 9},  {10, 1909, 10},
        // Codes that are no justification check the bottom-left radio; -1 checks none.
        {3, 1905, 0},  {7, 1905, 0},  {-1, 0, -1},
    };
    for (const Case& c : cases) {
        // The same dialog serves every case, so going through all nine radios also proves that the
        // choice of the previous case was cleared.
        dialog->CheckJustificationRadio(c.justification);
        for (int id = 1903; id <= 1911; ++id)
            EXPECT_EQ(dialog->IsButtonChecked(id) == 1, id == c.radio) << c.justification << " radio " << id;
        EXPECT_EQ(dialog->ReadJustification(), c.readBack) << c.justification;
    }
}

// --- the shared layouts in the INI file ---

class TextLayoutsTest : public testing::Test {
protected:
    // The file exists and is empty before Init, so every test starts without saved keys and has to
    // rely on defaults or on what it writes itself.
    TextLayoutsTest()
    {
        testsupport::WriteFileBytes(path, "");
        ini.Init(path.c_str(), "Orvanel", "QEN");
    }

    // Opens the file anew on each call, so the text seen is what has reached the disk and not what
    // the IniFile object may hold in memory.
    std::string FileText()
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The path is made from temp, so temp must be declared first. Both are ready before the
    // constructor body writes the file.
    testsupport::TempDir temp;
    std::string path = temp.File("QEN.INI");
    IniFile ini;
};

TEST_F(TextLayoutsTest, LayoutsAndFlagsGoToTheirKeysAndComeBack)
{
    // The three rectangles share their left, top and right edges and differ only at the bottom.
    // That is why one set of those edges and three bottom keys are enough to restore all of them.
    docs::TextDialogLayouts written;
    written.expanded = {10, 20, 310, 420};
    written.compact = {10, 20, 310, 120};
    written.textOnly = {10, 20, 310, 60};
    written.anchorPending = false;
    written.modifyExpanded = true;
    written.placeExpanded = false;
    written.fullView = true;
    written.Write(ini);

    const std::string file = FileText();
    // Each line is looked up anywhere in the file, so neither the order of the keys nor the
    // section around them is tested here.
    for (const char* line : {"TextDlgBottom=420", "TextDlgLeft=10", "TextDlgRight=310", "TextDlgTop=20",
                             "TextDlgCompactBottom=120", "TextDlgTextOnlyBottom=60", "TextDlgAnchorPending=Off",
                             "ModifyTextExpanded=On", "PlaceTextExpanded=Off", "PlaceTextFullView=On"})
        EXPECT_NE(file.find(line), std::string::npos) << line;

    docs::TextDialogLayouts read;
    read.Read(ini);
    EXPECT_EQ(read.expanded, written.expanded);
    EXPECT_EQ(read.compact, written.compact);
    EXPECT_EQ(read.textOnly, written.textOnly);
    EXPECT_FALSE(read.anchorPending);
    EXPECT_TRUE(read.modifyExpanded);
    EXPECT_FALSE(read.placeExpanded);
    EXPECT_TRUE(read.fullView);
}

TEST_F(TextLayoutsTest, FlagsReadInAnyCaseAndValuesThatAreNoNumbersAreIgnored)
{
    ini.WriteString("PlaceTextExpanded", "oN");
    ini.WriteString("TextDlgLeft", "left");
    ini.WriteString("TextDlgTop", "7");
    docs::TextDialogLayouts read;
    // A value that cannot have come from the file: it must survive because "left" is no number,
    // while the valid 7 replaces the top edge. The anchor flag has no key in this file and must
    // come out true.
    read.expanded.left = 99;
    read.Read(ini);
    EXPECT_TRUE(read.placeExpanded);
    EXPECT_EQ(read.expanded.left, 99);
    EXPECT_EQ(read.expanded.top, 7);
    EXPECT_TRUE(read.anchorPending);
}

TEST_F(TextEntryTest, InconsistentSavedLayoutsAreRecomputedAtTheBottomRightCorner)
{
    // This is a reference to the layouts the dialog itself uses, so the changes must be made
    // before the click that opens it. One differing left edge is enough to have all three
    // rectangles discarded.
    docs::TextDialogLayouts& layouts = docs::SharedTextLayouts();
    layouts.expanded = {10, 10, 300, 400};
    layouts.compact = {20, 10, 300, 200};  // another left edge
    layouts.textOnly = {10, 10, 300, 100};
    layouts.anchorPending = false;
    Click(300, 300);
    ASSERT_NE(PlaceDialog(), nullptr);
    const platform::WindowRect screen = platform::ScreenRect();
    EXPECT_FALSE(layouts.anchorPending);
    // All three must end exactly in the screen's bottom-right corner, so a taller view reaches
    // further up. The width only has to be positive, because it depends on the dialog's template.
    for (const win::RECT& rect : {layouts.expanded, layouts.compact, layouts.textOnly}) {
        EXPECT_EQ(rect.right, screen.left + screen.width);
        EXPECT_EQ(rect.bottom, screen.top + screen.height);
        EXPECT_GT(rect.right - rect.left, 0);
    }
    EXPECT_GT(layouts.expanded.bottom - layouts.expanded.top, layouts.compact.bottom - layouts.compact.top);
}

// The height of the text box and the dialog's rectangle, in pixels.
int BoxHeight(docs::PlaceTextDlg& dialog)
{
    win::RECT box;
    EXPECT_TRUE(dialog.GetItemClientRect(kTextBox, &box));
    return box.bottom - box.top;
}

// Converts a height in dialog units to pixels for this dialog. The factor depends on the dialog's
// font, so the tests compare with a converted value and not with a fixed pixel count.
int UnitsHigh(docs::PlaceTextDlg& dialog, int units)
{
    win::RECT rect{0, 0, 0, units};
    EXPECT_TRUE(dialog.MapDialogRect(&rect));
    return rect.bottom;
}

TEST_F(TextEntryTest, MinimisingShowsOnlyTheTextBoxAndOkAndMaximisingBringsTheFullViewBack)
{
    Click(300, 300);
    docs::PlaceTextDlg* dialog = PlaceDialog();
    ASSERT_NE(dialog, nullptr);
    QWidget* window = dialog->GetWindow();
    ASSERT_TRUE(window->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint));
    win::RECT compact;
    ASSERT_TRUE(dialog->GetDialogRect(&compact));
    // These are the heights of the text box in the text-only view and in the full view. The check
    // below that the starting box is taller than 12 units makes sure that shrinking is a visible
    // change.
    const int twelve = UnitsHigh(*dialog, 12);
    const int fiftyFive = UnitsHigh(*dialog, 55);
    ASSERT_GT(twelve, 0);
    ASSERT_GT(BoxHeight(*dialog), twelve) << "the template's box is taller than the text-only one";

    // The request to minimise is used as a command: the window goes straight back to its normal
    // state and switches its view instead. The full-view flag is in the shared layouts, so the
    // choice outlasts this dialog.
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(window->windowState(), Qt::WindowNoState) << "the dialog is not minimised";
    EXPECT_FALSE(docs::SharedTextLayouts().fullView);
    EXPECT_EQ(BoxHeight(*dialog), twelve);
    win::RECT box;
    win::RECT textOnly;
    ASSERT_TRUE(dialog->GetItemRect(kTextBox, &box));
    ASSERT_TRUE(dialog->GetDialogRect(&textOnly));
    EXPECT_EQ(textOnly.bottom, box.bottom + 5);
    EXPECT_EQ(textOnly.top, compact.top);
    EXPECT_TRUE(dialog->IsItemEnabled(kTextBox));
    EXPECT_TRUE(dialog->IsItemEnabled(1));
    EXPECT_FALSE(dialog->GetControl(2)->isVisible()) << "Cancel is hidden";
    // The controls outside the text-only view must be disabled as well as out of sight, so that
    // the keyboard cannot reach them.
    for (const int id : {1900, 1905, 1913, 1914, 1920, 1921})
        EXPECT_FALSE(dialog->IsItemEnabled(id)) << id;

    window->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(window->windowState(), Qt::WindowNoState) << "the dialog is not maximised";
    EXPECT_TRUE(docs::SharedTextLayouts().fullView);
    EXPECT_EQ(BoxHeight(*dialog), fiftyFive);
    // Going back must give the rectangle from before, not the expanded one. Enabling is worked out
    // afresh too: OK was enabled in the text-only view but is disabled here while there is no
    // text.
    win::RECT back;
    ASSERT_TRUE(dialog->GetDialogRect(&back));
    EXPECT_EQ(back, compact) << "the compact view that was in use";
    EXPECT_TRUE(dialog->IsItemEnabled(1900));
    EXPECT_FALSE(dialog->IsItemEnabled(1913));
    EXPECT_FALSE(dialog->IsItemEnabled(1)) << "no text yet";
    EXPECT_TRUE(dialog->GetControl(2)->isVisible());
}

TEST_F(TextEntryTest, ADialogKeptOffEveryScreenOpensInTheMiddleOfTheWorkArea)
{
    docs::TextDialogLayouts& layouts = docs::SharedTextLayouts();
    // The three rectangles agree in left, top and right, so they count as consistent and keep
    // their size; only the position is unusable. The expected height of 100 shows that the compact
    // view opens, as the expanded one is 262 high and the text-only one 50.
    layouts.expanded = {-6000, -6000, -5580, -5738};
    layouts.compact = {-6000, -6000, -5580, -5900};
    layouts.textOnly = {-6000, -6000, -5580, -5950};
    layouts.anchorPending = false;
    Click(300, 300);
    docs::PlaceTextDlg* dialog = PlaceDialog();
    ASSERT_NE(dialog, nullptr);
    win::RECT rect;
    ASSERT_TRUE(dialog->GetDialogRect(&rect));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(rect.right - rect.left, 420) << "the saved size is kept";
    EXPECT_EQ(rect.bottom - rect.top, 100);
    // The saved 420 by 100 is centred in the area left free by task bars and the like: in an area
    // 1920 wide the left edge would be 750 from the area's own left edge.
    EXPECT_EQ(rect.left, area.left() + (area.width() - 420) / 2);
    EXPECT_EQ(rect.top, area.top() + (area.height() - 100) / 2);
}

// --- macro text ---

TEST(PlaceTextMacro, TextIsCutAtLineBreaksAndInto123CharacterPieces)
{
    // One character over the limit, so the line must split into 123 and 1. Both pieces carry 7130,
    // because 7131 marks a piece that begins after a line break and not one cut for length. A
    // final break still yields an empty piece, and "\r\n" counts as one break.
    const std::string long124(124, 'x');
    struct Case {
        std::string text;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"", {{7130, ""}}},
        {"AB", {{7130, "AB"}}},
        {"A\r\nB", {{7130, "A"}, {7131, "B"}}},
        {"A\rB\nC", {{7130, "A"}, {7131, "B"}, {7131, "C"}}},
        {"A\n", {{7130, "A"}, {7131, ""}}},
        {long124 + "\ny", {{7130, std::string(123, 'x')}, {7130, "x"}, {7131, "y"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(docs::PlaceTextTool::SplitMacroText(c.text.c_str()), c.pieces) << c.text;
}

// --- the place-text tool ---

// A text "A" at (300, 300) on layer 1, not entered in the design.
VaskoText* LooseText(int styleId)
{
    // The bounding box is computed last because it depends on the string and the position set
    // before it. Whoever moves the text afterwards must compute it again.
    auto* text = new VaskoText(styleId);
    EXPECT_TRUE(text->SetText("A"));
    text->position = GenPoint(300, 300);
    text->layerId = 1;
    text->ComputeBoundingBox();
    return text;
}

TEST_F(TextEntryTest, ADropTouchingTheBorderIsRefusedThoughTheSameBoxMayBePickedUp)
{
    // Without a dialog: a free text made ready for its drag (state 8).
    VaskoText* text = LooseText(styles.currentStyleId);

    // Picked up with its box moved to the right border: the inclusive test passes.
    docs::PlaceTextTool tool;
    tool.SetPort(view.GetPort());
    viewDesign.tool = &tool;
    tool.SetPlacedField(text);
    tool.SetState(docs::PlaceTextTool::kObjectReady);
    model::DrawPort::Current()->BeginDraw();
    // The text moves by exactly the gap between its right edge and the border, so that the edge
    // lands on kWorkspace itself. Picking up accepts this equality, while the drop in the next
    // test does not.
    text->position.x += kWorkspace - text->box.x2;
    text->ComputeBoundingBox();
    ASSERT_EQ(text->box.x2, kWorkspace);
    EXPECT_TRUE(tool.OnLButtonDown(text->position, true));
    EXPECT_EQ(tool.GetState(), docs::PlaceTextTool::kDragging);
    model::DrawPort::Current()->EndDraw();
    // The drag is cancelled and the view's pointer is set back while the local tool still exists;
    // otherwise the view would be left pointing at a destroyed object.
    tool.Cancel();
    viewDesign.tool = &placeTool;
}

TEST_F(TextEntryTest, DraggingThePreviewOntoTheBorderPutsItBackWithMessage5142)
{
    Click(300, 300);
    docs::PlaceTextDlg* dialog = PlaceDialog();
    ASSERT_NE(dialog, nullptr);
    DialogInput(*dialog).Type(kTextBox, "A");
    VaskoText& working = dialog->GetWorkingText();
    ASSERT_EQ(working.position, GenPoint(300, 300));
    // The drop that puts the box's right edge on the border.
    const int shift = kWorkspace - working.box.x2;

    // Grab the text and drop it with its right edge on the workspace's border.
    placeTool.SetState(docs::PlaceTextTool::kDialogOpen);
    // The middle of the box is sure to hit the text. The drop sets the text's position to the drop
    // point and does not subtract where it was grabbed, which is why the border point is reckoned
    // from 300.
    const GenPoint grab((working.box.x1 + working.box.x2) / 2, (working.box.y1 + working.box.y2) / 2);
    ASSERT_TRUE(dialog->HitsActiveText(&grab));
    ASSERT_TRUE(placeTool.OnLButtonDown(grab, true));
    ASSERT_EQ(placeTool.GetState(), docs::PlaceTextTool::kDragging);
    // The answer has to be queued before the drop, because the message box opens inside
    // OnLButtonUp.
    boxes.Answer(platform::MessageBoxChoice::Ok);
    const GenPoint border(300 + shift, 300);
    placeTool.OnLButtonUp(border, true);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, *platform::FindString(5142));
    EXPECT_EQ(working.position, GenPoint(300, 300));
    EXPECT_EQ(placeTool.GetState(), docs::PlaceTextTool::kDialogOpen);

    // One unit further in, the same drop is taken.
    ASSERT_TRUE(placeTool.OnLButtonDown(GenPoint(300, 300), true));
    placeTool.OnLButtonUp(GenPoint(300 + shift - 1, 300), true);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(working.position, GenPoint(300 + shift - 1, 300));
}

TEST_F(TextEntryTest, PickingUpAReadyObjectRecordsThePointFromTheLastDrop)
{
    docs::PlaceTextTool tool(docs::PlaceTextTool::kField);
    tool.SetPort(view.GetPort());
    viewDesign.tool = &tool;
    // Makes a new field each time, since a successful drop returns the tool to idle and ends its
    // hold on the previous one.
    auto readyField = [&] {
        auto* field = new VaskoText(styles.currentStyleId);
        EXPECT_TRUE(field->SetText("A"));
        field->layerId = 1;
        field->ComputeBoundingBox();
        tool.SetPlacedField(field);
        tool.SetState(docs::PlaceTextTool::kObjectReady);
    };
    model::DrawPort::Current()->BeginDraw();
    readyField();
    ASSERT_TRUE(tool.OnLButtonDown(GenPoint(200, 200), true));
    EXPECT_TRUE(design.relativeOffsets.empty()) << "no drop yet gives an origin";
    ASSERT_TRUE(tool.OnLButtonUp(GenPoint(250, 260), true));
    ASSERT_EQ(tool.GetState(), docs::PlaceTextTool::kIdle);
    // The tool closed the bracket of its own drag; the test's own is the test's to close.
    model::DrawPort::Current()->EndDraw();

    model::DrawPort::Current()->BeginDraw();
    readyField();
    ASSERT_TRUE(tool.OnLButtonDown(GenPoint(400, 300), true));
    // The offset is the pick-up point minus the last drop: (400 - 250, 300 - 260) = (150, 40). It
    // is recorded when the button goes down, before the second field is dropped.
    EXPECT_EQ(design.relativeOffsets, (std::vector<GenPoint>{GenPoint(150, 40)}));
    model::DrawPort::Current()->EndDraw();
    tool.Cancel();
    viewDesign.tool = &placeTool;
}

TEST_F(TextEntryTest, RTurnsTheDraggedTextAQuarterOrTheConfiguredStepWithShift)
{
    VaskoText* text = LooseText(styles.currentStyleId);
    docs::PlaceTextTool tool;
    tool.SetPort(view.GetPort());
    viewDesign.tool = &tool;
    tool.SetPlacedField(text);
    tool.SetState(docs::PlaceTextTool::kDragging);
    // The drag keeps the port open.
    model::DrawPort::Current()->BeginDraw();

    // Rotation is in tenths of a degree, so R alone adds 900. With Shift the configured step of
    // 450 is added instead, giving 900 + 450 = 1350.
    EXPECT_TRUE(tool.OnKeyDown(KeyEvent('R', 1, 0)));
    EXPECT_EQ(text->rotation, 900);
    // The event reads the Shift key when it is constructed. The key can therefore be released
    // before the tool sees the event, and the modifier still holds.
    keys.Press(platform::kVkShift);
    const KeyEvent shifted('R', 1, 0);
    keys.Release(platform::kVkShift);
    ASSERT_TRUE(shifted.HasModifier(KeyEvent::kShift));
    EXPECT_TRUE(tool.OnKeyDown(shifted));
    EXPECT_EQ(text->rotation, 1350);
    EXPECT_TRUE(tool.OnKeyDown(KeyEvent('F', 1, 0)));
    EXPECT_EQ(text->GetMirrored(), 1);
    // Other keys, and these keys in other states, are left to the view.
    EXPECT_FALSE(tool.OnKeyDown(KeyEvent('Q', 1, 0)));
    // R is taken only in the dragging state. In the ready state the same key must return false,
    // which hands it on to the view.
    tool.SetState(docs::PlaceTextTool::kObjectReady);
    EXPECT_FALSE(tool.OnKeyDown(KeyEvent('R', 1, 0)));
    model::DrawPort::Current()->EndDraw();
    tool.Cancel();
    viewDesign.tool = &placeTool;
}

TEST_F(TextEntryTest, TheRightButtonCancelsAnAttributeOrFieldButIsLeftToTheViewForFreeTexts)
{
    EXPECT_FALSE(placeTool.OnRButtonUp(GenPoint(0, 0), true));

    docs::PlaceTextTool fields(docs::PlaceTextTool::kField);
    // The field needs no string or position, because cancelling has to work before anything is
    // drawn. Afterwards the tool must have let go of the object and gone back to its idle prompt.
    auto* stand = new VaskoText(styles.currentStyleId);
    fields.SetPlacedField(stand);
    fields.SetState(docs::PlaceTextTool::kObjectReady);
    EXPECT_TRUE(fields.OnRButtonUp(GenPoint(0, 0), true));
    EXPECT_EQ(fields.GetState(), docs::PlaceTextTool::kIdle);
    EXPECT_EQ(fields.GetPlacedObject(), nullptr);
    EXPECT_EQ(std::string(fields.GetPrompt().GetString()), *platform::FindString(3094));
}

TEST_F(TextEntryTest, AButtonDownRefusedByTheViewInIdleBeeps)
{
    // Created before the button event so that its beep is counted. The second argument, false,
    // stands for the view's refusal, and the tool must stay idle.
    BeepCounter beeps;
    EXPECT_FALSE(placeTool.OnLButtonDown(GenPoint(10, 10), false));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(placeTool.GetState(), docs::PlaceTextTool::kIdle);
}

// --- the modify dialog ---

class ModifyTextTest : public TextEntryTest {
protected:
    // Places a text through the tool and answers it.
    VaskoText* Place(int x, int y, const char* string)
    {
        // Edit leaves the selection tool in the view, so the placing tool is put back before the
        // click. Otherwise the click would not open the place dialog.
        viewDesign.tool = &placeTool;
        Click(x, y);
        EXPECT_NE(PlaceDialog(), nullptr);
        DialogInput input(*PlaceDialog());
        input.Type(kTextBox, string);
        input.Click(1);
        // The new text is recognised by its exact position, so a test must not place two texts at
        // one point, or it would get the first of them twice. The pointer is only borrowed from
        // the design.
        for (VaskoText* text : Texts())
            if (text->position == GenPoint(x, y))
                return text;
        ADD_FAILURE() << "no text at " << x << ", " << y;
        return nullptr;
    }

    // Opens the live dialog on the texts.
    docs::ModifyTextDlg* Edit(std::initializer_list<VaskoText*> texts)
    {
        // The texts are selected one by one through the selection tool before the dialog opens,
        // and the dialog makes its working copies in that same order, which the tests rely on when
        // they index them.
        viewDesign.tool = &select;
        for (VaskoText* text : texts)
            EXPECT_TRUE(select.SetObjectSelected(text, false, nullptr));
        select.EditSelectionProperties();
        return ModifyDialog();
    }
};

TEST_F(ModifyTextTest, AChangeThatPushesOneCopyOutIsTakenBackForAll)
{
    VaskoText* left = Place(300, 400, "A");
    VaskoText* right = Place(800, 400, "B");
    ASSERT_TRUE(left && right);
    docs::ModifyTextDlg* dialog = Edit({left, right});
    ASSERT_NE(dialog, nullptr);
    // Different strings: the box starts empty.
    EXPECT_EQ(dialog->GetItemTextString(kTextBox), "");

    DialogInput input(*dialog);
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // On the left text the same string would end at 300 + 240 = 540 and fit. One copy out of
    // bounds is still enough to restore both, and the box goes back to empty because the strings
    // differ again.
    input.Type(kTextBox, "AAAA");  // 240 units from 800
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, *platform::FindString(55754));
    EXPECT_EQ(dialog->GetItemTextString(kTextBox), "");
    ASSERT_EQ(dialog->GetWorkingCopies().size(), 2u);
    EXPECT_EQ(TextOf(dialog->GetWorkingCopies()[0].get()), "A");
    EXPECT_EQ(TextOf(dialog->GetWorkingCopies()[1].get()), "B");

    // A control other than the text box beeps instead: the X typed is taken with the
    // next change, and puts the texts out of the workspace.
    BeepCounter beeps;
    // Typing the X raises nothing by itself; the click on radio 1911 applies both changes
    // together. The refusal must undo both, so the field is blank again for two different
    // positions and the radio is unchecked.
    input.Type(docs::TextDialog::kPositionX, "950");
    input.Click(1911);
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(dialog->GetWorkingCopies()[0]->position, GenPoint(300, 400));
    EXPECT_EQ(dialog->GetWorkingCopies()[1]->position, GenPoint(800, 400));
    EXPECT_EQ(dialog->GetItemTextString(docs::TextDialog::kPositionX), "");
    EXPECT_EQ(dialog->IsButtonChecked(1911), 0);

    // A change that fits goes to every copy.
    input.Type(kTextBox, "AB");
    EXPECT_EQ(TextOf(dialog->GetWorkingCopies()[0].get()), "AB");
    EXPECT_EQ(TextOf(dialog->GetWorkingCopies()[1].get()), "AB");
    input.Click(2);
    // Cancel drops the working copies, so the placed texts still have their first strings despite
    // the accepted "AB".
    EXPECT_EQ(TextOf(left), "A");
    EXPECT_EQ(TextOf(right), "B");
}

TEST_F(ModifyTextTest, OkReplacesEverySelectedTextInOneUndoStepAndEachKeepsItsPlace)
{
    VaskoText* left = Place(300, 400, "A");
    VaskoText* right = Place(600, 200, "B");
    ASSERT_TRUE(left && right);
    // Each placement is one step, so two are there before the edit. The count of 3 after OK shows
    // that changing both texts made a single step.
    ASSERT_EQ(nets.Undo().GetStepCount(), 2);
    docs::ModifyTextDlg* dialog = Edit({left, right});
    ASSERT_NE(dialog, nullptr);

    DialogInput input(*dialog);
    input.Type(kTextBox, "BA");
    input.Click(1);
    EXPECT_EQ(select.GetAttachedDialog(), nullptr);
    EXPECT_EQ(select.GetState(), 0);
    std::vector<std::pair<std::string, GenPoint>> edited;
    for (VaskoText* text : Texts())
        edited.emplace_back(TextOf(text), text->position);
    // The order in which the design lists its texts is not part of the test, so the results are
    // sorted by x before the comparison. They are fetched anew with Texts() and not read through
    // left and right.
    std::sort(edited.begin(), edited.end(), [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    EXPECT_EQ(edited, (std::vector<std::pair<std::string, GenPoint>>{{"BA", GenPoint(300, 400)},
                                                                     {"BA", GenPoint(600, 200)}}));
    // The edited texts stay selected; the edit is one step.
    EXPECT_EQ(select.selection.GetCount(), 2);
    EXPECT_EQ(nets.Undo().GetStepCount(), 3);

    // The selection holds the edited texts, which Undo is about to take out of the design, so it
    // is cleared first.
    select.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    std::vector<std::string> restored;
    for (VaskoText* text : Texts())
        restored.push_back(TextOf(text));
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string>{"A", "B"}));
}

TEST_F(ModifyTextTest, TheThirdMirrorStateGivesEachTextItsOwnStateBack)
{
    VaskoText* plain = Place(200, 400, "A");
    VaskoText* mirrored = Place(500, 400, "A");
    ASSERT_TRUE(plain && mirrored);
    // The text is mirrored directly, before the dialog opens, so that the two selected texts
    // disagree and the check box starts in its third state, 2.
    mirrored->Flip(nullptr, 0);
    mirrored->ComputeBoundingBox();
    docs::ModifyTextDlg* dialog = Edit({plain, mirrored});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->IsButtonChecked(docs::TextDialog::kMirror), 2);

    // Setting the check does not notify the dialog, so OnControl is called as a click would do.
    // This way the test chooses the state outright and does not depend on the order in which
    // clicks cycle through the three.
    dialog->SetButtonCheck(docs::TextDialog::kMirror, 1);
    dialog->OnControl(docs::TextDialog::kMirror, 0, 0);
    EXPECT_EQ(dialog->GetWorkingCopies()[0]->GetMirrored(), 1);
    EXPECT_EQ(dialog->GetWorkingCopies()[1]->GetMirrored(), 1);

    // State 2 must not write a common value: each copy gets back what its own text had when the
    // dialog opened, 0 and 1, although both were 1 a moment ago.
    dialog->SetButtonCheck(docs::TextDialog::kMirror, 2);
    dialog->OnControl(docs::TextDialog::kMirror, 0, 0);
    EXPECT_EQ(dialog->GetWorkingCopies()[0]->GetMirrored(), 0);
    EXPECT_EQ(dialog->GetWorkingCopies()[1]->GetMirrored(), 1);
    dialog->OnControl(2, 0, 0);
}

TEST_F(ModifyTextTest, RotatingDifferingRotationsStartsAtZeroThenStepsByTheConfiguredStep)
{
    VaskoText* first = Place(200, 400, "A");
    VaskoText* second = Place(500, 400, "A");
    ASSERT_TRUE(first && second);
    // Makes the two rotations differ, which the dialog shows as -1 and an empty field.
    second->rotation = 900;
    docs::ModifyTextDlg* dialog = Edit({first, second});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRotation(), -1);
    EXPECT_EQ(dialog->GetItemTextString(docs::TextDialog::kRotation), "");

    DialogInput input(*dialog);
    input.Click(docs::TextDialog::kRotate);
    // From -1 the first click does not add a step but brings every copy to a common 0, so the
    // second text loses its 900. Only the next click adds 450.
    EXPECT_EQ(dialog->GetRotation(), 0);
    EXPECT_EQ(dialog->GetWorkingCopies()[0]->rotation, 0);
    EXPECT_EQ(dialog->GetWorkingCopies()[1]->rotation, 0);
    input.Click(docs::TextDialog::kRotate);
    EXPECT_EQ(dialog->GetRotation(), 450);
    EXPECT_EQ(dialog->GetWorkingCopies()[1]->rotation, 450);
    input.Click(2);
}

TEST_F(ModifyTextTest, TheDefaultSettingsDisableThePositionMirrorRotateAndStyleButtons)
{
    // The pattern stands for settings and not for a placed text: -1 in position and rotation and
    // mirror state 2 mean that no value is given.
    VaskoText pattern(styles.currentStyleId);
    pattern.position = GenPoint(-1, -1);
    pattern.rotation = -1;
    pattern.SetMirrorState(2);
    // The dialog is modal and RunTextDialog does not return until it closes, so its input is
    // scripted beforehand and the checks on the controls run inside the callback.
    framework::ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        ADialog& d = input.Dialog();
        for (const int id : {1914, 1918, 1919, 1920, 1921})
            EXPECT_FALSE(d.IsItemEnabled(id)) << id;
        EXPECT_TRUE(d.IsItemEnabled(1));
        EXPECT_EQ(d.GetItemTextString(1918), "");
        input.Type(docs::TextDialog::kTextBox, "AB");
        input.Click(1);
    });
    // The result is the id of the closing button, 1 for OK. The string is taken over into the
    // pattern, while the position must stay at -1 and not become a real coordinate.
    EXPECT_EQ(docs::ModifyTextEditing().RunTextDialog(&pattern), 1);
    EXPECT_EQ(TextOf(&pattern), "AB");
    EXPECT_EQ(pattern.position, GenPoint(-1, -1));
}

}  // namespace
}  // namespace texttest
