#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenStatusLine.h"
#include "QEN/app/tests/ConstraintEditorInput.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/framework/StatusLine.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using qenapptest::RowOf;
using qenapptest::SelectInTree;

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

const std::string kFixture = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";

std::string ValueOf(Attr* attr)
{
    if (!attr)
        return "<none>";
    AString value;
    return attr->GetValueString(&value)->GetString();
}

// The constraint editor of the running program, over a design loaded from the test host
// in a process of its own.
class ConstraintEditorEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.InitInstance()); }
    void TearDown() override
    {
        app.ExitInstance();
        SetHostKind("PCB");
        QenDesign::SetHostWriteBack(nullptr);
    }

    // Starts the host on the fixture, dumping to `dump` when it ends, and loads its design;
    // the loaded design and the constraint editor are then at hand.
    void LoadFromHost(const std::string& dump)
    {
        host = std::make_unique<testsupport::HostProgram>(
            ZUBHOST_PROGRAM_PATH, std::vector<std::string>{"--design", kFixture, "--dump", dump});
        ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
        app.realLoad = true;
        ASSERT_TRUE(app.OnLoadFromPcbEditor());
        design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        ASSERT_NE(design, nullptr);
        frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        editor = frame->GetConstraintEditorView();
        ASSERT_NE(editor, nullptr);
    }

    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
    std::unique_ptr<testsupport::HostProgram> host;
    QenDesign* design = nullptr;
    QenMainFrame* frame = nullptr;
    ConstraintPrecedenceView* editor = nullptr;
};

TEST_F(ConstraintEditorEndToEndTest, AnEditInTheDockIsEvaluatedAndWrittenBackToTheHost)
{
    alarm(120);
    testsupport::TempDir dumpFolder;
    const std::string dump = dumpFolder.File("dump.txt");
    ASSERT_NO_FATAL_FAILURE(LoadFromHost(dump));
    EXPECT_EQ(editor->GetDesign(), design);

    // The net's layer rule is made to follow the net's width.
    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    const int clearance = RowOf(*editor, "Clearance");
    ASSERT_NE(clearance, 0);
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(clearance, 1), "10mil");
    editor->GetGrid().EditCell(clearance, 3, "Net.GND.Width / 2");
    editor->DispatchPostedMessages();
    Net* gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);
    Attr* rule = gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance");
    EXPECT_EQ(ValueOf(rule), "10.0mil");

    // The width typed in the dock: the engine evaluates the rule that depends on it.
    SelectInTree(*editor, {"Nets", "GND"});
    const int width = RowOf(*editor, "Width");
    ASSERT_NE(width, 0);
    editor->GetGrid().EditCell(width, 1, "30mil");
    editor->DispatchPostedMessages();
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "30mil");
    EXPECT_EQ(ValueOf(gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance")), "15.0mil");
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(width, 1), "30mil");
    EXPECT_TRUE(design->IsModified());

    // The window's caption marks the changes the host does not have yet, at once.
    QenChildFrame* child = QenChildFrame::FindFrameOf(ContextMgr::GetActiveView());
    ASSERT_NE(child, nullptr);
    ASSERT_FALSE(design->GetTitle().empty());
    EXPECT_EQ(child->GetCaption(), design->GetTitle() + " *");

    // Written back with the design's attributes; the status line says what went, and the
    // mark goes. A second write has nothing to send and says so.
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_FALSE(design->IsModified());
    std::string status;
    frame->GetStatusLine()->GetText(&status);
    EXPECT_EQ(status, hostlink::WrittenText({0, 2, 0})) << "the width and the rule that reads it";
    EXPECT_EQ(child->GetCaption(), design->GetTitle());
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    frame->GetStatusLine()->GetText(&status);
    EXPECT_EQ(status, LoadedText(21066));
    EXPECT_EQ(host->End(SIGTERM), 0);
    std::ifstream file(dump);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("\"Width\" = \"30mil\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"Clearance\" = \"15.0mil\" formula \"Net.GND.Width / 2\""), std::string::npos)
        << written;
    alarm(0);
}

