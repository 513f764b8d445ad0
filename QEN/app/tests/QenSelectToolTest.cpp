#include "QEN/app/QenSelectTool.h"

#include "QEN/hostlink/CompInstance.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/tests/AttrTestObjects.h"
#include "cmn/tools/tests/SelToolFixture.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/StyleMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/TextStyleStandIn.h"
#include "gen/GenStr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Component instances of the arrange orderings, held by the moving list as during a drag.
class QenSelectToolSortTest : public testing::Test {
protected:
    // The attributes measure themselves in the active design's text style.
    void SetUp() override
    {
        AttrReg::Initialize();
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
        design.layers = &layers;
        testsupport::SetActiveDesign(&design);
    }
    void TearDown() override
    {
        DrawObj* obj = nullptr;
        DrawObj* owner = nullptr;
        while (tool.movingList.PopFirst(&obj, &owner)) {
        }
        instances.clear();
        styles.DeleteAll(false);
        testsupport::SetActiveDesign(nullptr);
        AttrReg::Shutdown();
    }

    CompInstance* Add(const char* refDes, const GenRect& box, const char* attrName = nullptr,
                      const char* attrValue = nullptr)
    {
        auto instance = std::make_unique<CompInstance>();
        instance->refDes = refDes;
        instance->box = box;
        if (attrName) {
            EXPECT_TRUE(instance->AddAttribute(modeltest::NewAttr(attrName, attrValue)));
        }
        tool.movingList.Add(instance.get(), nullptr);
        instances.push_back(std::move(instance));
        return instances.back().get();
    }

    std::vector<std::string> Sorted(int mode)
    {
        tool.StartArrange(mode);
        tool.SetState(SelectTool::kIdle);
        std::vector<std::string> names;
        for (CompInstance* instance : tool.SortForArrange())
            names.push_back(instance->GetRefDes().str());
        return names;
    }

    testsupport::FakeDesign design;
    StyleMgr styles{&design};
    testsupport::CurrentLayerMgr layers{1};
    QenSelectTool tool;
    std::vector<std::unique_ptr<CompInstance>> instances;
};

TEST_F(QenSelectToolSortTest, ReferenceDesignatorsSortInNaturalOrder)
{
    Add("R10", GenRect(0, 0, 2540, 2540));
    Add("r2", GenRect(0, 0, 2540, 2540));
    Add("R1", GenRect(0, 0, 2540, 2540));
    EXPECT_EQ(Sorted(QenSelectTool::kByRefDes), (std::vector<std::string>{"R1", "r2", "R10"}));
}

TEST_F(QenSelectToolSortTest, AreaGoesLargestFirstAndEqualAreasByReferenceDesignator)
{
    // 10 x 10 mils, 4 x 25 mils (the same area), 20 x 10 mils; parts of a mil are dropped.
    Add("U9", GenRect(0, 0, 25400, 25400));
    Add("U10", GenRect(0, 0, 10160 + 2000, 63500));
    Add("U3", GenRect(0, 0, 50800, 25400));
    EXPECT_EQ(Sorted(QenSelectTool::kByArea), (std::vector<std::string>{"U3", "U9", "U10"}));
}

TEST_F(QenSelectToolSortTest, LengthAttributeFirstLongestThenTheRestByReferenceDesignator)
{
    const char* name = "Component Clearance";
    Add("C10", GenRect(0, 0, 1, 1));
    Add("C2", GenRect(0, 0, 1, 1));
    Add("C7", GenRect(0, 0, 1, 1), name, "10mil");
    Add("C5", GenRect(0, 0, 1, 1), name, "not a length");
    Add("C1", GenRect(0, 0, 1, 1), name, "20mil");
    EXPECT_EQ(Sorted(QenSelectTool::kByLengthAttribute), (std::vector<std::string>{"C1", "C7", "C2", "C5", "C10"}));
}

TEST_F(QenSelectToolSortTest, WithoutTheAttributeTheOrderIsByReferenceDesignatorOnly)
{
    Add("R10", GenRect(0, 0, 1, 1));
    Add("R2", GenRect(0, 0, 1, 1));
    EXPECT_EQ(Sorted(QenSelectTool::kByLengthAttribute), (std::vector<std::string>{"R2", "R10"}));
}

TEST_F(QenSelectToolSortTest, ValueGroupsMatchWithoutRegardToCase)
{
    const char* name = "Room Layer";
    Add("U4", GenRect(0, 0, 1, 1), name, "bottom");
    Add("U3", GenRect(0, 0, 1, 1));
    Add("U2", GenRect(0, 0, 1, 1), name, "TOP");
    Add("U1", GenRect(0, 0, 1, 1), name, "Bottom");
    EXPECT_EQ(Sorted(QenSelectTool::kByValueGroup), (std::vector<std::string>{"U2", "U1", "U4", "U3"}));
}

