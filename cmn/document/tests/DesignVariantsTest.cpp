/*
 * Tests how a design's variants manager is reached from two sides: by ECO records that add
 * variants and exclude components, and by the component dialog run from the design. The test
 * design holds both managers as members and points its base class at them. A plain design without
 * a variants manager shows the refusing case.
 */
#include "cmn/document/Design.h"

#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/variants/VariantComponentDialog.h"
#include "cmn/variants/VariantsMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FixedAnswerEcoMgr.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A manager of an application whose design has the components R1 and R2, without
// attributes.
class TwoPartVariantsMgr : public VariantsMgr {
public:
    void GetDesignComponents(VariantComponentList* out) override
    {
        // The order matters to the dialog test, which expects R1 and not R2 to be excluded.
        for (const char* name : {"R1", "R2"})
            out->push_back(std::make_unique<VariantComponent>(name));
    }
    std::unique_ptr<VariantComponent> CreateDesignComponent(const char*) override { return nullptr; }
};

// A design whose application installs a variants manager and an ECO manager.
class VariantsDesign : public modeltest::TestDesign {
public:
    VariantsDesign()
    {
        ecoMgr = &eco;
        variantsMgr = &variants;
    }
    // The members are destroyed after this body but before the base class, which would otherwise
    // still hold a pointer to a dead manager.
    ~VariantsDesign() override { variantsMgr = nullptr; }

    TwoPartVariantsMgr variants;
    testsupport::FixedAnswerEcoMgr eco{false};
};

class DesignVariantsTest : public ::testing::Test {
protected:
    // Runs before each test body, so the font folder is in place when a design is constructed.
    DesignVariantsTest() { fonts.UseFontFolder(); }

    testsupport::StrokeFontFolder fonts;
};

TEST_F(DesignVariantsTest, ImportedVariantRecordsReachTheDesignsManagerOnly)
{
    {
        // The inner scope ends this design before the plain one is made, so the null active
        // manager below also shows that nothing lingers.
        VariantsDesign design;
        EXPECT_EQ(VariantsMgr::GetActive(), &design.variants);
        EXPECT_TRUE(design.eco.ApplyVariantAdd("Lite"));
        EXPECT_TRUE(design.eco.ApplyVariantComponentExclude("Lite", "R1"));
        // The lookup ignores case: "lite" finds the variant added as "Lite".
        EXPECT_TRUE(design.GetVariantsMgr()->FindVariant("lite")->IsExcluded("R1"));
    }
    // A design that leaves the member empty, as QEN's does.
    modeltest::TestDesign plain;
    testsupport::FixedAnswerEcoMgr eco{false};
    EXPECT_EQ(plain.GetVariantsMgr(), nullptr);
    EXPECT_EQ(VariantsMgr::GetActive(), nullptr);
    // With no active variants manager there is nowhere to put the variant, so the record is
    // refused.
    EXPECT_FALSE(eco.ApplyVariantAdd("Lite"));
}

TEST_F(DesignVariantsTest, TheDesignRunsTheVariantComponentDialog)
{
    testsupport::EnsureQtApplication();
    VariantsDesign design;
    ASSERT_TRUE(design.variants.AddVariant("Lite"));
    design.eco.EnableChangeEvents(true);
    framework::ScriptedModalDriver driver;
    // The script is queued first because the modal dialog does not return until it is closed.
    driver.Then([](framework::DialogInput& input) {
        input.Click(VariantComponentDialog::kExclude);
        input.Click(win::IDOK);
    });
    EXPECT_TRUE(design.EditVariantsOfComponents({"R1", "R2"}, nullptr));
    EXPECT_TRUE(design.variants.FindVariant("Lite")->IsExcluded("R1"));
    // R2 was handed to the dialog too, but a single Exclude click without choosing a row affects
    // R1 alone.
    EXPECT_FALSE(design.variants.FindVariant("Lite")->IsExcluded("R2"));
    EXPECT_TRUE(design.IsModified());
}

}  // namespace
