/*
 * Checks how the select tool answers the command for editing variants, by looking at the component
 * names that reach the design. The fixture builds a second design that borrows the managers of the
 * base fixture's design, gives it a variants object and makes it the active one. A test then
 * places named blocks, selects some, sends the command and reads the recorded calls, or expects an
 * assertion when the command has nothing to work on.
 */
#include "cmn/rules/VariantEdits.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "gen/GenStr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seltest {
namespace {

constexpr int kEditVariants = 25147;

// A block of an object kind, known by its label as its name.
class NamedBlock : public Block {
public:
    NamedBlock(const char* name, std::int32_t kindCode, const GenRect& rect) : Block(name, rect)
    {
        kind = kindCode;
    }
    int GetName(char* buffer, int length, int) override
    {
        // The length is measured in the buffer after the copy, so it tells what the caller
        // received and not how long the label is.
        GenStrCopy(buffer, label.c_str(), length);
        return static_cast<int>(std::string(buffer).size());
    }
};

// Variants as far as the command sees them: a count, and the names the dialog was
// opened for.
class CountedVariants : public rules::VariantEdits {
public:
    int GetVariantCount() const override { return count; }
    // The edits report failure and change nothing; what the tests vary is the count.
    bool AddVariant(const char*) override { return false; }
    bool DeleteVariant(const char*) override { return false; }
    bool RenameVariant(const char*, const char*) override { return false; }
    bool SetVariantDescription(const char*, const char*) override { return false; }
    bool IncludeComponent(const char*, const char*) override { return false; }
    bool ExcludeComponent(const char*, const char*) override { return false; }
    bool SetComponentAttribute(const char*, const char*, const char*, const char*) override { return false; }

    int count = 0;
};

class VariantsDesign : public Design, public rules::VariantsDesign {
public:
    // May return null: the last test clears the pointer to act as a design without variants.
    rules::VariantEdits* GetVariantEdits() override { return variants; }
    bool EditVariantsOfComponents(const std::vector<std::string>& names, platform::WindowHandle) override
    {
        // One entry per call, so the size of the list is the number of times the dialog was asked
        // for.
        opened.push_back(names);
        return true;
    }

    rules::VariantEdits* variants = nullptr;
    std::vector<std::vector<std::string>> opened;
};

class SelToolVariantsTest : public SelToolTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the pointers copied below are taken from its design.
        SelToolTest::SetUp();
        withVariants.layers = design.layers;
        withVariants.nets = design.nets;
        withVariants.grid = design.grid;
        withVariants.workspace = design.workspace;
        withVariants.observerMgr = design.observerMgr;
        withVariants.ecoMgr = design.ecoMgr;
        withVariants.variants = &variants;
        testsupport::SetActiveDesign(&withVariants);
    }

    DrawObj* PlaceNamed(const char* name, std::int32_t kindCode, int x)
    {
        auto* block = new NamedBlock(name, kindCode, GenRect(x, 100, x + 50, 150));
        EXPECT_TRUE(nets.ReinsertObject(block));
        return block;
    }

    void SelectAll(std::initializer_list<DrawObj*> objects)
    {
        for (DrawObj* obj : objects)
            tool.SetObjectSelected(obj, false, static_cast<DrawObj*>(nullptr));
    }

    CountedVariants variants;
    VariantsDesign withVariants;
};

TEST_F(SelToolVariantsTest, TheDialogOpensForTheSelectedComponentsInUpperCase)
{
    variants.count = 2;
    DrawObj* r1 = PlaceNamed("r1", 19, 100);
    DrawObj* u2 = PlaceNamed("U2", 35, 200);
    DrawObj* j3 = PlaceNamed("j3", 43, 300);
    // Kind 7 is no component to the command, so this name must be missing from the result although
    // the block is selected.
    DrawObj* other = PlaceNamed("note", 7, 400);
    SelectAll({r1, u2, other, j3});
    tool.OnCommand(kEditVariants);
    ASSERT_EQ(withVariants.opened.size(), 1u);
    std::vector<std::string> names = withVariants.opened.front();
    // Sorted because the test checks which names arrive, not their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"J3", "R1", "U2"}));
}

TEST_F(SelToolVariantsTest, NothingOpensWithoutVariantsOrWithoutAComponent)
{
    DrawObj* r1 = PlaceNamed("R1", 19, 100);
    DrawObj* other = PlaceNamed("note", 7, 400);
    SelectAll({r1});
    // The count is still 0 here: the command does nothing and no assertion is expected.
    tool.OnCommand(kEditVariants);
    EXPECT_TRUE(withVariants.opened.empty());

    variants.count = 1;
    // Drops r1, so that the selection holds just the block that is no component.
    tool.Deselect(false, true, nullptr);
    SelectAll({other});
    EXPECT_ASSERTS(1, tool.OnCommand(kEditVariants));
    EXPECT_TRUE(withVariants.opened.empty());

    withVariants.variants = nullptr;
    EXPECT_ASSERTS(1, tool.OnCommand(kEditVariants));
}

}  // namespace
}  // namespace seltest
