#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/tools/DocumentLinks.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "testsupport/TextStyleStandIn.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Composite objects through the select tool, and the placement of listed objects.
namespace seltest {
namespace {

using framework::DialogInput;
using framework::ScriptedModalDriver;

// A block made of blocks: its parts are its own, outside the design's index.
class Composite : public Block {
public:
    Composite(std::string name, const GenRect& rect) : Block(std::move(name), rect) {}
    // The copy remembers the object it was made from, because callers name a part by its address
    // in that object. The source is the direct one: a copy of a copy points at the first copy, not
    // at the first original.
    Composite(const Composite& other)
        : Block(other),
          allowDelete(other.allowDelete),
          allowMove(other.allowMove),
          allowCopy(other.allowCopy),
          ownsMovedCopy(other.ownsMovedCopy),
          source(&other)
    {
        // Parts are cloned in the same order, so index i here and index i in the source stand for
        // the same part. OwnerForCopy and DropPart depend on this match. Sharing parts instead
        // would let an edit of the copy reach the original that undo brings back.
        for (const auto& part : other.parts)
            parts.push_back(std::make_unique<Block>(*part));
    }

    // The composite keeps ownership and the result is a borrowed pointer. It stays valid when more
    // parts are added, since a growing vector moves the unique_ptrs and not the blocks. The
    // composite's box is left as it was given.
    Block* AddPart(const char* name, const GenRect& rect)
    {
        parts.push_back(std::make_unique<Block>(name, rect));
        return parts.back().get();
    }
    DrawObj* Clone() override { return new Composite(*this); }
    // Hands out fresh copies, so the composite still holds its own parts after an explode and can
    // return whole on undo. The result is false when there are no parts.
    bool GetParts(std::vector<std::unique_ptr<DrawObj>>* out) override
    {
        out->clear();
        for (const auto& part : parts)
            out->push_back(std::make_unique<Block>(*part));
        return !parts.empty();
    }
    bool AllowsPartDelete(DrawObj*) override { return allowDelete; }
    bool AllowsPartCopy(DrawObj*) override { return allowCopy; }
    bool MayMovePart(DrawObj*) override { return allowMove; }
    // A copy of this owner that holds the moved copy in the part's place.
    DrawObj* OwnerForCopy(DrawObj* part, DrawObj* copy) override
    {
        // A null answer tells the caller that no owner can take the copy; the drag tests use it to
        // keep a part in place.
        if (!ownsMovedCopy)
            return nullptr;
        auto* owner = new Composite(*this);
        // The part is looked up by address among this object's parts, and the new owner's part at
        // that index is deleted and replaced by the copy, which the new owner then owns. With P1
        // dragged, index 0 receives the moved block and index 1 keeps the clone of P2.
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].get() == part)
                owner->parts[i].reset(static_cast<Block*>(copy));
        return owner;
    }
    void ComputeBoundingBox() override
    {
        // Without parts there is nothing to measure, so the box given at construction stays.
        if (parts.empty())
            return;
        // Starts from the first part and not from the old box, so the box can also shrink. With P1
        // moved to (300, 200)-(500, 400) and P2 at (400, 400)-(600, 600) the result is (300,
        // 200)-(600, 600); starting from the old box would keep the corner (100, 100).
        box = parts.front()->box;
        for (const auto& part : parts)
            box.Union(part->box);
    }
    DrawObj* MakeReplacement(DrawObj*, DrawObj* replacement) override
    {
        // Serves the removal of a part: with no replacement given, the result is a full copy that
        // still has the part, and DropPart then takes it out. An offered replacement part is
        // refused with null.
        return replacement ? nullptr : new Composite(*this);
    }
    void DropPart(DrawObj* part) override
    {
        // The replacement drops its copy of the source's part.
        const Composite* from = source ? source : this;
        // The address is searched in the source's list, while the erase works on this object's
        // list at the same index. Deleting P1 finds index 0 in the source and erases index 0 here,
        // which leaves P2; the source keeps both.
        for (std::size_t i = 0; i < from->parts.size(); ++i)
            if (from->parts[i].get() == part)
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<std::string> PartNames() const
    {
        std::vector<std::string> out;
        for (const auto& part : parts)
            out.push_back(part->label);
        return out;
    }

    std::vector<std::unique_ptr<Block>> parts;
    bool allowDelete = true;
    bool allowMove = true;
    bool allowCopy = true;
    // When false, OwnerForCopy returns null although MayMovePart may still allow the move.
    bool ownsMovedCopy = true;
    // Borrowed, and null for an object built from a name and a box. DropPart reads through it, so
    // the source has to be alive at that call.
    const Composite* source = nullptr;
};

class SelToolPartsTest : public SelToolTest {
protected:
    // Enters the composite before it has parts; tests add them afterwards to the object that is
    // already in the design. The given box should therefore cover the parts to come.
    Composite* PlaceComposite(const char* name, const GenRect& rect)
    {
        auto* composite = new Composite(name, rect);
        EXPECT_TRUE(nets.ReinsertObject(composite));
        return composite;
    }
    // Selects without a click, which is how a test reaches a part inside its owner. The object's
    // own flag and the selection's entry are set together because CheckInvariants expects every
    // member of the selection to be flagged. For a part, the owner has to be passed along.
    void SelectOnly(DrawObj* obj, DrawObj* owner = nullptr)
    {
        tool.Deselect(false, true, nullptr);
        obj->SetSelected(true);
        tool.selection.Add(obj, owner);
        tool.UpdateSelectionState();
    }
};

TEST_F(SelToolPartsTest, ExplodeReplacesACompositeByItsPartsInOneUndoStep)
{
    Composite* c = PlaceComposite("C", GenRect(100, 100, 400, 400));
    c->AddPart("P1", GenRect(100, 100, 200, 200));
    c->AddPart("P2", GenRect(300, 300, 400, 400));
    Block* plain = Place("A", GenRect(600, 600, 700, 700));
    // The point lies in P1 as well as in C, yet C is what gets selected, since its parts are not
    // in the locators.
    Click(150, 150);
    ASSERT_EQ(Selected(), std::vector<DrawObj*>{c});

    EXPECT_TRUE(tool.OnCommand(2301));
    EXPECT_EQ(Find("C"), nullptr);
    ASSERT_NE(Find("P1"), nullptr);
    ASSERT_NE(Find("P2"), nullptr);
    EXPECT_EQ(Find("P1")->box, GenRect(100, 100, 200, 200));
    EXPECT_TRUE(tool.selection.IsEmpty()) << "the parts are not selected";
    EXPECT_FALSE(Find("P1")->IsSelected());
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    nets.Undo().Undo(model::DrawPort::Current());
    // Pointer equality shows that undo returns the original composite and not a copy of it.
    EXPECT_EQ(Find("C"), c);
    EXPECT_EQ(Find("P1"), nullptr);
    EXPECT_EQ(ObjectCount(), 2);

    // An object without parts is no composite: exploding it keeps it.
    SelectOnly(plain);
    // The call still returns true when there was nothing to explode, so the checks that follow
    // look at the design and the selection instead.
    EXPECT_TRUE(tool.ExplodeSelection());
    EXPECT_EQ(Find("A"), plain);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{plain});
    EXPECT_EQ(ObjectCount(), 2);
}

