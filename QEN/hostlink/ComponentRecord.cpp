/*
 * Loads and saves a component as a run of records: header, symbol names, the SetObj part, pins,
 * optional attributes, an end record, pad-pin tables and a second end record. Read calls its
 * helpers in that stored order, because each one leaves the store at the record the next expects.
 * It accepts the current and the older header, while Write produces only the current one. The
 * first failure ends either direction with false, and a failed Read can leave the component partly
 * filled.
 */
#include "QEN/hostlink/Component.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadPinMap.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <new>

namespace {

// The layout byte and marker of the current header; older headers keep the part count
// in the byte and the attached pattern's name in place of the marker.
constexpr char kLayoutByte = 65;
constexpr const char* kLayoutMarker = "zentrimoplaquvex";
constexpr std::uint8_t kSymbolCountRecord = VaskoObj::kRecordComponentChain129;
constexpr std::uint8_t kSymbolNameRecord = VaskoObj::kRecordComponentChain130;
constexpr int kStoredTextSize = 80;

// A symbol name of a record: an empty one is a null entry.
bool ReadSymbolName(FileObj* store, std::unique_ptr<char[]>& entry)
{
    char name[kStoredTextSize];
    // A negative length is a failed read, while zero leaves the entry untouched, so the caller
    // must pass one that is still null.
    const int length = store->ReadString(name, sizeof name);
    if (length < 0)
        return false;
    if (length == 0)
        return true;
    entry.reset(GenStrDup(name));
    return entry != nullptr;
}

// Clearing before the resize makes every entry start null, as ReadSymbolName needs. The count must
// be positive: a negative one would turn into a huge size, and the length_error from resize is not
// caught here. Both callers test for that first.
bool AllocateTable(std::vector<std::unique_ptr<char[]>>& table, int entries)
{
    table.clear();
    try {
        table.resize(static_cast<std::size_t>(entries));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

bool Component::Read(FileObj* store)
{
    // The caller has already read the component's record; this only confirms its type before
    // anything is cleared.
    if (!GEN_CHECK(store != nullptr) || store->recordType != kRecordType)
        return false;
    GEN_CHECK(store->readPosition == 0);
    Clear();
    char oldPatternName[kStoredTextSize] = {};
    int pinCount = 0;
    bool newLayout = true;
    if (!ReadHeader(store, &newLayout, oldPatternName, &pinCount))
        return false;
    // The symbol records are optional. Without them, names stored inline in the header stay in
    // place.
    if (store->PeekRecordType() == kSymbolCountRecord && !ReadSymbolTable(store))
        return false;
    if (!store->ReadRecord(kRecordSetObj) || !SetObj::Read(store))
        return false;
    if (!ReadPins(store, pinCount) || !ReadAttributeList(store))
        return false;
    // An older component ends with the end record that ReadAttributeList has just consumed, so
    // only the current layout has tables to read.
    if (newLayout)
        return ReadTables(store);
    // The older layout names its one table in the header: as many pads as pins, pad i
    // on pin i.
    return oldPatternName[0] == '\0' || AddPadPinMapNamed(oldPatternName, pinCount);
}

bool Component::ReadHeader(FileObj* store, bool* newLayout, char* oldPatternName, int* pinCount)
{
    char homogeneousByte = 0;
    char layoutByte = 0;
    char altByte = 0;
    if (!store->ReadByte(&homogeneousByte) || !store->ReadByte(&layoutByte) || !store->ReadByte(&altByte))
        return false;
    homogeneous = static_cast<std::uint8_t>(homogeneousByte);
    // Older layouts keep the part count here; the current one overwrites it below.
    partCount = static_cast<std::int32_t>((static_cast<std::uint32_t>(partCount) & ~0xFFu) |
                                          static_cast<std::uint8_t>(layoutByte));
    altFlags = static_cast<std::uint8_t>(altByte);

    char marker[kStoredTextSize];
    if (store->ReadString(marker, sizeof marker) < 0)
        return false;
    *newLayout = GenStrCompareNoCase(marker, kLayoutMarker) == 0;
    // The same string serves both layouts. It is emptied for the current one, and an empty name in
    // an older header means that no table is attached.
    GenStrCopy(oldPatternName, *newLayout ? "" : marker, kStoredTextSize);

    int inlineCount = 0;
    if (!store->ReadShortAsInt(&inlineCount))
        return false;
    // Write puts 0 here and stores the names in records of their own; inline names are dropped by
    // ReadSymbolTable if such records follow.
    if (inlineCount > 0) {
        if (!AllocateTable(symbolNames, inlineCount))
            return false;
        for (int i = 0; i < inlineCount; ++i)
            if (!ReadSymbolName(store, symbolNames[static_cast<std::size_t>(i)]))
                return false;
    }

    char prefix[kStoredTextSize];
    if (!store->ReadShortAsInt(pinCount) || store->ReadString(prefix, sizeof prefix) < 0)
        return false;
    refDesPrefix.reset(GenStrDup(prefix));
    if (!refDesPrefix)
        return false;

    // From here on the header may end early: missing fields fall back to numbering 1 and type 0
    // instead of failing the read.
    char alpha = 1;
    alphaPartNumbering = store->ReadByte(&alpha) ? static_cast<std::uint8_t>(alpha) : 1;
    int type = 0;
    componentType = store->ReadShortAsInt(&type) ? type : 0;
    if (store->MoreInRecord()) {
        char library[kSourceLibrarySize];
        if (store->ReadString(library, sizeof library) >= 0)
            sourceLibrary = library;
    }
    // With a header from Write, the low byte of partCount holds 65, the layout byte, until this
    // long replaces the whole value.
    int parts = 0;
    if (store->MoreInRecord() && store->ReadLong(&parts))
        partCount = parts;
    // The symbol table is stored with an int16 count: more parts than it can name is damage.
    return GetSymbolEntryCount() <= INT16_MAX;
}

bool Component::ReadSymbolTable(FileObj* store)
{
    symbolNames.clear();
    int entries = 0;
    if (!store->ReadRecord(kSymbolCountRecord) || !store->ReadShortAsInt(&entries))
        return false;
    // A count of zero is a valid empty table, which WriteSymbolTable produces for a component
    // without symbol entries.
    if (entries <= 0)
        return true;
    if (!AllocateTable(symbolNames, entries))
        return false;
    for (int i = 0; i < entries; ++i) {
        if (!store->ReadRecord(kSymbolNameRecord) || !ReadSymbolName(store, symbolNames[static_cast<std::size_t>(i)])) {
            // A failure part way drops the names already read, so no half-filled table remains.
            symbolNames.clear();
            return false;
        }
    }
    return true;
}

bool Component::ReadPins(FileObj* store, int pinCount)
{
    if (pinCount <= 0)
        return true;
    pins = std::make_unique<VaskoArray>(pinCount);
    for (int i = 0; i < pinCount; ++i) {
        // The pin is owned here until Add accepts it, so a failed read or a refused pin is freed
        // on return.
        std::unique_ptr<ComponentPin> pin(new (std::nothrow) ComponentPin);
        if (!pin || !store->ReadRecord(ComponentPin::kRecordType) || !pin->Read(store))
            return false;
        // Pins are taken as stored, in order, without the duplicate test.
        if (!pins->Add(pin.get()))
            return false;
        (void)pin.release();
    }
    return true;
}

bool Component::ReadAttributeList(FileObj* store)
{
    // The result is not tested because the list is optional: the record type now in the store
    // decides what happens next.
    store->ReadRecord(kRecordAttrList);
    if (store->recordType == kRecordAttrList) {
        attributes.reset(new (std::nothrow) AttrMgr);
        if (!attributes || !attributes->Read(store))
            return false;
        // Attributes of a definition are never drawn: they take the design's first style.
        for (Attr* attr : attributes->Items())
            attr->SetStyleId(0);
        // Moves on to the record after the list, so that the test below sees the end record
        // whether or not there were attributes.
        store->ReadRecord(FileObj::kAnyRecord);
    }
    return store->recordType == kRecordEndOfList;
}

bool Component::ReadTables(FileObj* store)
{
    // The first record's type holds for the whole run. With no table at all, the loop is skipped
    // and only the end record is read.
    const std::uint8_t tableType = store->PeekRecordType();
    if (tableType == PadPinMap::kCountRecordType || tableType == PadPinMap::kOldRecordType) {
        while (store->PeekRecordType() == tableType) {
            std::unique_ptr<PadPinMap> table(new (std::nothrow) PadPinMap);
            if (!table || !store->ReadRecord(tableType) || !table->Read(store))
                return false;
            // Only one table is kept: the last one read.
            if (!AddPadPinMap(table.release(), 0))
                return false;
        }
    }
    return store->ReadRecord(kRecordEndOfList);
}

bool Component::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    const int pinCount = GetPinCount();
    // The count goes out as a short, so a larger one is refused before anything is written.
    if (!GEN_CHECK(pinCount <= INT16_MAX))
        return false;
    // The fields must keep the order in which ReadHeader takes them. Once ok is false, the
    // remaining writes are skipped.
    bool ok = store->BeginRecord(kRecordType);
    ok = ok && store->WriteByte(static_cast<char>(homogeneous));
    ok = ok && store->WriteByte(kLayoutByte);
    ok = ok && store->WriteByte(static_cast<char>(altFlags));
    ok = ok && store->WriteString(kLayoutMarker);
    ok = ok && store->WriteShort(0);
    ok = ok && store->WriteShort(pinCount);
    ok = ok && store->WriteString(refDesPrefix ? refDesPrefix.get() : "");
    ok = ok && store->WriteByte(static_cast<char>(alphaPartNumbering));
    ok = ok && store->WriteShort(componentType);
    ok = ok && store->WriteString(sourceLibrary.GetString());
    // The full part count comes last because its old place, the second byte, now holds the layout
    // byte.
    ok = ok && store->WriteLong(partCount);
    ok = ok && store->EndRecord();
    ok = ok && WriteSymbolTable(store);
    ok = ok && SetObj::Write(store);
    for (int i = 0; ok && i < pinCount; ++i)
        ok = GetPin(i)->Write(store);
    if (ok && attributes)
        ok = attributes->Write(store);
    // Ends the pins and attributes, and is needed even without attributes because
    // ReadAttributeList insists on it. The one after the tables does the same for ReadTables.
    ok = ok && store->WriteEmptyRecord();
    for (int i = 0; ok && i < GetMapCount(); ++i) {
        void* table = nullptr;
        padPinMaps->GetAt(&table, i);
        ok = static_cast<PadPinMap*>(table)->Write(store);
    }
    return ok && store->WriteEmptyRecord();
}

bool Component::WriteSymbolTable(FileObj* store) const
{
    const int entries = GetSymbolEntryCount();
    if (!GEN_CHECK(entries <= INT16_MAX))
        return false;
    // The count record is written even for zero entries, and each name then gets its own record.
    if (!store->BeginRecord(kSymbolCountRecord) || !store->WriteShort(entries) || !store->EndRecord())
        return false;
    // The reader wants as many names as the count says: entries the table lacks are
    // written empty.
    for (int i = 0; i < entries; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        // Null and absent names both go out empty and come back null: with 3 entries and 2 names
        // held, the third record is empty.
        const char* name = at < symbolNames.size() && symbolNames[at] ? symbolNames[at].get() : "";
        if (!store->BeginRecord(kSymbolNameRecord) || !store->WriteString(name) || !store->EndRecord())
            return false;
    }
    return true;
}
