// Reads the input as an enhanced-metafile file and, when it is one, plays every record
// into a recording context over a target rectangle. A picture that is read must keep
// every record inside its bytes.
#include "fuzz/FuzzSupport.h"
#include "platform/EnhMetafile.h"
#include "platform/RecordingDc.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const auto picture = platform::EnhMetafile::FromBytes(data, size);
    if (!picture)
        return 0;
    for (const platform::EmfRecord& record : picture->Records()) {
        if (record.offset + static_cast<std::uint64_t>(record.size) > picture->Bytes().size())
            std::abort();
    }
    (void)picture->Description();
    platform::RecordingDc dc(200, 100);
    platform::EmfPlayer(dc, *picture, {0, 0, 200, 100}).PlayAll();
    return 0;
}
