#pragma once

#include "Zub32/ZubContext.h"
#include "Zub32/ZubExportShapes.h"

#include <cstdint>

// The exports of the exchange library. Each answers a status (ZubStatus, 0 = success)
// and never throws; every record, item, text and point passed in belongs to the caller.
// A record is written only from a reply whose status is 0. A null pointer where an
// argument is required answers 32122 (bad input) before anything else.
#define ZUB_EXPORT __attribute__((visibility("default")))

// A point as the exports take it: two 32-bit coordinates, x then y.
struct ZubPoint {
    std::int32_t x;
    std::int32_t y;
};
static_assert(sizeof(ZubPoint) == 8);

extern "C" {

// Connects to the PCB editor, schematic editor or library manager chosen by appSpec
// ("", "pcb", "sch", "cmp", each optionally followed by ":" and a qualifier) and opens
// its design.
ZUB_EXPORT std::int32_t TOpenDesign(std::uint32_t callerValue, std::int32_t clientVersion, const char* appSpec,
                                    ZubContext* context);
// Connects to the library manager and opens the library at libraryPath.
ZUB_EXPORT std::int32_t TOpenLibrary(std::uint32_t callerValue, std::int32_t clientVersion, const char* libraryPath,
                                     ZubContext* context);
// Sends the close request with the file name (or none) and disconnects.
ZUB_EXPORT std::int32_t TCloseDesign(ZubContext* context, const char* fileName);
ZUB_EXPORT std::int32_t TCloseLibrary(ZubContext* context, std::uint32_t ignored);

// What the calling program does while a request (or an attach, or a detach) waits for the
// host's answer: once the answer has not come for 50 ms, and after every further 50 ms,
// `hook` is called with `data` on the waiting thread. It may let the program's windows
// work (repaint, take a click on a Cancel button); it answers non-zero to give the request
// up, which then fails as one the host did not answer within the time-out does: it is not
// carried (32005) and the connection is released, so that the host's late answer is never
// read as the answer to a later request. An export the hook calls on the waiting
// connection is refused. A null hook (the default) waits in one piece. Answers 0.
typedef std::int32_t (*ZubWaitHook)(void* data);
ZUB_EXPORT std::int32_t TSetRequestWaitHook(ZubWaitHook hook, void* data);

// The tabled exports: one request each, the marshaller instance chosen by the client
// version (Zub32/ZubExports.def gives every export's arguments and request).
#define ZUB_TABLED(name, shape, ...) ZUB_EXPORT std::int32_t name ZUB_PARAMS_##shape;
#define ZUB_TABLED_OWN(name, shape, ...) ZUB_EXPORT std::int32_t name ZUB_PARAMS_##shape;
#define ZUB_DISPATCHED(...)
#include "Zub32/ZubExports.def"
#undef ZUB_TABLED
#undef ZUB_TABLED_OWN
#undef ZUB_DISPATCHED

// The item dispatchers: the export of the operation for the item's kind, with the item's
// member of that kind as the record. A kind the operation does not handle answers 32172
// (TUnHighlightItem: 0) without a request; the host's 32121 answers 32172.
ZUB_EXPORT std::int32_t TDeleteItem(ZubContext* context, void* item);
ZUB_EXPORT std::int32_t TModifyItem(ZubContext* context, void* item);
ZUB_EXPORT std::int32_t THighlightItem(ZubContext* context, std::uint32_t colour, void* item);
ZUB_EXPORT std::int32_t TUnHighlightItem(ZubContext* context, void* item);
ZUB_EXPORT std::int32_t TMoveItem(ZubContext* context, std::int32_t x, std::int32_t y, void* item);
ZUB_EXPORT std::int32_t TRotateItem(ZubContext* context, std::int32_t angle, const ZubPoint* point, void* item);
ZUB_EXPORT std::int32_t TFlipItem(ZubContext* context, const ZubPoint* point, void* item);

// Copies a component, symbol or pattern between libraries. The two names are upper-cased
// in the caller's buffers before they are sent.
ZUB_EXPORT std::int32_t TCopyComponent(ZubContext* context, char* name, const char* library, char* secondName,
                                       const char* secondLibrary);
ZUB_EXPORT std::int32_t TCopySymbol(ZubContext* context, char* name, const char* library, char* secondName,
                                    const char* secondLibrary);
ZUB_EXPORT std::int32_t TCopyPattern(ZubContext* context, char* name, const char* library, char* secondName,
                                     const char* secondLibrary);

// Pad and via shapes and styles. The pad export tells the host it means a pad (style
// kind 24), the via export a via (25): written into the record where it has a place for
// it, before the connection is tested, else sent as a parameter.
// record: a PadShapeRecord of the current layout (44 bytes) for every client version.
ZUB_EXPORT std::int32_t TAddPadShape(ZubContext* context, std::uint32_t styleId, void* record);
ZUB_EXPORT std::int32_t TAddViaShape(ZubContext* context, std::uint32_t styleId, void* record);
// record: a RegularPolyShapeRecord (28 bytes).
ZUB_EXPORT std::int32_t TAddPadRegularPolyShape(ZubContext* context, std::uint32_t styleId, void* record);
ZUB_EXPORT std::int32_t TAddViaRegularPolyShape(ZubContext* context, std::uint32_t styleId, void* record);
// a, b and c are the host's; points holds pointCount points.
ZUB_EXPORT std::int32_t TAddPadIrregularPolyShape(ZubContext* context, std::uint32_t styleId, std::int32_t a,
                                                  std::int32_t b, std::int32_t c, std::uint32_t pointCount,
                                                  const ZubPoint* points);
ZUB_EXPORT std::int32_t TAddViaIrregularPolyShape(ZubContext* context, std::uint32_t styleId, std::int32_t a,
                                                  std::int32_t b, std::int32_t c, std::uint32_t pointCount,
                                                  const ZubPoint* points);
ZUB_EXPORT std::int32_t TDeletePadShape(ZubContext* context, std::uint32_t styleId, std::uint32_t layerId);
ZUB_EXPORT std::int32_t TDeleteViaShape(ZubContext* context, std::uint32_t styleId, std::uint32_t layerId);
// record: a PadStyleRecord (136 bytes).
ZUB_EXPORT std::int32_t TModifyPadStyle(ZubContext* context, void* record);
ZUB_EXPORT std::int32_t TModifyViaStyle(ZubContext* context, void* record);

}
