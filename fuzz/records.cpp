// Hands the input to one of the design's record readers, as a design file or the
// clipboard would: the first byte picks the reader (and, with its top bit, whether the
// reader finds its own record or is handed it read), the rest fills 4096-byte blocks.
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/FileHeader.h"
#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/docs/DocObjectsDesign.h"
#include "cmn/docs/Detail.h"
#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/DrawTable.h"
#include "cmn/docs/Field.h"
#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/V3FntMgr.h"
#include "cmn/docs/TitleSheet.h"
#include "cmn/docs/Dimension.h"
#include "cmn/docs/FieldMgr.h"
#include "cmn/docs/FieldSet.h"
#include "cmn/docs/FieldTable.h"
#include "cmn/docs/InfoPoint.h"
#include "cmn/docs/NoteTable.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/docs/WinFont.h"
#include "cmn/docs/tests/CollectionMembers.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/Room.h"
#include "cmn/model/objects/VaskoArc.h"
#include "cmn/model/objects/VaskoPoly.h"
#include "cmn/model/objects/VaskoText.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/MemoryStore.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

constexpr int kBlockSize = 4096;

// A design's reader hands an object only a record of the object's own type. What a
// design read it writes again when saved: with `writeBack` the object read is written,
// which must meet no failed check.
template <typename T, bool writeBack = false>
bool ReadInto(FileObj& store)
{
    if constexpr (requires { T::kRecordType; }) {
        if (store.recordType != T::kRecordType)
            return false;
    }
    T object;
    if (!object.Read(&store))
        return false;
    if constexpr (writeBack) {
        testsupport::MemoryStore out(kBlockSize, kBlockSize);
        out.Open("", FileObj::kWrite);
        object.Write(&out);
        out.Close();
    }
    return true;
}

// A room is read by the program that owns its kind; this one only reads.
class ReadRoom : public Room {
public:
    ReadRoom() : Room(true) {}
    DrawObj* Clone() override { return nullptr; }
    DrawObj* EditProperties(bool, SelectTool*, int) override { return nullptr; }
};

// The objects whose constructor takes an id or a width are read as a new one.
template <typename T, int... Args>
bool ReadNew(FileObj& store)
{
    T object(Args...);
    return object.Read(&store);
}

// Documentation objects.
// The members of collections, read as a design reads them: texts, fields and lines.
class MemberReader : public DesignContext, public docs::DocObjectsDesign {
public:
    void SetModified() override {}
    void ClearUndoHistory() override {}
    void SetWorkspaceSize(int, int) override {}
    bool BeginDraw() override { return false; }
    void EndDraw() override {}
    bool ReadObject(FileObj* store, DrawObj** out) override
    {
        return docstest::ReadCollectionMember(store, out, true);
    }
    int GetTitleBlock(const char*, int, DrawCollection** out) override
    {
        *out = nullptr;
        return 2;
    }
    CString GetGuidText() override { return CString(); }
    NetMgr* GetNetMgr() override { return nets; }
    NetMgr* nets = nullptr;
    // A design always has its workspace, which a title sheet's frame is made inside.
    const GenRect* GetWorkspaceExtent() override { return &workspace; }

private:
    GenRect workspace = GenRect(0, 0, 100000000, 100000000);
};

// Details: a diagram whose picture comes from nowhere: only its records are read.
class ReadDiagram : public Diagram {
public:
    ReadDiagram() : Diagram("Diagram") {}
    bool Rebuild(const DrawMetaFile*) override { return false; }
};

// A table whose rows come from nowhere: only its records are read.
class ReadTable : public DrawTable {
public:
    ReadTable() : DrawTable("Table") {}
    void Regenerate() override {}
};

bool ReadDocumentObject(FileObj& store, VaskoObj& object)
{
    MemberReader design;
    testsupport::SetActiveDesign(&design);
    const bool read = object.Read(&store);
    testsupport::SetActiveDesign(nullptr);
    return read;
}

using Reader = std::function<bool(FileObj&)>;