// Many components, with designators that tie without regard to case and areas that tie,
// come out as an insertion in turn puts them: each before the first it goes before, so that
// those that tie keep the order of the moving list.
TEST_F(QenSelectToolSortTest, LargeSelectionsSortAsAnInsertionInTurnDoes)
{
    const auto designatorBefore = [](const CompInstance* a, const CompInstance* b) {
        return GenStrNaturalCompareNoCase(a->GetRefDes().GetString(), b->GetRefDes().GetString()) < 0;
    };
    const auto areaOf = [](const CompInstance* instance) {
        const std::int64_t width = (static_cast<std::int64_t>(instance->box.x2) - instance->box.x1) / 2540;
        const std::int64_t height = (static_cast<std::int64_t>(instance->box.y2) - instance->box.y1) / 2540;
        return width * height;
    };
    std::mt19937 random(20261217);
    const char* const prefixes[] = {"R", "r", "U", "C", "c", "IC"};
    for (int mode : {static_cast<int>(QenSelectTool::kByRefDes), static_cast<int>(QenSelectTool::kByArea)}) {
        for (int round = 0; round < 20; ++round) {
            const int count = 1 + static_cast<int>(random() % 60);
            std::vector<CompInstance*> added;
            for (int i = 0; i < count; ++i) {
                const std::string name = prefixes[random() % 6] + std::to_string(random() % 12) +
                                         (random() % 4 == 0 ? "a" : "");
                const int width = 2540 * static_cast<int>(1 + random() % 4) + static_cast<int>(random() % 2540);
                const int height = 2540 * static_cast<int>(1 + random() % 4);
                added.push_back(Add(name.c_str(), GenRect(0, 0, width, height)));
            }
            std::vector<const CompInstance*> model;
            for (const CompInstance* instance : added) {
                auto before = model.begin();
                while (before != model.end()) {
                    const bool goesBefore =
                        mode == QenSelectTool::kByRefDes
                            ? designatorBefore(instance, *before)
                            : (areaOf(instance) != areaOf(*before) ? areaOf(instance) > areaOf(*before)
                                                                   : designatorBefore(instance, *before));
                    if (goesBefore)
                        break;
                    ++before;
                }
                model.insert(before, instance);
            }
            tool.StartArrange(mode);
            tool.SetState(SelectTool::kIdle);
            const std::vector<CompInstance*> sorted = tool.SortForArrange();
            ASSERT_EQ(sorted.size(), model.size());
            for (std::size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(sorted[i], model[i]) << "mode " << mode << ", round " << round << ", place " << i;
            DrawObj* obj = nullptr;
            DrawObj* owner = nullptr;
            while (tool.movingList.PopFirst(&obj, &owner)) {
            }
            instances.clear();
        }
    }
}

TEST_F(QenSelectToolSortTest, OneSelectedComponentShowsItsReferenceDesignator)
{
    CompInstance* r7 = Add("R7", GenRect(0, 0, 1, 1));
    seltest::Block line("L", GenRect(0, 0, 1, 1));
    tool.selection.Add(&line, nullptr);
    tool.ShowSingleInstanceStatus();
    EXPECT_EQ(tool.GetStatusText().str(), "") << "not a component";
    tool.selection.Remove(&line);
    tool.selection.Add(r7, nullptr);
    tool.ShowSingleInstanceStatus();
    EXPECT_EQ(tool.GetStatusText().str(), "Component R7");
    CompInstance* r8 = Add("R8", GenRect(0, 0, 1, 1));
    tool.selection.Add(r8, nullptr);
    tool.SetStatusText("");
    tool.ShowSingleInstanceStatus();
    EXPECT_EQ(tool.GetStatusText().str(), "") << "two components";
    tool.selection.Remove(r7);
    tool.selection.Remove(r8);
}

TEST_F(QenSelectToolSortTest, TheArrangeCommandWaitsForTheClick)
{
    tool.StartArrange(QenSelectTool::kByArea);
    EXPECT_EQ(tool.GetState(), QenSelectTool::kArrangePending);
    EXPECT_EQ(tool.GetArrangeMode(), QenSelectTool::kByArea);
    EXPECT_EQ(tool.GetPrompt().str(), "Click where the arranged components start; right button cancels");
    tool.SetState(SelectTool::kIdle);
}

TEST(QenSelectToolPackTest, OneObjectLandsWithItsTopLeftCornerOnTheStart)
{
    seltest::Block block("A", GenRect(0, 0, 100, 50));
    QenSelectTool::PackInRows({&block}, GenPoint(1000, 5000), 10, 100000);
    EXPECT_EQ(block.box, GenRect(1000, 4950, 1100, 5000));
}

TEST(QenSelectToolPackTest, AFlatRowIsFoldedUntilItIsAtLeastHalfAsHighAsWide)
{
    // One row is 330 wide and 100 high; the next pass allows 297, which folds the third
    // object into a second row: 210 high by 220 wide stands.
    seltest::Block a("A", GenRect(0, 0, 100, 100));
    seltest::Block b("B", GenRect(0, 0, 100, 100));
    seltest::Block c("C", GenRect(0, 0, 100, 100));
    QenSelectTool::PackInRows({&a, &b, &c}, GenPoint(1000, 5000), 10, 100000);
    EXPECT_EQ(a.box, GenRect(1000, 4900, 1100, 5000));
    EXPECT_EQ(b.box, GenRect(1110, 4900, 1210, 5000));
    EXPECT_EQ(c.box, GenRect(1000, 4790, 1100, 4890));
}

TEST(QenSelectToolPackTest, RowsBreakAtTheWorkspaceEdge)
{
    // The limit is 1999 - 1000 - 1 = 998 wide: two of 400 (with spacing 100) fit in a row.
    seltest::Block a("A", GenRect(0, 0, 400, 1000));
    seltest::Block b("B", GenRect(0, 0, 400, 1000));
    seltest::Block c("C", GenRect(0, 0, 400, 1000));
    QenSelectTool::PackInRows({&a, &b, &c}, GenPoint(1000, 5000), 100, 1999);
    EXPECT_EQ(a.box, GenRect(1000, 4000, 1400, 5000));
    EXPECT_EQ(b.box, GenRect(1500, 4000, 1900, 5000));
    EXPECT_EQ(c.box, GenRect(1000, 2900, 1400, 3900));
}

}  // namespace
