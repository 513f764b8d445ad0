/*
 * Drives the select tool's copy, cut, paste and import against a design that keeps what it is
 * given in memory. Copies read the tool's selection into a Held record, and pastes and imports
 * build new blocks from that record, so a cut can feed a later paste. A paste leaves its objects
 * selected and its undo step open until a click places them or an abort takes them back; tests
 * that stop halfway therefore abort before they end. Refusals are switched on by flags and show up
 * as message captions or beeps.
 */
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/tools/TransferDesign.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "platform/MessageBox.h"
#include "testsupport/ActiveContextWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seltest {
namespace {

int g_beeps = 0;

// A block of another object kind.
class KindBlock : public Block {
public:
    KindBlock(const char* name, int kindCode, const GenRect& rect, int layer) : Block(name, rect, layer)
    {
        // The kind is a member of the base and not one of its constructor's arguments, so it is
        // set once the base is built.
        kind = kindCode;
    }
    KindBlock(const KindBlock&) = default;
    DrawObj* Clone() override { return new KindBlock(*this); }
};

// What the clipboard of the test design holds: copies of the copied blocks, the anchor
// and the extent.
struct Held {
    // These four lists run in parallel: index i in each describes the same block. Hold appends to
    // all four, and Give relies on their equal length.
    std::vector<std::string> labels;
    std::vector<GenRect> boxes;
    std::vector<int> layers;
    std::vector<int> kinds;
    GenPoint anchor;
    GenRect extent;
};

// The design's transfers: a copy keeps the selected blocks, a paste or an import gives
// new blocks of what was kept (or of what a test put there), at the kept anchor.
class TransferTestDesign : public testsupport::FakeDesign, public tools::TransferDesign {
public:
    bool CopyToClipboard(const GenRect& outline, const GenPoint* refPoint) override
    {
        return Keep("clipboard", outline, refPoint);
    }
    bool CopyToFile(const GenRect& outline, const GenPoint* refPoint, int target) override
    {
        // The target goes into the logged name, so "file 3" proves both which call was made and
        // which target arrived.
        return Keep("file " + std::to_string(target), outline, refPoint);
    }
    bool Export(const GenRect& outline, const GenPoint* refPoint, int target) override
    {
        return Keep("export " + std::to_string(target), outline, refPoint);
    }
    // The last argument is ignored here, so objects dropped for their layer in the tests were
    // dropped by the tool and not by this design.
    bool PasteToList(GenPoint* anchor, GenRect* extent, VaskoSList* objects, bool) override
    {
        calls.push_back("paste");
        return Give(anchor, extent, objects);
    }
    bool ImportToList(const char* path, GenPoint* anchor, GenRect* extent, VaskoSList* objects) override
    {
        calls.push_back(std::string("import ") + path);
        return Give(anchor, extent, objects);
    }
    DrawObj* ReadPictureFile(const char* path) override
    {
        // Logged before the readable check, so an attempt that fails is recorded too.
        calls.push_back(std::string("picture ") + path);
        if (!pictureReadable)
            return nullptr;
        // Each value is chosen to show the tool's own work: the odd width and height make the
        // centre fall between units, layer 7 is not the current layer, and the cleared display
        // flags make a visible picture the tool's doing.
        auto* picture = new KindBlock("picture", VaskoObj::kDrawMetaFile, GenRect(100, 200, 301, 401), 7);
        picture->displayFlags = 0;
        return picture;
    }
    void RefreshPastedTable(DrawObj* table) override { refreshed.push_back(static_cast<Block*>(table)->label); }

    void Hold(const char* label, const GenRect& box, int layer = 1, int kindCode = VaskoObj::kRoot)
    {
        held.labels.push_back(label);
        held.boxes.push_back(box);
        held.layers.push_back(layer);
        held.kinds.push_back(kindCode);
    }

