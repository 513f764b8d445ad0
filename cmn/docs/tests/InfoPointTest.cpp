/*
 * Checks rule markers placed in a design: their stored records, message texts, drawing, context
 * menu, finder window and report output. The fixture makes a design, display settings and a
 * recording port current, and takes them away again afterwards. Drawing is checked through the
 * port's list of calls, where each colour source has its own number. Menu and properties work on
 * the select tool's selection, which is given plain pointers to points owned by the test. Storage
 * tests call ReadRecord before Read, since Read starts from the record that is current.
 */
#include "cmn/docs/InfoPoint.h"

#include "cmn/core/ConfigMgr.h"
#include "cmn/core/RptWritr.h"
#include "cmn/docs/tests/FontTestSupport.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/ErrorFinder.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/tools/SelTool.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/PlainReportSettings.h"
#include "testsupport/RecordBytes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::MemoryStore;
using testsupport::records::Bytes;
using testsupport::records::Cat;
using testsupport::records::Long;
using testsupport::records::Record;
using testsupport::records::Short;
using testsupport::records::Str;

constexpr std::uint32_t kBackground = 0x000001;
constexpr std::uint32_t kSelection = 0x000002;
constexpr std::uint32_t kFixed = 0x000003;
constexpr std::uint32_t kInfoColour = 0x000004;
// Palette colours begin at 256, apart from the others: index 3 is recorded as 256 + 3 = 259.
constexpr std::uint32_t kPalette = 0x000100;

class Display : public model::DisplayLinks {
public:
    std::uint32_t GetBackgroundColor() override { return kBackground; }
    std::uint32_t GetSelectionColor() override { return kSelection; }
    std::uint32_t GetFixedColor() override { return kFixed; }
    std::uint32_t PaletteColor(int index) const override { return kPalette + static_cast<std::uint32_t>(index); }
    std::uint32_t GetLayerColor(int, int) const override { return 0; }
    bool UseFixedColor() override { return useFixed; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }
    std::uint32_t GetInfoPointColor() override { return kInfoColour; }
    bool ShowMarkedInfoPoints() override { return showMarked; }
    bool useFixed = true;
    bool showMarked = false;
};

// Records the figures drawn, one text per call.
class RecordingPort : public model::DrawPort {
public:
    void Message(int) override {}
    bool SelectPen(int, int, COLORREF colour) override
    {
        calls.push_back("pen " + std::to_string(colour));
        return true;
    }
    // Besides recording, the call goes on to the base class, so that the operation it returns can
    // be handed back when the marker is done.
    int SetROP2(int op) override
    {
        calls.push_back("rop " + std::to_string(op));
        return model::DrawPort::SetROP2(op);
    }
    void MoveTo(const GenPoint& p) override { calls.push_back("move " + Text(p)); }
    void LineTo(const GenPoint& p) override { calls.push_back("line " + Text(p)); }
    void Arc(const GenPoint& centre, int radius, int start, int end) override
    {
        calls.push_back("arc " + Text(centre) + " r" + std::to_string(radius) + " " + std::to_string(start) + "-" +
                        std::to_string(end));
    }
    static std::string Text(const GenPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    std::vector<std::string> calls;
};

class MarkerDesign : public testsupport::FakeDesign {
public:
    // The size 2000 gives the radius of 1000 seen in the drawing tests. A lookup under another
    // index would yield 999 and so show up as different coordinates.
    int GetMarkerSize(int index) const override { return index == InfoPoint::kMarkerIndex ? infoSize : 999; }
    int infoSize = 2000;
};

class InfoPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        design.selectTool = &tool;
        testsupport::SetActiveDesign(&design);
        model::Active().display = &display;
        testsupport::SetActivePort(&port);
    }
    void TearDown() override
    {
        testsupport::SetActiveDesign(nullptr);
        model::Active().display = nullptr;
        testsupport::SetActivePort(nullptr);
        tool.selection.GetMembers();
        DrawObj* obj = nullptr;
        DrawObj* associated = nullptr;
        // Empties the selection of what a test left in it. Those points were locals of the test
        // body and no longer exist, so the popped pointers must not be used.
        while (tool.selection.PopFirst(&obj, &associated)) {
        }
    }

    // The defaults matter to expected values elsewhere: number 4 and the message appear in the
    // display texts, and the centre 1000, -2000 in the drawn coordinates.
    static InfoPoint Make(int type, int number = 4, int category = 3, int rule = 15, const char* message = "Pad too close")
    {
        InfoPoint::Fields fields;
        fields.position = GenPoint(1000, -2000);
        fields.message = message;
        fields.ruleCategory = category;
        fields.ruleCode = rule;
        fields.number = number;
        fields.type = type;
        return InfoPoint(fields);
    }

    std::vector<std::string> Drawn(InfoPoint& point, bool draw = true, bool useColour = false, int colour = 0)
    {
        port.calls.clear();
        port.BeginDraw();
        point.DrawMarker(&port, draw, useColour, colour);
        port.EndDraw();
        return port.calls;
    }

    MarkerDesign design;
    SelectTool tool;
    Display display;
    RecordingPort port;
};

