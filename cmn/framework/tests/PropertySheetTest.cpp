/*
 * Runs tabbed property sheets under a scripted user and compares the order of the page hooks with
 * an expected log. A step queued on the driver plays while RunModal has the sheet open, and ends
 * by closing it. OK validates the page shown, asks the pages whether they may apply, and then
 * sends the OK command to the pages in turn until one refuses. The last tab is remembered by
 * template id in state shared between sheets, so the fixture forgets it before each test.
 */
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/VaskoPropertySheet.h"
#include "cmn/framework/tests/DialogResources.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kSheet = 9010;
constexpr unsigned kOtherSheet = 9011;
constexpr unsigned kPageTemplates[] = {9020, 9021, 9022};
// The edit of pages 0 and 2, the check box of page 1.
constexpr int kPageControls[] = {200, 210, 220};

// A page that logs its hooks as "<page>:<hook>" and keeps the text of its edit in a field.
class LoggingPage : public VaskoPropertyPage {
public:
    // The log is held by reference and must outlive the page.
    LoggingPage(ADialog* host, int number, std::vector<std::string>& log)
        : VaskoPropertyPage(host), m_number(number), m_log(log)
    {
    }

    // Page 1 has a check box and no text to fill. The page number indexes kPageControls, so just
    // pages 0 to 2 can be shown; the sheet with twelve pages is built but not run.
    bool OnInitPage() override
    {
        Log("init");
        if (m_number != 1)
            SetItemText(kPageControls[m_number], value.c_str());
        return true;
    }
    // Reads the edit before answering, so value is up to date even when the page then refuses.
    bool OnValidate() override
    {
        Log("validate");
        if (m_number != 1)
            value = GetItemTextString(kPageControls[m_number]);
        return validates;
    }
    bool CanApply() override
    {
        Log("can apply");
        return canApply;
    }
    // OK gets the preset answer and does not reach the base class. Other commands, Cancel among
    // them, are logged and passed on.
    bool OnCommand(int controlId, int code, LPARAM extra) override
    {
        Log("command " + std::to_string(controlId) + "/" + std::to_string(code));
        if (controlId == win::IDOK)
            return applies;
        return VaskoPropertyPage::OnCommand(controlId, code, extra);
    }

    std::string value;
    bool validates = true;
    bool canApply = true;
    bool applies = true;

private:
    void Log(const std::string& what) { m_log.push_back(std::to_string(m_number) + ":" + what); }

    int m_number;
    std::vector<std::string>& m_log;
};

class Sheet : public VaskoPropertySheet {
public:
    // The templates repeat after three pages, so page 3 uses 9020 again. m_pages serves to look
    // pages up and deletes nothing.
    Sheet(unsigned templateId, int pages, std::vector<std::string>& log) : VaskoPropertySheet(templateId, nullptr)
    {
        CreateTabs(kTabControlId, kPageAreaId);
        for (int i = 0; i < pages; ++i) {
            auto* page = new LoggingPage(this, i, log);
            m_pages.push_back(page);
            AddPage(kPageTemplates[i % 3], page);
        }
    }

    bool OnInit() override
    {
        // Takes the count from the sheet, so there is one tab for each page that AddPage accepted.
        for (int i = 0; i < GetPageCount(); ++i)
            AddTabText("Page " + std::to_string(i));
        return VaskoPropertySheet::OnInit();
    }

    LoggingPage& Page(int i) { return *m_pages[static_cast<std::size_t>(i)]; }

private:
    std::vector<LoggingPage*> m_pages;
};

class PropertySheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        LoadDialogTestResources();
        // Remembered pages outlive a sheet, so without this a test could start on the tab an
        // earlier one left.
        VaskoPropertySheet::ForgetRememberedPages();
    }

    // Opens a sheet and answers the tab it starts on.
    int OpenAndCancel(unsigned templateId, int pages)
    {
        // Keeps -2 if the scripted step does not run, a value that matches no tab the tests
        // expect.
        int start = -2;
        framework::ScriptedModalDriver driver;
        // Hides the fixture's log, so this sheet's entries do not mix with those of the calling
        // test.
        std::vector<std::string> log;
        Sheet sheet(templateId, pages, log);
        driver.Then([&](framework::DialogInput& input) {
            start = sheet.GetCurTab();
            input.PressEscape();
        });
        EXPECT_EQ(sheet.RunModal(), 0);
        return start;
    }

    std::vector<std::string> log;
};

