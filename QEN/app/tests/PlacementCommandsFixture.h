/*
 * Builds a small working design around a hand-written select tool, so that tests can run placement
 * commands through a real frame and look at the outcome. The fake tool keeps the selection as a
 * plain list, which the commands change and the tests read directly. The design puts that tool in
 * place of its own during initialisation, and the fixture then adds the outline, patterns and
 * components that instances need. The frame, the active design and the beep hook are installed
 * globally, so TearDown has to undo what SetUp installed.
 */
#pragma once

#include "QEN/app/HostKind.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/PadShapeObj.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/tools/Tool.h"
#include "cmn/tools/UndoMgr.h"
#include "platform/MessageBox.h"
#include "testsupport/ActiveContextWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace placementcmdtest {

// The select tool as the commands see it: a list in selection order.
class FakeSelectTool : public Tool, public model::SelectionLinks, public PlacementSelection {
public:
    FakeSelectTool() : Tool(kSelectTool) {}
    // Setting busy by hand makes the tool report an operation in progress, with no mouse input
    // needed.
    bool IsActive() const override { return busy; }
    int GetState() const override { return busy ? 3 : 0; }

    void SetObjectSelected(DrawObj* obj, bool selected, bool) override
    {
        if (selected)
            SelectObject(obj, false);
        else
            DeselectObject(obj);
    }
    int GetSelectionCount() override { return static_cast<int>(selected.size()); }
    void ClearSelection() override { DeselectAll(); }
    bool IsAligning() override { return false; }

    std::vector<DrawObj*> GetSelectedObjects() override { return selected; }
    // Selecting an object twice keeps its first position in the list and still returns true. The
    // second argument is ignored.
    bool SelectObject(DrawObj* obj, bool) override
    {
        if (std::find(selected.begin(), selected.end(), obj) == selected.end()) {
            selected.push_back(obj);
            obj->SetSelected(true);
        }
        return true;
    }
    // An object that is not in the list removes nothing, but its selected flag is cleared all the
    // same.
    void DeselectObject(DrawObj* obj) override
    {
        selected.erase(std::remove(selected.begin(), selected.end(), obj), selected.end());
        obj->SetSelected(false);
    }
    // Writes to the listed objects, so their pointers must still be live. The counter rises even
    // for an empty list, which lets a test prove that a command stopped before deselecting.
    void DeselectAll() override
    {
        for (DrawObj* obj : selected)
            obj->SetSelected(false);
        selected.clear();
        ++deselectAllCalls;
    }
    void UpdateSelectionState() override {}

    // Borrowed pointers: the tool never deletes what it lists.
    std::vector<DrawObj*> selected;
    int deselectAllCalls = 0;
    bool busy = false;
};

// A design whose select tool is the test's, in place of the one the design makes.
class CommandDesign : public QenDesign {
public:
    explicit CommandDesign(Tool* tool) : testTool(tool) {}
    // The tool belongs to the test, so the pointer is cleared before the base destructor can see
    // it.
    ~CommandDesign() override { selectTool = nullptr; }
    bool InitDesign(int commandId)
    {
        const bool made = QenDesign::InitDesign(commandId);
        Tool* own = selectTool;
        selectTool = testTool;
        // The test's tool becomes current before the design's own is deleted, so the deleted tool
        // is not left as the current one.
        SetCurrentTool(testTool, commandId);
        delete own;
        return made;
    }

private:
    // Not owned; it must outlive the design.
    Tool* testTool;
};

// The beep hook is a lambda without captures, so it needs a counter it can reach without the
// fixture.
inline int& BeepCount()
{
    static int count = 0;
    return count;
}

// A design of the PCB editor with a 10 mm board, two patterns and a frame.
class PlacementCommandsFixture : public ::testing::Test {
protected:
    static constexpr int kPadSize = 50000;
    static constexpr int kBoard = 1000000000 / 100;  // 10,000,000: 100 mm

    void SetUp() override
    {
        fonts.UseFontFolder();
        AMainFrame::Set(&frame);
        SetHostKind("PCB");
        previousBeep = platform::SetBeepHook([] { ++BeepCount(); });
        BeepCount() = 0;
        design = std::make_unique<CommandDesign>(&selectTool);
        testsupport::SetActiveDesign(design.get());
        // A failure here ends SetUp and skips the test body, but TearDown still runs and finds the
        // design already made.
        ASSERT_TRUE(design->InitDesign(qencmd::kSelectTool));
        design->SetCurrentTool(&selectTool, qencmd::kSelectTool);
        for (const GenPoint& p : {GenPoint(0, 0), GenPoint(kBoard, 0), GenPoint(kBoard, kBoard), GenPoint(0, kBoard)})
            design->GetBoardOutline().AddPoint(&p);
        widePattern = AddPatternAgain();
        capPattern = AddPattern(100000, 0);
        partId = AddComponent("PART");
        capId = AddComponent("CAP");
    }

