#pragma once

#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/constraints/Constraint.h"
#include "QEN/constraints/ConstraintList.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "QEN/hostlink/QenRoom.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/tests/AttrTestObjects.h"
#include "cmn/tools/Tool.h"
#include "testsupport/ActiveContextWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qenframetest {

using modeltest::NewAttr;
using qen::NameList;

// The design's select tool: a selection list that sets the objects' selected bits.
class SpySelectTool : public Tool, public model::SelectionLinks {
public:
    SpySelectTool() : Tool(kSelectTool) {}
    bool IsActive() const override { return busy; }
    int GetState() const override { return busy ? 3 : 0; }
    void Reset() override {}
    void StopBeingCurrent() override {}
    // Only adds: a call with selected false changes nothing, and an object selected twice is
    // listed and counted twice.
    void SetObjectSelected(DrawObj* obj, bool selected, bool) override
    {
        if (!selected)
            return;
        obj->SetSelected(true);
        selection.push_back(obj);
    }
    int GetSelectionCount() override { return static_cast<int>(selection.size()); }
    // The list is the tool's only record of which objects carry the bit, so the bits are cleared
    // before it is emptied. The objects must still exist at this point.
    void ClearSelection() override
    {
        for (DrawObj* obj : selection)
            obj->SetSelected(false);
        selection.clear();
    }
    bool IsAligning() override { return false; }

    std::vector<DrawObj*> selection;
    // A test sets this to make the tool look occupied: IsActive turns true and GetState gives 3
    // instead of 0.
    bool busy = false;
};

// Another tool, made current by a test; it records the clicks it gets.
class ClickTool : public Tool {
public:
    // The list of clicks belongs to the test and must outlive the tool.
    explicit ClickTool(std::vector<std::string>* clicks) : Tool(kLineTool), clicks(clicks) {}
    bool IsActive() const override { return false; }
    int GetState() const override { return 0; }
    void Reset() override {}
    void StopBeingCurrent() override {}
    bool OnLButtonDown(const GenPoint& p, bool) override
    {
        clicks->push_back("down " + Text(p));
        return true;
    }
    bool OnLButtonUp(const GenPoint& p, bool) override
    {
        clicks->push_back("up " + Text(p));
        return true;
    }
    // The point (900, 1000) becomes "900,1000". SpyTools writes its points through this too, so
    // expected lines share one form.
    static std::string Text(const GenPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    std::vector<std::string>* clicks;
};

// The constraint editor: what the frame passes on, in order, with the names (or the
// changes' object names) it carried at the time.
class SpyEditor : public qen::ConstraintEditorWindow {
public:
    struct Received {
        unsigned message;
        win::WPARAM wParam;
        std::vector<std::string> names;
    };
    // The type behind lParam depends on the message: a constraint list, the address of a char
    // pointer, or, for anything else, a name list. A message with another payload needs a branch
    // of its own, since the last one casts without asking. The names are copied out, so a record
    // does not depend on the sender's list.
    win::LRESULT OnFrameMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam) override
    {
        Received r{message, wParam, {}};
        if (message == qen::QM_MODIFY_CONSTRAINTS) {
            const auto* list = reinterpret_cast<const ConstraintList*>(lParam);
            for (int i = 0; i < list->GetCount(); ++i)
                r.names.push_back(list->GetAt(i)->GetObjectName());
        } else if (message == qen::QM_CREATE_NET_CLASS) {
            r.names.push_back(*reinterpret_cast<char* const*>(lParam));
        } else {
            for (const CString& name : *reinterpret_cast<const NameList*>(lParam))
                r.names.push_back(name.GetString());
        }
        received.push_back(r);
        return 1;
    }
    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> out;
        for (const Received& r : received)
            out.push_back(r.message);
        return out;
    }
    std::vector<Received> received;
};

