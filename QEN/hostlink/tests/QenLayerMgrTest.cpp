#include "QEN/hostlink/QenLayerMgr.h"

#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/tests/PadTestDesign.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using padtest::Scene;

std::string NameOf(Layer* layer)
{
    AString name;
    layer->GetNameString(&name);
    return name.GetString();
}

std::vector<int> Ids(QenLayerMgr& layers)
{
    std::vector<int> ids;
    for (Layer* layer = layers.First(); layer; layer = layers.Next())
        ids.push_back(layer->id);
    return ids;
}

// A host layer ready to be added: set up over the workspace with the host's name.
QenLayer* HostLayer(Scene& scene, int id, const char* name, int type = QenLayer::kSignal)
{
    auto* layer = new QenLayer(type, id >= 1 && id <= 3, id);
    EXPECT_TRUE(layer->CreateLocatorAndName(&scene.design.layers.GetWorkspaceExtent(), name, &scene.design));
    return layer;
}

void AddDesignClearance(Scene& scene, const char* value)
{
    auto* clearance = new Attr();
    clearance->SetNameById(QenLayer::kDesignClearanceId);
    clearance->SetValue(value);
    scene.design.designAttrs.Add(clearance);
}

// The built-in layers of a new design: ids 0..11 with their names, Top and Bottom the
// signal layers, Top, Bottom and Board the system layers, Top current, the locators over
// the design's workspace.
TEST(QenLayerMgr, CreatesTheBuiltInLayers)
{
    Scene scene;
    QenLayerMgr& layers = scene.design.layers;
    EXPECT_TRUE(layers.IsInitialised());
    EXPECT_EQ(layers.GetCurrentLayerId(), 1);
    EXPECT_EQ(layers.GetWorkspaceExtent(),
              GenRect(0, 0, scene.design.GetWorkspaceWidth(), scene.design.GetWorkspaceHeight()));
    const char* names[] = {"Multi",    "Top",      "Bottom",    "Board",     "Top Mask", "Bot Mask",
                           "Top Silk", "Bot Silk", "Top Paste", "Bot Paste", "Top Assy", "Bot Assy"};
    ASSERT_EQ(layers.GetLayerCount(), 12);
    for (int id = 0; id < 12; ++id) {
        QenLayer* layer = layers.GetQenLayerById(id);
        ASSERT_NE(layer, nullptr) << id;
        EXPECT_EQ(NameOf(layer), names[id]);
        EXPECT_EQ(layer->kind, VaskoObj::kQenLayer);
        EXPECT_EQ(layer->layerType, id == 1 || id == 2 ? QenLayer::kSignal : QenLayer::kNonSignal) << id;
        EXPECT_EQ(layer->IsSystemLayer(), id >= 1 && id <= 3) << id;
        EXPECT_EQ(layers.GetLayerType(id), id >= 1 && id <= 3 ? 1 : 0) << id;
        ASSERT_NE(layer->locator, nullptr);
    }
    EXPECT_EQ(layers.CountSignalLayers(), 2);
    EXPECT_EQ(layers.CountPlaneLayers(), 0);
    std::vector<std::string> signalNames;
    layers.GetSignalAndPlaneLayerNames(signalNames);
    EXPECT_EQ(signalNames, (std::vector<std::string>{"Top", "Bottom"}));
    EXPECT_EQ(layers.FindLayerByName("bot silk"), layers.GetLayerById(7));
}

// Layers of ids 0..11 take their built-in names whatever the host calls them; others keep
// the host's name. A layer is set up once.
TEST(QenLayer, BuiltInIdsKeepTheirNames)
{
    Scene scene;
    const GenRect extent = scene.design.layers.GetWorkspaceExtent();
    QenLayer board(QenLayer::kNonSignal, true, 3);
    EXPECT_TRUE(board.CreateLocatorAndName(&extent, "Outline", &scene.design));
    EXPECT_EQ(NameOf(&board), "Board");
    QenLayer inner(QenLayer::kSignal, false, 12);
    EXPECT_TRUE(inner.CreateLocatorAndName(&extent, "Inner 1", &scene.design));
    EXPECT_EQ(NameOf(&inner), "Inner 1");
    EXPECT_ASSERTS(1, EXPECT_FALSE(inner.CreateLocatorAndName(&extent, "Other", &scene.design)));
    EXPECT_EQ(NameOf(&inner), "Inner 1");
    EXPECT_FALSE(inner.Write(nullptr));
    EXPECT_FALSE(inner.Read(nullptr));
    // A layer whose locator could not be made has no name.
    QenLayer nameless(QenLayer::kSignal, false, 13);
    EXPECT_ASSERTS(1, EXPECT_FALSE(nameless.CreateLocatorAndName(nullptr, "Inner 2", &scene.design)));
    EXPECT_EQ(NameOf(&nameless), "");
}

