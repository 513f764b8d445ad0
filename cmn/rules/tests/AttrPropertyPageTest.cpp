#include "cmn/rules/AttrPropertyPage.h"

#include "cmn/core/AString.h"
#include "cmn/framework/AttrPropertySheet.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/TableControlWidget.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/FormatChecked.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"
#include "testsupport/TextStyleStandIn.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using platform::MessageBoxChoice;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Control ids of the page: the attribute table and the four buttons the scripts press.
constexpr int kTable = 1000;
constexpr int kAdd = 1134;
constexpr int kDelete = 1135;
constexpr int kEdit = 1136;
constexpr int kOpen = 1950;

// An id the string table lacks gives an empty text here, without a report.
std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

std::string NameOf(const Attr* attr)
{
    AString name;
    attr->GetNameString(&name);
    return name.GetString();
}

std::string ValueOf(const Attr* attr)
{
    AString value;
    attr->GetValueString(&value);
    return value.GetString();
}

// The list as (name, value) pairs, in order.
Rows Contents(const AttrMgr& list)
{
    Rows rows;
    for (const Attr* attr : list.Items())
        rows.emplace_back(NameOf(attr), ValueOf(attr));
    return rows;
}

// Null when the dialog has no control 1000 or it is of another class. Tests that use the widget
// directly assert on this first.
framework::TableWidget* TableOf(ADialog& sheet)
{
    return dynamic_cast<framework::TableWidget*>(sheet.GetControl(kTable));
}

// The table's rows as shown.
Rows Shown(ADialog& sheet)
{
    Rows rows;
    framework::TableWidget* table = TableOf(sheet);
    // Without a table the loop doesn't run, so the result is an empty list and a comparison with
    // expected rows fails instead of crashing.
    for (int i = 0; table && i < table->topLevelItemCount(); ++i)
        rows.emplace_back(platform::FromQString(table->topLevelItem(i)->text(0)),
                          platform::FromQString(table->topLevelItem(i)->text(1)));
    return rows;
}

// The attribute dialog as the page calls it: each call runs the next edit on the
// attribute and answers its result.
class ScriptedAttrDialogs : public model::AttrDialogs {
public:
    using Edit = std::function<int(Attr*)>;
    // Filled by position in RunAttrPropertyDlg. The parent comes last here although the dialog
    // call passes it before `extra`, so a new field must be added in both places.
    struct Call {
        int showGraphics, kind, mode, extra;
        platform::WindowHandle parent;
    };

    int RunAttrPropertyDlg(Attr* attribute, int showGraphics, int kind, int mode, platform::WindowHandle parent,
                           int extra) override
    {
        // Recorded before the script is looked up, so a call without a script is still counted.
        calls.push_back({showGraphics, kind, mode, extra, parent});
        if (edits.empty()) {
            ADD_FAILURE() << "an attribute dialog without a script";
            // 0 is the answer of a cancelled dialog, so the page adds or keeps nothing and the
            // test can run on to its end.
            return 0;
        }
        // Taken off the queue before it runs, so the queue already stands at the next edit while
        // this one works on the attribute.
        Edit edit = std::move(edits.front());
        edits.pop_front();
        return edit(attribute);
    }
    // Fails the test if the page takes this way instead of the single attribute dialog.
    int RunAttrPropertySheet(AttrMgr*, const char*, int, int, int, int, platform::WindowHandle, int) override
    {
        ADD_FAILURE() << "the page never opens a sheet";
        return 0;
    }

    std::deque<Edit> edits;
    std::vector<Call> calls;
};

// Makes the page under test whenever a sheet asks for one. A caption has to be set in the factory
// before RunSheet, since it is passed on while the page is being created; an empty one means
// SetCaptionText isn't called at all.
class PageFactory : public AttrPropertySheet::PageFactory {
public:
    VaskoPropertyPage* CreatePage(AttrPropertySheet* sheet, AttrMgr* list,
                                  const AttrPropertySheet::PageOptions& options) override
    {
        page = new AttrPropertyPage(sheet, list, options);
        if (!caption.empty())
            page->SetCaptionText(caption);
        return page;
    }
    AttrPropertyPage* page = nullptr;
    std::string caption;
};

