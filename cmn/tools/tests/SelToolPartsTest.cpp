#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/tools/DocumentLinks.h"
#include "cmn/tools/SelToolDialogs.h"
#include "cmn/tools/tests/SelToolFixture.h"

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
    Composite(const Composite& other) : Block(other), allowDelete(other.allowDelete), source(&other)
    {
        for (const auto& part : other.parts)
            parts.push_back(std::make_unique<Block>(*part));
    }

    Block* AddPart(const char* name, const GenRect& rect)
    {
        parts.push_back(std::make_unique<Block>(name, rect));
        return parts.back().get();
    }
    DrawObj* Clone() override { return new Composite(*this); }
    bool GetParts(std::vector<std::unique_ptr<DrawObj>>* out) override
    {
        out->clear();
        for (const auto& part : parts)
            out->push_back(std::make_unique<Block>(*part));
        return !parts.empty();
    }
    bool AllowsPartDelete(DrawObj*) override { return allowDelete; }
    DrawObj* MakeReplacement(DrawObj*, DrawObj* replacement) override
    {
        return replacement ? nullptr : new Composite(*this);
    }
    void DropPart(DrawObj* part) override
    {
        // The replacement drops its copy of the source's part.
        const Composite* from = source ? source : this;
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
    const Composite* source = nullptr;
};

class SelToolPartsTest : public SelToolTest {
protected:
    Composite* PlaceComposite(const char* name, const GenRect& rect)
    {
        auto* composite = new Composite(name, rect);
        EXPECT_TRUE(nets.ReinsertObject(composite));
        return composite;
    }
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

    nets.Undo().Undo();
    EXPECT_EQ(Find("C"), c);
    EXPECT_EQ(Find("P1"), nullptr);
    EXPECT_EQ(ObjectCount(), 2);

    // An object without parts is no composite: exploding it keeps it.
    SelectOnly(plain);
    EXPECT_TRUE(tool.ExplodeSelection());
    EXPECT_EQ(Find("A"), plain);
    EXPECT_EQ(Selected(), std::vector<DrawObj*>{plain});
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(SelToolPartsTest, ACompositeWhosePartsWouldLeaveTheWorkspaceStaysWhole)
{
    Composite* c = PlaceComposite("C", GenRect(100, 100, 400, 400));
    c->AddPart("P1", GenRect(100, 100, 200, 200));
    c->AddPart("OUT", GenRect(900, 900, 1000, 1000));
    SelectOnly(c);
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
    EXPECT_EQ(replaced->PartNames(), std::vector<std::string>{"P2"});
    EXPECT_TRUE(tool.selection.IsEmpty());
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    nets.Undo().Undo();
    EXPECT_EQ(Find("C"), c);
    EXPECT_EQ(c->PartNames(), (std::vector<std::string>{"P1", "P2"}));

    // An owner that keeps its parts: a beep, and the design stays as it is.
    c->allowDelete = false;
    SelectOnly(p1, c);
    tool.DeleteSelection();
    EXPECT_EQ(Find("C"), c);
    EXPECT_EQ(c->PartNames(), (std::vector<std::string>{"P1", "P2"}));
}

// The select tool of the application places a listed object by moving it under the cursor.
class ListedTool : public SelectTool {
public:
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
        static_cast<Layers&>(layerMgr).GetLayerById(1)->locator->AnyObject([&](const DrawObj& obj) {
            if (static_cast<const Block&>(obj).label == name)
                found = const_cast<DrawObj*>(&obj);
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
        design.nets = &named;
        viewDesign.tool = &listed;
        listed.ShowIdlePrompt();
    }
    void TearDown() override
    {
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
    Key('B');
    EXPECT_EQ(listed.placeIndex, 0);
    EXPECT_EQ(Status(), "Placing U1");

    // A click picks the object up; the release drops it there as one undo step.
    Press(150, 150);
    EXPECT_EQ(listed.GetState(), SelectTool::kPlacingListed);
    MoveTo(250, 450);
    Release(250, 450);
    ASSERT_NE(Find("U1"), nullptr);
    EXPECT_EQ(Find("U1")->box, GenRect(200, 400, 300, 500));
    EXPECT_EQ(named.Undo().GetStepCount(), 1);
    EXPECT_EQ(listed.placeIndex, 1);
    EXPECT_EQ(listed.GetState(), SelectTool::kListedWaiting);
    EXPECT_EQ(listed.selection.GetFirst(), Find("U2"));

    // The right button chooses again; cancelling the dialog ends the placement.
    driver.ThenCancel();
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

    EXPECT_TRUE(tool.OnCommand(2151));
    EXPECT_EQ(dynamic_cast<TypedMarker*>(Find("I1"))->type, 0);
    EXPECT_EQ(nets.Undo().GetStepCount(), 2);
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo();
    nets.Undo().Undo();
    EXPECT_EQ(Find("I1"), a);
    EXPECT_EQ(a->type, 0);
}

}  // namespace
}  // namespace seltest
