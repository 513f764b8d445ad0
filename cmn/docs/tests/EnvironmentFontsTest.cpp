/*
 * Checks that loading stroke fonts leaves the Environment holding an EnvironmentFonts whose finder
 * and manager are the ones docs::GetFontServices() hands out, and that both are null again once
 * the environment is gone. Each test makes a StartFolder first, so the environment is constructed
 * with the temp folder current and the fonts maker installed. The face files in that folder decide
 * the outcome: with three faces the load succeeds, with none it leaves a finder but no manager.
 */
#include "cmn/docs/EnvironmentFonts.h"

#include "cmn/core/Environment.h"
#include "cmn/docs/FontServices.h"
#include "platform/FileSystem.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A temp folder as the current directory, where a new environment starts, and the
// environment fonts installed, for the life of the object.
class StartFolder {
public:
    // Saved in the initialiser list because the body installs another maker, and the destructor
    // must put this one back.
    StartFolder() : previousMaker(GetStrokeFontsMaker())
    {
        platform::GetCurrentDirectory(previous);
        EXPECT_TRUE(platform::ChangeDirectory(temp.Path().c_str()));
        docs::InstallEnvironmentFonts();
    }
    ~StartFolder()
    {
        SetStrokeFontsMaker(previousMaker);
        // Leaves the temp folder before the member temp is destroyed, which happens after this
        // body.
        platform::ChangeDirectory(previous.c_str());
    }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    testsupport::TempDir temp;

private:
    std::string previous;
    StrokeFontsMaker previousMaker;
};

TEST(EnvironmentFonts, TheEnvironmentLoadsThemAndTheyLeaveWithIt)
{
    StartFolder start;
    for (const char* face : {"QUALITY.chr", "BASIC.chr", "LCOM.chr"})
        testsupport::WriteFileBytes(start.temp.File(face), "");
    {
        Environment env;
        ASSERT_TRUE(env.LoadStrokeFonts());
        auto* fonts = dynamic_cast<docs::EnvironmentFonts*>(env.GetStrokeFonts());
        ASSERT_NE(fonts, nullptr);
        EXPECT_NE(fonts->GetFinder(), nullptr);
        EXPECT_NE(fonts->GetManager(), nullptr);
        EXPECT_EQ(docs::GetFontServices().finder, fonts->GetFinder());
        EXPECT_EQ(docs::GetFontServices().manager, fonts->GetManager());
    }
    EXPECT_EQ(docs::GetFontServices().finder, nullptr);
    EXPECT_EQ(docs::GetFontServices().manager, nullptr);
}

TEST(EnvironmentFonts, WithoutTheQualityFaceOnlyTheFinderIsMade)
{
    StartFolder start;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    Environment env;
    EXPECT_FALSE(env.LoadStrokeFonts());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    auto* fonts = dynamic_cast<docs::EnvironmentFonts*>(env.GetStrokeFonts());
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(docs::GetFontServices().finder, fonts->GetFinder());
    EXPECT_EQ(fonts->GetManager(), nullptr);
    EXPECT_EQ(docs::GetFontServices().manager, nullptr);
}

}  // namespace