// The constraint engine as a set of keys "object|layer|attribute", with the calls the
// frame made.
class FakeConstraintModel : public qen::ConstraintModelLinks {
public:
    // The middle part is the second object's name: the GAP of POWER to SIGNAL gives
    // "POWER|SIGNAL|GAP", while an empty second name gives "POWER||WIDTH". The value is not in the
    // key, so constraints that differ only in value share one entry.
    static std::string Key(const Constraint& c)
    {
        return c.GetObjectName() + "|" + c.GetSecondObjectName() + "|" + c.GetAttrName();
    }
    // The three attribute calls are only noted; the engine's set changes in AddConstraints and
    // DeleteConstraints alone.
    void AddConstraintAttributes(const ConstraintList&) override { calls.push_back("add attributes"); }
    void UpdateConstraintAttributes(const ConstraintList&) override { calls.push_back("update attributes"); }
    void RemoveConstraintAttributes(const ConstraintList&) override { calls.push_back("remove attributes"); }
    void AddConstraints(const ConstraintList& list, ConstraintList& changes) override
    {
        calls.push_back("add");
        for (int i = 0; i < list.GetCount(); ++i) {
            engine.insert(Key(*list.GetAt(i)));
            // Each constraint is reported back as a change, even when its key was in the set
            // already.
            changes.Add(*list.GetAt(i));
        }
    }
    // Echoes the list as changes and leaves the set alone, since a new value does not alter a key.
    void ModifyConstraints(const ConstraintList& list, ConstraintList& changes) override
    {
        calls.push_back("modify");
        for (int i = 0; i < list.GetCount(); ++i)
            changes.Add(*list.GetAt(i));
    }
    // Reports no changes. Erasing a key that is not in the set does nothing.
    void DeleteConstraints(const ConstraintList& list, ConstraintList&) override
    {
        calls.push_back("delete");
        for (int i = 0; i < list.GetCount(); ++i)
            engine.erase(Key(*list.GetAt(i)));
    }
    // Makes one constraint per attribute under the given names, with the domain chosen by whether
    // the scope is a net class. Only the attribute's name is carried over, not its value. The
    // manager itself keeps the place in the walk, so the loop must not start another walk over the
    // same attributes.
    void CollectAttrConstraints(AttrMgr& attributes, int scopeId, const std::string& objectName,
                                const std::string& secondName, ConstraintList& out, bool) override
    {
        for (Attr* attr = attributes.GetFirst(); attr; attr = attributes.GetNext()) {
            AString name;
            attr->GetNameString(&name);
            Constraint c;
            if (scopeId == kScopeNetClass)
                c.SetDomain21092();
            else
                c.SetDomain21094();
            c.SetObjectName(objectName);
            c.SetSecondObjectName(secondName);
            c.Attribute().SetName(0, name.GetString());
            out.Add(c);
        }
    }
    void FlushOverlayRedraw() override { calls.push_back("flush"); }
    // Changes are accepted and owners are found without a look at the input, so a test of a
    // refusal needs a different model.
    bool CheckConstraintChanges(ConstraintList&, std::string&) override { return true; }
    void CaptureConstraintAttributes(const ConstraintList& list, ConstraintList& out) override { out = list; }
    bool HasConstraintOwner(const Constraint&) override { return true; }

    std::set<std::string> engine;
    std::vector<std::string> calls;
};

// The tools, views and overlay: every call recorded as a line.
class SpyTools : public qen::FrameToolLinks {
public:
    void UpdateSelectionState() override { Log("selection state"); }
    void StartArrange(int mode) override { Log("arrange " + std::to_string(mode)); }
    void StartDragAt(const GenPoint& p) override { Log("drag at " + ClickTool::Text(p)); }
    void HighlightObject(DrawObj* obj, bool crossProbe) override { Log(Named("highlight", obj, crossProbe)); }
    void UnhighlightObject(DrawObj* obj, bool crossProbe) override { Log(Named("unhighlight", obj, crossProbe)); }
    void HighlightDeep(Net* net) override
    {
        // The colour is asked for while the line is written, so the log shows the one in force
        // during the call.
        Log(std::string("highlight net ") + net->GetNameText() + " colour " + std::to_string(highlightColour()));
    }
    void UnhighlightDeep(Net* net) override { Log(std::string("unhighlight net ") + net->GetNameText()); }
    void HighlightComponentNets(CompInstance* i) override { Log("highlight nets of " + RefDes(i)); }
    void UnhighlightComponentNets(CompInstance* i) override { Log("unhighlight nets of " + RefDes(i)); }
    void PlaceSelectionAction() override { Log("place selection"); }
    void StartPathToolOnNet(const char* net) override { Log(std::string("path ") + net); }
    void OnGridChanged() override { Log("grid changed"); }
    GenRect GetWorldWindow() override { return window; }
    void CenterAt(const GenPoint& p) override { Log("centre " + ClickTool::Text(p)); }
    // The rectangle becomes the window that GetWorldWindow then returns. CenterAt is only logged
    // and does not move it.
    void ZoomToRectCentered(const GenRect& r) override
    {
        Log("zoom to " + ClickTool::Text(GenPoint(r.x1, r.y1)) + " " + ClickTool::Text(GenPoint(r.x2, r.y2)));
        window = r;
    }
    void JumpCursorTo(const GenPoint& p) override { Log("cursor " + ClickTool::Text(p)); }
    void RequestRedraw() override { Log("redraw"); }
    void UpdateAllViews(int hint) override { Log("update views " + std::to_string(hint)); }
    void InvalidateBoardArea() override { Log("invalidate board"); }