    // Not owned. Keep reads the selection through it, so SetUp must set it before a copy is made.
    SelectTool* source = nullptr;
    bool refuse = false;
    bool pictureReadable = true;
    Held held;
    std::vector<std::string> calls;
    std::vector<GenRect> outlines;
    std::vector<GenPoint> refPoints;
    std::vector<std::string> refreshed;

private:
    bool Keep(const std::string& call, const GenRect& outline, const GenPoint* refPoint)
    {
        calls.push_back(call);
        outlines.push_back(outline);
        // A missing reference point is logged as (-1, -1), which keeps refPoints in step with
        // calls and outlines.
        refPoints.push_back(refPoint ? *refPoint : GenPoint(-1, -1));
        // A refusal comes after the request is logged but before held is replaced, so the earlier
        // contents survive it.
        if (refuse)
            return false;
        held = Held();
        // The selection is read at the moment of the call. An object the tool leaves out of a
        // copy, such as a fixed one in a cut, must be out of the selection by then.
        for (DrawObj* obj : source->selection.GetMembers()) {
            // The cast is unchecked, so tests may select nothing but Block objects.
            const auto* block = static_cast<const Block*>(obj);
            Hold(block->label.c_str(), block->box, block->layerId, block->kind);
        }
        // Without a reference point the corner (x1, y1) of the outline serves as anchor.
        held.anchor = refPoint ? *refPoint : GenPoint(outline.x1, outline.y1);
        held.extent = outline;
        return true;
    }
    bool Give(GenPoint* anchor, GenRect* extent, VaskoSList* objects)
    {
        if (refuse)
            return false;
        for (std::size_t i = 0; i < held.labels.size(); ++i) {
            auto* block = new KindBlock(held.labels[i].c_str(), held.kinds[i], held.boxes[i], held.layers[i]);
            // The blocks are handed over fixed on purpose, so that a test can see the tool free
            // them.
            block->SetFixed(1);
            objects->Add(block);
        }
        *anchor = held.anchor;
        *extent = held.extent;
        // Having nothing to give still counts as success; the tool has to notice the empty list
        // itself.
        return true;
    }
};

class Clipboard : public tools::TransferClipboard {
public:
    bool HasData() override { return holdsData; }
    bool holdsData = true;
};

class SelToolTransferTest : public SelToolTest {
protected:
    void SetUp() override
    {
        SelToolTest::SetUp();
        // The design gets the fixture's own parts before it becomes the active one, so the
        // transfers work on the same nets and layers the tests look at.
        HandParts(transfer, layers, nets, grid, observers, eco);
        transfer.selectTool = &tool;
        transfer.source = &tool;
        testsupport::SetActiveDesign(&transfer);
        tools::TransferClipboard::Set(&clipboard);
        previousBeep = platform::SetBeepHook([] { ++g_beeps; });
        g_beeps = 0;
    }
    void TearDown() override
    {
        SelToolTest::TearDown();
        // The clipboard is a member of this fixture and goes away with it, so the global pointer
        // to it is cleared first.
        tools::TransferClipboard::Set(nullptr);
        platform::SetBeepHook(previousBeep);
        // The busy depth is global; a wait cursor left open by one test would make the idle check
        // of the next one fail.
        while (ACursor::GetBusyDepth() > 0)
            ACursor::EndWaitCursor();
    }

    void Select(std::initializer_list<DrawObj*> objects)
    {
        for (DrawObj* obj : objects)
            tool.SetObjectSelected(obj, false, static_cast<DrawObj*>(nullptr));
        model::DrawPort* port = model::DrawPort::Current();
        port->BeginDraw();
        tool.UpdateSelectionState();
        port->EndDraw();
    }
    bool Key(int virtualKey, std::uint32_t modifiers)
    {
        KeyEvent event(virtualKey, 1, 0);
        // The constructor is not given the modifiers, so they are set before the event reaches the
        // tool.
        event.modifiers = modifiers;
        return tool.OnKeyDown(event);
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> out;
        for (DrawObj* obj : Selected())
            out.push_back(static_cast<Block*>(obj)->label);
        return out;
    }
    // The caption of every message box shown, "Error <id>".
    std::vector<std::string> Messages()
    {
        // Collects the boxes of the whole test so far, not those since the last call, so a test
        // with two refusals sees two captions.
        std::vector<std::string> out;
        for (const auto& shown : boxes.Boxes())
            out.push_back(shown.request.caption);
        return out;
    }
    // Leaves the paste's state as the tool's invariants expect.
    void ExpectIdleWithoutStep()
    {
        EXPECT_EQ(tool.GetState(), SelectTool::kIdle);
        EXPECT_FALSE(nets.IsRecordingUndo());
        // A paste or import that gives up must also have closed its wait cursor.
        EXPECT_EQ(ACursor::GetBusyDepth(), 0);
    }

