#pragma once

#include "Zub32/ZubContext.h"
#include "protocol/ItemRecord.h"
#include "olk/ExchangeClient.h"

#include <cstdint>
#include <memory>
#include <string>

// The exchange client over the exchange library's exports, called as any client of the
// library calls them. Records travel in the current client layout.
namespace olk {

class Zub32ExchangeClient : public ExchangeClient {
public:
    Zub32ExchangeClient();
    ~Zub32ExchangeClient() override;
    Zub32ExchangeClient(const Zub32ExchangeClient&) = delete;
    Zub32ExchangeClient& operator=(const Zub32ExchangeClient&) = delete;

    std::int32_t OpenDesign() override;
    void CloseDesign() override;
    std::int32_t GetDesignInfo(std::string& designPath) override;
    std::int32_t GetFirstNet(NetInfo& net) override;
    std::int32_t GetNextNet(NetInfo& net) override;
    std::int32_t GetNetByName(const std::string& name, NetInfo& net) override;
    std::int32_t GetFirstNetAttribute(std::int32_t netId, AttributeInfo& attribute) override;
    std::int32_t GetNextNetAttribute(AttributeInfo& attribute) override;
    std::int32_t GetFirstNetItem(std::int32_t netId, ItemInfo& item) override;
    std::int32_t GetNextNetItem(ItemInfo& item) override;
    std::int32_t GetFirstLayer(LayerInfo& layer) override;
    std::int32_t GetNextLayer(LayerInfo& layer) override;

    // The client version OLK asks for: the current record layouts.
    static constexpr std::int32_t kClientVersion = 18000;

private:
    std::int32_t ReadNet(std::int32_t status, NetInfo& net) const;
    std::int32_t ReadAttribute(std::int32_t status, AttributeInfo& attribute) const;
    std::int32_t ReadItem(std::int32_t status, ItemInfo& item) const;
    std::int32_t ReadLayer(std::int32_t status, LayerInfo& layer) const;

    bool m_open = false;
    ZubContext m_context {};
    // The records of the walks: each "next" call hands back what the last call filled.
    NetRecord m_net;
    AttributeRecord m_attribute;
    std::unique_ptr<ItemRecord> m_item;
    LayerRecord m_layer;
};

}  // namespace olk
