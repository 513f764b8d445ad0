#pragma once

#include "QEN/app/DesignManagerView.h"
#include "QEN/app/HostKind.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/app/QenFrameMessages.h"
#include "cmn/framework/APopupMenu.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenRoom.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/RoomMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dmtest {


using Texts = std::vector<std::string>;

// Timers the test fires by hand.
class ManualTimers : public framework::ViewTimers {
public:
    bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) override
    {
        // Starting an id that is already running replaces its callback and interval.
        running[id] = std::move(fire);
        intervals[id] = milliseconds;
        return true;
    }
    // The interval stays in its map, so a test can still read it after the timer has stopped.
    void Stop(std::uintptr_t id) override { running.erase(id); }
    void Fire(std::uintptr_t id)
    {
        auto found = running.find(id);
        ASSERT_NE(found, running.end());
        // Called through a copy, because the callback may stop or restart its own timer. That
        // would destroy or overwrite the stored function while it is still running.
        std::function<void()> fire = found->second;
        fire();
    }
    std::map<std::uintptr_t, std::function<void()>> running;
    std::map<std::uintptr_t, int> intervals;
};

// A loaded design in small: instances, nets with pads, partitions and net classes. The
// objects the design's managers only list are kept here and outlive the design.
class DesignManagerFixture : public ::testing::Test {
protected:
    // The input of AddInstance. The partition given here becomes an attribute of the instance;
    // Partition objects come from AddPartition instead.
    struct InstanceSpec {
        const char* refDes;
        const char* value;
        bool onBoard;
        const char* partition;  // null: none
    };

    static void SetUpTestSuite() { testsupport::EnsureQtApplication(); }

    DesignManagerFixture()
    {
        // The frame is registered before the design is built and stays so until the destructor has
        // released the design.
        AMainFrame::Set(&frame);
        fonts.UseFontFolder();
        design = std::make_unique<QenDesign>();
        testsupport::SetActiveDesign(design.get());
        EXPECT_TRUE(design->InitDesign(qencmd::kSelectTool));
        // Every instance is a "RES" of two pins, pads 1 and 2 on pins "1" and "2".
        auto* component = new Component(1);
        component->SetName("RES");
        for (const char* number : {"1", "2"}) {
            auto* pin = new ComponentPin;
            pin->SetPinNumber(number);
            EXPECT_TRUE(component->AddPin(pin));
        }
        EXPECT_TRUE(component->AddPadPinMapNamed("PAT", 2));
        // Pads and pins are mapped by index from zero, so 0 to 0 joins pad 1 to pin "1", and 1 to
        // 1 joins pad 2 to pin "2".
        EXPECT_TRUE(component->SetPinForPad(0, 0));
        EXPECT_TRUE(component->SetPinForPad(1, 1));
        EXPECT_TRUE(design->GetComponentSet().Add(component));
    }
    ~DesignManagerFixture() override
    {
        // The view goes first because it was given the design and the timers. The design goes
        // next, while the pads and rooms it lists still exist; as members they are destroyed only
        // after this body has ended.
        view.reset();
        design.reset();
        testsupport::SetActiveDesign(nullptr);
        AMainFrame::Set(nullptr);
    }

