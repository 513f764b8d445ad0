/*
 * Exercises writing records to the desktop clipboard through Clipboard and reading them back. A
 * test opens the store, writes or reads records and closes it; the published bytes are then
 * examined from outside through Qt's clipboard. The fixture keeps a second widget that can hold
 * the clipboard open to make it busy, and it replaces the store's sleep with a counter, so waiting
 * takes no real time. The clipboard, the main window and the memory budget belong to the whole
 * process, so tear-down resets them for the next test.
 */
#include "cmn/document/Clipboard.h"

#include "platform/GlobalMemory.h"
#include "platform/QtWindow.h"
#include "platform/SystemClipboard.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <memory>
#include <string>

namespace {

// The program's format as other programs on the desktop see it.
const char kMimeType[] = "application/x-tirvo-QEN-Design-Data";

// Gives an empty array both when the clipboard holds nothing and when it holds other formats, so
// tests check the size before they look at single blocks.
QByteArray Published()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->data(kMimeType) : QByteArray();
}

// Clears the desktop clipboard and the pictures the program keeps on it.
void EmptyClipboard(QWidget* owner)
{
    // ASSERT_TRUE returns from this helper alone; the calling test goes on after a failure here.
    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(owner)));
    platform::EmptyClipboard();
    // Must follow the open: a clipboard left open counts as busy, and the store's next query or
    // read would be refused.
    platform::CloseClipboard();
}

// Plays another program publishing data, so a test can offer sizes and layouts that the store
// itself does not write.
void PutOnClipboard(const QByteArray& bytes)
{
    auto mime = new QMimeData;
    mime->setData(kMimeType, bytes);
    // Qt's clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// A 4096-byte block holding `records` (already framed), its end byte and zeros.
QByteArray Block(const QByteArray& records)
{
    // The records may take 4095 bytes at most, since the end byte needs one. For the 10-byte small
    // record: 10 + 1 end byte + 4085 zeros = 4096.
    QByteArray block = records;
    block.append('\xFF');
    block.append(QByteArray(4096 - block.size(), '\0'));
    return block;
}

// Sets up a store with its format registered, a main window for it to publish through, and a check
// that no global memory outlives the test.
class ClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because a QWidget cannot be created before the Qt application exists.
        testsupport::EnsureQtApplication();
        mainFrame = std::make_unique<QWidget>();
        other = std::make_unique<QWidget>();
        EmptyClipboard(other.get());
        platform::SetMainWindow(platform::HandleOf(mainFrame.get()));
        // Measured after the clipboard is emptied, so that data from earlier tests is not counted,
        // and before the store exists, so that its buffers are.
        memoryBefore = platform::GlobalMemoryInUse();
        store = std::make_unique<Clipboard>();
        ASSERT_TRUE(store->RegisterFormat(Clipboard::kStringClipboardFormatName));
        // The lambda calls the virtual Slept, so a derived fixture can act in the middle of a
        // wait.
        store->SetSleep([this](unsigned ms) { Slept(ms); });
    }

    void TearDown() override
    {
        // The store goes first: destroying one that is still open for writing publishes its data,
        // which the next step then clears. In the opposite order that data would stay on the
        // clipboard and the memory comparison below would fail.
        store.reset();
        EmptyClipboard(other.get());
        platform::SetMainWindow(nullptr);
        // Lifts the limit a test may have set; otherwise later tests would run short of memory.
        platform::SetGlobalMemoryBudget(SIZE_MAX);
        EXPECT_EQ(platform::GlobalMemoryInUse(), memoryBefore) << "memory blocks left behind";
    }

    // Called in place of a real sleep. It adds up the milliseconds and the number of calls, from
    // which the retry tests work out how long publishing waited.
    virtual void Slept(unsigned ms) { waited += ms; ++sleeps; }

    // A record of type 8 with an int32 and a string.
    void WriteSmallRecord(Clipboard& to)
    {
        ASSERT_TRUE(to.BeginRecord(8));
        // Four different bytes make the byte order visible: the record holds them as 04 03 02 01.
        ASSERT_TRUE(to.WriteLong(0x01020304));
        ASSERT_TRUE(to.WriteString("ab"));
        ASSERT_TRUE(to.EndRecord());
    }

    // A record that fills a block up to its end byte: 3 + 4092 bytes.
    bool WriteBlockFillingRecord(Clipboard& to, char fill)
    {
        // The string is stored with its terminating zero: 4091 + 1 = 4092 bytes, after a type byte
        // and a two-byte length. With the end byte that makes exactly 4096.
        return to.BeginRecord(9) && to.WriteString(std::string(4091, fill).c_str()) && to.EndRecord();
    }

    std::unique_ptr<QWidget> mainFrame;
    std::unique_ptr<QWidget> other;
    std::unique_ptr<Clipboard> store;
    std::size_t memoryBefore = 0;
    unsigned waited = 0;
    int sleeps = 0;
};

