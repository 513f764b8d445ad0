/*
 * Provides the gtest fixture and the fakes that let placement code run against a design assembled
 * in memory. SetUp wires layers, net table and text styles into the design, makes it the active
 * one along with the fake display, defaults and selection, then registers one rectangular pad
 * shape and three pad styles. A test builds patterns from those styles and component instances
 * from the patterns. The fixture owns the instances, while the net table holds plain pointers to
 * them. TearDown withdraws the fakes and destroys the instances before the active design is
 * cleared.
 */
#pragma once

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/tests/FakePlacementDesign.h"
#include "QEN/hostlink/Partition.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenLayer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "QEN/hostlink/PadShapeObj.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace placementtest {

// Distinct colours for every role, so a drawing tells which rule chose its colour.
class FakeDisplay : public model::DisplayLinks, public hostlink::PlacementDisplay {
public:
    static constexpr std::uint32_t kBackground = 0x000001;
    static constexpr std::uint32_t kSelection = 0x000002;
    static constexpr std::uint32_t kFixed = 0x000003;
    static constexpr std::uint32_t kListed = 0x000004;
    static constexpr std::uint32_t kCopy = 0x000005;
    // Palette index i gives 0x100 * i; layer l, entry e gives 0x10000 * l + e.
    std::uint32_t GetBackgroundColor() override { return kBackground; }
    std::uint32_t GetSelectionColor() override { return kSelection; }
    std::uint32_t GetFixedColor() override { return kFixed; }
    std::uint32_t PaletteColor(int index) const override { return 0x100u * static_cast<std::uint32_t>(index); }
    std::uint32_t GetLayerColor(int layer, int entry) const override
    {
        // Layer 2, entry 3 gives 0x20003. Use layers from 1 up in tests: layer 0, entry 3 gives 3,
        // which equals kFixed.
        return 0x10000u * static_cast<std::uint32_t>(layer) + static_cast<std::uint32_t>(entry);
    }
    bool UseFixedColor() override { return true; }
    bool ThinLines() override { return true; }
    bool WideStrokes() override { return false; }

    std::uint32_t GetHighlightColor() override { return 0x000006; }
    std::uint32_t GetConnectionColor() override { return 0x000007; }
    std::uint32_t GetRoomSide3Color() override { return 0x000008; }
    std::uint32_t GetType10PadColor() override { return 0x000009; }
    bool MarkType10Pads() override { return false; }
    // The two mark colours go by the names kListed and kCopy, so a test expecting mark A compares
    // with kListed, and mark B with kCopy.
    std::uint32_t GetMarkAColor() override { return kListed; }
    std::uint32_t GetMarkBColor() override { return kCopy; }
    bool ShowRefDesLabels() override { return showRefDes; }
    int GetMaxRefDesLabelHeight() override { return maxRefDesHeight; }
    bool GetDisplayFlag() override { return false; }

    // Writable by the test; the getters read these at every call, so a change takes effect at the
    // next draw.
    bool showRefDes = true;
    int maxRefDesHeight = 0;
};

// The select tool's selection.
class FakeSelection : public model::SelectToolLinks {
public:
    // Returned by value, so a caller can walk its copy while selected changes.
    std::vector<DrawObj*> GetSelection(SelectTool*) override { return selected; }
    bool IsSelected(const DrawObj* obj) override
    {
        // Compares addresses, so a copy of a selected object does not count as selected.
        for (const DrawObj* s : selected) {
            if (s == obj)
                return true;
        }
        return false;
    }
    GenPoint GetAnchorPoint() override { return {}; }
    // Fixed answers: this is true even for an empty selection, and ApplyToSelection reports
    // success without changing an object.
    bool AllSelectedHaveLayer() override { return true; }
    bool ApplyToSelection(const DrawObj*) override { return true; }

    std::vector<DrawObj*> selected;
};

// The environment's prototypes.
class FakeDefaults : public model::DefaultObjects {
public:
    // A kind that was not set gives null. The map keeps ownership of the object it returns.
    DrawObj* GetDefaultObject(int kind) override
    {
        const auto found = objects.find(kind);
        return found == objects.end() ? nullptr : found->second.get();
    }
    // Takes ownership and files the object under its own kind, so obj must not be null. A second
    // object of the same kind deletes the first, and pointers to that one are then stale.
    void SetDefaultObject(DrawObj* obj) override { objects[obj->kind].reset(obj); }

