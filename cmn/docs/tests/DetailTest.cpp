/*
 * Checks how a detail lays out, scales, drags, draws, stores and reports its picture and captions,
 * and how a diagram built on it adds fields of its own. Most tests hand Rebuild a picture of 2000
 * by 1000 units and read the resulting member boxes back. A null picture makes Rebuild load by
 * file name or ask the active design, which is global state that each test sets up before use.
 * Property edits take two steps: EditProperties condenses a selection into one pattern, and
 * ApplyProperties carries that pattern to each object.
 */
#include "cmn/docs/Detail.h"

#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/PlaceDetailDlg.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "cmn/docs/tests/DocObjectsFixture.h"
#include "cmn/docs/tests/MetafileTestSupport.h"
#include "cmn/tools/SelTool.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using metafiletest::Bytes;
using metafiletest::Emf;

// A picture of 2000 x 1000 units (a frame of 0.02 x 0.01 mm... in hundredths: 2 x 1).
Bytes SmallPicture()
{
    return Emf({}, 2, 1);
}

DrawMetaFile MakePicture()
{
    DrawMetaFile picture;
    const Bytes bytes = SmallPicture();
    picture.SetBits(static_cast<int>(bytes.size()), bytes.data());
    // The natural size comes from the bits, so this call has to follow SetBits; the tests rely on
    // the box it leaves.
    picture.ComputeNaturalSize();
    return picture;
}

// A kind of diagram whose picture a test hands it.
class TestDiagram : public Diagram {
public:
    TestDiagram() : Diagram("Stackup") {}
    DrawObj* Clone() override
    {
        // The copy is new and belongs to the caller.
        auto* copy = new TestDiagram;
        CopyTo(copy);
        return copy;
    }
    // Stands in for a real diagram's drawing: it counts the call, drops the members and reports
    // failure. A test that needs members has to call Detail::Rebuild by its qualified name
    // instead.
    bool Rebuild(const DrawMetaFile*) override
    {
        ++rebuilt;
        DeleteMembers();
        return false;
    }
    int rebuilt = 0;
};

// The documentation fixture's design, also reading pictures, details and diagrams.
class PictureDesign : public docstest::Design {
public:
    // Reads pictures itself and leaves other record types to the base design. The result stays
    // null unless the whole picture was read; a picture that fails halfway is freed by its
    // unique_ptr.
    bool ReadObject(FileObj* store, DrawObj** out) override
    {
        // Peeking leaves the record in place, so the base design can still take it from the start.
        const std::uint8_t next = store->PeekRecordType();
        if (next != DrawMetaFile::kRecordType)
            return docstest::Design::ReadObject(store, out);
        *out = nullptr;
        auto picture = std::make_unique<DrawMetaFile>();
        if (!store->ReadRecord(next) || !picture->Read(store))
            return false;
        *out = picture.release();
        return true;
    }
};

// Runs each test with a design that can read pictures back. The design borrows the layers, styles
// and fields of the base fixture, so the base set-up runs first and this design is made active
// last.
class DetailTest : public docstest::Fixture {
protected:
    void SetUp() override
    {
        docstest::Fixture::SetUp();
        pictures.layers = &layers;
        pictures.textStyles = &styles;
        pictures.fields = &fields;
        pictures.workspace = &layers.GetWorkspaceExtent();
        testsupport::SetActiveDesign(&pictures);
    }

    // Finds the nth member of one kind, counting from 0 in member order. If there is none, the
    // test is marked as failed but goes on with an empty box.
    static GenRect BoxOf(const Detail& d, int kind, int nth = 0)
    {
        for (const DrawObj* m : d.GetMembers()) {
            // The count goes down only on a member of the right kind, because the kind is tested
            // first. With nth = 1 the first match compares 1 and leaves 0, and the second match is
            // returned.
            if (m->kind == kind && nth-- == 0)
                return m->box;
        }
        ADD_FAILURE() << "no member of kind " << kind;
        return {};
    }
    // Gives the kinds in member order, so a comparison checks both which members exist and their
    // sequence.
    static std::vector<int> Kinds(const Detail& d)
    {
        std::vector<int> out;
        for (const DrawObj* m : d.GetMembers())
            out.push_back(m->kind);
        return out;
    }
    // The box of a caption of the fixture's style: 100 per character by 800.
    static GenRect CaptionBox(const char* text)
    {
        // Measures a caption by itself, so the layout tests can derive their expected positions
        // from the font instead of fixed numbers.
        VaskoText t(0);
        t.SetText(text);
        t.ComputeBoundingBox();
        return t.box;
    }

    // The active design is held by address, so it is a member that lasts through the test body.
    PictureDesign pictures;
};

// Size of the test picture at scale 1; scaled expectations are multiples of these.
constexpr int kPictureWidth = 2000;
constexpr int kPictureHeight = 1000;

