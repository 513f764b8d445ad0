// Plays the input as a user's session in QEN: the application the program runs (main
// frame, child frame, placement view, select tool, constraint editor) with a test board
// loaded from a test host in this process, then a sequence of actions read from the input:
// commands by key or button (enabled or not: the frame decides as for a key), keys in the
// placement view, selections (one component or room, all, none, a rubber band), drags of
// a component with the grid's snap, clicks, undo and redo, rule values typed into the
// constraint editor, Write to Host. Message boxes and modal dialogs are answered as the
// input says. A Write to Host may come with input pressed while its progress box is up
// (keys, clicks and drags in the view, toolbar buttons, as the window system delivers
// them): none of it may change the design under the write, and the design must be as it
// was when the box came up.
//
// After the sequence every step the undo history holds is taken back, and the design must
// be what it was right after its load (or its last load, when the sequence loaded again):
// the components' places, turns, sides, fixed states and attributes, the nets, their
// classes and attributes, the net classes with their members and rules, the rooms with
// their components. What the program does not take back moves that point: Fix and Unfix
// make no undo step, so the fixed states they changed stay, as does a net class the design
// manager made; and opening the technology-template dialog empties the undo history, so
// the undos go back to the design as the dialog left it. The state is read by this program
// through the model's reading interfaces. When nothing was written to the host since that
// load, the history was not emptied and no net class was made, a Write to Host of the
// design taken back sends the host no change but a component modification for each
// component Fix or Unfix left other than the load. A failed check of the program aborts
// (fuzz::Quiet), like a sanitizer report.
//
// The first byte picks the board (bit 0: small-board.json, else qen-board.json); then
// actions until the input ends (at most kMostActions), each an opcode byte and the bytes it
// reads. Opcode 0xFF is the write with input pressed into its box. With QEN_ACTIONS_TRACE set in the environment the program says after each action
// when it ended, its kind (and command), and the select tool's state, each change the host
// is asked to make, and before the undos how the design differs from its load.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenApp.h"
#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenCommandIds.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenSelectTool.h"
#include "QEN/app/QenView.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/HostLink.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Environment.h"
#include "cmn/core/TopicObj.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/document/Design.h"
#include "cmn/framework/ADialog.h"
#include "cmn/framework/AFileDialog.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AToolBar.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ColorChooser.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/FileOpenChooser.h"
#include "cmn/framework/KeyboardPages.h"
#include "cmn/framework/QenTreeCtrl.h"
#include "cmn/framework/ReportListCtrl.h"
#include "cmn/framework/ResourceLibraryFile.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/framework/WorkGate.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageBox.h"
#include "testhost/HostDesign.h"
#include "testhost/ZubTestHost.h"
#include "testhost/program/DesignFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fault(const std::string& what)
{
    std::fprintf(stderr, "qen_actions: %s\n", what.c_str());
    std::abort();
}

// The input, read a byte at a time; past its end every read answers 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int Signed() { return static_cast<std::int8_t>(Byte()); }
    std::string Text(std::size_t most)
    {
        const std::size_t length = std::min<std::size_t>({Byte(), most, m_size - std::min(m_at, m_size)});
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// --- the answers the user gives ---

// Each box answers with the choice the input set last, where the box offers it; else the
// first button.
class Boxes : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        ++shown;
        using B = platform::MessageBoxButtons;
        using C = platform::MessageBoxChoice;
        switch (request.buttons) {
        case B::YesNo: return answer % 2 == 0 ? C::Yes : C::No;
        case B::YesNoCancel: return answer % 3 == 0 ? C::Yes : answer % 3 == 1 ? C::No : C::Cancel;
        case B::OkCancel: return answer % 2 == 0 ? C::Ok : C::Cancel;
        default: return C::Ok;
        }
    }
    std::uint8_t answer = 0;
    int shown = 0;
};

// The values typed into rule cells and dialogs' fields: valid, out of range, malformed,
// formulas; an input byte of 0xC0 or more takes a text from the input instead.
const char* const kValues[] = {"10",     "0",     "-5",    "1e9",  "abc",  "Net.GND.Width / 2", "",
                               "99999999999", "0.001", "10mm", "5 mil", "=1+", "1/0", "Width * 2"};

