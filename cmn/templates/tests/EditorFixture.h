/*
 * Puts a small in-memory design, a logging ECO manager, a temporary directory and a scripted file
 * chooser behind the template editor, so that a test can run the real dialog without a user. A
 * test builds a template at the chosen path, queues one script per modal dialog and one answer per
 * message box, then runs the editor. Afterwards it compares attribute lists, ECO records and box
 * numbers as plain text. The fixture has to exist before the dialog is made, because its
 * constructor installs the global configuration and chooser and its destructor takes them out
 * again.
 */
#pragma once

#include "cmn/core/ConfigMgr.h"
#include "cmn/framework/DialogTreeView.h"
#include "cmn/framework/FileOpenChooser.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/model/objects/tests/NetClassTestDesign.h"
#include "cmn/rules/tests/DesignMembers.h"
#include "cmn/templates/TechTemplateDlg.h"
#include "cmn/templates/TechnologyItems.h"
#include "cmn/templates/TemplateDialogs.h"
#include "cmn/templates/tests/TemplateTestSupport.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace templatetest {

// An ECO manager that logs the attribute records the template editor makes.
class RecordingEco : public netclasstest::TestEcoMgr {
public:
    // Both buffers start as empty strings, so the text stays well formed even if a getter leaves
    // one untouched. An attribute WIDTH of 10 gives "WIDTH=10".
    static std::string Text(const Attr* attr)
    {
        char name[64] = "";
        char value[64] = "";
        attr->GetName(name, sizeof name);
        attr->GetValue(value, sizeof value);
        return std::string(name) + "=" + value;
    }
    // Like the other overrides, this logs before it forwards, so a record that the base class
    // refuses still shows in the log, and the caller gets the base's answer.
    bool RecordDesignAttrAdd(const Attr* attr, bool undo) override
    {
        log.push_back("design add " + Text(attr));
        return EcoMgr::RecordDesignAttrAdd(attr, undo);
    }
    bool RecordDesignAttrDelete(const char* name, bool undo) override
    {
        log.push_back(std::string("design delete ") + name);
        return EcoMgr::RecordDesignAttrDelete(name, undo);
    }
    bool RecordNetAttrAdd(const char* net, const Attr* attr, bool undo) override
    {
        log.push_back(std::string("net ") + net + " add " + Text(attr));
        return EcoMgr::RecordNetAttrAdd(net, attr, undo);
    }
    bool RecordNetAttrDelete(const char* net, const char* name, bool undo) override
    {
        log.push_back(std::string("net ") + net + " delete " + name);
        return EcoMgr::RecordNetAttrDelete(net, name, undo);
    }
    bool RecordNetClassAttrAdd(const char* c, const Attr* attr, bool undo) override
    {
        log.push_back(std::string("class ") + c + " add " + Text(attr));
        return EcoMgr::RecordNetClassAttrAdd(c, attr, undo);
    }
    bool RecordNetClassAttrDelete(const char* c, const char* name, bool undo) override
    {
        log.push_back(std::string("class ") + c + " delete " + name);
        return EcoMgr::RecordNetClassAttrDelete(c, name, undo);
    }
    // The two class names are logged in the order they are passed, so "PWR/SIG" and "SIG/PWR"
    // count as different records in a comparison.
    bool RecordClassToClassAttrAdd(const char* a, const char* b, const Attr* attr, bool undo) override
    {
        log.push_back(std::string("pair ") + a + "/" + b + " add " + Text(attr));
        return EcoMgr::RecordClassToClassAttrAdd(a, b, attr, undo);
    }
    bool RecordClassToClassAttrDelete(const char* a, const char* b, const char* name, bool undo) override
    {
        log.push_back(std::string("pair ") + a + "/" + b + " delete " + name);
        return EcoMgr::RecordClassToClassAttrDelete(a, b, name, undo);
    }
    // Swapping empties the log, so the next call returns just the records made in between. Tests
    // also call it to drop what their own set-up recorded.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    std::vector<std::string> log;
};

