#include "cmn/templates/TechnologyTemplate.h"
#include "cmn/templates/tests/EditorFixture.h"
#include "platform/StringTable.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace templates;

namespace {

// Two programs (here two template objects) working on one template file: a file open for
// writing is nobody else's, a file open for reading is open to readers only.
TEST(TemplateShareModes, ASecondOpenMeetsTheFirstOnesMode)
{
    testsupport::TempDir temp;
    const std::string path = temp.File("shared.dtp");
    {
        TechnologyTemplate creator;
        ASSERT_TRUE(creator.Create(path, true));
        TechnologyTemplate other;
        EXPECT_FALSE(other.Open(path, false));
        std::string text;
        other.GetErrorText(&text, "shared.dtp");
        EXPECT_EQ(text, *platform::FindString(5927));
        // Whether the file is a template cannot be told while its writer holds it.
        EXPECT_FALSE(other.IsTechnologyTemplate(path));
        other.GetErrorText(&text, "shared.dtp");
        EXPECT_EQ(text, *platform::FindString(5927));
        ASSERT_TRUE(creator.Close());
    }
    TechnologyTemplate reader, secondReader, writer;
    ASSERT_TRUE(reader.Open(path, false));
    EXPECT_TRUE(secondReader.Open(path, false));
    EXPECT_TRUE(writer.IsTechnologyTemplate(path));
    EXPECT_FALSE(writer.Open(path, true));
    ASSERT_TRUE(reader.Close());
    ASSERT_TRUE(secondReader.Close());
    EXPECT_TRUE(writer.Open(path, true));
    EXPECT_TRUE(writer.Close());
}

using TemplateShareEditorTest = templatetest::EditorFixture;

// The editor meets a template another program is writing: it says once that the template
// is in use, and keeps no file.
TEST_F(TemplateShareEditorTest, ATemplateInUseIsSaidToBeInUse)
{
    TechnologyTemplate writer;
    ASSERT_TRUE(writer.Create(chosenPath, true));
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Yes);
    framework::ScriptedModalDriver driver;
    driver.Then(Editor([&](framework::DialogInput&, TechTemplateDlg& editor) {
        EXPECT_TRUE(editor.templatePath.empty());
        EXPECT_EQ(editor.Tree().GetCount(), 0);
    }));
    TechTemplateDlg editor(nullptr);
    editor.RunModal();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find(*platform::FindString(5927)), std::string::npos) << boxes.Boxes()[0].request.text;
    EXPECT_TRUE(writer.Close());
}

}  // namespace