// The point's own records, then the point object's: position, then the base record of
// its older short form (net, layer byte, visibility, mirror) and the box.
Bytes PointRecords()
{
    return Cat({Record(4, Cat({Long(1000), Long(-2000)})),
                Record(2, Cat({Short(0), Bytes{0, 1, 0}})),
                Record(3, Cat({Long(10), Long(-10), Long(-20), Long(20)}))});
}

TEST_F(InfoPointTest, ReadsRecordsWithAndWithoutTheRuleFields)
{
    MemoryStore store(4096, 4096);
    // After the number come two further longs and the message, then category, rule code and type
    // as 16-bit values. Minus 95 would come out as 65441 if it were not sign-extended.
    const Bytes withRule = Cat({Record(60, Cat({Long(7), Long(11), Long(12), Str("Via to Via"), Short(3), Short(-95),
                                                 Short(3)})),
                                Record(16, {}), PointRecords()});
    testsupport::LoadBlock(store, withRule);
    ASSERT_TRUE(store.ReadRecord(60));
    InfoPoint point(GenPoint(), "x", 1);
    ASSERT_TRUE(point.Read(&store));
    EXPECT_EQ(point.GetNumber(), 7);
    EXPECT_STREQ(point.GetMessageText().GetString(), "Via to Via");
    EXPECT_EQ(point.GetRuleCategory(), 3);
    EXPECT_EQ(point.GetRuleCode(), -95) << "the int16 fields are sign-extended";
    EXPECT_EQ(point.GetType(), 3);
    EXPECT_EQ(point.position, GenPoint(1000, -2000));

    // The older form stops after the message. The same object is read into again, so category 3,
    // code -95 and type 3 from the first record have to be reset to 0.
    const Bytes older = Cat({Record(60, Cat({Long(2), Long(0), Long(0), Str("Open net")})), Record(16, {}), PointRecords()});
    testsupport::LoadBlock(store, older);
    ASSERT_TRUE(store.ReadRecord(60));
    ASSERT_TRUE(point.Read(&store));
    EXPECT_EQ(point.GetNumber(), 2);
    EXPECT_STREQ(point.GetMessageText().GetString(), "Open net");
    EXPECT_EQ(point.GetRuleCategory(), 0);
    EXPECT_EQ(point.GetRuleCode(), 0);
    EXPECT_EQ(point.GetType(), 0);
}

TEST_F(InfoPointTest, RefusesBrokenRecords)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Bytes head = Cat({Long(7), Long(0), Long(0)});
    // The rule fields come all together or not at all: one short out of three is a failure, while
    // none is the older form. Record 16 and then record 4 must follow.
    const Case kCases[] = {
        {"message without its end", Record(60, Cat({head, Bytes{'a', 'b'}}))},
        {"no message", Record(60, head)},
        {"number cut short", Record(60, Bytes{1, 0})},
        {"rule fields cut short", Cat({Record(60, Cat({head, Str("m"), Short(1)})), Record(16, {}), PointRecords()})},
        {"no empty record 16", Cat({Record(60, Cat({head, Str("m")})), PointRecords()})},
        {"no point record", Cat({Record(60, Cat({head, Str("m")})), Record(16, {}), Record(2, Bytes(5, 0))})},
        {"nothing after record 60", Record(60, Cat({head, Str("m")}))},
    };
    for (const Case& c : kCases) {
        MemoryStore store(4096, 4096);
        testsupport::LoadBlock(store, c.bytes);
        ASSERT_TRUE(store.ReadRecord(60)) << c.what;
        InfoPoint point(GenPoint(), "x", 1);
        EXPECT_FALSE(point.Read(&store)) << c.what;
    }
    MemoryStore other(4096, 4096);
    testsupport::LoadBlock(other, Record(61, {}));
    ASSERT_TRUE(other.ReadRecord(61));
    InfoPoint point(GenPoint(), "x", 1);
    EXPECT_FALSE(point.Read(&other));
}

