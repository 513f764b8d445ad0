#pragma once

#include <cstdint>
#include <string>

// What OLK reads of the design open in the host, through the exchange library. One
// client serves one connection at a time: OpenDesign, the reads, CloseDesign. Every read
// answers an exchange status (0 = success) and fills its record only on success.
namespace olk {

struct NetInfo {
    std::int32_t id = 0;
    std::string name;
    // The net's routed copper length in database units (10 nm).
    std::int32_t length = 0;
};

struct AttributeInfo {
    std::string name;
    std::string value;
};

// Item kinds OLK reads.
enum : std::int32_t {
    kItemCopperLine = 5,
    kItemFromTo = 6,
};

// An item of a net: its kind and, for a copper line or a from-to connection, the line.
struct ItemInfo {
    std::int32_t kind = -1;
    std::int32_t width = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    std::int32_t layerId = 0;
};

// Layer types.
enum : std::int32_t {
    kLayerSignal = 0,
    kLayerPlane = 1,
    kLayerOutsideStackup = 2,
};

struct LayerInfo {
    std::int32_t id = 0;
    std::string name;
    std::int32_t type = 0;
};

class ExchangeClient {
public:
    virtual ~ExchangeClient() = default;

    // Connects to the host's PCB editor (caller value 0, client version 18000, no
    // qualifier). On a non-zero status no connection is open.
    virtual std::int32_t OpenDesign() = 0;
    // Closes the connection with an empty file name; the result is of no interest.
    virtual void CloseDesign() = 0;

    // The path of the host's design file.
    virtual std::int32_t GetDesignInfo(std::string& designPath) = 0;
    virtual std::int32_t GetFirstNet(NetInfo& net) = 0;
    virtual std::int32_t GetNextNet(NetInfo& net) = 0;
    virtual std::int32_t GetNetByName(const std::string& name, NetInfo& net) = 0;
    virtual std::int32_t GetFirstNetAttribute(std::int32_t netId, AttributeInfo& attribute) = 0;
    virtual std::int32_t GetNextNetAttribute(AttributeInfo& attribute) = 0;
    virtual std::int32_t GetFirstNetItem(std::int32_t netId, ItemInfo& item) = 0;
    virtual std::int32_t GetNextNetItem(ItemInfo& item) = 0;
    virtual std::int32_t GetFirstLayer(LayerInfo& layer) = 0;
    virtual std::int32_t GetNextLayer(LayerInfo& layer) = 0;
};

}  // namespace olk
