// Reads the input as one frame a DDE partner received, with every reader that takes
// frames from a socket: a server's before and during a conversation, a client's answer
// and advise data, and a register notice. A frame read must hold only bytes that were
// received: no field longer than the frame.
#include "fuzz/FuzzSupport.h"
#include "platform/DdeFrame.h"

#include <cstdlib>

namespace {

void CheckFields(const platform::ddeframe::Frame& frame, std::size_t size)
{
    const std::size_t fields = frame.service.size() + frame.topic.size() + frame.partner.size() +
                               frame.item.size() + frame.data.size();
    if (fields + 5 > size)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    using namespace platform::ddeframe;
    for (const bool inConversation : {false, true}) {
        Frame frame;
        if (ReadServerFrame(data, size, inConversation, &frame))
            CheckFields(frame, size);
    }
    Frame answer;
    if (ReadAnswer(data, size, &answer))
        CheckFields(answer, size);
    Frame advise;
    if (ReadAdviseData(data, size, &advise))
        CheckFields(advise, size);
    Frame notice;
    if (ReadRegister(data, size, &notice))
        CheckFields(notice, size);
    return 0;
}