// The dimension manager as explode sees it: what it was told, and whether the design
// still held the composite, or already its parts, at that moment.
class DimensionWatch : public model::DimensionLinks {
public:
    // The callback runs inside each logged call, so an entry shows the design at that moment of
    // the explode and not its final state.
    explicit DimensionWatch(std::function<std::string()> designState) : state(std::move(designState)) {}

    bool LinksOn() const override { return true; }
    void NoteMovedObject(DrawObj*) override {}
    bool NoteChangedObject(DrawObj* obj) override
    {
        log.push_back("note " + static_cast<Block*>(obj)->label + " " + state());
        return true;
    }
    bool CollectAttachedDimensions(bool ask) override
    {
        log.push_back(std::string("collect ") + (ask ? "asking " : "quietly ") + state());
        return true;
    }
    bool UpdateAttachedDimensions() override
    {
        log.push_back("update " + state());
        return true;
    }

    std::function<std::string()> state;
    std::vector<std::string> log;
};

TEST_F(SelToolPartsTest, ExplodeTellsTheDimensionsAttachedToACompositeBeforeItLeavesAndUpdatesThemAfter)
{
    Composite* c = PlaceComposite("C", GenRect(100, 100, 400, 400));
    c->AddPart("P1", GenRect(100, 100, 200, 200));
    c->AddPart("P2", GenRect(300, 300, 400, 400));
    // A dimension measures the composite from its anchor 0.
    ASSERT_TRUE(c->AddDimensionLink(3, 0));
    // P1 alone stands for the parts in this description. The suffix about the step appears while
    // the net manager is recording undo.
    DimensionWatch watch([this] {
        std::string where = Find("C") ? "(C in design" : "(C out";
        where += Find("P1") ? ", parts in" : ", parts out";
        return where + (nets.IsRecordingUndo() ? ", in the step)" : ")");
    });
    design.dimensions = &watch;
    SelectOnly(c);

    EXPECT_TRUE(tool.ExplodeSelection());
    // The design holds a borrowed pointer to a local object, so it is cleared before that object
    // goes out of scope.
    design.dimensions = nullptr;
    // The first two entries lack the step suffix: the note and the collection come before the undo
    // step opens, while C can still be found. The update comes inside the step, once the parts
    // have taken C's place.
    EXPECT_EQ(watch.log, (std::vector<std::string>{"note C (C in design, parts out)",
                                                   "collect quietly (C in design, parts out)",
                                                   "update (C out, parts in, in the step)"}));
    EXPECT_EQ(Find("C"), nullptr);
    EXPECT_NE(Find("P2"), nullptr);
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
}

