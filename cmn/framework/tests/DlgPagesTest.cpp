/*
 * Drives a set of dialog pages that share one frame inside a host dialog, and checks which page is
 * current, which controls exist and what the host is told. The fixture creates the host window and
 * then initialises the set with it. Tests add pages under a key, select them by that key, and
 * compare the host's log with the expected notices. In that log code 1 follows both the making and
 * the selecting of a page, and code 2 follows the discarding of its controls. A page's controls
 * become children the host can look up by id, so their presence shows whether the page is made.
 */
#include "cmn/framework/DlgPages.h"

#include "cmn/framework/ADialog.h"
#include "cmn/framework/tests/DialogResources.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kCommand = 700;
constexpr int kFrame = 300;

const void* Module()
{
    return resources::LibraryHandle();
}

// Logs the page set's notifications as "code/key".
class Host : public ADialog {
public:
    Host() : ADialog(9040, nullptr) {}
    bool OnInit() override { return true; }
    // Only notices sent under the page set's command id are logged and reported as handled; those
    // of ordinary controls are left alone.
    bool OnControl(int controlId, int code, LPARAM extra) override
    {
        if (controlId == kCommand)
            heard.push_back(std::to_string(code) + "/" + std::to_string(extra));
        return controlId == kCommand;
    }
    bool Shown(int id) const
    {
        QWidget* control = GetControl(id);
        // Qt reports a widget as visible only if its ancestors are too, so true also means that
        // the host window is up. A control that was never made or is already discarded counts as
        // not shown.
        return control && control->isVisible();
    }
    std::vector<std::string> heard;
};

class DlgPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget. The host member is constructed
        // earlier than this, so its window has to wait for CreateModeless().
        testsupport::EnsureQtApplication();
        LoadDialogTestResources();
        ASSERT_TRUE(host.CreateModeless(false));
        ASSERT_TRUE(DlgPagesInit(&set, kCommand, &host, kFrame, 0));
    }
    void TearDown() override
    {
        // The set was given a pointer to the host, so it is freed while the host's window still
        // exists.
        DlgPagesFree(&set);
        host.DestroyModeless();
        // No event loop runs here, so widgets waiting on deleteLater() would outlive the test
        // unless their deletion is dispatched by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Host host;
    DlgPageSet set;
};

TEST_F(DlgPagesTest, NullSetsAndMissingPagesFail)
{
    EXPECT_EQ(DlgPagesGetCurrent(nullptr), -1);
    EXPECT_EQ(DlgPagesGetCount(nullptr), -1);
    EXPECT_EQ(DlgPagesGetEntries(nullptr), nullptr);
    EXPECT_EQ(DlgPagesRemove(nullptr, 1), -1);
    EXPECT_EQ(DlgPagesSetCacheLimit(nullptr, 1, 1), 0);
    EXPECT_FALSE(DlgPagesInit(&set, kCommand, &host, 777, 0)) << "no such frame";
    // Add returns the new number of pages, so 0 marks a failure. Remove returns the number left,
    // which may rightly be 0, and so reports a failure as -1.
    EXPECT_EQ(DlgPagesAdd(&set, Module(), 9999, 1, 0, 0), 0);
    EXPECT_EQ(DlgPagesRemove(&set, 5), -1);
    EXPECT_FALSE(DlgPagesSelect(&set, 5));
    EXPECT_EQ(DlgPagesAdd(&set, nullptr, 9020, 1, 0, 0), 0) << "no module";
    EXPECT_EQ(DlgPagesAdd(nullptr, Module(), 9020, 1, 0, 0), 0);
    EXPECT_EQ(DlgPagesSelect(nullptr, 1), 0);
    EXPECT_EQ(DlgPagesFree(nullptr), 0);
}

TEST_F(DlgPagesTest, EachPageHoldsItsLoadedTemplateWithTheCallersExtraValue)
{
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9020, 5, kDlgPageDiscardable, 77), 1);
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9021, 6, kDlgPageCreateNow, -3), 2);
    // The entries are fetched after both adds, so the test doesn't depend on an earlier pointer
    // staying valid while the set grows.
    const DlgPageEntry* entries = DlgPagesGetEntries(&set);
    ASSERT_NE(entries, nullptr);
    struct Case {
        int key;
        int flags;
        int templateId;
        int extra;
        bool hasControls;
    };
    const Case cases[] = {{5, kDlgPageDiscardable, 9020, 77, false}, {6, kDlgPageCreateNow, 9021, -3, true}};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const DlgPageEntry& entry = entries[i];
        EXPECT_EQ(entry.key, c.key);
        EXPECT_EQ(entry.flags, c.flags);
        EXPECT_EQ(entry.pageTemplate.module, Module());
        EXPECT_EQ(entry.pageTemplate.templateId, c.templateId);
        EXPECT_EQ(entry.pageTemplate.extra, c.extra);
        EXPECT_EQ(entry.pageTemplate.itemCount, 1) << "loaded when added";
        EXPECT_EQ(entry.pageTemplate.hasControls, c.hasControls) << c.key;
    }
    // Both templates were loaded, but only the page flagged kDlgPageCreateNow has controls, so the
    // count of created pages is 1.
    EXPECT_EQ(set.created, 1);
}

