/*
 * Runs the clipboard calls, and the global memory blocks they carry, against Qt's own clipboard.
 * The fixture clears that clipboard and makes two widgets whose handles stand for competing
 * windows. A typical test opens the clipboard for one of them, empties it, hands over blocks and
 * closes it, then looks at the result through Qt or by opening it again. The memory count covers
 * more than one test's blocks, so it is compared with an earlier reading, not with zero.
 */
#include "platform/SystemClipboard.h"

#include "platform/QtWindow.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <cstring>
#include <memory>

namespace {

using namespace platform;

class SystemClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because both the clipboard and the widgets need an application object.
        testsupport::EnsureQtApplication();
        QGuiApplication::clipboard()->clear();
        windows = std::make_unique<Windows>();
    }

    // Returns an unlocked block holding a copy of the bytes. The size is passed separately because
    // the data may contain zero bytes.
    GlobalHandle Block(const char* bytes, std::size_t size)
    {
        const GlobalHandle handle = GlobalAlloc(size);
        std::memcpy(GlobalLock(handle), bytes, size);
        GlobalUnlock(handle);
        return handle;
    }

    // Kept behind a pointer because the fixture's members are built before SetUp runs, when there
    // may be no application for a QWidget yet.
    struct Windows {
        QWidget window;
        QWidget other;
    };
    std::unique_ptr<Windows> windows;
    WindowHandle window() { return HandleOf(&windows->window); }
    WindowHandle otherWindow() { return HandleOf(&windows->other); }
};

TEST_F(SystemClipboardTest, FormatsAreNumberedByNameForTheRun)
{
    const ClipboardFormat first = RegisterClipboardFormat("Tirvo Probe A");
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("Tirvo Probe A"), first);
    EXPECT_NE(RegisterClipboardFormat("Tirvo Probe B"), first);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
}

// The offscreen platform keeps a working clipboard inside the process, so these tests
// go through Qt's own clipboard.
TEST_F(SystemClipboardTest, PublishedDataReachesTheDesktopUnderItsMimeType)
{
    const ClipboardFormat format = RegisterClipboardFormat("QEN x/1");
    const std::size_t before = GlobalMemoryInUse();
    ASSERT_TRUE(OpenClipboard(window()));
    ASSERT_TRUE(EmptyClipboard());
    // The zero byte in the middle shows that the length comes from the block and not from a
    // terminator.
    ASSERT_TRUE(SetClipboardData(format, Block("ab\0c", 4)));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalMemoryInUse(), before) << "the clipboard keeps its own copy";

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // The space and the slash of "QEN x/1" each become a hyphen in the MIME type.
    EXPECT_EQ(mime->data("application/x-tirvo-QEN-x-1"), QByteArray("ab\0c", 4));
    EXPECT_TRUE(IsClipboardFormatAvailable(format));

    ASSERT_TRUE(OpenClipboard(window()));
    const GlobalHandle read = GetClipboardData(format);
    ASSERT_EQ(GlobalSize(read), 4u);
    EXPECT_EQ(std::memcmp(GlobalLock(read), "ab\0c", 4), 0);
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormat("Tirvo Absent")), 0u);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalSize(read), 0u) << "read copies live until the clipboard closes";
    EXPECT_EQ(GlobalMemoryInUse(), before);
}

TEST_F(SystemClipboardTest, OneWindowAtATime)
{
    EXPECT_FALSE(OpenClipboard(nullptr));
    ASSERT_TRUE(OpenClipboard(otherWindow()));
    EXPECT_FALSE(OpenClipboard(window()));
    // The window that holds the clipboard is refused too, so opens do not nest and one close is
    // enough.
    EXPECT_FALSE(OpenClipboard(otherWindow()));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(window()));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
}

TEST_F(SystemClipboardTest, ExchangesNeedAnOpenClipboard)
{
    const ClipboardFormat format = RegisterClipboardFormat("Tirvo Closed");
    const std::size_t before = GlobalMemoryInUse();
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(SetClipboardData(format, Block("x", 1)));
    EXPECT_EQ(GlobalMemoryInUse(), before) << "a refused block is freed all the same";
    EXPECT_EQ(GetClipboardData(format), 0u);
}

TEST_F(SystemClipboardTest, PicturesStayUntilTheClipboardIsEmptied)
{
    ASSERT_TRUE(OpenClipboard(window()));
    ASSERT_TRUE(EmptyClipboard());
    const GlobalHandle picture = Block("0123456789abcdef", 16);
    ASSERT_TRUE(SetClipboardData(kMetafilePictFormat, picture));
    // 42 is a plain number, not a block from GlobalAlloc, and must come back unchanged below.
    ASSERT_TRUE(SetClipboardData(kEnhMetafileFormat, 42));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(kMetafilePictFormat));
    EXPECT_TRUE(IsClipboardFormatAvailable(kEnhMetafileFormat));

    ASSERT_TRUE(OpenClipboard(window()));
    // Pictures come back as the very handle that was set, whereas the registered format above is
    // read through a copy that ends at the close.
    EXPECT_EQ(GetClipboardData(kMetafilePictFormat), picture);
    EXPECT_EQ(GetClipboardData(kEnhMetafileFormat), 42u);
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(kMetafilePictFormat));
    EXPECT_FALSE(IsClipboardFormatAvailable(kEnhMetafileFormat));
    // Emptying the clipboard also frees the picture's block, so the test must not free it itself.
    EXPECT_EQ(GlobalSize(picture), 0u);
}

TEST(GlobalMemoryTest, GrowsKeepingItsBytesWithinTheBudget)
{
    const GlobalHandle handle = GlobalAlloc(4);
    std::memcpy(GlobalLock(handle), "abcd", 4);
    ASSERT_TRUE(GlobalReAlloc(handle, 8));
    EXPECT_EQ(std::memcmp(GlobalLock(handle), "abcd\0\0\0\0", 8), 0);

    // Leaves room for exactly 4 more bytes: growing from 8 to 13 needs 5 and fails, as does a new
    // block of 5, while a block of 4 just fits.
    SetGlobalMemoryBudget(GlobalMemoryInUse() + 4);
    EXPECT_FALSE(GlobalReAlloc(handle, 13));
    EXPECT_EQ(GlobalSize(handle), 8u) << "a failed growth leaves the block as it was";
    EXPECT_EQ(GlobalAlloc(5), 0u);
    const GlobalHandle last = GlobalAlloc(4);
    EXPECT_NE(last, 0u);
    // The budget outlives this test, so it is lifted again for whatever allocates next.
    SetGlobalMemoryBudget(SIZE_MAX);

    EXPECT_FALSE(GlobalReAlloc(0, 4));
    EXPECT_EQ(GlobalLock(0), nullptr);
    GlobalFree(last);
    GlobalFree(handle);
    EXPECT_EQ(GlobalSize(handle), 0u);
}

}  // namespace