    CompInstance* AddInstance(const InstanceSpec& spec)
    {
        // The design's layer takes the placed instance over.
        auto* instance =
            new CompInstance(*design, spec.refDes, AppPoint{0, 0}, AppPoint{0, 0}, spec.value, 0, 0, 0, -1, 1, 1, 0);
        // Kept in the order of adding, which lets tests pick an instance by index.
        instances.push_back(instance);
        EXPECT_TRUE(design->GetNetMgr()->AddObject(instance, 1, 1)) << spec.refDes;
        // Placing works the board overlap out; the list shows the flag as it is.
        instance->onBoard = spec.onBoard ? 1 : 0;
        if (spec.partition)
            SetPartitionAttr(*instance, spec.partition);
        return instance;
    }
    void SetPartitionAttr(CompInstance& instance, const char* value)
    {
        // An instance that already has the attribute gets a new value, so calling this twice
        // leaves no second attribute of the same name.
        if (Attr* old = instance.FindAttribute(AString(CompInstance::kPartitionAttrNameId).GetString())) {
            old->SetValue(value);
            return;
        }
        auto* attr = new Attr();
        attr->SetName(AString(CompInstance::kPartitionAttrNameId).GetString());
        attr->SetValue(value);
        // The instance takes the attribute over only when it accepts it. A refused one still
        // belongs to this function and is deleted here.
        if (!instance.AddAttribute(attr))
            delete attr;
    }
    QenNet* AddNet(const char* name)
    {
        // The counter goes up before use, so ids begin at 1. Net classes and partitions are
        // numbered the same way, each from its own counter.
        auto* net = new QenNet(static_cast<short>(++lastNetId));
        net->SetName(name);
        EXPECT_TRUE(design->GetNetMgr()->Add(net));
        return net;
    }
    void AddPin(QenNet* net, CompInstance* instance, int padNumber)
    {
        // The net only gets a pointer to the pad, and the fixture keeps the pad itself. The owner
        // is set before the pad joins the net, so the net never holds a pad without its instance.
        pads.push_back(std::make_unique<QenPad>(design.get(), GenPoint(0, 0), 0, 0, padNumber));
        pads.back()->owner = instance;
        EXPECT_TRUE(net->AddNode(pads.back().get()));
    }
    NetClass* AddClass(const char* name, std::vector<QenNet*> nets)
    {
        auto* netClass = new NetClass(static_cast<short>(++lastClassId));
        netClass->SetName(name);
        // The class joins the design before its nets are added to it.
        EXPECT_TRUE(design->GetNetClassMgr()->Add(netClass));
        for (QenNet* net : nets)
            EXPECT_TRUE(netClass->AddNet(net));
        return netClass;
    }
    void AddPartition(const char* name, std::vector<const char*> members)
    {
        auto* partition = new Partition(name, static_cast<short>(++lastPartitionId));
        EXPECT_TRUE(design->GetPartitionMgr().Add(partition));
        // Members are given by name, and no instance is looked up here.
        for (const char* member : members)
            partition->AddMember(member);
    }
    void AddRoom(const char* name, int side, std::vector<const char*> members)
    {
        // The side decides the group in the rooms tree: 1 is "Top Side", 2 is "Bottom Side" and 3
        // is "Both Sides". The last argument is the count before this room is stored, so the first
        // room gets 0.
        rooms.push_back(std::make_unique<QenRoom>(0, 0, 1000, 1000, name, 1, 0, side, static_cast<int>(rooms.size())));
        for (const char* member : members)
            rooms.back()->AddComponent(member);
        // The members are added first, so the manager receives a finished room.
        EXPECT_TRUE(design->GetRoomMgr()->AddRoom(rooms.back().get())) << name;
    }
    void Show()
    {
        // Objects added after this call need a Clear and another SetDesign before the pane lists
        // them. The timers are set before the design, so that timers started while loading are
        // already the manual ones.
        view = std::make_unique<DesignManagerView>();
        view->SetTimers(&timers);
        view->SetDesign(design.get());
    }
    Texts ListColumn(int column)
    {
        Texts texts;
        framework::ReportListCtrl& list = view->GetComponentList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, column));
        return texts;
    }
    static Texts TopTexts(QenTreeCtrl& tree) { return tree.GetChildTexts(tree.GetRootItem()); }
    static QenTreeCtrl::Item Top(QenTreeCtrl& tree, int index)
    {
        QenTreeCtrl::Item item = tree.GetChildItem(tree.GetRootItem());
        // The index counts from 0, and past the end the result is null: with three items, index 3
        // steps twice to the last item and once more to null, which ends the loop.
        while (item && index-- > 0)
            item = tree.GetNextSiblingItem(item);
        return item;
    }

    testsupport::StrokeFontFolder fonts;
    QenMainFrame frame;
    std::vector<CompInstance*> instances;
    std::vector<std::unique_ptr<QenPad>> pads;
    // The room manager only lists its rooms.
    std::vector<std::unique_ptr<Room>> rooms;
    std::unique_ptr<QenDesign> design;
    ManualTimers timers;
    std::unique_ptr<DesignManagerView> view;
    int lastNetId = 0;
    int lastClassId = 0;
    int lastPartitionId = 0;
};

// What the pane sent to the main frame.
struct Sent {
    unsigned message;
    win::WPARAM wParam;
    // Copies of the texts, so a test can read them after the sender has returned.
    Texts names;
};

// Chooses a scripted command of each tracked menu and keeps what it was shown.
class ScriptedTracker : public APopupMenu::Tracker {
public:
    // Installed for the lifetime of the object. Trackers that overlap must be destroyed in reverse
    // order, or an older one would be put back too late.
    ScriptedTracker() { previous = APopupMenu::SetTracker(this); }
    ~ScriptedTracker() override { APopupMenu::SetTracker(previous); }
    int Track(const std::vector<APopupMenu::Entry>& shown, win::POINT) override
    {
        // The entries are copied and replaced by each menu, so a pointer that Find returned
        // earlier is no longer valid after the next one.
        entries = shown;
        ++tracked;
        return choice;
    }
    const APopupMenu::Entry* Find(int commandId) const { return Find(entries, commandId); }
    static const APopupMenu::Entry* Find(const std::vector<APopupMenu::Entry>& list, int commandId)
    {
        for (const APopupMenu::Entry& entry : list) {
            // Separators and popups are passed over even when their id matches, so the result is a
            // command the user could choose.
            if (!entry.popup && !entry.separator && entry.commandId == commandId)
                return &entry;
            if (entry.popup) {
                // Submenus are searched in place, depth first, so the first match in menu order
                // wins. Null means that the command was not on the menu.
                if (const APopupMenu::Entry* found = Find(entry.subEntries, commandId))
                    return found;
            }
        }
        return nullptr;
    }
    std::vector<APopupMenu::Entry> entries;
    int choice = 0;
    int tracked = 0;
    APopupMenu::Tracker* previous = nullptr;
};