TEST_F(DlgPagesTest, ShowingAPageAgainPutsBackItsTemplateTexts)
{
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9021, 1, 0, 0), 1);
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9022, 2, 0, 0), 2);
    ASSERT_TRUE(DlgPagesSelect(&set, 1));
    ASSERT_TRUE(host.SetItemText(210, "Changed"));
    ASSERT_TRUE(DlgPagesSelect(&set, 2));
    EXPECT_FALSE(host.Shown(210));
    EXPECT_EQ(host.GetItemTextString(210), "Changed") << "a hidden page keeps what it was given";
    ASSERT_TRUE(DlgPagesSelect(&set, 1));
    EXPECT_TRUE(host.Shown(210));
    EXPECT_EQ(host.GetItemTextString(210), "Two");
}

TEST_F(DlgPagesTest, SelectingAMissingPageHidesTheCurrentOneAndLaterSelectionsStillWork)
{
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9021, 1, 0, 0), 1);
    ASSERT_TRUE(DlgPagesSelect(&set, 1));
    // The first selection logged its own notices; clearing them leaves only what the next two
    // selections cause.
    host.heard.clear();
    EXPECT_EQ(DlgPagesSelect(&set, 42), 0);
    EXPECT_FALSE(host.Shown(210));
    EXPECT_EQ(DlgPagesGetCurrent(&set), 42) << "the key asked for is current, with no page shown";
    EXPECT_TRUE(host.heard.empty());
    EXPECT_EQ(DlgPagesSelect(&set, 1), 1);
    EXPECT_TRUE(host.Shown(210));
    // One notice, not two: page 1 kept its controls while hidden, so it is selected again without
    // being made again.
    EXPECT_EQ(host.heard, (std::vector<std::string>{"1/1"}));
}

TEST_F(DlgPagesTest, APageMadeAtOnceIsAnnouncedBeforeTheAddReturnsAndWhenSelected)
{
    EXPECT_EQ(DlgPagesAdd(&set, Module(), 9021, 11, kDlgPageCreateNow, 0), 1);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"1/11"}));
    EXPECT_FALSE(host.Shown(210));
    EXPECT_TRUE(DlgPagesSelect(&set, 11));
    EXPECT_TRUE(host.Shown(210));
    EXPECT_EQ(host.heard, (std::vector<std::string>{"1/11", "1/11"}));
    // Selecting it again does nothing.
    EXPECT_TRUE(DlgPagesSelect(&set, 11));
    EXPECT_EQ(host.heard.size(), 2u);
    EXPECT_EQ(DlgPagesGetCurrent(&set), 11);
}

TEST_F(DlgPagesTest, KeepingOnePageDiscardsTheOthersControlsWithNotice)
{
    // With a limit of one page, selecting another one pushes out the controls of a discardable
    // page. The limit is set before any page is made.
    ASSERT_EQ(DlgPagesSetCacheLimit(&set, 1, 1), 1);
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9020, 1, kDlgPageDiscardable, 0), 1);
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9021, 2, kDlgPageDiscardable, 0), 2);
    ASSERT_EQ(DlgPagesAdd(&set, Module(), 9022, 3, 0, 0), 3);
    ASSERT_TRUE(DlgPagesSelect(&set, 1));
    ASSERT_TRUE(DlgPagesSelect(&set, 2));
    // Selecting page 1 makes it and then announces the selection, hence 1/1 twice. Selecting page
    // 2 makes it (1/2), discards page 1 (2/1) and announces the selection (1/2), so the old
    // controls go before the last notice.
    EXPECT_EQ(host.heard, (std::vector<std::string>{"1/1", "1/1", "1/2", "2/1", "1/2"}));
    EXPECT_EQ(host.GetControl(200), nullptr) << "page 1's controls are gone";
    host.heard.clear();
    // A page that may not be discarded keeps its controls; the others go.
    ASSERT_TRUE(DlgPagesSelect(&set, 3));
    EXPECT_EQ(host.heard, (std::vector<std::string>{"1/3", "2/2", "1/3"}));
    ASSERT_TRUE(DlgPagesSelect(&set, 1));
    // Page 3 was added without kDlgPageDiscardable, so its control outlives the move back to page
    // 1 despite the limit.
    EXPECT_NE(host.GetControl(220), nullptr);
}

TEST_F(DlgPagesTest, RemovingTheCurrentPageLeavesNoneSelected)
{
    DlgPagesAdd(&set, Module(), 9020, 1, 0, 0);
    DlgPagesAdd(&set, Module(), 9021, 2, 0, 0);
    DlgPagesAdd(&set, Module(), 9022, 3, 0, 0);
    ASSERT_TRUE(DlgPagesSelect(&set, 3));
    // Key 1 was added first, so this removal takes an entry from in front of the current page. The
    // current page is tracked by key and still reads 3.
    EXPECT_EQ(DlgPagesRemove(&set, 1), 2);
    EXPECT_EQ(DlgPagesGetCurrent(&set), 3) << "the current page stays current when another goes";
    EXPECT_EQ(DlgPagesRemove(&set, 3), 1);
    EXPECT_EQ(DlgPagesGetCurrent(&set), -1);
    EXPECT_EQ(host.GetControl(220), nullptr);
    ASSERT_NE(DlgPagesGetEntries(&set), nullptr);
    // The remaining entry has moved to the front of the array, so an index held from before a
    // removal may name another page.
    EXPECT_EQ(DlgPagesGetEntries(&set)[0].key, 2);
    EXPECT_EQ(DlgPagesRemove(&set, 2), 0);
    EXPECT_EQ(DlgPagesGetEntries(&set), nullptr);
}

}  // namespace
