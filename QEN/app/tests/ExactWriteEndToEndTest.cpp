// Write to Host after each kind of edit a user makes in QEN, through the application's own
// commands: the host's design afterwards differs from the one before in exactly the edited
// object's edited fields, and a second write right after sends the host no change at all.
#include "QEN/app/ConstraintPaneCommands.h"
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenView.h"
#include "QEN/app/AddConstraintDlg.h"
#include "QEN/app/tests/ConstraintEditorInput.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/WriteBack.h"
#include "cmn/core/Units.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ReportListCtrl.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/SelectLayerNameDlg.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "cmn/framework/StatusLine.h"
#include "cmn/model/objects/NetMgr.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace qenapptest;
using framework::DialogInput;
using framework::ScriptedModalDriver;
using testsupport::HostAttribute;
using testsupport::HostComponent;
using testsupport::HostDesign;
using Item = QenTreeCtrl::Item;

// The fixtures are found under the source directory that the build gives as a macro, so the path
// is put together once here and FixtureDesign adds only the file name.
const std::string kFixtureFolder = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures";

// Loads a fixture by its file name. A failed load is reported with the loader's own text but does
// not stop the test: the design is returned as far as it was filled, so later failures of the same
// test may only follow from this one.
HostDesign FixtureDesign(const std::string& name)
{
    HostDesign design;
    std::string error;
    EXPECT_TRUE(testsupport::LoadDesignFixture(kFixtureFolder + "/" + name, &design, &error)) << error;
    return design;
}

// Everything the host keeps of its design, the fields its own dump leaves out included:
// a component's texts, counts, flags and pins, and every field of a pad.
std::string FullDump(const HostDesign& design)
{
    std::ostringstream out;
    // The comparison in Run is made on this text, so a field that is missing here can change on
    // the host without a test noticing. A field added to the host's structures has to be added
    // below unless the host's dump prints it.
    out << design.Dump();
    for (const auto& [serial, c] : design.components) {
        out << "component " << serial << " " << c.refDes << " id " << c.componentId << " value \"" << c.value
            << "\" pattern \"" << c.patternName << "\" count " << c.typeCount << " alpha " << c.alphaPartNumbering
            << " heterogeneous " << c.heterogeneous << " default \"" << c.defaultGraphicName << "\"\n";
        for (const auto& [orientation, graphic] : c.orientationGraphicNames)
            out << "  orientation " << orientation << " \"" << graphic << "\"\n";
        // Pins are printed in the order the component lists them, so a write that only reorders
        // the pins counts as a change too.
        for (const auto& pin : c.pins)
            out << "  pin \"" << pin.designator << "\" " << pin.partNumber << " " << pin.symbolPinNumber << " "
                << pin.padNumber << " " << pin.electricalType << "\n";
    }
    for (const auto& [serial, item] : design.items)
        out << "item " << serial << " layer " << item.layerId << " net " << item.netId << " at " << item.x1 << ","
            << item.y1 << " rotation " << item.rotation << " flipped " << item.flipped << " component "
            << item.component << "\n";
    for (const auto& [id, net] : design.nets)
        out << "net " << id << " display " << net.displayFlag << "\n";
    return out.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    // The line ends are dropped and a final line end makes no extra empty line: "a\nb\n" gives the
    // two lines "a" and "b".
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of one dump the other lacks, for a failure message.
std::string Difference(const std::string& expected, const std::string& actual)
{
    // Lines are looked up by their content, so a line that merely changed its place or its number
    // of repeats appears on neither side. The text can therefore be empty for two dumps that
    // differ, which is why Run compares the whole dumps and takes this only as an explanation.
    const std::vector<std::string> a = Lines(expected);
    const std::vector<std::string> b = Lines(actual);
    std::string text;
    for (const std::string& line : a)
        if (std::find(b.begin(), b.end(), line) == b.end())
            text += "  expected: " + line + "\n";
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end())
            text += "  on host:  " + line + "\n";
    return text;
}

// Gives the first attribute whose name the host would take as equal, or null. The pointer goes
// into the vector itself, so adding to the list or erasing from it makes the pointer unusable.
HostAttribute* FindAttribute(std::vector<HostAttribute>& list, const std::string& name)
{
    for (HostAttribute& attribute : list)
        if (testsupport::HostNamesEqual(attribute.name, name))
            return &attribute;
    return nullptr;
}

// Finds the attributes of the rules on one layer, with the layer name compared as the host
// compares names. A missing layer is reported as a failure and the caller still gets a list to
// work on.
std::vector<HostAttribute>& LayerRules(std::vector<testsupport::HostLayerRule>& rules, const std::string& layer)
{
    for (auto& rule : rules)
        if (testsupport::HostNamesEqual(rule.layerName, layer))
            return rule.attributes;
    ADD_FAILURE() << "no rules on " << layer;
    // A reference has to be returned even when the layer is missing, so the empty list must
    // outlive the call. It is one list shared by later calls, good only for letting a test that
    // has already failed run to its end.
    static std::vector<HostAttribute> none;
    return none;
}

// The commands of the host that change its design.
bool ChangesTheHost(const std::string& command)
{
    // A command counts when it starts with one of these verbs: rfind with position 0 looks at the
    // very start of the text, so a verb further inside a name does not match. A new kind of
    // changing command must be listed here, or the checks that nothing was sent would overlook it.
    for (const char* verb : {"ZUB_TAdd", "ZUB_TDelete", "ZUB_TModify", "ZUB_TCreate", "ZUB_TRotate", "ZUB_TFlip",
                             "ZUB_TPlace"})
        if (command.rfind(verb, 0) == 0)
            return true;
    return false;
}

// What an edit works with: the application's windows on the loaded design.
struct Session {
    // These pointers own nothing. Load fills them anew for each host, and `before` points to a
    // local of Run, so a Session is usable only while Run is at work on that host.
    QenMainFrame* frame = nullptr;
    QenDesign* design = nullptr;
    ConstraintPrecedenceView* editor = nullptr;
    DesignManagerView* manager = nullptr;
    QenView* view = nullptr;
    // The host's design as it was loaded.
    const HostDesign* before = nullptr;

