// Reads the input as the data of a components drag from another program.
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
    if (qen::ReadDraggedComponents(bytes, &names) && qen::WriteDraggedComponents(names).size() > size + 4)
        __builtin_trap();
    return 0;
}
