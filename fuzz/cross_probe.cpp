// Reads the input as a highlight sent by the cross-probe partner: a selector byte picks the
// item ("NET", "COMPONENT", "NONE", "PART" or an unknown one), the rest is the payload. The
// design holds the net "GND"; the payload's bytes are checked before anything reads them.
#include "QEN/app/QenCrossProbeTopic.h"
#include "cmn/core/TopicMgr.h"
#include "fuzz/CrossProbeDesign.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    static const char* const kItems[] = {"NET", "COMPONENT", "NONE", "PART", "net", "PIN"};
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const char* item = kItems[input.selector % (sizeof kItems / sizeof kItems[0])];
    // An exact copy, so that a read past the end is seen.
    const std::vector<std::uint8_t> payload(input.data, input.data + input.size);

    crossprobe::Highlight highlight;
    crossprobe::DecodeHighlight(payload.data(), static_cast<int>(payload.size()), &highlight);

    const fuzz::CrossProbeDesign design;
    {
        TopicMgr topics;
        QenHighlightTopicObj topic(topics);
        topic.Init();
        // An empty payload arrives as an empty text, never as a null pointer.
        const std::uint8_t* bytes = payload.empty() ? reinterpret_cast<const std::uint8_t*>("") : payload.data();
        topic.OnData(item, bytes, static_cast<int>(payload.size()));
    }
    return 0;
}
