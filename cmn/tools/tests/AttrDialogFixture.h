#pragma once

#include "cmn/core/AString.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "platform/StringTable.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/TextStyleStandIn.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>

// An active design for the attribute dialogs: two text styles ("PLAIN" id 0, "BIG" id 1),
// a layer manager whose current layer is 7, the configuration in mils, and the attribute
// registry.
namespace attrtest {

using testsupport::CurrentLayerMgr;
using testsupport::TestTextStyle;

inline std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

class AttrDialogFixture : public testing::Test {
protected:
    static constexpr int kCurrentLayer = 7;

    void SetUp() override
    {
        testsupport::EnsureQtApplication();
        AttrReg::Initialize();
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new TestTextStyle("PLAIN")));
        StyleObj* big = new TestTextStyle("BIG");
        ASSERT_TRUE(styles.AddStyleUnique(&big));
        design.textStyles = &styles;
        design.layers = &layers;
        testsupport::SetActiveDesign(&design);
        SetConfigMgr(&config);
    }

    void TearDown() override
    {
        SetConfigMgr(nullptr);
        testsupport::SetActiveDesign(nullptr);
        AttrReg::Shutdown();
    }

    // An attribute of the registered or user-defined name with the value, shown on layer 3
    // at (2540, 5080) (1 and 2 mil) in style 0.
    static Attr* MakeAttr(const char* name, const char* value)
    {
        auto* attr = new Attr();
        attr->SetName(name);
        attr->SetValue(value);
        attr->SetPosition(2540, 5080);
        attr->SetLayerId(3);
        return attr;
    }

    static std::string ValueOf(const Attr& attr)
    {
        AString value;
        attr.GetValueString(&value);
        return value.GetString();
    }

    static std::string NameOf(const Attr& attr)
    {
        AString name;
        attr.GetNameString(&name);
        return name.GetString();
    }

    testsupport::FakeDesign design;
    StyleMgr styles{&design};
    CurrentLayerMgr layers{kCurrentLayer};
    ConfigMgr config;
};

}  // namespace attrtest