    TransferTestDesign transfer;
    Clipboard clipboard;
    platform::BeepHook previousBeep = nullptr;
};

// ---------------------------------------------------------------------------------------
// Copy, copy to a file, export, cut.

TEST_F(SelToolTransferTest, CopiesHandTheDesignTheOutlineAndTheReferencePointAndChangeNothing)
{
    Block* a = Place("A", GenRect(100, 100, 200, 200));
    Block* b = Place("B", GenRect(400, 300, 500, 400));
    Select({a, b});
    ASSERT_TRUE(tool.refPoint);
    const GenPoint ref = *tool.refPoint;

    // Going through the command number shows that 2164 ends in the same clipboard copy as
    // CopySelection.
    EXPECT_TRUE(tool.OnCommand(2164));
    EXPECT_TRUE(tool.CopySelectionToFile(3));
    EXPECT_TRUE(tool.ExportSelection(4));
    EXPECT_EQ(transfer.calls, (std::vector<std::string>{"clipboard", "file 3", "export 4"}));
    for (std::size_t i = 0; i < transfer.outlines.size(); ++i) {
        // The outline spans both blocks: the smaller corner comes from A at (100, 100), the larger
        // one from B at (500, 400).
        EXPECT_EQ(transfer.outlines[i], GenRect(100, 100, 500, 400)) << i;
        EXPECT_EQ(transfer.refPoints[i], ref) << i;
    }
    EXPECT_EQ(transfer.held.labels, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{a, b}));
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SelToolTransferTest, ARefusedOrImpossibleCopyChangesNothing)
{
    Block* a = Place("A", GenRect(100, 100, 200, 200));
    Block* owner = Place("O", GenRect(600, 600, 700, 700));
    // With nothing selected the copy fails quietly: no answer is scripted for a box, and the
    // design is not called.
    EXPECT_FALSE(tool.CopySelection()) << "nothing selected";
    EXPECT_FALSE(tool.ExportSelection(1));
    EXPECT_TRUE(transfer.calls.empty());

    Select({a});
    transfer.refuse = true;
    // One answer for each of the two refused copies that follow.
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(tool.CopySelection());
    EXPECT_FALSE(tool.CopySelectionToFile(1));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error 5146", "Error 5146"}));
    transfer.refuse = false;

    // A part of an owner may not be copied on its own: a beep, and the design is not asked.
    tool.Deselect(false, true, nullptr);
    // A stands in for a part by being entered with an owner, although it was placed as an object
    // of its own.
    tool.selection.Add(a, owner);
    a->SetSelected(true);
    transfer.calls.clear();
    EXPECT_FALSE(tool.CopySelection());
    EXPECT_FALSE(tool.CopySelectionToFile(2));
    // The counter has run since SetUp, so a total of 2 also shows that the empty selection and the
    // design's refusals above did not beep.
    EXPECT_EQ(g_beeps, 2);
    EXPECT_TRUE(transfer.calls.empty());
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a});
}