    std::map<int, std::unique_ptr<DrawObj>> objects;
};

// The net manager's table of placed objects, filled directly.
class PlacedObjects : public NetMgr {
public:
    // Takes no ownership; the caller keeps the object alive for as long as the table is used.
    void Place(DrawObj* obj) { GetObjectHash().Add(obj); }
    bool BeginComponentDrag(DrawObj* copy, DrawObj* real, const GenPoint*) override
    {
        // Records copy and original as a pair and accepts the drag, so a test can check which copy
        // stood for which object.
        drags.emplace_back(copy, real);
        return true;
    }
    std::vector<std::pair<DrawObj*, DrawObj*>> drags;
};

// Top, Bottom and Board (system layers) and one inner layer, layer 1 current.
class TestLayers : public LayerMgr {
public:
    TestLayers() : LayerMgr(GenRect(0, 0, 100000000, 100000000))
    {
        // The second number is the system flag: ids 1 to 3 have it, id 4 does not. All four are
        // signal layers.
        for (const auto& [id, system] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 1}, std::pair{4, 0}})
            layers.push_back(new QenLayer(QenLayer::kSignal, system != 0, id));
        // The layers went straight into the base's list, so the state that goes with them is set
        // by hand.
        initialised = true;
        currentLayerId = 1;
    }
    ~TestLayers() override
    {
        // The constructor made these with new, so they are deleted here, last added first.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            delete *it;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

// A design with one layer set, a display, a selection and a pattern set; the instances a
// test makes are owned here and entered in the table of placed objects.
class PlacementFixture : public testing::Test {
protected:
    // Pad-style ids.
    static constexpr int kBothSides = 0;
    // These are ids in placement.padStyles, a separate set from the side modes of the same names
    // in QenPadStyle; SetUp pairs them.
    static constexpr int kTopOnly = 1;
    static constexpr int kBottomOnly = 2;
    static constexpr int kPadSize = 50000;

    void SetUp() override
    {
        workspace = GenRect(0, 0, 100000000, 100000000);
        design.workspace = &workspace;
        design.layers = &layers;
        design.nets = &nets;
        ASSERT_TRUE(textStyles.InitWithBuiltInStyle(new testsupport::TestTextStyle("Default")));
        design.textStyles = &textStyles;
        testsupport::SetActiveDesign(&design);
        model::Active().display = &display;
        model::Active().defaults = &defaults;
        model::Editing().selectTool = &selection;
        // The document shares the design's layers and nets, so a lookup through either reaches the
        // same objects.
        document.UseLayerMgr(&layers);
        document.UseNetMgr(&nets);
        placement.document = &document;
        // Every style draws a rectangle on both sides.
        auto shape = std::make_unique<PadShapeObj>(0);
        shape->shapeType = 2;
        shape->width = kPadSize;
        shape->height = kPadSize;
        shape->SetName("RECT");
        // The shape is released only after Add has succeeded. On failure the assertion returns
        // early and the unique_ptr still frees it.
        ASSERT_TRUE(placement.padShapes.Add(shape.get()));
        (void)shape.release();
        AddPadStyle(kBothSides, QenPadStyle::kBothSides);
        AddPadStyle(kTopOnly, QenPadStyle::kTopOnly);
        AddPadStyle(kBottomOnly, QenPadStyle::kBottomOnly);
        // The counter outlasts a single test, so it is reset to keep partition names independent
        // of the tests run before.
        PartitionMgr::ResetNameCounter();
    }

    void TearDown() override
    {
        // The pointers to fixture members are withdrawn first; the instances are then destroyed
        // while their design is still the active one.
        model::Editing().selectTool = nullptr;
        model::Active().defaults = nullptr;
        model::Active().display = nullptr;
        instances.clear();
        testsupport::SetActiveDesign(nullptr);
    }

    // A failed assertion leaves only this helper and SetUp carries on, but gtest then skips the
    // test body because a fatal failure was recorded.
    void AddPadStyle(int id, int sideMode)
    {
        auto style = std::make_unique<QenPadStyle>(static_cast<short>(id));
        ASSERT_TRUE(style->SetValues(("S" + std::to_string(id)).c_str(), "", 0, kPadSize, kPadSize, sideMode, 0, 0, 0,
                                     false));
        ASSERT_TRUE(placement.padStyles.Add(style.get()));
        (void)style.release();
    }

    struct PadSpec {
        int x;
        int y;
        int style;
    };
    // Pads are numbered from 1 in list order, so the first PadSpec becomes pad 1 and the second
    // pad 2.
    std::unique_ptr<QenPatternGraphics> Graphics(const char* name, const std::vector<PadSpec>& pads)
    {
        auto graphics = std::make_unique<QenPatternGraphics>();
        graphics->name = name;
        int number = 1;
        for (const PadSpec& p : pads)
            graphics->AddPad(new QenPad(&placement, GenPoint(p.x, p.y), 0, p.style, number++));
        return graphics;
    }

    // A pattern whose graphics "STD" has pads at (-475000, -225000) and (475000, 225000),
    // so its extent is 1,000,000 by 500,000 about the origin, and whose graphics "ALT" has
    // them on the other diagonal. Orientations 1 and 3 show "ALT".
    int AddPattern(int style = kBothSides, int secondStyle = kBothSides)
    {
        const short id = placement.patterns.GetFreeId();
        auto pattern = std::make_unique<QenPattern>(id);
        pattern->SetName(("P" + std::to_string(id)).c_str());
        pattern->AddGraphics(Graphics("STD", {{-475000, -225000, style}, {475000, 225000, secondStyle}}).release());
        pattern->AddGraphics(Graphics("ALT", {{-475000, 225000, style}, {475000, -225000, secondStyle}}).release());
        pattern->SetOrientationGraphics(1, "ALT");
        pattern->SetOrientationGraphics(3, "ALT");
        pattern->currentGraphicsName = "STD";
        pattern->defaultGraphicsName = "STD";
        // Runs once both graphics are in. A pad centre at 475000 plus half of kPadSize, 25000,
        // reaches 500000, and 225000 plus 25000 reaches 250000.
        pattern->RecomputeExtents();
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(placement.patterns.Add(pattern.get()));
        (void)pattern.release();
        return id;
    }

    // A negative patternId makes a fresh pattern for this instance; pass an id to let several
    // instances share one.
    CompInstance* Make(const char* refDes, GenPoint at, int rotation = 0, std::uint8_t flip = 0, int patternId = -1)
    {
        if (patternId < 0)
            patternId = AddPattern();
        // Both position arguments get the same point, and a non-zero flip is passed together with
        // 2 in place of 1.
        instances.push_back(std::make_unique<CompInstance>(placement, refDes, at, at, "10k", rotation, 0, 0, patternId,
                                                           static_cast<std::int16_t>(flip ? 2 : 1), 1, flip));
        // Each instance has its own heap allocation, so this pointer and the returned one stay
        // valid when the vector grows.
        nets.Place(instances.back().get());
        return instances.back().get();
    }

    static Attr* MakeAttr(const char* name, const char* value)
    {
        Attr* attr = Attr::AttrWithStyle(0);
        attr->SetName(name);
        attr->SetValue(value);
        return attr;
    }

    static std::string ValueOf(const CompInstance& instance, const char* name)
    {
        const Attr* attr = instance.FindAttribute(name);
        // Lets a test tell a missing attribute from one with an empty value in a single
        // comparison.
        if (!attr)
            return "(none)";
        AString value;
        attr->GetValueString(&value);
        return value.GetString();
    }

    ActivePlacementDesign design;
    // The same object as design under another type, so what is added through placement belongs to
    // the active design. It must be declared after design.
    FakePlacementDesign& placement = design;
    GenRect workspace;
    TestLayers layers;
    StyleMgr textStyles{&design};
    modeltest::TestDesign document;
    FakeDisplay display;
    FakeDefaults defaults;
    FakeSelection selection;
    std::vector<std::unique_ptr<CompInstance>> instances;
    // Declared last: emptied (not deleting) before the instances go.
    PlacedObjects nets;
};

}  // namespace placementtest