class RecordingOpener : public framework::DesktopOpener {
public:
    bool Open(const std::string& target) override
    {
        // The target is noted whatever the answer, so an open that the desktop refuses also
        // appears in `opened`.
        opened.push_back(target);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

using Options = AttrPropertySheet::PageOptions;

// The list belongs to the fixture and not to the sheet, so a test can compare its contents after
// the sheet has ended and can run several sheets over the same list.
class AttrPropertyPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come first: the sheet is made of Qt widgets, and these can't be created without an
        // application object.
        testsupport::EnsureQtApplication();
        AttrReg::Initialize();
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
        model::AttrDialogs::Install(&dialogs);
        // The previous factory and opener are kept so that TearDown can put them back for whatever
        // runs next in the process.
        previousFactory = AttrPropertySheet::SetPageFactory(&factory);
        previousOpener = framework::SetDesktopOpener(&opener);
        // Which page a sheet remembers would otherwise carry over from an earlier test.
        VaskoPropertySheet::ForgetRememberedPages();
    }
    void TearDown() override
    {
        // The hooks point to members of the fixture, which are destroyed after TearDown, so they
        // are taken out here, in the reverse of the order in which they were installed.
        framework::SetDesktopOpener(previousOpener);
        AttrPropertySheet::SetPageFactory(previousFactory);
        model::AttrDialogs::Install(nullptr);
        testsupport::SetActiveDesign(nullptr);
        AttrReg::Shutdown();
        // An edit left over means the page opened fewer attribute dialogs than the test scripted.
        EXPECT_TRUE(dialogs.edits.empty());
    }

    // Attributes are listed in the order of these calls, so the first one appended is row 0 unless
    // the options hide it.
    void Append(const std::string& name, const std::string& value)
    {
        auto* attr = new Attr();
        attr->SetName(name.c_str());
        attr->SetValue(value.c_str());
        list.Add(attr);
    }

    // Runs one sheet over the fixture's list with one script. As the tests show, the result is 1
    // after Enter, 0 after Escape and -1 when the script leaves the sheet open. The driver is set
    // up before the sheet becomes modal, because RunModal doesn't return until the script is done.
    int RunSheet(const Options& o, ScriptedModalDriver::Script script)
    {
        ScriptedModalDriver driver;
        driver.Then(std::move(script));
        AttrPropertySheet sheet(&list, o, nullptr);
        return sheet.RunModal();
    }

    // Chooses the row as the user does.
    static void ChooseRow(DialogInput& input, int row) { input.Choose(kTable, row); }

    static Attr* Named(const char* name)
    {
        auto* attr = new Attr();
        attr->SetName(name);
        return attr;
    }

    testsupport::FakeDesign design;
    StyleMgr styles{&design};
    AttrMgr list;
    ScriptedAttrDialogs dialogs;
    PageFactory factory;
    RecordingOpener opener;
    AttrPropertySheet::PageFactory* previousFactory = nullptr;
    framework::DesktopOpener* previousOpener = nullptr;
};

TEST_F(AttrPropertyPageTest, TheTableListsTheAttributesTheOptionsAskFor)
{
    Append(Text(14526), "U1");
    Append(Text(14527), "74HC00");
    Append(Text(14528), "10k");
    // The two marker texts are treated differently: an attribute with the text of 2037 keeps its
    // row but shows an empty value, while one with the text of 2027 gets no row under any of the
    // options below.
    Append("MIXED", Text(2037));
    Append("GONE", Text(2027));
    Append("Note", "hello");
    struct Case {
        bool showAll;
        bool show14528;
        Rows shown;
    };
    // With both flags off two of the six attributes are shown, with show14528 alone three, and
    // with showAll five, including 14528 although its own flag is off.
    const Case kCases[] = {
        {false, false, {{"MIXED", ""}, {"Note", "hello"}}},
        {false, true, {{Text(14528), "10k"}, {"MIXED", ""}, {"Note", "hello"}}},
        {true, false,
         {{Text(14526), "U1"}, {Text(14527), "74HC00"}, {Text(14528), "10k"}, {"MIXED", ""}, {"Note", "hello"}}},
    };
    for (const Case& c : kCases) {
        Options o;
        o.showAll = c.showAll;
        o.show14528 = c.show14528;
        RunSheet(o, [&](DialogInput& input) {
            EXPECT_EQ(Shown(input.Dialog()), c.shown) << c.showAll << c.show14528;
            EXPECT_TRUE(input.Dialog().IsItemEnabled(kDelete));
            EXPECT_TRUE(input.Dialog().IsItemEnabled(kEdit));
            input.PressEscape();
        });
    }
    // The options filter the rows only: the hidden attributes are still in the list after three
    // runs.
    EXPECT_EQ(list.GetCount(), 6);
}