    // Looks the component up by name on each call rather than keeping a pointer, because an edit
    // may place it anew. A name that is not found, or that belongs to another kind of object, is
    // reported and gives null, so callers that go on to use it check first.
    CompInstance* Instance(const char* refDes) const
    {
        auto* instance = dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject(refDes));
        EXPECT_NE(instance, nullptr) << refDes;
        return instance;
    }
    // Makes the selection exactly the listed components, since everything is deselected first; an
    // empty list just clears it, which is what Drag uses. A fatal failure here leaves this method
    // alone, and the calling edit runs on.
    void Select(const std::vector<const char*>& refDes) const
    {
        EXPECT_TRUE(frame->OnCommand(qencmd::kDeselectAll));
        auto* tool = design->GetSelectTool();
        ASSERT_NE(tool, nullptr);
        for (const char* name : refDes) {
            CompInstance* instance = Instance(name);
            ASSERT_NE(instance, nullptr);
            dynamic_cast<model::SelectionLinks*>(tool)->SetObjectSelected(instance, true, true);
        }
    }
    void Command(int id) const { EXPECT_TRUE(frame->OnCommand(id)) << id; }
    // The device point of a design point in the placement view.
    GenPoint Device(int x, int y) const
    {
        GenPoint at(x, y);
        // The mapping changes the point in place, from world units to the device units the mouse
        // handlers take.
        view->Mapping().WorldToDevice(&at);
        return at;
    }

    // The constraint editor.
    void SelectRules(const std::vector<std::string>& path) const
    {
        QenTreeCtrl& tree = editor->GetTree().GetTreeCtrl();
        // A path that is not in the tree fails the test, and the whole tree is written out so that
        // the message shows which texts there are. The selection below is tried in either case.
        if (tree.FindItemByPath(path) == nullptr) {
            std::string shown;
            // The walk calls itself for the children, which needs a named std::function; a lambda
            // held in auto could not refer to itself. Each level adds two spaces to the indent.
            const std::function<void(Item, std::string)> list = [&](Item item, const std::string& indent) {
                for (; item != nullptr; item = tree.GetNextSiblingItem(item)) {
                    // The item is expanded and the view is told of it before the children are
                    // read, so that children the view fills in on expanding are listed as well.
                    tree.Expand(item, true);
                    editor->OnTreeItemExpanded(item, true);
                    shown += indent + tree.GetItemText(item) + "\n";
                    list(tree.GetChildItem(item), indent + "  ");
                }
            };
            list(tree.GetChildItem(tree.GetRootItem()), "");
            ADD_FAILURE() << "the constraint editor shows:\n" << shown;
        }
        SelectInTree(*editor, path);
    }
    // Picks the object in the tree, finds the rule's row in the grid and types into one of its
    // cells. As the cases below use them, column 1 holds the value, column 3 the formula and
    // column 4 the comment. Row 0 means the rule is not shown.
    void EditCell(const std::vector<std::string>& path, const std::string& rule, int column,
                  const std::string& value) const
    {
        SelectRules(path);
        const int row = RowOf(*editor, rule.c_str());
        ASSERT_NE(row, 0) << rule;
        editor->GetGrid().EditCell(row, column, value.c_str());
        // Work the grid posted to the editor is done now, so that the next step or the write finds
        // the edit finished.
        editor->DispatchPostedMessages();
    }
    void DeleteRule(const std::vector<std::string>& path, const std::string& rule) const
    {
        SelectRules(path);
        const int row = RowOf(*editor, rule.c_str());
        ASSERT_NE(row, 0) << rule;
        // The answer has to be in place before the grid is cleared, because the question comes up
        // during that call or the messages after it. The object stays until the end of the method
        // and so covers both.
        testsupport::ScriptedMessageBox confirm;
        confirm.Answer(platform::MessageBoxChoice::Yes);
        editor->GetGrid().SelectRows(row, row, false);
        editor->GetGrid().Clear(false);
        editor->DispatchPostedMessages();
    }
    // Adds a rule of the name to the object of the path through Add Constraint, then types
    // its value.
    // An object without rules is listed under "No Constraints" until it has one.
    // With a type, the rule is of that unit (a value type of the dialog's list).
    void AddRule(const std::vector<std::string>& path, int command, const std::string& rule,
                 const std::string& value, int type = -1) const
    {
        SelectRules(path);
        // The add commands belong to the editor's command handler and not to the main frame, so
        // they are sent there and not through Command.
        auto* panes = dynamic_cast<ConstraintPaneCommands*>(editor->GetCommandHandler());
        ASSERT_NE(panes, nullptr);
        // The command does not return until its dialog is closed, so the input is scripted
        // beforehand. The lambda may refer to the arguments by reference because it runs inside
        // the OnCommand call below.
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            input.Type(AddConstraintDlg::kNameBox, rule.c_str());
            if (type >= 0) {
                auto& dialog = dynamic_cast<AddConstraintDlg&>(input.Dialog());
                // The list box is chosen by position, not by type number, so the type is looked up
                // among the listed ones: with types 4, 7 and 9 listed, type 7 would be entry 1.
                const std::vector<int> types = dialog.GetListedTypes();
                const auto found = std::find(types.begin(), types.end(), type);
                ASSERT_NE(found, types.end()) << type;
                input.Choose(AddConstraintDlg::kTypeList, static_cast<int>(found - types.begin()));
            }
            input.Click(win::IDOK);
        });
        EXPECT_EQ(panes->GetCommands().OnCommand(command), 1);
        editor->DispatchPostedMessages();
        // Once it has a rule the object no longer stands under "No Constraints", so that step is
        // left out of the path for the value: Components, No Constraints, C1 becomes Components,
        // C1.
        std::vector<std::string> ruled;
        for (const std::string& step : path)
            if (step != "No Constraints")
                ruled.push_back(step);
        EditCell(ruled, rule, 1, value);
    }

        // Adds a rule on a layer to the object of the path: the layer chosen from the layer
    // list, then the rule from Add Constraint, then its value typed.
    void AddLayerRule(const std::vector<std::string>& path, int command, const std::string& layer,
                      const std::string& rule, const std::string& value) const
    {
        SelectRules(path);
        auto* panes = dynamic_cast<ConstraintPaneCommands*>(editor->GetCommandHandler());
        ASSERT_NE(panes, nullptr);
        // This command opens two dialogs one after the other, and the two steps are scripted in
        // that order: first the layer list, then Add Constraint.
        ScriptedModalDriver driver;
        driver.Then([&](DialogInput& input) {
            ADialog& dialog = input.Dialog();
            // The layer is searched by its text without regard to case, so "Bottom" also finds an
            // entry "BOTTOM". If no entry matches, nothing is chosen and the dialog is still
            // closed with OK; the missing rule then shows up in EditCell.
            for (int i = 0; i < dialog.ListGetCount(SelectLayerNameDlg::kList); ++i) {
                std::string text;
                dialog.ListGetTextString(SelectLayerNameDlg::kList, i, text);
                if (GenStrCompareNoCase(text.c_str(), layer.c_str()) == 0)
                    input.Choose(SelectLayerNameDlg::kList, i);
            }
            input.Click(win::IDOK);
        });
        driver.Then([&](DialogInput& input) {
            input.Type(AddConstraintDlg::kNameBox, rule.c_str());
            input.Click(win::IDOK);
        });
        EXPECT_EQ(panes->GetCommands().OnCommand(command), 1);
        editor->DispatchPostedMessages();
        // The new rule stands under the object's Layers branch, so its value is typed at a path
        // such as Net Classes, SIGNAL, Layers, Bottom.
        std::vector<std::string> onLayer = path;
        onLayer.push_back("Layers");
        onLayer.push_back(layer);
        EditCell(onLayer, rule, 1, value);
    }

    // The design manager.
    static Item Path(QenTreeCtrl& tree, const std::vector<std::string>& texts)
    {
        // Goes down one level of the tree for each text, which must match the item exactly. An
        // empty path gives the root; a step without a match is reported and gives null.
        Item item = tree.GetRootItem();
        for (const std::string& text : texts) {
            Item child = tree.GetChildItem(item);
            while (child && tree.GetItemText(child) != text)
                child = tree.GetNextSiblingItem(child);
            EXPECT_NE(child, nullptr) << text;
            if (child == nullptr)
                return nullptr;
            item = child;
        }
        return item;
    }
    static void Choose(QenTreeCtrl& tree, const std::vector<std::vector<std::string>>& paths)
    {
        // Each inner list is one path, so {{"SIGNAL", "SIG1"}} picks one net below its class,
        // while {{"A"}, {"B"}} would pick two top items. The old selection is cleared first
        // because the commands work on whatever is selected; a path that is not found is passed
        // over after Path has reported it.
        tree.ClearSelection();
        for (const auto& path : paths)
            if (Item item = Path(tree, path))
                tree.SelectItem(item, true);
    }
    // Asks first whether the command is enabled for the present selection, as a user could not
    // choose it otherwise, then runs it along with the messages it posted, such as the opening of
    // a label editor.
    void Manager(int command) const
    {
        EXPECT_TRUE(manager->IsCommandEnabled(command)) << command;
        EXPECT_TRUE(manager->OnCommand(command)) << command;
        manager->DispatchPostedMessages();
    }
    // Types a new name into the label editor the command opened, or keeps the name given.
    void Label(QenTreeCtrl& tree, const char* text) const
    {
        // Anything still posted is run before the check, since the label editor may be opened by a
        // message and not by the command itself.
        manager->DispatchPostedMessages();
        ASSERT_TRUE(manager->IsEditingLabel());
        if (text != nullptr) {
            auto* edit = qobject_cast<QLineEdit*>(tree.GetLabelEditor());
            ASSERT_NE(edit, nullptr);
            edit->setText(text);
        }
        // The flag says whether the edit is accepted. With a null text the edit is ended without
        // accepting anything, and the item keeps the name the command gave it.
        tree.EndLabelEdit(text != nullptr);
        manager->DispatchPostedMessages();
    }
};

using Edit = std::function<void(Session&)>;
// Makes `expected` (the host's design before) what the edit must leave on the host;
// `after` is what it left, for what only QEN decides (where an arrange puts components).
using Expect = std::function<void(HostDesign& expected, const HostDesign& after, const Session&)>;
using Prepare = std::function<void(HostDesign&)>;

// One row of a table: `prepare` alters the fixture before the host serves it, `edit` works the
// application, and `expect` makes the same change by hand on a copy of the host's design. The two
// flags say which of the hosts the row is run against.
struct EditCase {
    const char* name;
    const char* fixture;
    bool pcb;
    bool schematic;
    Edit edit;
    Expect expect;
    // Whatever this changes is already part of the host's design when it is loaded, so it belongs
    // to the state before the edit and is not itself an expected difference.
    Prepare prepare = nullptr;
    // Set for an edit that must leave the host as it was. Without it Run fails a row whose
    // expected design equals the one before, which guards against expectations that check nothing.
    bool changesNothing = false;
};

// googletest finds this function by the type of its argument and uses it to print the parameter;
// without it a failing row would be shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

// The component's place, turn and graphic as QEN holds them now; its pads as the host moved
// them. The host's flip and fixed words are what the host must hold after the write, written
// out as the host's own words (1 on the bottom or fixed, 0 on top or free).
struct PlacedWords {
    const char* refDes;
    std::int32_t flipped;
    std::int32_t fixed;
};

// Place, angle and graphic come from QEN's own instance, so this checks that the host agrees with
// QEN, not that QEN moved the component to the right spot. The flip and fixed words come from the
// table instead, so that a wrong word in QEN cannot excuse one on the host.
void PlacedAsInQen(HostDesign& expected, const HostDesign& after, const Session& s, const PlacedWords& words)
{
    HostComponent* component = expected.FindComponent(words.refDes);
    ASSERT_NE(component, nullptr);
    CompInstance* instance = s.Instance(words.refDes);
    ASSERT_NE(instance, nullptr);
    component->x = instance->location.x;
    component->y = instance->location.y;
    component->rotation = instance->rotation;
    component->flipped = words.flipped;
    component->fixed = words.fixed;
    component->graphicName = instance->GetCurrentGraphicsName().GetString();
    // The pads are taken over from the design after the write, so their positions are not checked
    // here. All other items keep their old state in `expected` and must be unchanged.
    for (const std::int32_t pad : component->pads)
        expected.items[pad] = after.items.at(pad);
}

// The list is captured by value because the returned function is kept in a table and runs long
// after this call has ended. The other builders below capture copies for the same reason.
Expect Placed(std::vector<PlacedWords> placed)
{
    return [placed](HostDesign& expected, const HostDesign& after, const Session& s) {
        for (const PlacedWords& words : placed)
            PlacedAsInQen(expected, after, s, words);
    };
}

// Leaves the expected design equal to the one before the edit. A row that uses it also has to set
// changesNothing.
Expect Nothing()
{
    return [](HostDesign&, const HostDesign&, const Session&) {};
}

// Selects the components once and then runs the commands in the given order on that selection.
Edit Commands(std::vector<const char*> refDes, std::vector<int> commands)
{
    return [=](Session& s) {
        s.Select(refDes);
        for (const int command : commands)
            s.Command(command);
    };
}

