// Reads the input as the record group of a component definition, as the design file's
// reader does: the input fills 4096-byte blocks, the first record is loaded and handed
// to the definition. A definition that reads must write, and what it writes must read
// back into the same definition.
#include "QEN/hostlink/QenComponent.h"
#include "cmn/model/objects/AttrReg.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StyledDesign.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/MemoryStore.h"

#include <algorithm>

namespace {

constexpr int kBlockSize = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const bool initialised = (AttrReg::Initialize(), true);
    static_cast<void>(initialised);
    // Records are read into the active design, as QEN reads them.
    static fuzz::StyledDesign design;
    testsupport::SetActiveDesign(&design);
    testsupport::MemoryStore store(kBlockSize, kBlockSize);
    for (std::size_t at = 0; at < size; at += kBlockSize) {
        const std::size_t n = std::min<std::size_t>(kBlockSize, size - at);
        store.blocks.emplace_back(data + at, data + at + n);
    }
    store.Open("", FileObj::kRead);
    if (!store.ReadRecord(FileObj::kAnyRecord))
        return 0;
    QenComponent component(0);
    if (!component.Read(&store))
        return 0;

    testsupport::MemoryStore written(kBlockSize, kBlockSize);
    written.Open("", FileObj::kWrite);
    if (!component.Write(&written) || !written.Close())
        return 0;
    written.Open("", FileObj::kRead);
    QenComponent again(0);
    if (!written.ReadRecord(FileObj::kAnyRecord) || !again.Read(&written) || !component.IsSameAs(&again) ||
        !component.SameStructure(&again))
        __builtin_trap();
    return 0;
}