// A design with components in partitions and rooms, nets in classes and one class pair;
// the pane's messages to the main frame are recorded.
class DesignManagerCommandsTest : public DesignManagerFixture {
protected:
    void SetUp() override
    {
        // Set before the pane is created, since what the pane allows depends on the host kind.
        SetHostKind("PCB");
        // The index is used below: 0 is R1, 1 is R2, 3 is C1 and 4 is U1. R10 gets no pad, room or
        // partition.
        for (const char* refDes : {"R1", "R2", "R10", "C1", "U1"})
            AddInstance({refDes, "", true, nullptr});
        QenNet* gnd = AddNet("GND");
        QenNet* vcc = AddNet("VCC");
        QenNet* clk = AddNet("CLK");
        // N3 has no pads and joins no class, which leaves one net for the "No Class" group.
        AddNet("N3");
        AddPin(gnd, instances[0], 1);
        AddPin(gnd, instances[3], 1);
        AddPin(vcc, instances[1], 1);
        AddPin(clk, instances[4], 2);
        AddPartition("P1", {"R1", "R2"});
        AddPartition("P2", {"C1"});
        AddRoom("ROOMA", 1, {"R1", "C1"});
        // R1 is also in ROOMA: a component may be in several rooms, while in this design it is in
        // one partition at most.
        AddRoom("ROOMB", 1, {"R2", "R1"});
        AddRoom("ROOMC", 2, {"U1"});
        AddClass("PWR", {gnd, vcc});
        AddClass("SIG", {clk});
        NetClassMgr& classes = *design->GetNetClassMgr();
        ASSERT_TRUE(classes.AddClassToClass(classes.FindByName("PWR"), classes.FindByName("SIG"), nullptr, nullptr));
        Show();
        view->SetFrameSender([this](unsigned message, win::WPARAM wParam, win::LPARAM lParam) {
            Sent sent{message, wParam, {}};
            // What lParam points to depends on the message: one CString for the jumps, a char
            // pointer for a new net class and a name list for the rest. A message with another
            // kind of payload needs its own branch, or the last cast would misread it.
            if (message == qen::QM_JUMP_TO_COMPONENT || message == qen::QM_JUMP_TO_PIN) {
                sent.names.push_back(reinterpret_cast<const CString*>(lParam)->GetString());
            } else if (message == qen::QM_CREATE_NET_CLASS) {
                sent.names.push_back(*reinterpret_cast<char* const*>(lParam));
            } else {
                for (const CString& name : *reinterpret_cast<const qen::NameList*>(lParam))
                    sent.names.push_back(name.GetString());
            }
            this->sent.push_back(sent);
            // Without a scripted answer the frame returns 1.
            return frameAnswer ? frameAnswer(message, lParam) : 1;
        });
    }
    // The host kind outlives the test, so a test that changed it must not pass it on. A derived
    // TearDown has to call this one.
    void TearDown() override { SetHostKind("PCB"); }

    // The item of a path of texts from the top.
    static QenTreeCtrl::Item Path(QenTreeCtrl& tree, std::vector<std::string> texts)
    {
        // Goes down one level for each text and takes the first child whose text matches exactly.
        // For example, "Top Side", "ROOMA", "C1" ends at the component in that room, and an empty
        // path gives the root.
        QenTreeCtrl::Item item = tree.GetRootItem();
        for (const std::string& text : texts) {
            QenTreeCtrl::Item child = tree.GetChildItem(item);
            while (child && tree.GetItemText(child) != text)
                child = tree.GetNextSiblingItem(child);
            EXPECT_NE(child, nullptr) << text;
            item = child;
        }
        return item;
    }
    static void Select(QenTreeCtrl& tree, std::vector<std::vector<std::string>> paths)
    {
        // Cleared first, because SelectItem then adds each path to the selection.
        tree.ClearSelection();
        for (const auto& path : paths)
            tree.SelectItem(Path(tree, path), true);
    }
    void SelectRows(std::vector<int> selected)
    {
        view->GetComponentList().ClearSelection();
        for (int row : selected)
            view->GetComponentList().SetSelected(row, true);
    }
    Sent Run(int command)
    {
        // Earlier messages are dropped, so the count below covers this command alone. The command
        // must send exactly one message; if none came, an empty Sent is returned and the test goes
        // on, already marked as failed.
        sent.clear();
        EXPECT_TRUE(view->OnCommand(command)) << command;
        EXPECT_EQ(sent.size(), 1u) << command;
        return sent.empty() ? Sent{} : sent.back();
    }

    std::vector<Sent> sent;
    // Set by a test to choose the frame's reply. It is called after the message has been recorded.
    std::function<win::LRESULT(unsigned, win::LPARAM)> frameAnswer;
};

}  // namespace dmtest
