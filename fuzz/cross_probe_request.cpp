// Reads the input as the transactions DDE partners send to QEN's service: each an event
// byte, a conversation byte, a topic (a selector byte: QEN's highlight topic in one of
// three spellings, or a name of the input), an item and data (each a length byte and its
// bytes), handed to the topic manager that serves QEN's cross-probe topic. Item names
// reach the topic's request, advise and data handlers as the partner sent them.
#include "QEN/app/QenCrossProbeTopic.h"
#include "cmn/core/TopicMgr.h"
#include "fuzz/CrossProbeDesign.h"
#include "fuzz/FuzzSupport.h"
#include "platform/DdeInstance.h"

#include <string>

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Text()
    {
        const std::size_t wanted = Byte();
        const std::size_t length = std::min(wanted, m_size - m_at);
        std::string text(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

constexpr platform::DdeEvent kEvents[] = {
    platform::DdeEvent::Connect,     platform::DdeEvent::WildConnect,   platform::DdeEvent::ConnectConfirm,
    platform::DdeEvent::AdviseStart, platform::DdeEvent::AdviseStop,    platform::DdeEvent::AdviseRequest,
    platform::DdeEvent::Request,     platform::DdeEvent::Poke,          platform::DdeEvent::AdviseData,
    platform::DdeEvent::Register,    platform::DdeEvent::Disconnect,
};
const char* const kTopics[] = {"VASKO_HIGHLIGHT", "vasko_highlight", "Vasko_Highlight"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::CrossProbeDesign design;
    {
        TopicMgr topics;
        QenHighlightTopicObj topic(topics);
        topic.Init();
        const bool added = topics.AddTopic(&topic);
        Bytes in(data, size);
        for (int calls = 0; !in.AtEnd() && calls < 64; ++calls) {
            const std::uint8_t event = in.Byte();
            platform::DdeCall call(kEvents[event % std::size(kEvents)]);
            // Only a connect can come from this instance itself; the platform never says so of
            // a confirmation.
            call.sameInstance = (event & 0x80) != 0 && call.event != platform::DdeEvent::ConnectConfirm;
            call.conversation = in.Byte();
            const std::uint8_t topicChoice = in.Byte();
            call.topic = topicChoice < 0xC0 ? std::string(kTopics[topicChoice % std::size(kTopics)]) : in.Text();
            call.service = (topicChoice & 1) ? "PCB" : in.Text();
            call.item = in.Text();
            call.data = in.Text();
            topics.DdeCallback(call);
        }
        if (added)
            topics.RemoveTopic(&topic);
    }
    return 0;
}