// Added layers fall into id order; a second layer of an id is refused and stays the
// caller's. Lookups by id answer the layer, null for ids of no layer, out of range too.
TEST(QenLayerMgr, AddsLayersInIdOrderAndRefusesDuplicates)
{
    Scene scene;
    QenLayerMgr& layers = scene.design.layers;
    for (int id : {25, 12, 19})
        EXPECT_TRUE(layers.AddLayer(HostLayer(scene, id, ("L" + std::to_string(id)).c_str())));
    EXPECT_EQ(Ids(layers), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 25}));
    std::unique_ptr<QenLayer> duplicate(HostLayer(scene, 19, "again"));
    EXPECT_FALSE(layers.AddLayer(duplicate.get()));
    EXPECT_EQ(NameOf(layers.GetLayerById(19)), "L19");
    std::unique_ptr<QenLayer> top(HostLayer(scene, 1, "host top"));
    EXPECT_FALSE(layers.AddLayer(top.get()));
    EXPECT_EQ(layers.GetLayerCount(), 15);
    for (int id : {13, -1, 1000, 5000})
        EXPECT_EQ(layers.GetLayerById(id), nullptr) << id;
    auto* farAway = HostLayer(scene, 1200, "far");
    EXPECT_TRUE(layers.AddLayer(farAway));
    EXPECT_EQ(layers.GetLayerById(1200), farAway);
    EXPECT_TRUE(layers.AddLayer(HostLayer(scene, 30, "Plane", QenLayer::kPlane)));
    EXPECT_EQ(layers.CountSignalLayers(), 6);
    EXPECT_EQ(layers.CountPlaneLayers(), 1);
    std::vector<std::string> names{"kept"};
    layers.GetSignalAndPlaneLayerNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Top", "Bottom", "L12", "L19", "L25", "Plane", "far"}));
}

// A rule the layer lacks reads the design's general clearance, whichever rule was asked
// for; without that as well it reads 0, reported. Values are read in the display unit.
TEST(QenLayer, RulesFallBackToTheDesignClearance)
{
    Scene scene;
    QenLayer* top = scene.design.layers.GetQenLayerById(1);
    EXPECT_ASSERTS(1, EXPECT_EQ(top->GetLayerRule3(), 0));
    AddDesignClearance(scene, "12");
    EXPECT_EQ(top->GetLayerRule3(), 12 * 2540);
    EXPECT_EQ(top->GetLayerRule6(), 12 * 2540);
    top->SetLayerRule3(5080);
    EXPECT_EQ(top->GetLayerRule3(), 5080);
    EXPECT_EQ(top->GetLayerRule1(), 12 * 2540);

    // A layer of a design that is not the active one reads its own design's clearance.
    testsupport::FakeDesign inactive;
    AttrMgr inactiveAttrs;
    inactive.attrs = &inactiveAttrs;
    auto* clearance = new Attr();
    clearance->SetNameById(QenLayer::kDesignClearanceId);
    clearance->SetValue("20");
    inactiveAttrs.Add(clearance);
    QenLayer inner(QenLayer::kSignal, false, 12);
    const GenRect extent = scene.design.layers.GetWorkspaceExtent();
    ASSERT_TRUE(inner.CreateLocatorAndName(&extent, "Inner 1", &inactive));
    EXPECT_EQ(inner.GetLayerRule3(), 20 * 2540);
}

