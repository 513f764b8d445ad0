/*
 * Checks a Design from creation to destruction: its defaults, styles, identity, path, tools,
 * views, records and its role as the active design. The fixture's TestDesign is active once
 * constructed, while the activation tests make theirs inactive and call OnNewDocument, because the
 * active design is shared by the whole process. Calls that should complain are wrapped in
 * EXPECT_ASSERTS with the expected number of reports, so the result and the report are both
 * checked. Record tests write to or read from a MemoryStore and compare its blocks byte by byte.
 */
#include "cmn/document/Design.h"

#include "cmn/core/ActiveDesignInfo.h"
#include "cmn/core/FileObj.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/Macro.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/tests/ModelTestObjects.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RoomEvents.h"
#include "cmn/tools/Tool.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using modeltest::BoxObj;
using modeltest::TestDesign;

// The text GetGuidString gives for an identity it treats as unset.
constexpr char kZeroGuid[] = "{00000000-0000-0000-0000-000000000000}";

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal digits.
bool IsRegistryForm(const std::string& text)
{
    // A dot stands for one hexadecimal digit; braces and hyphens must match as they are.
    // Lower-case digits are refused.
    const std::string pattern = "{........-....-....-....-............}";
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters because isdigit is undefined for negative char values.
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'A' && text[i] <= 'F');
        if (pattern[i] == '.' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

// A tool whose answers a test sets directly and which counts the calls the design makes to it. It
// is built as a line tool even where it plays the select tool: that role comes from UseSelectTool,
// not from the kind.
class FakeTool : public Tool {
public:
    FakeTool() : Tool(kLineTool) {}
    bool IsActive() const override { return active; }
    int GetState() const override { return state; }
    void Reset() override { ++resets; }
    void StopBeingCurrent() override { ++stops; }

    bool active = false;
    int state = 0;
    int resets = 0;
    int stops = 0;
};

// A layer manager that needs no design file. Layers made by AddLayer belong to it and are deleted
// in its destructor, so tests must not delete them.
class TestLayerMgr : public LayerMgr {
public:
    TestLayerMgr() : LayerMgr(GenRect(0, 0, 25400000, 25400000)) {}
    ~TestLayerMgr() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }

    Layer* AddLayer(int id, bool withLocator = true)
    {
        auto* layer = new TestLayer(id);
        // The locator is created against the active design, so a design has to be active before a
        // layer is added. Passing false leaves the layer without a locator, for the test of that
        // reported case.
        if (withLocator)
            layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
        initialised = true;
        return layer;
    }

private:
    class TestLayer : public Layer {
    public:
        explicit TestLayer(int id) : Layer(id, 0) {}
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
};

// The font folder is declared before the design, so it is destroyed after it and outlives the
// styles that use its fonts. The folder is switched on in the constructor, before a test body can
// ask for default contents.
class DesignTest : public ::testing::Test {
protected:
    DesignTest() { fonts.UseFontFolder(); }

    testsupport::StrokeFontFolder fonts;
    TestDesign design;
};

TEST_F(DesignTest, NewDesignHasTheDefaults)
{
    EXPECT_EQ(design.GetWorkspaceWidth(), 25400000);
    EXPECT_EQ(design.GetWorkspaceHeight(), 25400000);
    EXPECT_EQ(design.GetDesignType(), Design::kEcoFiles);
    EXPECT_TRUE(design.GetExtentFlag());
    EXPECT_EQ(design.GetLastCursorLocation(), GenPoint(-1, -1));
    // The loop index is added to the message, so a failure names the marker.
    for (int i = 0; i < Design::kMarkerCount; ++i)
        EXPECT_EQ(design.GetMarkerSize(i), 254000) << i;
    EXPECT_TRUE(design.IsGuidRenewalPending());
    EXPECT_FALSE(design.IsGuidRenewalEnabled());
    EXPECT_FALSE(design.IsChanged());
    EXPECT_FALSE(design.IsModified());
    EXPECT_FALSE(design.GetTitleFlag());
    EXPECT_EQ(design.GetViewCount(), 0);
    // The time is stamped at or before this call, so it is compared with the clock as a range, not
    // as an exact value.
    EXPECT_LE(design.GetAutoSaveTime(), std::time(nullptr));
    EXPECT_GT(design.GetAutoSaveTime(), 0);

    design.SetWorkspaceSize(100, 200);
    design.SetDesignType(Design::kWasFiles);
    // Resetting the workspace extent also puts the design type back, from kWasFiles to kEcoFiles,
    // not just the size.
    design.ResetWorkspaceExtent();
    EXPECT_EQ(design.GetWorkspaceWidth(), 25400000);
    EXPECT_EQ(design.GetWorkspaceHeight(), 25400000);
    EXPECT_EQ(design.GetDesignType(), Design::kEcoFiles);
}

// The design's drawing bracket is the active view's port's: drawing inside it has a device.
TEST_F(DesignTest, TheDrawingBracketOpensAndClosesTheActivePort)
{
    struct Port : model::DrawPort {
        void Message(int) override {}
    } port;
    AView view;
    testsupport::SetActiveView(&view);
    testsupport::SetActivePort(nullptr);
    // An active view is not enough: without an active port there is nothing to draw on and the
    // bracket does not open.
    EXPECT_FALSE(design.BeginDraw());

    testsupport::SetActivePort(&port);
    ASSERT_TRUE(design.BeginDraw());
    EXPECT_TRUE(port.IsDrawing());
    EXPECT_TRUE(port.HasDeviceContext());
    // Brackets nest. After two begins the first EndDraw leaves the port drawing, and the second
    // closes it.
    ASSERT_TRUE(design.BeginDraw());
    design.EndDraw();
    EXPECT_TRUE(port.IsDrawing());
    design.EndDraw();
    EXPECT_FALSE(port.IsDrawing());
    // The port and the view are local objects, so the active pointers are cleared before the two
    // go out of scope.
    testsupport::SetActivePort(nullptr);
    testsupport::SetActiveView(nullptr);
}

// A bracket closes on the port it opened on, even when another view became active
// within it; a bracket that could not open closes nothing.
TEST_F(DesignTest, TheDrawingBracketClosesThePortItOpened)
{
    struct Port : model::DrawPort {
        void Message(int) override {}
    } first, second;
    AView view;
    testsupport::SetActiveView(&view);
    testsupport::SetActivePort(&first);
    ASSERT_TRUE(design.BeginDraw());
    testsupport::SetActivePort(&second);
    // The second port gets a bracket of its own, so an EndDraw sent to the wrong port would show
    // up as this one closing.
    ASSERT_TRUE(second.BeginDraw());
    design.EndDraw();
    EXPECT_FALSE(first.IsDrawing());
    EXPECT_TRUE(second.IsDrawing()) << "the other port's own bracket stays open";
    second.EndDraw();

    testsupport::SetActivePort(nullptr);
    // With no active port the design's bracket fails to open, so the EndDraw below has no port to
    // close, although one has become active by then.
    EXPECT_FALSE(design.BeginDraw());
    testsupport::SetActivePort(&second);
    ASSERT_TRUE(second.BeginDraw());
    design.EndDraw();
    EXPECT_TRUE(second.IsDrawing()) << "a bracket that never opened closes nothing";
    second.EndDraw();
    testsupport::SetActivePort(nullptr);
    testsupport::SetActiveView(nullptr);
}

TEST_F(DesignTest, DefaultContentsMakeTheStylesAndTheAttributeList)
{
    // Makes one style in each of the two style managers as well as the attribute manager and the
    // net class manager, all checked below.
    ASSERT_TRUE(design.CreateDefaultContents(0));

    StyleMgr* styles = design.GetTextStyleMgr();
    ASSERT_EQ(styles->GetCount(), 1);
    auto* style = static_cast<TextStyle*>(styles->GetById(0));
    ASSERT_NE(style, nullptr);
    EXPECT_STREQ(style->GetNameText(), "Default text style");
    EXPECT_STREQ(style->GetDescriptionText(), "Default text style");
    // The new style is also made the current one.
    EXPECT_EQ(styles->GetCurrentStyle(), style);
    ASSERT_NE(style->GetStrokeFont(), nullptr);
    EXPECT_STREQ(style->GetStrokeFont()->faceName, "QUALITY");
    EXPECT_EQ(style->GetHeight(), 254000);
    EXPECT_FALSE(style->IsTrueTypeAllowed());

    StyleMgr* fallback = design.GetSecondStyleMgr();
    ASSERT_EQ(fallback->GetCount(), 1);
    auto* second = static_cast<TextStyle*>(fallback->GetById(0));
    // The odd mix of capitals is part of the stored name and is compared exactly.
    EXPECT_STREQ(second->GetNameText(), "(DefAuLT)");
    EXPECT_STREQ(second->GetDescriptionText(), "DefAuLT text style");
    EXPECT_TRUE(second->IsDefaultStyle());
    // Each style keeps a font of its own.
    EXPECT_NE(second->GetStrokeFont(), style->GetStrokeFont());

    AttrMgr* attributes = nullptr;
    // GetAttrMgr reports a missing manager, so zero reports here means the list was really made.
    EXPECT_ASSERTS(0, attributes = design.GetAttrMgr());
    EXPECT_NE(attributes, nullptr);
    ASSERT_NE(design.GetNetClassMgr(), nullptr);
    // The first free id is 1 even with no net class in the list, so id 0 is not handed out.
    EXPECT_EQ(design.GetNetClassMgr()->GetFreeId(), 1);
    EXPECT_EQ(design.GetNetClassMgr()->GetCount(), 0);
}

TEST_F(DesignTest, DefaultContentsNeedTheStrokeFont)
{
    // Without a font manager the stroke font cannot be had. The creation stops at the styles, so
    // neither a text style nor the attribute manager exists afterwards.
    docs::GetFontServices().manager = nullptr;
    EXPECT_FALSE(design.CreateDefaultContents(0));
    EXPECT_EQ(design.GetTextStyleMgr()->GetCount(), 0);
    AttrMgr* attributes = nullptr;
    EXPECT_ASSERTS(1, attributes = design.GetAttrMgr());
    EXPECT_EQ(attributes, nullptr);
}

TEST_F(DesignTest, GuidReadsAllZeroUntilRenewalIsEnabled)
{
    EXPECT_EQ(design.GetGuidString().str(), kZeroGuid);
    // This text is accepted, but an identity made of it reads as unset, the same as a new
    // design's.
    design.SetGuidFromString("{CDCDCDCD-CDCD-CDCD-CDCD-CDCDCDCDCDCD}");
    EXPECT_EQ(design.GetGuidString().str(), kZeroGuid);

    // Pending but disabled: the identity stays through changes.
    design.SetGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    design.SetModified();
    EXPECT_TRUE(design.IsModified());
    EXPECT_TRUE(design.IsChanged());
    EXPECT_TRUE(design.IsGuidRenewalPending());
    EXPECT_EQ(design.GetGuidString().str(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");

    // Enabled: the next read of a modified design renews it once.
    design.EnableGuidRenewal(true);
    // Renewal takes place inside the read, not in SetModified: the read makes a new identity and
    // clears the pending mark, so the following read gives the same text.
    const std::string renewed = design.GetGuidString().str();
    EXPECT_NE(renewed, "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_FALSE(design.IsGuidRenewalPending());
    EXPECT_EQ(design.GetGuidString().str(), renewed);
    // A further change sets the mark again, and the next read renews once more.
    design.SetModified();
    EXPECT_NE(design.GetGuidString().str(), renewed);
}

// Text that cannot be parsed, whether empty, without braces or nonsense, gives a newly made
// identity instead of an error. It also clears the pending mark that a new design starts with,
// whereas setting a well-formed text leaves that mark alone.
TEST_F(DesignTest, GuidFromABadTextIsFresh)
{
    std::vector<std::string> seen;
    for (const char* text : {"", "01234567-89AB-CDEF-0123-456789ABCDEF", "{nonsense}"}) {
        design.SetGuidFromString(text);
        const std::string guid = design.GetGuidString().str();
        EXPECT_TRUE(IsRegistryForm(guid)) << text << " gave " << guid;
        EXPECT_NE(guid, kZeroGuid) << text;
        // Compares with the identities of the earlier texts, so a fixed fallback value would fail.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), guid), 0) << text;
        EXPECT_FALSE(design.IsGuidRenewalPending());
        seen.push_back(guid);
    }
}

TEST_F(DesignTest, FileHeaderTakesTheActiveDesignsGuid)
{
    design.SetGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    FileHeader header;
    // Set is not given the identity; the header fetches it from the active design, which here is
    // the fixture's.
    header.Set(1, "QEN", "V1.0", 3, "R");
    // The text is a new array that belongs to the caller, hence the owning pointer.
    std::unique_ptr<char[]> text(header.GetGuidText());
    EXPECT_STREQ(text.get(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
}

TEST_F(DesignTest, MarkChangedLeavesTheDocumentFlagAndWritingBackClearsBoth)
{
    // Two flags are kept: MarkChanged sets the design's own, SetModified sets that one and the
    // document's.
    design.MarkChanged();
    EXPECT_TRUE(design.IsChanged());
    EXPECT_FALSE(design.IsModified());
    design.SetModified();
    ASSERT_TRUE(design.WriteToHost(0));
    EXPECT_FALSE(design.IsChanged());
    EXPECT_FALSE(design.IsModified());
}

TEST_F(DesignTest, PathNameIsCutToTheBuffer)
{
    design.SetPathName("C:\\boards\\main.pcb");
    char buf[32];
    // The returned length is that of the copied text without its terminator: 3 for the drive and
    // backslash, 6 + 1 for the folder and 8 for the file make 18.
    EXPECT_EQ(design.GetPathName(buf, sizeof buf), 18);
    EXPECT_STREQ(buf, "C:\\boards\\main.pcb");
    // Room for five characters holds four and the terminator, so the path is cut rather than
    // refused.
    EXPECT_EQ(design.GetPathName(buf, 5), 4);
    EXPECT_STREQ(buf, "C:\\b");
    EXPECT_EQ(design.GetPathName(buf, 1), 0);
    EXPECT_STREQ(buf, "");
    int length = -1;
    // A null buffer or a size of 0 leaves no place even for the terminator, so it is reported and
    // the length is 0.
    EXPECT_ASSERTS(1, length = design.GetPathName(nullptr, 10));
    EXPECT_EQ(length, 0);
    EXPECT_ASSERTS(1, length = design.GetPathName(buf, 0));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(design.GetPathNameString().str(), "C:\\boards\\main.pcb");
}

TEST_F(DesignTest, ShortPathNameIsEmptyForAFileThatIsNotThere)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("board.pcb");
    design.SetPathName(path.c_str());
    char buf[512];
    // The short form can be had only for a file that exists; before that the buffer is set to an
    // empty string and the length is 0.
    EXPECT_EQ(design.GetShortPathName(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    testsupport::WriteFileBytes(path, "x");
    EXPECT_GT(design.GetShortPathName(buf, sizeof buf), 0);
    EXPECT_NE(std::string(buf).find("board.pcb"), std::string::npos);
}

// The two lists together cover states 0 to 19, each once. A state beyond them is reported and
// counted as tracking.
TEST_F(DesignTest, ToolTrackingByState)
{
    FakeTool tool;
    design.SetCurrentTool(&tool, 1);
    for (int state : {1, 2, 3, 4, 5, 6, 7, 12, 15, 18}) {
        tool.state = state;
        EXPECT_TRUE(design.IsCurrentToolTracking()) << state;
    }
    for (int state : {0, 8, 9, 10, 11, 13, 14, 16, 17, 19}) {
        tool.state = state;
        EXPECT_FALSE(design.IsCurrentToolTracking()) << state;
    }
    tool.state = 20;
    bool tracking = false;
    EXPECT_ASSERTS(1, tracking = design.IsCurrentToolTracking());
    EXPECT_TRUE(tracking);

    // Being busy depends on the tool's IsActive, not on its state: the state is still 20 here and
    // the tool is not busy.
    EXPECT_FALSE(design.IsCurrentToolBusy());
    tool.active = true;
    EXPECT_TRUE(design.IsCurrentToolBusy());
}

TEST_F(DesignTest, NoCurrentToolIsNeitherBusyNorTracking)
{
    EXPECT_FALSE(design.IsCurrentToolBusy());
    // Starts as true, so the check below fails if the call does not set it.
    bool tracking = true;
    EXPECT_ASSERTS(1, tracking = design.IsCurrentToolTracking());
    EXPECT_FALSE(tracking);
}

// SetCurrentTool returns the tool that was current before. Making the select tool current resets
// it; replacing it by another tool tells it to stop. Other tools get neither call.
TEST_F(DesignTest, SelectToolIsResetOrToldItStopsBeingCurrent)
{
    FakeTool select;
    FakeTool line;
    design.UseSelectTool(&select);

    EXPECT_EQ(design.SetCurrentTool(&select, 100), nullptr);
    EXPECT_EQ(select.resets, 1);
    EXPECT_EQ(design.SetCurrentTool(&line, 101), &select);
    EXPECT_EQ(select.stops, 1);
    EXPECT_EQ(design.GetCurrentToolId(), 101);
    // The line tool was already current, so it is also the tool returned, and the select tool is
    // not told to stop a second time.
    EXPECT_EQ(design.SetCurrentTool(&line, 102), &line);
    EXPECT_EQ(select.stops, 1);
    EXPECT_EQ(design.SetCurrentTool(&select, 100), &line);
    EXPECT_EQ(select.resets, 2);
    EXPECT_EQ(line.resets + line.stops, 0);

    // A command id of 0 and a null tool are each reported.
    EXPECT_ASSERTS(1, design.SetCurrentTool(&line, 0));
    EXPECT_ASSERTS(1, design.SetCurrentTool(nullptr, 5));
}

TEST_F(DesignTest, RelativeCoordinatesAreRecordedOnlyWhileAMacroIsRecorded)
{
    const GenPoint origin(1000, 2000);
    // Relative to the origin this is 255000 - 1000 = 254000 across and -540 - 2000 = -2540 down,
    // the two numbers expected in the macro text.
    const GenPoint point(255000, 2000 - 2540);
    // Outside a recording the origin is not kept, so it has to be set again once the recording has
    // started.
    design.SetRelativeOrigin(&origin);
    EXPECT_FALSE(design.HasRelativeOrigin());
    EXPECT_FALSE(design.RecordRelativeCoordinates(&point));

    testsupport::TempDir dir;
    const std::string file = dir.File("relative.mac");
    ASSERT_TRUE(StartRecording(file.c_str()));
    design.SetRelativeOrigin(&origin);
    EXPECT_TRUE(design.HasRelativeOrigin());
    EXPECT_TRUE(design.RecordRelativeCoordinates(&point));
    // Ends the recording before the file is read back at the end of the test.
    StopRecording();

    // Not recording any more: the origin is dropped.
    design.SetRelativeOrigin(&origin);
    EXPECT_FALSE(design.HasRelativeOrigin());
    EXPECT_FALSE(design.RecordRelativeCoordinates(&point));

    const std::string text = testsupport::ReadFileBytes(file);
    EXPECT_NE(text.find("RelativeCoordinates X=\"254000app\" Y=\"-2540app\";\r\n"), std::string::npos) << text;
}

// A design becomes the active design as it opens, not as it is made, and stops being it
// when it goes, while another open design stays active.
TEST(DesignActivation, OpeningMakesTheDesignActiveAndItsEndClearsIt)
{
    // The test is not built on the fixture, whose own design would already be active.
    testsupport::ClearActive();
    {
        TestDesign first(TestDesign::kLeaveInactive);
        EXPECT_EQ(DesignContext::GetActive(), nullptr);
        ASSERT_TRUE(first.OnNewDocument());
        EXPECT_EQ(Design::GetActiveDesign(), &first);
        {
            TestDesign second(TestDesign::kLeaveInactive);
            EXPECT_EQ(Design::GetActiveDesign(), &first);
            ASSERT_TRUE(second.OnNewDocument());
            EXPECT_EQ(Design::GetActiveDesign(), &second);
            // Opening the first design again makes it active while the second still exists, so the
            // second one's end can be seen to leave it active.
            ASSERT_TRUE(first.OnNewDocument());
            EXPECT_EQ(Design::GetActiveDesign(), &first);
        }
        // A design that was not active leaves the active one alone.
        EXPECT_EQ(Design::GetActiveDesign(), &first);
    }
    EXPECT_EQ(DesignContext::GetActive(), nullptr);
}

// Closing an auto-deleted design (what the program does) leaves no reader pointing at it.
TEST(DesignActivation, ClosingTheDesignLeavesNoActiveDesign)
{
    testsupport::ClearActive();
    // On the heap because closing deletes an auto-deleted design; the pointer must not be used
    // after OnCloseDocument.
    auto* design = new TestDesign(TestDesign::kLeaveInactive);
    design->SetAutoDelete(true);
    ASSERT_TRUE(design->OnNewDocument());
    ASSERT_EQ(DesignContext::GetActive(), design);
    design->OnCloseDocument();
    EXPECT_EQ(DesignContext::GetActive(), nullptr);
    EXPECT_EQ(Design::GetActiveDesign(), nullptr);
    EXPECT_FALSE(IsDesignActive());
}

TEST_F(DesignTest, ViewListChangesAreCountedAndTheLastViewClosesTheDesign)
{
    // Deletes itself when its last view is removed, so it must come from new and must not be
    // touched afterwards.
    auto* doc = new TestDesign;
    doc->SetAutoDelete(true);
    doc->SetCursorStyle(3);
    // The views live on the stack: the design links and unlinks them but does not own them.
    platform::DocumentView first;
    platform::DocumentView second;
    doc->AddView(&first);
    doc->AddView(&second);
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(doc->CountViews(), 2);
    doc->RemoveView(&first);
    EXPECT_EQ(doc->GetViewCount(), 1);

    // The other design stays active with the cursor style it had.
    testsupport::SetActiveDesign(&design);
    design.SetCursorStyle(7);
    doc->RemoveView(&second);
    EXPECT_EQ(second.GetDocument(), nullptr);
    EXPECT_EQ(Design::GetActiveDesign(), &design);
    EXPECT_EQ(design.GetCursorStyle(), 7);
}

TEST_F(DesignTest, DestroyingWithManagersLeftReportsEachAndCompletes)
{
    // The tool and the managers are declared outside the inner block, so they outlive the design
    // that still refers to them when it is destroyed.
    FakeTool select;
    TestLayerMgr layers;
    NetMgr nets;
    platform::DocumentView view;
    {
        TestDesign doc;
        // Leaves the managers in place until the destructor runs, which then reports them.
        doc.leaveManagers = true;
        doc.UseSelectTool(&select);
        doc.UseLayerMgr(&layers);
        doc.UseNetMgr(&nets);
        doc.AddView(&view);
    }
    // The select tool, the layer and net managers and the view still counted.
    EXPECT_EQ(testsupport::TakeAsserts().size(), 4u);
    // The inner design had taken over as the active one. Its end clears that place and does not
    // hand it back to the fixture's design.
    EXPECT_EQ(DesignContext::GetActive(), nullptr);
}

TEST_F(DesignTest, HasObjectsOfKindsLooksThroughEveryLayer)
{
    TestLayerMgr layers;
    design.UseLayerMgr(&layers);
    layers.AddLayer(1);
    Layer* second = layers.AddLayer(2);
    EXPECT_FALSE(design.HasDocumentObjects());

    // An object of kind 66 goes on the second layer, while the first stays empty, so a search that
    // stopped after one layer would miss it.
    ASSERT_TRUE(second->locator->Insert(new BoxObj(GenRect(10, 10, 20, 20), 66)));
    EXPECT_TRUE(design.HasDocumentObjects());
    EXPECT_TRUE(design.HasPictureObjects());
    EXPECT_FALSE(design.HasPlacedPictures());
    // The list of kinds ends with a 0.
    const int kinds[] = {58, 0};
    EXPECT_FALSE(design.HasObjectsOfKinds(kinds));

    // A layer without a locator cannot be searched and is reported. The query for placed pictures
    // is used because it finds nothing on the first two layers.
    layers.AddLayer(3, false);
    bool found = false;
    EXPECT_ASSERTS(1, found = design.HasPlacedPictures());
    EXPECT_FALSE(found);
}

// A member that writes its id as a record of its own, or fails to.
class WrittenMember : public SetObj {
public:
    WrittenMember(short memberId, const char* name, bool fails = false) : SetObj(memberId), m_fails(fails)
    {
        SetName(name);
    }
    bool Write(FileObj* store) override
    {
        return !m_fails && store->BeginRecord(200) && store->WriteShort(id) && store->EndRecord();
    }

private:
    bool m_fails;
};

TEST_F(DesignTest, SetManagerObjectsGoBetweenACountAndTheListEnd)
{
    SetMgr members;
    ASSERT_TRUE(members.Init(5, false));
    // Added as 2 and then 1, but the expected bytes have member 1 first: the order of writing is
    // not that of adding.
    ASSERT_TRUE(members.Add(new WrittenMember(2, "B")));
    ASSERT_TRUE(members.Add(new WrittenMember(1, "A")));

    testsupport::MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(Design::WriteSetMgrObjects(&store, &members, 2));
    store.Close();
    ASSERT_EQ(store.blocks.size(), 1u);
    // A record is a type byte, a two-byte length with its low byte first, and the contents; the
    // list end is a record of type 0 with no contents.
    const Bytes expected = {253, 2, 0, 2, 0,  // count record: 2
                            200, 2, 0, 1, 0,  // member 1
                            200, 2, 0, 2, 0,  // member 2
                            0,   0, 0,        // list end
                            0xFF};
    // The block goes on after the end byte, so just the leading bytes are compared.
    EXPECT_EQ(Bytes(store.blocks[0].begin(), store.blocks[0].begin() + expected.size()), expected);

    ASSERT_TRUE(members.Add(new WrittenMember(3, "C", true)));
    testsupport::MemoryStore failing(4096, 4096);
    failing.Open("", FileObj::kWrite);
    // One member failing to write makes the whole list fail.
    EXPECT_FALSE(Design::WriteSetMgrObjects(&failing, &members, 3));
}

TEST_F(DesignTest, TitleRecordIsWrittenWithEmptyStringsAndTheFlag)
{
    testsupport::MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(design.WriteTitleFields(&store));
    store.Close();
    ASSERT_EQ(store.blocks.size(), 1u);
    // The length 6 is five empty strings, one zero byte each, and the flag byte.
    const Bytes expected = {36, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(store.blocks[0].begin(), store.blocks[0].begin() + expected.size()), expected);
}

// A title record without its flag byte leaves the flag true, although a new design starts with
// false. Text without a terminator is not stored, yet the read succeeds. A record of another type
// fails and changes nothing.
TEST_F(DesignTest, TitleRecordReading)
{
    struct Case {
        const char* what;
        Bytes record;
        bool ok;
        bool flag;
        int asserts;
        // Fields 8008, 8005, 8001, 8003 and 8006 afterwards.
        std::vector<std::string> fields;
    };
    const std::vector<std::string> kUntouched = {"", "", "", "", ""};
    const Case kCases[] = {
        {"type and length only", {36, 0, 0}, true, true, 0, kUntouched},
        {"strings and a zero flag", {36, 9, 0, 'A', 0, 0, 'B', 0, 0, 'C', 0, 0}, true, false, 0,
         {"A", "", "B", "", "C"}},
        {"strings and a set flag", {36, 6, 0, 0, 0, 0, 0, 'E', 0, 5}, true, true, 0, {"", "", "", "", "E"}},
        {"bytes left over", {36, 8, 0, 0, 0, 0, 0, 0, 0, 9, 9}, true, false, 0, kUntouched},
        {"unterminated text", {36, 3, 0, 'A', 'B', 'C'}, true, true, 0, kUntouched},
        {"another record", {35, 0, 0}, false, false, 0, kUntouched},
    };
    for (const Case& c : kCases) {
        // A new design for each case, so no field or flag carries over from the one before.
        TestDesign doc;
        testsupport::MemoryStore store(4096, 4096);
        Bytes block = c.record;
        // The cases list just the record; the store needs the end byte behind it to know that no
        // more records follow.
        block.push_back(FileObj::kEndOfBlock);
        store.blocks = {block};
        store.Open("", FileObj::kRead);
        // Set to the opposite of the expected result, so the check cannot pass unless the call
        // sets it.
        bool ok = !c.ok;
        EXPECT_ASSERTS(c.asserts, ok = doc.ReadTitleFields(&store));
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(doc.GetTitleFlag(), c.flag) << c.what;
        std::vector<std::string> fields;
        for (int id : {8008, 8005, 8001, 8003, 8006})
            fields.push_back(doc.GetFieldMgr()->GetFieldText(id, 0).str());
        EXPECT_EQ(fields, c.fields) << c.what;
    }
}

TEST_F(DesignTest, FieldValuesTravelInTheFieldRecordAfterTheTitleRecord)
{
    design.SetFieldValue("Main board", 8005);
    testsupport::MemoryStore store(4096, 4096);
    store.Open("", FileObj::kWrite);
    ASSERT_TRUE(design.WriteTitleFields(&store));
    store.Close();
    ASSERT_EQ(store.blocks.size(), 1u);
    // The title record takes bytes 0 to 8, so byte 9 is the type of the next record. The value set
    // above travels there, and the five strings of the title record stay empty.
    EXPECT_EQ(store.blocks[0][9], 113);
    // The same with two more bytes behind the flag of the title record
    // {36, 6, 0, five strings, flag}: they are passed over.
    Bytes longer = store.blocks[0];
    ASSERT_EQ(Bytes(longer.begin(), longer.begin() + 3), (Bytes{36, 6, 0}));
    longer[1] = 8;
    // Position 9 lies directly behind the flag byte. The length was raised from 6 to 8 to match;
    // otherwise the two extra bytes would be read as the start of the next record.
    longer.insert(longer.begin() + 9, {7, 7});

    for (const Bytes& block : {store.blocks[0], longer}) {
        store.blocks = {block};
        TestDesign copy;
        store.Open("", FileObj::kRead);
        EXPECT_ASSERTS(0, ASSERT_TRUE(copy.ReadTitleFields(&store)));
        EXPECT_EQ(copy.GetFieldMgr()->GetFieldText(8005, 0).str(), "Main board");
        EXPECT_FALSE(copy.GetTitleFlag());
    }
}

class DesignReportTest : public testsupport::ReportCapture {
protected:
    TestDesign design;
};

// The outer lines stand at the caller's indent and the field manager's lines between them at least
// one step deeper; afterwards the writer's indent must be back at its old value.
TEST_F(DesignReportTest, TitleFieldsReportNestsTheFieldManagersReport)
{
    design.SetFieldValue("Main board", 8005);
    const int indentBefore = m_writer.indent;
    ASSERT_TRUE(design.WriteTitleFieldsReport(&m_writer));
    const int indentAfter = m_writer.indent;
    const std::vector<std::string> lines = AllLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "(titleFields");
    EXPECT_EQ(lines.back(), ")");
    bool valueShown = false;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        // A search from position 0 that must match there tests for a prefix: the line has to start
        // with at least one space more than the indent before the report.
        EXPECT_EQ(lines[i].rfind(std::string(static_cast<std::size_t>(indentBefore) + 1, ' '), 0), 0u) << lines[i];
        valueShown = valueShown || lines[i].find("Main board") != std::string::npos;
    }
    EXPECT_TRUE(valueShown);
    EXPECT_EQ(indentAfter, indentBefore);
}

TEST_F(DesignTest, ObserverManagerIsTheDesignsAndTakesItsEventsAlong)
{
    ObserverMgr* observers = design.GetObserverMgr();
    ASSERT_NE(observers, nullptr);
    EXPECT_TRUE(observers->IsEnabled());
    TestDesign other;
    ASSERT_NE(other.GetObserverMgr(), observers);
    // Deleted with the design, unseen (the leak check would notice otherwise).
    other.GetObserverMgr()->PostEvent(new RoomAddEvent("ROOM1"));
}

TEST_F(DesignTest, DesignConfigurationLoads)
{
    bool loaded = true;
    // A null path is reported; a path to a file that does not exist just fails without a report.
    EXPECT_ASSERTS(1, loaded = Design::LoadDesignConfig(nullptr));
    EXPECT_FALSE(loaded);
    testsupport::TempDir dir;
    const std::string path = dir.File("design.cfg");
    EXPECT_FALSE(Design::LoadDesignConfig(path.c_str()));
    testsupport::WriteFileBytes(path, "");
    // An empty file is a valid configuration, whereas a line that cannot be understood makes the
    // load fail.
    EXPECT_TRUE(Design::LoadDesignConfig(path.c_str()));
    testsupport::WriteFileBytes(path, "garbage\r\n");
    EXPECT_FALSE(Design::LoadDesignConfig(path.c_str()));
}

TEST_F(DesignTest, FileHeaderIsCopiedIn)
{
    FileHeader header;
    header.Set(17, "Board", "V17.00", 3, "R2");
    header.SetUserString(4, "note");
    design.SetFileHeader(&header);
    EXPECT_EQ(design.GetFileHeader().GetRevision(), 3);
    // The number is read from the version text: V17.00 gives 17.0.
    EXPECT_DOUBLE_EQ(design.GetFileHeader().GetVersionNumber(), 17.0);
    char note[16];
    EXPECT_EQ(design.GetFileHeader().GetUserString(4, note, sizeof note), 4);
    EXPECT_ASSERTS(1, design.SetFileHeader(nullptr));
}

// Stands in for a real TrueType font. It stores what Define is given, so the test can read back
// the face and height the design asked for, and it neither measures nor draws.
class TrueTypeStand : public VaskoFont {
public:
    TrueTypeStand() : VaskoFont(0, 0, kTrueTypeFont, kFamilyModern, nullptr, 0, kNormalWeight, 0) {}
    void SetFaceName(const char* face) override { StoreFaceName(face); }
    bool Define(const char* face, int family, int cellHeight, int width, int fontWeight, char isItalic) override
    {
        StoreFaceName(face);
        fontType = family;
        height = cellHeight;
        strokeWidth = width;
        weight = static_cast<std::int16_t>(fontWeight);
        italic = isItalic;
        return true;
    }
    // Returns a new font that the caller owns, with the same values passed through Define.
    VaskoFont* Clone() const override
    {
        auto* copy = new TrueTypeStand;
        copy->Define(faceName, fontType, height, strokeWidth, weight, italic);
        return copy;
    }
    bool MeasureText(const char*, GenPoint*) override { return false; }
    bool IsEqual(const VaskoFont* other) const override
    {
        return other->technology == technology && std::strcmp(other->faceName, faceName) == 0;
    }
    bool DrawText(model::DrawPort*, const char*, const GenRect*, COLORREF, int, bool, bool) override { return false; }
    std::uint8_t GetRecordType() const override { return 89; }
};

TEST_F(DesignTest, TrueTypeStyleNeedsBothFonts)
{
    ASSERT_TRUE(design.CreateDefaultContents(0));
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        // No maker for TrueType fonts is installed yet, so the creation shows one message and
        // fails.
        EXPECT_FALSE(design.CreateTrueTypeTextStyle());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
    }
    docs::GetFontServices().makeTrueTypeFont = [] { return static_cast<VaskoFont*>(new TrueTypeStand); };
    EXPECT_TRUE(design.CreateTrueTypeTextStyle());
    // The font services are shared by the process, so the maker is taken out again for the tests
    // that follow.
    docs::GetFontServices().makeTrueTypeFont = nullptr;

    StyleMgr* styles = design.GetTextStyleMgr();
    // The default style and the new one: the failed attempt above added nothing, so the new style
    // has id 1.
    ASSERT_EQ(styles->GetCount(), 2);
    auto* style = static_cast<TextStyle*>(styles->GetById(1));
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->IsTrueTypeUsed());
    ASSERT_NE(style->GetTrueTypeFont(), nullptr);
    EXPECT_STREQ(style->GetTrueTypeFont()->faceName, "Arial");
    // A quarter more than the default style's stroke height of 254000: 254000 x 1.25 = 317500.
    EXPECT_EQ(style->GetTrueTypeFont()->height, 317500);
    EXPECT_STREQ(style->GetStrokeFont()->faceName, "QUALITY");
}

// The core services read the active design's title field, identity and path through the
// interface the design installs; without an active design they read nothing.
TEST(DesignActiveInfo, CoreReadsTheActiveDesign)
{
    {
        // Scoped by the inner block, so the design is gone before the last checks.
        TestDesign design(TestDesign::kLeaveInactive);
        ASSERT_TRUE(design.OnNewDocument());
        design.SetFieldValue("Main board", 8005);
        design.SetGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
        design.SetPathName("C:\\boards\\main.pcb");
        const ActiveDesignInfo* info = GetActiveDesignInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(IsDesignActive());
        EXPECT_EQ(info->GetFieldText(8005, 0), "Main board");
        EXPECT_EQ(info->GetGuidString(), design.GetGuidString());
        EXPECT_EQ(info->GetPathName(), "C:\\boards\\main.pcb");
    }
    EXPECT_FALSE(IsDesignActive());
    // The interface itself stays installed after the design has gone and answers with an empty
    // path, so callers use IsDesignActive, not a null check, to learn whether a design is active.
    ASSERT_NE(GetActiveDesignInfo(), nullptr);
    EXPECT_EQ(GetActiveDesignInfo()->GetPathName(), "");
}

}  // namespace