TEST_F(DetailTest, CaptionsUnderlineAndPictureAreLaidOutFromTheOrigin)
{
    // At 100 per character "AB" measures 200 by 800, the figures used in the examples below.
    const GenRect two = CaptionBox("AB");
    const int wT = two.x2 - two.x1;
    const int hT = two.y2 - two.y1;
    ASSERT_GT(wT, 0);

    const DrawMetaFile picture = MakePicture();
    ASSERT_EQ(picture.box.x2 - picture.box.x1, kPictureWidth);

    // No captions: the picture alone, its lower-left corner on the origin.
    Detail bare;
    bare.origin = GenPoint(5000, 7000);
    // The same const picture feeds all four details, while each detail places its own picture
    // member.
    ASSERT_TRUE(bare.Rebuild(&picture));
    EXPECT_EQ(Kinds(bare), std::vector<int>{VaskoObj::kDrawMetaFile});
    EXPECT_EQ(bare.box, GenRect(5000, 7000, 5000 + kPictureWidth, 7000 + kPictureHeight));

    // A title only: the underline 12700 up, the title 25400 up, the picture above it.
    Detail titled;
    titled.title = "AB";
    ASSERT_TRUE(titled.Rebuild(&picture));
    // The underline comes before the title, and the cast to Line below depends on it being member
    // 0.
    ASSERT_EQ(Kinds(titled), (std::vector<int>{VaskoObj::kLine, VaskoObj::kVaskoText, VaskoObj::kDrawMetaFile}));
    // The title is centred on the picture: (2000 - 200) / 2 = 900, so the underline runs from 900
    // to 1100. The title stands at 25400 and is 800 high, which puts the bottom of the picture at
    // 26200.
    const int left = (kPictureWidth - wT) / 2;
    GenPoint a;
    GenPoint b;
    static_cast<const Line*>(titled.GetMembers()[0])->GetEndpoints(&a, &b);
    EXPECT_EQ(a, GenPoint(left, 12700));
    EXPECT_EQ(b, GenPoint(left + wT, 12700));
    EXPECT_EQ(static_cast<const Line*>(titled.GetMembers()[0])->width, 12700);
    const GenRect titleBox = BoxOf(titled, VaskoObj::kVaskoText);
    EXPECT_EQ(titleBox.x1, left);
    EXPECT_EQ(titleBox.y1, 25400);
    EXPECT_EQ(BoxOf(titled, VaskoObj::kDrawMetaFile), GenRect(0, 25400 + hT, kPictureWidth, 25400 + hT + kPictureHeight));

    // A title 2000 wider than the picture moves the picture right by 1000; a subtitle
    // wider still starts where the title starts.
    Detail wide;
    // 40 characters make a title of 4000 and 50 make a subtitle of 5000, both wider than the
    // picture.
    wide.title = std::string(40, 'W').c_str();
    wide.subtitle = std::string(50, 'S').c_str();
    ASSERT_TRUE(wide.Rebuild(&picture));
    // A subtitle goes in front of the underline, so text 0 is the subtitle and text 1 the title
    // whenever both are present.
    ASSERT_EQ(Kinds(wide), (std::vector<int>{VaskoObj::kVaskoText, VaskoObj::kLine, VaskoObj::kVaskoText,
                                              VaskoObj::kDrawMetaFile}));
    const GenRect sub = BoxOf(wide, VaskoObj::kVaskoText, 0);
    const GenRect top = BoxOf(wide, VaskoObj::kVaskoText, 1);
    EXPECT_EQ(sub.x1, 0);
    EXPECT_EQ(sub.y1, 0);
    EXPECT_EQ(top.x1, 0);
    // The subtitle takes the lowest 800 units and lifts everything else by that height: the title
    // to 26200 and the picture to 27000.
    EXPECT_EQ(top.y1, hT + 25400);
    const GenRect pic = BoxOf(wide, VaskoObj::kDrawMetaFile);
    const GenRect wideTitle = CaptionBox(std::string(40, 'W').c_str());
    // Now the picture is the narrower one and is centred on the title: (4000 - 2000) / 2 = 1000.
    // The width of the subtitle plays no part.
    EXPECT_EQ(pic.x1, (wideTitle.x2 - wideTitle.x1 - kPictureWidth) / 2);
    EXPECT_EQ(pic.y1, hT + 25400 + hT);

    // A narrow title with a subtitle: the subtitle is moved by the title's centring.
    Detail both;
    both.title = "AB";
    both.subtitle = "XYZXYZ";
    ASSERT_TRUE(both.Rebuild(&picture));
    // The subtitle is 600 wide and would start at 700 if it were centred on its own; it starts at
    // 900, flush with the title.
    EXPECT_EQ(BoxOf(both, VaskoObj::kVaskoText, 0).x1, left);
}

TEST_F(DetailTest, ScaleZeroLeavesThePictureWhereItWasLoaded)
{
    DrawMetaFile picture = MakePicture();
    // A box away from both 0,0 and the detail's origin shows whether Rebuild moves the picture at
    // all.
    picture.SetBox(300, 400, 300 + kPictureWidth, 400 + kPictureHeight);
    Detail detail;
    detail.scale = 0;
    detail.origin = GenPoint(9000, 9000);
    ASSERT_TRUE(detail.Rebuild(&picture));
    EXPECT_EQ(BoxOf(detail, VaskoObj::kDrawMetaFile), GenRect(300, 400, 300 + kPictureWidth, 400 + kPictureHeight));

    // With a scale other than 0 Rebuild both resizes the picture and puts its lower-left corner on
    // the origin. The old member has to be replaced, since BoxOf returns the first picture it
    // meets.
    detail.scale = 2;
    ASSERT_TRUE(detail.Rebuild(&picture));
    EXPECT_EQ(BoxOf(detail, VaskoObj::kDrawMetaFile), GenRect(9000, 9000, 9000 + 2 * kPictureWidth, 9000 + 2 * kPictureHeight));
}