TEST_F(AttrPropertyPageTest, TheNameAndValueColumnsFillTheTableWithNothingToScrollSideways)
{
    Append("Note", "hello");
    RunSheet(Options{}, [&](DialogInput& input) {
        framework::TableWidget* table = TableOf(input.Dialog());
        ASSERT_NE(table, nullptr);
        // Column and viewport widths are only settled once the window is shown and the items are
        // laid out, so both are forced before measuring.
        input.Dialog().GetWindow()->show();
        table->doItemsLayout();
        EXPECT_EQ(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
        input.PressEscape();
    });
}

TEST_F(AttrPropertyPageTest, DeleteThenCancelPutsTheAttributeBackAtTheEnd)
{
    Append("A", "1");
    Append("B", "2");
    Append("C", "3");
    // Remembered to prove below that Cancel brings back this very object and not a copy with the
    // same texts.
    Attr* b = list.Items()[1];
    testsupport::ScriptedMessageBox boxes;
    // One answer for each press of Delete: the first is refused, the second goes through.
    boxes.Answer(MessageBoxChoice::Cancel).Answer(MessageBoxChoice::Ok);
    const int result = RunSheet({}, [&](DialogInput& input) {
        ChooseRow(input, 1);
        input.Click(kDelete);  // answered Cancel: nothing happens
        EXPECT_EQ(Shown(input.Dialog()).size(), 3u);
        input.Click(kDelete);
        EXPECT_EQ(Shown(input.Dialog()), (Rows{{"A", "1"}, {"C", "3"}}));
        // The list loses the attribute at once, not when the sheet is confirmed.
        EXPECT_EQ(Contents(list), (Rows{{"A", "1"}, {"C", "3"}}));
        input.PressEscape();
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    const std::string question = gen::FormatChecked(Text(5404).c_str(), "B").value_or("");
    EXPECT_EQ(boxes.Boxes()[1].request.text, question);
    // What comes back is appended, so A, B, C ends as A, C, B and the original position of B is
    // lost.
    EXPECT_EQ(Contents(list), (Rows{{"A", "1"}, {"C", "3"}, {"B", "2"}}));
    EXPECT_EQ(list.Items()[2], b);
}

// A sheet that ends without OK or Cancel reaching its page (the script leaves it open)
// loses nothing: the page puts the list back as Cancel does.
TEST_F(AttrPropertyPageTest, APageThatEndsWithoutOkOrCancelPutsTheListBack)
{
    Append("A", "1");
    Append("B", "2");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    // The sheet reports one assertion for a script that presses neither Enter nor Escape, and
    // answers -1.
    EXPECT_ASSERTS(1, EXPECT_EQ(RunSheet({}, [&](DialogInput& input) {
                                    ChooseRow(input, 1);
                                    input.Click(kDelete);
                                    EXPECT_EQ(Contents(list), (Rows{{"A", "1"}}));
                                }),
                                -1));
    // The order looks untouched only because B was the last attribute before it was deleted.
    EXPECT_EQ(Contents(list), (Rows{{"A", "1"}, {"B", "2"}}));
}

TEST_F(AttrPropertyPageTest, DeletingTheLastRowDisablesDeleteAndEdit)
{
    Append("A", "1");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    RunSheet({}, [](DialogInput& input) {
        // No row is chosen first: the page opens with a row already current, and Delete acts on
        // that one.
        input.Click(kDelete);
        EXPECT_FALSE(input.Dialog().IsItemEnabled(kDelete));
        EXPECT_FALSE(input.Dialog().IsItemEnabled(kEdit));
        input.PressEnter();
    });
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AttrPropertyPageTest, MarkedDeletionsComeBackWithTheDeleteMarkerAndNoRow)
{
    Append("A", "1");
    Append("B", "2");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    Options o;
    // With this option a confirmed deletion leaves a trace in the list instead of just dropping
    // the attribute.
    o.markDeletions = true;
    EXPECT_EQ(RunSheet(o,
                       [](DialogInput& input) {
                           ChooseRow(input, 0);
                           input.Click(kDelete);
                           input.PressEnter();
                       }),
              1);
    // A moves from the front to the end and its value "1" gives way to the marker text of 2027.
    EXPECT_EQ(Contents(list), (Rows{{"B", "2"}, {"A", Text(2027)}}));
    // A second sheet over the same list reads the marker back as a deletion, so A stays in the
    // list without a row.
    RunSheet(o, [](DialogInput& input) {
        EXPECT_EQ(Shown(input.Dialog()), (Rows{{"B", "2"}}));
        input.PressEscape();
    });
}

TEST_F(AttrPropertyPageTest, AddAppendsAConfirmedAttributeAndCancelOfTheSheetDeletesIt)
{
    Append("A", "1");
    Options o;
    o.kind = 6;
    o.placement = true;
    dialogs.edits.push_back([](Attr* attr) {
        // A new attribute reaches the dialog with its position at (-1, -1) and its visibility at
        // 0, before the user has entered anything.
        EXPECT_EQ(attr->position, GenPoint(-1, -1));
        EXPECT_EQ(attr->GetVisibility(), 0);
        attr->SetName("NEW");
        attr->SetValue("x");
        return 1;
    });
    // Names the attribute and then cancels, to show that the dialog's result decides and not what
    // was typed.
    dialogs.edits.push_back([](Attr* attr) {
        attr->SetName("DISCARDED");
        return 0;
    });
    RunSheet(o, [&](DialogInput& input) {
        input.Click(kAdd);
        EXPECT_EQ(Shown(input.Dialog()), (Rows{{"A", "1"}, {"NEW", "x"}}));
        // The addition is in the list while the sheet is still open, so Escape has something to
        // take out again.
        EXPECT_EQ(Contents(list), (Rows{{"A", "1"}, {"NEW", "x"}}));
        input.Click(kAdd);  // cancelled in the dialog
        EXPECT_EQ(list.GetCount(), 2);
        input.PressEscape();
    });
    EXPECT_EQ(Contents(list), (Rows{{"A", "1"}}));
    ASSERT_EQ(dialogs.calls.size(), 2u);
    // What the dialog was told: the kind of the options unchanged, mode 0 for an addition where an
    // edit has mode 1, and a window to be modal to.
    EXPECT_EQ(dialogs.calls[0].showGraphics, 1);
    EXPECT_EQ(dialogs.calls[0].kind, 6);
    EXPECT_EQ(dialogs.calls[0].mode, 0);
    EXPECT_NE(dialogs.calls[0].parent, nullptr);
}

TEST_F(AttrPropertyPageTest, AddOfAnExistingNameShows5105AndAddsNothing)
{
    Append("Note", "1");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    dialogs.edits.push_back([](Attr* attr) {
        // Differs from the listed "Note" in case only, which is enough to count as the same name.
        // The message then quotes the spelling just entered.
        attr->SetName("NOTE");
        return 1;
    });
    RunSheet({}, [](DialogInput& input) {
        input.Click(kAdd);
        EXPECT_EQ(Shown(input.Dialog()).size(), 1u);
        input.PressEnter();
    });
    EXPECT_EQ(Contents(list), (Rows{{"Note", "1"}}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string message = gen::FormatChecked(Text(5105).c_str(), "NOTE").value_or("");
    EXPECT_EQ(boxes.Boxes()[0].request.text, message);
}

TEST_F(AttrPropertyPageTest, EditUpdatesTheRowAndCancelOfTheSheetRestoresTheFirstState)
{
    Append("A", "1");
    Append("B", "2");
    Options o;
    o.show14528 = true;
    for (const char* value : {"edited", "edited again"})
        dialogs.edits.push_back([value](Attr* attr) {
            attr->SetValue(value);
            return 1;
        });
    dialogs.edits.push_back([](Attr* attr) {
        // The script writes straight to the attribute and then answers cancel. The page puts back
        // only what a confirmed dialog changed, so B still reads "cancelled" after the sheet
        // itself is cancelled.
        attr->SetValue("cancelled");
        return 0;
    });
    const int result = RunSheet(o, [](DialogInput& input) {
        ChooseRow(input, 0);
        input.Click(kEdit);
        // A double click on a row opens the same dialog as the Edit button, here for the second
        // edit of A.
        input.DoubleClick(kTable, 0);
        EXPECT_EQ(Shown(input.Dialog()), (Rows{{"A", "edited again"}, {"B", "2"}}));
        ChooseRow(input, 1);
        input.Click(kEdit);
        input.PressEscape();
    });
    EXPECT_EQ(result, 0);
    // An attribute edited twice ends as it was before the first edit.
    EXPECT_EQ(Contents(list), (Rows{{"B", "cancelled"}, {"A", "1"}}));
    // Two edits of A and one of B; the cancelled one counts as a call too.
    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[0].mode, 1);
    EXPECT_EQ(dialogs.calls[0].extra, 1);
}

// Two attributes whose names agree in their first 24 characters, as the host may give
// them: each row shows its whole name and stands for its own attribute, so Edit, Open
// and Delete reach the attribute of the chosen row, and an added name longer than the
// table's old field is told apart from both.
TEST_F(AttrPropertyPageTest, RowsOfNamesThatAgreeInTheirFirstCharactersReachTheirOwnAttributes)
{
    const std::string top = "CLEARANCE_TO_BOARD_EDGE_TOP_SIDE";
    const std::string bottom = "CLEARANCE_TO_BOARD_EDGE_BOTTOM_SIDE";
    // The first 20 characters, "CLEARANCE_TO_BOARD_E", so this whole name is also the start of the
    // other two.
    const std::string prefix = top.substr(0, 20);
    // 99 characters, with the only distinguishing one at the very end.
    const std::string longest = std::string(98, 'N') + "1";
    Append(prefix, "p");
    Append(top, "1");
    Append(bottom, "2");
    Append(longest, "x");
    // The edits are used in the order the script opens dialogs: "10" goes to row 2, "20" to row 1,
    // and the third names the added attribute.
    dialogs.edits.push_back([](Attr* attr) {
        attr->SetValue("10");
        return 1;
    });
    dialogs.edits.push_back([](Attr* attr) {
        attr->SetValue("20");
        return 1;
    });
    dialogs.edits.push_back([&](Attr* attr) {
        attr->SetName((bottom + "_X").c_str());
        return 1;
    });
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    EXPECT_EQ(RunSheet({},
                       [&](DialogInput& input) {
                           EXPECT_EQ(Shown(input.Dialog()),
                                     (Rows{{prefix, "p"}, {top, "1"}, {bottom, "2"}, {longest, "x"}}));
                           // The lower of the two similar rows is edited first. If rows were
                           // matched by a shortened name, this edit would land on the attribute
                           // above it.
                           ChooseRow(input, 2);
                           input.Click(kEdit);
                           ChooseRow(input, 1);
                           input.DoubleClick(kTable, 1);
                           EXPECT_EQ(Shown(input.Dialog()),
                                     (Rows{{prefix, "p"}, {top, "20"}, {bottom, "10"}, {longest, "x"}}));
                           EXPECT_EQ(Contents(list),
                                     (Rows{{prefix, "p"}, {top, "20"}, {bottom, "10"}, {longest, "x"}}));
                           // The row after the one deleted stands for its own attribute still.
                           ChooseRow(input, 1);
                           input.Click(kDelete);
                           EXPECT_EQ(Shown(input.Dialog()), (Rows{{prefix, "p"}, {bottom, "10"}, {longest, "x"}}));
                           input.Click(kAdd);
                           // This edit sets a name but no value, and the value then reads as the
                           // name in braces.
                           EXPECT_EQ(Shown(input.Dialog()).back(), (Rows::value_type{bottom + "_X", "{" + bottom + "_X}"}));
                           input.PressEnter();
                       }),
              1);
    // Enter keeps all of it: top is gone, bottom has its new value, and the added attribute stands
    // last.
    EXPECT_EQ(Contents(list),
              (Rows{{prefix, "p"}, {bottom, "10"}, {longest, "x"}, {bottom + "_X", "{" + bottom + "_X}"}}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The question quotes the full name, so the user can tell which of the similar attributes is
    // about to go.
    EXPECT_EQ(boxes.Boxes()[0].request.text, gen::FormatChecked(Text(5404).c_str(), top.c_str()).value_or(""));
}

// The message of a name already listed names it whole.
TEST_F(AttrPropertyPageTest, AddOfALongNameAlreadyListedNamesItWhole)
{
    const std::string name = "CLEARANCE_TO_BOARD_EDGE_TOP_SIDE";
    Append(name, "1");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    // Capturing by reference works here because the name outlives the modal run.
    dialogs.edits.push_back([&](Attr* attr) {
        attr->SetName(name.c_str());
        return 1;
    });
    RunSheet({}, [](DialogInput& input) {
        input.Click(kAdd);
        input.PressEnter();
    });
    // Still a single attribute, though the dialog was confirmed.
    EXPECT_EQ(Contents(list), (Rows{{name, "1"}}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, gen::FormatChecked(Text(5105).c_str(), name.c_str()).value_or(""));
}

TEST_F(AttrPropertyPageTest, EditThenOkKeepsTheEdit)
{
    Append("A", "1");
    dialogs.edits.push_back([](Attr* attr) {
        attr->SetValue("new");
        return 1;
    });
    EXPECT_EQ(RunSheet({},
                       [](DialogInput& input) {
                           // Edit acts on the row that is current when the page opens, so nothing
                           // needs to be chosen.
                           input.Click(kEdit);
                           input.PressEnter();
                       }),
              1);
    EXPECT_EQ(Contents(list), (Rows{{"A", "new"}}));
}

TEST_F(AttrPropertyPageTest, KeysOfTheTableAddAndDelete)
{
    Append("A", "1");
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    dialogs.edits.push_back([](Attr* attr) {
        attr->SetName("B");
        return 1;
    });
    RunSheet({}, [](DialogInput& input) {
        framework::TableWidget* table = TableOf(input.Dialog());
        ASSERT_NE(table, nullptr);
        QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        // The key goes to the table itself, and sendEvent returns only after it was handled, so
        // the new row can be checked on the next line.
        QCoreApplication::sendEvent(table, &insert);
        EXPECT_EQ(Shown(input.Dialog()).size(), 2u);
        QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // Adding B left the current row on A, so Delete removes A and B remains.
        QCoreApplication::sendEvent(table, &remove);
        EXPECT_EQ(Shown(input.Dialog()), (Rows{{"B", "{B}"}}));
        input.PressEnter();
    });
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(AttrPropertyPageTest, OpenTakesTheValueOfLinksAndUserNamesToTheDesktopOnceTheUserAgrees)
{
    Append(Text(14537), "C:\\docs\\sheet.pdf");
    Append(Text(14528), "10k");
    Append("Web", "https://example.com/a b");
    testsupport::ScriptedMessageBox boxes;
    // Open the sheet: yes; the address: no, then yes (the desktop refuses it).
    boxes.Answer(MessageBoxChoice::Ok)
        .Answer(MessageBoxChoice::Cancel)
        .Answer(MessageBoxChoice::Ok)
        .Answer(MessageBoxChoice::Ok);
    Options o;
    // Needed for the attribute of 14528 to have a row, which makes it row 1 in between the two
    // that can be opened.
    o.showAll = true;
    RunSheet(o, [&](DialogInput& input) {
        ADialog& d = input.Dialog();
        ChooseRow(input, 0);
        EXPECT_TRUE(d.IsItemEnabled(kOpen));
        input.Click(kOpen);
        ChooseRow(input, 1);
        // The button follows the chosen row: a plain component value such as "10k" can't be
        // opened.
        EXPECT_FALSE(d.IsItemEnabled(kOpen));
        ChooseRow(input, 2);
        EXPECT_TRUE(d.IsItemEnabled(kOpen));
        input.Click(kOpen);
        // From here on the user agrees but the desktop refuses, which adds the fourth box after
        // the three questions.
        opener.answer = false;
        input.Click(kOpen);
        input.PressEscape();
    });
    // The question answered Cancel never reached the opener; the one the desktop refused did, so
    // the address appears once.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"C:\\docs\\sheet.pdf", "https://example.com/a b"}));
    ASSERT_EQ(boxes.Boxes().size(), 4u);
    const std::string question = gen::FormatChecked(Text(6105).c_str(), "C:\\docs\\sheet.pdf").value_or("");
    EXPECT_EQ(boxes.Boxes()[0].request.text, question);
    EXPECT_EQ(boxes.Boxes()[3].request.text, Text(6104));
}

// Values come from the host and from imported files: a program or a launcher named by
// one is never started, whatever the user answers.
TEST_F(AttrPropertyPageTest, OpenNeverStartsAProgram)
{
    testsupport::TempDir folder;
    const std::string program = folder.File("tool.sh");
    const std::string launcher = folder.File("app.desktop");
    for (const std::string& path : {program, launcher}) {
        // The files have to exist for the page to have something on disk to examine.
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("#!/bin/sh\n", file);
        std::fclose(file);
    }
    // Only the script gets the execute bit. The launcher keeps the plain permissions of a new
    // file, so it has to be turned down for another reason.
    ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
    Append("Tool", program.c_str());
    Append("App", launcher.c_str());
    // The same program again, this time written as a file URL.
    Append("Local", ("file://" + program).c_str());
    testsupport::ScriptedMessageBox boxes;
    // Two boxes for each of the three rows: the question, and after agreement the notice that the
    // target isn't opened.
    for (int i = 0; i < 6; ++i)
        boxes.Answer(MessageBoxChoice::Ok);
    RunSheet({}, [&](DialogInput& input) {
        for (int row = 0; row < 3; ++row) {
            ChooseRow(input, row);
            input.Click(kOpen);
        }
        input.PressEscape();
    });
    // Nothing was passed on, although the user agreed each time.
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(boxes.Boxes().size(), 6u);
    // The notice has the same text as the one shown when the desktop itself refuses.
    EXPECT_EQ(boxes.Boxes()[5].request.text, Text(6104));
}

TEST_F(AttrPropertyPageTest, AClickBesideTheRowsSelectsTheCurrentCellAgain)
{
    Append("A", "1");
    Append("B", "2");
    RunSheet({}, [](DialogInput& input) {
        framework::TableWidget* table = TableOf(input.Dialog());
        ASSERT_NE(table, nullptr);
        table->ClickCell(1, 1);
        // Row -1 stands for a click that hits no row. The selection must fall back to cell (1, 1)
        // of the click before, or the buttons would have no row to act on.
        table->ClickCell(-1, 0);
        // Row and column come back packed into one result, which the two Position functions take
        // apart.
        const win::LRESULT selected = table->SendMessage(framework::table::kGetSelected, 0, 0);
        EXPECT_EQ(framework::table::PositionRow(selected), 1);
        EXPECT_EQ(framework::table::PositionColumn(selected), 1);
        input.PressEscape();
    });
}

TEST_F(AttrPropertyPageTest, ACaptionShowsAboveTheTable)
{
    Append("A", "1");
    factory.caption = "Rules of U1";
    RunSheet({}, [](DialogInput& input) {
        EXPECT_EQ(input.Dialog().GetItemTextString(2018), "Rules of U1");
        EXPECT_TRUE(input.Dialog().GetControl(2018)->isVisible());
        input.PressEscape();
    });
    // The second sheet is made without a caption, and control 2018 is then hidden instead of being
    // shown empty.
    factory.caption.clear();
    RunSheet({}, [](DialogInput& input) {
        EXPECT_FALSE(input.Dialog().GetControl(2018)->isVisible());
        input.PressEscape();
    });
}

}  // namespace
