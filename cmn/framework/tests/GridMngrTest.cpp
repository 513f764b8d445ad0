/*
 * Checks the grid manager's list, its text forms, its stored record and its snapping and stepping.
 * The base fixture installs a configuration for the length of a test and offers Use to fill the
 * list. GridRecordTest adds an in-memory store, so records can be compared byte by byte or built
 * by hand and read back. GridSnapTest adds a design whose workspace bounds the steps, once a test
 * makes it active. Lengths are whole application units, of which 2540 make one mil.
 */
#include "cmn/framework/GridMngr.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenRect.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Short;
using testsupport::records::Str;
using testsupport::MemoryStore;
using testsupport::ScriptedMessageBox;
using platform::MessageBoxChoice;

// The caller owns the result until InsertGrid takes it over. When InsertGrid reports an equal grid
// already listed, the caller must delete it.
GridDefinition* Grid(std::initializer_list<std::int32_t> steps)
{
    auto* grid = new GridDefinition;
    grid->steps = steps;
    return grid;
}

// An index without a grid gives an empty list, so a wrong index fails the comparison instead of
// crashing the test.
std::vector<std::int32_t> StepsOf(const GridMngr& grids, int index)
{
    const GridDefinition* grid = grids.GetGrid(index);
    return grid ? grid->steps : std::vector<std::int32_t>{};
}

class GridMngrTest : public ::testing::Test {
protected:
    void SetUp() override { SetConfigMgr(&config); }
    // Both globals point at members of the fixture or its subclasses, so they are cleared before
    // those members are destroyed.
    void TearDown() override
    {
        SetConfigMgr(nullptr);
        testsupport::SetActiveDesign(nullptr);
    }

    // A manager whose list holds the given grids, in order (a grid of 100 mil only
    // first); the first one is in use.
    void Use(std::initializer_list<std::initializer_list<std::int32_t>> list)
    {
        // The list starts with the default grid at index 0, and the wanted grids are appended
        // behind it. The default can only go afterwards, because the manager refuses to delete its
        // last grid.
        ASSERT_TRUE(grids.CreateDefaultGrids(true));
        bool keepDefault = false;
        for (const auto& steps : list) {
            GridDefinition* grid = Grid(steps);
            int position = grids.GetGridCount();
            bool existed = false;
            ASSERT_TRUE(grids.InsertGrid(grid, &position, &existed));
            // An equal grid is already listed: the copy is freed and the default is kept in its
            // place. A grid repeated within the list given would also end up here and keep the
            // default, so the grids passed must differ.
            if (existed) {
                delete grid;
                keepDefault = true;
            }
        }
        if (!keepDefault) {
            ASSERT_TRUE(grids.DeleteGrid(0));
        }
        // The indices may have moved with the insertions and the deletion, so all three are put
        // back on the first grid.
        grids.SetCurrentGrid(0);
        grids.SetAlternateGrid(0);
        grids.SetThirdGrid(0);
    }

    // The message of the box CheckGridText shows, or "" when the text passes.
    std::string CheckMessage(const char* text)
    {
        // The answer is queued before the check runs, because the box is answered from the script
        // as soon as it is shown.
        ScriptedMessageBox boxes;
        boxes.Answer(MessageBoxChoice::Ok);
        if (grids.CheckGridText(text, true)) {
            // Takes the answer no box used.
            boxes.Present({});
            return "";
        }
        // A refusal without a message comes back as its own text, so it cannot be mistaken for a
        // pass.
        return boxes.Boxes().empty() ? "no box" : boxes.Boxes().front().request.text;
    }

    ConfigMgr config;
    GridMngr grids;
};

TEST_F(GridMngrTest, DefaultGridsAreOneGridOfAHundredMil)
{
    EXPECT_FALSE(grids.IsInitialised());
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    EXPECT_TRUE(grids.IsInitialised());
    EXPECT_TRUE(grids.IsMultiStep());
    ASSERT_EQ(grids.GetGridCount(), 1);
    EXPECT_EQ(StepsOf(grids, 0), std::vector<std::int32_t>{254000});
    EXPECT_EQ(grids.GetCurrentGrid(), 0);
    EXPECT_EQ(grids.GetAlternateGrid(), 0);
    EXPECT_EQ(grids.GetThirdGrid(), 0);
    EXPECT_TRUE(grids.IsPrimaryInUse());
    EXPECT_TRUE(grids.IsDots());
    EXPECT_TRUE(grids.IsVisible());
    EXPECT_EQ(grids.GetGridStyle(), 2);
    bool again = true;
    // A second creation asserts once and changes nothing: the manager stays multi-step although
    // false is passed.
    EXPECT_ASSERTS(1, again = grids.CreateDefaultGrids(false));
    EXPECT_FALSE(again);
    EXPECT_TRUE(grids.IsMultiStep());
}

