/*
 * Builds a small working design for net class tests and makes it the active one for its lifetime.
 * Changes made through its managers reach an observer that turns them into text lines, and Heard
 * hands those lines to the test. Attribute dialogs are replaced by scripted ones that record their
 * calls, run an edit supplied by the test and return a fixed answer. Constructing a Design sets
 * the active design, the installed dialogs and the attribute registry, and destroying it clears
 * them, so two must not be alive at once.
 */
#pragma once

#include "cmn/model/Attr.h"
#include "cmn/model/AttrReg.h"
#include "cmn/model/DesignContext.h"
#include "cmn/model/Net.h"
#include "cmn/model/NetClass.h"
#include "cmn/model/NetClassMgr.h"
#include "cmn/model/NetMgr.h"
#include "cmn/model/StyleMgr.h"
#include "cmn/model/StyleObj.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FixedAnswerEcoMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A design with the managers net classes work with: nets, classes, an ECO manager
// whose change events a test hears, a rules manager that counts its refreshes, and
// the attribute dialogs.
namespace netclasstest {

class TestEcoMgr : public testsupport::FixedAnswerEcoMgr {
public:
    TestEcoMgr() : FixedAnswerEcoMgr(true) { EnableChangeEvents(true); }
};

// What the design's observers hear of classes and pairs, one line per change:
// "NetClassNetAdd HS NET1", attributes as "name=value".
class EcoLog : public Observer {
public:
    void OnNetClassAdd(const char* a) override { Note("NetClassAdd", {a}); }
    void OnNetClassDelete(const char* a) override { Note("NetClassDelete", {a}); }
    void OnNetClassRename(const char* a, const char* b) override { Note("NetClassRename", {a, b}); }
    void OnNetClassAttrAdd(const char* a, const Attr& attr) override { Note("NetClassAttrAdd", {a, Text(attr)}); }
    void OnNetClassAttrModify(const char* a, const Attr& attr) override
    {
        Note("NetClassAttrModify", {a, Text(attr)});
    }
    void OnNetClassAttrDelete(const char* a, const char* b) override { Note("NetClassAttrDelete", {a, b}); }
    void OnNetClassNetAdd(const char* a, const char* b) override { Note("NetClassNetAdd", {a, b}); }
    void OnNetClassNetDelete(const char* a, const char* b) override { Note("NetClassNetDelete", {a, b}); }
    void OnClassToClassAdd(const char* a, const char* b) override { Note("ClassToClassAdd", {a, b}); }
    void OnClassToClassDelete(const char* a, const char* b) override { Note("ClassToClassDelete", {a, b}); }
    void OnClassToClassAttrAdd(const char* a, const char* b, const Attr& attr) override
    {
        Note("ClassToClassAttrAdd", {a, b, Text(attr)});
    }
    void OnClassToClassAttrModify(const char* a, const char* b, const Attr& attr) override
    {
        Note("ClassToClassAttrModify", {a, b, Text(attr)});
    }
    void OnClassToClassAttrDelete(const char* a, const char* b, const char* c) override
    {
        Note("ClassToClassAttrDelete", {a, b, c});
    }