// OUT ends at 1000, the limit of the workspace, and that is enough to keep the composite whole. P1
// would fit and comes first in the list, so finding it in the design would reveal a half-done
// explode.
TEST_F(SelToolPartsTest, ACompositeWhosePartsWouldLeaveTheWorkspaceStaysWhole)
{
    Composite* c = PlaceComposite("C", GenRect(100, 100, 400, 400));
    c->AddPart("P1", GenRect(100, 100, 200, 200));
    c->AddPart("OUT", GenRect(900, 900, 1000, 1000));
    SelectOnly(c);
    // The answer is queued before the call, because the message box appears during the explode.
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(tool.ExplodeSelection());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5142"), std::string::npos);
    EXPECT_EQ(Find("C"), c);
    EXPECT_EQ(Find("P1"), nullptr);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{c});
}

TEST_F(SelToolPartsTest, DeletingAPartReplacesItsOwnerByOneWithoutIt)
{
    Composite* c = PlaceComposite("C", GenRect(100, 100, 400, 400));
    Block* p1 = c->AddPart("P1", GenRect(100, 100, 200, 200));
    c->AddPart("P2", GenRect(300, 300, 400, 400));
    SelectOnly(p1, c);

    tool.DeleteSelection();
    auto* replaced = dynamic_cast<Composite*>(Find("C"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, c);
    // The replacement began as a copy with P1 and P2; dropping the source's P1 removed index 0 and
    // left P2.
    EXPECT_EQ(replaced->PartNames(), std::vector<std::string>{"P2"});
    EXPECT_TRUE(tool.selection.IsEmpty());
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(Find("C"), c);
    // The original still has both parts because the deletion worked on the clones in the
    // replacement.
    EXPECT_EQ(c->PartNames(), (std::vector<std::string>{"P1", "P2"}));

    // An owner that keeps its parts: a beep, and the design stays as it is.
    c->allowDelete = false;
    SelectOnly(p1, c);
    tool.DeleteSelection();
    EXPECT_EQ(Find("C"), c);
    EXPECT_EQ(c->PartNames(), (std::vector<std::string>{"P1", "P2"}));
}

// Dragging parts: C spans (100, 100)-(600, 600) with P1 at its lower left and P2 at its
// upper right; a press at (180, 220) snaps to (200, 200) inside P1, a release at
// (380, 320) to (400, 300), a step of (200, 100).
class SelToolPartDragTest : public SelToolPartsTest {
protected:
    const GenRect kP1{100, 100, 300, 300};
    const GenRect kP2{400, 400, 600, 600};
    // P1 after the step of (200, 100): 100 + 200 = 300 and 100 + 100 = 200 for the lower left
    // corner, 300 + 200 = 500 and 300 + 100 = 400 for the upper right.
    const GenRect kMovedP1{300, 200, 500, 400};

    void SetUp() override
    {
        SelToolPartsTest::SetUp();
        c = PlaceComposite("C", GenRect(100, 100, 600, 600));
        p1 = c->AddPart("P1", kP1);
        c->AddPart("P2", kP2);
    }
    // Unlike SelectOnly, this keeps what is already selected, so a test can build a mixed
    // selection in a chosen order.
    void AddToSelection(DrawObj* obj, DrawObj* owner = nullptr)
    {
        obj->SetSelected(true);
        tool.selection.Add(obj, owner);
        tool.UpdateSelectionState();
    }
    void DragP1() { Drag(180, 220, 380, 320); }
    // Ctrl goes down after the press and comes up before the release, so it is held just during
    // the two moves. The tool has to take the wish for a copy from those moves.
    void CopyDragP1()
    {
        Press(180, 220);
        keys.Press(platform::kVkControl);
        MoveTo(280, 270);
        MoveTo(380, 320);
        keys.Release(platform::kVkControl);
        Release(380, 320);
    }
    // C, untouched, is the design's owner of P1 and P2 at their places.
    void ExpectOwnerUntouched()
    {
        EXPECT_EQ(Find("C"), c);
        // A failed ASSERT leaves this helper but not the test that called it; here it guards the
        // two index accesses below.
        ASSERT_EQ(c->parts.size(), 2u);
        EXPECT_EQ(c->parts[0]->box, kP1);
        EXPECT_EQ(c->parts[1]->box, kP2);
    }

    Composite* c = nullptr;
    // Borrowed from c, which owns the part. The pointer stays usable after an undone move because
    // the same c, with the same parts, comes back.
    Block* p1 = nullptr;
};

TEST_F(SelToolPartDragTest, AMovedPartEntersTheDesignInAnOwnerThatHoldsItInOneUndoStep)
{
    SelectOnly(p1, c);
    listener.changed.clear();
    DragP1();
    CheckInvariants();

    auto* moved = dynamic_cast<Composite*>(Find("C"));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, c) << "the owner leaves the design for the one that holds the moved copy";
    EXPECT_EQ(ObjectCount(), 1);
    ASSERT_EQ(moved->parts.size(), 2u);
    EXPECT_EQ(moved->parts[0]->box, kMovedP1);
    EXPECT_EQ(moved->parts[1]->box, kP2);
    EXPECT_EQ(moved->box, GenRect(300, 200, 600, 600)) << "the owner's box covers the moved part";
    DrawObj* movedP1 = moved->parts[0].get();
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{movedP1});
    EXPECT_EQ(tool.selection.FindAssociated(movedP1), moved) << "the moved part keeps an owner";
    // Listeners hear of the original part, not of its moved copy or of the owner.
    EXPECT_EQ(listener.changed, std::vector<DrawObj*>{p1});
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    // The selection points at a part of the moved owner, which undo is about to take out of the
    // design, so it is emptied first.
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    ExpectOwnerUntouched();
    EXPECT_EQ(ObjectCount(), 1);
}

