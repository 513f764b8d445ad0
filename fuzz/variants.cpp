// Hands the input to the variants manager as a design file would: the input fills
// 4096-byte blocks, the reader loads the list's record and the manager reads the
// variants with their components and attribute values.
#include "cmn/model/objects/AttrReg.h"
#include "cmn/variants/VariantsMgr.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StyledDesign.h"
#include "testsupport/MemoryStore.h"

#include <algorithm>

namespace {

constexpr int kBlockSize = 4096;

// A manager that makes no components of the design.
class ReadOnlyVariantsMgr : public VariantsMgr {
public:
    std::unique_ptr<VariantComponent> CreateDesignComponent(const char*) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const bool initialised = (AttrReg::Initialize(), true);
    static_cast<void>(initialised);
    // Variants are read into an open design: the attributes read measure their texts in it.
    static fuzz::StyledDesign design;
    testsupport::MemoryStore store(kBlockSize, kBlockSize);
    for (std::size_t at = 0; at < size; at += kBlockSize) {
        const std::size_t n = std::min<std::size_t>(kBlockSize, size - at);
        store.blocks.emplace_back(data + at, data + at + n);
    }
    store.Open("", FileObj::kRead);
    if (!store.ReadRecord(FileObj::kAnyRecord) || static_cast<signed char>(store.recordType) != VariantsMgr::kRecordType)
        return 0;
    ReadOnlyVariantsMgr manager;
    manager.Read(&store);
    return 0;
}