// Setting a rule stores its text in the display unit with the unit's suffix, adds the
// attribute when missing and puts it last; a negative value is reported and not stored.
TEST(QenLayer, SettingARuleStoresItsTextLast)
{
    Scene scene;
    QenLayer* bottom = scene.design.layers.GetQenLayerById(2);
    bottom->SetLayerRule2(0);
    ASSERT_EQ(bottom->GetAttrs().GetCount(), 1);
    Attr* rule = bottom->GetAttrs().FindByNameId(14555);
    ASSERT_NE(rule, nullptr);
    AString value;
    rule->GetValueString(&value);
    EXPECT_EQ(std::string(value.GetString()), LengthToString(0, kUnitMil, true));
    EXPECT_EQ(bottom->GetLayerRule2(), 0);

    bottom->SetLayerRule1(2540);
    bottom->SetLayerRule2(7620);
    ASSERT_EQ(bottom->GetAttrs().GetCount(), 2);
    EXPECT_EQ(bottom->GetAttrs().Items().back(), rule);
    EXPECT_EQ(bottom->GetLayerRule2(), 7620);
    EXPECT_EQ(bottom->GetLayerRule1(), 2540);

    EXPECT_ASSERTS(1, bottom->SetLayerRule4(-1));
    EXPECT_EQ(bottom->GetAttrs().FindByNameId(14557), nullptr);

    // In millimetres the text carries the millimetre suffix and reads back the same.
    scene.config.displayUnit = kUnitMm;
    bottom->SetLayerRule5(100000);
    AString mm;
    bottom->GetAttrs().FindByNameId(14558)->GetValueString(&mm);
    EXPECT_EQ(std::string(mm.GetString()), LengthToString(100000, kUnitMm, true));
    EXPECT_EQ(bottom->GetLayerRule5(), 100000);
}

// The largest value of each rule over Top and Bottom.
TEST(QenLayerMgr, StoresTheTopAndBottomRuleMaxima)
{
    Scene scene;
    QenLayerMgr& layers = scene.design.layers;
    AddDesignClearance(scene, "1");
    layers.GetQenLayerById(1)->SetLayerRule1(5080);
    layers.GetQenLayerById(2)->SetLayerRule1(7620);
    layers.GetQenLayerById(2)->SetLayerRule6(25400);
    layers.StoreTopBottomRuleMaxima();
    EXPECT_EQ(layers.GetRuleMaximum(1), 7620);
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(layers.GetRuleMaximum(k), 2540) << k;
    EXPECT_EQ(layers.GetRuleMaximum(6), 25400);
    EXPECT_ASSERTS(1, EXPECT_EQ(layers.GetRuleMaximum(7), 0));
}

// A second set of built-in layers is reported. The layers belong to the design they are
// made for, active or not: they cover its workspace, and what moves on them marks that
// design modified, not the active one.
TEST(QenLayerMgr, CreatesTheBuiltInLayersOnceForTheirOwnDesign)
{
    Scene scene;
    EXPECT_ASSERTS(1, EXPECT_FALSE(scene.design.layers.CreateDefaultLayers(scene.design)));
    EXPECT_EQ(scene.design.layers.GetLayerCount(), 12);
    ASSERT_EQ(DesignContext::GetActive(), static_cast<DesignContext*>(&scene.design));

    modeltest::TestDesign inactive(modeltest::TestDesign::kLeaveInactive);
    inactive.SetWorkspaceSize(2540000, 1270000);
    QenLayerMgr layers;
    ASSERT_TRUE(layers.CreateDefaultLayers(inactive));
    EXPECT_EQ(layers.GetWorkspaceExtent(), GenRect(0, 0, 2540000, 1270000));
    for (int id = 0; id < 12; ++id) {
        QenLayer* layer = layers.GetQenLayerById(id);
        ASSERT_NE(layer, nullptr) << id;
        EXPECT_EQ(layer->design, static_cast<DesignContext*>(&inactive)) << id;
    }
    auto* box = new modeltest::BoxObj(GenRect(100, 100, 200, 200));
    Locator& top = *layers.GetLayerById(1)->locator;
    inactive.SetModifiedFlag(false);
    scene.design.SetModifiedFlag(false);
    ASSERT_TRUE(top.Insert(box));
    ASSERT_TRUE(top.Remove(box));
    box->box = GenRect(300, 300, 400, 400);
    ASSERT_TRUE(top.Insert(box));
    EXPECT_TRUE(inactive.IsModified());
    EXPECT_FALSE(scene.design.IsModified());

    // A new workspace (as the host's load sets it) is that design's size too.
    const int activeWidth = scene.design.GetWorkspaceWidth();
    const int activeHeight = scene.design.GetWorkspaceHeight();
    const GenRect workspace(0, 0, 5080000, 2540000);
    EXPECT_ASSERTS(0, EXPECT_TRUE(layers.SetWorkspaceExtent(&workspace)));
    EXPECT_EQ(inactive.GetWorkspaceWidth(), 5080000);
    EXPECT_EQ(inactive.GetWorkspaceHeight(), 2540000);
    EXPECT_EQ(scene.design.GetWorkspaceWidth(), activeWidth);
    EXPECT_EQ(scene.design.GetWorkspaceHeight(), activeHeight);
}

}  // namespace