// Type 8, then the length 7 with its low byte first, then 4 bytes of integer and 3 of text. The
// size 10 is passed explicitly because the bytes contain zeros, at which a plain C string would
// end.
const QByteArray kSmallRecord("\x08\x07\x00\x04\x03\x02\x01" "ab\x00", 10);

TEST_F(ClipboardTest, WrittenRecordsArePublishedAsWholeBlocksAndReadBack)
{
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    WriteSmallRecord(*store);
    ASSERT_TRUE(store->Close());
    EXPECT_TRUE(store->HasData());

    const QByteArray data = Published();
    // The whole allocation of four blocks is published, although the record and its end byte take
    // 11 bytes of it.
    ASSERT_EQ(data.size(), 16384);
    EXPECT_EQ(data.left(4096), Block(kSmallRecord));
    EXPECT_EQ(data.mid(4096), QByteArray(12288, '\0'));

    ASSERT_TRUE(store->Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(store->ReadRecord(8));
    int value = 0;
    char text[8] = {};
    EXPECT_TRUE(store->ReadLong(&value));
    EXPECT_EQ(value, 0x01020304);
    // The returned length leaves out the terminating zero.
    EXPECT_EQ(store->ReadString(text, sizeof text), 2);
    EXPECT_STREQ(text, "ab");
    ASSERT_TRUE(store->Close());
    EXPECT_TRUE(platform::OpenClipboard(platform::HandleOf(other.get()))) << "reading leaves the clipboard closed";
    platform::CloseClipboard();
}

// The allocation starts at 16384 bytes, room for four blocks, yet it doubles as soon as the fourth
// is written: 3 blocks publish 16384 bytes, 4 publish 32768. Zero blocks still publish 16384
// bytes, all of them zero.
TEST_F(ClipboardTest, DataGrowsWhenTheFourthBlockNeedsSpace)
{
    struct Case {
        int blocks;
        int publishedSize;
    };
    const Case kCases[] = {{0, 16384}, {1, 16384}, {3, 16384}, {4, 32768}, {5, 32768}};
    for (const Case& c : kCases) {
        // Removes the previous case's data, so a failed publication cannot pass on old bytes.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
        for (int i = 0; i < c.blocks; ++i)
            ASSERT_TRUE(WriteBlockFillingRecord(*store, static_cast<char>('a' + i)));
        ASSERT_TRUE(store->Close());
        const QByteArray data = Published();
        ASSERT_EQ(data.size(), c.publishedSize) << c.blocks << " blocks";
        for (int i = 0; i < c.blocks; ++i) {
            const QByteArray block = data.mid(i * 4096, 4096);
            // Type 9 and the length 4092, which is 0x0FFC, low byte first.
            EXPECT_EQ(block.left(3), QByteArray("\x09\xFC\x0F", 3)) << "block " << i;
            EXPECT_EQ(block.mid(3, 4091), QByteArray(4091, static_cast<char>('a' + i))) << "block " << i;
            // The string's terminating zero and the end byte are the last two bytes of the block.
            EXPECT_EQ(block.right(2), QByteArray("\x00\xFF", 2)) << "block " << i;
        }
        EXPECT_EQ(data.mid(c.blocks * 4096), QByteArray(c.publishedSize - c.blocks * 4096, '\0'));
    }
}

TEST_F(ClipboardTest, ReadingStopsAtTheEndOfShortData)
{
    // 10,000 bytes: two whole blocks and 1808 bytes, each part ending its records.
    const QByteArray r1("\x01\x01\x00" "A", 4);
    const QByteArray r2("\x02\x02\x00" "BC", 5);
    const QByteArray r3("\x03\x00\x00", 3);
    QByteArray tail = r3;
    tail.append('\xFF');
    tail.append(QByteArray(1808 - tail.size(), '\0'));
    PutOnClipboard(Block(r1) + Block(r2) + tail);

    ASSERT_TRUE(store->Open(nullptr, FileObj::kRead));
    // Peeking does not use up the record; the next call still reads it.
    EXPECT_EQ(store->PeekRecordType(), 1);
    ASSERT_TRUE(store->ReadRecord(1));
    // Record 2 lies in the second block, so the read has to pass the first block's end byte and
    // fetch the next block by itself.
    ASSERT_TRUE(store->ReadRecord(2));
    ASSERT_TRUE(store->ReadRecord(3));
    EXPECT_FALSE(store->ReadBlock()) << "end of data";
    EXPECT_FALSE(store->ReadRecord(FileObj::kAnyRecord));
    EXPECT_TRUE(store->Close());
}

TEST_F(ClipboardTest, DataEndingInsideABlockEndsItThere)
{
    // A whole block of two records, then 3 bytes holding one empty record: the records
    // of the first block must not be read again behind it.
    const QByteArray r1("\x01\x01\x00" "A", 4);
    const QByteArray r2("\x02\x02\x00" "BC", 5);
    // The tail has no end byte of its own. If the buffer kept the first block's bytes behind it,
    // offset 3 would hold the letter A, which would then be taken for the type of a further
    // record.
    PutOnClipboard(Block(r1 + r2) + QByteArray("\x03\x00\x00", 3));

    ASSERT_TRUE(store->Open(nullptr, FileObj::kRead));
    ASSERT_TRUE(store->ReadRecord(1));
    ASSERT_TRUE(store->ReadRecord(2));
    ASSERT_TRUE(store->ReadRecord(3));
    // With no record left, the peek answers kAnyRecord, not a real type.
    EXPECT_EQ(store->PeekRecordType(), FileObj::kAnyRecord);
    EXPECT_FALSE(store->ReadRecord(FileObj::kAnyRecord));
    EXPECT_TRUE(store->Close());
}

TEST_F(ClipboardTest, ReadingWithoutTheFormatFailsAndReleasesTheClipboard)
{
    EXPECT_FALSE(store->HasData());
    EXPECT_FALSE(store->Open(nullptr, FileObj::kRead));
    // Another window can open the clipboard, so the failed Open did not keep hold of it.
    EXPECT_TRUE(platform::OpenClipboard(platform::HandleOf(other.get())));
    platform::CloseClipboard();
    // Nothing is open.
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->Close()));
}

