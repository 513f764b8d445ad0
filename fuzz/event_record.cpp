// Reads the input as an event-record file and writes each event's line, as a
// recording would be saved.
#include "cmn/framework/EventRecordReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("input.evr", data, size);
    EventRecordReader reader(path.c_str());
    reader.ReadHeader();
    for (const auto& event : reader.ReadEvents())
        if (event->GetKind() != kUserEventKind)
            (void)event->Format();
    return 0;
}