    static std::string RefDes(CompInstance* i) { return i->GetRefDes().GetString(); }
    // Components show their reference designator and rooms their name; any other object leaves the
    // name empty. A cross-probed U1 reads "highlight U1 probed".
    std::string Named(const char* what, DrawObj* obj, bool crossProbe)
    {
        std::string name;
        if (auto* instance = dynamic_cast<CompInstance*>(obj))
            name = RefDes(instance);
        else if (auto* room = dynamic_cast<Room*>(obj))
            name = room->GetName().GetString();
        return std::string(what) + " " + name + (crossProbe ? " probed" : "");
    }
    void Log(const std::string& line) { log.push_back(line); }
    // Empties the log as it returns it, so the next check sees only the lines logged since.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::function<std::uint32_t()> highlightColour = [] { return 0u; };

    GenRect window{0, 0, 1000000, 1000000};
    std::vector<std::string> log;
};

// The design's layers; "disabling" the top layer takes it out of the set the design offers.
class OneSidedLayers : public QenLayerMgr {
public:
    // Only id 1 can be hidden, the layer on which AddComponent places its components; other ids go
    // to the real manager.
    Layer* GetLayerById(int id) override { return id == 1 && withoutTop ? nullptr : QenLayerMgr::GetLayerById(id); }
    bool withoutTop = false;
};

// A design of four nets in three classes (POWER: GND VCC; SIGNAL: CLK DATA; SPARE), the
// pairs POWER-SIGNAL and POWER-SPARE, three components (U1 with pins 1, 2, 12; R with
// pins 1 and 1-2; C1 with pins 1, 2), two rooms and two partitions.
class FixtureDesign : public QenDesign {
public:
    FixtureDesign()
    {
        // Active as an opened design is, before its set-up reaches the managers through it.
        testsupport::SetActiveDesign(this);
        // Called from this constructor's body, the set-up can reach this class's overrides, such
        // as MakeLayerMgr. From the base class's constructor it could not.
        EXPECT_TRUE(InitDesign(qencmd::kSelectTool));
        // The spy takes the place of the select tool the design made.
        const std::unique_ptr<Tool> made(selectTool);
        selectTool = &select;
        // The tool the design made is deleted when this body ends, so the spy has to be current
        // before that.
        SetCurrentTool(&select, qencmd::kSelectTool);
    }
    ~FixtureDesign() override
    {
        // A test may have left a tool of its own current; the design lets go of it here, before
        // the base class is torn down.
        SetCurrentTool(&select, qencmd::kSelectTool);
        // The spy is a member, not a heap object, so the base class must not find it here and
        // delete it.
        selectTool = nullptr;
    }
    // The cast relies on MakeLayerMgr, which creates this very type.
    OneSidedLayers* Layers() { return static_cast<OneSidedLayers*>(GetLayerMgr()); }
    // The document's close, counted instead of taking the design down.
    bool SaveModified() override { return true; }
    void OnCloseDocument() override { ++closes; }
    SpySelectTool select;
    int closes = 0;

protected:
    LayerMgr* MakeLayerMgr() override { return new OneSidedLayers(); }
};

class QenFrameFixture : public ::testing::Test {
protected:
    QenFrameFixture()
    {
        AMainFrame::Set(&frame);
        SetConfigMgr(&config);
        fonts.UseFontFolder();
        design = std::make_unique<FixtureDesign>();
        frame.SetConstraintEditor(&editor);
        frame.SetConstraintModelLinks(&model);
        frame.SetToolLinks(&tools);
        Build();
    }
    ~QenFrameFixture() override
    {
        // The design goes while the rooms it lists, the configuration and the frame still exist.
        design.reset();
        SetConfigMgr(nullptr);
        AMainFrame::Set(nullptr);
    }