TEST_F(SelToolTransferTest, CutCopiesThenDeletesTheFreeObjectsInOneUndoStep)
{
    Block* a = Place("A", GenRect(100, 100, 200, 200));
    Block* b = Place("B", GenRect(400, 300, 500, 400));
    Block* fixed = Place("F", GenRect(700, 700, 800, 800));
    fixed->SetFixed(1);
    Select({a, b, fixed});

    EXPECT_TRUE(tool.CutSelection()) << "the copy was made and the objects deleted";
    // Keep recorded the selection during the call, so F had already been set aside when the design
    // was asked.
    EXPECT_EQ(transfer.held.labels, (std::vector<std::string>{"A", "B"})) << "the fixed object is not copied";
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("B"), nullptr);
    EXPECT_EQ(Find("F"), fixed);
    // The fixed object is selected again, or still, once the cut is over.
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{fixed});
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    CheckInvariants();

    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    // Undo returns the same objects, so a cut may not free them while its step exists.
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Find("B"), b);
}

TEST_F(SelToolTransferTest, ACutWhoseCopyIsRefusedDeletesNothing)
{
    Block* a = Place("A", GenRect(100, 100, 200, 200));
    Select({a});
    transfer.refuse = true;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(tool.CutSelection());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error 5146"});
    // The delete depends on the copy's success; otherwise a refused copy would lose the objects
    // for good.
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{a});
    EXPECT_FALSE(nets.Undo().CanUndo());
}

TEST_F(SelToolTransferTest, CtrlXCAndVActInIdleAndVOnlyWhileTheClipboardHoldsData)
{
    Block* a = Place("A", GenRect(100, 100, 200, 200));
    Select({a});
    EXPECT_TRUE(Key('C', KeyEvent::kCtrl));
    EXPECT_EQ(transfer.calls, std::vector<std::string>{"clipboard"});
    // Ctrl must be the sole modifier; the key is reported as not handled, which leaves it for
    // others.
    EXPECT_FALSE(Key('C', KeyEvent::kCtrl | KeyEvent::kShift)) << "Ctrl+Shift+C is no transfer key";
    EXPECT_FALSE(Key('V', 0));

    clipboard.holdsData = false;
    EXPECT_FALSE(Key('V', KeyEvent::kCtrl));
    // The one call is still the copy above, so the empty clipboard was noticed before the design
    // was asked.
    EXPECT_EQ(transfer.calls.size(), 1u);

    EXPECT_TRUE(Key('X', KeyEvent::kCtrl));
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    EXPECT_TRUE(Selected().empty());

    clipboard.holdsData = true;
    EXPECT_TRUE(Key('V', KeyEvent::kCtrl));
    EXPECT_EQ(tool.GetState(), SelectTool::kPastePending);
    // This "A" is a new block built from what the cut stored, not the object that was cut.
    EXPECT_EQ(Labels(), std::vector<std::string>{"A"});

    // Cleared so that the check below sees calls made while the paste is pending and no earlier
    // ones.
    transfer.calls.clear();
    EXPECT_FALSE(Key('C', KeyEvent::kCtrl)) << "not in Idle";
    EXPECT_FALSE(Key('V', KeyEvent::kCtrl));
    EXPECT_TRUE(transfer.calls.empty());
    // Closes the undo step the pending paste holds open.
    tool.AbortAction();
}

// ---------------------------------------------------------------------------------------
// Paste and its placement.

