/*
 * Sets up what component tests share: an active design with text styles and a layer manager, the
 * attribute registry, and helpers that build pins and attributes or read names back as strings.
 * SetUp must run before attributes are made, and TearDown undoes the global state so that nothing
 * leaks into the next test.
 */
#pragma once

#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadPinMap.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/StyleMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <string>

namespace componenttest {

// An active design with two text styles (0 and 1), so that attributes can measure
// themselves, and the registered attribute names.
class ComponentFixture : public testing::Test {
public:
    // Returns a new pin that the caller must hand on or delete. Without a name the pin keeps its
    // default one.
    static ComponentPin* MakePin(const char* number, int part, int symbolPin, int type = 0, const char* name = nullptr,
                                 int pinEquivalence = 0, int gateEquivalence = 0)
    {
        auto* pin = new ComponentPin;
        pin->SetPinNumber(number);
        if (name)
            pin->SetPinName(name);
        pin->partNumber = part;
        pin->symbolPinNumber = symbolPin;
        pin->electricalType = type;
        pin->pinEquivalence = pinEquivalence;
        pin->gateEquivalence = gateEquivalence;
        return pin;
    }

protected:
    void SetUp() override
    {
        AttrReg::Initialize();
        testsupport::SetActiveDesign(&design);
        ASSERT_TRUE(styles.InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        StyleObj* big = new testsupport::TestTextStyle("BIG");
        ASSERT_TRUE(styles.AddStyleUnique(&big));
        design.textStyles = &styles;
        design.layers = &layers;
        testsupport::SetActiveDesign(&design);
    }

    // The styles go first, while the design is still active and the registry still exists.
    void TearDown() override
    {
        styles.DeleteAll(false);
        testsupport::SetActiveDesign(nullptr);
        AttrReg::Shutdown();
    }

    // The caller owns the new attribute; style must be one of the two that SetUp adds.
    static Attr* MakeAttr(const char* name, const char* value, int style = 0)
    {
        Attr* attr = Attr::AttrWithStyle(style);
        attr->SetName(name);
        attr->SetValue(value);
        return attr;
    }

    static std::string Symbol(const Component& component, int part, int view)
    {
        char name[260];
        component.GetSymbolName(part, view, name, sizeof name);
        return name;
    }

    static std::string TableName(const Component& component)
    {
        char name[64];
        component.GetCurrentMapName(name, sizeof name);
        return name;
    }

    // Declared before the style manager, which is given its address, so it is destroyed after it.
    testsupport::FakeDesign design;
    StyleMgr styles{&design};
    testsupport::CurrentLayerMgr layers{1};
};

}  // namespace componenttest