// Each modal dialog works its controls from the input, read where it opens: a count of
// steps, each typing a value into an enabled edit field or clicking an enabled button or
// check box of the dialog, then OK (Enter) or Cancel (Escape) as the input set. A dialog
// still open after Enter (a value it refuses) is cancelled.
class Dialogs : public framework::ModalDriver {
public:
    void Drive(ADialog& dialog) override
    {
        ++shown;
        framework::DialogInput input(dialog);
        QWidget* window = dialog.GetWindow();
        const int steps = in != nullptr ? in->Byte() % 4 : 0;
        for (int step = 0; step < steps && window != nullptr; ++step) {
            const std::uint8_t which = in->Byte();
            const std::uint8_t pick = in->Byte();
            std::vector<QWidget*> controls;
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                const int id = framework::ControlId(widget);
                const std::string kind = framework::ControlClassName(widget);
                // IDOK and IDCANCEL end the dialog, as Enter and Escape do below. A group
                // box is of the Button class too, but nothing to click; and a control is
                // worked by its id, so it must be the one control of that id.
                const bool button = kind == "Button" && qobject_cast<QAbstractButton*>(widget) != nullptr;
                if (id > 2 && widget->isEnabled() && widget->isVisibleTo(window) && (kind == "Edit" || button) &&
                    dialog.GetControl(id) == widget)
                    controls.push_back(widget);
            }
            if (controls.empty())
                break;
            QWidget* control = controls[which % controls.size()];
            if (std::string(framework::ControlClassName(control)) == "Edit")
                input.Type(framework::ControlId(control),
                           (pick < 0xC0 ? std::string(kValues[pick % std::size(kValues)]) : in->Text(24)).c_str());
            else if (pick % 2 == 0)
                input.Click(framework::ControlId(control));
            if (!dialog.GetWindow() || dialog.GetMode() != ADialog::kModal)
                return;
        }
        if (ok)
            input.PressEnter();
        if (dialog.GetWindow() && dialog.GetMode() == ADialog::kModal)
            input.PressEscape();
    }
    Bytes* in = nullptr;
    bool ok = false;
    int shown = 0;
};

// Every file dialog is cancelled: the session writes and reads no file of the user's.
class NoFiles : public framework::FileChooser {
public:
    bool Choose(AFileDialog&, framework::FileDialogSession&) override { return false; }
};

// --- the application ---

class FuzzApp : public QenApp {
public:
    explicit FuzzApp(std::string folder) : folder(std::move(folder)) {}
    using QenApp::InitInstance;

protected:
    // The fuzz program's handler stays: a failed check aborts.
    void InstallAssertionHandler() override {}
    void ShowSplash() override {}
    std::string IniDirectory() const override { return folder; }
    resources::ResourceSearchEnvironment SearchEnvironment() const override
    {
        resources::ResourceSearchEnvironment system;
        system.profileString = [](const std::string&, const std::string&) { return std::string(); };
        system.programDirectory = QEN_ACTIONS_RESOURCE_DIR;
        return system;
    }

private:
    std::string folder;
};

// What the host was asked to change, by the reply filter (on the host's thread while QEN
// waits for the reply).
struct HostChanges {
    std::vector<std::string> commands;
    void Note(const char* command)
    {
        const std::string name = command;
        for (const char* kind : {"ZUB_TAdd", "ZUB_TDelete", "ZUB_TModify", "ZUB_TCreate", "ZUB_TPlace", "ZUB_TRotate",
                                 "ZUB_TFlip"}) {
            if (name.rfind(kind, 0) == 0) {
                if (std::getenv("QEN_ACTIONS_TRACE"))
                    std::fprintf(stderr, "the host is asked: %s\n", command);
                commands.push_back(name);
                return;
            }
        }
    }
};

testsupport::HostDesign Fixture(const char* name)
{
    testsupport::HostDesign design;
    std::string error;
    if (!testsupport::LoadDesignFixture(std::string(QEN_ACTIONS_FIXTURE_DIR) + "/" + name, &design, &error))
        Fault(error);
    return design;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        Fault("cannot write " + path);
    std::fclose(file);
}

// The current folder while it lives: QEN finds its stroke fonts in its start folder. The
// fuzzer's own folders stay as it was given them outside each input.
class InFolder {
public:
    explicit InFolder(const std::string& folder)
    {
        char* here = getcwd(nullptr, 0);
        if (here == nullptr || chdir(folder.c_str()) != 0)
            Fault("cannot enter " + folder);
        previous = here;
        std::free(here);
    }
    ~InFolder()
    {
        if (chdir(previous.c_str()) != 0)
            Fault("cannot go back to " + previous);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::string previous;
};

struct Program {
    Program()
    {
        fuzz::Quiet();
        for (const char* name : {"TIRVO_CONFIG_DIR", "TIRVO_RUNTIME_DIR"}) {
            const std::string folder = fuzz::ScratchFolder() + "/" + name;
            if (mkdir(folder.c_str(), 0700) != 0 || setenv(name, folder.c_str(), 1) != 0)
                Fault("the private folders cannot be made");
        }
        // The start folder: stroke fonts good enough for the default text style, the
        // settings, and a key file without bindings.
        start = fuzz::ScratchFolder() + "/start";
        if (mkdir(start.c_str(), 0700) != 0)
            Fault("the start folder cannot be made");
        const testsupport::FontBytes font = testsupport::SingleByteFontFile(
            65, 1, 10, -3,
            {{65, 8,
              testsupport::Words({testsupport::MoveTo(0, 0), testsupport::DrawTo(1, 1), testsupport::GlyphEnd()})}});
        for (const char* face : {"QUALITY.chr", "BASIC.chr", "LCOM.chr"})
            WriteFile(start + "/" + face, std::string(font.begin(), font.end()));
        // The undo history keeps 10 steps unless the settings say more; a user who wants
        // every step of a session back sets it deeper than any sequence goes.
        WriteFile(start + "/QEN.INI", "[Orvanel]\r\nKeyFile=" + start + "/QEN.KEY\r\nUndoDepth=1000\r\n");
        WriteFile(start + "/QEN.KEY", "# no bindings\r\n");
        const InFolder inside(start);
        static int argc = 1;
        static char name[] = "fuzz_qen_actions";
        static char* argv[] = {name, nullptr};
        qt = std::make_unique<QApplication>(argc, argv);
        platform::SetMessageBoxPresenter(&boxes);
        framework::SetModalDriver(&dialogs);
        // The platform's own dialogs wait for a user: each is cancelled at once.
        framework::SetFileChooser(&noFiles);
        framework::SetFileOpenChooser([](const framework::FileOpenRequest&, std::string*) { return false; });
        SetKeyFileChooser([](std::string*) { return false; });
        SolidColorDlg::SetSystemColorDialog([](std::uint32_t&, QWidget*) { return false; });

        fixtures[0] = Fixture("qen-board.json");
        fixtures[1] = Fixture("small-board.json");
        host.SetJournal(false);
        host.SetReplyFilter([this](const char* command, const std::string&, std::string&, std::uint32_t&) {
            changes.Note(command);
        });
        host.ServeDesign(fixtures[0]);
        if (!host.Start())
            Fault("the host cannot start");
        SetHostKind("PCB");
        app = std::make_unique<FuzzApp>(start);
        if (!app->InitInstance())
            Fault("QEN does not start");
        for (const QenMainFrame::CommandRow& row : QenMainFrame::CommandTable())
            AddCommand(row.id);
        for (const QenView::CommandRow& row : QenView::CommandTable())
            AddCommand(row.id);
    }