TEST_F(SelToolTransferTest, APasteIsPlacedByAClickAndADragAsOneUndoStep)
{
    Block* old = Place("old", GenRect(800, 800, 900, 900));
    Select({old});
    transfer.Hold("P", GenRect(200, 200, 300, 300));
    transfer.Hold("Q", GenRect(300, 200, 400, 250), 2);
    transfer.held.anchor = GenPoint(200, 200);
    transfer.held.extent = GenRect(200, 200, 400, 300);
    // Drops notifications caused by selecting the old block, so the list below holds those of the
    // paste alone.
    listener.all.clear();

    EXPECT_TRUE(tool.Paste(true));
    EXPECT_EQ(tool.GetState(), SelectTool::kPastePending);
    EXPECT_FALSE(old->IsSelected()) << "the paste replaces the selection";
    // One single false is expected: letting go of the old block notifies the listener, and the
    // pasted blocks add nothing.
    EXPECT_EQ(listener.all, std::vector<bool>{false});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"P", "Q"}));
    EXPECT_TRUE(nets.IsRecordingUndo()) << "the step stays open for the placement";
    EXPECT_EQ(ObjectCount(), 1) << "pasted objects are not yet in the design";
    for (DrawObj* obj : Selected())
        EXPECT_EQ(obj->GetFixedState(), 0) << "pasted objects are free";

    // The anchor (200, 200) goes to the pressed point (400, 300) and is dragged on to (600, 300).
    // The whole shift is 400 across and 100 up the axis, so P goes from (200, 200) to (600, 300)
    // and Q from (300, 200) to (700, 300).
    Press(400, 300);
    MoveTo(600, 300);
    Release(600, 300);
    CheckInvariants();
    EXPECT_FALSE(nets.IsRecordingUndo());
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    ASSERT_NE(Find("P"), nullptr);
    EXPECT_EQ(Find("P")->box, GenRect(600, 300, 700, 400));
    EXPECT_EQ(Find("Q")->box, GenRect(700, 300, 800, 350));
    EXPECT_EQ(Find("Q")->layerId, 2) << "a paste with the layer check keeps the layers";

    // The placed blocks are still selected, and undo is about to remove them.
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(Find("P"), nullptr);
    EXPECT_EQ(Find("Q"), nullptr);
    EXPECT_EQ(Find("old"), old);
}

TEST_F(SelToolTransferTest, TheRightButtonWhilePendingTakesThePasteBack)
{
    transfer.Hold("P", GenRect(200, 200, 300, 300));
    transfer.held.extent = GenRect(200, 200, 300, 300);
    ASSERT_TRUE(tool.Paste(true));
    view.OnRButtonDown(DevX(500), DevY(500));
    view.OnRButtonUp(DevX(500), DevY(500));
    CheckInvariants();
    ExpectIdleWithoutStep();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(ObjectCount(), 0);
    // The block never entered the nets, so the tool has to delete it itself when the paste is
    // given up.
    EXPECT_EQ(Block::Deletions(), 1);
    EXPECT_FALSE(nets.Undo().CanUndo()) << "no empty step remains";
}

TEST_F(SelToolTransferTest, APasteWhilePastedObjectsWaitChangesNothing)
{
    transfer.Hold("P", GenRect(200, 200, 300, 300));
    transfer.held.extent = GenRect(200, 200, 300, 300);
    ASSERT_TRUE(tool.Paste(true));
    const std::vector<DrawObj*> waiting = Selected();
    // All three calls report success although they do nothing, so the result alone does not tell
    // that a paste took place.
    EXPECT_TRUE(tool.Paste(true));
    EXPECT_TRUE(tool.PasteFromClipboard());
    EXPECT_TRUE(tool.ImportFile("more.dat"));
    EXPECT_EQ(transfer.calls, std::vector<std::string>{"paste"});
    EXPECT_EQ(Selected(), waiting);
    EXPECT_EQ(tool.GetState(), SelectTool::kPastePending);
    // PasteFromClipboard would have set this flag had it gone through, which shows it stopped
    // before doing so.
    EXPECT_FALSE(tool.pasteDone);
    tool.AbortAction();
    EXPECT_FALSE(nets.IsRecordingUndo());
}

TEST_F(SelToolTransferTest, AFailedPasteTakesItsStepBackWithItsMessage)
{
    struct Case {
        const char* what;
        bool refuse;
        std::vector<int> layers;
        const char* message;
        int deleted;
    };
    // The deletion counts tell how far each paste came. A refusal creates no block despite the
    // layer listed, an empty list has none to delete, and the blocks on layers 9 and 0 are created
    // and then both dropped.
    const Case kCases[] = {
        {"the design refuses", true, {1}, "Error 5146", 0},
        {"nothing to paste", false, {}, "Error 5147", 0},
        {"no object on a known layer", false, {9, 0}, "Error 5148", 2},
    };
    for (const Case& c : kCases) {
        transfer.held = Held();
        for (int layer : c.layers)
            transfer.Hold("P", GenRect(200, 200, 300, 300), layer);
        transfer.refuse = c.refuse;
        // The counter spans the loop, so it starts over for each case.
        Block::Deletions() = 0;
        // A script of its own for each case makes the box count cover that case alone.
        testsupport::ScriptedMessageBox shown;
        shown.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_FALSE(tool.Paste(true)) << c.what;
        ASSERT_EQ(shown.Boxes().size(), 1u) << c.what;
        EXPECT_EQ(shown.Boxes()[0].request.caption, c.message) << c.what;
        ExpectIdleWithoutStep();
        EXPECT_TRUE(Selected().empty()) << c.what;
        EXPECT_EQ(Block::Deletions(), c.deleted) << c.what;
        EXPECT_FALSE(nets.Undo().CanUndo()) << c.what;
    }
}

