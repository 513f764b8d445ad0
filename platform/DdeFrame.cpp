/*
 * Decodes the frames of DDE partners. Each entry point puts a FrameReader over the received bytes,
 * reads the kind and sequence first, then the fields of that kind in the order they were sent. The
 * reader's position only advances, and the first field that does not fit ends the chain with
 * false. A false result can leave some fields already filled, so a frame counts only when its
 * reader answers true.
 */
#include "platform/DdeFrame.h"

#include "platform/LittleEndian.h"

namespace platform::ddeframe {
namespace {

class FrameReader {
public:
    FrameReader(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    bool Byte(std::uint8_t* value)
    {
        if (m_at + 1 > m_size)
            return false;
        *value = m_bytes[m_at++];
        return true;
    }
    bool Word(std::uint32_t* value)
    {
        if (m_at + 4 > m_size)
            return false;
        *value = ReadLE32(m_bytes + m_at);
        m_at += 4;
        return true;
    }
    bool Text(std::string* text)
    {
        if (m_at + 2 > m_size)
            return false;
        const std::size_t length = ReadLE16(m_bytes + m_at);
        m_at += 2;
        return Take(length, text);
    }
    bool Data(std::string* data)
    {
        std::uint32_t length = 0;
        return Word(&length) && Take(length, data);
    }
    // The kind and the sequence every frame starts with.
    bool Head(Frame* frame) { return Byte(&frame->kind) && Word(&frame->sequence); }

private:
    bool Take(std::size_t length, std::string* out)
    {
        // Compares with what is left instead of adding to m_at, since the sum could wrap where
        // size_t has 32 bits. With 10 bytes received and m_at at 7, a length of 4 is refused
        // because only 3 remain.
        if (length > m_size - m_at)
            return false;
        out->assign(reinterpret_cast<const char*>(m_bytes + m_at), length);
        m_at += length;
        return true;
    }
    const unsigned char* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

bool ReadServerFrame(const unsigned char* bytes, std::size_t size, bool inConversation, Frame* frame)
{
    FrameReader reader(bytes, size);
    if (!reader.Head(frame))
        return false;
    // Until a conversation is open only a connect is taken, and afterwards a second connect falls
    // to the default case and is refused.
    if (!inConversation)
        return frame->kind == kConnect && reader.Text(&frame->topic) && reader.Text(&frame->service) &&
               reader.Text(&frame->partner);
    switch (frame->kind) {
    case kAdviseStart:
    case kAdviseStop:
    case kRequest:
        return reader.Text(&frame->item);
    case kPoke:
        return reader.Text(&frame->item) && reader.Data(&frame->data);
    default:
        return false;
    }
}

bool ReadAnswer(const unsigned char* bytes, std::size_t size, Frame* frame)
{
    FrameReader reader(bytes, size);
    std::uint8_t flag = 0;
    if (!reader.Head(frame) || frame->kind != kAnswer || !reader.Byte(&flag) || !reader.Data(&frame->data))
        return false;
    frame->accepted = flag != 0;
    return true;
}

bool ReadAdviseData(const unsigned char* bytes, std::size_t size, Frame* frame)
{
    FrameReader reader(bytes, size);
    return reader.Head(frame) && frame->kind == kAdviseData && reader.Text(&frame->item) && reader.Data(&frame->data);
}

bool ReadRegister(const unsigned char* bytes, std::size_t size, Frame* frame)
{
    FrameReader reader(bytes, size);
    return reader.Head(frame) && frame->kind == kRegister && reader.Text(&frame->service);
}

}  // namespace platform::ddeframe