    void AddCommand(int id)
    {
        using namespace qencmd;
        // Not played: the ones that end the program, open help in a browser (another
        // program), or open a context menu, which waits for the user's choice.
        static const std::set<int> kLeftOut = {kAppExit,  kHelpFinder, kHelpIndex,        kHelpUsing, kContextHelp,
                                               kHelp,     kDefaultHelp, kRightClickAtMouse, kAppAbout};
        if (kLeftOut.count(id) == 0 && std::find(commands.begin(), commands.end(), id) == commands.end())
            commands.push_back(id);
    }

    std::string start;
    std::unique_ptr<QApplication> qt;
    Boxes boxes;
    Dialogs dialogs;
    NoFiles noFiles;
    testsupport::HostDesign fixtures[2];
    HostChanges changes;
    testsupport::ZubTestHost host {"TIRVO PCB"};
    std::unique_ptr<FuzzApp> app;
    std::vector<int> commands;
};

// --- the independent picture of a design ---

std::string AttrsOf(const AttrMgr& attrs)
{
    std::vector<std::string> lines;
    for (Attr* attr : attrs.Items()) {
        AString name;
        AString value;
        attr->GetNameString(&name);
        attr->GetValueString(&value);
        lines.push_back(std::string(name.GetString()) + "=" + value.GetString() + " [" +
                        attr->GetFormula().GetString() + "]");
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "; ";
    return text;
}

std::vector<CompInstance*> Components(Design& design)
{
    std::vector<CompInstance*> list;
    NetMgr* nets = design.GetNetMgr();
    if (nets == nullptr)
        return list;
    auto cursor = nets->CreateObjectIterator();
    while (DrawObj* object = cursor ? cursor->Next() : nullptr) {
        if (auto* instance = dynamic_cast<CompInstance*>(object))
            list.push_back(instance);
    }
    std::sort(list.begin(), list.end(), [](CompInstance* a, CompInstance* b) {
        return std::strcmp(a->GetRefDes().GetString(), b->GetRefDes().GetString()) < 0;
    });
    return list;
}

std::vector<Room*> Rooms(Design& design)
{
    RoomMgr* rooms = design.GetRoomMgr();
    return rooms != nullptr ? rooms->GetRooms() : std::vector<Room*>();
}

// The members of a set by id, read without the set's own walk.
std::vector<const SetObj*> Members(const SetMgr& set)
{
    std::vector<const SetObj*> members;
    for (int id = set.HasZeroBasedIds() ? 0 : 1; id <= set.GetSlotCount(); ++id) {
        if (const SetObj* member = set.GetById(static_cast<short>(id)))
            members.push_back(member);
    }
    return members;
}

// One line per object, sorted within its kind.
std::map<std::string, std::string> Snapshot(Design& design)
{
    std::map<std::string, std::string> lines;
    if (AttrMgr* attrs = design.GetAttrMgr())
        lines["design"] = AttrsOf(*attrs);
    for (CompInstance* instance : Components(design)) {
        std::ostringstream line;
        const AppPoint at = instance->GetLocation();
        line << at.x << "," << at.y << " turn " << instance->rotation << " side " << instance->GetSide() << " "
             << AttrsOf(instance->GetAttributes());
        const std::string name = instance->GetRefDes().GetString();
        lines["component " + name] = line.str();
        lines["fixed " + name] = std::to_string(instance->GetHostFixed());
    }
    if (NetMgr* nets = design.GetNetMgr()) {
        for (const SetObj* member : Members(*nets)) {
            const auto* net = static_cast<const Net*>(member);
            std::ostringstream line;
            line << "class " << net->GetNetClassId() << " " << AttrsOf(*net->GetAttrMgr());
            lines["net " + std::string(net->GetNameText() ? net->GetNameText() : "")] = line.str();
        }
    }
    if (NetClassMgr* classes = design.GetNetClassMgr()) {
        for (const SetObj* member : Members(*classes)) {
            const auto* netClass = static_cast<const NetClass*>(member);
            std::ostringstream line;
            std::vector<int> members;
            for (int i = 0; i < netClass->GetNetCount(); ++i)
                members.push_back(netClass->GetNetId(i));
            std::sort(members.begin(), members.end());
            for (int member : members)
                line << member << " ";
            line << AttrsOf(netClass->GetAttrs());
            lines["class " + std::string(netClass->GetNameText() ? netClass->GetNameText() : "")] = line.str();
        }
    }
    for (const Room* room : Rooms(design)) {
        std::ostringstream line;
        std::vector<std::string> members;
        for (const AString& name : *room->GetComponentList())
            members.emplace_back(name.GetString());
        std::sort(members.begin(), members.end());
        for (const std::string& member : members)
            line << member << " ";
        line << "box " << room->box.x1 << "," << room->box.y1 << "," << room->box.x2 << "," << room->box.y2 << " "
             << AttrsOf(*room->GetAttributes());
        lines["room " + std::string(room->GetName().GetString())] = line.str();
    }
    return lines;
}

std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after)
{
    std::string text;
    for (const auto& [key, line] : before) {
        const auto found = after.find(key);
        if (found == after.end())
            text += "gone: " + key + "\n";
        else if (found->second != line)
            text += key + ": " + line + " -> " + found->second + "\n";
    }
    for (const auto& [key, line] : after) {
        if (before.count(key) == 0)
            text += "new: " + key + "\n";
    }
    return text;
}

// --- playing ---

class Session {
public:
    explicit Session(Program& program) : p(program) {}