// The box's message number: the number its caption ends with.
inline int BoxId(const testsupport::ScriptedMessageBox::Shown& shown)
{
    // For a caption "Editor 5922" the last non-digit is the blank at index 6, so reading starts at
    // index 7 and gives 5922. A caption of digits alone is read from its start, and one that ends
    // in no digit gives 0.
    const std::string& caption = shown.request.caption;
    const std::size_t at = caption.find_last_not_of("0123456789");
    return std::atoi(caption.c_str() + (at == std::string::npos ? 0 : at + 1));
}

inline std::vector<int> BoxIds(const testsupport::ScriptedMessageBox& boxes)
{
    std::vector<int> ids;
    for (const auto& shown : boxes.Boxes())
        ids.push_back(BoxId(shown));
    return ids;
}

// The active design (nets, classes, rules, grids) with the template editor's services:
// the file chooser answers `chosenPath`; modal dialogs run from `driver`'s scripts and
// message boxes from `boxes`'.
class EditorFixture : public testing::Test {
protected:
    EditorFixture()
    {
        // Qt needs its application object before the first widget is made.
        testsupport::EnsureQtApplication();
        SetConfigMgr(&config);
        design.ecoMgr = &eco;
        // The ASSERT macros return from their function, which a constructor does not allow, so a
        // failed set-up step is recorded here and the test still runs.
        EXPECT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.textStyles = &styles;
        design.attrs = &designRules;
        EXPECT_TRUE(grids.CreateDefaultGrids(false));
        design.grid = &grids;
        // The path is read at each call, so a script may change chosenPath before it clicks. An
        // empty path plays a cancelled choice and leaves the caller's string alone.
        previousChooser = framework::SetFileOpenChooser([this](const framework::FileOpenRequest& request, std::string* path) {
            ++chooserRuns;
            lastRequest = request;
            if (chosenPath.empty())
                return false;
            *path = chosenPath;
            return true;
        });
        // This flag is static and outlives a dialog; without the reset, a test that locks the
        // template would lock it for the next one.
        TechTemplateDlg::readOnly = false;
    }
    ~EditorFixture() override
    {
        // The installed chooser captures this fixture, so it has to go before the fixture does.
        framework::SetFileOpenChooser(previousChooser);
        SetConfigMgr(nullptr);
        designRules.RemoveAll(true);
    }

    NetClass* AddClass(const char* name) { return ecotest::AddNamedClass(design.classMgr, name); }
    Net* AddNet(const char* name) { return ecotest::AddNamedNet(design.netMgr, name); }
    // Joins in list order, which makes the order of the attributes part of each comparison; an
    // empty list gives an empty string.
    static std::string Values(const AttrMgr& list)
    {
        std::string text;
        for (Attr* attr : list.Items())
            text += (text.empty() ? "" : " ") + RecordingEco::Text(attr);
        return text;
    }

    // The editor's script: the user's actions, then OK.
    static framework::ScriptedModalDriver::Script Editor(std::function<void(framework::DialogInput&, TechTemplateDlg&)> work)
    {
        // The work is copied into the script because it runs later, inside RunModal. The cast is
        // unchecked, so such a script may be queued only for a TechTemplateDlg.
        return [work](framework::DialogInput& input) {
            work(input, static_cast<TechTemplateDlg&>(input.Dialog()));
            input.Click(1);
        };
    }

    // Selects the tree item of a display path as the user does.
    static void Select(TechTemplateDlg& editor, const std::string& path)
    {
        TechTemplateDlg::TreeItem item = editor.FindTreeItemByPath(path);
        // A failed ASSERT leaves this helper alone; the calling script carries on with the old
        // selection.
        ASSERT_TRUE(item) << path;
        editor.Tree().UserSelect(item);
    }

    // Answers the next overwrite box with a button (or closes it with 2).
    static framework::ScriptedModalDriver::Script Overwrite(int button)
    {
        return [button](framework::DialogInput& input) { input.Click(button); };
    }

    netclasstest::Design design;
    RecordingEco eco;
    StyleMgr styles{&design};
    AttrMgr designRules;
    GridMngr grids;
    ConfigMgr config;
    testsupport::TempDir dir;
    FixedStamp stamp;
    // Members are initialised in declaration order, so dir has to stand above this line. No file
    // is created here.
    std::string chosenPath = dir.File("rules.dtp");
    int chooserRuns = 0;
    framework::FileOpenRequest lastRequest;
    framework::FileOpenChooser previousChooser;
};

}  // namespace templatetest
