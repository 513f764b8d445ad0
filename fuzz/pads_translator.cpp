// Translates the input as a PADS ASCII file into a design file and its report, as
// PadsToZorp does with a file a user names.
#include "fuzz/FuzzSupport.h"
#include "translator/PadsToZorp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    TranslatePadsFile(fuzz::ScratchFile("board.asc", data, size));
    return 0;
}