TEST_F(ClipboardTest, OpeningAnOpenStoreIsRefusedAndLeavesItAsItWas)
{
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    WriteSmallRecord(*store);
    // Both refused calls must leave the buffered record and the write mode alone; the publication
    // below would show any change.
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->Open(nullptr, FileObj::kRead)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->Open(nullptr, FileObj::kWrite)));
    ASSERT_TRUE(store->Close());
    EXPECT_EQ(Published().left(4096), Block(kSmallRecord));
}

TEST_F(ClipboardTest, OddOpenRequests)
{
    // Modes outside the known ones are reported and refused, so no Close is needed after them.
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->Open(nullptr, 4)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->Open(nullptr, 0)));

    // Read-and-write is accepted without data: blocks can be neither read nor written.
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->Open(nullptr, FileObj::kReadWrite)));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->ReadBlock()));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->BeginRecord(1) && store->EndRecord() && store->WriteBlock()));
    // Two reports: the close fails as well, but it still resets the store.
    EXPECT_ASSERTS(2, EXPECT_FALSE(store->Close()));
    // ... and the failed close still leaves it closed for the next use.
    EXPECT_ASSERTS(0, EXPECT_TRUE(store->Open(nullptr, FileObj::kWrite)));
    EXPECT_TRUE(store->Close());

    const char reserved[] = "x";
    // A name is reported but does not stop the opening; the other tests pass null.
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->Open(reserved, FileObj::kWrite)));
    EXPECT_TRUE(store->Close());
}