TEST_F(PropertySheetTest, RemembersThePageOfEachKindOfSheet)
{
    {
        framework::ScriptedModalDriver driver;
        Sheet sheet(kSheet, 3, log);
        driver.Then([](framework::DialogInput& input) {
            input.ChooseTab(VaskoPropertySheet::kTabControlId, 2);
            input.PressEnter();
        });
        EXPECT_EQ(sheet.RunModal(), 1);
    }
    // The sheet was closed with OK on tab 2. The same template therefore opens on 2, while the
    // other one, not yet opened in this test, starts on 0.
    EXPECT_EQ(VaskoPropertySheet::RememberedPage(kSheet), 2);
    EXPECT_EQ(OpenAndCancel(kSheet, 3), 2);
    EXPECT_EQ(OpenAndCancel(kOtherSheet, 3), 0);
    // A remembered page the sheet no longer has opens the first page.
    EXPECT_EQ(OpenAndCancel(kSheet, 2), 0);
}

TEST_F(PropertySheetTest, DisablingTheRememberedTabForgetsIt)
{
    framework::ScriptedModalDriver driver;
    Sheet sheet(kSheet, 3, log);
    driver.Then([&sheet](framework::DialogInput& input) {
        input.ChooseTab(VaskoPropertySheet::kTabControlId, 1);
        // The tab is remembered as soon as it is chosen, not when the sheet closes.
        EXPECT_EQ(VaskoPropertySheet::RememberedPage(kSheet), 1);
        sheet.DisableTab(1);
        EXPECT_TRUE(sheet.IsTabDisabled(1));
        EXPECT_EQ(VaskoPropertySheet::RememberedPage(kSheet), 0);
        // The user cannot choose a disabled tab.
        input.ChooseTab(VaskoPropertySheet::kTabControlId, 2);
        input.ChooseTab(VaskoPropertySheet::kTabControlId, 1);
        EXPECT_EQ(sheet.GetCurTab(), 2);
        input.PressEscape();
    });
    sheet.RunModal();
}

TEST_F(PropertySheetTest, RefusesAThirteenthPage)
{
    // Twelve pages is the limit: the constructor's own calls all succeed, and the next AddPage
    // reports once and answers false.
    Sheet sheet(kSheet, 12, log);
    auto* extra = new LoggingPage(&sheet, 12, log);
    EXPECT_ASSERTS(1, EXPECT_FALSE(sheet.AddPage(kPageTemplates[0], extra)));
    EXPECT_EQ(sheet.GetPageCount(), 12);
    delete extra;  // a refused page stays with the caller
}

TEST_F(PropertySheetTest, OkAppliesPagesInOrderUntilOneRefuses)
{
    framework::ScriptedModalDriver driver;
    Sheet sheet(kSheet, 3, log);
    // In the log "command 1/0" is OK arriving at a page. Page 0 is shown, so it alone is
    // validated; it then applies, page 1 refuses, page 2 is not told, and the sheet stays open.
    sheet.Page(1).applies = false;
    driver.Then([&](framework::DialogInput& input) {
        log.clear();
        input.PressEnter();
        EXPECT_EQ(log, (std::vector<std::string>{"0:validate", "0:can apply", "1:can apply", "2:can apply",
                                                 "0:command 1/0", "1:command 1/0"}));
        EXPECT_EQ(sheet.GetMode(), ADialog::kModal);

        // A page shown that does not validate stops OK before any page applies.
        sheet.Page(1).applies = true;
        sheet.Page(0).validates = false;
        log.clear();
        input.PressEnter();
        EXPECT_EQ(log, (std::vector<std::string>{"0:validate"}));

        sheet.Page(0).validates = true;
        log.clear();
        // This OK closes the sheet, so its log is compared after RunModal has returned 1.
        input.PressEnter();
    });
    EXPECT_EQ(sheet.RunModal(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"0:validate", "0:can apply", "1:can apply", "2:can apply",
                                             "0:command 1/0", "1:command 1/0", "2:command 1/0"}));
}