    // The active design and its placement view; false when no design is open.
    bool Take()
    {
        design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        view = nullptr;
        if (design == nullptr)
            return false;
        // The user works in the active view (Window, New Window makes another one).
        view = dynamic_cast<QenView*>(AView::GetActive());
        if (view == nullptr) {
            if (QenChildFrame* child = p.app->GetChildFrame(design))
                view = dynamic_cast<QenView*>(child->GetView());
        }
        return true;
    }

    // File, Load from PCB Editor with the board served afresh.
    void Load(int board)
    {
        p.boxes.answer = 1;  // No: the design open is not written
        p.host.ServeDesign(p.fixtures[board]);
        if (!p.app->OnLoadFromPcbEditor() || !Take())
            Fault("the fixture does not load");
        Baseline();
    }

    void Baseline()
    {
        baselineDesign = design;
        baseline = Snapshot(*design);
        loaded = baseline;
        written = false;
        historyEmptied = false;
        classesMade = false;
        steps = 0;
    }

    void Settle()
    {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    QWidget* ViewWidget() { return view ? view->QtWindow().GetWidget() : nullptr; }

    void Key(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* widget = ViewWidget();
        if (widget == nullptr)
            return;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(widget, &release);
    }

    // A device point of the view from two bytes, over its client area and a margin.
    GenPoint Point(Bytes& in)
    {
        const win::SIZE size = view->GetClientSize();
        const int w = std::max<int>(size.cx, 1);
        const int h = std::max<int>(size.cy, 1);
        return GenPoint(in.Byte() * (w + 40) / 255 - 20, in.Byte() * (h + 40) / 255 - 20);
    }

    GenPoint Device(GenPoint world)
    {
        view->Mapping().WorldToDevice(&world);
        return world;
    }

    void Drag(GenPoint from, GenPoint to, int steps)
    {
        view->OnMouseMove(from.x, from.y);
        view->OnLButtonDown(from.x, from.y);
        for (int i = 1; i <= steps; ++i)
            view->OnMouseMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        view->OnLButtonUp(to.x, to.y);
    }

    QenSelectTool* Tool() { return design ? dynamic_cast<QenSelectTool*>(design->GetSelectTool()) : nullptr; }

    // Every item of a tree, depth first.
    static void Items(QenTreeCtrl& tree, QenTreeCtrl::Item parent, std::vector<QenTreeCtrl::Item>& out)
    {
        for (QenTreeCtrl::Item item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item)) {
            out.push_back(item);
            Items(tree, item, out);
        }
    }