// Runs one table row from a freshly started application: Run has Load start a test host and open
// its design, applies the edit, and calls Write twice, comparing copies of the host's design
// around each write. The commands that reach the host are recorded beside this, so a write that
// sends a needless change is found even if the design ends up the same.
class ExactWriteTest : public ::testing::TestWithParam<EditCase> {
protected:
    void SetUp() override
    {
        // If a dialog or the link to the host hangs, the signal ends the process after 600 seconds
        // instead of blocking the run for good. The time covers both hosts of a row, and TearDown
        // cancels it.
        alarm(600);
        ASSERT_TRUE(app.InitInstance());
        app.realLoad = true;
    }
    void TearDown() override
    {
        // The application is shut down while its host still runs, and the host is stopped
        // afterwards. googletest calls this even when SetUp failed, so there may be no host yet.
        app.ExitInstance();
        QenDesign::SetHostWriteBack(nullptr);
        if (host)
            host->Stop();
        // The host kind is not held by this fixture, so a row that ended on the schematic editor
        // would hand its kind on to the next test unless it were put back.
        SetHostKind("PCB");
        alarm(0);
    }

    HostDesign HostState()
    {
        // The design is copied inside the host's callback, which gives a state that later edits
        // and writes do not touch.
        HostDesign copy;
        host->InspectDesign([&](HostDesign& d) { copy = d; });
        return copy;
    }

    void Load(HostDesign design, bool schematic)
    {
        // On the second host of a row the documents of the first are still open; they are closed
        // before their host is stopped and replaced.
        app.CloseAllDocuments();
        if (host)
            host->Stop();
        host = std::make_unique<testsupport::ZubTestHost>(schematic ? "Tirvo Schematic" : "TIRVO PCB");
        host->ServeDesign(std::move(design));
        // The filter and the design are set before the host starts, so no request comes in without
        // them. The filter just notes the command's name and leaves the reply as it is. It may run
        // on another thread than the test, hence the lock.
        host->SetReplyFilter([this](const char* command, const std::string&, std::string&, std::uint32_t&) {
            const std::lock_guard<std::mutex> lock(commandsLock);
            commands.emplace_back(command);
        });
        ASSERT_TRUE(host->Start());
        ASSERT_TRUE(schematic ? app.OnLoadFromSchematicEditor() : app.OnLoadFromPcbEditor());
        s.frame = app.GetMainFrame();
        s.design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        ASSERT_NE(s.frame, nullptr);
        ASSERT_NE(s.design, nullptr);
        // An event may post further ones, so the queue is worked off several times and the idle
        // step run before the views are asked for.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        s.frame->OnIdle();
        s.editor = s.frame->GetConstraintEditorView();
        s.manager = s.frame->GetDesignManagerView();
        ASSERT_NE(s.editor, nullptr);
        ASSERT_NE(s.manager, nullptr);
        QenChildFrame* child = app.GetChildFrame(s.design);
        ASSERT_NE(child, nullptr);
        s.view = dynamic_cast<QenView*>(child->GetView());
        ASSERT_NE(s.view, nullptr);
        testsupport::SetActiveView(s.view);
    }

    // File, Write to Host: the commands the host got that change its design. No box may show.
    std::vector<std::string> Write(std::string* status)
    {
        {
            // Drops what the load, the edit or an earlier write sent, so that only this write is
            // counted. The lock sits in a block of its own because the reply filter takes it for
            // each command: holding it while the write runs would block the host.
            const std::lock_guard<std::mutex> lock(commandsLock);
            commands.clear();
        }
        // Catches each message box of the write, and the loop below turns it into a failure,
        // because writing an ordinary edit must go through without a question.
        testsupport::ScriptedMessageBox boxes;
        EXPECT_TRUE(s.frame->OnCommand(qencmd::kWriteToHost));
        for (const auto& box : boxes.Boxes())
            ADD_FAILURE() << "the write asked or said: " << box.request.text;
        s.frame->GetStatusLine()->GetText(status);
        std::vector<std::string> changes;
        // The list is read under the lock as well, since the host is still running and may note a
        // further command.
        const std::lock_guard<std::mutex> lock(commandsLock);
        for (const std::string& command : commands)
            if (ChangesTheHost(command))
                changes.push_back(command);
        return changes;
    }

    void Run(const EditCase& c, bool schematic)
    {
        // The design is changed by `prepare`, loaded, edited and written, and then compared with
        // what the row expects. A fatal failure in loading, in the edit or in the expectation ends
        // the run for this host at once.
        HostDesign design = FixtureDesign(c.fixture);
        if (c.prepare)
            c.prepare(design);
        ASSERT_NO_FATAL_FAILURE(Load(design, schematic));
        // The starting state is read from the host after the load and not taken from the fixture,
        // so anything the load itself changes on the host is not blamed on the edit.
        const HostDesign before = HostState();
        s.before = &before;
        ASSERT_NO_FATAL_FAILURE(c.edit(s));
        QApplication::processEvents();
        std::string status;
        const std::vector<std::string> sent = Write(&status);
        // After a write that went through the design must no longer count as modified; the status
        // text is shown if it does.
        EXPECT_FALSE(s.design->IsModified()) << status;
        const HostDesign after = HostState();
        // The expectation starts as a full copy of the state before, so each field the row does
        // not touch is required to be unchanged.
        HostDesign expected = before;
        ASSERT_NO_FATAL_FAILURE(c.expect(expected, after, s));
        const std::string expectedDump = FullDump(expected);
        const std::string afterDump = FullDump(after);
        EXPECT_TRUE(c.changesNothing || expectedDump != FullDump(before)) << "the edit changed nothing";
        EXPECT_TRUE(afterDump == expectedDump) << "the host's design is not what the edit makes it:\n"
                                               << Difference(expectedDump, afterDump);
        // An equal design is not enough when nothing changed: a command that writes back the same
        // value would leave no trace in the dump, so the commands themselves are checked. The
        // message is built only on failure, when the list has a first entry.
        if (afterDump == FullDump(before)) {
            EXPECT_TRUE(sent.empty()) << "an edit that changes nothing sent " << sent.front();
        }

        // Right after, a second write has nothing to send.
        const std::vector<std::string> again = Write(&status);
        // This shows that the first write also updated QEN's notion of what the host holds;
        // otherwise the same difference would be found and sent again.
        EXPECT_TRUE(again.empty()) << "the second write sent " << again.size() << " changes, the first "
                                   << again.front();
        // The status line must show the text for a write with nothing in it, the one built from an
        // empty result.
        EXPECT_EQ(status, hostlink::WrittenText({}));
        const std::string againDump = FullDump(HostState());
        EXPECT_TRUE(againDump == afterDump) << "the second write changed the host:\n" << Difference(afterDump, againDump);
    }

    StartFolder folder;
    Log log;
    // The application is made from the log and the folder, so it is declared after them: members
    // are built in this order and destroyed in the reverse one.
    TestApp app{log, folder.temp.Path()};
    std::unique_ptr<testsupport::ZubTestHost> host;
    // Guards `commands`, which the host's reply filter fills and Write clears and reads.
    std::mutex commandsLock;
    std::vector<std::string> commands;
    Session s;
};

TEST_P(ExactWriteTest, TheHostChangesInTheEditedFieldsAloneAndASecondWriteSendsNothing)
{
    const EditCase& c = GetParam();
    // Both hosts are run within one test and one application. A fatal failure in Run returns from
    // Run alone, so the schematic editor is still tried after the PCB editor has failed, and the
    // trace names the one that did.
    for (const bool schematic : {false, true}) {
        if (!(schematic ? c.schematic : c.pcb))
            continue;
        SCOPED_TRACE(schematic ? "schematic editor" : "PCB editor");
        Run(c, schematic);
    }
}

// --- The edits ---

// Placement, from the frame's commands on the select tool's selection. C1 stands turned
// by 90 degrees before, so that every angle is an edit; U2 is fixed and R1 on the bottom.
void TurnedAndFixed(HostDesign& design)
{
    // The host counts angles in tenths of a degree, so 900 is 90 degrees. C1 is the only component
    // changed here; the states of U2 and R1 have to come with the fixture.
    design.FindComponent("C1")->rotation = 900;
}

// For a turn on the small board: place, angle and graphic as QEN has them, and the flip and fixed
// words read from the design before the edit.
Expect Rotated(const char* refDes, std::int32_t rotation)
{
    return [=](HostDesign& expected, const HostDesign& after, const Session& s) {
        const HostComponent* before = expected.FindComponent(refDes);
        ASSERT_NE(before, nullptr);
        // A turn keeps the host's flip and fixed words.
        PlacedAsInQen(expected, after, s, {refDes, before->flipped, before->fixed});
        // PlacedAsInQen has just copied the angle from QEN, so a wrong turn on which QEN and the
        // host agree would pass. This compares it with the angle the command asks for, in tenths
        // of a degree.
        EXPECT_EQ(expected.FindComponent(refDes)->rotation, rotation);
    };
}