TEST_F(DetailTest, TheSourceIsAnEmfFileWhateverTheCaseOfItsExtensionElseTheDesignsContents)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("board.emf");
    {
        // The inner block closes the stream, so the bytes are on disk before Rebuild opens the
        // file.
        const Bytes bytes = SmallPicture();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Detail fromFile;
    fromFile.fileName = path.c_str();
    // A null picture tells Rebuild to find the source through fileName.
    EXPECT_TRUE(fromFile.Rebuild(nullptr));
    EXPECT_EQ(BoxOf(fromFile, VaskoObj::kDrawMetaFile), GenRect(0, 0, kPictureWidth, kPictureHeight));

    // Without contents from the design the detail ends without members, said once.
    for (const char* name : {"TOP_ASSEMBLY", "board.emf.txt", "missing.emfx"}) {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        Detail named;
        named.fileName = name;
        // With a title set, an empty member list proves that a failed rebuild leaves no captions
        // behind either. Of the three names, two contain ".emf" without ending in it, which is not
        // enough to make them picture files.
        named.title = "T";
        EXPECT_FALSE(named.Rebuild(nullptr)) << name;
        EXPECT_TRUE(named.GetMembers().empty()) << name;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << name;
        EXPECT_EQ(boxes.Boxes()[0].request.text, "The design cannot take or supply these objects.");
    }

    // A missing ".EMF" file fails as the picture's loading does.
    Detail missing;
    missing.fileName = dir.File("none.EMF").c_str();
    EXPECT_FALSE(missing.Rebuild(nullptr));
    EXPECT_TRUE(missing.GetMembers().empty());
}

TEST_F(DetailTest, SetScaleKeepsTheCaptionsUnderThePicture)
{
    const DrawMetaFile picture = MakePicture();
    Detail detail;
    detail.title = "AB";
    ASSERT_TRUE(detail.Rebuild(&picture));
    const GenRect before = BoxOf(detail, VaskoObj::kDrawMetaFile);
    const GenRect titleBefore = BoxOf(detail, VaskoObj::kVaskoText);

    // Unlike Rebuild, SetScale grows the picture about its centre instead of from the origin. Its
    // height runs from 26200 to 27200, centre 26700; doubled, it runs from 25700 to 27700. The
    // bottom drops by 500, and the title goes from 25400 to 24900 with it.
    detail.SetScale(2);
    EXPECT_EQ(detail.scale, 2);
    const GenRect after = BoxOf(detail, VaskoObj::kDrawMetaFile);
    EXPECT_EQ(after.x2 - after.x1, 2 * kPictureWidth);
    EXPECT_EQ(after.y2 - after.y1, 2 * kPictureHeight);
    // The picture grew about its centre by 500 downward; the captions follow.
    EXPECT_EQ(after.y1, before.y1 - 500);
    EXPECT_EQ(BoxOf(detail, VaskoObj::kVaskoText).y1, titleBefore.y1 - 500);

    // Out of range: reported, then used.
    for (double wrong : {0.05, 150.0}) {
        Detail d;
        // The macro expects exactly one reported assertion; the value is stored in spite of it.
        EXPECT_ASSERTS(1, d.SetScale(wrong));
        EXPECT_EQ(d.scale, wrong);
    }
    // 0 only clears the scale.
    detail.SetScale(0);
    // Scale 0 is accepted without an assertion and leaves the picture at its doubled size.
    EXPECT_EQ(detail.scale, 0);
    EXPECT_EQ(BoxOf(detail, VaskoObj::kDrawMetaFile), after);
}

TEST_F(DetailTest, ADetailIsNeitherRotatedNorMirrored)
{
    const DrawMetaFile picture = MakePicture();
    Detail detail;
    detail.title = "AB";
    ASSERT_TRUE(detail.Rebuild(&picture));
    const GenRect box = detail.box;
    // This point is not the middle of the detail's box, so a real turn or flip about it would move
    // the box. The calls still return true: doing nothing counts as success.
    const GenPoint centre(100, 100);
    EXPECT_TRUE(detail.Rotate(900, &centre, nullptr));
    EXPECT_TRUE(detail.Rotate90(&centre, nullptr));
    EXPECT_TRUE(detail.Flip(&centre, 0));
    EXPECT_EQ(detail.box, box);
    EXPECT_EQ(detail.rotation, 0);
    EXPECT_EQ(detail.GetMirrored(), 0);
}

