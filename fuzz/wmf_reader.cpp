// Reads the input as a Windows-metafile file (placeable or not), turns a picture that is
// read into an enhanced metafile, which must always succeed, and plays it.
#include "fuzz/FuzzSupport.h"
#include "platform/RecordingDc.h"
#include "platform/WinMetafile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const auto windows = platform::WinMetafile::FromBytes(data, size);
    if (!windows)
        return 0;
    const auto picture = platform::ConvertToEnhMetafile(*windows);
    if (!picture)
        std::abort();
    platform::RecordingDc dc(200, 100);
    platform::EmfPlayer(dc, *picture, {0, 0, 200, 100}).PlayAll();
    return 0;
}