// The refusal comes when the new owner is to enter the design. The old owner has to be back, no
// undo step may remain open or stored, and the selection ends empty, unlike the case where the
// owner itself keeps the part.
TEST_F(SelToolPartDragTest, AMovedPartWhoseOwnerTheDesignRefusesTakesTheWholeMoveBack)
{
    SelectOnly(p1, c);
    nets.refused = {"C"};
    DragP1();
    CheckInvariants();
    ExpectOwnerUntouched();
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(p1->IsSelected());
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_FALSE(nets.IsRecordingUndo());
}

TEST_F(SelToolPartDragTest, APartItsOwnerKeepsInPlaceIsNotMovedAndStaysSelected)
{
    struct Case {
        const char* name;
        bool allowMove;
        bool ownsMovedCopy;
    };
    // The cases stop the move at different points: the first at MayMovePart, the second at
    // OwnerForCopy, after the move itself was allowed. The outcome must be the same.
    const Case kCases[] = {{"the owner refuses the move", false, true},
                           {"the owner makes no owner for the copy", true, false}};
    for (const Case& each : kCases) {
        SCOPED_TRACE(each.name);
        // Both flags are set on each pass, since the same composite serves both cases.
        c->allowMove = each.allowMove;
        c->ownsMovedCopy = each.ownsMovedCopy;
        SelectOnly(p1, c);
        DragP1();
        CheckInvariants();
        ExpectOwnerUntouched();
        EXPECT_EQ(ObjectCount(), 1);
        EXPECT_EQ(Selected(), std::vector<DrawObj*>{p1});
        EXPECT_EQ(tool.selection.FindAssociated(p1), c);
        EXPECT_TRUE(p1->IsSelected());
        EXPECT_FALSE(nets.Undo().CanUndo());
    }
}

