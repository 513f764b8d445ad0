/*
 * Gives tests of documentation objects a small design held in memory, with nothing drawn on a
 * screen. SetUp fills the layers, the text style and the field sets, hands the design pointers to
 * them and makes it the active design, through which the objects under test find them. What is
 * drawn ends up in the font's lists, and what is written goes to a memory store that Rewind
 * reopens for reading. The design counts the member reads asked of it and can be told to fail
 * them.
 */
#pragma once

#include "cmn/core/FileObj.h"
#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/docs/DocObjectsDesign.h"
#include "cmn/docs/DrawCollection.h"
#include "cmn/docs/Field.h"
#include "cmn/docs/FieldMgr.h"
#include "cmn/docs/tests/CollectionMembers.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/VaskoText.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/MemoryStore.h"
#include "testsupport/TextStyleStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace docstest {

// A font that keeps the texts drawn with it.
class RecordingFont : public testsupport::CellFont {
public:
    // Nothing is painted. Each call adds one entry to both lists, so the same index in drawn and
    // colours belongs to the same call.
    bool DrawText(model::DrawPort*, const char* text, const GenRect*, COLORREF colour, int, bool, bool) override
    {
        drawn.emplace_back(text);
        colours.push_back(colour);
        return true;
    }
    std::vector<std::string> drawn;
    std::vector<COLORREF> colours;
};

using RecordingStyle = testsupport::TextStyleWith<RecordingFont>;

}  // namespace docstest

// A design for the documentation objects: layers with names and field sets, a text
// style whose characters are 100 wide and 800 high, a field manager, a workspace of
// (-1000000, -1000000)-(1000000, 1000000), and a member reader for collections.
namespace docstest {

class NamedLayer : public Layer {
public:
    NamedLayer(int id, const char* layerName) : Layer(id, 0), name(layerName) {}
    int GetName(char* buffer, int length, int) override
    {
        // This also guards the subtraction below: a length of 0 would turn length - 1 into a huge
        // size.
        if (!buffer || length <= 0)
            return 0;
        // One place is kept for the closing zero: "BOTTOM" with a length of 4 gives "BOT" and
        // returns 3.
        const std::string cut = name.substr(0, static_cast<std::size_t>(length - 1));
        cut.copy(buffer, cut.size());
        buffer[cut.size()] = '\0';
        return static_cast<int>(cut.size());
    }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }

    std::string name;
};

class Layers : public testsupport::CurrentLayerMgr {
public:
    Layers() : CurrentLayerMgr(1) {}
    ~Layers() override
    {
        // The layers made by Add belong to this manager, so the pointers Add returns are not to be
        // deleted by a test.
        for (Layer* layer : layers)
            delete layer;
    }
    NamedLayer* Add(int id, const char* layerName, int fieldSet = 0)
    {
        auto* layer = new NamedLayer(id, layerName);
        layer->fieldSet = fieldSet;
        layers.push_back(layer);
        initialised = true;
        return layer;
    }
};

// Reads the members of collections as the application's design does: texts, fields
// and lines, until the end-of-list record.
class Design : public testsupport::FakeDesign, public docs::DocObjectsDesign {
public:
    bool ReadObject(FileObj* store, DrawObj** out) override
    {
        *out = nullptr;
        // Counted before the failure switch, so refused reads and the read that meets the end of
        // the list count as well.
        ++objectReads;
        if (failReads)
            return false;
        return ReadCollectionMember(store, out);
    }
    int GetTitleBlock(const char* name, int, DrawCollection** out) override
    {
        askedBlock = name;
        *out = titleBlock.release();
        return titleBlockStatus;
    }
    CString GetGuidText() override { return "{00000000-0000-0000-0000-000000000000}"; }

    int objectReads = 0;
    bool failReads = false;
    std::string askedBlock;
    std::unique_ptr<DrawCollection> titleBlock;
    int titleBlockStatus = 2;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuiltInFieldTable::Initialize();
        // The fixture keeps this pointer only to look at the font's lists; it does not delete the
        // style.
        style = new RecordingStyle("PLAIN");
        ASSERT_TRUE(styles.InitWithBuiltInStyle(style));
        layers.Add(1, "TOP");
        layers.Add(2, "BOTTOM", 1);
        fields.AddSet();
        design.layers = &layers;
        design.textStyles = &styles;
        design.fields = &fields;
        design.workspace = &layers.GetWorkspaceExtent();
        testsupport::SetActiveDesign(&design);
    }
    void TearDown() override
    {
        // The design is a member of the fixture, so the active pointer must go before it does. A
        // clock set by a test is removed too, or it would reach the next test.
        testsupport::SetActiveDesign(nullptr);
        Field::SetClock(nullptr);
    }

    // The store rewound for reading what was written.
    void Rewind()
    {
        store.Close();
        store.Open("", FileObj::kRead);
    }

    Layers layers;
    StyleMgr styles{&design};
    RecordingStyle* style = nullptr;
    FieldMgr fields;
    Design design;
    testsupport::MemoryStore store{4096, 4096};
};

}  // namespace docstest