// A drag by dx, dy world units: the pointer moves that far over the view.
Edit Drag(const char* refDes, int dx, int dy)
{
    return [=](Session& s) {
        s.Select({});
        CompInstance* instance = s.Instance(refDes);
        ASSERT_NE(instance, nullptr);
        ASSERT_FALSE(instance->GetPads().empty());
        // The first pad serves as the grip, because a point on a pad is sure to belong to the
        // component. The location is copied, so it stays good when the component moves.
        const GenPoint grab = instance->GetPads()[0]->location;
        const GenPoint from = s.Device(grab.x, grab.y);
        const GenPoint to = s.Device(grab.x + dx, grab.y + dy);
        // A click selects it, a press on it and a move with the button held drag it.
        s.view->OnMouseMove(from.x, from.y);
        s.view->OnLButtonDown(from.x, from.y);
        s.view->OnLButtonUp(from.x, from.y);
        s.view->OnLButtonDown(from.x, from.y);
        // The pointer goes in four steps, as a hand would move it. The product is taken before the
        // division, so the last step lands exactly on the target: over 10 device units the steps
        // are at 2, 5, 7 and 10.
        for (int step = 1; step <= 4; ++step)
            s.view->OnMouseMove(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
        s.view->OnLButtonUp(to.x, to.y);
        // From here on `instance` may be out of date, so the check below asks for the component by
        // name. It compares x alone, which means a drag given to this function needs a dx other
        // than 0.
        QApplication::processEvents();
        // The moved component is placed anew under its name.
        EXPECT_NE(s.Instance(refDes)->location.x, s.before->components.at(s.before->FindComponentSerial(refDes)).x);
    };
}

// Arrange by reference designator from the design manager's component list: the rows
// chosen, the command, then a click in the placement view where the rows start and a
// release away from it (a release where the press was takes the arrangement back).
Edit Arrange(std::vector<const char*> refDes)
{
    return [=](Session& s) {
        // The rows are matched by the text of their first column, and a name the list does not
        // show selects nothing; the check at the end then finds that component unmoved.
        framework::ReportListCtrl& list = s.manager->GetComponentList();
        list.ClearSelection();
        for (int row = 0; row < list.GetItemCount(); ++row)
            for (const char* name : refDes)
                if (list.GetItemText(row, 0) == name)
                    list.SetSelected(row, true);
        s.Manager(qencmd::kListArrangeFirst);
        // A release a grid step or more away from the press.
        const GenPoint at = s.Device(1270000, 2794000);
        const GenPoint to = s.Device(2540000, 2286000);
        // The boxes are caught from before the first click, since an arrangement that cannot be
        // placed might say so during the mouse handling. Any box fails the test.
        testsupport::ScriptedMessageBox boxes;
        s.view->OnMouseMove(at.x, at.y);
        s.view->OnLButtonDown(at.x, at.y);
        s.view->OnMouseMove(to.x, to.y);
        s.view->OnLButtonUp(to.x, to.y);
        QApplication::processEvents();
        for (const auto& box : boxes.Boxes())
            ADD_FAILURE() << box.request.text;
        // Each component must have left its old place, in x or in y. Without this the expectation,
        // which copies QEN's own positions, would also accept an arrangement that did nothing.
        for (const char* name : refDes) {
            const HostComponent& was = s.before->components.at(s.before->FindComponentSerial(name));
            const AppPoint now = s.Instance(name)->location;
            EXPECT_TRUE(now.x != was.x || now.y != was.y) << name << " stays where it was";
        }
    };
}

Edit Align(std::vector<const char*> refDes)
{
    return [=](Session& s) {
        s.Select(refDes);
        ScriptedModalDriver driver;
        // The dialog is accepted with Enter just as it opens, so the alignment uses the settings
        // it offers. The script must stand before the command, which waits for the dialog.
        driver.Then([](DialogInput& in) { in.PressEnter(); });
        s.Command(qencmd::kAlign);
        QApplication::processEvents();
    };
}

// C1 on the bottom under a flip word of 2, as another program leaves it.
void OddFlags(HostDesign& design)
{
    // A 2 is not 0 and yet not the 1 QEN's own flip leaves, so a write that sends the flag again
    // in QEN's form would turn it into 1 and show up in the dump.
    design.FindComponent("C1")->flipped = 2;
}

// Only the turn and what follows from it: the host's flip and fixed words stay.
Expect TurnedOnly(const char* refDes, std::int32_t rotation)
{
    // Unlike Rotated this takes nothing from QEN: the angle comes from the table, and x, y,
    // graphic and flags must be as before. The name has to be in the design, as it is not checked
    // here.
    return [=](HostDesign& expected, const HostDesign& after, const Session&) {
        HostComponent* component = expected.FindComponent(refDes);
        component->rotation = rotation;
        for (const std::int32_t pad : component->pads)
            expected.items[pad] = after.items.at(pad);
    };
}

// C1 turned by -90 degrees and U1 by -270, as another program may write the host's angles.
void UnreducedAngles(HostDesign& design)
{
    // Reduced to a full turn these are 2700 and 900: -900 + 3600 = 2700 and -2700 + 3600 = 900. So
    // turning U1 to 90 degrees changes nothing, and the host must keep its -2700 rather than get
    // 900.
    design.FindComponent("C1")->rotation = -900;
    design.FindComponent("U1")->rotation = -2700;
}

// These rows run against the PCB editor alone. On qen-board.json Align expects C1 with flip word 0
// and R1 with 1, while Swap expects them the other way round, so a swap has to exchange the sides
// as well as the places.
const EditCase kPlacement[] = {
    {"RotateFromANegativeAngle", "qen-board.json", true, false, Commands({"C1"}, {qencmd::kRotateTo0}),
     TurnedOnly("C1", 0), UnreducedAngles},
    {"RotateToTheAngleOfAnUnreducedOne", "qen-board.json", true, false, Commands({"U1"}, {qencmd::kRotateTo90}),
     Nothing(), UnreducedAngles, true},
    {"RotateKeepsTheHostsFlags", "qen-board.json", true, false, Commands({"C1"}, {qencmd::kRotateTo180}),
     TurnedOnly("C1", 1800), OddFlags},
    {"FixKeepsTheHostsFlags", "qen-board.json", true, false, Commands({"C1"}, {qencmd::kFix}),
     [](HostDesign& expected, const HostDesign&, const Session&) { expected.FindComponent("C1")->fixed = 1; }, OddFlags},
    {"MoveByDrag", "qen-board.json", true, false, Drag("U1", 2000000, 0), Placed({{"U1", 0, 0}})},
    {"MoveOfAnotherKeepsTheHostsFlags", "qen-board.json", true, false, Drag("U1", 2000000, 0),
     [](HostDesign& expected, const HostDesign& after, const Session& s) {
         // Only U1's place and pads may change. C1 keeps its flip word of 2 in the expectation, so
         // the row fails if moving one component makes the write send another one again.
         HostComponent* u1 = expected.FindComponent("U1");
         u1->x = s.Instance("U1")->location.x;
         u1->y = s.Instance("U1")->location.y;
         for (const std::int32_t pad : u1->pads)
             expected.items[pad] = after.items.at(pad);
     },
     OddFlags},
    {"RotateTo0", "small-board.json", true, false, Commands({"C1"}, {qencmd::kRotateTo0}), Rotated("C1", 0),
     TurnedAndFixed},
    {"RotateTo90", "small-board.json", true, false, Commands({"U1"}, {qencmd::kRotateTo90}), Rotated("U1", 900),
     TurnedAndFixed},
    {"RotateTo180", "small-board.json", true, false, Commands({"C1"}, {qencmd::kRotateTo180}), Rotated("C1", 1800),
     TurnedAndFixed},
    {"RotateTo270", "small-board.json", true, false, Commands({"C1"}, {qencmd::kRotateTo270}), Rotated("C1", 2700),
     TurnedAndFixed},
    {"RotateToTheAngleItHas", "small-board.json", true, false, Commands({"C1"}, {qencmd::kRotateTo90}), Nothing(),
     TurnedAndFixed, true},
    {"FlipToBottom", "small-board.json", true, false, Commands({"U1"}, {qencmd::kSideBottom}), Placed({{"U1", 1, 0}}),
     TurnedAndFixed},
    {"FlipToTop", "small-board.json", true, false, Commands({"R1"}, {qencmd::kSideTop}), Placed({{"R1", 0, 0}}),
     TurnedAndFixed},
    {"Fix", "small-board.json", true, false, Commands({"U1"}, {qencmd::kFix}), Placed({{"U1", 0, 1}}), TurnedAndFixed},
    {"Unfix", "small-board.json", true, false, Commands({"U2"}, {qencmd::kUnfix}), Placed({{"U2", 0, 0}}), TurnedAndFixed},
    {"Swap", "qen-board.json", true, false, Commands({"R1", "C1"}, {qencmd::kSwap}),
     Placed({{"R1", 0, 0}, {"C1", 1, 0}})},
    {"Align", "qen-board.json", true, false, Align({"U1", "C1", "R1"}),
     Placed({{"U1", 0, 0}, {"C1", 0, 0}, {"R1", 1, 0}})},
    {"Arrange", "qen-board.json", true, false, Arrange({"U1", "C1"}), Placed({{"U1", 0, 0}, {"C1", 0, 0}})},
};

// The row's name becomes the end of the test's name, as in Placement/ExactWriteTest, so googletest
// needs it to be unique within its table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Placement, ExactWriteTest, ::testing::ValuesIn(kPlacement),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- Rules and attributes, in the constraint editor ---

using List = std::function<std::vector<HostAttribute>&(HostDesign&)>;

// A List finds its attributes in whatever design it is handed, because the expected design does
// not exist yet when the tables are built. The name must be in that design; a missing component,
// net or class is not caught here.
List OfComponent(const char* refDes)
{
    // The return type is spelled out because a lambda without it would return a copy of the list,
    // and the expectation would then change the copy and not the design.
    return [=](HostDesign& d) -> std::vector<HostAttribute>& { return d.FindComponent(refDes)->attributes; };
}
List OfNet(const char* net)
{
    return [=](HostDesign& d) -> std::vector<HostAttribute>& { return d.FindNetByName(net)->attributes; };
}
List OfNetOnLayer(const char* net, const char* layer)
{
    return [=](HostDesign& d) -> std::vector<HostAttribute>& {
        return LayerRules(d.FindNetByName(net)->layerRules, layer);
    };
}
List OfClass(const char* name)
{
    return [=](HostDesign& d) -> std::vector<HostAttribute>& { return d.FindNetClassByName(name)->attributes; };
}
List OfClassOnLayer(const char* name, const char* layer)
{
    return [=](HostDesign& d) -> std::vector<HostAttribute>& {
        return LayerRules(d.FindNetClassByName(name)->layerRules, layer);
    };
}
List OfPair()
{
    // Takes the first pair of classes the design holds, so it fits only a design that has a pair
    // and whose first one is the pair being edited, as in the fixture of these rows.
    return [](HostDesign& d) -> std::vector<HostAttribute>& { return d.classToClass.begin()->second.attributes; };
}
List OfPairOnLayer(const char* layer)
{
    return [=](HostDesign& d) -> std::vector<HostAttribute>& {
        return LayerRules(d.classToClass.begin()->second.layerRules, layer);
    };
}
List OfRoom(const char* name)
{
    // Rooms are searched by their exact name. If there is none, the failure is noted and the
    // design's own attributes are returned, merely so that there is a list to refer to; OfLayer
    // does the same.
    return [=](HostDesign& d) -> std::vector<HostAttribute>& {
        for (auto& [id, room] : d.rooms)
            if (room.name == name)
                return room.attributes;
        ADD_FAILURE() << "no room " << name;
        return d.attributes;
    };
}
List OfDesign()
{
    return [](HostDesign& d) -> std::vector<HostAttribute>& { return d.attributes; };
}
List OfLayer(const char* name)
{
    return [=](HostDesign& d) -> std::vector<HostAttribute>& {
        for (auto& [id, layer] : d.layers)
            if (layer.name == name)
                return layer.attributes;
        ADD_FAILURE() << "no layer " << name;
        return d.attributes;
    };
}

Edit TypeValue(std::vector<std::string> path, std::string rule, std::string value)
{
    return [=](Session& s) { s.EditCell(path, rule, 1, value); };
}

Expect ValueIs(List list, std::string rule, std::string value)
{
    // Just the value is replaced, so the attribute's comment, formula and unit are expected to
    // stay as they were. The name is compared as the host does it.
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        HostAttribute* attribute = FindAttribute(list(expected), rule);
        ASSERT_NE(attribute, nullptr) << rule;
        attribute->value = value;
    };
}

