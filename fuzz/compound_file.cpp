// Opens the input as a compound file and walks its whole tree: every storage's
// children and class id, every stream read to its end.
#include "gen/CompoundFile.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace {

void Walk(CompoundStorage& storage, int depth)
{
    storage.ReadClassId();
    std::vector<std::string> names;
    if (depth > 16 || !storage.EnumChildren(&names))
        return;
    for (const std::string& name : names) {
        const std::unique_ptr<CompoundElement> child = storage.OpenChild(name);
        if (!child)
            continue;
        child->GetFullPath();
        if (child->GetKind() == CompoundElement::kStorage) {
            Walk(static_cast<CompoundStorage&>(*child), depth + 1);
            continue;
        }
        auto& stream = static_cast<CompoundStream&>(*child);
        stream.ReadClassId();
        char buffer[4096];
        for (int block = 0; block < 64 && stream.Read(buffer, sizeof buffer); ++block) {
        }
    }
}

}  // namespace

// The compound-file library has no frame pointers: leak reports need the slow unwinder to
// name the library call, which the leak suppressions match.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("template.tt", data, size);
    if (!CompoundFile::IsCompoundFile(path))
        return 0;
    CompoundFile file;
    if (!file.Open(path, platform::kStgmRead | platform::kStgmShareDenyWrite))
        return 0;
    if (const std::unique_ptr<CompoundStorage> root = file.GetRoot())
        Walk(*root, 0);
    file.Close();
    return 0;
}