// Both passes use the same C and A, which works because the undo at the end of a pass restores the
// original objects. A moves in either pass; the owner's answer decides about P1 alone.
TEST_F(SelToolPartDragTest, AMoveOfAPartAndAnObjectTakesTheOwnerOutOnceAndKeepsARefusedPartBack)
{
    Block* a = Place("A", GenRect(650, 100, 750, 200));
    for (const bool allowMove : {true, false}) {
        SCOPED_TRACE(allowMove ? "the owner lets the part move" : "the owner keeps the part");
        c->allowMove = allowMove;
        SelectOnly(p1, c);
        AddToSelection(a);
        nets.lastFlags.clear();
        DragP1();
        CheckInvariants();

        ASSERT_NE(Find("A"), nullptr);
        // A moves by the same step of (200, 100): (650, 100)-(750, 200) becomes (850, 200)-(950,
        // 300).
        EXPECT_EQ(Find("A")->box, GenRect(850, 200, 950, 300));
        const std::vector<DrawObj*> selected = Selected();
        ASSERT_EQ(selected.size(), 2u);
        if (allowMove) {
            auto* moved = dynamic_cast<Composite*>(Find("C"));
            ASSERT_NE(moved, nullptr);
            EXPECT_NE(moved, c);
            EXPECT_EQ(moved->parts[0]->box, kMovedP1);
            EXPECT_EQ(nets.lastFlags, (std::vector<int>{0, 1})) << "the owner leaves once, in place of its part";
            EXPECT_EQ(tool.selection.FindAssociated(moved->parts[0].get()), moved);
        } else {
            ExpectOwnerUntouched();
            EXPECT_EQ(nets.lastFlags.size(), 1u) << "only the object leaves the design";
            // P1 was selected first but now comes second, behind the moved A, because a held-back
            // part rejoins the selection after the move.
            EXPECT_EQ(selected[1], p1) << "the held-back part is selected again";
            EXPECT_EQ(tool.selection.FindAssociated(p1), c);
        }
        EXPECT_EQ(ObjectCount(), 2);

        tool.Deselect(false, true, nullptr);
        nets.Undo().Undo(model::DrawPort::Current());
        ExpectOwnerUntouched();
        EXPECT_EQ(Find("A"), a);
    }
}

// The order of selection must not matter. If the part were handled separately, the owner would
// leave the design twice or the part would move apart from it.
TEST_F(SelToolPartDragTest, APartMovesWithItsOwnerWhenBothAreSelected)
{
    for (const bool partFirst : {true, false}) {
        SCOPED_TRACE(partFirst ? "the part first" : "the owner first");
        tool.Deselect(false, true, nullptr);
        if (partFirst) {
            AddToSelection(p1, c);
            AddToSelection(c);
        } else {
            AddToSelection(c);
            AddToSelection(p1, c);
        }
        nets.lastFlags.clear();
        DragP1();
        CheckInvariants();

        Block* moved = Find("C");
        ASSERT_NE(moved, nullptr);
        EXPECT_NE(moved, c);
        // The whole box (100, 100)-(600, 600) is shifted by (200, 100). Had P1 moved alone, the
        // box would end at (600, 600).
        EXPECT_EQ(moved->box, GenRect(300, 200, 800, 700)) << "the owner moved as a whole";
        EXPECT_EQ(Selected(), std::vector<DrawObj*>{moved});
        EXPECT_FALSE(p1->IsSelected()) << "the part left the selection with its owner";
        EXPECT_EQ(nets.lastFlags.size(), 1u) << "the owner left the design once";

        tool.Deselect(false, true, nullptr);
        nets.Undo().Undo(model::DrawPort::Current());
        ExpectOwnerUntouched();
    }
}

TEST_F(SelToolPartDragTest, ACtrlDragOfAPartAddsAnObjectOfItsOwnWhenTheOwnerAllowsTheCopy)
{
    SelectOnly(p1, c);
    CopyDragP1();
    CheckInvariants();
    ExpectOwnerUntouched();
    // Find searches the locators, where C's own P1 is not listed, so a hit can only be the new
    // independent object.
    Block* copy = Find("P1");
    ASSERT_NE(copy, nullptr) << "the copy is an object of the design";
    EXPECT_EQ(copy->box, kMovedP1);
    EXPECT_TRUE(copy->netless);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{copy});
    EXPECT_EQ(tool.selection.FindAssociated(copy), nullptr);
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(Find("P1"), nullptr);

    // An owner that refuses the copy: nothing is dragged, and no step stays behind.
    c->allowCopy = false;
    SelectOnly(p1, c);
    CopyDragP1();
    CheckInvariants();
    ExpectOwnerUntouched();
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{p1});
    EXPECT_FALSE(nets.Undo().CanUndo());
    EXPECT_FALSE(nets.IsRecordingUndo());
}

