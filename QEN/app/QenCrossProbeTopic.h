#pragma once

#include "cmn/tools/HighlightTool.h"
#include "cmn/tools/HighlightTopicObj.h"

#include <array>
#include <cstdint>
#include <string>

class CompInstance;
class TopicMgr;

// The payload of a highlight item ("NET" or "COMPONENT"), the same both ways: the name,
// ending with a zero byte, in a field of 31 bytes, then a signed 16-bit colour
// (little-endian) at offset 31.
namespace crossprobe {

constexpr int kNameField = 31;
constexpr int kColourOffset = 31;
constexpr int kPayloadSize = 33;
// An incoming colour that asks for the display's highlight colour.
constexpr int kDisplayHighlightColour = -1;

using Payload = std::array<std::uint8_t, kPayloadSize>;

struct Highlight {
    std::string name;
    std::int16_t colour = 0;
};

// The name is cut to 30 bytes; the colour keeps its low 16 bits.
Payload EncodeHighlight(const char* name, int colour);
// False unless the payload holds all 33 bytes and the name ends inside its field.
bool DecodeHighlight(const void* data, int size, Highlight* out);

}  // namespace crossprobe

// QEN's cross-probe topic: highlights of nets and components go to the partner editor
// ("SCH") while cross-probing is switched on, and highlights the partner sends light the
// named net or component in QEN's views. Incoming highlights are never sent back.
class QenHighlightTopicObj : public HighlightTopicObj {
public:
    static constexpr int kTopicNameId = 8501;
    static constexpr const char* kTopicName = "VASKO_HIGHLIGHT";
    static constexpr const char* kPartnerService = "SCH";

    explicit QenHighlightTopicObj(TopicMgr& topics);
    ~QenHighlightTopicObj() override;

    // The program's topic while one exists; null otherwise.
    static QenHighlightTopicObj* Current();

    // Names the topic and its partner and adds the advise items; true when all were added.
    bool Init();

    bool OnData(const char* item, const void* data, int size) override;
    bool OnRequest(const char* item, void** data, int* size) override;

    bool HighlightNet(Net* net, int colour) override;
    bool HighlightComponent(DrawObj* object, int colour) override;
    bool UnhighlightNet(Net* net) override;
    bool UnhighlightComponent(DrawObj* object) override;
    bool ClearHighlights() override;

    // Tell the partner; with cross-probing off nothing is sent and the answer is true.
    bool PokeNet(Net* net, int colour);
    bool PokeComponent(CompInstance* instance, int colour);

private:
    bool Poke(const char* item, const void* data, int size);

    TopicMgr& topics;
};

// The highlight tool of QEN: also lights or puts out the nets of a component's pads,
// telling the partner editor about each.
class QenHighLightTool : public HighlightTool {
public:
    using HighlightTool::HighlightTool;

    bool HighlightComponentNets(DrawObj* instance);
    bool UnhighlightComponentNets(DrawObj* instance);

private:
    void SetComponentNets(DrawObj* instance, bool on);
};

// Whether cross-probing is switched on in the configuration (on without one).
bool IsCrossProbingOn();