// The first edit of a freshly loaded design marks it, whatever kind of rule it changes and
// however the value reaches the rule (the cell's edit ended by the user, or still open when
// the next command comes): the window's caption and the main window's title show the mark.
TEST_F(ConstraintEditorEndToEndTest, TheFirstEditOfEveryKindOfRuleMarksTheDesign)
{
    alarm(300);
    const struct {
        std::vector<std::string> path;
        const char* rule;
        const char* value;
    } kRules[] = {
        {{"Nets", "GND"}, "Width", "31mil"},
        {{"Nets", "GND", "Layers", "TOP"}, "Clearance", "13mil"},
        {{"Net Classes", "POWER"}, "Width", "27mil"},
        {{"Class to Class", "POWER SIGNAL"}, "Clearance", "14mil"},
        {{"Rooms", "ANALOG"}, "Room Height", "6mm"},
    };
    testsupport::TempDir dumpFolder;
    int loads = 0;
    for (const bool cellLeftOpen : {false, true}) {
        for (const auto& rule : kRules) {
            SCOPED_TRACE(rule.path.back() + "." + rule.rule + (cellLeftOpen ? ", the cell left open" : ""));
            const std::string dump = dumpFolder.File("dump" + std::to_string(++loads) + ".txt");
            if (host) {
                // The edited design goes unwritten; the next load is a fresh one.
                host->End(SIGTERM);
                testsupport::ScriptedMessageBox question;
                question.Answer(platform::MessageBoxChoice::No);
                ASSERT_NO_FATAL_FAILURE(LoadFromHost(dump));
            } else {
                ASSERT_NO_FATAL_FAILURE(LoadFromHost(dump));
            }
            ASSERT_FALSE(design->IsModified());
            ASSERT_NO_FATAL_FAILURE(SelectInTree(*editor, rule.path));
            const int row = RowOf(*editor, rule.rule);
            ASSERT_NE(row, 0);
            if (cellLeftOpen) {
                auto* table = qobject_cast<QTableWidget*>(editor->GetGrid().GetWindow());
                ASSERT_NE(table, nullptr);
                const QModelIndex cell = table->model()->index(row - 1, 0);
                table->setCurrentIndex(cell);
                table->edit(cell);
                auto* line = qobject_cast<QLineEdit*>(table->indexWidget(cell));
                ASSERT_NE(line, nullptr);
                line->setText(rule.value);
                // The next command: one that changes nothing of the design.
                EXPECT_TRUE(frame->OnCommand(qencmd::kZoomAll));
            } else {
                editor->GetGrid().EditCell(row, 1, rule.value);
                editor->DispatchPostedMessages();
            }
            EXPECT_EQ(editor->GetGrid().GetValueRowCol(row, 1), rule.value);
            EXPECT_TRUE(design->IsModified());
            QenChildFrame* child = QenChildFrame::FindFrameOf(ContextMgr::GetActiveView());
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->GetCaption(), design->GetTitle() + " *");
            EXPECT_NE(frame->GetWindowText().find(design->GetTitle() + " *"), std::string::npos)
                << frame->GetWindowText();
        }
    }
    alarm(0);
}

// A value typed into a cell whose editor is still open when a command comes (the toolbar's
// Write to Host or a menu takes no focus from it): the command ends the edit first, so the
// write sends the value and the close asks about it, instead of the design being written
// or closed without it and unmarked.
TEST_F(ConstraintEditorEndToEndTest, AValueStillBeingTypedGoesWithTheWriteAndTheCloseAsksAboutIt)
{
    alarm(120);
    testsupport::TempDir dumpFolder;
    const std::string dump = dumpFolder.File("dump.txt");
    ASSERT_NO_FATAL_FAILURE(LoadFromHost(dump));
    SelectInTree(*editor, {"Nets", "GND"});
    const int width = RowOf(*editor, "Width");
    ASSERT_NE(width, 0);
    auto* table = qobject_cast<QTableWidget*>(editor->GetGrid().GetWindow());
    ASSERT_NE(table, nullptr);
    // Types `text` into the width's value cell and leaves its editor open.
    const auto type = [&](const char* text) {
        const QModelIndex cell = table->model()->index(width - 1, 0);
        table->setCurrentIndex(cell);
        table->edit(cell);
        auto* line = qobject_cast<QLineEdit*>(table->indexWidget(cell));
        ASSERT_NE(line, nullptr) << "no editor opened";
        line->setText(text);
    };
    Net* gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);

    ASSERT_NO_FATAL_FAILURE(type("30mil"));
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "20mil") << "not yet stored";
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "30mil");
    EXPECT_EQ(table->indexWidget(table->model()->index(width - 1, 0)), nullptr) << "the editor is closed";
    EXPECT_FALSE(design->IsModified()) << "written";
    std::string status;
    frame->GetStatusLine()->GetText(&status);
    EXPECT_EQ(status, hostlink::WrittenText({0, 1, 0}));

    // Typed again and the design closed: the close asks whether to write it.
    ASSERT_NO_FATAL_FAILURE(type("40mil"));
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Cancel);
        EXPECT_FALSE(design->SaveModified()) << "the close was cancelled";
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_TRUE(design->IsModified());
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "40mil");
    QenChildFrame* child = QenChildFrame::FindFrameOf(ContextMgr::GetActiveView());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetCaption(), design->GetTitle() + " *");

    EXPECT_EQ(host->End(SIGTERM), 0);
    std::ifstream file(dump);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("\"Width\" = \"30mil\""), std::string::npos) << written;
    alarm(0);
}