const Reader kReaders[] = {
    [](FileObj& store) {
        FileHeader header;
        return header.Read(&store);
    },
    ReadInto<AppArc>,
    ReadInto<AppPoly>,
    ReadInto<AppRect>,
    ReadInto<AppPoint>,
    ReadInto<AttrMgr>,
    [](FileObj& store) {
        GridMngr grids;
        return grids.ReadRecord(&store);
    },
    ReadInto<FieldTable, true>,
    ReadInto<NoteTable>,
    [](FileObj& store) {
        TextStyle style(1);
        return style.Read(&store);
    },
    ReadInto<FieldMgr, true>,
    ReadNew<Net, 0>,
    // A net class is read into a design, whose nets it names.
    [](FileObj& store) {
        NetMgr nets;
        nets.Init(NetMgr::kNetBuckets, false);
        MemberReader design;
        design.nets = &nets;
        testsupport::SetActiveDesign(&design);
        NetClass netClass(0);
        netClass.SetNetMgr(&nets);
        const bool read = netClass.Read(&store);
        testsupport::SetActiveDesign(nullptr);
        return read;
    },
    // A design's reader hands a room only its own record.
    [](FileObj& store) { return store.recordType == Room::kRecordRoom && ReadInto<ReadRoom>(store); },
    ReadNew<Line, 0, 0>,
    ReadNew<VaskoArc, 0>,
    ReadInto<VaskoText>,
    ReadInto<VaskoPoly>,
    ReadInto<LayerRulesMgr>,
    // The design's field sets hold the first set before they read the others.
    [](FileObj& store) {
        if (store.recordType != FieldSet::kRecordType)
            return false;
        FieldSet sets;
        sets.Add();
        return sets.Read(&store);
    },
    ReadInto<Vasko3Font>,
    ReadInto<WinFont>,
    ReadInto<TTFont>,
    // Documentation objects.
    [](FileObj& store) {
        Field field;
        return ReadDocumentObject(store, field);
    },
    // A collection is handed only its own record, as a design's reader does.
    [](FileObj& store) {
        DrawCollection collection;
        return store.recordType == DrawCollection::kRecordType && ReadDocumentObject(store, collection);
    },
    [](FileObj& store) {
        ReadTable table;
        return ReadDocumentObject(store, table);
    },
    [](FileObj& store) {
        MemberReader design;
        testsupport::SetActiveDesign(&design);
        docs::TitleSheet sheet;
        const bool read = sheet.Read(&store);
        testsupport::SetActiveDesign(nullptr);
        return read;
    },
    // Dimensions.
    ReadNew<Dimension, 0>,
    // Information points.
    [](FileObj& store) {
        InfoPoint point(GenPoint(), "", 1);
        return point.Read(&store);
    },
    // Details.
    [](FileObj& store) {
        Detail detail;
        return ReadDocumentObject(store, detail);
    },
    [](FileObj& store) {
        ReadDiagram diagram;
        return ReadDocumentObject(store, diagram);
    },
};
constexpr std::size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const bool initialised = (BuiltInFieldTable::Initialize(), AttrReg::Initialize(), true);
    static_cast<void>(initialised);
    // The program's settings, as a start installs them: grids read in the display unit.
    static ConfigMgr config;
    static const bool configured = (config.SetDefaults(), config.InitTables(), SetConfigMgr(&config), true);
    static_cast<void>(configured);
    // A start always has its stroke-font finder and manager, this one's font folder empty,
    // and the framework's TrueType maker.
    static FontFndr finder(nullptr);
    static V3FntMgr fonts;
    static const bool fontsSet = [] {
        const std::string folder = fuzz::ScratchFolder() + "/fonts";
        std::filesystem::create_directories(folder);
        finder.CheckRequiredFonts(folder.c_str());
        docs::GetFontServices().finder = &finder;
        docs::GetFontServices().manager = &fonts;
        docs::GetFontServices().makeTrueTypeFont = TTFont::Make;
        return true;
    }();
    static_cast<void>(fontsSet);
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    testsupport::MemoryStore store(kBlockSize, kBlockSize);
    for (std::size_t at = 0; at < input.size; at += kBlockSize) {
        const std::size_t n = std::min<std::size_t>(kBlockSize, input.size - at);
        store.blocks.emplace_back(input.data + at, input.data + at + n);
    }
    store.Open("", FileObj::kRead);
    const bool handedRead = (input.selector & 0x80) != 0;
    if (handedRead && !store.ReadRecord(FileObj::kAnyRecord))
        return 0;
    kReaders[(input.selector & 0x7F) % kReaderCount](store);
    return 0;
}