TEST_F(GridMngrTest, GridTextsAreLengthsBetweenSeparatorRuns)
{
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    struct Case {
        const char* text;
        std::vector<std::int32_t> steps;
    };
    const Case kCases[] = {
        {"100,50", {100, 50}},     {"100 _ 50", {100, 50}}, {"-50", {50}},
        {" 100--50__25 ", {100, 50, 25}}, {"2mil", {5080}}, {"1mm,0.5mm", {100000, 50000}},
    };
    // The unit passed applies to bare numbers only; a suffix overrides it. So 100 stays 100, 2mil
    // becomes 5080 and 1mm becomes 100000. Leading, trailing and repeated separators add no steps.
    for (const Case& c : kCases) {
        GridDefinition* parsed = nullptr;
        EXPECT_TRUE(grids.ParseGridText(c.text, &parsed, kUnitApp)) << c.text;
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->steps, c.steps) << c.text;
        delete parsed;
    }
    GridDefinition* parsed = nullptr;
    // A failed parse still hands back a grid with the steps read before the bad word, so the
    // caller has to delete it in that case too.
    EXPECT_FALSE(grids.ParseGridText("100 abc", &parsed, kUnitApp));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->steps, std::vector<std::int32_t>{100});
    delete parsed;
}

TEST_F(GridMngrTest, CheckGridTextNamesTheFirstRuleBroken)
{
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    // Blanks count towards the length: 123 blanks and 4 digits make 127 characters, which pass,
    // and one more blank makes 128, which do not.
    const std::string longest = std::string(123, ' ') + "1000";
    const std::string tooLong = std::string(124, ' ') + "1000";
    EXPECT_EQ(CheckMessage("100 50"), "");
    EXPECT_EQ(CheckMessage("10mil,5mm"), "");
    EXPECT_EQ(CheckMessage(longest.c_str()), "");
    EXPECT_EQ(CheckMessage(tooLong.c_str()), "Invalid grid: The grid text is too long.");
    // Forty steps of one mil fit as typed, but not in the form the design file stores
    // ("2540app" each), so such a grid could never be saved.
    std::string manySteps;
    for (int i = 0; i < 40; ++i)
        manySteps += "1 ";
    EXPECT_EQ(CheckMessage(manySteps.c_str()), "Invalid grid: The grid text is too long.");
    // Leaves sixteen steps. Stored, they take 16 times 7 characters plus 15 separators, 127 in
    // all, which just fits.
    manySteps.resize(16 * 2);
    EXPECT_EQ(CheckMessage(manySteps.c_str()), "");
    EXPECT_EQ(CheckMessage(" _-, "), "Invalid grid: Enter a number or a length. A zoom factor is above 1, with a point; "
                                     "a grid is lengths separated by blanks, commas, - or _.");
    EXPECT_EQ(CheckMessage("100 abc"), "Invalid grid: Enter a number or a length. A zoom factor is above 1, with a point; "
                                       "a grid is lengths separated by blanks, commas, - or _.");
    // A ten-thousandth of a mil is about a quarter of a unit, too short to count as a step.
    EXPECT_EQ(CheckMessage("100 0.0001"), "Invalid grid: Every grid step must be at least one unit long.");
    EXPECT_FALSE(grids.CheckGridText("100 0", false));
}

// The two calls differ on extra lengths: the check refuses the text, while the parser succeeds and
// drops all but the first length.
TEST_F(GridMngrTest, SingleStepManagersTakeOnlyTheFirstLength)
{
    ASSERT_TRUE(grids.CreateDefaultGrids(false));
    EXPECT_EQ(CheckMessage("100 50"), "Invalid grid: Only grids of one step are allowed.");
    EXPECT_EQ(CheckMessage("100"), "");
    GridDefinition* parsed = nullptr;
    EXPECT_TRUE(grids.ParseGridText("100 50", &parsed, kUnitApp));
    EXPECT_EQ(parsed->steps, std::vector<std::int32_t>{100});
    delete parsed;
}

