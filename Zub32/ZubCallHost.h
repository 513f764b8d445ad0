#pragma once

#include "Zub32/ZubContext.h"
#include "protocol/ParameterBlock.h"

#include <cstdint>

struct ZubPoint;

// The request template under every export that talks to the host: one routine, CallHost,
// driven by a descriptor of the request (its command, its leading parameters, its record
// parameter) and by the marshaller instance that the client version chooses.
namespace zub {

// What an instance sends and reads back.
enum class CallForm : std::uint8_t {
    // The leading parameters, then the record; on status 0 the record is copied back.
    kRecord,
    // As kRecord, with two net class ids that must be 1 or more (32196 before anything
    // else) and a status parameter of a wrong length answered 32007.
    kClassToClass,
    // The leading parameters only; the status is the whole answer.
    kStatusOnly,
    // The leading parameters only; on status 0 the reply's item is decoded into the
    // caller's item record.
    kItemRead,
    // One value key, then the caller's item packed; the item is read back on status 0.
    kItemPut,
};

// One named marshaller instance: a row of Zub32/ZubInstances.def.
struct CallInstance {
    const char* name;
    CallForm form;
    // The record's size in the client layout the instance serves (record forms only).
    int recordSize;
};

#define ZUB_INSTANCE(name, form, size) extern const CallInstance name;
#include "Zub32/ZubInstances.def"
#undef ZUB_INSTANCE

enum class LeadKind : std::uint8_t { kNone, kValue, kText, kPoint, kConstant };

// One parameter sent ahead of the record: a value of the caller's (4 bytes), a text of the
// caller's (with its NUL), a point of the caller's (8 bytes), or a value the row fixes.
struct Lead {
    LeadKind kind = LeadKind::kNone;
    int parameterId = 0;
    std::int32_t constant = 0;
};

inline constexpr int kMaxLeads = 3;

// One request of the export table: a row of Zub32/ZubExports.def.
struct CallDescriptor {
    const char* name;
    const char* command;
    Lead leads[kMaxLeads];
    // The record's parameter id; the item's for the item forms; 0 for none.
    int recordParameterId;
    // The instance for 14000 clients, for 15000 clients and for every other version.
    const CallInstance* instances[3];
};

// The caller's argument for one caller lead: a value or a pointer.
struct CallArgument {
    std::uint32_t value = 0;
    const void* pointer = nullptr;
};

inline CallArgument Value(std::uint32_t value) { return CallArgument {value, nullptr}; }
inline CallArgument Value(std::int32_t value) { return CallArgument {static_cast<std::uint32_t>(value), nullptr}; }
inline CallArgument Text(const char* text) { return CallArgument {0, text}; }
inline CallArgument Point(const ZubPoint* point) { return CallArgument {0, point}; }

// The instance a client version uses.
const CallInstance& InstanceFor(const CallDescriptor& descriptor, std::int32_t clientVersion);

// Runs one request: `arguments` holds one entry per lead that is not a constant, in
// order; `record` is the caller's record or item (null for the status-only form). The
// steps: null pointers 32122; the class-to-class ids 32196; no connection 32105; a
// connection busy with another request 32007; then the request, the status and, on 0,
// the record copied back (converted back for a 14000 client's six converted records).
std::int32_t CallHost(ZubContext* context, const CallDescriptor& descriptor, const CallArgument* arguments,
                      void* record);
// The same with the instance given, for callers that choose it themselves.
std::int32_t CallHost(ZubContext* context, const CallDescriptor& descriptor, const CallInstance& instance,
                      const CallArgument* arguments, void* record);

// The answer to a request CallHost carried with `instance`, from the host's reply: its
// status and, on 0, the record or item read back into `record` (the caller's, as it was
// sent) in the layout of `clientVersion`.
std::int32_t TakeReply(const CallDescriptor& descriptor, const CallInstance& instance, std::int32_t clientVersion,
                       ParameterBlock& reply, void* record);

// The descriptors of the export table, by export name.
namespace rows {
#define ZUB_TABLED(name, ...) extern const CallDescriptor name;
#define ZUB_TABLED_OWN(name, ...) extern const CallDescriptor name;
#define ZUB_DISPATCHED(name, ...) extern const CallDescriptor name;
#include "Zub32/ZubExports.def"
#undef ZUB_TABLED
#undef ZUB_TABLED_OWN
#undef ZUB_DISPATCHED
}  // namespace rows

// Adds a 32-bit value item (little-endian) to a request.
void AddValue(ParameterBlock& request, int id, std::uint32_t value);

// Carries a request that an export built itself and answers its status: 32007 when the
// connection is busy with another request, 32005 when not carried, else the reply's
// 4-byte status, or 32258 when it has none.
std::int32_t SendForStatus(ZubContext* context, const char* command, ParameterBlock& request);

}  // namespace zub