Edit DeleteRule(std::vector<std::string> path, std::string rule)
{
    return [=](Session& s) { s.DeleteRule(path, rule); };
}

Expect Deleted(List list, std::string rule)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        std::vector<HostAttribute>& attributes = list(expected);
        // The rest of the list keeps its order. The check that follows is needed, because erasing
        // at the end position is undefined.
        const auto found = std::find_if(attributes.begin(), attributes.end(),
                                        [&](const HostAttribute& a) { return testsupport::HostNamesEqual(a.name, rule); });
        ASSERT_NE(found, attributes.end()) << rule;
        attributes.erase(found);
    };
}

Edit AddRule(std::vector<std::string> path, int command, std::string rule, std::string value, int type = -1)
{
    return [=](Session& s) { s.AddRule(path, command, rule, value, type); };
}

Expect Added(List list, std::string rule, std::string value, std::int32_t unit)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        // The attribute goes in with id 0 and a result other than 0 means it was accepted. The
        // unit is given by the row since the value's text does not settle it: "12mil" goes with
        // unit 1 for Clearance and with 54 for Width.
        EXPECT_NE(expected.AddAttribute(list(expected), {0, rule, value, "", "", unit}), 0) << rule;
    };
}

// These paths must be defined before the table that follows: objects of one source file are
// initialized in the order they are written, and the rows copy the paths while they are being
// built.
const std::vector<std::string> kU1 = {"Components", "U1"};
const std::vector<std::string> kGnd = {"Nets", "GND"};
const std::vector<std::string> kPower = {"Net Classes", "POWER"};
const std::vector<std::string> kAnalog = {"Rooms", "ANALOG"};
const std::vector<std::string> kDesign = {"Design", "Design"};

// Each edit names its object as the constraint editor's tree shows it, and each expectation as the
// host's design does, which is why one row can say both "TOP" and "Top". Rows for rooms and for
// the layers themselves run against the PCB editor alone.
const EditCase kRules[] = {
    {"ComponentRuleValue", "qen-board.json", true, true, TypeValue(kU1, "Height", "2mm"),
     ValueIs(OfComponent("U1"), "Height", "2mm")},
    {"NetRuleValue", "qen-board.json", true, true, TypeValue(kGnd, "Width", "22mil"),
     ValueIs(OfNet("GND"), "Width", "22mil")},
    {"NetLayerRuleValue", "qen-board.json", true, true,
     TypeValue({"Nets", "GND", "Layers", "TOP"}, "Clearance", "11mil"),
     ValueIs(OfNetOnLayer("GND", "Top"), "Clearance", "11mil")},
    {"ClassRuleValue", "qen-board.json", true, true, TypeValue(kPower, "Width", "26mil"),
     ValueIs(OfClass("POWER"), "Width", "26mil")},
    {"ClassLayerRuleValue", "qen-board.json", true, true,
     TypeValue({"Net Classes", "POWER", "Layers", "Top"}, "Width", "33mil"),
     ValueIs(OfClassOnLayer("POWER", "Top"), "Width", "33mil")},
    {"PairRuleValue", "qen-board.json", true, true, TypeValue({"Class to Class", "POWER SIGNAL"}, "Clearance", "13mil"),
     ValueIs(OfPair(), "Clearance", "13mil")},
    {"PairLayerRuleValue", "qen-board.json", true, true,
     TypeValue({"Class to Class", "POWER SIGNAL", "Layers", "BOTTOM"}, "Clearance", "16mil"),
     ValueIs(OfPairOnLayer("Bottom"), "Clearance", "16mil")},
    {"RoomRuleValue", "qen-board.json", true, false, TypeValue(kAnalog, "Room Height", "6mm"),
     ValueIs(OfRoom("ANALOG"), "Room Height", "6mm")},
    {"DesignRuleValue", "qen-board.json", true, true, TypeValue(kDesign, "Clearance", "9mil"),
     ValueIs(OfDesign(), "Clearance", "9mil")},
    {"LayerRuleValue", "qen-board.json", true, false, TypeValue({"Layers", "Top"}, "Copper Thickness", "1.2mil"),
     ValueIs(OfLayer("Top"), "Copper Thickness", "1.2mil")},
    {"RuleComment", "qen-board.json", true, true, [](Session& s) { s.EditCell(kGnd, "Width", 4, "keep it wide"); },
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // Column 4 of the grid is the rule's comment, which the host keeps in the attribute's
         // field `auxiliary`; the value must not change with it.
         FindAttribute(expected.FindNetByName("GND")->attributes, "Width")->auxiliary = "keep it wide";
     }},
    {"RuleFormula", "qen-board.json", true, true,
     [](Session& s) { s.EditCell(kPower, "Width", 3, "Net.GND.Width * 2"); },
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // A formula changes two fields, its own text and the value it works out to. GND's width
         // in the fixture is thus 20 mil, since twice that gives the expected 40.0mil; a change to
         // that fixture value has to be followed here.
         HostAttribute* width = FindAttribute(expected.FindNetClassByName("POWER")->attributes, "Width");
         width->value = "40.0mil";
         width->formula = "Net.GND.Width * 2";
     }},
    {"TheLastRuleOfANetLayerDeleted", "qen-board.json", true, false,
     DeleteRule({"Nets", "GND", "Layers", "TOP"}, "Clearance"),
     [](HostDesign& expected, const HostDesign& after, const Session& s) {
         // The ordinary deletion is built and applied on the spot. What follows goes by net id 1,
         // so GND has to keep that id in the fixture.
         Deleted(OfNetOnLayer("GND", "Top"), "Clearance")(expected, after, s);
         // The host keeps the layer's empty list or drops it; QEN has no say in that.
         if (after.nets.at(1).layerRules.empty())
             expected.nets.at(1).layerRules.clear();
     }},
    {"RuleAddedToAComponentWithoutRules", "qen-board.json", true, true,
     AddRule({"Components", "No Constraints", "C1"}, qencmd::kComponentsAddConstraint, "Height", "1mm"),
     Added(OfComponent("C1"), "Height", "1mm", 54)},
    {"ComponentRuleDeleted", "qen-board.json", true, true, DeleteRule(kU1, "Height"),
     Deleted(OfComponent("U1"), "Height")},
    {"NetRuleDeleted", "qen-board.json", true, true, DeleteRule(kGnd, "Width"), Deleted(OfNet("GND"), "Width")},
    {"DesignRuleDeleted", "qen-board.json", true, true, DeleteRule(kDesign, "Clearance"),
     Deleted(OfDesign(), "Clearance")},
    {"RoomRuleDeleted", "qen-board.json", true, false, DeleteRule(kAnalog, "Room Height"),
     Deleted(OfRoom("ANALOG"), "Room Height")},
    {"ComponentRuleAdded", "qen-board.json", true, true,
     AddRule(kU1, qencmd::kComponentsAddConstraint, "Clearance", "12mil"),
     Added(OfComponent("U1"), "Clearance", "12mil", 1)},
    {"NetRuleAdded", "qen-board.json", true, true,
     AddRule({"Nets", "No Constraints", "VCC"}, qencmd::kNetsAddConstraint, "Width", "12mil"),
     Added(OfNet("VCC"), "Width", "12mil", 54)},
    {"ClassRuleAdded", "qen-board.json", true, true,
     AddRule({"Net Classes", "SIGNAL"}, qencmd::kClassesAddConstraint, "Clearance", "7mil"),
     Added(OfClass("SIGNAL"), "Clearance", "7mil", 1)},
    {"RoomRuleAdded", "qen-board.json", true, false, AddRule(kAnalog, qencmd::kRoomsAddConstraint, "Clearance", "7mil"),
     Added(OfRoom("ANALOG"), "Clearance", "7mil", 1)},
    {"DesignRuleAdded", "qen-board.json", true, true, AddRule(kDesign, qencmd::kDesignAddConstraint, "Width", "7mil"),
     Added(OfDesign(), "Width", "7mil", 54)},
    {"UserRuleOfAUnitAdded", "qen-board.json", true, true,
     AddRule(kU1, qencmd::kComponentsAddConstraint, "Gap", "0.5mm", kUnitMm), Added(OfComponent("U1"), "Gap", "0.5mm", 2)},
    {"ClassRuleOnANewLayerAdded", "qen-board.json", true, false,
     [](Session& s) { s.AddLayerRule({"Net Classes", "SIGNAL"}, qencmd::kClassesAddLayerRule, "Bottom", "Clearance", "9mil"); },
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // SIGNAL has no rules on this layer yet, so there is no list for Added to work on and a
         // new entry is made. The attribute is put in before the push, which copies the entry;
         // added afterwards it would not reach the design.
         testsupport::HostLayerRule rule{"Bottom", {}};
         expected.AppendAttribute(rule.attributes, {0, "Clearance", "9mil", "", "", 1});
         expected.FindNetClassByName("SIGNAL")->layerRules.push_back(rule);
     }},
    {"NetRuleOnANewLayerAdded", "qen-board.json", true, false,
     [](Session& s) { s.AddLayerRule({"Nets", "GND"}, qencmd::kNetsAddLayerRule, "Bottom", "Clearance", "9mil"); },
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // As for the class above, with the new entry placed behind the net's existing rules on
         // Top.
         testsupport::HostLayerRule rule{"Bottom", {}};
         expected.AppendAttribute(rule.attributes, {0, "Clearance", "9mil", "", "", 1});
         expected.FindNetByName("GND")->layerRules.push_back(rule);
     }},
    {"RegisteredRuleAdded", "qen-board.json", true, true,
     AddRule(kGnd, qencmd::kNetsAddConstraint, "Trace Width", "9mil"), Added(OfNet("GND"), "Trace Width", "9mil", 1)},
};

