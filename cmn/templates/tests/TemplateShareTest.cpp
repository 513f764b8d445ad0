#include "cmn/templates/TechnologyTemplate.h"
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

}  // namespace