    // In one of the design manager's trees or its list: the k-th item selected (alone or
    // added), then one of the pane's commands its menus offer, or a label typed.
    void DesignManagerAction(Bytes& in)
    {
        DesignManagerView* pane = p.app->GetMainFrame()->GetDesignManagerView();
        const std::uint8_t where = in.Byte();
        const std::uint8_t k = in.Byte();
        const std::uint8_t what = in.Byte();
        if (pane == nullptr)
            return;
        QenTreeCtrl* trees[] = {&pane->GetNetsTree(), &pane->GetPartitionsTree(), &pane->GetRoomsTree(),
                                &pane->GetNetClassesTree(), &pane->GetClassToClassTree()};
        QenTreeCtrl& tree = *trees[where % std::size(trees)];
        std::vector<QenTreeCtrl::Item> items;
        Items(tree, tree.GetRootItem(), items);
        QenTreeCtrl::Item item = items.empty() ? nullptr : items[(k & 0x7F) % items.size()];
        if (item != nullptr) {
            if ((k & 0x80) == 0)
                tree.ClearSelection();
            tree.SelectItem(item, true);
        }
        if (what >= 0xF0) {
            // A label typed into the tree's editor and ended with Enter.
            const std::string text = in.Text(24);
            if (item != nullptr && tree.CanEditLabels() && pane->OnBeginLabelEdit(tree, item)) {
                // A net class renamed in the pane is renamed outside any undo step, as one
                // made there is made: the new name stays after the undos.
                const std::map<std::string, std::string> before = Snapshot(*design);
                pane->OnEndLabelEdit(tree, item, &text);
                KeepClassRenames(before);
            }
            return;
        }
        const std::span<const DesignManagerView::CommandRow> rows = DesignManagerView::CommandTable();
        if (rows.empty())
            return;
        const int id = rows[what % rows.size()].id;
        // The pane offers its menus only while the current tool is not busy (an arrange
        // that follows the pointer included): a command of them is not reachable then.
        if (AMainFrame::IsToolBusy() || !pane->IsCommandEnabled(id))
            return;
        // A new net class is made outside any undo step (the main frame creates it, adds it
        // to the net-class manager and marks the design modified): it stays after the undos,
        // as it was made.
        const bool newClass = id == qencmd::kNewNetClass;
        const std::map<std::string, std::string> before = newClass ? Snapshot(*design) : baseline;
        pane->OnCommand(id);
        if (newClass && Take()) {
            for (const auto& [key, line] : Snapshot(*design)) {
                if (key.rfind("class ", 0) == 0 && before.count(key) == 0 && baseline.count(key) == 0) {
                    baseline[key] = line;
                    classesMade = true;
                }
            }
        }
    }

    void EditRule(Bytes& in)
    {
        ConstraintPrecedenceView* editor = p.app->GetMainFrame()->GetConstraintEditorView();
        const std::uint8_t which = in.Byte();
        const std::uint8_t row = in.Byte();
        const std::uint8_t column = in.Byte();
        const std::uint8_t pick = in.Byte();
        const std::string value = pick < 0xC0 ? kValues[pick % std::size(kValues)] : in.Text(24);
        if (editor == nullptr)
            return;
        QenTreeCtrl& tree = editor->GetTree().GetTreeCtrl();
        std::vector<QenTreeCtrl::Item> items;
        Items(tree, tree.GetRootItem(), items);
        if (items.empty())
            return;
        tree.ClearSelection();
        tree.SelectItem(items[which % items.size()], true);
        editor->OnTreeSelChanged();
        AGridWnd& grid = editor->GetGrid();
        const int rows = grid.GetRowCount();
        const int columns = grid.GetColCount();
        if (rows < 1 || columns < 1)
            return;
        const bool taken = grid.EditCell(1 + row % rows, column % (columns + 1), value);
        if (std::getenv("QEN_ACTIONS_TRACE"))
            std::fprintf(stderr, "rule cell %d,%d of %s: \"%s\"%s\n", 1 + row % rows, column % (columns + 1),
                         tree.GetItemText(items[which % items.size()]).c_str(), value.c_str(),
                         taken ? "" : " (not taken)");
        editor->DispatchPostedMessages();
    }