INSTANTIATE_TEST_SUITE_P(Rules, ExactWriteTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- Groups, in the design manager ---

std::int32_t NetId(const HostDesign& d, const char* name)
{
    // Nets are compared by their exact spelling here, so the name must be the host's and not QEN's
    // form in capitals. A missing name is reported and gives 0; ClassId works the same way.
    for (const auto& [id, net] : d.nets)
        if (net.name == name)
            return id;
    ADD_FAILURE() << "no net " << name;
    return 0;
}

std::int32_t ClassId(const HostDesign& d, const std::string& name)
{
    for (const auto& [id, netClass] : d.netClasses)
        if (netClass.name == name)
            return id;
    ADD_FAILURE() << "no class " << name;
    return 0;
}

// Removes the first entry of that value and keeps the order of the others. If it is missing, the
// list is left alone and the calling expectation runs on, although the test has failed.
void TakeOut(std::vector<std::int32_t>& list, std::int32_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    ASSERT_NE(found, list.end()) << value;
    list.erase(found);
}

// The class QEN made, by the name the host got; empty when the host got none.
std::string NewClassName(const HostDesign& before, const HostDesign& after)
{
    // The new class is the one whose id the earlier design does not have, so the earlier design
    // has to be passed in before the expectation adds a class to it.
    for (const auto& [id, netClass] : after.netClasses)
        if (before.netClasses.count(id) == 0)
            return netClass.name;
    ADD_FAILURE() << "the host has no new class";
    return {};
}

// Selects the member of a group (the second level of a design-manager tree) by its text,
// as a drag starts with the members the user picked.
void PickMember(QenTreeCtrl& tree, const std::string& member)
{
    // Looks through the groups in order and selects the first member with that text, leaving
    // nothing else selected.
    tree.ClearSelection();
    for (Item group = tree.GetChildItem(tree.GetRootItem()); group; group = tree.GetNextSiblingItem(group))
        for (Item item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item))
            if (tree.GetItemText(item) == member) {
                tree.SelectItem(item, true);
                return;
            }
    ADD_FAILURE() << "no member " << member;
}

// A drag of the net from its class (or from the nets without one) onto a class.
Edit MoveNet(const char* net, const char* toClass)
{
    return [=](Session& s) {
        // QEN holds nets and classes by their names in capitals.
        const std::string netName = platform::AsciiUpper(net);
        QenTreeCtrl& tree = s.manager->GetNetClassesTree();
        // The target is searched without regard to case, because the rows give a class as the host
        // spells it while the tree may show it in capitals.
        Item target = tree.GetChildItem(tree.GetRootItem());
        while (target != nullptr && GenStrCompareNoCase(tree.GetItemText(target).c_str(), toClass) != 0)
            target = tree.GetNextSiblingItem(target);
        ASSERT_NE(target, nullptr) << toClass;
        PickMember(tree, netName);
        // Calls the view's method for a drop with the target item and the dragged names, in place
        // of real mouse movement. The posted messages are run after it, so the trees are up to
        // date for the next step.
        s.manager->MoveNetsToNetClass(target, {AString(netName.c_str())});
        s.manager->DispatchPostedMessages();
    };
}

Expect NetMoved(const char* net, const char* fromClass, const char* toClass)
{
    // A null class stands for the nets without one, on either side of the move. The net is
    // expected at the end of its new class's list, and the rest of both lists in their old order.
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        const std::int32_t id = NetId(expected, net);
        if (fromClass != nullptr)
            TakeOut(expected.FindNetClassByName(fromClass)->nets, id);
        if (toClass != nullptr)
            expected.FindNetClassByName(toClass)->nets.push_back(id);
    };
}

// A class made with New Net Class and the name it is given, and SIG2 moved into it.
Edit NewClassWithNet(const char* name)
{
    return [=](Session& s) {
        QenTreeCtrl& tree = s.manager->GetNetClassesTree();
        Session::Choose(tree, {{"POWER"}});
        s.Manager(qencmd::kNewNetClass);
        // After the command the new class is the one selected item. Its given name is read now,
        // before the label editor can change it, as it is needed below when no other name is
        // typed.
        const std::vector<Item> made = tree.GetSelectedItems();
        ASSERT_EQ(made.size(), 1u);
        const std::string given = tree.GetItemText(made[0]);
        ASSERT_NO_FATAL_FAILURE(s.Label(tree, name));
        // The move is built and run in the same statement. It holds just a pointer to the name,
        // which is sound because `given` lives until the end of this function; such an Edit must
        // not be kept for later.
        MoveNet("SIG2", name != nullptr ? name : given.c_str())(s);
    };
}

Expect NewClassHoldsSig2(const char* name)
{
    return [=](HostDesign& expected, const HostDesign& after, const Session&) {
        // When no name was typed the choice was QEN's, so the name is read from the host. This has
        // to come before the class is added to `expected`, or there would be no unknown id left to
        // find.
        const std::string made = name != nullptr ? std::string(name) : NewClassName(expected, after);
        ASSERT_FALSE(made.empty());
        TakeOut(expected.FindNetClassByName("SIGNAL")->nets, NetId(expected, "SIG2"));
        EXPECT_NE(expected.AddNetClass({0, made, {NetId(expected, "SIG2")}, {}, {}}), 0);
    };
}

Edit RenameClass(const char* from, const char* to)
{
    return [=](Session& s) {
        QenTreeCtrl& tree = s.manager->GetNetClassesTree();
        Session::Choose(tree, {{from}});
        s.Manager(qencmd::kRenameNetClass);
        ASSERT_NO_FATAL_FAILURE(s.Label(tree, to));
        // The tree must show the new name itself, in exactly this spelling, before the write is
        // made.
        EXPECT_NE(Session::Path(tree, {to}), nullptr);
    };
}

// The host has no rename of a class: the class of the old name goes, with its class pairs,
// and one of the new name is made with the members, rules and pairs of the old.
Expect ClassRenamed(const char* from, const char* to)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        const std::int32_t oldId = ClassId(expected, from);
        // The class and its pairs are copied before the deletion, because deleting a class on the
        // host also takes the pairs it is part of.
        testsupport::HostNetClass renamed = expected.netClasses.at(oldId);
        std::vector<testsupport::HostClassToClass> pairs;
        for (const auto& [serial, pair] : expected.classToClass)
            if (pair.classId1 == oldId || pair.classId2 == oldId)
                pairs.push_back(pair);
        expected.DeleteNetClass(oldId);
        renamed.id = 0;
        renamed.name = to;
        const std::int32_t newId = expected.AddNetClass(renamed);
        ASSERT_NE(newId, 0);
        for (testsupport::HostClassToClass pair : pairs) {
            // Whichever end of the pair was the old class is moved to the new id, and both are for
            // a class paired with itself. If POWER is 1, SIGNAL 2 and the new class 3, the pair 1
            // and 2 becomes 3 and 2.
            pair.classId1 = pair.classId1 == oldId ? newId : pair.classId1;
            pair.classId2 = pair.classId2 == oldId ? newId : pair.classId2;
            EXPECT_NE(expected.AddClassToClass(pair), 0);
        }
    };
}

Edit DeleteClasses(std::vector<std::vector<std::string>> paths)
{
    return [=](Session& s) {
        QenTreeCtrl& tree = s.manager->GetNetClassesTree();
        Session::Choose(tree, paths);
        // Deleting asks for confirmation, so the answer is scripted before the command runs and
        // stays in force until the function ends.
        testsupport::ScriptedMessageBox confirm;
        confirm.Answer(platform::MessageBoxChoice::Yes);
        s.Manager(qencmd::kDeleteNetClasses);
    };
}

Expect ClassDeleted(const char* name)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        // The host design drops the class together with its class pairs, so the pair of POWER and
        // SIGNAL is expected to go along with SIGNAL.
        expected.DeleteNetClass(ClassId(expected, name));
    };
}

Edit RemoveFromClass(const char* netClass, const char* net)
{
    return [=](Session& s) {
        Session::Choose(s.manager->GetNetClassesTree(), {{netClass, net}});
        s.Manager(qencmd::kRemoveFromClass);
    };
}

