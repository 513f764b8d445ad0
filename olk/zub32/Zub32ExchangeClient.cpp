#include "olk/zub32/Zub32ExchangeClient.h"

#include "Zub32/Zub32.h"

#include <cstring>

namespace olk {

namespace {

// A NUL-terminated text inside a field; a field without NUL gives all of its bytes.
template <std::size_t Size>
std::string FieldText(const char (&field)[Size])
{
    const void* nul = std::memchr(field, '\0', Size);
    return std::string(field, nul ? static_cast<const char*>(nul) : field + Size);
}

NetInfo NetOf(const NetRecord& record)
{
    return {record.id, FieldText(record.name), record.copperLength};
}

}  // namespace

Zub32ExchangeClient::Zub32ExchangeClient()
    : m_item(std::make_unique<ItemRecord>())
{
}

Zub32ExchangeClient::~Zub32ExchangeClient()
{
    if (m_open)
        CloseDesign();
}

std::int32_t Zub32ExchangeClient::OpenDesign()
{
    m_context = ZubContext {};
    const std::int32_t status = TOpenDesign(0, kClientVersion, "", &m_context);
    m_open = status == 0;
    return status;
}

void Zub32ExchangeClient::CloseDesign()
{
    TCloseDesign(&m_context, "");
    m_open = false;
}

std::int32_t Zub32ExchangeClient::GetDesignInfo(std::string& designPath)
{
    DesignInfoRecord record;
    const std::int32_t status = TGetDesignInfo(&m_context, &record);
    if (status == 0)
        designPath = FieldText(record.designName);
    return status;
}

std::int32_t Zub32ExchangeClient::ReadNet(std::int32_t status, NetInfo& net) const
{
    if (status == 0)
        net = NetOf(m_net);
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstNet(NetInfo& net)
{
    return ReadNet(TGetFirstNet(&m_context, &m_net), net);
}

std::int32_t Zub32ExchangeClient::GetNextNet(NetInfo& net)
{
    return ReadNet(TGetNextNet(&m_context, &m_net), net);
}

std::int32_t Zub32ExchangeClient::GetNetByName(const std::string& name, NetInfo& net)
{
    NetRecord record;
    const std::int32_t status = TGetNetByName(&m_context, name.c_str(), &record);
    if (status == 0)
        net = NetOf(record);
    return status;
}

std::int32_t Zub32ExchangeClient::ReadAttribute(std::int32_t status, AttributeInfo& attribute) const
{
    if (status == 0) {
        attribute.name = FieldText(m_attribute.name);
        attribute.value = FieldText(m_attribute.value);
    }
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstNetAttribute(std::int32_t netId, AttributeInfo& attribute)
{
    return ReadAttribute(TGetFirstNetAttribute(&m_context, static_cast<std::uint32_t>(netId), &m_attribute), attribute);
}

std::int32_t Zub32ExchangeClient::GetNextNetAttribute(AttributeInfo& attribute)
{
    return ReadAttribute(TGetNextNetAttribute(&m_context, &m_attribute), attribute);
}

std::int32_t Zub32ExchangeClient::ReadItem(std::int32_t status, ItemInfo& item) const
{
    if (status == 0) {
        const LineRecord& line = m_item->line;
        item.kind = m_item->kind;
        item.width = line.width;
        item.x1 = line.x1;
        item.y1 = line.y1;
        item.x2 = line.x2;
        item.y2 = line.y2;
        item.layerId = line.layerId;
    }
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstNetItem(std::int32_t netId, ItemInfo& item)
{
    return ReadItem(TGetFirstNetItem(&m_context, static_cast<std::uint32_t>(netId), m_item.get()), item);
}

std::int32_t Zub32ExchangeClient::GetNextNetItem(ItemInfo& item)
{
    return ReadItem(TGetNextNetItem(&m_context, m_item.get()), item);
}

std::int32_t Zub32ExchangeClient::ReadLayer(std::int32_t status, LayerInfo& layer) const
{
    if (status == 0) {
        layer.id = m_layer.id;
        layer.name = FieldText(m_layer.name);
        layer.type = m_layer.type;
    }
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstLayer(LayerInfo& layer)
{
    return ReadLayer(TGetFirstLayer(&m_context, &m_layer), layer);
}

std::int32_t Zub32ExchangeClient::GetNextLayer(LayerInfo& layer)
{
    return ReadLayer(TGetNextLayer(&m_context, &m_layer), layer);
}

}  // namespace olk
