#pragma once

#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/StyleObj.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/Observer.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesMgr.h"
#include "cmn/rules/tests/EcoTestDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    int RunAttrPropertyDlg(Attr* attribute, int a, int, int, platform::WindowHandle, int) override
    {
        calls.push_back("dialog scope " + std::to_string(a));
        if (editAttr)
            editAttr(attribute);
        return answer;
    }
    int RunAttrPropertySheet(AttrMgr* list, const char* caption, int a, int, int, int, platform::WindowHandle, int) override
    {
        calls.push_back(std::string("sheet ") + (caption ? caption : "") + " scope " + std::to_string(a));
        if (editList)
            editList(list);
        return answer;
    }

    int answer = 1;
    std::function<void(AttrMgr*)> editList;
    std::function<void(Attr*)> editAttr;
    std::vector<std::string> calls;
};

// An attribute whose text is measured without a text style. Reports name its style:
// those of report tests take style 0 once their text is set.
inline Attr* MakeAttr(const char* name, const char* value, short styleId = -1)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    attr->styleId = styleId;
    return attr;
}

class Design : public testsupport::FakeDesign {
public:
    Design()
    {
        AttrReg::Initialize();
        observers.AddObserver(&listener);
        EXPECT_TRUE(netMgr.Init(1009, false));
        EXPECT_TRUE(classMgr.Init(23, false));
        EXPECT_TRUE(styles.InitWithBuiltInStyle(new NamedStyle("PLAIN")));
        observerMgr = &observers;
        ecoMgr = &eco;
        rulesMgr = &rules;
        nets = &netMgr;
        classes = &classMgr;
        textStyles = &styles;
        testsupport::SetActiveDesign(this);
        model::AttrDialogs::Install(&dialogs);
    }
    ~Design() override
    {
        model::AttrDialogs::Install(nullptr);
        testsupport::SetActiveDesign(nullptr);
        AttrReg::Shutdown();
    }

    // The changes observers heard since the last call.
    std::vector<std::string> Heard()
    {
        observers.FlushEvents();
        std::vector<std::string> heard;
        heard.swap(log);
        std::erase(heard, "End()");  // the end of each delivered batch
        return heard;
    }

    std::vector<std::string> log;
    ecotest::EcoObserver listener{log, ""};
    ObserverMgr observers;
    TestEcoMgr eco;
    CountingRulesMgr rules;
    ScriptedAttrDialogs dialogs;
    StyleMgr styles{this};
    NetMgr netMgr;
    NetClassMgr classMgr;
};

}  // namespace netclasstest