Edit NewPair(std::vector<std::vector<std::string>> paths)
{
    return [=](Session& s) {
        // In this tree the classes stand under "Net Classes", beside the pairs. Choosing a single
        // class makes a pair of it with itself, which is why the row expects SIGNAL with SIGNAL.
        Session::Choose(s.manager->GetClassToClassTree(), paths);
        s.Manager(qencmd::kNewClassToClass);
    };
}

Expect PairAdded(const char* first, const char* second)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        EXPECT_NE(expected.AddClassToClass({ClassId(expected, first), ClassId(expected, second), {}, {}}), 0);
    };
}

Edit DeletePair(const char* name)
{
    return [=](Session& s) {
        Session::Choose(s.manager->GetClassToClassTree(), {{name}});
        testsupport::ScriptedMessageBox confirm;
        confirm.Answer(platform::MessageBoxChoice::Yes);
        s.Manager(qencmd::kDeleteClassToClass);
    };
}

Expect PairDeleted()
{
    return [](HostDesign& expected, const HostDesign&, const Session&) {
        // Erases the design's first pair without looking at its classes, so the pair deleted in
        // the design manager has to be that one.
        expected.classToClass.erase(expected.classToClass.begin());
    };
}

Edit AddToRoom(std::vector<std::string> room, const char* refDes)
{
    return [=](Session& s) {
        // Rooms are listed below their side of the board, so a room's path has two steps, such as
        // Top Side, ANALOG. The drop is then made by a direct call, as in MoveNet.
        Item target = Session::Path(s.manager->GetRoomsTree(), room);
        ASSERT_NE(target, nullptr);
        s.manager->AddComponentsToRoom(target, {AString(refDes)});
        s.manager->DispatchPostedMessages();
    };
}

Expect RoomGains(const char* room, const char* refDes)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        // The component's serial goes to the end of the room's list. If no room has the name,
        // `expected` stays as it was and Run reports that the edit changed nothing.
        for (auto& [id, hostRoom] : expected.rooms)
            if (hostRoom.name == room)
                hostRoom.components.push_back(expected.FindComponentSerial(refDes));
    };
}

Edit RemoveFromRoom(std::vector<std::string> path)
{
    return [=](Session& s) {
        Session::Choose(s.manager->GetRoomsTree(), {path});
        s.Manager(qencmd::kRemoveFromRooms);
    };
}

Expect RoomLoses(const char* room, const char* refDes)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        for (auto& [id, hostRoom] : expected.rooms)
            if (hostRoom.name == room)
                TakeOut(hostRoom.components, expected.FindComponentSerial(refDes));
    };
}

// Partitions: a member carries the partition's name in its attribute "Partition".
void InPartitions(HostDesign& design)
{
    // U1 and C1 start in P1, R1 in P2 and U2 in none. These attributes have unit 0, which is
    // expected to stay when QEN changes only the name in them.
    design.AddAttribute(design.FindComponent("U1")->attributes, {0, "Partition", "P1", "", "", 0});
    design.AddAttribute(design.FindComponent("C1")->attributes, {0, "Partition", "P1", "", "", 0});
    design.AddAttribute(design.FindComponent("R1")->attributes, {0, "Partition", "P2", "", "", 0});
}

Expect PartitionIs(std::vector<std::pair<const char*, const char*>> members)
{
    return [=](HostDesign& expected, const HostDesign&, const Session&) {
        // There are three outcomes for a member: a null partition removes the attribute, an
        // existing attribute gets the new name as its value, and a missing one is added. In
        // PartitionCreated R1 already has P2 and has its value replaced, while U2 gets a new
        // attribute.
        for (const auto& [refDes, partition] : members) {
            std::vector<HostAttribute>& list = expected.FindComponent(refDes)->attributes;
            HostAttribute* attribute = FindAttribute(list, "Partition");
            if (partition == nullptr) {
                ASSERT_NE(attribute, nullptr) << refDes;
                // The pointer is turned into a position in the list, since erase takes an
                // iterator: the third attribute lies 2 behind data() and so is begin() + 2.
                list.erase(list.begin() + (attribute - list.data()));
            } else if (attribute != nullptr) {
                attribute->value = partition;
            } else {
                // A text of no unit.
                EXPECT_NE(expected.AddAttribute(list, {0, "Partition", partition, "", "", 54}), 0);
            }
        }
    };
}

Edit NewPartitionOf(std::vector<const char*> refDes)
{
    return [=](Session& s) {
        // The components are selected in the design first, and that selection has to last through
        // making and naming the partition, because the add command at the end puts the selected
        // components into the partition chosen in the tree.
        s.Select(refDes);
        QenTreeCtrl& tree = s.manager->GetPartitionsTree();
        s.Manager(qencmd::kNewPartition);
        ASSERT_NO_FATAL_FAILURE(s.Label(tree, "Fresh"));
        Session::Choose(tree, {{"Fresh"}});
        s.Manager(qencmd::kAddToPartition);
    };
}

Edit RenamePartition(const char* from, const char* to)
{
    return [=](Session& s) {
        QenTreeCtrl& tree = s.manager->GetPartitionsTree();
        Session::Choose(tree, {{from}});
        s.Manager(qencmd::kRenamePartition);
        ASSERT_NO_FATAL_FAILURE(s.Label(tree, to));
    };
}

Edit DeletePartition(const char* name)
{
    return [=](Session& s) {
        Session::Choose(s.manager->GetPartitionsTree(), {{name}});
        s.Manager(qencmd::kDeletePartitions);
    };
}

Edit MoveToPartition(const char* refDes, const char* partition)
{
    return [=](Session& s) {
        // The target is found before the member is picked, and the component is then given by name
        // as in a drop; its old partition needs no mention, since a component carries just one
        // partition name.
        Item target = Session::Path(s.manager->GetPartitionsTree(), {partition});
        ASSERT_NE(target, nullptr);
        PickMember(s.manager->GetPartitionsTree(), refDes);
        s.manager->MoveComponentsToPartition(target, {AString(refDes)});
        s.manager->DispatchPostedMessages();
    };
}

Edit RemoveFromPartition(const char* partition, const char* refDes)
{
    return [=](Session& s) {
        Session::Choose(s.manager->GetPartitionsTree(), {{partition, refDes}});
        s.Manager(qencmd::kRemoveFromPartition);
    };
}

// Rows on rooms run against the PCB editor alone, the others against both. Each partition row
// needs InPartitions, which supplies the partitions P1 and P2 it works on.
const EditCase kGroups[] = {
    {"ClassCreatedWithAMember", "qen-board.json", true, true, NewClassWithNet(nullptr), NewClassHoldsSig2(nullptr)},
    {"ClassCreatedAndNamed", "qen-board.json", true, true, NewClassWithNet("FAST"), NewClassHoldsSig2("FAST")},
    {"ClassRenamed", "qen-board.json", true, true, RenameClass("POWER", "SUPPLY"), ClassRenamed("POWER", "SUPPLY")},
    {"ClassDeleted", "qen-board.json", true, true, DeleteClasses({{"SIGNAL"}}), ClassDeleted("SIGNAL")},
    {"NetMovedToAnotherClass", "qen-board.json", true, true,
     MoveNet("SIG1", "POWER"), NetMoved("SIG1", "SIGNAL", "POWER")},
    {"NetTakenOutOfItsClass", "qen-board.json", true, true, RemoveFromClass("SIGNAL", "SIG1"),
     NetMoved("SIG1", "SIGNAL", nullptr)},
    {"PairCreated", "qen-board.json", true, true, NewPair({{"Net Classes", "SIGNAL"}}), PairAdded("SIGNAL", "SIGNAL")},
    {"PairDeleted", "qen-board.json", true, true, DeletePair("POWER SIGNAL"), PairDeleted()},
    {"ComponentAddedToRoom", "qen-board.json", true, false, AddToRoom({"Top Side", "ANALOG"}, "R1"),
     RoomGains("ANALOG", "R1")},
    {"ComponentTakenOutOfRoom", "qen-board.json", true, false, RemoveFromRoom({"Top Side", "ANALOG", "C1"}),
     RoomLoses("ANALOG", "C1")},
    {"PartitionCreated", "qen-board.json", true, true, NewPartitionOf({"U2", "R1"}),
     PartitionIs({{"U2", "Fresh"}, {"R1", "Fresh"}}), InPartitions},
    {"PartitionRenamed", "qen-board.json", true, true, RenamePartition("P1", "Alpha"),
     PartitionIs({{"U1", "Alpha"}, {"C1", "Alpha"}}), InPartitions},
    {"PartitionDeleted", "qen-board.json", true, true, DeletePartition("P1"),
     PartitionIs({{"U1", nullptr}, {"C1", nullptr}}), InPartitions},
    {"ComponentMovedToAnotherPartition", "qen-board.json", true, true, MoveToPartition("U1", "P2"),
     PartitionIs({{"U1", "P2"}}), InPartitions},
    {"ComponentTakenOutOfPartition", "qen-board.json", true, true, RemoveFromPartition("P1", "C1"),
     PartitionIs({{"C1", nullptr}}), InPartitions},
};

