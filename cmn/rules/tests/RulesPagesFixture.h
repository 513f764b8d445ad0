/*
 * Sets up a small design in memory and runs a rules page over it without a user. SetUp links the
 * managers to the design and installs scripted versions of the attribute and rules dialogs, which
 * take their answers from queues that the tests fill. RunPage opens a one-page sheet and hands the
 * test's script the dialog input and the page. Changes travel from the ECO manager through the
 * design's observers into a shared log, which Heard() flushes and returns. TearDown puts the
 * global state back and fails the test if queued answers are left.
 */
#pragma once

#include "cmn/core/AString.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/VaskoPropertySheet.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/RoomMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/RulesDialogs.h"
#include "cmn/rules/RulesMgr.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "gen/GenRect.h"
#include "platform/StringTable.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rulestest {

using framework::DialogInput;
using framework::ScriptedModalDriver;
using Lines = std::vector<std::string>;

// An id without a string gives an empty text, so the lookup's null result is never dereferenced.
inline std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

inline std::string ValueOf(const Attr* attr)
{
    if (!attr)
        return "<none>";
    AString value;
    attr->GetValueString(&value);
    return value.GetString();
}

// The list box's lines, in order.
inline Lines ListLines(ADialog& dialog, int id)
{
    Lines lines;
    for (int i = 0; i < dialog.ListGetCount(id); ++i) {
        std::string line;
        dialog.ListGetTextString(id, i, line);
        lines.push_back(line);
    }
    return lines;
}

// The list view's rows as "column 0|column 1".
inline Lines ViewRows(ADialog& dialog, int id)
{
    Lines rows;
    for (int i = 0; i < dialog.ListViewGetItemCount(id); ++i)
        rows.push_back(dialog.ListViewItemText(id, i, 0) + "|" + dialog.ListViewItemText(id, i, 1));
    return rows;
}

inline std::vector<int> SelectedRows(ADialog& dialog, int id)
{
    // The buffer has room for all rows, since no more than that can be selected. The call returns
    // how many it filled in, and the vector shrinks to that: with rows 0 and 2 of three selected
    // it goes from size 3 to {0, 2}.
    std::vector<int> rows(static_cast<std::size_t>(dialog.ListViewGetItemCount(id)));
    rows.resize(static_cast<std::size_t>(dialog.ListViewGetSelectedItems(id, static_cast<int>(rows.size()), rows.data())));
    return rows;
}

// Counts the requests and recalculates nothing, so a test can check how often a page asks.
class CountingRulesMgr : public RulesMgr {
public:
    void Recalculate() override { ++recalculations; }
    int recalculations = 0;
};

// The attribute sheet and dialog as the pages open them: each run takes the next edit,
// which works on the list (or attribute) and answers the dialog's result.
class ScriptedAttrDialogs : public model::AttrDialogs {
public:
    using SheetEdit = std::function<int(AttrMgr&)>;
    using DialogEdit = std::function<int(Attr&)>;

    int RunAttrPropertyDlg(Attr* attribute, int, int, int, platform::WindowHandle, int) override
    {
        // An unexpected dialog fails the test but answers 0, as a cancelled one does, so the
        // page's script can go on to its end.
        if (dialogEdits.empty()) {
            ADD_FAILURE() << "an attribute dialog without a script";
            return 0;
        }
        // The edit is taken off the queue before it runs, so a dialog opened from within it would
        // get the next entry and not the same one again.
        DialogEdit edit = std::move(dialogEdits.front());
        dialogEdits.pop_front();
        return edit(*attribute);
    }
    int RunAttrPropertySheet(AttrMgr* list, const char* caption, int kind, int placement, int markDeletions,
                             int showAll, platform::WindowHandle, int show14528) override
    {
        // Logged before the queue is checked, so a run without a script appears in `sheets` too.
        // The options are joined without separators, which stays readable as long as each is a
        // single digit; a null caption leaves the text before the blank empty.
        sheets.push_back(std::string(caption ? caption : "") + " " + std::to_string(kind) + std::to_string(placement) +
                         std::to_string(markDeletions) + std::to_string(showAll) + std::to_string(show14528));
        if (sheetEdits.empty()) {
            ADD_FAILURE() << "an attribute sheet without a script";
            return 0;
        }
        SheetEdit edit = std::move(sheetEdits.front());
        sheetEdits.pop_front();
        return edit(*list);
    }