// A rule whose formula reads a rule the user then deletes is in error: the write-back
// stops before anything reaches the host, names the rule, and writes once it is put right.
TEST_F(ConstraintEditorEndToEndTest, ARuleInErrorStopsTheWriteUntilItIsPutRight)
{
    alarm(120);
    testsupport::TempDir dumpFolder;
    const std::string dump = dumpFolder.File("dump.txt");
    ASSERT_NO_FATAL_FAILURE(LoadFromHost(dump));

    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    const int clearance = RowOf(*editor, "Clearance");
    ASSERT_NE(clearance, 0);
    editor->GetGrid().EditCell(clearance, 3, "Net.GND.Width / 2");
    editor->DispatchPostedMessages();
    SelectInTree(*editor, {"Nets", "GND"});
    {
        testsupport::ScriptedMessageBox confirm;
        confirm.Answer(platform::MessageBoxChoice::Yes);
        editor->GetGrid().SelectTable();
        editor->GetGrid().Clear(false);
        editor->DispatchPostedMessages();
    }
    Net* gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_EQ(gnd->GetAttrMgr()->FindByName("Width"), nullptr);
    EXPECT_EQ(design->RulesInError(), std::vector<std::string>{"Nets{GND}{TOP}.Clearance"});
    EXPECT_EQ(RowOf(*editor, "Width"), 0);

    // The deletion is one step: undone, the rows are back and the rule that reads the width
    // is whole again; redone, they go again.
    ASSERT_TRUE(frame->Undo());
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "20mil");
    ASSERT_NE(RowOf(*editor, "Width"), 0) << "the grid shows the rule again";
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(RowOf(*editor, "Width"), 1), "20mil");
    EXPECT_TRUE(design->RulesInError().empty());
    EXPECT_EQ(ValueOf(gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance")), "10.0mil");
    ASSERT_TRUE(frame->Redo());
    ASSERT_EQ(gnd->GetAttrMgr()->FindByName("Width"), nullptr);
    EXPECT_EQ(RowOf(*editor, "Width"), 0);
    EXPECT_EQ(design->RulesInError(), std::vector<std::string>{"Nets{GND}{TOP}.Clearance"});
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_NE(boxes.Boxes()[0].request.text.find("Nets{GND}{TOP}.Clearance"), std::string::npos)
            << boxes.Boxes()[0].request.caption << ": " << boxes.Boxes()[0].request.text;
    }
    EXPECT_TRUE(design->IsModified()) << "nothing was written";

    // Put right: a value typed over the formula.
    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    editor->GetGrid().EditCell(RowOf(*editor, "Clearance"), 1, "12mil");
    editor->DispatchPostedMessages();
    EXPECT_TRUE(design->RulesInError().empty());
    EXPECT_TRUE(frame->OnCommand(qencmd::kWriteToHost));
    EXPECT_FALSE(design->IsModified());
    EXPECT_EQ(host->End(SIGTERM), 0);
    std::ifstream file(dump);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("\"Clearance\" = \"12mil\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\"Width\" = \"20mil\""), std::string::npos) << written;
    EXPECT_EQ(written.find("identifier"), std::string::npos) << written;
    alarm(0);
}