INSTANTIATE_TEST_SUITE_P(Groups, ExactWriteTest, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- Long names and names of odd bytes ---

// A name of `length` characters that ends in `tail`.
std::string LongName(const std::string& head, std::size_t length)
{
    // Starts from `head` and fills up with the letters a to z, over and over, until the length is
    // reached: head "NET" and length 6 give "NETabc". A head that is already long enough comes
    // back unchanged.
    std::string name = head;
    for (char c = 'a'; name.size() < length; c = c == 'z' ? 'a' : static_cast<char>(c + 1))
        name += c;
    return name;
}

// These strings must stand before the table of names, whose rows copy them or take pointers to
// their text while the table is being built. Being globals, they stay valid for as long as the
// tests run.
const std::string kLongRule = LongName("Rule", 99);
const std::string kLongValue = LongName("keep ", 255);
// Net and class names QEN holds up to 30 characters (a longer one refuses the load).
const std::string kLongClass = LongName("CLASS", 30);
const std::string kLongNet = LongName("NET", 30);
// Quotes, equals signs, spaces and bytes above 0x7F that form no valid UTF-8: a name like this
// arrives whole only if it is passed on byte by byte and is not split or converted on the way.
const std::string kOddRule = "Note \x80\xE9=\"x\" 'y'";
const std::string kOddValue = "a = \"b\" \xFC\xFF";
// A hex escape takes in all the hex digits that follow it, so the character after it must not be
// one. Here the "s" ends the escape; a letter from a to f in its place would be read as part of
// the byte's number.
const std::string kOddClass = "Cl\xE4ss =\"1\" x";
const std::string kOddNet = "N\xE9T=\"2\" \x9F";

// Long and odd names on every kind of owner the host has, untouched by the edits below
// unless the edit names them.
void LongAndOddNames(HostDesign& design)
{
    // Six kinds of owner each get the same three attributes: a long name, an odd name with an odd
    // value, and a long value. Since each owner has them, an edit that mixes up owners or sends an
    // untouched rule again shows in the dump.
    for (auto* list : {&design.FindComponent("U1")->attributes, &design.FindNetByName("GND")->attributes,
                       &design.FindNetClassByName("POWER")->attributes, &design.classToClass.begin()->second.attributes,
                       &design.rooms.begin()->second.attributes, &design.attributes}) {
        design.AddAttribute(*list, {0, kLongRule, "5mil", "", "", 1});
        design.AddAttribute(*list, {0, kOddRule, kOddValue, "", "", 0});
        design.AddAttribute(*list, {0, "Long Value", kLongValue, "", "", 0});
    }
    // The renaming comes last because the lookups go by the old names. Afterwards SIGNAL and SIG2
    // exist only under their long names and VCC under its odd one, and the rows using this have to
    // name them so.
    design.FindNetClassByName("SIGNAL")->name = kLongClass;
    design.FindNetByName("SIG2")->name = kLongNet;
    design.FindNetByName("VCC")->name = kOddNet;
    // A further class without nets or rules, there as a target with an odd name for a net to be
    // moved into.
    testsupport::HostNetClass odd;
    odd.name = kOddClass;
    design.AddNetClass(odd);
}

// A net the host names in small letters, first of its class: QEN holds it in capitals.
void SmallLetters(HostDesign& design)
{
    design.FindNetByName("SIG1")->name = "Sig1";
}

// U1 under a reference designator of 99 characters, C1 under one of odd bytes, R1 under
// one in small letters.
const std::string kLongRefDes = LongName("U", 99);
const std::string kOddRefDes = "C\xE9=\"1\" x";
void OddDesignators(HostDesign& design)
{
    // Each component is found by its fixture name just before it loses it. Rows prepared with this
    // have to use the new designators, since U1 and C1 are gone from the host.
    design.FindComponent("U1")->refDes = kLongRefDes;
    design.FindComponent("C1")->refDes = kOddRefDes;
    design.FindComponent("R1")->refDes = "r1";
}

// The component QEN holds under the host's designator (QEN may hold it in capitals).
CompInstance* InstanceNamed(const Session& s, const std::string& refDes)
{
    // The host's spelling is tried first and the one in capitals second, so "r1" is found even if
    // QEN holds it as "R1". AsciiUpper changes ASCII letters alone and leaves the odd bytes as
    // they are.
    auto* instance = dynamic_cast<CompInstance*>(s.design->GetNetMgr()->FindPlacedObject(refDes.c_str()));
    if (instance == nullptr)
        instance = dynamic_cast<CompInstance*>(
            s.design->GetNetMgr()->FindPlacedObject(platform::AsciiUpper(refDes).c_str()));
    EXPECT_NE(instance, nullptr) << refDes;
    return instance;
}

Edit TurnNamed(std::string refDes)
{
    // Does what Session::Select does for one component, but finds it through InstanceNamed,
    // because Session::Instance tries only the spelling it is given.
    return [=](Session& s) {
        EXPECT_TRUE(s.frame->OnCommand(qencmd::kDeselectAll));
        CompInstance* instance = InstanceNamed(s, refDes);
        ASSERT_NE(instance, nullptr);
        dynamic_cast<model::SelectionLinks*>(s.design->GetSelectTool())->SetObjectSelected(instance, true, true);
        s.Command(qencmd::kRotateTo180);
    };
}

Expect TurnedNamed(std::string refDes, std::int32_t rotation)
{
    // The host must keep its own spelling of the designator, so the component is looked up by
    // that. Only the angle, in tenths of a degree, and the pads may differ from before.
    return [=](HostDesign& expected, const HostDesign& after, const Session&) {
        HostComponent* component = expected.FindComponent(refDes);
        ASSERT_NE(component, nullptr);
        component->rotation = rotation;
        for (const std::int32_t pad : component->pads)
            expected.items[pad] = after.items.at(pad);
    };
}

// Most rows edit one named object and leave the other odd names in place to be written back
// untouched. Some edit an ordinary rule or member, so that they fail if the names around it are
// altered by the write.
const EditCase kNames[] = {
    {"LongDesignatorTurned", "qen-board.json", true, false, TurnNamed(kLongRefDes), TurnedNamed(kLongRefDes, 1800),
     OddDesignators},
    {"OddDesignatorTurned", "qen-board.json", true, false, TurnNamed(kOddRefDes), TurnedNamed(kOddRefDes, 1800),
     OddDesignators},
    {"SmallLetterDesignatorTurned", "qen-board.json", true, false, TurnNamed("r1"), TurnedNamed("r1", 1800),
     OddDesignators},
    {"RuleOfALongDesignator", "qen-board.json", true, true, TypeValue({"Components", kLongRefDes}, "Height", "2mm"),
     [](HostDesign& expected, const HostDesign&, const Session&) {
         FindAttribute(expected.FindComponent(kLongRefDes)->attributes, "Height")->value = "2mm";
     },
     OddDesignators},
    {"AClassMemberInSmallLettersStays", "qen-board.json", true, true, TypeValue(kU1, "Height", "2mm"),
     ValueIs(OfComponent("U1"), "Height", "2mm"), SmallLetters},
    {"AMemberInSmallLettersMoved", "qen-board.json", true, true, MoveNet("SIG1", "POWER"),
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // The edit speaks of SIG1, as QEN holds it, but the host's net is "Sig1", and NetId
         // compares exactly. The net must change its class without its name being turned into
         // capitals.
         TakeOut(expected.FindNetClassByName("SIGNAL")->nets, NetId(expected, "Sig1"));
         expected.FindNetClassByName("POWER")->nets.push_back(NetId(expected, "Sig1"));
     },
     SmallLetters},
    {"UntouchedLongAndOddNamesStay", "qen-board.json", true, true, TypeValue(kU1, "Height", "2mm"),
     ValueIs(OfComponent("U1"), "Height", "2mm"), LongAndOddNames},
    {"LongRuleNameValue", "qen-board.json", true, true, TypeValue(kGnd, kLongRule, "6mil"),
     ValueIs(OfNet("GND"), kLongRule, "6mil"), LongAndOddNames},
    {"OddRuleNameValue", "qen-board.json", true, true, TypeValue(kPower, kOddRule, "\xC4 = \"z\" 'q'"),
     ValueIs(OfClass("POWER"), kOddRule, "\xC4 = \"z\" 'q'"), LongAndOddNames},
    {"OddRuleOfAComponentDeleted", "qen-board.json", true, true, DeleteRule(kU1, kOddRule),
     Deleted(OfComponent("U1"), kOddRule), LongAndOddNames},
    {"LongRuleOfARoomDeleted", "qen-board.json", true, false, DeleteRule(kAnalog, kLongRule),
     Deleted(OfRoom("ANALOG"), kLongRule), LongAndOddNames},
    {"NetMovedIntoALongNamedClass", "qen-board.json", true, true, MoveNet("GND", kLongClass.c_str()),
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // GND is a member of POWER at the start and goes to the end of the class that was SIGNAL
         // before it was renamed.
         TakeOut(expected.FindNetClassByName("POWER")->nets, NetId(expected, "GND"));
         expected.FindNetClassByName(kLongClass)->nets.push_back(NetId(expected, "GND"));
     },
     LongAndOddNames},
    {"LongNamedNetMovedIntoAnOddNamedClass", "qen-board.json", true, true, MoveNet(kLongNet.c_str(), kOddClass.c_str()),
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // The id is taken by the net's long name, and its old class is the renamed SIGNAL,
         // because SIG2 was a member of it before both got their long names.
         const std::int32_t id = expected.FindNetByName(kLongNet)->id;
         TakeOut(expected.FindNetClassByName(kLongClass)->nets, id);
         expected.FindNetClassByName(kOddClass)->nets.push_back(id);
     },
     LongAndOddNames},
    {"OddNamedNetRuleAdded", "qen-board.json", true, true,
     AddRule({"Nets", "No Constraints", kOddNet}, qencmd::kNetsAddConstraint, "Width", "12mil"),
     [](HostDesign& expected, const HostDesign&, const Session&) {
         // Width comes with unit 54 here too, as in the row that adds it to VCC under its plain
         // name; the odd name of the net must make no difference.
         expected.AddAttribute(expected.FindNetByName(kOddNet)->attributes, {0, "Width", "12mil", "", "", 54});
     },
     LongAndOddNames},
};

INSTANTIATE_TEST_SUITE_P(Names, ExactWriteTest, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
