/*
 * Provides the design that tests of the rule lookups run against, with helpers that make
 * attributes, nets and net classes for it. RulesDesign owns the managers and points the base
 * design's fields at them, then installs itself and its configuration globally. Because its
 * destructor clears those globals instead of restoring earlier values, only one should live at a
 * time.
 */
#pragma once

#include "QEN/hostlink/QenRulesMgr.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"

#include <gtest/gtest.h>

// A design with what the rule lookups read: the design's attributes, nets and net classes,
// the configured display unit (mil unless a test changes it), and the rules manager over
// them. It is the active design while it lives.
namespace rulestest {

// The attribute is allocated with new and handed over as a raw pointer, so the caller has to pass
// it on to an owner or delete it.
inline Attr* MakeRule(int nameId, const char* value)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetNameById(nameId);
    attr->SetValue(value);
    return attr;
}

inline Attr* MakeUserAttr(const char* name, const char* value)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

class RulesDesign : public testsupport::FakeDesign {
public:
    // The members, the rules manager included, are already constructed when this body runs. The
    // design becomes active only after its tables are initialised and its pointers set.
    RulesDesign()
    {
        AttrReg::Initialize();
        SetConfigMgr(&config);
        EXPECT_TRUE(netMgr.Init(1009, false));
        EXPECT_TRUE(classMgr.Init(23, false));
        attrs = &designAttrs;
        nets = &netMgr;
        classes = &classMgr;
        ecoMgr = &eco;
        testsupport::SetActiveDesign(this);
        rulesMgr = &manager;
    }
    ~RulesDesign() override
    {
        // The classes go first, while the attribute registry, the configuration and the active
        // design are still in place.
        classMgr.DeleteAll(false);
        testsupport::SetActiveDesign(nullptr);
        SetConfigMgr(nullptr);
        AttrReg::Shutdown();
    }

    Net* AddNet(short id, const char* name)
    {
        Net* net = netMgr.CreateNet();
        net->id = id;
        // These are EXPECT checks because a fatal ASSERT needs a function returning void. A failed
        // one is reported, and the net is still returned.
        EXPECT_TRUE(net->SetName(name));
        EXPECT_TRUE(netMgr.Add(net));
        return net;
    }

    NetClass* AddClass(short id, const char* name)
    {
        auto* netClass = new NetClass(id);
        EXPECT_TRUE(netClass->SetName(name));
        EXPECT_TRUE(classMgr.Add(netClass));
        return netClass;
    }

    ConfigMgr config;
    AttrMgr designAttrs;
    testsupport::FixedAnswerEcoMgr eco{true};
    NetMgr netMgr;
    NetClassMgr classMgr;
    // Declared last, so it is destroyed before the managers and the configuration above it.
    QenRulesMgr manager{*this};
};

inline int Mils(double mils)
{
    return MilsToAppUnits(mils);
}

}  // namespace rulestest