    std::deque<SheetEdit> sheetEdits;
    std::deque<DialogEdit> dialogEdits;
    // Caption and options of every sheet run.
    Lines sheets;
};

// The tools' dialogs as the pages open them.
class ScriptedRulesDialogs : public rules::RulesDialogs {
public:
    // Tests fill this by position as {ok, names, replace}, so the order of the fields matters.
    struct Selection {
        bool ok = true;
        std::vector<std::string> names;
        bool replace = false;
    };

    bool SelectByAttribute(const std::vector<AttrSource>& sources, platform::WindowHandle,
                           std::vector<std::string>* result, bool* replace) override
    {
        // Holds the names of the latest run alone; a test has to look at it before the dialog
        // opens again.
        offered.clear();
        for (const AttrSource& source : sources)
            offered.push_back(source.name);
        if (selections.empty()) {
            ADD_FAILURE() << "a selection by attribute without a script";
            return false;
        }
        Selection next = std::move(selections.front());
        selections.pop_front();
        *result = next.names;
        *replace = next.replace;
        // The names and the flag have been written even when this is false, so the page must go by
        // the result before it uses them.
        return next.ok;
    }
    int RunNetClassDialog() override { return Run(); }
    int RunClassToClassDialog() override { return Run(); }

    std::deque<Selection> selections;
    Lines offered;
    // Shared by both object dialogs and kept after a run, unlike the queued answers: it runs again
    // each time one of them opens, and TearDown does not ask whether it was used.
    std::function<void()> editObjects;
    int editRuns = 0;

private:
    int Run()
    {
        ++editRuns;
        if (editObjects)
            editObjects();
        return 1;
    }
};

// A sheet of one page, over the attribute sheet's frame.
class OnePageSheet : public VaskoPropertySheet {
public:
    static constexpr unsigned kSheetTemplate = 205;

    OnePageSheet(unsigned pageTemplate, VaskoPropertyPage* (*make)(ADialog*)) : VaskoPropertySheet(kSheetTemplate, nullptr)
    {
        CreateTabs(kTabControlId, kPageAreaId);
        // The page is made with this sheet as its host, after the tabs exist. The pointer is kept
        // so that RunPage can hand the page to the script.
        page = make(this);
        AddPage(pageTemplate, page);
    }
    bool OnInit() override
    {
        AddTabText("Rules");
        return VaskoPropertySheet::OnInit();
    }
    VaskoPropertyPage* page = nullptr;
};