TEST_F(ClipboardTest, ABusyClipboardIsNotQueried)
{
    PutOnClipboard(Block(kSmallRecord));
    EXPECT_TRUE(store->HasData());
    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(other.get())));
    EXPECT_FALSE(store->HasData());
    EXPECT_FALSE(store->IsFormatAvailable(store->Format()));
    EXPECT_FALSE(store->Open(nullptr, FileObj::kRead));
    platform::CloseClipboard();
}

// Frees the busy clipboard from inside a chosen sleep, as if the other program had finished while
// the store was waiting. The initial -1 never matches, because the count is already 1 at the first
// call.
class RetryingClipboardTest : public ClipboardTest {
protected:
    void Slept(unsigned ms) override
    {
        ClipboardTest::Slept(ms);
        if (sleeps == releaseAfter)
            platform::CloseClipboard();
    }
    int releaseAfter = -1;
};

TEST_F(RetryingClipboardTest, PublishingWaitsForABusyClipboard)
{
    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(other.get())));
    // 119 sleeps of 500 ms make 59500 ms, the last point at which a retry can succeed before the
    // 60000 ms limit of the next test.
    releaseAfter = 119;
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    WriteSmallRecord(*store);
    ASSERT_TRUE(store->Close());
    EXPECT_EQ(sleeps, 119);
    EXPECT_EQ(waited, 119u * 500u);
    EXPECT_EQ(Published().left(4096), Block(kSmallRecord));
}

TEST_F(RetryingClipboardTest, DataIsDroppedWhenTheClipboardStaysBusyForAMinute)
{
    PutOnClipboard(Block(QByteArray("\x05\x00\x00", 3)));
    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(other.get())));
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    WriteSmallRecord(*store);
    ASSERT_TRUE(store->SetEnhMetafile(3));
    // The close returns true although nothing was published; the single report is what tells of
    // the loss.
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->Close()));
    EXPECT_EQ(waited, 60000u);
    // Has to be released before the checks below, since a busy clipboard makes every format look
    // unavailable.
    platform::CloseClipboard();
    EXPECT_EQ(Published().left(4), QByteArray("\x05\x00\x00\xFF", 4)) << "the old data stays";
    EXPECT_FALSE(store->IsFormatAvailable(platform::kEnhMetafileFormat));
}

TEST_F(ClipboardTest, PicturesArePublishedWithTheData)
{
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    EXPECT_TRUE(store->SetMetafilePicture(7, 1000, -200));
    EXPECT_TRUE(store->SetEnhMetafile(9));
    ASSERT_TRUE(store->Close());

    ASSERT_TRUE(platform::OpenClipboard(platform::HandleOf(other.get())));
    const platform::GlobalHandle picture = platform::GetClipboardData(platform::kMetafilePictFormat);
    ASSERT_EQ(platform::GlobalSize(picture), 16u);
    // Four 32-bit values, low byte first: the second is 1000 (0x3E8), the third -200 (0xFFFFFF38)
    // and the last the picture handle 7.
    const QByteArray expected("\x08\x00\x00\x00" "\xE8\x03\x00\x00" "\x38\xFF\xFF\xFF" "\x07\x00\x00\x00", 16);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(platform::GlobalLock(picture)), 16), expected);
    EXPECT_EQ(platform::GetClipboardData(platform::kEnhMetafileFormat), 9u);
    // Clears the first publication, so the formats missing below prove that the store did not put
    // its pictures out again.
    platform::EmptyClipboard();
    platform::CloseClipboard();

    // Published pictures are not published again.
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    ASSERT_TRUE(store->Close());
    EXPECT_FALSE(store->IsFormatAvailable(platform::kMetafilePictFormat));
    EXPECT_FALSE(store->IsFormatAvailable(platform::kEnhMetafileFormat));
}