TEST_F(PropertySheetTest, APageThatMayNotApplyStopsOkBeforeAnyPageAppliesAndIsShown)
{
    framework::ScriptedModalDriver driver;
    Sheet sheet(kSheet, 3, log);
    sheet.Page(2).canApply = false;
    driver.Then([&](framework::DialogInput& input) {
        // With tab 1 shown, page 1 is validated instead of page 0. Page 2 then says it may not
        // apply, so no page receives "command 1/0" and the sheet turns to page 2, whose init runs
        // twice as on a normal tab change.
        input.ChooseTab(VaskoPropertySheet::kTabControlId, 1);
        log.clear();
        input.PressEnter();
        EXPECT_EQ(log, (std::vector<std::string>{"1:validate", "0:can apply", "1:can apply", "2:can apply", "2:init",
                                                 "2:init"}));
        EXPECT_EQ(sheet.GetCurTab(), 2);
        EXPECT_EQ(sheet.GetMode(), ADialog::kModal);
        input.PressEscape();
    });
    EXPECT_EQ(sheet.RunModal(), 0);
}

TEST_F(PropertySheetTest, CancelTellsTheShownPageThenEveryPage)
{
    framework::ScriptedModalDriver driver;
    Sheet sheet(kSheet, 2, log);
    driver.Then([&](framework::DialogInput& input) {
        log.clear();
        // Control 2 is Cancel. The shown page first gets a command from control 0 with code 1,
        // then both pages get 2/0. Nothing is validated, and no page is asked whether it may
        // apply.
        input.Click(2);
    });
    EXPECT_EQ(sheet.RunModal(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"0:command 0/1", "0:command 2/0", "1:command 2/0"}));
}

TEST_F(PropertySheetTest, PagesRefillTheirControlsEachTimeTheyAreShown)
{
    framework::ScriptedModalDriver driver;
    Sheet sheet(kSheet, 3, log);
    // Set before the sheet runs, so the first init already puts this text into the edit.
    sheet.Page(0).value = "first";
    driver.Then([&](framework::DialogInput& input) {
        // First show: the controls were made (init), then shown with their template texts
        // (init again). Filling the edit, and putting its template text back, send its
        // change notification, as the system's edit does.
        EXPECT_EQ(log, (std::vector<std::string>{"0:init", "0:command 200/768", "0:command 200/768", "0:init",
                                                 "0:command 200/768"}));
        EXPECT_EQ(sheet.GetItemTextString(200), "first");
        // Typing changes the edit alone; the page's value follows when the page is validated on
        // leaving.
        input.Type(200, "typed");

        log.clear();
        input.ChooseTab(VaskoPropertySheet::kTabControlId, 2);
        // Leaving page 0 keeps its value; page 0's controls go once page 2 has its own.
        EXPECT_EQ(log, (std::vector<std::string>{"0:validate", "2:init", "2:init"}));
        EXPECT_EQ(sheet.Page(0).value, "typed");
        EXPECT_EQ(sheet.GetControl(200), nullptr);
        // The help id follows the page shown: 9022 is the template of page 2.
        EXPECT_EQ(sheet.GetHelpId(), 9022);

        log.clear();
        // The first init writes "typed", the template text is put back, and the second init writes
        // "typed" again: three changes, so three notifications in the log.
        input.ChooseTab(VaskoPropertySheet::kTabControlId, 0);
        EXPECT_EQ(log, (std::vector<std::string>{"2:validate", "0:init", "0:command 200/768", "0:command 200/768",
                                                 "0:init", "0:command 200/768"}));
        EXPECT_EQ(sheet.GetItemTextString(200), "typed");

        // A control event reaches only the page shown.
        log.clear();
        input.Type(200, "x");
        EXPECT_EQ(log, (std::vector<std::string>{"0:command 200/768"}));
        input.PressEscape();
    });
    sheet.RunModal();
}

}  // namespace
