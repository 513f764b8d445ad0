/*
 * Checks the path string's cleaning, short form, length limit and shortening to a pixel width,
 * using a made-up font so that the expected widths do not depend on installed fonts.
 */
#include "cmn/core/AFilenameString.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A font whose characters are all 7 pixels wide, but for the narrow 'i' (2 pixels).
class SevenPixelFont : public platform::TextMeasure {
public:
    int Width(std::string_view text) const override
    {
        int width = 0;
        for (const char c : text)
            width += c == 'i' ? 2 : 7;
        return width;
    }
};

TEST(AFilenameString, SelfTestPasses)
{
    EXPECT_EQ(AFilenameString::SelfTest(), 0);
}

TEST(AFilenameString, SanitizedPathAndShortPath)
{
    EXPECT_EQ(AFilenameString("c:\\dir\\good.txt").GetSanitizedPath(), "c:\\dir\\good.txt");
    // The angle brackets and the quote are dropped, while the vertical bar stays.
    EXPECT_EQ(AFilenameString("c:\\dir\\b<a>d|.t\"xt").GetSanitizedPath(), "c:\\dir\\bad|.txt");
    EXPECT_EQ(AFilenameString("/no/such/file.txt").GetShortPath(), "");
    EXPECT_EQ(AFilenameString("/proc/self/exe").GetShortPath(), "/proc/self/exe");
}

TEST(AFilenameString, OverlongPathsAreReportedAndKept)
{
    AFilenameString path(std::string(300, 'a').c_str());
    // The append is refused with one assertion: the length stays 300, so no backslash was added.
    EXPECT_ASSERTS(1, path.AddBackslash());
    EXPECT_EQ(path.GetLength(), 300);
}

TEST(AFilenameString, AbbreviateToWidthDropsDirectoriesUntilItFits)
{
    const SevenPixelFont metrics;
    const AFilenameString path("c:\\test1\\test2\\test3\\file.ext");
    const auto width = [&](const char* text) { return metrics.Width(text); };
    EXPECT_EQ(path.AbbreviateToWidth(width("c:\\test1\\test2\\test3\\file.ext"), metrics), path);
    // The full path measures 198 pixels and this form 142 (20 characters of 7 and one 'i' of 2).
    EXPECT_EQ(path.AbbreviateToWidth(width("c:\\test1\\...\\file.ext"), metrics), "c:\\test1\\...\\file.ext");
    EXPECT_EQ(path.AbbreviateToWidth(width("file.ext") + 5, metrics), "file.ext");
    // The bare file name is the shortest answer: it is returned whole at 51 pixels although only
    // 23 are allowed.
    EXPECT_EQ(path.AbbreviateToWidth(width("file"), metrics), "file.ext");
}

}  // namespace
