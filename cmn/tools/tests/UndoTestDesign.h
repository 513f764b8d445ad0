#pragma once

#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/tests/BracketCountingPort.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An active design for the undo manager's tests: its observer manager with one
// listening observer, its ECO manager, and a net manager and a dimension manager that
// note in one log what a replay asks of them.
namespace undotest {

using TestPort = modeltest::BracketCountingPort;

// Hears component moves, the notice the tests post while a step is recorded.
class MoveListener : public Observer {
public:
    void OnCompMove(const char* componentName) override { heard.emplace_back(componentName); }

    std::vector<std::string> heard;
};

// A drawable object known by its label in the design's log. Kind 3 (a pad) can be a
// node of a net.
class TestObj : public modeltest::BoxObj {
public:
    explicit TestObj(std::string name, std::int32_t kindCode = kQenPad)
        : BoxObj(GenRect(0, 0, 10, 10), kindCode), label(std::move(name))
    {
    }

    // Notes erasing in the log, when one is given, and the port erased on.
    void Erase(model::DrawPort* port) override
    {
        erasedOn = port;
        if (log)
            log->push_back("erase " + label);
    }

    static const std::string& Label(const DrawObj* obj) { return static_cast<const TestObj*>(obj)->label; }

    std::string label;
    std::vector<std::string>* log = nullptr;
    model::DrawPort* erasedOn = nullptr;
};

using Log = std::vector<std::string>;

class DimensionLog : public model::DimensionLinks {
public:
    explicit DimensionLog(Log& shared) : log(shared) {}

    bool LinksOn() const override { return true; }
    void NoteMovedObject(DrawObj* obj) override { log.push_back("dimension moved " + TestObj::Label(obj)); }
    void Reset() override { log.push_back("dimension reset"); }
    bool AddObject(DrawObj* obj) override
    {
        log.push_back("dimension add " + TestObj::Label(obj));
        return true;
    }
    bool RemoveObject(DrawObj* obj) override
    {
        log.push_back("dimension remove " + TestObj::Label(obj));
        return true;
    }
    void ReattachDimensions(bool recompute) override
    {
        log.push_back(recompute ? "dimension reattach recomputed" : "dimension reattach");
    }

    Log& log;
};

// The application's side of the net manager: putting objects back into the design and
// taking them out, noted in the design's log, refused while `accept` is false.
class TestNetMgr : public NetMgr {
public:
    explicit TestNetMgr(Log& shared) : NetMgr(std::make_unique<UndoMgr>()), log(shared) { Init(kNetBuckets, false); }

    bool ReinsertObject(DrawObj* obj) override
    {
        log.push_back("insert " + TestObj::Label(obj) + Drawing());
        return accept;
    }
    bool WithdrawObject(DrawObj* obj, int a, int b, int c) override
    {
        log.push_back("extract " + TestObj::Label(obj) + " " + std::to_string(a) + std::to_string(b) +
                      std::to_string(c) + Drawing());
        return accept;
    }
    void RefreshPendingComponents() override { log.push_back("after replay"); }
    bool AddComponent(DrawObj* component, int a, int b, int c, int d) override
    {
        log.push_back("add component " + TestObj::Label(component) + " " + std::to_string(a) + std::to_string(b) +
                      std::to_string(c) + std::to_string(d));
        return accept;
    }
    bool DeleteComponent(DrawObj* component, int a) override
    {
        log.push_back("delete component " + TestObj::Label(component) + " " + std::to_string(a));
        return accept;
    }

    // A net of that id and name, filed in the manager.
    Net* MakeNet(short id, const char* name)
    {
        auto* net = new Net(id);
        net->SetName(name);
        Add(net);
        return net;
    }

    Log& log;
    bool accept = true;

private:
    // Whether the active port draws and the active design's ECO manager records.
    static std::string Drawing()
    {
        model::DrawPort* port = model::DrawPort::Current();
        rules::RulesDesign* design = rules::RulesDesign::GetActive();
        EcoMgr* eco = design ? design->GetEcoMgr() : nullptr;
        std::string state = port && port->IsDrawing() ? " (drawing)" : "";
        return eco && eco->IsRecording() ? state + " (recording)" : state;
    }
};

// The ECO manager with every host-level apply refused.
class TestEcoMgr : public testsupport::FixedAnswerEcoMgr {
public:
    TestEcoMgr() : FixedAnswerEcoMgr(false) {}
};

class TestDesign : public testsupport::FakeDesign {
public:
    TestDesign()
    {
        observers.AddObserver(&listener);
        nets = &netMgr;
        observerMgr = &observers;
        ecoMgr = &eco;
    }

    Log log;
    MoveListener listener;
    ObserverMgr observers;
    DimensionLog dimensionLog{log};
    TestEcoMgr eco;
    TestNetMgr netMgr{log};
};

}  // namespace undotest