TEST_F(GridMngrTest, TextsShowTheDisplayUnitAndTheRecordFormApplicationUnits)
{
    Use({{254000, 127000}, {2540}});
    char text[GridMngr::kGridTextBufferSize];
    // The last argument picks the form: false gives the display unit with a decimal, true gives
    // application units with their suffix, the form used in the record.
    ASSERT_TRUE(grids.FormatGridText(grids.GetGrid(0), text, sizeof text, false));
    EXPECT_STREQ(text, "100.0 50.0");
    ASSERT_TRUE(grids.FormatGridText(grids.GetGrid(0), text, sizeof text, true));
    EXPECT_STREQ(text, "254000app 127000app");
    ASSERT_TRUE(grids.FormatCurrentGrid(text, sizeof text));
    EXPECT_STREQ(text, "100.0 50.0");
    grids.SetAlternateGrid(1);
    ASSERT_TRUE(grids.FormatAlternateGrid(text, sizeof text));
    EXPECT_STREQ(text, "1.0");

    std::vector<std::string> walked;
    // FirstGridText starts the walk and NextGridText goes on until it returns false. Both write
    // into the same buffer, so each text is copied before the next call.
    for (bool more = grids.FirstGridText(text, sizeof text); more; more = grids.NextGridText(text, sizeof text))
        walked.emplace_back(text);
    EXPECT_EQ(walked, (std::vector<std::string>{"100.0 50.0", "1.0"}));

    // The search compares with the text as formatted, not with the lengths: 100 50 names the same
    // steps as 100.0 50.0 but is not found.
    EXPECT_EQ(grids.FindGridByText("1.0"), 1);
    EXPECT_EQ(grids.FindGridByText("100.0 50.0"), 0);
    EXPECT_EQ(grids.FindGridByText("100 50"), -1);

    // 22 pieces of "100.0 " need 132 characters: more than a grid text holds.
    GridDefinition many;
    many.steps.assign(22, 254000);
    EXPECT_FALSE(grids.FormatGridText(&many, text, sizeof text, false));
    many.steps.assign(21, 254000);
    // Twenty-one pieces of 6 characters, less the trailing blank, make 125 and still fit.
    EXPECT_TRUE(grids.FormatGridText(&many, text, sizeof text, false));
    EXPECT_EQ(std::string(text).size(), 125u);
}

