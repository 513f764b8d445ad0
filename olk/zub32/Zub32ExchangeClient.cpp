/*
 * Reads a design through the exchange library's exported functions and turns its raw byte records
 * into the plain structures OLK works with. Bind must succeed first, since it finds the entry
 * points and sizes the record buffers; OpenDesign then fills the context that the later calls pass
 * along. Each kind of walk keeps its record in one member buffer, so only one walk of a kind can
 * be under way at a time. The library's status is returned unchanged, and the caller's structure
 * is written only when it is 0.
 */
#include "olk/zub32/Zub32ExchangeClient.h"

#include "Zub32/protocol/AttributeRecord.h"
#include "Zub32/protocol/ItemRecord.h"
#include "platform/LittleEndian.h"

#include <cstring>

namespace olk {

namespace {

// The library is handed bare pointers without a length, so buffers of these sizes must match the
// records it writes.
constexpr int kDesignInfoSize = 856;
constexpr int kDesignPathSize = 100;
// A net record has its id at byte 0, its name in bytes 4 to 103 and its length at byte 108.
constexpr int kNetSize = 116;
constexpr int kNetNameOffset = 4;
constexpr int kNetLengthOffset = 108;
constexpr int kLayerSize = 148;
constexpr int kLayerNameOffset = 4;
constexpr int kLayerTypeOffset = 104;
constexpr int kNameSize = 100;
// Size and line offset are taken for the current layout, which has to agree with the version
// OpenDesign asks for.
constexpr int kItemSize = zubprotocol::ItemRecordSize(zubprotocol::ClientLayout::Current);
constexpr int kLineOffset =
    zubprotocol::ItemMemberOffset(zubprotocol::ItemMember::Line, zubprotocol::ClientLayout::Current);
// ReadItem adds fixed distances to this offset, so a layout change that moves the line stops the
// build here.
static_assert(kLineOffset == 6104);

// A NUL-terminated text inside a field; a field without NUL gives all of its bytes.
std::string FieldText(const std::vector<unsigned char>& record, int offset, int size)
{
    const char* begin = reinterpret_cast<const char*>(record.data() + offset);
    // The search is held to the field, so a full field does not run on into the next one. The
    // field itself must lie inside the record.
    const void* nul = std::memchr(begin, '\0', static_cast<std::size_t>(size));
    return std::string(begin, nul ? static_cast<const char*>(nul) : begin + size);
}

// Reads four little-endian bytes as a signed number; offset + 4 must not pass the record's end.
std::int32_t Word(const std::vector<unsigned char>& record, int offset)
{
    return platform::ReadLE32Signed(record.data() + offset);
}

// Looks up one export and keeps only the first missing name, so the message names one function
// even if the whole set is absent.
template <typename Fn>
bool BindOne(platform::ModuleHandle module, const char* name, Fn& fn, std::string& missing)
{
    // Nothing checks the cast: the type of the Exports member must match the function's real
    // signature.
    fn = reinterpret_cast<Fn>(platform::ExportedEntryPoint(module, name));
    if (fn == nullptr && missing.empty())
        missing = name;
    return fn != nullptr;
}

}  // namespace

// Closes a design the caller left open. m_open is set only by a successful OpenDesign, so a client
// that was never bound makes no call here.
Zub32ExchangeClient::~Zub32ExchangeClient()
{
    if (m_open)
        CloseDesign();
}

// Tries every export even after one is missing and succeeds only if all were found. After a
// failure some entry points are null, so the client must not be used.
bool Zub32ExchangeClient::Bind(platform::ModuleHandle module, std::string& missing)
{
    missing.clear();
    Exports& e = m_exports;
    BindOne(module, "TOpenDesign", e.openDesign, missing);
    BindOne(module, "TCloseDesign", e.closeDesign, missing);
    BindOne(module, "TGetDesignInfo", e.getDesignInfo, missing);
    BindOne(module, "TGetFirstNet", e.getFirstNet, missing);
    BindOne(module, "TGetNextNet", e.getNextNet, missing);
    BindOne(module, "TGetNetByName", e.getNetByName, missing);
    BindOne(module, "TGetFirstNetAttribute", e.getFirstNetAttribute, missing);
    BindOne(module, "TGetNextNetAttribute", e.getNextNetAttribute, missing);
    BindOne(module, "TGetFirstNetItem", e.getFirstNetItem, missing);
    BindOne(module, "TGetNextNetItem", e.getNextNetItem, missing);
    BindOne(module, "TGetFirstLayer", e.getFirstLayer, missing);
    BindOne(module, "TGetNextLayer", e.getNextLayer, missing);
    // The buffers get their full size here because the walks pass data() straight to the library.
    m_net.assign(kNetSize, 0);
    m_attribute.assign(AttributeRecord::kSize, 0);
    m_item.assign(static_cast<std::size_t>(kItemSize), 0);
    m_layer.assign(kLayerSize, 0);
    return missing.empty();
}

std::int32_t Zub32ExchangeClient::OpenDesign()
{
    // Each open starts from a zeroed context, so nothing of an earlier design is carried over.
    m_context.fill(0);
    const std::int32_t status = m_exports.openDesign(0, kClientVersion, "", m_context.data());
    m_open = status == 0;
    return status;
}

// Calls the library without looking at m_open, so a design must be open. Clearing the flag keeps
// the destructor from closing it a second time.
void Zub32ExchangeClient::CloseDesign()
{
    m_exports.closeDesign(m_context.data(), "");
    m_open = false;
}

std::int32_t Zub32ExchangeClient::GetDesignInfo(std::string& designPath)
{
    std::vector<unsigned char> record(kDesignInfoSize, 0);
    const std::int32_t status = m_exports.getDesignInfo(m_context.data(), record.data());
    if (status == 0)
        designPath = FieldText(record, 0, kDesignPathSize);
    return status;
}

// Takes the status of a call that has already filled m_net. With any status but 0 the caller's net
// is left as it was, so the end of a walk does not wipe the last net read.
std::int32_t Zub32ExchangeClient::ReadNet(std::int32_t status, NetInfo& net) const
{
    if (status == 0) {
        net.id = Word(m_net, 0);
        net.name = FieldText(m_net, kNetNameOffset, kNameSize);
        net.length = Word(m_net, kNetLengthOffset);
    }
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstNet(NetInfo& net)
{
    return ReadNet(m_exports.getFirstNet(m_context.data(), m_net.data()), net);
}

// Hands m_net back as the previous call left it, so GetFirstNet has to come first.
std::int32_t Zub32ExchangeClient::GetNextNet(NetInfo& net)
{
    return ReadNet(m_exports.getNextNet(m_context.data(), m_net.data()), net);
}

std::int32_t Zub32ExchangeClient::GetNetByName(const std::string& name, NetInfo& net)
{
    // A lookup uses a record of its own; filling m_net would lose the place of a net walk in
    // progress.
    std::vector<unsigned char> record(kNetSize, 0);
    const std::int32_t status = m_exports.getNetByName(m_context.data(), name.c_str(), record.data());
    if (status == 0) {
        net.id = Word(record, 0);
        net.name = FieldText(record, kNetNameOffset, kNameSize);
        net.length = Word(record, kNetLengthOffset);
    }
    return status;
}

std::int32_t Zub32ExchangeClient::ReadAttribute(std::int32_t status, AttributeInfo& attribute) const
{
    if (status == 0) {
        attribute.name = FieldText(m_attribute, AttributeRecord::kOffsetName, AttributeRecord::kNameSize);
        attribute.value = FieldText(m_attribute, AttributeRecord::kOffsetValue, AttributeRecord::kValueSize);
    }
    return status;
}

// Starting on another net refills m_attribute, which ends any attribute walk still under way.
std::int32_t Zub32ExchangeClient::GetFirstNetAttribute(std::int32_t netId, AttributeInfo& attribute)
{
    return ReadAttribute(m_exports.getFirstNetAttribute(m_context.data(), static_cast<std::uint32_t>(netId),
                                                        m_attribute.data()),
                         attribute);
}

std::int32_t Zub32ExchangeClient::GetNextNetAttribute(AttributeInfo& attribute)
{
    return ReadAttribute(m_exports.getNextNetAttribute(m_context.data(), m_attribute.data()), attribute);
}

// From the line's start at 6104 the width is at 6112, the end points at 6116 to 6131 and the layer
// at 6152. The kind is not tested, so these fields are filled for any item and the caller has to
// look at the kind first.
std::int32_t Zub32ExchangeClient::ReadItem(std::int32_t status, ItemInfo& item) const
{
    if (status == 0) {
        item.kind = Word(m_item, 0);
        item.width = Word(m_item, kLineOffset + 8);
        item.x1 = Word(m_item, kLineOffset + 12);
        item.y1 = Word(m_item, kLineOffset + 16);
        item.x2 = Word(m_item, kLineOffset + 20);
        item.y2 = Word(m_item, kLineOffset + 24);
        item.layerId = Word(m_item, kLineOffset + 48);
    }
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstNetItem(std::int32_t netId, ItemInfo& item)
{
    return ReadItem(m_exports.getFirstNetItem(m_context.data(), static_cast<std::uint32_t>(netId), m_item.data()),
                    item);
}

std::int32_t Zub32ExchangeClient::GetNextNetItem(ItemInfo& item)
{
    return ReadItem(m_exports.getNextNetItem(m_context.data(), m_item.data()), item);
}

// The name fills bytes 4 to 103, so the type word follows directly at 104.
std::int32_t Zub32ExchangeClient::ReadLayer(std::int32_t status, LayerInfo& layer) const
{
    if (status == 0) {
        layer.id = Word(m_layer, 0);
        layer.name = FieldText(m_layer, kLayerNameOffset, kNameSize);
        layer.type = Word(m_layer, kLayerTypeOffset);
    }
    return status;
}

std::int32_t Zub32ExchangeClient::GetFirstLayer(LayerInfo& layer)
{
    return ReadLayer(m_exports.getFirstLayer(m_context.data(), m_layer.data()), layer);
}

std::int32_t Zub32ExchangeClient::GetNextLayer(LayerInfo& layer)
{
    return ReadLayer(m_exports.getNextLayer(m_context.data(), m_layer.data()), layer);
}

}  // namespace olk
