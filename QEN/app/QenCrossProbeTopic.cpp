#include "QEN/app/QenCrossProbeTopic.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/TopicMgr.h"
#include "cmn/framework/AColor.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <cstring>

namespace {

constexpr const char* kItemNet = "NET";
constexpr const char* kItemComponent = "COMPONENT";
constexpr const char* kItemNone = "NONE";
constexpr const char* kItemPart = "PART";
// The advise items, in the order they are asked for.
constexpr const char* kAdviseItems[] = {kItemComponent, kItemNet, kItemNone, kItemPart};

QenHighlightTopicObj* g_current = nullptr;

bool IsItem(const char* item, const char* name)
{
    return platform::AsciiEqualNoCase(item, name);
}

// A colour the partner may send: the display's highlight colour, none, or a palette entry.
bool IsKnownColour(int colour)
{
    return colour >= crossprobe::kDisplayHighlightColour && colour <= AColor::kCount;
}

}  // namespace

namespace crossprobe {

Payload EncodeHighlight(const char* name, int colour)
{
    Payload payload{};
    const std::size_t length = name ? std::min<std::size_t>(std::strlen(name), kNameField - 1) : 0;
    if (length)
        std::memcpy(payload.data(), name, length);
    const auto bits = static_cast<std::uint16_t>(static_cast<std::uint32_t>(colour) & 0xFFFFu);
    payload[kColourOffset] = static_cast<std::uint8_t>(bits & 0xFF);
    payload[kColourOffset + 1] = static_cast<std::uint8_t>(bits >> 8);
    return payload;
}

bool DecodeHighlight(const void* data, int size, Highlight* out)
{
    if (!data || !out || size < kPayloadSize)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const void* end = std::memchr(bytes, 0, kNameField);
    if (!end)
        return false;
    out->name.assign(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes));
    const auto bits = static_cast<std::uint16_t>(bytes[kColourOffset] | (bytes[kColourOffset + 1] << 8));
    out->colour = static_cast<std::int16_t>(bits);
    return true;
}

}  // namespace crossprobe

bool IsCrossProbingOn()
{
    const ConfigMgr* config = GetConfigMgr();
    return !config || config->crossProbing != 0;
}

// --- the topic ---

QenHighlightTopicObj::QenHighlightTopicObj(TopicMgr& topics) : topics(topics)
{
    if (!g_current)
        g_current = this;
}

QenHighlightTopicObj::~QenHighlightTopicObj()
{
    if (g_current == this)
        g_current = nullptr;
}

QenHighlightTopicObj* QenHighlightTopicObj::Current()
{
    return g_current;
}

bool QenHighlightTopicObj::Init()
{
    const std::string* text = platform::FindString(kTopicNameId);
    const std::string name = text ? *text : std::string();
    // The pokes address the topic by its literal name.
    GEN_CHECK(platform::AsciiEqualNoCase(name.c_str(), kTopicName));
    SetNames(name.c_str(), kPartnerService);
    bool all = true;
    for (const char* item : kAdviseItems)
        all = AddAdviseItem(item) && all;
    return all;
}

bool QenHighlightTopicObj::OnData(const char* item, const void* data, int size)
{
    DesignContext* design = DesignContext::GetActive();
    if (!design || !IsCrossProbingOn())
        return true;
    if (!GEN_CHECK(item != nullptr))
        return false;

    // The partner's poke comes with no view at hand: it lights objects on the active view's
    // port.
    QenHighLightTool tool(ContextMgr::GetActivePort());
    if (IsItem(item, kItemNone))
        return tool.ClearAllHighlights(nullptr);
    const bool isNet = IsItem(item, kItemNet);
    if (!isNet && !IsItem(item, kItemComponent))
        return false;  // "PART" and anything else: not handled

    if (!GEN_CHECK(data != nullptr))
        return false;
    // The partner's bytes are checked before use: the whole payload, a name that ends in
    // its field, a colour QEN can show.
    crossprobe::Highlight highlight;
    if (!crossprobe::DecodeHighlight(data, size, &highlight) || !IsKnownColour(highlight.colour))
        return false;
    const int colour =
        highlight.colour == crossprobe::kDisplayHighlightColour ? HighlightTool::HighlightColour() : highlight.colour;
    NetMgr* nets = design->GetNetMgr();
    if (!nets)
        return false;

    // Highlights from the partner are not told back to it: no topic.
    if (isNet) {
        Net* net = nets->FindByName(highlight.name.c_str());
        return net && tool.SetDeepHighlight(net, colour, nullptr);
    }
    DrawObj* instance = nets->FindPlacedObject(highlight.name.c_str());
    if (!instance || instance->kind != VaskoObj::kCompInstance)
        return false;
    return tool.SetObjectHighlight(instance, colour, nullptr);
}