TEST_F(DetailTest, ACornerDragKeepsTheAspect)
{
    // Box 0,0-2000,1000 dragged by a corner: the larger pull decides the new width or
    // height, and the other follows with the aspect of 1 (the box turns square).
    struct Case {
        int handle;
        GenPoint start;
        GenPoint offset;
        GenRect expected;
    };
    // First case: the lower-right corner is pulled 400 right and 100 up. The pull of 400 wins, the
    // width becomes 2400 and so does the height; the top stays at 1000, so the bottom lands on
    // -1400. Second case: the upper-left corner goes 100 left and 300 up. The height becomes 1300,
    // and with the right side fixed at 2000 the left side lands on 700.
    const Case cases[] = {
        {3, {2000, 0}, {400, 100}, GenRect(0, -1400, 2400, 1000)},
        {1, {0, 1000}, {-100, 300}, GenRect(700, 0, 2000, 1300)},
    };
    for (const Case& c : cases) {
        Detail detail;
        detail.box = GenRect(0, 0, 2000, 1000);
        ASSERT_TRUE(detail.BeginMove(&c.start, 0, 0));
        // Set after BeginMove, so the drag uses the corner of this case whatever handle the start
        // of the move left behind.
        detail.handleIndex = c.handle;
        ASSERT_TRUE(detail.EndMove(0, &c.offset, nullptr));
        EXPECT_EQ(detail.box, c.expected) << c.handle;
        // EndMove has to clear the handle and the drag state, or the next move would start as a
        // corner drag.
        EXPECT_EQ(detail.handleIndex, 0);
        EXPECT_FALSE(detail.IsDragging());
    }

    Detail bad;
    const GenPoint at(0, 0);
    ASSERT_TRUE(bad.BeginMove(&at, 0, 0));
    // Handles run from 0 to 8, so 9 is the first one past the end.
    bad.handleIndex = 9;
    const GenPoint step(10, 10);
    // The inner check looks at the return value while the outer one counts the assertions raised
    // by the same call.
    EXPECT_ASSERTS(1, EXPECT_FALSE(bad.TrackMove(0, &step, nullptr)));
    EXPECT_ASSERTS(1, bad.EndMove(0, &step, nullptr));
}

TEST_F(DetailTest, SnapPointsByHandle)
{
    Detail detail;
    detail.box = GenRect(0, 0, 2000, 1000);
    // Handles 1 to 4 are the corners, clockwise from the upper left; 5 to 8 are the middles of the
    // sides, clockwise from the top. Handle 0 gives 0,0, which is here both the origin and the
    // lower-left corner.
    const GenPoint expected[] = {{0, 0}, {0, 1000}, {2000, 1000}, {2000, 0}, {0, 0},
                                 {1000, 1000}, {2000, 500}, {1000, 0}, {0, 500}};
    for (int i = 0; i <= 8; ++i) {
        detail.handleIndex = i;
        GenPoint p;
        EXPECT_TRUE(detail.GetSnapPoint(&p));
        EXPECT_EQ(p, expected[i]) << i;
    }
    detail.handleIndex = 9;
    GenPoint p;
    EXPECT_ASSERTS(1, EXPECT_FALSE(detail.GetSnapPoint(&p)));
}

TEST_F(DetailTest, ApplyingAPatternKeepsWhatVariesAndDoesNotReloadThePicture)
{
    const DrawMetaFile picture = MakePicture();
    Detail detail;
    detail.title = "AB";
    detail.subtitle = "S";
    detail.fileName = "old.emf";
    detail.textStyleId = 0;
    detail.origin = GenPoint(4000, 6000);
    ASSERT_TRUE(detail.Rebuild(&picture));
    // The layer is set once the members exist; the check further down wants them on this layer
    // even after the captions have been made anew.
    detail.SetLayerId(2);
    const GenRect before = detail.box;

    Detail pattern;
    pattern.title = "WIDE TITLE HERE";
    // Three markers mean "keep your own value": this text in a caption, -1 for the text style and
    // 0 for the scale. Any other value in the pattern is taken over.
    pattern.subtitle = AString(Detail::kVariesTextId).GetString();
    pattern.fileName = "new.emf";  // not loaded: the picture stays
    pattern.textStyleId = -1;
    pattern.scale = 0;
    EXPECT_TRUE(detail.ApplyProperties(&pattern));
    EXPECT_EQ(detail.title, "WIDE TITLE HERE");
    EXPECT_EQ(detail.subtitle, "S");
    EXPECT_EQ(detail.fileName, "new.emf");
    EXPECT_EQ(detail.textStyleId, 0);
    // The pattern's 0 must not get through, since Rebuild treats scale 0 as "do not place the
    // picture".
    EXPECT_EQ(detail.scale, 1.0);
    ASSERT_EQ(Kinds(detail), (std::vector<int>{VaskoObj::kVaskoText, VaskoObj::kLine, VaskoObj::kVaskoText,
                                                VaskoObj::kDrawMetaFile}));
    // Laid out again from the origin as a rebuild lays it out, on the detail's layer;
    // applying twice does not move it.
    Detail rebuilt;
    // A copy rebuilt from the original picture serves as the reference: ApplyProperties has to
    // reach the same boxes using only the picture the detail already holds.
    ASSERT_TRUE(detail.CopyTo(&rebuilt));
    ASSERT_TRUE(rebuilt.Rebuild(&picture));
    EXPECT_EQ(detail.box, rebuilt.box);
    for (std::size_t i = 0; i < detail.GetMembers().size(); ++i)
        EXPECT_EQ(detail.GetMembers()[i]->box, rebuilt.GetMembers()[i]->box) << i;
    const GenRect once = detail.box;
    EXPECT_TRUE(detail.ApplyProperties(&pattern));
    EXPECT_EQ(detail.box, once);
    (void)before;
    for (const DrawObj* m : detail.GetMembers())
        EXPECT_EQ(m->layerId, 2);
    const GenRect title = BoxOf(detail, VaskoObj::kVaskoText, 1);
    EXPECT_EQ(title.x2 - title.x1, CaptionBox("WIDE TITLE HERE").x2 - CaptionBox("WIDE TITLE HERE").x1);

    // A layer the design does not know is refused.
    EXPECT_ASSERTS(1, detail.SetLayerId(7));
    // The refused id leaves the old layer in place.
    EXPECT_EQ(detail.layerId, 2);

    // Without a picture there is nothing to lay out.
    Detail empty;
    empty.layerId = 1;
    // The missing picture is reported by an assertion, yet the call returns true and creates no
    // captions.
    EXPECT_ASSERTS(1, EXPECT_TRUE(empty.ApplyProperties(&pattern)));
    EXPECT_TRUE(empty.GetMembers().empty());
}

