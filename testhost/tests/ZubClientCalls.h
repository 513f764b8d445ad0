/*
 * Packs keys and an optional record into a request block, sends it under a command name, and turns
 * the reply into a status code and a filled record. Two routines do the work: one sends a
 * fixed-size record and copies it back, the other sends keys only and decodes an item from the
 * reply. The named wrappers after them choose the command, the keys and the parameter id of the
 * record. Nothing is kept here between calls; a walk is one first call, which may name its owner
 * by a key, followed by next calls that send no key.
 */
#pragma once

// The client side of the test host's end-to-end tests: each call made as the Zub32
// export of the same name makes it (keys, then the record; the status in parameter 53;
// the record copied back on success), carried over the channel by SendRequest. When
// the library's exports land, each function here becomes a call of the export.
#include "Zub32/ZubConnection.h"
#include "Zub32/ZubContext.h"
#include "Zub32/protocol/CmnZubUtils.h"
#include "Zub32/protocol/ItemRecord.h"
#include "Zub32/protocol/ZubParameterId.h"
#include "Zub32/protocol/ZubStatus.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zubclient {

// A key parameter: a 32-bit value or a text with its NUL.
struct Key {
    // The parameter number under which the bytes are added to the request.
    int id;
    // Used as a byte buffer: it may hold NULs anywhere, so its length is size() and not what
    // strlen would find.
    std::string bytes;
};

// The value goes out as four little-endian bytes, whatever the byte order of this machine: 4
// becomes 04 00 00 00. A negative value keeps its two's complement pattern, so -1 becomes four FF
// bytes.
inline Key IntKey(int id, std::int32_t value)
{
    // Sized before the write, because WriteLE32 fills storage that has to exist already.
    std::string bytes(4, '\0');
    platform::WriteLE32(bytes.data(), static_cast<std::uint32_t>(value));
    return {id, bytes};
}

// The terminator is counted in, so "sig1" travels as 5 bytes and an empty text as 1. The text must
// not be null, since strlen reads it.
inline Key TextKey(int id, const char* text)
{
    return {id, std::string(text, std::strlen(text) + 1)};
}

// Sends the keys and the record; reads the status and, on 0, the record of the same id
// and size back. `record` may be null for a request without one.
template <typename Record>
std::int32_t CallHost(ZubContext* context, const char* command, const std::vector<Key>& keys, int recordId,
                      Record* record)
{
    // Connection id 0 stands for no connection. The call ends here before anything is sent, and
    // the record stays as it was.
    if (context == nullptr || context->connectionId == 0)
        return ZubNoConnection;
    ParameterBlock request;
    ParameterBlock reply;
    for (const Key& key : keys)
        request.AddItem(key.id, key.bytes.data(), static_cast<int>(key.bytes.size()));
    // The record goes out as its raw memory, so Record has to be a plain struct without pointers
    // or owning members. What the caller left in it is sent too; the calls that add or create
    // something pass their input this way.
    if (record != nullptr)
        request.AddItem(recordId, record, static_cast<int>(sizeof(Record)));
    // A request that could not be carried gets a code of its own, apart from the statuses that the
    // host answers.
    if (!SendRequest(context, command, request, reply))
        return ZubFatalZUBError;
    // Read as raw bytes and decoded afterwards, so the result does not depend on this machine's
    // byte order. A reply without a readable status is an error, never a success.
    unsigned char status[4];
    if (reply.FindItem(ParamStatus) < 0 || reply.GetItem(ParamStatus, status, 4) != 0)
        return ZubInternalParameterError;
    const std::int32_t answer = platform::ReadLE32Signed(status);
    // A nonzero status is handed on unchanged and the record is not touched. This is how a walk
    // sees its end, for example ZubNoMoreNets after the last net.
    if (answer != 0 || record == nullptr)
        return answer;
    // Status 0 promises a record whenever one was passed in, so a reply that lacks it is reported
    // as malformed.
    const int index = reply.FindItem(recordId);
    if (index < 0)
        return ZubInternalParameterError;
    // Copied only when the length matches exactly, so the caller's struct is never filled in part
    // or written past its end.
    if (reply.GetItemLengthAt(index) == static_cast<int>(sizeof(Record)))
        reply.GetItem(recordId, record, static_cast<int>(sizeof(Record)));
    return ZubStatusOk;
}

