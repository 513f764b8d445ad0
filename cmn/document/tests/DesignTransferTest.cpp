/*
 * Tests two ways that outside data reaches a design: picture files read into new picture objects,
 * and the clipboard store that answers whether design data is waiting. The first test works on
 * files in a temporary folder. The second uses the platform clipboard, so it needs a main window
 * and empties the clipboard before and after.
 */
#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/tests/MetafileTestSupport.h"
#include "cmn/document/Clipboard.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "platform/QtWindow.h"
#include "platform/SystemClipboard.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <fstream>
#include <memory>
#include <string>

namespace {

void WriteFile(const std::string& path, const metafiletest::Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(DesignTransferTest, APictureFileIsReadIntoANewPlacedPicture)
{
    testsupport::EnsureQtApplication();
    testsupport::TempDir dir;
    // A frame of 2540 x 1270 hundredths of a millimetre: 1 x 0.5 inch.
    const std::string good = dir.File("logo.emf");
    WriteFile(good, metafiletest::Emf({}, 2540, 1270));
    const std::string garbage = dir.File("notes.emf");
    // This file exists but holds only twenty 0x20 bytes, so the null result below comes from its
    // content. The missing.wmf case covers a file that isn't there.
    WriteFile(garbage, metafiletest::Bytes(20, 0x20));

    modeltest::TestDesign design;
    // The caller owns the picture that is returned.
    std::unique_ptr<DrawObj> picture(design.ReadPictureFile(good.c_str()));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->kind, VaskoObj::kDrawMetaFile);
    // One hundredth of a millimetre is 1000 world units, so 2540 x 1270 gives 2540000 x 1270000,
    // with a corner at the origin.
    EXPECT_EQ(picture->box, GenRect(0, 0, 2540000, 1270000));

    EXPECT_EQ(design.ReadPictureFile(garbage.c_str()), nullptr);
    EXPECT_EQ(design.ReadPictureFile(dir.File("missing.wmf").c_str()), nullptr);
}

TEST(DesignTransferTest, TheStoreOfTheProgramsFormatAnswersWhetherTheClipboardHoldsDesignData)
{
    testsupport::EnsureQtApplication();
    QWidget mainFrame;
    platform::SetMainWindow(platform::HandleOf(&mainFrame));
    // Leftover clipboard content could upset the HasData check below.
    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(&mainFrame)));
    platform::EmptyClipboard();
    platform::CloseClipboard();

    auto store = std::make_unique<Clipboard>();
    // Constructing the store does not publish it; Get finds it only after RegisterFormat succeeds.
    EXPECT_EQ(tools::TransferClipboard::Get(), nullptr);
    ASSERT_TRUE(store->RegisterFormat(Clipboard::kStringClipboardFormatName));
    ASSERT_EQ(tools::TransferClipboard::Get(), store.get());
    EXPECT_FALSE(tools::TransferClipboard::Get()->HasData());

    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(store->BeginRecord(8) && store->WriteString("ab") && store->EndRecord());
    ASSERT_TRUE(store->Close());
    EXPECT_TRUE(tools::TransferClipboard::Get()->HasData());

    // Destroying the store also withdraws it, so Get is left with no dangling pointer.
    store.reset();
    EXPECT_EQ(tools::TransferClipboard::Get(), nullptr);
    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(&mainFrame)));
    platform::EmptyClipboard();
    platform::CloseClipboard();
    // The frame is a local widget, so its handle must be dropped before the test returns.
    platform::SetMainWindow(nullptr);
}

}  // namespace
