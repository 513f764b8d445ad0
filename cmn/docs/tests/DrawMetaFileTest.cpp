/*
 * Checks a drawing object that holds an enhanced metafile: its natural size, loading, drawing,
 * storing, pasting, scaling, copying and reporting. The tests put small metafiles together record
 * by record, so each expected size or colour can be traced to a number in the bytes. Drawing is
 * followed through a log of port calls or the pixels of an image, and storing through memory
 * streams whose record size is chosen by the test. Many cases also check that a refused input
 * leaves the picture already held in place.
 */
#include "cmn/docs/DrawMetaFile.h"

#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/docs/tests/MetafileTestSupport.h"
#include "platform/ImageDc.h"
#include "platform/QtWindow.h"
#include "platform/SystemClipboard.h"
#include "testsupport/AssertCapture.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

namespace {

using metafiletest::Bytes;
using metafiletest::Emf;
using metafiletest::EmfWithDescription;
using metafiletest::Join;
using metafiletest::Scene;
using metafiletest::Words16;
using metafiletest::Words32;
using testsupport::MemoryStore;

const std::string kMaker = "Tirvo Technologies, Inc.";

// A metafile description is two strings, each ended by a zero, with one more zero to close the
// pair. The first names the maker, the second carries the sizes as text.
std::string Described(const std::string& sizes) { return kMaker + '\0' + sizes + '\0' + '\0'; }

// ASSERT leaves only this helper when it fails, not the test that called it.
void Give(DrawMetaFile& picture, const Bytes& bytes)
{
    picture.SetBits(static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(picture.GetPicture());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before a test loads the file. Binary mode keeps bytes equal to a line feed from being
    // changed on some platforms.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(DrawMetaFileTest, NaturalSizeComesFromTheDescriptionElseTheFrame)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int width;
        int height;
    };
    // The description gives height before width: "2540000 5080000" is 5080000 wide. A frame counts
    // hundredths of a millimetre at 1000 units each, so 2540 becomes 2540000, and a reversed frame
    // gives the same positive size.
    const Case cases[] = {
        {"the port's description, height first", EmfWithDescription(Described("2540000 5080000"), {}), 5080000,
         2540000},
        {"a frame of 2540 x 1270 hundredths of a millimetre", Emf({}, 2540, 1270), 2540000, 1270000},
        {"a frame given right to left, bottom to top", Emf({}, 0, 0, 2540, 1270), 2540000, 1270000},
        {"another maker's description: the frame", EmfWithDescription("Other\0 7 9", {}), 100000, 100000},
        {"numbers that cannot be read count as 0", EmfWithDescription(Described("tall wide"), {}), 0, 0},
    };
    for (const Case& c : cases) {
        DrawMetaFile picture;
        Give(picture, c.bytes);
        // Only the lower corner (500, 700) should survive; the upper one is replaced by that
        // corner plus the natural size.
        picture.SetBox(500, 700, 600, 800);
        EXPECT_TRUE(picture.ComputeNaturalSize()) << c.what;
        EXPECT_EQ(picture.box, GenRect(500, 700, 500 + c.width, 700 + c.height)) << c.what;
        // The aspect is width over height, 2 for the first case. A height of 0 gives an aspect of
        // 0 instead of a division by zero.
        EXPECT_DOUBLE_EQ(picture.aspect, c.height ? double(c.width) / c.height : 0.0) << c.what;
    }
    DrawMetaFile empty;
    // Without a picture the call fails and the box stays; the aspect is that of the box, 30 / 10.
    empty.SetBox(0, 0, 30, 10);
    EXPECT_FALSE(empty.ComputeNaturalSize());
    EXPECT_EQ(empty.box, GenRect(0, 0, 30, 10));
    EXPECT_DOUBLE_EQ(empty.aspect, 3.0);
}

TEST(DrawMetaFileTest, OnlyTheRecordTypesDrawingKnowsPassTheCheck)
{
    // Types 1 and 14 are the header and the end record found in every enhanced metafile, so they
    // have to be in the set. Support for drawing a further type means adding it here as well.
    const std::set<int> accepted = {1,  3,  4,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 24, 25,
                                    27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 70, 75, 82, 83,
                                    84, 86, 87, 95};
    for (int type = 0; type <= 100; ++type) {
        DrawMetaFile picture;
        // The record is only its type and its size of 8 bytes, so the answer has to come from the
        // type alone. Each type from 0 to 100 is tried, so one wrongly accepted shows up as well
        // as one wrongly refused.
        Give(picture, Emf(Words32({static_cast<std::uint32_t>(type), 8}), 100, 100));
        EXPECT_EQ(picture.CheckSupportedRecords(), accepted.count(type) == 1) << "type " << type;
    }
}

// A placeable picture of 1000 x 500 units at 1000 per inch: a pen and one line.
Bytes PlaceableWmf()
{
    // The checksum is the exclusive or of the ten words before it. The words that are 0 do not
    // change it, so only five appear here.
    const std::uint16_t checksum = 0xCDD7 ^ 0x9AC6 ^ 1000 ^ 500 ^ 1000;
    // The second group is the file header, and its counts must match the records: 9 + 8 + 4 + 5 +
    // 5 + 3 = 34 words in all, the longest record being the 8 words of the pen. The line records
    // give y before x, so 500, 1000 is the point (1000, 500).
    return Join({Words16({0xCDD7, 0x9AC6, 0, 0, 0, 1000, 500, 1000, 0, 0, checksum}),
                 Words16({1, 9, 0x0300, 34, 0, 1, 8, 0, 0}), Words16({8, 0, 0x02FA, 0, 2, 0, 0, 0xFF}),
                 Words16({4, 0, 0x012D, 0}), Words16({5, 0, 0x0214, 0, 0}), Words16({5, 0, 0x0213, 500, 1000}),
                 Words16({3, 0, 0})});
}

TEST(DrawMetaFileTest, LoadsEnhancedAndWindowsFilesWhateverTheirName)
{
    Scene scene;
    testsupport::TempDir dir;
    const std::string wmf = dir.File("picture.emf");  // the name does not decide
    WriteFile(wmf, PlaceableWmf());
    DrawMetaFile picture;
    picture.SetBox(100, 200, 100, 200);
    EXPECT_TRUE(picture.LoadFromFile(wmf.c_str()));
    // At 1000 units an inch the picture is 1 inch by half an inch, which is 2540000 by 1270000,
    // laid out from the corner the box had before.
    EXPECT_EQ(picture.box, GenRect(100, 200, 100 + 2540000, 200 + 1270000));

    const std::string bitmap = dir.File("bitmap.wmf");
    // Type 76 is a bitmap copy, which the record check refuses. Loading then returns false but
    // still takes the picture over, unlike the failures further down.
    WriteFile(bitmap, Emf(Words32({76, 8}), 2540, 1270));
    EXPECT_FALSE(picture.LoadFromFile(bitmap.c_str()));
    ASSERT_TRUE(picture.GetPicture());
    EXPECT_EQ(picture.GetPicture()->Records()[1].type, 76u) << "kept all the same";

    // The address is kept to show that a failed load leaves the very same picture object in place,
    // not an equal one.
    const platform::EnhMetafile* held = picture.GetPicture();
    const std::string shortFile = dir.File("short.emf");
    // 20 bytes cannot hold even the 88-byte header.
    WriteFile(shortFile, Bytes(20, 0x20));
    EXPECT_FALSE(picture.LoadFromFile(shortFile.c_str()));
    EXPECT_FALSE(picture.LoadFromFile(dir.File("missing.emf").c_str()));
    EXPECT_EQ(picture.GetPicture(), held);

    Bytes spoilt = Emf({}, 100, 100);
    // Offset 48 is the low byte of the header's total size. The file is 108 bytes long, and 0xFF
    // makes it claim 255.
    spoilt[48] = 0xFF;  // a byte count past the file
    const std::string spoiltFile = dir.File("spoilt.emf");
    WriteFile(spoiltFile, spoilt);
    EXPECT_ASSERTS(1, EXPECT_FALSE(picture.LoadFromFile(spoiltFile.c_str())));
    EXPECT_EQ(picture.GetPicture(), held);
}

// A dashed red pen 2 wide and a hatched blue brush, a green text colour (never played),
// a rectangle and a text; the frame is 100 x 50 reference pixels.
Bytes ColouredPicture()
{
    // Colours are stored with red in the low byte, so 0x0000FF is red and 0xFF0000 blue. Pen 1 and
    // brush 2 are each created and then selected by a type 37 record. The text record is 19 words
    // long before its string, which is why the string's offset is 76 and the whole record 80
    // bytes. With header and end the picture takes 300 bytes.
    return Emf(Join({Words32({38, 28, 1, 1, 2, 0, 0x0000FF}), Words32({37, 12, 1}),
                     Words32({39, 24, 2, 2, 0xFF0000, 0}), Words32({37, 12, 2}), Words32({24, 12, 0x00FF00}),
                     Words32({43, 24, 0, 0, 50, 25}),
                     Words32({83, 80, 0, 0, 0, 0, 1, 0, 0, 10, 10, 1, 76, 0, 0, 0, 0, 0, 0}), Words32({'A'})}),
               2500, 1250);
}

TEST(DrawMetaFileTest, DrawsEveryStrokeAndTextInTheOneColour)
{
    struct Case {
        const char* what;
        bool selected;
        int mode;
        std::uint32_t colour;
        const char* expected;
    };
    // The last case is selected as well, which shows that a colour asked for with mode 1 wins over
    // the selection colour.
    const Case cases[] = {
        {"the layer's documentation colour", false, 0, 0, "0x00aa11"},
        {"selected", true, 0, 0, "0x0000ee"},
        {"a colour asked for", true, 1, 0x445566, "0x445566"},
    };
    for (const Case& c : cases) {
        Scene scene;
        DrawMetaFile picture;
        picture.layerId = 1;
        Give(picture, ColouredPicture());
        picture.SetBox(0, 0, 100000, 50000);
        picture.SetSelected(c.selected);
        // Cleared after the set-up, so the counts below cover the calls of this one Draw.
        scene.recording.ClearLog();
        picture.Draw(model::DrawPort::Current(), c.mode, c.colour);
        const std::string colour = c.expected;
        // The pen's style 1 stays, and its width of 2 comes out as 20, as the picture is drawn ten
        // times larger here. Other pens may be selected along the way, so one matching line is
        // enough.
        const auto pens = scene.Lines("SelectPen 1 ");
        EXPECT_TRUE(std::any_of(pens.begin(), pens.end(),
                                [&](const std::string& l) { return l == "SelectPen 1 20 " + colour; }))
            << c.what << ": the dash and the width are kept";
        // The brush keeps its style 2 and loses only its own blue.
        EXPECT_EQ(scene.Lines("SelectBrush 2 " + colour).size(), 1u) << c.what;
        EXPECT_EQ(scene.Lines("SetTextColour " + colour).size(), 1u) << c.what;
        // The green set inside the picture must not reach the port, or the text would leave the
        // one colour.
        EXPECT_TRUE(scene.Lines("SetTextColour 0x00ff00").empty()) << c.what;
        EXPECT_EQ(scene.Lines("Rectangle").size(), 1u) << c.what;
        EXPECT_EQ(scene.Lines("TextOut").size(), 1u) << c.what;
    }
}

TEST(DrawMetaFileTest, AnInterruptedRedrawStopsMidPicture)
{
    Scene scene;
    DrawMetaFile picture;
    picture.layerId = 1;
    Give(picture, ColouredPicture());
    picture.SetBox(0, 0, 100000, 50000);
    int polls = 0;
    // Answers false five times and true on the sixth call. A count of exactly 6 shows that drawing
    // does not ask again once it is told to stop.
    DrawMetaFile::interruptPoll = [&polls] { return ++polls > 5; };
    scene.recording.ClearLog();
    picture.Draw(model::DrawPort::Current(), 0, 0);
    // The poll is static and refers to a local counter, so it must be removed before the test
    // returns.
    DrawMetaFile::interruptPoll = nullptr;
    EXPECT_EQ(polls, 6);
    // Counting the header, the brush is selected by the fifth record and the rectangle is the
    // seventh, so the stop falls between the two.
    EXPECT_FALSE(scene.Lines("SelectBrush 2").empty());
    EXPECT_TRUE(scene.Lines("Rectangle").empty());
}

TEST(DrawMetaFileTest, DrawsIntoAnImage)
{
    platform::ImageDc image(1000, 1000);
    Scene scene(&image);
    DrawMetaFile picture;
    picture.layerId = 1;
    // A polyline 5 wide across the middle of a 100 x 50 frame.
    Give(picture, Emf(Join({Words32({38, 28, 1, 0, 5, 0, 0}), Words32({37, 12, 1}),
                            Words32({87, 36, 0, 0, 100, 50, 2}), Words16({0, 25, 100, 25})}),
                      2500, 1250));
    picture.SetBox(0, 0, 100000, 50000);
    picture.Draw(model::DrawPort::Current(), 0, 0);
    EXPECT_EQ(image.GetPixel(500, 750), metafiletest::Display::kLayerColour);
    EXPECT_EQ(image.GetPixel(500, 600), 0xFFFFFFu);
}

// Reads the records of a written store back: type and length of each.
std::vector<std::pair<int, int>> RecordsOf(MemoryStore& store)
{
    // Opens the store itself and reads until no record is left, so a caller must open it again
    // before reading the picture.
    store.Open("", FileObj::kRead);
    std::vector<std::pair<int, int>> records;
    while (store.ReadRecord(-2))
        records.emplace_back(store.recordType, store.recordLength);
    return records;
}

TEST(DrawMetaFileTest, PictureDataSplitsIntoRecordsOfTheStreamsCapacity)
{
    Scene scene;
    // 32760 bytes: 88 header + a comment of 32652 + 20 end = 8190 words.
    const Bytes comment = Join({Words32({70, 32652, 32640}), Bytes(32640, 0x5A)});
    DrawMetaFile picture;
    Give(picture, Emf(comment, 100, 100));
    ASSERT_EQ(picture.GetPicture()->Bytes().size(), 32760u);
    picture.SetBox(10, 20, 30, 40);
    picture.scale = 2.5;

    MemoryStore design(32767, 32767);
    design.Open("", FileObj::kWrite);
    ASSERT_TRUE(picture.Write(&design));
    ASSERT_TRUE(design.Close());
    const auto records = RecordsOf(design);
    ASSERT_GE(records.size(), 5u);
    // 16 bytes are two 4-byte counts and the 8-byte scale. Records 1 and 2 lie between this one
    // and the picture data, which starts at index 3.
    EXPECT_EQ(records[0], std::make_pair(100, 16));
    EXPECT_EQ(records[3], std::make_pair(101, 32760)) << "one full record of 8190 words";
    EXPECT_EQ(records[4], std::make_pair(101, 0)) << "and an empty one";

    design.Open("", FileObj::kRead);
    ASSERT_TRUE(design.ReadRecord(DrawMetaFile::kRecordType));
    DrawMetaFile back;
    // Read has to cope with the empty last record and still give back the same bytes.
    EXPECT_TRUE(back.Read(&design));
    EXPECT_EQ(back.GetPicture()->Bytes(), picture.GetPicture()->Bytes());
    EXPECT_EQ(back.box, picture.box);
    EXPECT_DOUBLE_EQ(back.scale, 2.5);
}

TEST(DrawMetaFileTest, RoundTripsThroughTheClipboardsRecordSize)
{
    Scene scene;
    DrawMetaFile picture;
    Give(picture, ColouredPicture());
    // The negative corner checks that signs survive. At 300 bytes the picture data fits well
    // within one record of 4096.
    picture.SetBox(-5, -6, 70, 80);
    MemoryStore clipboard(4096, 4096);
    clipboard.Open("", FileObj::kWrite);
    ASSERT_TRUE(picture.Write(&clipboard));
    ASSERT_TRUE(clipboard.Close());
    clipboard.Open("", FileObj::kRead);
    ASSERT_TRUE(clipboard.ReadRecord(DrawMetaFile::kRecordType));
    DrawMetaFile back;
    EXPECT_TRUE(back.Read(&clipboard));
    EXPECT_EQ(back.GetPicture()->Bytes(), picture.GetPicture()->Bytes());
    EXPECT_EQ(back.box, picture.box);
}

using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Short;

// The smallest picture: a header and the end, 108 bytes or 27 words.
Bytes Smallest() { return Emf({}, 100, 100); }

// The part of the stored form between the counts and the picture data, shared by the tests that
// build records by hand. Its second record reads back as GenRect(100, 200, 300, 400): the bottom,
// 200, is the lower y.
Bytes BaseRecords()
{
    return Cat({Record(2, Cat({Short(0), Bytes{0, 1, 0}})),
                Record(3, Cat({Long(400), Long(200), Long(100), Long(300)}))});  // top, bottom, left, right
}

TEST(DrawMetaFileTest, AnOlderRecordWithoutTheScaleReadsAsScaleOne)
{
    Scene scene;
    MemoryStore store(4096, 4096);
    // The first record holds just the two counts, 8 bytes instead of 16, so there is no scale to
    // read.
    testsupport::LoadBlock(store, Cat({Record(100, Cat({Long(108), Long(27)})), BaseRecords(), Record(101, Smallest())}));
    ASSERT_TRUE(store.ReadRecord(DrawMetaFile::kRecordType));
    DrawMetaFile picture;
    // Set to 3 beforehand, so that the 1.0 below has to come from Read and not from a fresh
    // object.
    picture.scale = 3;
    EXPECT_TRUE(picture.Read(&store));
    EXPECT_DOUBLE_EQ(picture.scale, 1.0);
    EXPECT_EQ(picture.box, GenRect(100, 200, 300, 400));
    EXPECT_EQ(picture.GetPicture()->Bytes(), Smallest());
}

TEST(DrawMetaFileTest, CountsThatDisagreeRefuseThePicture)
{
    Scene scene;
    struct Case {
        const char* what;
        int bytes;
        int words;
    };
    // The byte count must be four times the word count, as with 108 and 27. Here 26 words make 104
    // bytes, 200 bytes would need 50 words, and a negative count is refused outright.
    const Case cases[] = {{"one word short", 108, 26}, {"more bytes than words", 200, 27}, {"negative", -4, 0}};
    for (const Case& c : cases) {
        MemoryStore store(4096, 4096);
        testsupport::LoadBlock(store, Cat({Record(100, Cat({Long(c.bytes), Long(c.words)})), BaseRecords(),
                                           Record(101, Smallest())}));
        ASSERT_TRUE(store.ReadRecord(DrawMetaFile::kRecordType));
        DrawMetaFile picture;
        // The object holds another picture before the read, so the test can tell whether a refused
        // record disturbs it.
        Give(picture, ColouredPicture());
        const platform::EnhMetafile* held = picture.GetPicture();
        EXPECT_FALSE(picture.Read(&store)) << c.what;
        EXPECT_EQ(picture.GetPicture(), held) << c.what;
    }
}

TEST(DrawMetaFileTest, PastesTheEnhancedMetafileAnotherProgramPutOnTheClipboard)
{
    testsupport::EnsureQtApplication();
    QWidget frame;
    platform::SetMainWindow(platform::HandleOf(&frame));
    const Bytes bytes = EmfWithDescription(Described("300 600"), {});
    auto* mime = new QMimeData;
    mime->setData("image/x-emf", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    DrawMetaFile picture;
    EXPECT_TRUE(picture.PasteFromClipboard());
    // "300 600" is height and then width, so the pasted picture is 600 wide and 300 high, placed
    // at (0, 0).
    EXPECT_EQ(picture.box, GenRect(0, 0, 600, 300));

    QGuiApplication::clipboard()->clear();
    DrawMetaFile nothing;
    EXPECT_FALSE(nothing.PasteFromClipboard());
    // The main window is a local widget, so the global handle is cleared before it goes.
    platform::SetMainWindow(nullptr);
}

TEST(DrawMetaFileTest, SetScaleResizesAboutTheCentre)
{
    DrawMetaFile picture;
    Give(picture, EmfWithDescription(Described("50 100"), {}));
    picture.SetBox(950, 975, 1050, 1025);
    EXPECT_TRUE(picture.SetScale(2.0));
    // Twice the natural 100 x 50 is 200 x 100, laid around the old centre (1000, 1000). The bounds
    // become 900 to 1100 and 950 to 1050.
    EXPECT_EQ(picture.box, GenRect(900, 950, 1100, 1050));
    EXPECT_DOUBLE_EQ(picture.scale, 2.0);
    // A scale of 0 raises one assertion and returns false, and the box keeps the size from the
    // call before.
    EXPECT_ASSERTS(1, EXPECT_FALSE(picture.SetScale(0)));
    EXPECT_EQ(picture.box, GenRect(900, 950, 1100, 1050));
}

TEST(DrawMetaFileTest, ClonesCarryTheirOwnCopyOfThePicture)
{
    DrawMetaFile picture;
    Give(picture, ColouredPicture());
    picture.SetBox(1, 2, 3, 4);
    picture.scale = 1.5;
    std::unique_ptr<DrawObj> copy(picture.Clone());
    ASSERT_TRUE(copy);
    auto* clone = static_cast<DrawMetaFile*>(copy.get());
    // Different addresses with equal bytes: the clone can outlive or change its picture without
    // touching the first one. Box and scale are carried over, while the serial number has to be
    // new.
    EXPECT_NE(clone->GetPicture(), picture.GetPicture());
    EXPECT_EQ(clone->GetPicture()->Bytes(), picture.GetPicture()->Bytes());
    EXPECT_EQ(clone->box, picture.box);
    EXPECT_DOUBLE_EQ(clone->scale, 1.5);
    EXPECT_NE(clone->serialNumber, picture.serialNumber);
}

}  // namespace

namespace {

TEST(DrawMetaFileTest, ReportRecordLaysTheDataOutAt80AndGivesTheWidthBack)
{
    Scene scene;
    ConfigMgr config;
    config.InitTables();
    // The global manager points at a local, so it is taken away again once the report is closed.
    SetConfigMgr(&config);
    testsupport::PlainReportSettings plain{0};
    testsupport::TempDir dir;
    DrawMetaFile picture;
    Give(picture, Smallest());
    picture.SetBox(0, 0, 254000, 127000);
    const std::string path = dir.File("picture.txt");
    RptWritr report;
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    // A width other than 80, so the test can see both that the data is laid out at 80 and that the
    // writer's setting is restored.
    report.width = 120;
    EXPECT_TRUE(picture.WriteReportRecord(&report, nullptr));
    EXPECT_EQ(report.width, 120) << "the writer's own width again";
    EXPECT_EQ(report.indent, 1);
    // Closed before the file is read back, so that the whole text is there to check.
    report.Close(false);
    SetConfigMgr(nullptr);
    const std::string text = testsupport::ReadFileBytes(path);
    // A search backwards from position 0 can match only at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(text.rfind("(metafile \r\n", 0), 0u) << text;
    EXPECT_NE(text.find("(size 108 ) "), std::string::npos) << text;
    // The header's first words: type 1, size 88 (0x58), then the bounds.
    EXPECT_NE(text.find("0x00000001 0x00000058 "), std::string::npos) << text;
    std::size_t start = 0;
    // Walks the text line by line and measures each without its two-character ending. A last line
    // with no ending is measured up to the end of the text and stops the loop.
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        const std::size_t length = (end == std::string::npos ? text.size() : end) - start;
        EXPECT_LE(length, 80u) << text.substr(start, length);
        start = end == std::string::npos ? text.size() : end + 2;
    }
}

}  // namespace