TEST_F(DetailTest, DiagramPatternsMarkWhatDiffersAmongTheSelection)
{
    TestDiagram a;
    TestDiagram b;
    TestDiagram c;
    for (TestDiagram* d : {&a, &b, &c}) {
        d->title = "Layer stack";
        d->diagramLength = 50800;
    }
    // One object that differs is enough to mark a field: b for the style, c for the type and the
    // scale. Title and length agree in all three, so the pattern keeps their values.
    b.textStyleId = 3;
    c.diagramType = 2;
    c.scale = 2;
    SelectTool tool;
    for (TestDiagram* d : {&a, &b, &c})
        tool.selection.Add(d, nullptr);
    // The pattern is a new object owned by the caller.
    std::unique_ptr<DrawObj> made(a.EditProperties(true, &tool, 0));
    // The selection holds pointers to objects on the stack. Popping takes them out without
    // deleting them, and they are used again below.
    while (tool.selection.PopFirst(nullptr, nullptr)) {
    }
    ASSERT_TRUE(made);
    auto* pattern = static_cast<Diagram*>(made.get());
    EXPECT_EQ(pattern->title, "Layer stack");
    EXPECT_EQ(pattern->textStyleId, -1);
    EXPECT_EQ(pattern->diagramType, -1);
    EXPECT_EQ(pattern->diagramLength, 50800);
    EXPECT_EQ(pattern->scale, 0);
    EXPECT_EQ(pattern->defaultName, "Stackup");

    // Each keeps its own style, type and scale; the diagram is rebuilt.
    pattern->title = "Stack";
    for (TestDiagram* d : {&a, &b, &c})
        EXPECT_TRUE(d->ApplyProperties(pattern));
    EXPECT_EQ(b.textStyleId, 3);
    EXPECT_EQ(c.diagramType, 2);
    EXPECT_EQ(c.scale, 2);
    EXPECT_EQ(a.title, "Stack");
    // ApplyProperties rebuilt the diagram exactly once, and returned true even though this Rebuild
    // returns false.
    EXPECT_EQ(a.rebuilt, 1);

    // Only a concrete kind copies itself.
    EXPECT_ASSERTS(1, EXPECT_EQ(static_cast<Diagram&>(a).Diagram::Clone(), nullptr));
}

TEST_F(DetailTest, RecordsRoundTrip)
{
    using namespace testsupport::records;
    const DrawMetaFile picture = MakePicture();
    TestDiagram diagram;
    diagram.defaultName = "Dia";
    diagram.diagramType = 4;
    diagram.diagramLength = 76200;
    diagram.title = "Top";
    diagram.subtitle = "1:1";
    diagram.fileName = "c:\\art\\top.emf";
    diagram.textStyleId = -2;
    diagram.scale = 1.5;
    // The qualified call skips TestDiagram's own Rebuild, which would drop the members; here the
    // records need a picture and captions to store.
    ASSERT_TRUE(static_cast<Detail&>(diagram).Detail::Rebuild(&picture));
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(diagram.Write(&store));
    store.Close();

    // The diagram's own fields come first, in record 111, followed by the detail's in record 118.
    // The last eight bytes there are 1.5 as a little-endian double, 0x3FF8000000000000.
    const Bytes diagramRecord = Record(111, Cat({Str("Dia"), Short(4), Long(76200)}));
    const Bytes detailRecord = Record(118, Cat({Str("Top"), Str("1:1"), Str("c:\\art\\top.emf"), Short(-2),
                                                {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}}));
    const Bytes head = Cat({diagramRecord, detailRecord});
    auto& block = store.blocks.at(0);
    ASSERT_GE(block.size(), head.size());
    // Only these two records are compared byte by byte; the members behind them are checked
    // through the kinds and the box after reading back.
    EXPECT_EQ(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    store.Open("", FileObj::kRead);
    // The caller takes the first record, and Read carries on from there with the fields and the
    // records that follow.
    ASSERT_TRUE(store.ReadRecord(Diagram::kRecordType));
    TestDiagram back;
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.defaultName, "Dia");
    EXPECT_EQ(back.diagramType, 4);
    EXPECT_EQ(back.diagramLength, 76200);
    EXPECT_EQ(back.title, "Top");
    EXPECT_EQ(back.subtitle, "1:1");
    EXPECT_EQ(back.fileName, "c:\\art\\top.emf");
    EXPECT_EQ(back.textStyleId, -2) << "the style id is sign-extended";
    EXPECT_EQ(back.scale, 1.5);
    EXPECT_EQ(Kinds(back), Kinds(diagram));
    EXPECT_EQ(back.box, diagram.box);

    // An older diagram record ends after the type: the length is the default.
    Bytes older = Cat({Record(111, Cat({Str("Dia"), Short(4)})),
                       Bytes(block.begin() + static_cast<std::ptrdiff_t>(diagramRecord.size()), block.end())});
    // The shorter record leaves fewer bytes than before, so the block is filled up with zeros to
    // its former size.
    older.resize(block.size(), 0);
    block = older;
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(Diagram::kRecordType));
    TestDiagram old;
    ASSERT_TRUE(old.Read(&store));
    EXPECT_EQ(old.diagramLength, Diagram::kDefaultLength);
    EXPECT_EQ(old.title, "Top");

    // A detail whose first record has another type fails, its records taken all the same.
    Detail plain;
    plain.title = "P";
    ASSERT_TRUE(plain.Rebuild(&picture));
    store.blocks.clear();
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(plain.Write(&store));
    // A marker record behind the detail shows where reading stopped.
    ASSERT_TRUE(store.BeginRecord(77) && store.EndRecord());
    store.Close();
    // The first byte of the block is the record type; changing 118 to 117 makes this a record that
    // Detail does not accept.
    store.blocks.at(0)[0] = 117;
    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(117));
    Detail wrong;
    EXPECT_FALSE(wrong.Read(&store));
    // Read fails but has still consumed the member records, so the store stands at the next object
    // and not in the middle of this one.
    EXPECT_EQ(store.PeekRecordType(), 77);
}