TEST_F(SelToolTransferTest, TheLayerCheckKeepsDocumentObjectsAndPlainPastesGoToTheCurrentLayer)
{
    // Two objects lie on the unknown layer 9. The plain block is dropped, while the picture is
    // kept for its kind. The table lies on the known layer 2 and passes the check anyway.
    transfer.Hold("lost", GenRect(200, 200, 300, 300), 9);
    transfer.Hold("picture", GenRect(300, 200, 400, 300), 9, VaskoObj::kDrawMetaFile);
    transfer.Hold("table", GenRect(400, 200, 500, 300), 2, VaskoObj::kDrawTable);
    transfer.held.anchor = GenPoint(200, 200);
    transfer.held.extent = GenRect(200, 200, 500, 300);

    ASSERT_TRUE(tool.Paste(true));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"picture", "table"}));
    // One table came in, so one refresh is expected; the picture needs none.
    EXPECT_EQ(transfer.refreshed, std::vector<std::string>{"table"});
    // Aborting leaves held as it was, so the next paste gives the same three objects.
    tool.AbortAction();

    // From the clipboard command nothing is dropped, and the placed objects go to the
    // current layer (1).
    ASSERT_TRUE(tool.PasteFromClipboard());
    EXPECT_TRUE(tool.pasteDone);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"lost", "picture", "table"}));
    // The click falls on the anchor, so the objects are placed without being shifted and just the
    // layer is at stake.
    Press(200, 200);
    Release(200, 200);
    CheckInvariants();
    for (const char* label : {"lost", "picture", "table"}) {
        Block* placed = Find(label);
        ASSERT_NE(placed, nullptr) << label;
        // Even the table, whose layer 2 is known, moves to layer 1.
        EXPECT_EQ(placed->layerId, 1) << label;
    }
    // The flag lasts from the clipboard paste until its placement and must not reach the next
    // paste.
    EXPECT_FALSE(tool.pasteDone);
}

// ---------------------------------------------------------------------------------------
// Import.