    void Act(Bytes& in)
    {
        const std::uint8_t op = in.Byte();
        QenMainFrame* frame = p.app->GetMainFrame();
        lastAction = op % 16;
        lastCommand = 0;
        switch (op % 16) {
        case 0:
        case 1: {  // a command by key or button
            const int at = (in.Byte() | in.Byte() << 8) % static_cast<int>(p.commands.size());
            const int id = p.commands[static_cast<std::size_t>(at)];
            if (IsSlow(id) && ++slow > kMostSlow)
                break;
            lastCommand = id;
            if (id == qencmd::kWriteToHost || id == qencmd::kWriteToHostToo)
                written = true;
            const bool fixing = id == qencmd::kFix || id == qencmd::kUnfix;
            const std::map<std::string, std::string> before = fixing ? Snapshot(*design) : baseline;
            const int dialogs = p.dialogs.shown;
            frame->SendCommand(id);
            if (fixing)
                KeepFixes(before);
            // Opening the technology-template dialog empties the undo history: what the
            // design held before, and what the dialog applied, cannot be taken back.
            if (id == qencmd::kTechnologyTemplates && p.dialogs.shown != dialogs && Take()) {
                baseline = Snapshot(*design);
                historyEmptied = true;
            }
            break;
        }
        case 2: {  // a key in the placement view
            static const int kKeys[] = {Qt::Key_R,     Qt::Key_F,    Qt::Key_L,      Qt::Key_Delete, Qt::Key_Up,
                                        Qt::Key_Down,  Qt::Key_Left, Qt::Key_Right,  Qt::Key_Escape, Qt::Key_Return,
                                        Qt::Key_Space, Qt::Key_Tab,  Qt::Key_G,      Qt::Key_Z,      Qt::Key_Backspace,
                                        Qt::Key_Insert, Qt::Key_A,   Qt::Key_Plus,   Qt::Key_Minus,  Qt::Key_PageUp};
            static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                               Qt::AltModifier};
            const std::uint8_t key = in.Byte();
            const int code = kKeys[key % std::size(kKeys)];
            const Qt::KeyboardModifiers modifiers = kModifiers[(key >> 5) % std::size(kModifiers)];
            // Shift+F fixes, Ctrl+F frees the selected components.
            const bool fixing = code == Qt::Key_F && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier);
            const std::map<std::string, std::string> before = fixing ? Snapshot(*design) : baseline;
            Key(code, modifiers);
            if (fixing)
                KeepFixes(before);
            break;
        }
        case 3: {  // the k-th component of the design manager's list, alone or added, then Select
            const std::uint8_t k = in.Byte();
            DesignManagerView* pane = frame->GetDesignManagerView();
            if (pane == nullptr)
                break;
            framework::ReportListCtrl& list = pane->GetComponentList();
            const int count = list.GetItemCount();
            if (count == 0)
                break;
            if ((k & 0x80) != 0)
                list.SetSelected((k & 0x7F) % count, true);
            else
                list.SelectOnly((k & 0x7F) % count);
            // Select is a command of the list's menu, offered only while the tool is not busy.
            if (!AMainFrame::IsToolBusy() && pane->IsCommandEnabled(qencmd::kListSelect))
                pane->OnCommand(qencmd::kListSelect);
            break;
        }
        case 4: DesignManagerAction(in); break;
        case 5: frame->SendCommand(in.Byte() % 2 ? qencmd::kSelectAll : qencmd::kDeselectAll); break;
        case 6: {  // a rubber band, or a drag from wherever the press lands
            if (view == nullptr)
                break;
            const GenPoint from = Point(in);
            const GenPoint to = Point(in);
            Drag(from, to, 1 + in.Byte() % 6);
            break;
        }
        case 7: {  // a drag of the k-th component by its middle
            const std::uint8_t k = in.Byte();
            const int dx = in.Signed() * 2;
            const int dy = in.Signed() * 2;
            const int steps = 1 + in.Byte() % 8;
            const std::vector<CompInstance*> list = Components(*design);
            if (view == nullptr || list.empty())
                break;
            const GenRect& box = list[k % list.size()]->box;
            const GenPoint from = Device(GenPoint((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2));
            Drag(from, GenPoint(from.x + dx, from.y + dy), steps);
            break;
        }
        case 8: {  // a click, or a double click
            if (view == nullptr)
                break;
            const GenPoint at = Point(in);
            view->OnMouseMove(at.x, at.y);
            view->OnLButtonDown(at.x, at.y);
            view->OnLButtonUp(at.x, at.y);
            if (in.Byte() % 4 == 0)
                view->OnLButtonDblClk(at.x, at.y);
            break;
        }
        case 9: frame->SendCommand(qencmd::kUndo); break;
        case 10: frame->SendCommand(qencmd::kRedo); break;
        case 11: EditRule(in); break;
        case 12:
            if (++slow > kMostSlow)
                break;
            written = true;
            frame->SendCommand(qencmd::kWriteToHost);
            break;
        case 13: {  // how the next boxes and dialogs are answered
            const std::uint8_t how = in.Byte();
            p.boxes.answer = how & 0x7F;
            p.dialogs.ok = (how & 0x80) != 0;
            break;
        }
        case 14: {  // a mouse move (the tool follows it while dragging)
            if (view == nullptr)
                break;
            const GenPoint at = Point(in);
            view->OnMouseMove(at.x, at.y);
            break;
        }
        default:
            if (op == 0xFF)
                WriteWithInput(in);
            else
                Settle();
            break;
        }
        ++steps;
    }

    // Write to Host, and while its box is up 1 to 6 presses of the input, three bytes each:
    // a kind, then what the kind reads. The design read just before the presses and just
    // after them must be the same.
    void WriteWithInput(Bytes& in)
    {
        std::vector<std::uint8_t> presses(static_cast<std::size_t>(3 * (1 + in.Byte() % 6)));
        for (std::uint8_t& byte : presses)
            byte = in.Byte();
        if (++slow > kMostSlow || design == nullptr)
            return;
        written = true;
        QenMainFrame* frame = p.app->GetMainFrame();
        // Runs at the write's first look at its box; a write that did not run (the command
        // was not enabled) leaves it to the next round of the event loop, where it does
        // nothing.
        QTimer::singleShot(0, frame->GetFrameWidget(), [this, presses] {
            if (!framework::IsWorkRunning() || !Take())
                return;
            const std::map<std::string, std::string> before = Snapshot(*design);
            for (std::size_t i = 0; i + 2 < presses.size(); i += 3)
                PressDuringWork(presses[i], presses[i + 1], presses[i + 2]);
            if (std::getenv("QEN_ACTIONS_TRACE"))
                std::fprintf(stderr, "%zu presses while the write's box was up\n", presses.size() / 3);
            const std::map<std::string, std::string> after = Snapshot(*design);
            if (after != before)
                Fault("input while the write's box was up changed the design:\n" + Differences(before, after));
        });
        frame->SendCommand(qencmd::kWriteToHost);
    }