// A design with nets, net classes, rooms and its own attributes, an ECO manager that
// posts and keeps every change, and an observer that logs what is posted.
class RulesPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        AttrReg::Initialize();
        // A failed ASSERT ends SetUp here and skips the test's body, but TearDown still runs.
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
        ASSERT_TRUE(classes.InitDefault(false));
        design.classes = &classes;
        classes.SetDesign(&design);
        design.rooms = &rooms;
        design.attrs = &designAttrs;
        design.ecoMgr = &eco;
        design.rulesMgr = &rulesMgr;
        design.workspace = &workspace;
        design.observers.AddObserver(&observer);
        // Both switches are needed: the first for the events that Heard() reads, the second for
        // the records that GetEventCount() counts.
        eco.EnableChangeEvents(true);
        eco.SetRecording(true, false);
        model::AttrDialogs::Install(&attrDialogs);
        previousDialogs = rules::RulesDialogs::Install(&rulesDialogs);
        // The remembered pages outlive a single sheet, so they are cleared to keep one test from
        // influencing the next.
        VaskoPropertySheet::ForgetRememberedPages();
        caseSensitive = AString::CaseSensitive;
    }
    void TearDown() override
    {
        // The case switch and the installed dialogs are global and would otherwise reach into
        // later tests, with pointers to members of a fixture that no longer exists.
        AString::CaseSensitive = caseSensitive;
        rules::RulesDialogs::Install(previousDialogs);
        model::AttrDialogs::Install(nullptr);
        AttrReg::Shutdown();
        // An entry left in a queue means that a dialog the test expected was never opened.
        EXPECT_TRUE(attrDialogs.sheetEdits.empty());
        EXPECT_TRUE(attrDialogs.dialogEdits.empty());
        EXPECT_TRUE(rulesDialogs.selections.empty());
    }

    // The id, the name and the attributes are set before the net joins the manager. Each release()
    // hands the attribute to the net's list, and the returned net stays with the design, so
    // callers must not delete it.
    Net* AddNet(const char* name, std::vector<std::pair<const char*, const char*>> attrs = {})
    {
        Net* net = design.netMgr.CreateNet();
        net->id = design.netMgr.GetFreeId();
        EXPECT_TRUE(net->SetName(name));
        for (const auto& [attrName, value] : attrs)
            net->GetAttrMgr()->Add(ecotest::MakeAttr(attrName, value).release());
        EXPECT_TRUE(design.netMgr.Add(net));
        return net;
    }
    // The caller picks the id, because the class pair page orders the two names of a label by it.
    NetClass* AddClass(short id, const char* name, std::vector<std::pair<const char*, const char*>> attrs = {})
    {
        auto* netClass = new NetClass(id);
        EXPECT_TRUE(netClass->SetName(name));
        for (const auto& [attrName, value] : attrs)
            netClass->GetAttrs().Add(ecotest::MakeAttr(attrName, value).release());
        EXPECT_TRUE(classes.Add(netClass));
        return netClass;
    }
    static void AddRule(LayerRulesMgr* rules, const char* layer, const char* name, const char* value)
    {
        // The layer need not exist beforehand: tests call this on nets without any rules. A second
        // rule for the same layer joins the first one there.
        rules->AddRule(layer, ecotest::MakeAttr(name, value).release());
    }
    // What the observers heard since the last call.
    Lines Heard()
    {
        // The log is cleared before the flush, so the result holds just what this flush delivers.
        // The "End()" lines are left out, so tests can list the changes alone.
        log.clear();
        design.observers.FlushEvents();
        Lines heard;
        for (const std::string& line : log)
            if (line != "End()")
                heard.push_back(line);
        return heard;
    }
    // Runs a sheet with one page, made by `make`, through the script.
    int RunPage(unsigned pageTemplate, VaskoPropertyPage* (*make)(ADialog*),
                const std::function<void(DialogInput&, VaskoPropertyPage&)>& script)
    {
        ScriptedModalDriver driver;
        int result = -2;
        // The step is queued before the sheet exists and reaches it through the input's dialog
        // when the modal loop runs. The cast relies on that dialog being the OnePageSheet created
        // below. The scripts close the sheet themselves with PressEnter or PressEscape.
        driver.Then([&](DialogInput& input) {
            auto& sheet = static_cast<OnePageSheet&>(input.Dialog());
            script(input, *sheet.page);
        });
        OnePageSheet sheet(pageTemplate, make);
        result = sheet.RunModal();
        return result;
    }

    ecotest::EcoDesign design;
    StyleMgr styles{&design};
    NetClassMgr classes;
    RoomMgr rooms;
    AttrMgr designAttrs;
    GenRect workspace{0, 0, 100000, 100000};
    ecotest::TestEcoMgr eco;
    CountingRulesMgr rulesMgr;
    // Stands before the observer, which writes into it, so it is built first and destroyed after
    // it.
    Lines log;
    ecotest::EcoObserver observer{log, ""};
    ScriptedAttrDialogs attrDialogs;
    ScriptedRulesDialogs rulesDialogs;
    rules::RulesDialogs* previousDialogs = nullptr;
    bool caseSensitive = true;
};

}  // namespace rulestest