TEST_F(ClipboardTest, PictureRequestsOutOfPlaceAreReported)
{
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->SetMetafilePicture(0, 1, 1)));
    EXPECT_TRUE(store->Close());

    // Not open; the picture is kept all the same and goes with the next data.
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->SetMetafilePicture(7, 1, 1)));
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    // Picture 7 is still waiting to be published, so a second one is reported.
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->SetMetafilePicture(8, 1, 1)));
    EXPECT_TRUE(store->Close());
}

TEST_F(ClipboardTest, FailedGrowthShowsTheMessageAndKeepsWhatWasWritten)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok).Answer(platform::MessageBoxChoice::Ok);
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    // Set after Open, so the first four blocks are already allocated and it is the growth that
    // fails.
    platform::SetGlobalMemoryBudget(platform::GlobalMemoryInUse());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteBlockFillingRecord(*store, 'a')) << i;
    // A full block stays in the buffer until another record needs the room. The fifth record
    // pushes out the fourth block, which asks for more memory and fails.
    EXPECT_FALSE(WriteBlockFillingRecord(*store, 'b'));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "There is not enough memory: the operation could not be completed in full.");
    // Closing writes the last block, which still finds no room.
    ASSERT_TRUE(store->Close());
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    const QByteArray data = Published();
    ASSERT_EQ(data.size(), 16384);
    // The third block is still in place, so the failed growth did not damage what had been stored
    // before it.
    EXPECT_EQ(data.mid(2 * 4096, 3), QByteArray("\x09\xFC\x0F", 3));
}

TEST_F(ClipboardTest, DeletingAnOpenWriteStorePublishesIt)
{
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    WriteSmallRecord(*store);
    ASSERT_TRUE(store->SetMetafilePicture(5, 1, 1));
    // The destructor closes the open store, which publishes the data; tear-down then checks that
    // the picture's memory is released too.
    store.reset();
    EXPECT_EQ(Published().left(4096), Block(kSmallRecord));
}

TEST_F(ClipboardTest, WithoutAMainWindowNothingReachesTheClipboard)
{
    platform::SetMainWindow(nullptr);
    // Goes through Qt directly and needs no main window, so there is data the store could find.
    PutOnClipboard(Block(kSmallRecord));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->HasData()));
    EXPECT_ASSERTS(1, EXPECT_FALSE(store->Open(nullptr, FileObj::kRead)));
    ASSERT_TRUE(store->Open(nullptr, FileObj::kWrite));
    EXPECT_ASSERTS(1, EXPECT_TRUE(store->Close()));
    EXPECT_EQ(Published(), Block(kSmallRecord)) << "the clipboard is untouched";
}

TEST(ClipboardRegistrationTest, AMissingFormatNameIsReportedButBuffersAreMade)
{
    Clipboard store;
    // The report does not make registration fail: it returns true and leaves the format number at
    // 0.
    EXPECT_ASSERTS(1, EXPECT_TRUE(store.RegisterFormat(1)));
    EXPECT_EQ(store.Format(), 0u);
    Clipboard named;
    EXPECT_TRUE(named.RegisterFormat(Clipboard::kStringClipboardFormatName));
    // Registering the same name again gives the same number, so this compares the store's format
    // with the name's.
    EXPECT_EQ(named.Format(), platform::RegisterClipboardFormat("QEN Design Data"));
}

}  // namespace
