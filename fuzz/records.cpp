// Hands the input to one of the design's record readers, as a design file or the
// clipboard would: the first byte picks the reader (and, with its top bit, whether the
// reader finds its own record or is handed it read), the rest fills 4096-byte blocks.
#include "cmn/core/FileHeader.h"
#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/docs/FieldMgr.h"
#include "cmn/docs/FieldTable.h"
#include "cmn/docs/NoteTable.h"
#include "cmn/docs/TTFont.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/model/geometry/AppArc.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/AttrMgr.h"
#include "fuzz/FuzzSupport.h"
#include "testsupport/MemoryStore.h"

#include <algorithm>
#include <functional>

namespace {

template <typename T>
bool ReadInto(FileObj& store)
{
    T object;
    return object.Read(&store);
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
    ReadInto<FieldTable>,
    ReadInto<NoteTable>,
    [](FileObj& store) {
        TextStyle style(1);
        return style.Read(&store);
    },
    ReadInto<FieldMgr>,
    ReadInto<TTFont>,
};
constexpr std::size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];
constexpr int kBlockSize = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const bool initialised = (BuiltInFieldTable::Initialize(), true);
    static_cast<void>(initialised);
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
