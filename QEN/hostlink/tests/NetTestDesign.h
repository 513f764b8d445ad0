#pragma once

#include "QEN/hostlink/QenFromTo.h"
#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetConnectivityGraph.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenRulesMgr.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/tools/UndoMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "QEN/hostlink/tests/DrawTestContext.h"
#include "QEN/hostlink/tests/NetTestParts.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nettest {

// Layers 0 (from-to lines) and 1 (placed components) with their locators.
class TestLayerMgr : public SignalLayerMgr {
public:
    static constexpr int kExtent = 100000000;

    TestLayerMgr() : SignalLayerMgr(kExtent) {}
};

// A design with a placement net manager (and its undo history), layers, rules and the
// connectivity limit of the configuration, installed as the active design.
class NetFixture : public ::testing::Test {
protected:
    NetFixture()
    {
        config.integers = {0, 3, 1, 20, 3};
        SetConfigMgr(&config);
        design.layers = &layers;
        design.nets = &nets;
        design.netLinks = &nets;
        design.rulesMgr = &rules;
        design.attrs = &designAttrs;
        design.classes = &classes;
        nets.SetDesign(&design);
        classes.SetDesign(&design);
        design.observerMgr = &observers;
        design.textStyles = &styles;
        styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN"));
        AttrReg::Initialize();
        testsupport::SetActiveDesign(&design);
    }

    ~NetFixture() override
    {
        DeleteEmptiedNets(nets);
        testsupport::SetActiveDesign(nullptr);
        SetConfigMgr(nullptr);
    }

    // The port the nets draw on, as a view's tool would hand it to them.
    model::DrawPort* Port() { return &drawing.port; }

    QenNet* AddNet(const char* name)
    {
        auto* net = new QenNet(static_cast<short>(++lastNetId));
        net->SetName(name);
        net->GetGraph()->SetSearch(search);
        EXPECT_TRUE(nets.Add(net));
        return net;
    }

    // A pad owned by the test, 100 units square around the point; joins the net when one
    // is given.
    QenPad* MakePad(int x, int y, QenNet* net = nullptr)
    {
        pads.push_back(std::make_unique<QenPad>(nullptr, GenPoint(x, y), 0, 0, static_cast<int>(pads.size()) + 1));
        QenPad* pad = pads.back().get();
        pad->box = GenRect(0, x - 50, y - 50, x + 50, y + 50);
        if (net) {
            EXPECT_TRUE(net->AddNode(pad));
        }
        return pad;
    }

    // A from-to line entered in the design and its net.
    QenFromTo* AddLine(QenNet* net, GenPoint a, GenPoint b)
    {
        auto* line = new QenFromTo(a, b, net->id);
        EXPECT_TRUE(nets.AddObject(line, 1, 1));
        return line;
    }

    UndoMgr& Undo() { return *static_cast<UndoMgr*>(nets.GetUndoRecorder()); }

    static std::vector<DrawObj*> Links(DrawObj* obj)
    {
        const ConnectedObjects* list = obj->GetConnectionList();
        return list ? list->ToVector() : std::vector<DrawObj*>{};
    }

    using Segment = std::pair<std::pair<int, int>, std::pair<int, int>>;
    static Segment SegmentOf(const QenFromTo* line)
    {
        const GenPoint a = line->GetOneEndPoint();
        const GenPoint b = line->GetOtherEndPoint();
        return {{a.x, a.y}, {b.x, b.y}};
    }
    // The net's from-to lines as end-point pairs, each pair ordered, sorted.
    static std::vector<Segment> Segments(const QenNet* net)
    {
        std::vector<Segment> out;
        for (const QenFromTo* line : net->CollectFromTos()) {
            Segment s = SegmentOf(line);
            if (s.second < s.first)
                std::swap(s.first, s.second);
            out.push_back(s);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<DrawObj*> Nodes(QenNet* net)
    {
        std::vector<DrawObj*> out;
        for (DrawObj* member = net->GetFirstMember(); member; member = member->nextInNet)
            if (member->IsNetNode())
                out.push_back(member);
        return out;
    }

    static std::set<DrawObj*> AsSet(const std::vector<DrawObj*>& objects) { return {objects.begin(), objects.end()}; }

    bool LocatorHolds(DrawObj* obj, int layerId)
    {
        Layer* layer = layers.GetLayerById(layerId);
        return layer->locator->AnyObject([obj](const DrawObj& held) { return &held == obj; });
    }

    static void SetTreeRule(QenNet* net, const char* value)
    {
        auto* attr = new Attr;
        attr->SetNameById(QenNet::kTreeRuleId);
        attr->SetValue(value);
        net->GetAttrMgr()->Add(attr);
    }

    // How the graphs of the nets AddNet makes find what touches.
    QenNetConnectivityGraph::Search search = QenNetConnectivityGraph::Search::kBySize;
    int lastNetId = 0;
    drawtest::Context drawing;
    ConfigMgr config;
    testsupport::FakeDesign design;
    ObserverMgr observers;
    StyleMgr styles{&design};
    TestLayerMgr layers;
    AttrMgr designAttrs;
    NetClassMgr classes;
    QenRulesMgr rules{design};
    std::vector<std::unique_ptr<QenPad>> pads;
    QenNetMgr nets{std::make_unique<UndoMgr>()};
};

// The name of a search, for tests run with each.
inline std::string SearchName(const ::testing::TestParamInfo<QenNetConnectivityGraph::Search>& info)
{
    switch (info.param) {
    case QenNetConnectivityGraph::Search::kBySize:
        return "BySize";
    case QenNetConnectivityGraph::Search::kIndex:
        return "Index";
    case QenNetConnectivityGraph::Search::kWalk:
        return "Walk";
    }
    return "Unknown";
}

// Every search the graphs have.
inline auto AllSearches()
{
    return ::testing::Values(QenNetConnectivityGraph::Search::kBySize, QenNetConnectivityGraph::Search::kIndex,
                             QenNetConnectivityGraph::Search::kWalk);
}

}  // namespace nettest