TEST_F(InfoPointTest, WritesItsRecordsAheadOfThePointsAndReadsThemBack)
{
    InfoPoint point = Make(1, 9, 2, 40, "Thermal missing");
    MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(point.Write(&store));
    ASSERT_TRUE(store.Close());
    ASSERT_EQ(store.blocks.size(), 1u);
    const Bytes& written = store.blocks.front();
    // The two longs after the number are written as 0. Only the start is compared; what follows
    // the position record belongs to the point object's own format.
    const Bytes head = Cat({Record(60, Cat({Long(9), Long(0), Long(0), Str("Thermal missing"), Short(2), Short(40), Short(1)})),
                            Record(16, {}), Record(4, Cat({Long(1000), Long(-2000)}))});
    ASSERT_GE(written.size(), head.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    store.Open("", FileObj::kRead);
    ASSERT_TRUE(store.ReadRecord(60));
    InfoPoint back(GenPoint(), "x", 1);
    ASSERT_TRUE(back.Read(&store));
    EXPECT_EQ(back.GetNumber(), 9);
    EXPECT_EQ(back.GetType(), 1);
    EXPECT_EQ(back.GetRuleCode(), 40);
    EXPECT_EQ(back.position, point.position);
    EXPECT_EQ(back.box, point.box);
}

TEST_F(InfoPointTest, LongMessagesAreCutAtTheirLastWholeLine)
{
    InfoPoint lines(GenPoint(), "AAAAAAAAA\nBBBBBBBBB\nCCCCCCCCC\nDDDDDDDDD", 1);
    // The text has 4 * 9 + 3 = 39 characters. With limit 25, four are kept back for the dots and
    // newline; within the first 21, the last newline ends the second line, giving 20 + 4 = 24
    // characters. With limit 39 nothing is cut.
    EXPECT_STREQ(lines.GetTruncatedMessage(25).GetString(), "AAAAAAAAA\nBBBBBBBBB\n...\n");
    EXPECT_STREQ(lines.GetTruncatedMessage(39).GetString(), "AAAAAAAAA\nBBBBBBBBB\nCCCCCCCCC\nDDDDDDDDD");
    InfoPoint flat(GenPoint(), "0123456789ABCDEF", 1);
    // Without a line end to cut at, the first 10 - 4 = 6 characters remain and no dots are added.
    // A limit of 3 is less than the four kept back, so the result is empty.
    EXPECT_STREQ(flat.GetTruncatedMessage(10).GetString(), "012345");
    EXPECT_STREQ(flat.GetTruncatedMessage(3).GetString(), "");

    char buffer[6];
    EXPECT_EQ(flat.GetMessage(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "01234");
    EXPECT_EQ(flat.GetMessageLength(), 16);
}

TEST_F(InfoPointTest, TypesGiveTheirPrefixAndOnlyFourExist)
{
    struct Case {
        int type;
        int category;
        int rule;
        const char* text;
        int reports;
    };
    // Types 0 and 3 give the Error prefix, type 1 the Warning prefix and type 2 none. For type 0
    // the prefix also needs a category: with category 0 the bare message is shown, and a rule code
    // without a category is reported once. The unknown type 7 is reported too, but still yields
    // the message.
    const Case kCases[] = {
        {0, 3, 15, "Error 4: Pad too close", 0}, {0, 0, 0, "Pad too close", 0},
        {0, 0, 15, "Pad too close", 1},          {1, 3, 15, "Warning 4: Pad too close", 0},
        {2, 3, 15, "Pad too close", 0},          {3, 3, 15, "Error 4: Pad too close", 0},
        {7, 3, 15, "Pad too close", 1},
    };
    for (const Case& c : kCases) {
        const InfoPoint point = Make(c.type, 4, c.category, c.rule);
        std::string text;
        EXPECT_ASSERTS(c.reports, text = point.GetDisplayText().GetString());
        EXPECT_EQ(text, c.text) << c.type;
    }
    InfoPoint point = Make(2);
    // A refused type does not leave the old one in place: the point falls back from 2 to 0.
    EXPECT_FALSE(point.SetType(4));
    EXPECT_EQ(point.GetType(), 0);
    EXPECT_TRUE(point.SetType(3));
    EXPECT_EQ(point.GetType(), 3);
    EXPECT_FALSE(point.BeginPlace(model::DrawPort::Current(), &point.position));
}

TEST_F(InfoPointTest, MarkedPointsShowOnlyWhenTheDisplayAsks)
{
    InfoPoint marked = Make(3);
    EXPECT_FALSE(marked.IsVisible());
    EXPECT_TRUE(Drawn(marked).empty());

    display.showMarked = true;
    EXPECT_TRUE(marked.IsVisible());
    // r = 1000: g = 866, h = 500; the point below.
    const std::vector<std::string> triangle = {"pen 4", "move 1866,-1500", "line 134,-1500", "line 1000,-3000",
                                               "line 1866,-1500"};
    // Half of the size 2000 is r. From the centre 1000, -2000 two corners lie at 1000 + 866 = 1866
    // and 1000 - 866 = 134, both at -2000 + 500 = -1500; the third is at -2000 - 1000 = -3000. The
    // last line returns to the first corner to close the figure.
    EXPECT_EQ(Drawn(marked), triangle);

    InfoPoint plain = Make(0);
    // q = round(1000 * 0.7071067) = 707.
    const std::vector<std::string> circle = {"pen 4",           "arc 1000,-2000 r1000 0-0", "move 1000,-2000",
                                             "line 293,-2707",  "move 1000,-2000",          "line 1707,-1293",
                                             "move 1000,-2000", "line 1707,-2707",          "move 1000,-2000",
                                             "line 293,-1293"};
    // Each of the four strokes starts afresh from the centre and ends at x 1000 - 707 = 293 or
    // 1000 + 707 = 1707, and y -2707 or -1293.
    EXPECT_EQ(Drawn(plain), circle);
}

TEST_F(InfoPointTest, PenFollowsTheFirstRuleThatApplies)
{
    InfoPoint point = Make(0);
    EXPECT_EQ(Drawn(point, false).front(), "pen 1");
    EXPECT_EQ(Drawn(point, true, true, 77).front(), "pen 77");
    point.highlight = 3;
    EXPECT_EQ(Drawn(point).front(), "pen 259");
    point.state = 1;
    // Highlight 3 outranks state 1, so the pen is still 259. Once the highlight is cleared, the
    // state gives the fixed colour, or the info point colour when useFixed is off.
    EXPECT_EQ(Drawn(point).front(), "pen 259");
    point.highlight = 0;
    EXPECT_EQ(Drawn(point).front(), "pen 3");
    display.useFixed = false;
    EXPECT_EQ(Drawn(point).front(), "pen 4");
    point.displayFlags |= DrawObj::kSelected;
    EXPECT_EQ(Drawn(point).front(), "pen 2");
    // Dragging changes the raster operation before the white pen 16777215 (0xFFFFFF) is selected,
    // and the last call restores the operation that was set before.
    point.displayFlags |= DrawObj::kDragging;
    const std::vector<std::string> dragged = Drawn(point);
    EXPECT_EQ(dragged.front(), "rop 7");
    EXPECT_EQ(dragged[1], "pen 16777215");
    EXPECT_EQ(dragged.back(), "rop 13") << "the raster operation goes back";
}

class FinderStandIn : public framework::ErrorFinder {
public:
    void SetCurrent(int number) override { current = number; }
    // hasWindow decides the path: false makes the caller go on to CreateModeless, true ends with
    // the window brought forward. The counters show which calls were made.
    bool ActivateWindow() override
    {
        ++activated;
        return hasWindow;
    }
    bool CreateModeless() override
    {
        ++created;
        return true;
    }
    int current = 0;
    int activated = 0;
    int created = 0;
    bool hasWindow = false;
};

class FinderFrame : public AMainFrame {
public:
    FinderFrame() : AMainFrame('p') {}
    framework::ErrorFinder* GetErrorFinder() override { return finder; }
    framework::ErrorFinder* finder = nullptr;
};

TEST_F(InfoPointTest, MenuGreysTheMarkingThatWouldChangeNothing)
{
    struct Case {
        std::vector<int> types;
        bool mark;
        bool unmark;
    };
    // Marking is offered when some selected point is not yet of type 3, unmarking when some point
    // is. An empty selection offers neither.
    const Case kCases[] = {
        {{0, 3}, true, true}, {{3, 3}, false, true}, {{0, 1}, true, false}, {{}, false, false},
    };
    FinderFrame frame;
    AMainFrame::Set(&frame);
    for (const Case& c : kCases) {
        std::vector<std::unique_ptr<InfoPoint>> points;
        for (int type : c.types) {
            points.push_back(std::make_unique<InfoPoint>(Make(type)));
            tool.selection.Add(points.back().get(), nullptr);
        }
        // This point is not in the selection: the two entries follow the selected points, not the
        // one whose menu is opened.
        InfoPoint any = Make(0);
        std::unique_ptr<APopupMenu> menu(any.CreateContextMenu());
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->Entries().size(), 5u);
        EXPECT_EQ(menu->Entries()[3].enabled, c.mark) << c.types.size();
        EXPECT_EQ(menu->Entries()[4].enabled, c.unmark) << c.types.size();
        EXPECT_TRUE(menu->Entries()[0].enabled);
        DrawObj* obj = nullptr;
        DrawObj* associated = nullptr;
        // Emptied before the points are destroyed at the end of this pass, and so that the next
        // case begins with nothing selected.
        while (tool.selection.PopFirst(&obj, &associated)) {
        }
    }
    AMainFrame::Set(nullptr);
}

TEST_F(InfoPointTest, PropertiesOpenTheFinderAtTheLowestNumber)
{
    FinderFrame frame;
    AMainFrame::Set(&frame);
    FinderStandIn finder;
    InfoPoint a = Make(0, 12);
    InfoPoint b = Make(3, 5);
    tool.selection.Add(&a, nullptr);
    tool.selection.Add(&b, nullptr);

    // A frame without a finder.
    EXPECT_ASSERTS(1, EXPECT_EQ(a.EditProperties(true, &tool, 0), nullptr));
    frame.finder = &finder;
    EXPECT_EQ(a.EditProperties(true, &tool, 0), nullptr);
    // The finder goes to the lower of 12 and 5, although the call was made on the point numbered
    // 12.
    EXPECT_EQ(finder.current, 5);
    EXPECT_EQ(finder.created, 1);
    finder.hasWindow = true;
    a.EditProperties(true, &tool, 0);
    EXPECT_EQ(finder.activated, 2);
    EXPECT_EQ(finder.created, 1) << "an open window is brought to the front";
    EXPECT_ASSERTS(1, a.EditProperties(false, &tool, 0));
    AMainFrame::Set(nullptr);
}

TEST_F(InfoPointTest, ReportRecordNamesTheRuleByKeyword)
{
    testsupport::PlainReportSettings plain{0};
    ConfigMgr config;
    SetConfigMgr(&config);
    testsupport::TempDir dir;
    const std::string path = dir.File("points.txt");
    RptWritr report;
    ASSERT_TRUE(report.Open(path.c_str(), 0, nullptr, true, false, nullptr));
    InfoPoint point = Make(1, 8, 3, 89, "Say \"hi\"\nnow");
    const int indent = report.indent;
    EXPECT_TRUE(point.WriteReportRecord(&report, nullptr));
    EXPECT_EQ(report.indent, indent);
    const int width = report.width;
    // Leaves a single column after the indent, so writing the record fails; the indent must be put
    // back on that path too, or later records would be shifted.
    report.width = report.indent + 1;
    EXPECT_FALSE(point.WriteReportRecord(&report, nullptr)) << "no room to indent";
    EXPECT_EQ(report.indent, indent);
    report.width = width;
    report.Close(false);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    // Quotes and the line break in the message are escaped, so the message stays on one line and
    // its quoted string ends where it should.
    EXPECT_NE(written.find("(number 8) (message \"Say \\\"hi\\\"\\nnow\""), std::string::npos) << written;
    EXPECT_NE(written.find("(ruleCategory \"HighSpeed\" ) (ruleName \"DuplicateReference\" )"), std::string::npos)
        << written;
    EXPECT_NE(written.find("(infoType Warning) )"), std::string::npos) << written;
    SetConfigMgr(nullptr);

}

}  // namespace