    // The pad shape and style of every pattern, and the wide pattern.
    int AddPatternAgain()
    {
        auto shape = std::make_unique<PadShapeObj>(1);
        shape->shapeType = 2;
        shape->width = kPadSize;
        shape->height = kPadSize;
        shape->SetName("RECT");
        // Ownership passes to the set: the smart pointer lets go after Add, so it does not delete
        // an object the set still refers to.
        EXPECT_TRUE(design->GetPadShapeSet().Add(shape.get()));
        (void)shape.release();
        auto style = std::make_unique<QenPadStyle>(1);
        EXPECT_TRUE(style->SetValues("S0", "", 0, kPadSize, kPadSize, QenPadStyle::kBothSides, 0, 0, 0, false));
        EXPECT_TRUE(design->GetPadStyleSet().Add(style.get()));
        (void)style.release();
        // The pads are 50,000 square, so each half adds 25,000: 475,000 + 25,000 and 225,000 +
        // 25,000 give a box of 1,000,000 by 500,000 around the location.
        return AddPattern(475000, 225000);
    }

    void TearDown() override
    {
        // Empties the list without touching the objects or the call counter, so no pointer
        // outlives the design's instances.
        selectTool.selected.clear();
        design->SetCurrentTool(&selectTool, qencmd::kSelectTool);
        design.reset();
        testsupport::SetActiveDesign(nullptr);
        platform::SetBeepHook(previousBeep);
        AMainFrame::Set(nullptr);
    }

    // A pattern with two pads at (-dx, -dy) and (dx, dy).
    int AddPattern(int dx, int dy)
    {
        const short id = design->GetPatternSet().GetFreeId();
        auto pattern = std::make_unique<QenPattern>(id);
        pattern->SetName(("P" + std::to_string(id)).c_str());
        auto graphics = std::make_unique<QenPatternGraphics>();
        graphics->name = "STD";
        graphics->AddPad(new QenPad(design.get(), GenPoint(-dx, -dy), 0, 1, 1));
        graphics->AddPad(new QenPad(design.get(), GenPoint(dx, dy), 0, 1, 2));
        pattern->AddGraphics(graphics.release());
        // Both names must match the graphics added above, and the extents are computed only after
        // the pads and names are set.
        pattern->currentGraphicsName = "STD";
        pattern->defaultGraphicsName = "STD";
        pattern->RecomputeExtents();
        EXPECT_TRUE(design->GetPatternSet().Add(pattern.get()));
        (void)pattern.release();
        return id;
    }

    int AddComponent(const char* name)
    {
        const short id = design->GetComponentSet().GetFreeId();
        auto component = std::make_unique<QenComponent>(id);
        component->SetName(name);
        EXPECT_TRUE(design->GetComponentSet().Add(component.get()));
        (void)component.release();
        return id;
    }

    // A pattern or component id of 0 stands for the wide pattern or PART. Angles are in tenths of
    // a degree, so 900 is a quarter turn. The net manager takes the instance; the returned pointer
    // is good only until a command replaces it.
    CompInstance* Place(const char* refDes, GenPoint at, int rotation = 0, std::uint8_t flip = 0, int patternId = 0,
                        int componentId = 0, const char* value = "")
    {
        auto* instance = new CompInstance(*design, refDes, at, at, value, rotation, 0, 0,
                                          patternId ? patternId : widePattern, static_cast<std::int16_t>(flip ? 2 : 1),
                                          componentId ? componentId : partId, flip);
        EXPECT_TRUE(design->GetNetMgr()->AddObject(instance, 1, 1)) << refDes;
        return instance;
    }

    // Gives null both for an unknown name and for an object of another kind. Call it again after a
    // command or an undo instead of keeping the pointer.
    CompInstance* Find(const char* refDes)
    {
        DrawObj* obj = design->GetNetMgr()->FindPlacedObject(refDes);
        return obj && obj->kind == VaskoObj::kCompInstance ? static_cast<CompInstance*>(obj) : nullptr;
    }

    UndoMgr& Undo() { return *dynamic_cast<UndoMgr*>(design->GetNetMgr()->GetUndoRecorder()); }

    // Expects the list to hold nothing but component instances, because the cast is unchecked.
    std::vector<std::string> SelectedNames()
    {
        std::vector<std::string> names;
        for (DrawObj* obj : selectTool.selected)
            names.push_back(static_cast<CompInstance*>(obj)->GetRefDes().GetString());
        return names;
    }

    testsupport::StrokeFontFolder fonts;
    QenMainFrame frame;
    FakeSelectTool selectTool;
    std::unique_ptr<CommandDesign> design;
    platform::BeepHook previousBeep = nullptr;
    // Ids are valid only in the design that issued them; a test that builds another design must
    // add its own.
    int widePattern = 0;
    int capPattern = 0;
    int partId = 0;
    int capId = 0;
};

}  // namespace placementcmdtest