TEST_F(SelToolTransferTest, APictureFileIsImportedAsOnePlacedPicture)
{
    // Differs from the picture's own layer 7, so finding 2 later proves that the tool moved it.
    layers.SetCurrentLayer(2, 0);
    // The two names cover both picture extensions and show that upper and lower case count alike.
    for (const char* path : {"logo.emf", "logo.WMF"}) {
        transfer.calls.clear();
        ASSERT_TRUE(tool.ImportFile(path)) << path;
        EXPECT_EQ(transfer.calls, std::vector<std::string>{std::string("picture ") + path});
        ASSERT_EQ(Labels(), std::vector<std::string>{"picture"}) << path;
        DrawObj* picture = Selected().front();
        EXPECT_EQ(tool.GetState(), SelectTool::kPastePending);
        EXPECT_TRUE(picture->IsSelected());
        EXPECT_EQ(picture->GetVisibility(), 1) << "shown";
        EXPECT_EQ(picture->layerId, 2) << "on the current layer";
        EXPECT_EQ(tool.pasteExtent, GenRect(100, 200, 301, 401));
        // The exact centre is (200.5, 300.5), from (100 + 301) / 2 and (200 + 401) / 2; the halves
        // are dropped.
        EXPECT_EQ(tool.prevPickPoint, GenPoint(200, 300)) << "anchored at its centre";
        EXPECT_TRUE(nets.IsRecordingUndo());
        // Back to idle, since an import while objects wait for placement is ignored.
        tool.AbortAction();
    }

    ASSERT_TRUE(tool.ImportFile("logo.emf"));
    Press(500, 500);
    Release(500, 500);
    CheckInvariants();
    EXPECT_NE(Find("picture"), nullptr);
    // The two aborted imports above left no step behind, so the placed picture accounts for the
    // only one.
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    transfer.pictureReadable = false;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(tool.ImportFile("broken.emf"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error 55252"});
    ExpectIdleWithoutStep();
    EXPECT_TRUE(Selected().empty());
    // The failed import opened a step and took it back, leaving the count where it was.
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
}

TEST_F(SelToolTransferTest, OtherFilesAreReadByTheDesignAndDropEveryObjectOfAnUnknownLayer)
{
    transfer.Hold("A", GenRect(200, 200, 300, 300), 1);
    transfer.Hold("picture", GenRect(300, 200, 400, 300), 9, VaskoObj::kDrawMetaFile);
    transfer.held.anchor = GenPoint(250, 250);
    transfer.held.extent = GenRect(200, 200, 400, 300);

    // The folder name contains ".emf" but the file ends in ".blk", so the choice of reader must
    // rest on the end of the path.
    ASSERT_TRUE(tool.ImportFile("/designs/v1.emf.d/part.blk"));
    EXPECT_EQ(transfer.calls, std::vector<std::string>{"import /designs/v1.emf.d/part.blk"});
    // The picture on layer 9 is dropped here, although Paste(true) keeps one in the same place.
    EXPECT_EQ(Labels(), std::vector<std::string>{"A"}) << "no exception for pictures";
    // The anchor comes from the design as given, not from a computed centre, which would be (300,
    // 250).
    EXPECT_EQ(tool.prevPickPoint, GenPoint(250, 250));
    tool.AbortAction();

    transfer.refuse = true;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(tool.ImportFile("part.blk"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error 5146"});
    ExpectIdleWithoutStep();
}

}  // namespace
}  // namespace seltest

namespace seltest {
namespace {

// A refused placement ends in a state of its own: the blocks are gone and the step is closed, yet
// the tool still waits to place another copy. Both ways out of that state have to lead back to
// idle.
TEST_F(SelToolTransferTest, APlacementRefusedAtTheWorkspaceEdgeWaitsForAnotherCopyAndEndsCleanly)
{
    transfer.Hold("P", GenRect(200, 200, 300, 300));
    transfer.held.anchor = GenPoint(200, 200);
    transfer.held.extent = GenRect(200, 200, 300, 300);
    for (const bool byTheRightButton : {true, false}) {
        ASSERT_TRUE(tool.Paste(true));
        Press(500, 500);
        // The box appears during the release, so its answer has to be ready before that.
        boxes.Answer(platform::MessageBoxChoice::Ok);
        // The anchor is the block's own corner, so a block 100 wide dropped at x 990 would reach
        // 1090.
        Release(990, 500);
        // The message list keeps growing over the two rounds, so the latest entry is the one of
        // this round.
        ASSERT_EQ(Messages().back(), "Error 5142");
        EXPECT_EQ(tool.GetState(), SelectTool::kRepeatPastePending);
        EXPECT_TRUE(Selected().empty());
        EXPECT_FALSE(nets.IsRecordingUndo()) << "the refused paste is taken back";
        if (byTheRightButton) {
            view.OnRButtonDown(DevX(500), DevY(500));
            view.OnRButtonUp(DevX(500), DevY(500));
        } else {
            // Aborting directly must leave the same state as the right button, which the common
            // checks below confirm.
            tool.AbortAction();
        }
        CheckInvariants();
        ExpectIdleWithoutStep();
        EXPECT_EQ(ObjectCount(), 0);
        EXPECT_FALSE(nets.Undo().CanUndo());
    }
}

}  // namespace
}  // namespace seltest
