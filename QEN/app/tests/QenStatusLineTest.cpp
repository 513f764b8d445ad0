#include "QEN/app/QenStatusLine.h"

#include "QEN/app/HostKind.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/GridMngr.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class Controls : public framework::StatusLineControls {
public:
    bool IsVisible() override { return true; }
    bool Exists(int id) override { return id >= 1000 && id <= 1011; }
    std::string GetText(int id) override { return text[id]; }
    void SetText(int id, const std::string& t) override { text[id] = t; }
    bool IsModified(int) override { return false; }
    void SetModified(int, bool) override {}
    bool HasEditField(int id) override { return id == 1003 || id == 1007; }
    bool Enable(int id, bool e) override
    {
        enabled[id] = e;
        return true;
    }
    bool FocusInBar() override { return false; }
    bool HasFocus(int) override { return false; }
    void FocusAndSelectAll(int) override {}
    void ComboReset(int id) override { items[id].clear(); }
    void ComboInsert(int id, int index, const std::string& t) override
    {
        items[id].insert(items[id].begin() + index, t);
    }
    int ComboCount(int id) override { return static_cast<int>(items[id].size()); }
    std::string ComboItem(int id, int index) override { return items[id].at(static_cast<std::size_t>(index)); }
    void ComboSelect(int, int) override {}
    void PaintIndicator(int id, std::uint32_t) override { ++painted[id]; }
    void Invalidate(int) override {}

    std::map<int, std::string> text;
    std::map<int, bool> enabled;
    std::map<int, std::vector<std::string>> items;
    std::map<int, int> painted;
};

class Site : public framework::StatusLineSite {
public:
    bool HasMainFrame() override { return true; }
    void SendToFrame(unsigned, const void*) override {}
    void PostToFrame(unsigned, std::intptr_t) override {}
    void FocusActiveView() override {}
    void Beep() override {}
    bool HasActiveDesign() override { return design; }
    GenPoint GetCursorLocation() override { return GenPoint(254000, 508000); }
    const GenRect* GetWorkspaceExtent() override { return &workspace; }
    GridMngr* GetGridMngr() override { return &grids; }
    int GetEnvironmentGrid() override { return 254000; }
    std::vector<std::int32_t> GetEnvironmentGrids() override { return {254000}; }
    int GetMetricDecimals() override { return 3; }

    bool design = false;
    GenRect workspace{0, 0, 10000000, 10000000};
    GridMngr grids;
};

class QenStatusLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConfigMgr(&config);
        ASSERT_TRUE(site.grids.CreateDefaultGrids(true));
    }
    void TearDown() override
    {
        SetConfigMgr(nullptr);
        SetHostKind("PCB");
    }

    ConfigMgr config;
    Controls controls;
    Site site;
    QenStatusLine line{&controls, &site};
};

TEST_F(QenStatusLineTest, PositionAndGridFieldsNeedADesignFromThePcbEditor)
{
    struct Case {
        bool design;
        const char* host;
        bool usable;
    };
    const Case kCases[] = {{false, "PCB", false}, {true, "SCH", false}, {false, "SCH", false}, {true, "PCB", true}};
    for (const Case& c : kCases) {
        site.design = c.design;
        SetHostKind(c.host);
        controls.text.clear();
        line.IdleUpdate();
        for (const int id : {1000, 1001, 1002, 1003})
            EXPECT_EQ(controls.enabled[id], c.usable) << c.host << " design " << c.design << " field " << id;
        // The fields keep their texts while unusable, and follow the cursor and grid otherwise.
        EXPECT_EQ(controls.text.count(1000) > 0, c.usable);
        EXPECT_EQ(controls.text.count(1003) > 0, c.usable);
        // The other fields still follow the main frame.
        EXPECT_TRUE(controls.enabled[1004]);
    }
    EXPECT_NE(controls.text[1000].find("100.0"), std::string::npos);
}

TEST_F(QenStatusLineTest, NeitherIndicatorIsEverPainted)
{
    site.design = true;
    line.SetRecorderIndicator(1);
    line.IdleUpdate();
    line.OnPaint();
    line.SetRecorderIndicator(2);
    line.IdleUpdate();
    EXPECT_EQ(controls.painted[1010], 0);
    EXPECT_EQ(controls.painted[1011], 0);
}

}  // namespace
