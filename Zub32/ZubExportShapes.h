#pragma once

// The argument lists of the tabled exports, one per argument shape of the export table
// (Zub32/ZubExports.def): ZUB_PARAMS_<shape> is the list after the function name. Records and items are passed as the caller's bytes in the layout of
// its client version; texts are NUL-terminated.
#define ZUB_PARAMS_N (ZubContext * context)
#define ZUB_PARAMS_T (ZubContext * context, const char* text)
#define ZUB_PARAMS_V (ZubContext * context, std::uint32_t value)
#define ZUB_PARAMS_R (ZubContext * context, void* record)
#define ZUB_PARAMS_VR (ZubContext * context, std::uint32_t value, void* record)
#define ZUB_PARAMS_TR (ZubContext * context, const char* text, void* record)
#define ZUB_PARAMS_VVR (ZubContext * context, std::uint32_t value1, std::uint32_t value2, void* record)
#define ZUB_PARAMS_VTR (ZubContext * context, std::uint32_t value, const char* text, void* record)
#define ZUB_PARAMS_TTR (ZubContext * context, const char* text1, const char* text2, void* record)
#define ZUB_PARAMS_TVR (ZubContext * context, const char* text, std::uint32_t value, void* record)
#define ZUB_PARAMS_VVTR \
    (ZubContext * context, std::uint32_t value1, std::uint32_t value2, const char* text, void* record)
#define ZUB_PARAMS_IIR (ZubContext * context, std::int32_t x, std::int32_t y, void* record)
#define ZUB_PARAMS_IPR (ZubContext * context, std::int32_t angle, const ZubPoint* point, void* record)
#define ZUB_PARAMS_PR (ZubContext * context, const ZubPoint* point, void* record)
#define ZUB_PARAMS_M (ZubContext * context, void* record)
#define ZUB_PARAMS_VM (ZubContext * context, std::uint32_t value, void* record)
#define ZUB_PARAMS_TM (ZubContext * context, const char* text, void* record)
#define ZUB_PARAMS_TTM (ZubContext * context, const char* text1, const char* text2, void* record)