// A component of one attribute; its replacements count how often they hear of an edited part.
class Component : public Block {
public:
    // Takes ownership of the attribute, which must not be null because the copy constructor clones
    // it without a check.
    Component(const char* name, int kindCode, const GenRect& rect, Attr* value) : Block(name, rect), attr(value)
    {
        kind = kindCode;
    }
    // The count of notices is not copied, so a replacement starts at 0 and counts just what it
    // hears itself.
    Component(const Component& other) : Block(other), attr(static_cast<Attr*>(other.attr->Clone())) {}

    DrawObj* Clone() override { return new Component(*this); }
    bool AllowsPartEdit(DrawObj*) override { return true; }
    // The replacement holds (and owns) the edited copy in the attribute's place.
    DrawObj* MakeReplacement(DrawObj*, DrawObj* replacement) override
    {
        // The new owner first gets a clone of the attribute; an edited attribute, when given,
        // takes its place and the clone is deleted.
        auto* owner = new Component(*this);
        if (replacement)
            owner->attr.reset(static_cast<Attr*>(replacement));
        return owner;
    }
    void NotePartChanged(DrawObj* part) override
    {
        // Compares with the attribute held now, so a notice counts when it names the edited copy
        // this replacement owns, not the old owner's attribute.
        if (part == attr.get())
            ++told;
    }

    std::unique_ptr<Attr> attr;
    int told = 0;
};

class SelToolReplacePartTest : public SelToolPartsTest {
protected:
    void SetUp() override
    {
        SelToolPartsTest::SetUp();
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
    }
    void TearDown() override
    {
        // The base class deselects and aborts first, while the text styles are still installed.
        // The pointer is then cleared because the style manager, a member of this derived class,
        // is destroyed before the design.
        SelToolPartsTest::TearDown();
        design.textStyles = nullptr;
    }
    // The result has no owner yet: the caller passes it to a Component or to the tool as the
    // edited attribute.
    static Attr* MakeValue(const char* value, int x, int y)
    {
        auto* attr = new Attr();
        attr->SetValue(value);
        attr->SetPosition(x, y);
        attr->SetLayerId(1);
        return attr;
    }

    StyleMgr styles{&design};
};

// For an owner of kind kCompInstance, going from 10K to 10K gives no notice and going to 22K gives
// one. The kDrawObj owner is told even when the value stays 10K, so the saving does not extend to
// that kind.
TEST_F(SelToolReplacePartTest, AComponentHearsOfAnEditedAttributeOnlyWhenItsValueChanges)
{
    struct Case {
        const char* owner;
        int ownerKind;
        const char* value;
        int told;
    };
    // Each case has an owner of its own.
    const Case kCases[] = {{"U1", VaskoObj::kCompInstance, "10K", 0},
                           {"U2", VaskoObj::kCompInstance, "22K", 1},
                           {"OTHER", VaskoObj::kDrawObj, "10K", 1}};
    for (const Case& each : kCases) {
        SCOPED_TRACE(each.owner);
        Attr* attr = MakeValue("10K", 200, 200);
        auto* owner = new Component(each.owner, each.ownerKind, GenRect(100, 100, 600, 600), attr);
        ASSERT_TRUE(nets.ReinsertObject(owner));
        SelectOnly(attr, owner);

        // The new position (300, 400) differs from the old (200, 200) in each case, so there is an
        // edit to apply even when the value is the same.
        ASSERT_TRUE(tool.ReplaceSelectedObjects(attr, owner, MakeValue(each.value, 300, 400), false));
        auto* replaced = dynamic_cast<Component*>(Find(each.owner));
        ASSERT_NE(replaced, nullptr);
        EXPECT_NE(replaced, owner);
        EXPECT_EQ(replaced->told, each.told);
        EXPECT_EQ(replaced->attr->GetTextString(), each.value);
        EXPECT_EQ(replaced->attr->position, GenPoint(300, 400)) << "the edit applies whether or not the owner hears";
        EXPECT_EQ(Selected(), std::vector<DrawObj*>{replaced->attr.get()});

        tool.Deselect(false, true, nullptr);
        nets.Undo().Undo(model::DrawPort::Current());
        EXPECT_EQ(Find(each.owner), owner);
        EXPECT_EQ(owner->attr.get(), attr);
    }
}

// The select tool of the application places a listed object by moving it under the cursor.
class ListedTool : public SelectTool {
public:
    // Records the request instead of moving anything, so a test can see which object was attached
    // and how often.
    void PlaceListedAtCursor(const GenPoint& cursor, DrawObj* obj) override { attached.emplace_back(cursor, obj); }
    void CollectPlaceableNames(std::vector<std::string>* out) override { *out = placeable; }