bool QenHighlightTopicObj::OnRequest(const char*, void**, int*)
{
    return false;
}

bool QenHighlightTopicObj::HighlightNet(Net* net, int colour)
{
    if (!GEN_CHECK(net != nullptr))
        return false;
    return PokeNet(net, colour);
}

bool QenHighlightTopicObj::HighlightComponent(DrawObj* object, int colour)
{
    if (!GEN_CHECK(object != nullptr))
        return false;
    if (object->kind != VaskoObj::kCompInstance)
        return false;
    return PokeComponent(static_cast<CompInstance*>(object), colour);
}

bool QenHighlightTopicObj::UnhighlightNet(Net* net)
{
    if (!GEN_CHECK(net != nullptr))
        return false;
    return PokeNet(net, 0);
}

bool QenHighlightTopicObj::UnhighlightComponent(DrawObj* object)
{
    return HighlightComponent(object, 0);
}

bool QenHighlightTopicObj::ClearHighlights()
{
    if (!IsCrossProbingOn())
        return true;
    return Poke(kItemNone, nullptr, 0);
}

bool QenHighlightTopicObj::PokeNet(Net* net, int colour)
{
    if (!IsCrossProbingOn())
        return true;
    if (!GEN_CHECK(net != nullptr))
        return false;
    char name[crossprobe::kNameField] = "";
    net->GetName(name, sizeof name, 0);
    const crossprobe::Payload payload = crossprobe::EncodeHighlight(name, colour);
    return Poke(kItemNet, payload.data(), crossprobe::kPayloadSize);
}

bool QenHighlightTopicObj::PokeComponent(CompInstance* instance, int colour)
{
    if (!IsCrossProbingOn())
        return true;
    if (!GEN_CHECK(instance != nullptr))
        return false;
    const AString refDes = instance->GetRefDes();
    // The partner's name field holds fewer characters than a reference designator may
    // have: a name cut to fit would be another component's, so a longer one is not told.
    if (std::strlen(refDes.GetString()) > static_cast<std::size_t>(crossprobe::kNameField - 1))
        return true;
    const crossprobe::Payload payload = crossprobe::EncodeHighlight(refDes.GetString(), colour);
    return Poke(kItemComponent, payload.data(), crossprobe::kPayloadSize);
}

bool QenHighlightTopicObj::Poke(const char* item, const void* data, int size)
{
    return topics.Poke(kTopicName, item, data, size);
}

// --- the nets of a component ---

bool QenHighLightTool::HighlightComponentNets(DrawObj* instance)
{
    SetComponentNets(instance, true);
    return true;
}

bool QenHighLightTool::UnhighlightComponentNets(DrawObj* instance)
{
    SetComponentNets(instance, false);
    return true;
}

void QenHighLightTool::SetComponentNets(DrawObj* instance, bool on)
{
    if (!GEN_CHECK(instance != nullptr && instance->kind == VaskoObj::kCompInstance))
        return;
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(nets != nullptr))
        return;
    HighlightTopicObj* topic = QenHighlightTopicObj::Current();
    GEN_CHECK(topic != nullptr);
    // A net reached through several pads is lit once per pad, as the user's view of the
    // component's pins expects.
    for (QenPad* pad : static_cast<CompInstance*>(instance)->GetPads()) {
        if (!GEN_CHECK(pad != nullptr && pad->kind == VaskoObj::kQenPad) || pad->netId == 0)
            continue;
        auto* net = dynamic_cast<Net*>(nets->GetById(static_cast<short>(pad->netId)));
        if (!GEN_CHECK(net != nullptr))
            continue;
        if (on)
            HighlightDeep(net, topic);
        else
            UnhighlightDeep(net, topic);
    }
}