// A rule that a change of the rule it reads leaves without a value stands out in the grid
// and is named in the status line as the change is made; a bare number typed into a length
// rule takes the rule's unit; a negative width is refused with its reason.
TEST_F(ConstraintEditorEndToEndTest, ARulePutInErrorByAChangeStandsOutAndIsNamed)
{
    alarm(120);
    testsupport::TempDir dumpFolder;
    ASSERT_NO_FATAL_FAILURE(LoadFromHost(dumpFolder.File("dump.txt")));
    Net* gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);
    const auto status = [] {
        std::string text;
        StatusLine::Get()->GetText(&text);
        return text;
    };
    const char* const inError = "Nets{GND}{TOP}.Clearance: Division by zero.";

    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    const int clearance = RowOf(*editor, "Clearance");
    ASSERT_NE(clearance, 0);
    editor->GetGrid().EditCell(clearance, 3, "10mil / ((40mil - Net.GND.Width) / 1mil)");
    editor->DispatchPostedMessages();
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(clearance, 1), "0.5mil");
    EXPECT_FALSE(editor->GetGrid().IsCellMarked(clearance, 1));

    // GND's width typed as a bare 40: shown as 40mil, and the clearance divides by zero.
    SelectInTree(*editor, {"Nets", "GND"});
    const int width = RowOf(*editor, "Width");
    ASSERT_NE(width, 0);
    editor->GetGrid().EditCell(width, 1, "40");
    editor->DispatchPostedMessages();
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(width, 1), "40mil");
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "40mil");
    EXPECT_FALSE(editor->GetGrid().IsCellMarked(width, 1));
    EXPECT_EQ(status(), std::string("The change leaves these rules without a value: ") + inError);
    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(clearance, 1), "Division by zero.");
    EXPECT_TRUE(editor->GetGrid().IsCellMarked(clearance, 1));

    // A negative width is refused, said once with its reason; nothing changes.
    SelectInTree(*editor, {"Nets", "GND"});
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        editor->GetGrid().EditCell(width, 1, "-5");
        editor->DispatchPostedMessages();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text,
                  "Nets{GND}.Width takes only a value of type Mil (Length), or a formula whose result has that type. "
                  "\"-5\" is refused: A width or clearance cannot be negative. The rule keeps its value.");
    }
    EXPECT_EQ(ValueOf(gnd->GetAttrMgr()->FindByName("Width")), "40mil");
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(width, 1), "40mil");

    // Put right: the mark and the word in the status line go.
    editor->GetGrid().EditCell(width, 1, "30mil");
    editor->DispatchPostedMessages();
    EXPECT_EQ(status().find(inError), std::string::npos) << status();
    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(clearance, 1), "1mil");
    EXPECT_FALSE(editor->GetGrid().IsCellMarked(clearance, 1));
    EXPECT_TRUE(design->RulesInError().empty());
    alarm(0);
}

}  // namespace

// A value typed in the grid is one step: undone, the design and the grid hold the earlier
// value again, and so does the rule that reads it; redone, the typed one.
TEST_F(ConstraintEditorEndToEndTest, UndoOfATypedValueGivesTheEarlierValueBackEverywhere)
{
    alarm(120);
    testsupport::TempDir dumpFolder;
    ASSERT_NO_FATAL_FAILURE(LoadFromHost(dumpFolder.File("dump.txt")));
    SelectInTree(*editor, {"Nets", "GND", "Layers", "TOP"});
    editor->GetGrid().EditCell(RowOf(*editor, "Clearance"), 3, "Net.GND.Width / 2");
    editor->DispatchPostedMessages();
    SelectInTree(*editor, {"Nets", "GND"});
    editor->GetGrid().EditCell(RowOf(*editor, "Width"), 1, "25mil");
    editor->DispatchPostedMessages();
    Net* gnd = design->GetNetMgr()->FindByName("GND");
    ASSERT_NE(gnd, nullptr);
    const auto width = [&] { return ValueOf(gnd->GetAttrMgr()->FindByName("Width")); };
    const auto clearance = [&] {
        return ValueOf(gnd->GetLayerRules()->GetLayerRules("TOP")->FindByName("Clearance"));
    };
    ASSERT_EQ(width(), "25mil");
    ASSERT_EQ(clearance(), "12.5mil");

    ASSERT_TRUE(frame->Undo());
    EXPECT_EQ(width(), "20mil");
    // Evaluated again from the width: the number is the formula's, written as the engine
    // writes a whole result.
    EXPECT_EQ(clearance(), "10mil");
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(RowOf(*editor, "Width"), 1), "20mil") << "the grid shows it";
    ASSERT_TRUE(frame->Redo());
    EXPECT_EQ(width(), "25mil");
    EXPECT_EQ(clearance(), "12.5mil");
    EXPECT_EQ(editor->GetGrid().GetValueRowCol(RowOf(*editor, "Width"), 1), "25mil");
    EXPECT_EQ(host->End(SIGTERM), 0);
    alarm(0);
}