    std::vector<std::pair<GenPoint, DrawObj*>> attached;
    std::vector<std::string> placeable;
};

// Finds the design's blocks by their labels, as the object hash finds named objects.
class NamedNets : public Nets {
public:
    explicit NamedNets(Layers& layers) : Nets(layers) {}
    DrawObj* FindPlacedObject(const char* name) override
    {
        DrawObj* found = nullptr;
        // Searches layer 1 alone, the layer Place uses by default. The cast holds because the
        // constructor accepts nothing but a Layers object.
        static_cast<Layers&>(layerMgr).GetLayerById(1)->locator->AnyObject([&](const DrawObj& obj) {
            if (static_cast<const Block&>(obj).label == name)
                found = const_cast<DrawObj*>(&obj);
            // Returning true ends the walk at the first match, while the fixture's Find returns
            // false to see every object and notice duplicates.
            return found != nullptr;
        });
        return found;
    }
};

class ListedPlacementTest : public SelToolPartsTest {
protected:
    void SetUp() override
    {
        SelToolPartsTest::SetUp();
        // Both net managers work on the same layers, so objects placed through nets are found by
        // named. Undo steps of the placement are recorded in named, which is why these tests ask
        // it for the step count.
        design.nets = &named;
        viewDesign.tool = &listed;
        listed.ShowIdlePrompt();
    }
    void TearDown() override
    {
        // The listed tool is put to rest while it is still the view's tool. The original tool and
        // net manager go back before the base class runs, since that cleans up through tool, and
        // before named and listed are destroyed.
        listed.AbortAction();
        listed.Deselect(false, true, nullptr);
        viewDesign.tool = &tool;
        design.nets = &nets;
        SelToolPartsTest::TearDown();
    }
    std::string Status() const { return listed.GetStatusText().GetString(); }
    void Key(int key) { view.OnKeyDown(key, 1, 0); }

    NamedNets named{layers};
    ListedTool listed;
};

TEST_F(ListedPlacementTest, ChosenObjectsArePlacedOneAfterAnotherAndNAndBStepThroughThem)
{
    Block* u1 = Place("U1", GenRect(100, 100, 200, 200));
    Place("U2", GenRect(300, 100, 400, 200));
    Place("U3", GenRect(500, 100, 600, 200));
    listed.placeable = {"U1", "U2", "U3"};
    ScriptedModalDriver driver;
    // The input is scripted in advance because the dialog runs inside ChooseObjectsToPlace. The
    // pattern U* matches the three placeable names.
    driver.Then([](DialogInput& input) {
        input.Type(SelectStringsDlg::kPattern, "U*");
        input.PressEnter();
        input.PressEnter();
    });
    MoveTo(700, 700);
    ASSERT_TRUE(listed.ChooseObjectsToPlace());
    EXPECT_EQ(listed.placeNames, (std::vector<std::string>{"U1", "U2", "U3"}));
    EXPECT_EQ(listed.GetState(), SelectTool::kListedWaiting);
    EXPECT_EQ(listed.selection.GetCount(), 1);
    EXPECT_EQ(listed.selection.GetFirst(), u1);
    ASSERT_EQ(listed.attached.size(), 1u);
    EXPECT_EQ(listed.attached.back().second, u1);
    EXPECT_EQ(listed.GetPrompt().GetString(), std::string("Place: click to pick the object up; N next, B back, right button chooses again"));
    EXPECT_EQ(Status(), "Placing U1");

    // N and B step through the names; beyond the ends they beep and stay.
    Key('N');
    EXPECT_EQ(listed.placeIndex, 1);
    EXPECT_EQ(listed.selection.GetFirst(), Find("U2"));
    EXPECT_EQ(Status(), "Placing U2");
    Key('B');
    // The first B goes from index 1 to 0; this second one finds no earlier name and leaves the
    // index at 0.
    Key('B');
    EXPECT_EQ(listed.placeIndex, 0);
    EXPECT_EQ(Status(), "Placing U1");

    // A click picks the object up; the release drops it there as one undo step.
    Press(150, 150);
    EXPECT_EQ(listed.GetState(), SelectTool::kPlacingListed);
    MoveTo(250, 450);
    Release(250, 450);
    ASSERT_NE(Find("U1"), nullptr);
    // The drag from (150, 150) to (250, 450) is a step of (100, 300), which carries (100,
    // 100)-(200, 200) to (200, 400)-(300, 500).
    EXPECT_EQ(Find("U1")->box, GenRect(200, 400, 300, 500));
    EXPECT_EQ(named.Undo().GetStepCount(), 1);
    // A successful drop moves on to the next name by itself, without N.
    EXPECT_EQ(listed.placeIndex, 1);
    EXPECT_EQ(listed.GetState(), SelectTool::kListedWaiting);
    EXPECT_EQ(listed.selection.GetFirst(), Find("U2"));

    // The right button chooses again; cancelling the dialog ends the placement.
    driver.ThenCancel();
    // The cancel queued just before answers the dialog that this click opens.
    listed.OnRButtonUp(GenPoint(500, 500), true);
    EXPECT_EQ(listed.GetState(), SelectTool::kIdle);
    EXPECT_TRUE(listed.placeNames.empty());
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(view.IsCursorClipped());
}

