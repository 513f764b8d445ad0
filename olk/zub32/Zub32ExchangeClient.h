#pragma once

#include "olk/ExchangeClient.h"
#include "platform/Module.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The exchange client over the exchange library's exports, bound by name in the
// library the program has loaded. Records travel as the current client layout's bytes
// and are read field by field at their offsets.
namespace olk {

class Zub32ExchangeClient : public ExchangeClient {
public:
    Zub32ExchangeClient() = default;
    ~Zub32ExchangeClient() override;
    Zub32ExchangeClient(const Zub32ExchangeClient&) = delete;
    Zub32ExchangeClient& operator=(const Zub32ExchangeClient&) = delete;

    // Binds every export OLK calls; false, naming the first missing one in `missing`,
    // when the module lacks one.
    bool Bind(platform::ModuleHandle module, std::string& missing);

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
    using OpenFn = std::int32_t (*)(std::uint32_t, std::int32_t, const char*, void*);
    using CloseFn = std::int32_t (*)(void*, const char*);
    using RecordFn = std::int32_t (*)(void*, void*);
    using ValueRecordFn = std::int32_t (*)(void*, std::uint32_t, void*);
    using TextRecordFn = std::int32_t (*)(void*, const char*, void*);

    struct Exports {
        OpenFn openDesign = nullptr;
        CloseFn closeDesign = nullptr;
        RecordFn getDesignInfo = nullptr;
        RecordFn getFirstNet = nullptr;
        RecordFn getNextNet = nullptr;
        TextRecordFn getNetByName = nullptr;
        ValueRecordFn getFirstNetAttribute = nullptr;
        RecordFn getNextNetAttribute = nullptr;
        ValueRecordFn getFirstNetItem = nullptr;
        RecordFn getNextNetItem = nullptr;
        RecordFn getFirstLayer = nullptr;
        RecordFn getNextLayer = nullptr;
    };

    std::int32_t ReadNet(std::int32_t status, NetInfo& net) const;
    std::int32_t ReadAttribute(std::int32_t status, AttributeInfo& attribute) const;
    std::int32_t ReadItem(std::int32_t status, ItemInfo& item) const;
    std::int32_t ReadLayer(std::int32_t status, LayerInfo& layer) const;

    Exports m_exports;
    bool m_open = false;
    // The caller's context record of the connection: seven 32-bit words.
    alignas(4) std::array<unsigned char, 28> m_context {};
    // The records of the walks: each "next" call hands back what the last call filled.
    std::vector<unsigned char> m_net;
    std::vector<unsigned char> m_attribute;
    std::vector<unsigned char> m_item;
    std::vector<unsigned char> m_layer;
};

}  // namespace olk