// The item calls: keys only; the reply's item decoded into the caller's record.
inline std::int32_t CallHostItem(ZubContext* context, const char* command, const std::vector<Key>& keys,
                                 ItemRecord* item)
{
    if (context == nullptr || context->connectionId == 0)
        return ZubNoConnection;
    // Unlike in CallHost, what the caller's item holds has no part in the request.
    ParameterBlock request;
    ParameterBlock reply;
    for (const Key& key : keys)
        request.AddItem(key.id, key.bytes.data(), static_cast<int>(key.bytes.size()));
    if (!SendRequest(context, command, request, reply))
        return ZubFatalZUBError;
    unsigned char status[4];
    if (reply.FindItem(ParamStatus) < 0 || reply.GetItem(ParamStatus, status, 4) != 0)
        return ZubInternalParameterError;
    const std::int32_t answer = platform::ReadLE32Signed(status);
    // On status 0 the result of the decoding becomes the result of the call, so an item that
    // cannot be decoded also ends a walk. On any other status the item keeps its contents.
    return answer != 0 ? answer : ReadItemParameter(reply, ParamItem, item);
}

inline std::int32_t TGetDesignInfo(ZubContext* c, DesignInfoRecord* r)
{
    return CallHost(c, "ZUB_TGetDesignInfo", {}, ParamDesignInfo, r);
}
inline std::int32_t TGetFirstLayer(ZubContext* c, LayerRecord* r) { return CallHost(c, "ZUB_TGetFirstLayer", {}, ParamLayer, r); }
inline std::int32_t TGetNextLayer(ZubContext* c, LayerRecord* r) { return CallHost(c, "ZUB_TGetNextLayer", {}, ParamLayer, r); }
inline std::int32_t TGetFirstGrid(ZubContext* c, GridRecord* r) { return CallHost(c, "ZUB_TGetFirstGrid", {}, ParamGrid, r); }
inline std::int32_t TGetNextGrid(ZubContext* c, GridRecord* r) { return CallHost(c, "ZUB_TGetNextGrid", {}, ParamGrid, r); }
inline std::int32_t TGetFirstNet(ZubContext* c, NetRecord* r) { return CallHost(c, "ZUB_TGetFirstNet", {}, ParamNet, r); }
inline std::int32_t TGetNextNet(ZubContext* c, NetRecord* r) { return CallHost(c, "ZUB_TGetNextNet", {}, ParamNet, r); }
// The name to look for travels as a key; the name inside the record is not what this wrapper
// searches by.
inline std::int32_t TGetNetByName(ZubContext* c, const char* name, NetRecord* r)
{
    return CallHost(c, "ZUB_TGetNetByName", {TextKey(ParamNetName, name)}, ParamNet, r);
}
inline std::int32_t TGetFirstNetAttribute(ZubContext* c, std::int32_t net, AttributeRecord* r)
{
    return CallHost(c, "ZUB_TGetFirstNetAttribute", {IntKey(ParamNetId, net)}, ParamAttribute, r);
}
// The request names no net, so the net is the one chosen by the preceding TGetFirstNetAttribute.
inline std::int32_t TGetNextNetAttribute(ZubContext* c, AttributeRecord* r)
{
    return CallHost(c, "ZUB_TGetNextNetAttribute", {}, ParamAttribute, r);
}
// The record works both ways: its name and value are the input, and on success the host's version
// replaces it, with the serial number the host gave.
inline std::int32_t TAddNetAttribute(ZubContext* c, std::int32_t net, AttributeRecord* r)
{
    return CallHost(c, "ZUB_TAddNetAttribute", {IntKey(ParamNetId, net)}, ParamAttribute, r);
}
inline std::int32_t TGetFirstNetItem(ZubContext* c, std::int32_t net, ItemRecord* item)
{
    return CallHostItem(c, "ZUB_TGetFirstNetItem", {IntKey(ParamNetId, net)}, item);
}
inline std::int32_t TGetNextNetItem(ZubContext* c, ItemRecord* item) { return CallHostItem(c, "ZUB_TGetNextNetItem", {}, item); }
inline std::int32_t TGetFirstLayerItem(ZubContext* c, std::int32_t layer, ItemRecord* item)
{
    return CallHostItem(c, "ZUB_TGetFirstLayerItem", {IntKey(ParamLayerId, layer)}, item);
}
inline std::int32_t TGetNextLayerItem(ZubContext* c, ItemRecord* item) { return CallHostItem(c, "ZUB_TGetNextLayerItem", {}, item); }
inline std::int32_t TGetFirstComponent(ZubContext* c, ComponentRecord* r)
{
    return CallHost(c, "ZUB_TGetFirstComponent", {}, ParamComponent, r);
}
inline std::int32_t TGetNextComponent(ZubContext* c, ComponentRecord* r)
{
    return CallHost(c, "ZUB_TGetNextComponent", {}, ParamComponent, r);
}
inline std::int32_t TGetFirstNetClass(ZubContext* c, NetClassRecord* r)
{
    return CallHost(c, "ZUB_TGetFirstNetClass", {}, ParamNetClass, r);
}
inline std::int32_t TGetNextNetClass(ZubContext* c, NetClassRecord* r)
{
    return CallHost(c, "ZUB_TGetNextNetClass", {}, ParamNetClass, r);
}
// The key is the class id, but the members come back as ordinary net records.
inline std::int32_t TGetFirstNetClassNet(ZubContext* c, std::int32_t netClass, NetRecord* r)
{
    return CallHost(c, "ZUB_TGetFirstNetClassNet", {IntKey(ParamNetClassId, netClass)}, ParamNet, r);
}
inline std::int32_t TGetNextNetClassNet(ZubContext* c, NetRecord* r)
{
    return CallHost(c, "ZUB_TGetNextNetClassNet", {}, ParamNet, r);
}
inline std::int32_t TGetFirstClassToClass(ZubContext* c, ClassToClassRecord* r)
{
    return CallHost(c, "ZUB_TGetFirstClassToClass", {}, ParamClassToClass, r);
}
inline std::int32_t TGetNextClassToClass(ZubContext* c, ClassToClassRecord* r)
{
    return CallHost(c, "ZUB_TGetNextClassToClass", {}, ParamClassToClass, r);
}
inline std::int32_t TGetFirstRoom(ZubContext* c, RoomRecord* r) { return CallHost(c, "ZUB_TGetFirstRoom", {}, ParamRoom, r); }
inline std::int32_t TGetNextRoom(ZubContext* c, RoomRecord* r) { return CallHost(c, "ZUB_TGetNextRoom", {}, ParamRoom, r); }
inline std::int32_t TGetFirstIncludedRoomComponent(ZubContext* c, std::int32_t room, ComponentRecord* r)
{
    return CallHost(c, "ZUB_TGetFirstIncludedRoomComponent", {IntKey(ParamRoomId, room)}, ParamComponent, r);
}
inline std::int32_t TGetNextIncludedRoomComponent(ZubContext* c, ComponentRecord* r)
{
    return CallHost(c, "ZUB_TGetNextIncludedRoomComponent", {}, ParamComponent, r);
}
// The new class is described by the record alone, without a key. When the host refuses, the record
// keeps what the caller wrote.
inline std::int32_t TCreateNetClass(ZubContext* c, NetClassRecord* r)
{
    return CallHost(c, "ZUB_TCreateNetClass", {}, ParamNetClass, r);
}

}  // namespace zubclient