TEST_F(ListedPlacementTest, ADropOutsideTheWorkspaceKeepsTheObjectAttached)
{
    Place("U1", GenRect(100, 100, 200, 200));
    listed.placeable = {"U1"};
    ScriptedModalDriver driver;
    driver.Then([](DialogInput& input) {
        input.Type(SelectStringsDlg::kPattern, "U1");
        input.PressEnter();
    });
    ASSERT_TRUE(listed.ChooseObjectsToPlace());
    Press(150, 150);
    MoveTo(900, 900);
    boxes.Answer(platform::MessageBoxChoice::Ok);
    // The release point lies beyond the right edge: the box would leave the workspace.
    listed.OnLButtonUp(GenPoint(990, 150), true);
    // A refused drop returns to waiting with the same object, whereas a successful one would
    // advance or finish the list.
    EXPECT_EQ(listed.GetState(), SelectTool::kListedWaiting);
    EXPECT_EQ(Find("U1")->box, GenRect(100, 100, 200, 200));
    EXPECT_EQ(Status(), "Placing U1");
    EXPECT_EQ(named.Undo().GetStepCount(), 0);
    driver.ThenCancel();
    listed.OnRButtonUp(GenPoint(500, 500), true);
    EXPECT_EQ(listed.GetState(), SelectTool::kIdle);
}

// A marker of kind 40 with a type, as the documentation objects' information point.
class TypedMarker : public Block, public tools::TypedPoint {
public:
    TypedMarker(std::string name, const GenRect& rect) : Block(std::move(name), rect)
    {
        kind = SelectTool::kInfoPointKind;
    }
    // The type travels with the copy, so a clone starts with the mark of its source until SetType
    // changes it.
    TypedMarker(const TypedMarker& other) : Block(other), TypedPoint(other), type(other.type) {}
    DrawObj* Clone() override { return new TypedMarker(*this); }
    bool SetType(int value) override
    {
        type = value;
        return true;
    }
    int type = 0;
};

TEST_F(SelToolPartsTest, MarkingInformationPointsReplacesThemByMarkedCopiesInOneUndoStep)
{
    auto* a = new TypedMarker("I1", GenRect(100, 100, 150, 150));
    auto* b = new TypedMarker("I2", GenRect(300, 100, 350, 150));
    ASSERT_TRUE(nets.ReinsertObject(a));
    ASSERT_TRUE(nets.ReinsertObject(b));
    SelectOnly(a);
    // The second marker is added by hand, because another SelectOnly would drop the first.
    b->SetSelected(true);
    tool.selection.Add(b, nullptr);

    EXPECT_TRUE(tool.OnCommand(2150));
    auto* markedA = dynamic_cast<TypedMarker*>(Find("I1"));
    auto* markedB = dynamic_cast<TypedMarker*>(Find("I2"));
    ASSERT_TRUE(markedA && markedB);
    EXPECT_NE(markedA, a);
    EXPECT_EQ(markedA->type, 3);
    EXPECT_EQ(markedB->type, 3);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{markedA, markedB})) << "the copies stay selected";
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);

    // No new selection is needed: the marked copies from the first command are still selected, so
    // this command works on them and sets their type from 3 back to 0.
    EXPECT_TRUE(tool.OnCommand(2151));
    EXPECT_EQ(dynamic_cast<TypedMarker*>(Find("I1"))->type, 0);
    EXPECT_EQ(nets.Undo().GetStepCount(), 2);
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    nets.Undo().Undo(model::DrawPort::Current());
    EXPECT_EQ(Find("I1"), a);
    // The original was never changed; both commands set the type on copies, so it returns with the
    // 0 it had from the start.
    EXPECT_EQ(a->type, 0);
}

}  // namespace
}  // namespace seltest