    QenNet* AddNet(const char* name)
    {
        auto* net = new QenNet(design->GetNetMgr()->GetFreeId());
        net->SetName(name);
        EXPECT_TRUE(design->GetNetMgr()->Add(net));
        return net;
    }

    // The nets must be in the design already, which is why Build adds them before the classes.
    NetClass* AddClass(const char* name, const std::vector<QenNet*>& nets)
    {
        NetClassMgr& classes = *design->GetNetClassMgr();
        auto* netClass = new NetClass(classes.GetFreeId());
        netClass->SetName(name);
        EXPECT_TRUE(classes.Add(netClass));
        for (QenNet* net : nets)
            EXPECT_TRUE(netClass->AddNet(net));
        return netClass;
    }

    // A null net leaves the pad unconnected. The position is in board coordinates, not relative to
    // the component.
    struct PadSpec {
        const char* pin;
        QenNet* net;
        GenPoint at;
    };
    // Makes a definition, DEF_U1 for U1, with one pin per pad, then a placed instance that refers
    // to it by id. Pin names are free text while pads are numbered from 1 in list order: U1's pin
    // "12" is pad 3, and R's pin "1-2" is pad 2.
    CompInstance* AddComponent(const char* refDes, GenPoint at, const std::vector<PadSpec>& pads)
    {
        const short id = design->GetComponentSet().GetFreeId();
        auto definition = std::make_unique<QenComponent>(id);
        definition->SetName((std::string("DEF_") + refDes).c_str());
        for (const PadSpec& p : pads) {
            auto* pin = new ComponentPin;
            pin->SetPinNumber(p.pin);
            definition->AddPin(pin);
        }
        definition->AddPadPinMapNamed("MAP", static_cast<int>(pads.size()));
        EXPECT_TRUE(design->GetComponentSet().Add(definition.release()));

        auto instance = std::make_unique<CompInstance>(*design);
        instance->refDes = refDes;
        instance->layerId = 1;
        instance->location = AppPoint(at.x, at.y);
        // A square of 200 units around the location, whatever the pads: U1 spans 900 to 1100 both
        // ways, so its pad at (1100, 1200) lies outside.
        instance->box = GenRect(0, at.x - 100, at.y - 100, at.x + 100, at.y + 100);
        instance->componentId = id;
        auto graphics = std::make_unique<QenPatternGraphics>();
        graphics->name = "MAIN";
        int number = 0;
        for (const PadSpec& p : pads) {
            auto* pad = new QenPad(design.get(), p.at, 0, 0, ++number);
            pad->box = GenRect(0, p.at.x - 5, p.at.y - 5, p.at.x + 5, p.at.y + 5);
            // Net id 0 marks a pad without a net.
            pad->netId = p.net ? p.net->id : 0;
            // The owner is a plain pointer. It stays good after the return, because release gives
            // up ownership without moving the instance.
            pad->owner = instance.get();
            graphics->AddPad(pad);
        }
        EXPECT_TRUE(instance->AddGraphics(std::move(graphics)));
        instance->currentGraphicsName = "MAIN";
        EXPECT_TRUE(design->GetNetMgr()->AddObject(instance.get(), 1, 1));
        return instance.release();
    }

    // The list's size numbers the rooms, ROOMA 1 and ROOMB 2; Reload empties the list, so the
    // count starts again. Components are entered by reference designator, not by pointer.
    void AddRoom(const char* name, const std::vector<const char*>& components)
    {
        auto room = std::make_unique<QenRoom>(0, 0, 1000, 1000, name, 3, 0, 0, static_cast<int>(rooms.size()) + 1);
        for (const char* c : components)
            room->AddComponent(c);
        EXPECT_TRUE(design->GetRoomMgr()->AddRoom(room.get()));
        rooms.push_back(std::move(room));
    }

    void AddPartition(const char* name, const std::vector<const char*>& members)
    {
        PartitionMgr& partitions = design->GetPartitionMgr();
        auto* partition = new Partition(name, partitions.GetFreeId());
        EXPECT_TRUE(partitions.Add(partition));
        for (const char* m : members)
            partition->AddMember(m);
    }

