#pragma once

#include "cmn/model/objects/StyleMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/TextStyleStandIn.h"

namespace fuzz {

// The active design, while the object lives, with what every design has from its
// creation on: a text-style manager holding the built-in style, which the texts read
// into the design measure themselves with.
class StyledDesign : public testsupport::FakeDesign {
public:
    StyledDesign()
    {
        styleMgr.InitWithBuiltInStyle(new testsupport::TestTextStyle("Default"));
        textStyles = &styleMgr;
        testsupport::SetActiveDesign(this);
    }
    ~StyledDesign() override
    {
        testsupport::SetActiveDesign(nullptr);
        textStyles = nullptr;
    }

    StyleMgr styleMgr{this};
};

}  // namespace fuzz
