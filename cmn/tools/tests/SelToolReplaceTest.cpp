/*
 * Runs ReplaceSelectedObject against real blocks in the nets and checks the objects, the
 * selection, the undo steps and the beeps afterwards. A test puts blocks in, selects them, passes
 * a template from Pattern and then reads how many blocks were deleted since. EditableBlock makes
 * the merge visible in its label, so a replaced object can be looked up by its new name. The beep
 * counter is shared by the tests and starts again from zero in SetUp.
 */
#include "cmn/model/objects/EditHandles.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "platform/MessageBox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The select tool's replacement of its selection by a template a dialog edited itself.
namespace seltest {
namespace {

int g_beeps = 0;

// A block that takes the template's label in front of its own.
class EditableBlock : public Block {
public:
    using Block::Block;
    EditableBlock(const EditableBlock& other) = default;

    DrawObj* Clone() override { return new EditableBlock(*this); }
    // Label "A" with the template "EDITED" becomes "EDITED-A", so the result shows both the copied
    // object and the template. A pattern of another class is refused before the label is touched.
    bool ApplyProperties(const DrawObj* pattern) override
    {
        const auto* edited = dynamic_cast<const EditableBlock*>(pattern);
        if (!edited)
            return false;
        label = edited->label + "-" + label;
        return true;
    }
};

// An owner of parts that may refuse to have them edited.
class Owner : public Block {
public:
    using Block::Block;
    bool AllowsPartEdit(DrawObj*) override { return allowEdit; }

    bool allowEdit = true;
};

class SelToolReplaceTest : public SelToolTest {
protected:
    void SetUp() override
    {
        SelToolTest::SetUp();
        design.editHandles = &handles;
        previousBeep = platform::SetBeepHook([] { ++g_beeps; });
        // The counter outlives the fixture, so beeps of an earlier test would otherwise count
        // here.
        g_beeps = 0;
    }
    void TearDown() override
    {
        SelToolTest::TearDown();
        platform::SetBeepHook(previousBeep);
    }

    EditableBlock* Put(const char* name, const GenRect& rect)
    {
        auto* block = new EditableBlock(name, rect);
        // Inserting this way records no undo step; the step counts and CanUndo checks below rely
        // on that.
        EXPECT_TRUE(nets.ReinsertObject(block));
        return block;
    }
    void Select(std::initializer_list<DrawObj*> objects)
    {
        for (DrawObj* obj : objects)
            tool.SetObjectSelected(obj, false, static_cast<DrawObj*>(nullptr));
        UpdateState();
    }
    void UpdateState()
    {
        model::DrawPort* port = model::DrawPort::Current();
        port->BeginDraw();
        tool.UpdateSelectionState();
        port->EndDraw();
    }
    // A template, and whether it is gone once the tool is done with it.
    EditableBlock* Pattern(const char* label)
    {
        // Taken before the template exists, so a later difference of 1 means that one block, the
        // template, was deleted.
        deletionsBefore = Block::Deletions();
        return new EditableBlock(label, GenRect(0, 0, 0, 0));
    }
    int DeletedSincePattern() const { return Block::Deletions() - deletionsBefore; }

    EditHandles handles;
    platform::BeepHook previousBeep = nullptr;
    int deletionsBefore = 0;
};

TEST_F(SelToolReplaceTest, EverySelectedObjectIsReplacedByAnEditedCopyInOneUndoStep)
{
    EditableBlock* a = Put("A", GenRect(100, 100, 200, 200));
    EditableBlock* b = Put("B", GenRect(300, 300, 400, 400));
    Select({a, b});

    EXPECT_TRUE(tool.ReplaceSelectedObject(Pattern("EDITED")));
    ASSERT_NE(Find("EDITED-A"), nullptr);
    ASSERT_NE(Find("EDITED-B"), nullptr);
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("B"), nullptr);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Selected(), (std::vector<DrawObj*>{Find("EDITED-A"), Find("EDITED-B")}));
    EXPECT_EQ(nets.Undo().GetStepCount(), 1);
    EXPECT_EQ(g_beeps, 0);
    CheckInvariants();

    // The edited copies are still selected, and the undo is about to take them out of the design.
    tool.Deselect(false, true, nullptr);
    nets.Undo().Undo(model::DrawPort::Current());
    // Compares addresses, not labels: undo brings back the very objects that were replaced, so
    // they must stay alive while the step holds them.
    EXPECT_EQ(Find("A"), a);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(SelToolReplaceTest, RefusedSelectionsBeepChangeNothingAndStillTakeTheTemplate)
{
    EditableBlock* a = Put("A", GenRect(100, 100, 200, 200));
    EditableBlock* other = Put("O", GenRect(300, 100, 400, 200));
    other->kind = a->kind + 1;
    auto* owner = new Owner("OWNER", GenRect(500, 500, 700, 700));
    ASSERT_TRUE(nets.ReinsertObject(owner));
    owner->allowEdit = false;
    // The part belongs to the test and never enters the nets, which is why the object count stays
    // at 3: A, O and OWNER.
    auto part = std::make_unique<EditableBlock>("PART", GenRect(550, 550, 600, 600));

    struct Case {
        const char* what;
        std::function<void()> select;
        // The return value does not tell a refusal from a replacement: two of these cases change
        // nothing and still give true.
        bool result;
    };
    const Case cases[] = {
        {"nothing selected", [] {}, true},
        {"mixed kinds", [&] { Select({a, other}); }, true},
        {"a part its owner keeps",
         [&] {
             // The part is not in the nets, so its flag and its selection entry, with the owner,
             // are set by hand.
             part->SetSelected(true);
             tool.selection.Add(part.get(), owner);
             UpdateState();
         },
         false},
    };
    for (const Case& c : cases) {
        c.select();
        const std::vector<DrawObj*> before = Selected();
        g_beeps = 0;
        EXPECT_EQ(tool.ReplaceSelectedObject(Pattern("EDITED")), c.result) << c.what;
        EXPECT_EQ(g_beeps, 1) << c.what;
        EXPECT_EQ(DeletedSincePattern(), 1) << c.what << ": the template is deleted";
        EXPECT_EQ(Selected(), before) << c.what;
        EXPECT_EQ(Find("A"), a) << c.what;
        EXPECT_EQ(Find("O"), other) << c.what;
        EXPECT_EQ(Find("OWNER"), owner) << c.what;
        EXPECT_EQ(ObjectCount(), 3) << c.what;
        EXPECT_FALSE(nets.Undo().CanUndo()) << c.what;
        // Empties the selection for the next case; A and O would otherwise still be selected when
        // the part is added.
        tool.Deselect(false, true, nullptr);
    }
    // The part is destroyed when the test body ends, before TearDown runs.
    part->SetSelected(false);
}

}  // namespace
}  // namespace seltest