    void Build()
    {
        gnd = AddNet("GND");
        vcc = AddNet("VCC");
        clk = AddNet("CLK");
        data = AddNet("DATA");
        power = AddClass("POWER", {gnd, vcc});
        signal = AddClass("SIGNAL", {clk, data});
        // A class without nets, which still takes part in a pair and has a GAP there.
        spare = AddClass("SPARE", {});
        power->GetAttrs().Add(NewAttr("WIDTH", "10"));
        signal->GetAttrs().Add(NewAttr("WIDTH", "5"));
        NetClassMgr& classes = *design->GetNetClassMgr();
        // The pairs have to exist before their attributes are filled, as the attribute managers
        // asked for below are used without a null check.
        EXPECT_TRUE(classes.AddClassToClass(power, signal, nullptr, nullptr));
        EXPECT_TRUE(classes.AddClassToClass(power, spare, nullptr, nullptr));
        classes.GetClassToClassAttrMgr("POWER", "SIGNAL")->Add(NewAttr("GAP", "8"));
        classes.GetClassToClassAttrMgr("POWER", "SPARE")->Add(NewAttr("GAP", "9"));

        // GND touches all three components, VCC only U1 and C1, CLK only U1 and DATA only R. Pins
        // "1", "12" and "1-2" are told apart only by comparing whole names.
        u1 = AddComponent("U1", {1000, 1000},
                          {{"1", gnd, {900, 1000}}, {"2", vcc, {1000, 1000}}, {"12", clk, {1100, 1200}}});
        r = AddComponent("R", {5000, 5000}, {{"1", gnd, {4900, 5000}}, {"1-2", data, {5100, 5050}}});
        c1 = AddComponent("C1", {9000, 9000}, {{"1", gnd, {8900, 9000}}, {"2", vcc, {9100, 9000}}});
        // C1 is in both rooms, while each component is in just one partition.
        AddRoom("ROOMA", {"U1", "C1"});
        AddRoom("ROOMB", {"R", "C1"});
        AddPartition("P1", {"U1"});
        AddPartition("P2", {"C1", "R"});
    }

    // A fresh design of the same contents.
    void Reload()
    {
        // Reset first: assigning alone would construct the new design, and make it active, while
        // the old one was still alive. The rooms are freed only after the design that lists them.
        // Pointers a test took earlier are dead from here on; Build refills the fixture's own.
        design.reset();
        rooms.clear();
        design = std::make_unique<FixtureDesign>();
        Build();
    }

    // The list travels by address, which is enough because SendMessage handles the message before
    // it returns. A posted message would need a list that lives longer.
    win::LRESULT Send(unsigned message, win::WPARAM wParam, const NameList& names)
    {
        return frame.SendMessage(message, wParam, reinterpret_cast<win::LPARAM>(&names));
    }
    // Gives the names in the order of selection. It works for components only, since the cast's
    // result is used unchecked.
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> out;
        for (DrawObj* obj : design->select.selection)
            out.push_back(dynamic_cast<CompInstance*>(obj)->GetRefDes().GetString());
        return out;
    }
    // Matches the start of the key only. "POWER|" finds the class's own constraints and those of
    // pairs it leads; without the bar, a name that merely begins with POWER would match too.
    std::set<std::string> EngineOf(const char* prefix) const
    {
        std::set<std::string> out;
        for (const std::string& key : model.engine)
            if (key.rfind(prefix, 0) == 0)
                out.insert(key);
        return out;
    }

    testsupport::StrokeFontFolder fonts;
    ConfigMgr config;
    QenMainFrame frame;
    SpyEditor editor;
    FakeConstraintModel model;
    SpyTools tools;
    std::unique_ptr<FixtureDesign> design;
    QenNet* gnd = nullptr;
    QenNet* vcc = nullptr;
    QenNet* clk = nullptr;
    QenNet* data = nullptr;
    NetClass* power = nullptr;
    NetClass* signal = nullptr;
    NetClass* spare = nullptr;
    CompInstance* u1 = nullptr;
    CompInstance* r = nullptr;
    CompInstance* c1 = nullptr;
    // The room manager lists them; the test owns them.
    std::vector<std::unique_ptr<QenRoom>> rooms;
};

}  // namespace qenframetest