// Contents the design draws into a detail's picture.
class ContentsDesign : public PictureDesign, public docs::DetailContentsSource {
public:
    // The objects are created here and handed over to the receiver, which has to free them whether
    // or not they get drawn.
    bool GetDetailContents(const char* name, GenPoint* point, GenRect* extent, std::vector<DrawObj*>* objects) override
    {
        asked = name;
        *point = GenPoint(0, 0);
        *extent = GenRect(0, 0, 100000, 50000);
        objects->push_back(Line::LineFromCoords(0, 0, 50000, 50000, 1000, Line::kContinuous));
        if (nested)
            objects->push_back(new DrawMetaFile);
        // When nested is set, this line comes after the picture that stops the drawing, so one
        // object is left undrawn and still has to be freed.
        objects->push_back(Line::LineFromCoords(0, 50000, 50000, 0, 1000, Line::kContinuous));
        return true;
    }
    std::string asked;
    bool nested = false;
};

TEST_F(DetailTest, TheDesignsContentsAreRecordedIntoThePicture)
{
    metafiletest::Scene scene;
    ContentsDesign contents;
    contents.layers = &layers;
    contents.textStyles = &styles;
    contents.fields = &fields;
    contents.workspace = &layers.GetWorkspaceExtent();
    testsupport::SetActiveDesign(&contents);

    Detail detail;
    detail.fileName = "TOP_VIEW";
    // Scale 0 keeps the recorded size, so the box can be compared directly with the 100000 by
    // 50000 extent.
    detail.scale = 0;
    ASSERT_TRUE(detail.Rebuild(nullptr));
    EXPECT_EQ(contents.asked, "TOP_VIEW");
    ASSERT_EQ(Kinds(detail), std::vector<int>{VaskoObj::kDrawMetaFile});
    const auto* picture = static_cast<const DrawMetaFile*>(detail.GetMembers()[0]);
    ASSERT_TRUE(picture->GetPicture());
    EXPECT_EQ(picture->box.x2 - picture->box.x1, 100000);
    EXPECT_EQ(picture->box.y2 - picture->box.y1, 50000);
    // Even an empty metafile has a header and an end record, so more than two records means that
    // something was drawn.
    EXPECT_GT(picture->GetPicture()->Records().size(), 2u) << "the two lines were drawn";
    // Recording makes another port current for a while. It must be put back on success and, as the
    // end of the test checks, on failure too.
    EXPECT_EQ(model::DrawPort::Current(), &scene.port) << "the view's port is current again";

    // A documentation object among the contents stops the picture, said once; the
    // objects not drawn are freed.
    contents.nested = true;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(detail.Rebuild(nullptr));
    EXPECT_TRUE(detail.GetMembers().empty());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "A picture cannot show pictures, details, diagrams or other documentation objects.");
    EXPECT_EQ(model::DrawPort::Current(), &scene.port);
}