    void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local(at);
        QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // One press as the window system delivers it: a key bound to a command (or a tool's key)
    // in the view, a click or drag in the view, or a click on a toolbar's button.
    void PressDuringWork(std::uint8_t kind, std::uint8_t a, std::uint8_t b)
    {
        QWidget* widget = ViewWidget();
        if (widget == nullptr)
            return;
        switch (kind % 3) {
        case 0: {
            static const int kKeys[] = {Qt::Key_S, Qt::Key_Z, Qt::Key_Y,      Qt::Key_R,     Qt::Key_F,    Qt::Key_U,
                                        Qt::Key_A, Qt::Key_L, Qt::Key_Delete, Qt::Key_Up,    Qt::Key_Left, Qt::Key_Escape,
                                        Qt::Key_G, Qt::Key_J, Qt::Key_Return, Qt::Key_Space, Qt::Key_F1,   Qt::Key_F4};
            static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
            const int key = kKeys[a % std::size(kKeys)];
            const Qt::KeyboardModifiers modifiers = kModifiers[b % std::size(kModifiers)];
            QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), (b & 0x80) != 0);
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, key, modifiers);
            QApplication::sendEvent(widget, &release);
            break;
        }
        case 1: {
            const QPoint from(a * std::max(widget->width(), 1) / 255, b * std::max(widget->height(), 1) / 255);
            const QPoint to(from.x() + (b % 16) * 4, from.y() + (a % 16) * 4);
            const Qt::MouseButton button = (a & 0x80) != 0 ? Qt::RightButton : Qt::LeftButton;
            SendMouse(widget, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
            SendMouse(widget, QEvent::MouseButtonPress, from, button, button);
            SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, button);
            SendMouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
            break;
        }
        default: {
            QenMainFrame* frame = p.app->GetMainFrame();
            std::vector<QAbstractButton*> buttons;
            for (AToolBar* bar : {&frame->GetPcbToolbar(), &frame->GetSchToolbar(), &frame->GetLayoutAssistToolbar()})
                if (QToolBar* toolBar = bar->GetToolBar())
                    for (QAbstractButton* button : toolBar->findChildren<QAbstractButton*>())
                        buttons.push_back(button);
            if (buttons.empty())
                break;
            QAbstractButton* button = buttons[(a | b << 8) % buttons.size()];
            const QPoint middle = button->rect().center();
            SendMouse(button, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
            SendMouse(button, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
            break;
        }
        }
    }

    // Fix and Unfix make no undo step (the commands say so: "no redraw and no undo step"):
    // the fixed states they changed stay after the undos, and are what the undos go back
    // to. Only the fixed states change: anything else they changed is still taken back.
    void KeepFixes(const std::map<std::string, std::string>& before)
    {
        if (!Take())
            return;
        for (const auto& [key, line] : Snapshot(*design)) {
            const auto found = before.find(key);
            if (key.rfind("fixed ", 0) == 0 && found != before.end() && found->second != line && baseline.count(key) != 0)
                baseline[key] = line;
        }
    }

    // The classes a rename in the design manager took away and gave: the baseline follows.
    void KeepClassRenames(const std::map<std::string, std::string>& before)
    {
        if (!Take())
            return;
        const std::map<std::string, std::string> after = Snapshot(*design);
        for (const auto& [key, line] : before)
            if (key.rfind("class ", 0) == 0 && after.count(key) == 0 && baseline.erase(key) != 0)
                classesMade = true;
        for (const auto& [key, line] : after)
            if (key.rfind("class ", 0) == 0 && before.count(key) == 0) {
                baseline[key] = line;
                classesMade = true;
            }
    }

    // The components whose fixed state Fix or Unfix left other than the load had it: a
    // write rightly sends each of them as a modified component.
    std::size_t FixesSinceLoad() const
    {
        std::size_t count = 0;
        for (const auto& [key, line] : baseline) {
            const auto found = loaded.find(key);
            if (key.rfind("fixed ", 0) == 0 && found != loaded.end() && found->second != line)
                ++count;
        }
        return count;
    }

    // The commands that talk with the host or write files take a good part of a second
    // each: an input plays a few of them, so that its run stays within the fuzzer's time
    // for one input.
    static bool IsSlow(int id)
    {
        using namespace qencmd;
        return id == kLoadFromPcbEditor || id == kLoadFromSchematicEditor || id == kWriteToHost ||
               id == kWriteToHostToo || id == kConstraintReports || id == kTechnologyTemplates;
    }
    static constexpr int kMostSlow = 6;

    // Takes back every step the undo history holds.
    void UndoAll(std::size_t bound)
    {
        QenMainFrame* frame = p.app->GetMainFrame();
        std::size_t undone = 0;
        while (frame->GetCommandState(qencmd::kUndo).enabled) {
            if (++undone > bound)
                Fault("Undo is still offered after more undos than steps were made");
            frame->OnCommand(qencmd::kUndo);
            Settle();
        }
    }

    void Check(std::size_t bound)
    {
        // What the sequence left under way ends with Escape; a dialog's answer is Cancel.
        p.dialogs.ok = false;
        p.boxes.answer = 1;
        if (!Take())
            return;  // the sequence closed the design
        Key(Qt::Key_Escape, Qt::NoModifier);
        Settle();
        // Escape ends a pending arrange, paste or drag only with the cursor over the
        // workspace; the user who had it elsewhere moves it there and presses Escape again:
        // to the middle of what the view shows of the workspace (the view may be too small
        // to show the workspace's own middle, as the windows of an earlier session left it).
        const GenRect* workspace = design->GetWorkspaceExtent();
        if (AMainFrame::IsToolBusy() && view != nullptr && workspace != nullptr) {
            const GenPoint a = Device(GenPoint(workspace->x1, workspace->y1));
            const GenPoint b = Device(GenPoint(workspace->x2, workspace->y2));
            const win::SIZE size = view->GetClientSize();
            const int left = std::max(std::min(a.x, b.x), 0);
            const int right = std::min(std::max(a.x, b.x), static_cast<int>(size.cx) - 1);
            const int top = std::max(std::min(a.y, b.y), 0);
            const int bottom = std::min(std::max(a.y, b.y), static_cast<int>(size.cy) - 1);
            if (left <= right && top <= bottom) {
                view->OnMouseMove(left + (right - left) / 2, top + (bottom - top) / 2);
                Key(Qt::Key_Escape, Qt::NoModifier);
                Settle();
            }
        }
        if (design != baselineDesign)
            Baseline();
        if (std::getenv("QEN_ACTIONS_TRACE"))
            std::fprintf(stderr, "before the undos:\n%s", Differences(baseline, Snapshot(*design)).c_str());
        UndoAll(bound);
        const std::map<std::string, std::string> now = Snapshot(*design);
        const std::string differences = Differences(baseline, now);
        if (!differences.empty())
            Fault("undoing every step does not take the design back to its load:\n" + differences);
        // The design the undos went back to is the load's unless the history was emptied
        // on the way or a net class was made; then a write rightly sends what stayed.
        if (!written && !historyEmptied && !classesMade) {
            p.changes.commands.clear();
            p.boxes.answer = 0;
            p.app->GetMainFrame()->OnCommand(qencmd::kWriteToHost);
            // What Fix and Unfix left goes to the host as component modifications, one
            // each; nothing else may go.
            std::size_t fixes = FixesSinceLoad();
            std::string list;
            for (const std::string& command : p.changes.commands) {
                if (command == "ZUB_TModifyComponent" && fixes > 0)
                    --fixes;
                else
                    list += " " + command;
            }
            if (!list.empty())
                Fault("Write to Host of the design taken back to its load sends changes:" + list);
        }
    }

    Program& p;
    QenDesign* design = nullptr;
    QenView* view = nullptr;
    QenDesign* baselineDesign = nullptr;
    std::map<std::string, std::string> baseline;
    // The design as its load left it (baseline is that and what Fix and Unfix changed).
    std::map<std::string, std::string> loaded;
    bool written = false;
    bool historyEmptied = false;
    bool classesMade = false;
    std::size_t steps = 0;
    int slow = 0;
    // For the trace: the last action's kind (the opcode's low four bits) and the command
    // it sent, if one.
    int lastAction = 0;
    int lastCommand = 0;
};

constexpr std::size_t kMostActions = 96;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept to the process's end: Qt's and the application's windows are not taken down
    // behind the exit.
    static Program& program = *new Program;
    const InFolder inside(program.start);
    Bytes in(data, size);
    program.dialogs.in = &in;
    Session session(program);
    program.boxes.answer = 0;
    program.dialogs.ok = false;
    session.Load(in.Byte() & 1);
    std::size_t actions = 0;
    while (!in.AtEnd() && actions < kMostActions) {
        session.Act(in);
        ++actions;
        if (std::getenv("QEN_ACTIONS_TRACE")) {
            QenSelectTool* tool = session.Tool();
            std::fprintf(stderr, "%ld ms: after action %zu (kind %d, command %d): tool state %d, %d selected\n",
                         static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count() %
                                           1000000),
                         actions, session.lastAction, session.lastCommand,
                         tool ? int(tool->GetState()) : -1, tool ? int(tool->selection.GetCount()) : -1);
        }
        // A load or a close made another design the active one: its load is the state
        // the undos go back to.
        if (!session.Take())
            break;
        if (session.design != session.baselineDesign)
            session.Baseline();
    }
    program.dialogs.in = nullptr;
    session.Check(2 * actions + 16);
    return 0;
}