TEST_F(GridMngrTest, InsertingAnEqualGridNamesTheOneListed)
{
    Use({{100}, {100, 50}});
    int position = 0;
    bool existed = false;
    GridDefinition* same = Grid({100, 50});
    // The position is both input and output: 0 was asked for, but 1 comes back because the equal
    // grid is listed there. The list does not grow and the new grid stays with the caller.
    ASSERT_TRUE(grids.InsertGrid(same, &position, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(grids.GetGridCount(), 2);
    delete same;

    position = 1;
    // The order of steps is part of a grid, so 50 100 is new. It is placed at index 1 and pushes
    // 100 50 to index 2.
    ASSERT_TRUE(grids.InsertGrid(Grid({50, 100}), &position, &existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(StepsOf(grids, 1), (std::vector<std::int32_t>{50, 100}));
    EXPECT_EQ(StepsOf(grids, 2), (std::vector<std::int32_t>{100, 50}));
    EXPECT_FALSE(grids.InsertGrid(nullptr, &position, &existed));
}

TEST_F(GridMngrTest, DeletingAGridKeepsTheIndicesOnTheList)
{
    Use({{100}, {200}, {300}, {400}});
    grids.SetCurrentGrid(1);
    grids.SetAlternateGrid(3);
    grids.SetThirdGrid(2);
    // The list becomes 100, 300, 400. Indices above the removed one drop by one so that they keep
    // their grid: the alternate goes from 3 to 2 and the third from 2 to 1.
    ASSERT_TRUE(grids.DeleteGrid(1));
    EXPECT_EQ(grids.GetCurrentGrid(), 1);  // now the grid that took its place
    EXPECT_EQ(StepsOf(grids, 1), std::vector<std::int32_t>{300});
    EXPECT_EQ(grids.GetAlternateGrid(), 2);
    EXPECT_EQ(grids.GetThirdGrid(), 1);

    ASSERT_TRUE(grids.DeleteGrid(2));
    EXPECT_EQ(grids.GetAlternateGrid(), 1);  // the removed last grid: the new last one

    ASSERT_TRUE(grids.DeleteGrid(0));
    EXPECT_EQ(grids.GetGridCount(), 1);
    // The last grid cannot be removed, so the three indices always have something to refer to.
    EXPECT_FALSE(grids.DeleteGrid(0));
    EXPECT_EQ(grids.GetGridCount(), 1);
}

TEST_F(GridMngrTest, SingleStepGridsAreSearchedAfterTheStartThenFromTheFront)
{
    // The single-step grids are at 0 and 2. The search begins after the given index, so from 2 it
    // passes the two-step grid at 3 and wraps round to 0. A start of -1, or one past the end,
    // begins at the front.
    Use({{100}, {100, 50}, {200}, {10, 20}});
    EXPECT_EQ(grids.FindSingleStepGrid(-1), 0);
    EXPECT_EQ(grids.FindSingleStepGrid(0), 2);
    EXPECT_EQ(grids.FindSingleStepGrid(2), 0);
    EXPECT_EQ(grids.FindSingleStepGrid(4), 0);
}

TEST_F(GridMngrTest, SettersMarkChangedOnlyWhenTheValueDiffers)
{
    Use({{100}, {200}});
    grids.ClearChanged();
    // Setting a value that is already in place must leave the flag clear, or views would be
    // redrawn for nothing.
    grids.SetCurrentGrid(0);
    grids.UsePrimaryGrid(true);
    grids.SetOrigin(GenPoint(0, 0));
    EXPECT_FALSE(grids.IsChanged());

    grids.SetDots(false);
    EXPECT_TRUE(grids.IsChanged());
    grids.ClearChanged();
    grids.SetOrigin(GenPoint(5, 0));
    EXPECT_TRUE(grids.IsChanged());
    grids.ClearChanged();
    grids.SetAlternateGrid(1);
    EXPECT_TRUE(grids.IsChanged());

    grids.ClearChanged();
    // An index off the list asserts, and both the old index and the changed flag stay as they
    // were.
    EXPECT_ASSERTS(1, grids.SetCurrentGrid(2));
    EXPECT_ASSERTS(1, grids.SetThirdGrid(-1));
    EXPECT_EQ(grids.GetCurrentGrid(), 0);
    EXPECT_EQ(grids.GetThirdGrid(), 0);
    EXPECT_FALSE(grids.IsChanged());
}

TEST_F(GridMngrTest, ActiveStepsFollowTheGridInUse)
{
    Use({{100, 50}, {25}});
    grids.SetAlternateGrid(1);
    // The call is given no size, so the array must have room for the largest grid.
    int steps[GridMngr::kMaxSteps] = {};
    ASSERT_EQ(grids.GetActiveGridSteps(steps), 2);
    EXPECT_EQ(steps[0], 100);
    EXPECT_EQ(steps[1], 50);
    grids.UsePrimaryGrid(false);
    ASSERT_EQ(grids.GetActiveGridSteps(steps), 1);
    EXPECT_EQ(steps[0], 25);
}

TEST_F(GridMngrTest, CopiesTakeTheListAndEverySetting)
{
    Use({{100}, {100, 50}});
    grids.SetAlternateGrid(1);
    grids.SetOrigin(GenPoint(7, 9));
    grids.SetDots(false);
    GridMngr copy;
    // The target starts out single-step with one default grid, so the multi-step flag and the two
    // grids seen later can only come from the copy.
    ASSERT_TRUE(copy.CreateDefaultGrids(false));
    ASSERT_TRUE(grids.CopyTo(&copy));
    ASSERT_EQ(copy.GetGridCount(), 2);
    EXPECT_EQ(StepsOf(copy, 1), (std::vector<std::int32_t>{100, 50}));
    EXPECT_EQ(copy.GetAlternateGrid(), 1);
    EXPECT_EQ(copy.GetOrigin(), GenPoint(7, 9));
    EXPECT_FALSE(copy.IsDots());
    EXPECT_TRUE(copy.IsMultiStep());
    EXPECT_TRUE(copy.IsInitialised());
}

TEST_F(GridMngrTest, MergingPutsMissingGridsAtTheFront)
{
    Use({{100}, {300}});
    grids.SetCurrentGrid(1);
    grids.SetAlternateGrid(0);
    grids.SetThirdGrid(0);
    GridMngr target;
    ASSERT_TRUE(target.CreateDefaultGrids(true));
    int position = 1;
    // The target now lists 254000 and 100. Of the source's grids only 300 is missing, so it goes
    // to the front, while 100 is found at what becomes index 2.
    ASSERT_TRUE(target.InsertGrid(Grid({100}), &position));
    grids.MergeGridsInto(&target);
    ASSERT_EQ(target.GetGridCount(), 3);
    EXPECT_EQ(StepsOf(target, 0), std::vector<std::int32_t>{300});
    EXPECT_EQ(StepsOf(target, 1), std::vector<std::int32_t>{254000});
    EXPECT_EQ(StepsOf(target, 2), std::vector<std::int32_t>{100});
    // The indices follow their grids into the merged list.
    EXPECT_EQ(target.GetCurrentGrid(), 0);
    EXPECT_EQ(target.GetAlternateGrid(), 2);
    EXPECT_EQ(target.GetThirdGrid(), 2);
}

class GridRecordTest : public GridMngrTest {
protected:
    // Returns the records without the end byte that closes the block; Load adds that byte again.
    Bytes Written()
    {
        store.Open("", FileObj::kWrite);
        EXPECT_TRUE(grids.WriteRecord(&store));
        store.Close();
        // Whole records up to the block's end byte.
        const MemoryStore::Block& block = store.blocks.front();
        std::size_t at = 0;
        // Each record is a type byte, a length in two bytes with the low one first, and then the
        // data. A length of 300 is stored as 44 and 1 and moves the position by 303. The size test
        // keeps the header bytes inside the block.
        while (at + 3 <= block.size() && block[at] != FileObj::kEndOfBlock)
            at += 3 + (block[at + 1] | (block[at + 2] << 8));
        return Bytes(block.begin(), block.begin() + static_cast<long>(at));
    }

    void Load(const Bytes& records)
    {
        // Replaces whatever was stored before, so one test can load several records in turn.
        store.blocks = {Cat({records, {FileObj::kEndOfBlock}})};
        store.Open("", FileObj::kRead);
    }

    MemoryStore store{4096, 4096};
};

TEST_F(GridRecordTest, TheRecordHoldsTheSettingsThenOneTextPerGrid)
{
    Use({{254000}, {127000, 2540}});
    grids.SetAlternateGrid(1);
    // One negative coordinate and one beyond 16 bits show that the origin is stored signed and in
    // full width.
    grids.SetOrigin(GenPoint(-3, 70000));
    grids.UsePrimaryGrid(false);
    grids.SetVisible(false);
    grids.SetPickOrigin(true);
    // The settings begin with the current, alternate and third index, followed by the origin, the
    // flags and a tail that ends in the grid style. One text record per grid follows in list
    // order, and an empty record closes the list.
    const Bytes expected = Cat({
        Record(62, Cat({Short(0), Short(1), Short(0), Long(-3), Long(70000), {0, 1, 0, 1, 1, 1}, Short(0), Short(0),
                        {2}})),
        Record(1, Str("254000app")),
        Record(1, Str("127000app 2540app")),
        testsupport::records::Empty(),
    });
    EXPECT_EQ(Written(), expected);
}

TEST_F(GridRecordTest, ARecordReadsBackIntoTheSameGrids)
{
    Use({{254000}, {127000, 2540}});
    grids.SetAlternateGrid(1);
    grids.SetOrigin(GenPoint(100, 200));
    grids.SetDots(false);
    const Bytes written = Written();
    // This manager never had default grids created, so it can only become initialised through the
    // read.
    GridMngr loaded;
    Load(written);
    ASSERT_TRUE(loaded.ReadRecord(&store));
    EXPECT_EQ(loaded.GetGridCount(), 2);
    EXPECT_EQ(StepsOf(loaded, 1), (std::vector<std::int32_t>{127000, 2540}));
    EXPECT_EQ(loaded.GetAlternateGrid(), 1);
    EXPECT_EQ(loaded.GetOrigin(), GenPoint(100, 200));
    EXPECT_FALSE(loaded.IsDots());
    EXPECT_TRUE(loaded.IsInitialised());
    EXPECT_TRUE(loaded.IsChanged());
}

TEST_F(GridRecordTest, OlderRecordsLackTheTailAndOlderFilesTheThirdGrid)
{
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    // Ends right after the flags: the two shorts and the style byte of the current form are
    // absent.
    const Bytes settings = Cat({Short(1), Short(0), Short(1), Long(0), Long(0), {1, 1, 1, 0, 1, 1}});
    // Without the tail the style stays; a version-18 file keeps its third index.
    Load(Cat({Record(62, settings), Record(1, Str("100app 50app")), Record(1, Str("25app")), testsupport::records::Empty()}));
    ASSERT_TRUE(grids.ReadRecord(&store, 18.0));
    EXPECT_EQ(grids.GetGridStyle(), 2);
    EXPECT_EQ(grids.GetCurrentGrid(), 1);
    EXPECT_EQ(grids.GetThirdGrid(), 1);

    // Before version 18 the third grid is the first single-step grid.
    Load(Cat({Record(62, settings), Record(1, Str("100app 50app")), Record(1, Str("25app")), testsupport::records::Empty()}));
    // The stored third index is ignored here. The first grid has two steps, so the search settles
    // on 25app at index 1.
    ASSERT_TRUE(grids.ReadRecord(&store, 17.5));
    EXPECT_EQ(grids.GetThirdGrid(), 1);

    // ... or a grid of 100 mil added for it; equal grids are listed once.
    Load(Cat({Record(62, settings), Record(1, Str("100app 50app")), Record(1, Str("100app,50app")),
              Record(1, Str("10app 5app")), testsupport::records::Empty()}));
    // The first two texts differ only in their separator and make one grid. With 10app 5app that
    // gives two grids, neither of one step, so 254000 is added at index 2 and becomes the third
    // grid.
    ASSERT_TRUE(grids.ReadRecord(&store, 17.5));
    ASSERT_EQ(grids.GetGridCount(), 3);
    EXPECT_EQ(grids.GetThirdGrid(), 2);
    EXPECT_EQ(StepsOf(grids, 2), std::vector<std::int32_t>{254000});
}

TEST_F(GridRecordTest, AThirdIndexOffTheListIsShownToTheUser)
{
    ASSERT_TRUE(grids.CreateDefaultGrids(true));
    // A third index of 4 with a single grid listed. Unlike a wrong current or alternate index,
    // this only brings up a message: the read succeeds and even takes the style of 7 from the
    // tail.
    const Bytes settings = Cat({Short(0), Short(0), Short(4), Long(0), Long(0), {1, 1, 1, 0, 1, 1}, Short(0),
                                Short(0), {7}});
    Load(Cat({Record(62, settings), Record(1, Str("100app")), testsupport::records::Empty()}));
    ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    ASSERT_TRUE(grids.ReadRecord(&store));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes().front().request.text, "The third grid does not designate a grid of the list.");
    EXPECT_EQ(grids.GetGridStyle(), 7);
}

// The grids in use must be among those read: a record naming others fails the read.
TEST_F(GridRecordTest, AGridInUseOffTheListFailsTheRead)
{
    // With one grid listed, the first record names a current grid past the end and the second a
    // negative alternate.
    const Bytes kSettings[] = {
        Cat({Short(1), Short(0), Short(0), Long(0), Long(0), {1, 1, 1, 0, 1, 1}}),
        Cat({Short(0), Short(-1), Short(0), Long(0), Long(0), {1, 1, 1, 0, 1, 1}}),
    };
    for (const Bytes& settings : kSettings) {
        GridMngr loaded;
        Load(Cat({Record(62, settings), Record(1, Str("100app")), testsupport::records::Empty()}));
        EXPECT_FALSE(loaded.ReadRecord(&store, 18.0));
    }
}

// A stored grid that does not advance would stall every snap and step of the design.
TEST_F(GridRecordTest, GridTextsThatAreNoGridFailTheRead)
{
    const Bytes settings = Cat({Short(0), Short(0), Short(0), Long(0), Long(0), {1, 1, 1, 0, 1, 1}});
    // A zero step, no step at all, an unreadable word after a good step, and a zero after a good
    // step. The parser would hand back a partial grid for the third, so the read has to heed its
    // failure.
    const char* const kTexts[] = {"0app", "", "100app abc", "100app 0app"};
    for (const char* text : kTexts) {
        GridMngr loaded;
        Load(Cat({Record(62, settings), Record(1, Str(text)), testsupport::records::Empty()}));
        EXPECT_FALSE(loaded.ReadRecord(&store)) << text;
    }
    GridMngr loaded;
    // The settings must come in a record of type 62; the same bytes under type 63 are refused.
    Load(Record(63, settings));
    EXPECT_FALSE(loaded.ReadRecord(&store));
}

class GridSnapTest : public GridMngrTest {
protected:
    // The design holds the address of the fixture's rectangle, so a test can change the workspace
    // later and the design sees it. The design has no effect on stepping until a test makes it
    // active.
    GridSnapTest() { design.workspace = &workspace; }

    GenPoint Snapped(GenPoint p)
    {
        grids.SnapToGrid(&p, GridLinks::kActiveGrid);
        return p;
    }
    // A mode applies to one axis: 0 takes the nearest position, 1 the one at or below the point
    // and 2 the one at or above it.
    GenPoint Along(GenPoint p, int xMode, int yMode)
    {
        grids.SnapAlong(&p, xMode, yMode, GridLinks::kActiveGrid);
        return p;
    }
    // The x coordinates a point passes through, one step per direction given.
    std::vector<int> Walk(int x, std::initializer_list<int> directions)
    {
        GenPoint p(x, 0);
        std::vector<int> xs;
        for (const int direction : directions) {
            // Direction 2 moves up and 1 moves down, with y left alone. A refused step shows as
            // the same x twice in a row.
            grids.StepPoint(&p, direction, GridMngr::kNone, GridLinks::kActiveGrid);
            xs.push_back(p.x);
        }
        return xs;
    }

    using GridLinks = model::GridLinks;
    GenRect workspace{0, 0, 1000, 1000};
    testsupport::FakeDesign design;
};

TEST_F(GridSnapTest, ThePrimaryGridSnapsToTheNearestPositionAndTiesGoDown)
{
    Use({{100}});
    EXPECT_EQ(Snapped({149, -20}), GenPoint(100, 0));
    // Both coordinates are exact ties and go to the lower position: 150 to 100 and 250 to 200.
    EXPECT_EQ(Snapped({150, 250}), GenPoint(100, 200));
    EXPECT_EQ(Snapped({151, 2049}), GenPoint(200, 2000));
}

TEST_F(GridSnapTest, SeveralStepsSnapWithinTheirPattern)
{
    Use({{100, 50}});
    struct Case {
        int x;
        int snapped;
    };
    // The pattern repeats every 150, so positions are 0, 100, 150, 250, 300 and 400. For 360 the
    // offset into the third period is 60, nearer to 100 than to 0, which gives 400; 125 is a tie
    // and goes down.
    const Case kCases[] = {{120, 100}, {125, 100}, {130, 150}, {49, 0}, {51, 100}, {299, 300}, {330, 300}, {360, 400}};
    for (const Case& c : kCases)
        EXPECT_EQ(Snapped({c.x, 0}).x, c.snapped) << c.x;
}

TEST_F(GridSnapTest, TheAlternateGridIsMirroredAboutItsOrigin)
{
    Use({{100}, {100, 50}});
    grids.SetAlternateGrid(1);
    grids.SetOrigin(GenPoint(1000, 1000));
    grids.UsePrimaryGrid(false);
    // Positions lie 100, 150 and 250 away from the origin on both sides. The point 890 is 110
    // below it and snaps to 100 below, which is 900.
    EXPECT_EQ(Snapped({890, 1000}), GenPoint(900, 1000));
    EXPECT_EQ(Snapped({1160, 1249}), GenPoint(1150, 1250));
    EXPECT_EQ(Snapped({840, 760}), GenPoint(850, 750));
}

TEST_F(GridSnapTest, SnappingAlongAModeTakesThePositionOnThatSide)
{
    Use({{100, 50}, {100}});
    struct Case {
        int x;
        int mode;
        int snapped;
    };
    // Below zero the pattern goes on as if shifted by whole periods: -50 is -150 plus 100, so -30
    // lies between -50 and 0.
    const Case kPattern[] = {{120, 2, 150}, {150, 2, 150}, {120, 1, 100}, {120, 0, 100},
                             {130, 0, 150}, {125, 0, 100}, {-30, 1, -50}, {-30, 2, 0}};
    for (const Case& c : kPattern)
        EXPECT_EQ(Along({c.x, 0}, c.mode, 0).x, c.snapped) << c.x << " mode " << c.mode;

    grids.SetCurrentGrid(1);
    const Case kSingle[] = {{150, 0, 100}, {151, 0, 200}, {101, 2, 200}, {199, 1, 100}, {-30, 1, -100}, {-30, 2, 0}};
    for (const Case& c : kSingle)
        EXPECT_EQ(Along({c.x, 0}, c.mode, 0).x, c.snapped) << c.x << " mode " << c.mode;

    // Relative to the origin the pattern repeats without a mirror.
    grids.SetAlternateGrid(0);
    grids.SetOrigin(GenPoint(1000, 1000));
    grids.UsePrimaryGrid(false);
    // The period below the origin runs from 850 to 1000 with positions 850, 950 and 1000. Nearest
    // snapping, which mirrors the pattern, would have a position at 900 instead.
    EXPECT_EQ(Along({890, 1000}, 1, 1), GenPoint(850, 1000));
    EXPECT_EQ(Along({890, 1000}, 2, 2), GenPoint(950, 1000));
}

TEST_F(GridSnapTest, SteppingFollowsThePatternAndRetracesTowardTheOrigin)
{
    testsupport::SetActiveDesign(&design);
    // The walks below go past 1000, where the fixture's own workspace would stop them.
    workspace = GenRect(0, 0, 100000, 100000);
    Use({{100, 50}});
    // Going up adds 50 and then 100; going down takes away the same steps in reverse and so meets
    // the same positions again.
    EXPECT_EQ(Walk(100, {2, 2, 1, 1, 1}), (std::vector<int>{150, 250, 150, 100, 0}));
    // A point off the grid first goes onto it.
    EXPECT_EQ(Walk(120, {2}), std::vector<int>{150});

    grids.SetOrigin(GenPoint(1000, 1000));
    grids.UsePrimaryGrid(false);
    // Below the origin the steps are mirrored: 100 down to 900 and then 50 to 850, and the way
    // back passes the same points.
    EXPECT_EQ(Walk(1000, {2, 2, 1, 1, 1, 1, 2, 2}), (std::vector<int>{1100, 1150, 1100, 1000, 900, 850, 900, 1000}));
}

TEST_F(GridSnapTest, AStepThatWouldLeaveTheWorkspaceLeavesThePoint)
{
    testsupport::SetActiveDesign(&design);
    Use({{100}});
    // The step to 1000 lands on the edge and is allowed; the next would reach 1100, so the point
    // stays.
    EXPECT_EQ(Walk(900, {2, 2}), (std::vector<int>{1000, 1000}));
    EXPECT_EQ(Walk(0, {1}), std::vector<int>{0});
    GenPoint p(500, 1000);
    // Only y would leave the workspace, yet x does not move either: a step is taken on both axes
    // or not at all.
    grids.StepPoint(&p, GridMngr::kPlus, GridMngr::kPlus, -1);
    EXPECT_EQ(p, GenPoint(500, 1000));
}

TEST_F(GridSnapTest, OnlyPeriodBoundariesCountAsOnGrid)
{
    Use({{100, 50}, {100}});
    const GenPoint corner(150, 300);
    const GenPoint inside(100, 150);
    // Both coordinates of corner are multiples of the period of 150. The x of 100 in inside is a
    // position that snapping accepts, but it is not a period boundary.
    EXPECT_TRUE(grids.IsOnGrid(&corner));
    EXPECT_FALSE(grids.IsOnGrid(&inside));
    // An index of -1 asks for the grid in use, here 100 plus 50; any other index names a grid of
    // the list.
    EXPECT_EQ(grids.GridPeriod(-1), 150);
    EXPECT_EQ(grids.GridPeriod(1), 100);

    grids.SetAlternateGrid(1);
    grids.SetOrigin(GenPoint(10, 10));
    grids.UsePrimaryGrid(false);
    // Less the origin of 10 this is (100, -100), whole periods of the alternate grid on both axes,
    // one of them negative.
    const GenPoint shifted(110, -90);
    EXPECT_TRUE(grids.IsOnGrid(&shifted));
    EXPECT_FALSE(grids.IsOnGrid(&inside));
    EXPECT_TRUE(grids.IsOriginOff() == false);
    EXPECT_EQ(grids.GetOrigin(), GenPoint(10, 10));
}

TEST_F(GridSnapTest, WithoutAGridPointsOnlyLoseTheirNegativeCoordinates)
{
    GenPoint p(-5, 7);
    // No grids were created, so the snap asserts, sets -5 to 0 and leaves 7 as it is.
    EXPECT_ASSERTS(2, grids.SnapToGrid(&p, -1));
    EXPECT_EQ(p, GenPoint(0, 7));
    int period = -1;
    EXPECT_ASSERTS(1, period = grids.GridPeriod(3));
    // A period of 0 stands for failure, so a caller must not divide by it unchecked.
    EXPECT_EQ(period, 0);
}

}  // namespace