TEST_F(DetailTest, ReportRecords)
{
    ConfigMgr config;
    config.InitTables();
    SetConfigMgr(&config);
    testsupport::PlainReportSettings plain{0};
    testsupport::TempDir dir;

    Detail detail;
    detail.title = "Top";
    detail.subtitle = "1:1";
    detail.fileName = "c:\\art\\top.emf";
    detail.box = GenRect(0, 0, 254000, 127000);
    TestDiagram diagram;
    diagram.title = "Stack";
    diagram.box = detail.box;
    diagram.scale = 2;
    diagram.diagramType = 3;
    std::string texts[2];
    int i = 0;
    // Both go through a Detail pointer, so the virtual call decides between the detail and the
    // diagram form of the report.
    for (Detail* d : {static_cast<Detail*>(&detail), static_cast<Detail*>(&diagram)}) {
        const std::string path = dir.File("detail" + std::to_string(i) + ".txt");
        RptWritr report;
        ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
        report.width = 120;
        const int indent = report.indent;
        EXPECT_TRUE(d->WriteReportRecord(&report, nullptr));
        // Each group that is opened has to be closed again, or whatever is reported next would be
        // indented wrongly.
        EXPECT_EQ(report.indent, indent);
        // Closing completes the file before it is read back.
        report.Close(false);
        texts[i++] = testsupport::ReadFileBytes(path);
    }
    // The manager is a local variable, so the global pointer is cleared before it goes out of
    // scope.
    SetConfigMgr(nullptr);

    const std::string& text = texts[0];
    // Finding the text at position 0 means that the report starts with it. Below, each backslash
    // of the path is expected doubled, as the report escapes it.
    EXPECT_EQ(text.rfind("(detail\r\n", 0), 0u) << text;
    for (const char* part : {"(file \"c:\\\\art\\\\top.emf\")\r\n", "(extent ", "(tableName \"Top\")\r\n",
                             "(subtitle \"1:1\")\r\n", "(TEXTSTYLE \"PLAIN\") \r\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_LT(text.find("(file "), text.find("(extent ")) << text;
    EXPECT_LT(text.find("(subtitle "), text.find("(TEXTSTYLE ")) << text;

    const std::string& chart = texts[1];
    EXPECT_EQ(chart.rfind("(diagram\r\n", 0), 0u) << chart;
    for (const char* part : {"(placement)", "(scale 2.000000 )", "(width ", "(tableName \"Stack\")\r\n",
                             "(diagramData\r\n", "(diagramType 3 )\r\n"})
        EXPECT_NE(chart.find(part), std::string::npos) << part << "\n" << chart;
    EXPECT_EQ(chart.find("(file "), std::string::npos) << "a diagram writes no picture source";
}

// A display that asks for dimmed drawing.
class DimmedDisplay : public metafiletest::Display {
public:
    bool UseDimmedColors() override { return true; }
};

TEST_F(DetailTest, EveryMemberIsDrawnInTheDetailsOneColour)
{
    metafiletest::Scene scene;
    testsupport::SetActiveDesign(&pictures);
    Detail detail;
    detail.title = "AB";
    const DrawMetaFile picture = MakePicture();
    ASSERT_TRUE(detail.Rebuild(&picture));
    detail.SetLayerId(1);
    using metafiletest::Display;
    struct Case {
        const char* what;
        bool selected;
        int useColour;
        std::uint32_t colour;
        bool dimmed;
        std::uint32_t expected;
    };
    // A selection beats the layer colour, and a non-zero useColour puts the caller's colour in its
    // place. Dimming halves each channel: 0xFF8040 shifted right is 0x7FC020, and the mask removes
    // the bit that slid in from the channel above, giving 0x7F4020.
    const Case cases[] = {
        {"the layer's colour", false, 0, 0, false, Display::kLayerColour},
        {"selected", true, 0, 0, false, Display::kSelectionColour},
        {"the caller's colour", false, 1, 0x00123456, false, 0x00123456},
        {"dimmed layer colour", false, 0, 0, true, (Display::kLayerColour >> 1) & 0x7F7F7F},
        {"a selection is never dimmed", true, 0, 0, true, Display::kSelectionColour},
    };
    DimmedDisplay dimmed;
    for (const Case& c : cases) {
        model::Active().display = c.dimmed ? static_cast<model::DisplayLinks*>(&dimmed) : &scene.display;
        detail.SetSelected(c.selected);
        // Cleared for each case, so the single colour expected below comes from this draw alone.
        // It is seen through the font of the one caption.
        style->font.colours.clear();
        detail.Draw(model::DrawPort::Current(), c.useColour, c.colour);
        ASSERT_EQ(style->font.colours.size(), 1u) << c.what;
        EXPECT_EQ(style->font.colours[0], c.expected) << c.what;
        EXPECT_EQ(scene.port.rop, model::DrawPort::kRopCopyPen) << c.what << ": the pen is put back";
    }
    // The dimmed display is local to this test, so the scene's display is put back before it
    // disappears.
    model::Active().display = &scene.display;
}

// The detail dialog, run by a detail's EditProperties on the selection.
class DetailDialogTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        // Qt needs its application object before any widget is created.
        testsupport::EnsureQtApplication();
        for (Detail* d : {&a, &b, &c}) {
            d->title = "Top";
            d->fileName = "c:\\art\\top.emf";
            d->layerId = 1;
            ASSERT_TRUE(d->Rebuild(&picture));
        }
        a.subtitle = "one";
        b.subtitle = "two";
        b.textStyleId = 5;
        c.scale = 2;
    }
    void TearDown() override
    {
        while (tool.selection.PopFirst(nullptr, nullptr)) {
        }
        DetailTest::TearDown();
    }
    // Selects the three details, lets the script act as the user and returns the pattern, or null
    // after a cancel. Nothing is applied to the details, so a test can call it repeatedly from the
    // same state.
    std::unique_ptr<Detail> Edit(const std::function<void(framework::DialogInput&)>& script)
    {
        for (Detail* d : {&a, &b, &c})
            tool.selection.Add(d, nullptr);
        // The script is queued beforehand because EditProperties does not return until its modal
        // dialog has closed.
        framework::ScriptedModalDriver driver;
        driver.Then(script);
        std::unique_ptr<DrawObj> made(a.EditProperties(true, &tool, 0));
        // Emptied here so the next call does not select the same details twice.
        while (tool.selection.PopFirst(nullptr, nullptr)) {
        }
        return std::unique_ptr<Detail>(static_cast<Detail*>(made.release()));
    }

    DrawMetaFile picture = MakePicture();
    Detail a;
    Detail b;
    Detail c;
    SelectTool tool;
};

TEST_F(DetailDialogTest, DifferingValuesShowEmptyAndUntouchedFieldsKeepEachDetailsOwn)
{
    std::string title, subtitle, scale, file, style, caption;
    bool fileButton = true;
    // The script only collects what the dialog shows; the values are checked after it has closed.
    auto pattern = Edit([&](framework::DialogInput& dialog) {
        ADialog& d = dialog.Dialog();
        title = d.GetItemTextString(PlaceDetailDlg::kTitle);
        subtitle = d.GetItemTextString(PlaceDetailDlg::kSubtitle);
        scale = d.GetItemTextString(PlaceDetailDlg::kScale);
        file = d.GetItemTextString(PlaceDetailDlg::kFilePath);
        style = d.ComboSelectedText(PlaceDetailDlg::kStyleCombo);
        char text[64] = "";
        d.GetTitle(text, sizeof text);
        caption = text;
        fileButton = d.IsItemEnabled(PlaceDetailDlg::kFileButton);
        dialog.Click(PlaceDetailDlg::kOkButton);
    });
    ASSERT_TRUE(pattern);
    EXPECT_EQ(title, "Top");
    // An empty field stands for differing values. Left untouched, it comes back as the "varies"
    // marker, so a and b keep "one" and "two" below.
    EXPECT_EQ(subtitle, "");
    EXPECT_EQ(scale, "");
    EXPECT_EQ(file, "c:\\art\\top.emf");
    EXPECT_EQ(style, "") << "the styles differ";
    EXPECT_EQ(caption, "Edit Detail");
    EXPECT_FALSE(fileButton);
    EXPECT_EQ(pattern->textStyleId, -1);
    EXPECT_EQ(pattern->scale, 0);

    for (Detail* d : {&a, &b, &c})
        EXPECT_TRUE(d->ApplyProperties(pattern.get()));
    EXPECT_EQ(a.subtitle, "one");
    EXPECT_EQ(b.subtitle, "two");
    EXPECT_EQ(a.textStyleId, 0);
    EXPECT_EQ(b.textStyleId, 5);
    EXPECT_EQ(a.scale, 1);
    EXPECT_EQ(c.scale, 2);

    // A typed subtitle and scale go to every detail.
    pattern = Edit([&](framework::DialogInput& dialog) {
        dialog.Type(PlaceDetailDlg::kSubtitle, "all");
        dialog.Type(PlaceDetailDlg::kScale, "1.5");
        dialog.PressEnter();
    });
    ASSERT_TRUE(pattern);
    for (Detail* d : {&a, &b, &c}) {
        EXPECT_TRUE(d->ApplyProperties(pattern.get()));
        EXPECT_EQ(d->subtitle, "all");
        EXPECT_EQ(d->scale, 1.5);
        EXPECT_EQ(d->title, "Top");
    }

    // Cancel gives no pattern.
    EXPECT_FALSE(Edit([](framework::DialogInput& dialog) { dialog.Click(PlaceDetailDlg::kCancelButton); }));
}

TEST_F(DetailDialogTest, ScalesOutsideTheRangeAndAMissingFileKeepTheDialogOpen)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Both limits belong to the range: 0.1 and 100 pass, while 0.05 and 100.001 do not. Text that
    // is no number gets the same message.
    const Case cases[] = {{"0.05", false}, {"100.001", false}, {"abc", false}, {"0.1", true}, {"100", true}};
    for (const Case& k : cases) {
        testsupport::ScriptedMessageBox boxes;
        if (!k.accepted)
            boxes.Answer(platform::MessageBoxChoice::Ok);
        auto pattern = Edit([&](framework::DialogInput& dialog) {
            dialog.Type(PlaceDetailDlg::kScale, k.typed);
            // A refused OK leaves the dialog open, so those cases need Escape to end the modal
            // run, and Edit then returns null. An accepted OK has already closed it.
            dialog.Click(PlaceDetailDlg::kOkButton);
            if (!k.accepted)
                dialog.PressEscape();
        });
        EXPECT_EQ(pattern != nullptr, k.accepted) << k.typed;
        ASSERT_EQ(boxes.Boxes().size(), k.accepted ? 0u : 1u) << k.typed;
        if (!k.accepted)
            EXPECT_EQ(boxes.Boxes()[0].request.text, "The scale must lie between 0.1 and 100.");
        else
            EXPECT_EQ(pattern->scale, std::stod(k.typed));
    }

    Detail nameless;
    // Rounded to three decimals this would read 1.235, so the value tells cutting and rounding
    // apart.
    nameless.scale = 1.23489;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    framework::ScriptedModalDriver driver;
    std::string scale;
    driver.Then([&](framework::DialogInput& dialog) {
        scale = dialog.Dialog().GetItemTextString(PlaceDetailDlg::kScale);
        // Enter is refused because the detail has no file name; Escape then ends the run, which is
        // why RunModal returns 0.
        dialog.PressEnter();
        dialog.PressEscape();
    });
    PlaceDetailDlg dialog(&nameless, PlaceDetailDlg::kEditMode, nullptr);
    EXPECT_EQ(dialog.RunModal(), 0);
    EXPECT_EQ(scale, "1.234") << "cut, not rounded";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text, "Choose the picture file of the detail.");
}

}  // namespace
