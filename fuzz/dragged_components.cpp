// Reads the input as the data of a components drag from another program; names that are
// read must write and read back to the same names.
#include "QEN/app/QenDragComponents.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    std::vector<std::string> names;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!qen::ReadDraggedComponents(bytes, &names))
        return 0;
    // What was read writes in no more than the bytes it came from (counts and lengths may
    // take their shorter forms), and reads back to the same names.
    const std::string written = qen::WriteDraggedComponents(names);
    std::vector<std::string> again;
    if (written.size() > size + 4 || !qen::ReadDraggedComponents(written, &again) || again != names)
        __builtin_trap();
    return 0;
}