    std::vector<std::string> lines;

private:
    // Joins the event name and its arguments with single spaces. The arguments are turned into
    // strings on the way in, so a null name from an observer call must not reach this point.
    void Note(const char* what, std::initializer_list<std::string> args)
    {
        std::string line = what;
        for (const std::string& arg : args)
            line += " " + arg;
        lines.push_back(line);
    }
    static std::string Text(const Attr& attr)
    {
        AString name;
        AString value;
        attr.GetNameString(&name);
        attr.GetValueString(&value);
        return std::string(name.GetString()) + "=" + value.GetString();
    }
};

// A style that only has a name, for the style line of attribute reports.
class NamedStyle : public StyleObj {
public:
    explicit NamedStyle(const char* name) : StyleObj(0) { SetName(name); }
    bool IsEquivalent(const StyleObj*) const override { return false; }
    bool IsInUse() const override { return false; }
    bool IsUsableByAll() const override { return true; }
    void ReplaceUses(StyleObj*) override {}
};

class CountingRulesMgr : public RulesMgr {
public:
    void Recalculate() override { ++recalculations; }
    int recalculations = 0;
};

// Attribute dialogs that answer what the test says, after running its edit on the list.
class ScriptedAttrDialogs : public model::AttrDialogs {
public:
    // The edit runs before the answer is returned and whatever the answer is, so a test can also
    // play a user who changes something and then cancels. Of the arguments, the call log keeps the
    // scope alone.
    int RunAttrPropertyDlg(Attr* attribute, int a, int, int, QWidget*, int) override
    {
        calls.push_back("dialog scope " + std::to_string(a));
        if (editAttr)
            editAttr(attribute);
        return answer;
    }
    // The caption goes into the log line, and a null caption counts as an empty string, which
    // leaves two spaces before "scope".
    int RunAttrPropertySheet(AttrMgr* list, const char* caption, int a, int, int, int, QWidget*, int) override
    {
        calls.push_back(std::string("sheet ") + (caption ? caption : "") + " scope " + std::to_string(a));
        if (editList)
            editList(list);
        return answer;
    }

    // AttrPropertyPage takes 0 as a cancelled dialog and other values as accepted.
    int answer = 1;
    std::function<void(AttrMgr*)> editList;
    std::function<void(Attr*)> editAttr;
    std::vector<std::string> calls;
};

// An attribute whose text is measured without a text style. Reports name its style:
// those of report tests take style 0 once their text is set.
inline Attr* MakeAttr(const char* name, const char* value, short styleId = -1)
{
    // Comes from new, so the caller or the list it is added to must take ownership.
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    attr->styleId = styleId;
    return attr;
}

class Design : public DesignContext {
public:
    Design()
    {
        AttrReg::Initialize();
        observers.AddObserver(&log);
        EXPECT_TRUE(nets.Init(1009, false));
        EXPECT_TRUE(classes.Init(23, false));
        EXPECT_TRUE(styles.InitWithBuiltInStyle(new NamedStyle("PLAIN")));
        // The managers are initialised by now, so code that looks them up through the active
        // design finds them ready.
        DesignContext::SetActive(this);
        model::AttrDialogs::Install(&dialogs);
    }
    ~Design() override
    {
        // The destructor body runs before the members go, so the global pointers are cleared while
        // the dialogs and managers still exist.
        model::AttrDialogs::Install(nullptr);
        DesignContext::SetActive(nullptr);
        AttrReg::Shutdown();
    }

    void SetModified() override { ++modified; }
    void ClearUndoHistory() override {}
    void SetWorkspaceSize(int, int) override {}
    bool BeginDraw() override { return false; }
    void EndDraw() override {}
    ObserverMgr* GetObserverMgr() override { return &observers; }
    // Clearing hasEcoMgr lets a test run the code as in a design without an ECO manager.
    EcoMgr* GetEcoMgr() override { return hasEcoMgr ? &eco : nullptr; }
    RulesMgr* GetRulesMgr() override { return &rules; }
    NetMgr* GetNetManager() override { return &nets; }
    NetClassMgr* GetNetClassMgr() override { return &classes; }
    StyleMgr* GetTextStyleMgr() override { return &styles; }

    // The changes observers heard since the last call.
    std::vector<std::string> Heard()
    {
        // Events may still be queued; without the flush the test would miss them.
        observers.FlushEvents();
        std::vector<std::string> heard;
        // Swapping with an empty list hands over the lines and clears the log in one step, so the
        // next call starts afresh.
        heard.swap(log.lines);
        return heard;
    }

    int modified = 0;
    bool hasEcoMgr = true;
    // Declared before observers, which is given its address, so the log is destroyed after it.
    EcoLog log;
    ObserverMgr observers;
    TestEcoMgr eco;
    CountingRulesMgr rules;
    ScriptedAttrDialogs dialogs;
    StyleMgr styles;
    NetMgr nets;
    NetClassMgr classes;
};

}  // namespace netclasstest
