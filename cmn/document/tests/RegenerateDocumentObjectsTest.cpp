/*
 * Checks that regenerating a design's document objects swaps tables and fields for fresh ones. The
 * fixture builds a design with a single layer, whose locator holds the objects, and a net manager
 * that sends adds and removals to that same locator. SetUp inserts a table with room around it, a
 * table close to the workspace border and a field with outdated text. The tests compare serial
 * numbers taken before and after the run to tell replaced objects from kept ones, and script the
 * message box answers beforehand.
 */
#include "cmn/document/Design.h"

#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/docs/DrawTable.h"
#include "cmn/docs/Field.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/tests/TestDesign.h"
#include "cmn/tools/UndoMgr.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A table whose two rows the test gives it.
class TwoRowTable : public DrawTable {
public:
    TwoRowTable() : DrawTable("Rows") {}
    DrawObj* Clone() override
    {
        // Made as a TwoRowTable so that the copy keeps this class's Regenerate.
        auto* copy = new TwoRowTable;
        CopyTo(copy);
        return copy;
    }
    void Regenerate() override
    {
        InsertColumn("Ref", -1, true);
        // The indexes are column, then row: both cells lie in column 0, which gives the two rows
        // the test counts.
        SetCell(0, 0, "R1");
        SetCell(0, 1, "R2");
        Rebuild();
    }
};

class Layers : public LayerMgr {
public:
    Layers() : LayerMgr(GenRect(0, 0, 25400000, 25400000))
    {
        auto* layer = new PlainLayer(1);
        // The extent comes from the base class, so it is already set when the constructor body
        // runs.
        layer->CreateLocator(&workspaceExtent, DesignContext::GetActive());
        layers.push_back(layer);
        initialised = true;
        currentLayerId = 1;
    }
    ~Layers() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
    Locator& Objects() { return *layers.front()->locator; }

private:
    class PlainLayer : public Layer {
    public:
        explicit PlainLayer(int id) : Layer(id, 0) {}
        bool Read(FileObj*) override { return false; }
        bool Write(FileObj*) override { return false; }
    };
};

class Nets : public NetMgr {
public:
    explicit Nets(Layers& layerMgr) : NetMgr(std::make_unique<UndoMgr>()), layers(layerMgr)
    {
        Init(kNetBuckets, false);
    }
    // The two numbers are ignored: with one layer there is only one locator to go to.
    bool AddObject(DrawObj* obj, int, int) override { return layers.Objects().Insert(obj); }
    bool RemoveObject(DrawObj* obj, int, int, int, int) override { return layers.Objects().Remove(obj); }

    Layers& layers;
};

class RegenerateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltInFieldTable::Initialize();
        AMainFrame::Set(&frame);
        ASSERT_TRUE(design.GetTextStyleMgr()->InitWithBuiltInStyle(new testsupport::TestTextStyle("PLAIN")));
        design.UseLayerMgr(&layers);
        design.UseNetMgr(&nets);
        // The current value of field 8005. The field object below is given the text "old", so the
        // test can see whether regeneration fetched this one.
        design.GetFieldMgr()->SetFieldValue(8005, "Controller", 0);

        auto table = std::make_unique<TwoRowTable>();
        table->name = "fits";
        table->layerId = 1;
        table->origin = GenPoint(1000000, 1000000);
        table->BuildPlaceholder();
        auto edge = std::make_unique<TwoRowTable>();
        edge->name = "edge";
        edge->layerId = 1;
        // Leaves 25400000 - 25399000 = 1000 units to the right border, too little for the table
        // once its column and rows exist.
        edge->origin = GenPoint(25399000, 1000000);
        auto field = std::make_unique<Field>();
        field->SetFieldId(8005);
        field->layerId = 1;
        field->SetPosition(2000000, 2000000);
        field->SetText("old");
        // Comes after position and text are set and before the locator takes the object.
        field->ComputeBoundingBox();
        // The casts give the list one element type. Each release() ends the test's ownership as
        // the object is handed on.
        for (DrawObj* obj : {static_cast<DrawObj*>(table.release()), static_cast<DrawObj*>(edge.release()),
                             static_cast<DrawObj*>(field.release())})
            ASSERT_TRUE(layers.Objects().Insert(obj));
    }

    // The frame is a member of the fixture, so the global pointer must be cleared before it goes.
    void TearDown() override { AMainFrame::Set(nullptr); }

    std::vector<DrawObj*> Objects()
    {
        std::vector<DrawObj*> out;
        // The callback answers false for every object, so the search finds no match and passes
        // over them all.
        layers.Objects().AnyObject([&out](const DrawObj& obj) {
            out.push_back(const_cast<DrawObj*>(&obj));
            return false;
        });
        // Puts the field ahead of the tables, which the first test relies on. The two tables share
        // a kind, so their order between themselves is not fixed.
        std::sort(out.begin(), out.end(), [](const DrawObj* a, const DrawObj* b) { return a->kind < b->kind; });
        return out;
    }
    std::vector<int> Serials()
    {
        std::vector<int> out;
        for (DrawObj* obj : Objects())
            out.push_back(obj->serialNumber);
        return out;
    }

    // The order matters: Layers asks for the active design while it is constructed, and nets keeps
    // a reference to layers. Destruction runs the other way round.
    modeltest::TestDesign design;
    Layers layers;
    Nets nets{layers};
    AMainFrame frame{'p'};
};

TEST_F(RegenerateTest, FreshCopiesReplaceTheObjectsThatStillFit)
{
    // Numbers are kept rather than pointers, since a replaced object may no longer exist after the
    // run.
    const std::vector<int> before = Serials();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_TRUE(design.RegenerateDocumentObjects(false, false));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("\"edge\""), std::string::npos);

    const std::vector<DrawObj*> after = Objects();
    ASSERT_EQ(after.size(), 3u);
    const std::vector<int> serials = Serials();
    EXPECT_NE(serials[0], before[0]);  // the field
    // The cast holds because Objects() sorts the field first.
    auto* field = static_cast<Field*>(after[0]);
    EXPECT_STREQ(field->TextData(), "Controller");
    int kept = 0;
    for (std::size_t i = 1; i < after.size(); ++i) {
        auto* table = static_cast<DrawTable*>(after[i]);
        // Told apart by name, as either table may come first.
        if (table->name == "edge") {
            // It no longer fits: the old object stays.
            EXPECT_NE(std::find(before.begin(), before.end(), serials[i]), before.end());
            ++kept;
        } else {
            EXPECT_EQ(table->GetRowCount(), 2);
            EXPECT_EQ(std::find(before.begin(), before.end(), serials[i]), before.end());
        }
    }
    // Without this count the loop would also pass if the edge table had vanished.
    EXPECT_EQ(kept, 1);
}

TEST_F(RegenerateTest, CancellingTheQuestionChangesNothing)
{
    const std::vector<int> before = Serials();
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Cancel);
    // Cancelling still returns true, so only the unchanged serial numbers show that nothing was
    // replaced.
    EXPECT_TRUE(design.RegenerateDocumentObjects(false, true));
    EXPECT_EQ(Serials(), before);
}

}  // namespace
