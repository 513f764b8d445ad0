#pragma once

// Block compression in the PKWARE Data Compression Library's "implode" stream format,
// with that library's calling convention: the codec pulls its input and pushes its
// output through two callbacks and keeps all of its state in the caller's work buffer,
// so it allocates nothing.
//
// Stream: one byte literal coding (0 binary, 1 ASCII), one byte log2(dictionary) - 6
// (4, 5 or 6 for 1024, 2048 or 4096 bytes), then an LSB-first bit stream of literals
// and length-distance pairs ended by the length code 519.
namespace platform {

// Delivers up to *size bytes of input into `buffer`; answers how many (0 at the end).
using ImplodeReadFn = unsigned (*)(char* buffer, unsigned* size, void* param);
// Takes *size bytes of output from `buffer`.
using ImplodeWriteFn = void (*)(char* buffer, unsigned* size, void* param);

// The size of the work buffer `implode` and `explode` need.
inline constexpr unsigned kImplodeWorkSize = 36312;

inline constexpr unsigned kImplodeBinary = 0;
inline constexpr unsigned kImplodeAscii = 1;

// Results of `implode` and `explode`.
inline constexpr unsigned kCmpNoError = 0;
inline constexpr unsigned kCmpInvalidDictSize = 1;
inline constexpr unsigned kCmpInvalidMode = 2;
inline constexpr unsigned kCmpBadData = 3;
inline constexpr unsigned kCmpAbort = 4;

// Compresses everything the read callback delivers. `*type` is kImplodeBinary (literals
// as plain bytes) or kImplodeAscii (literals in a fixed code that favours text), else
// kCmpInvalidMode; `*dictSize` is 1024, 2048 or 4096. A null callback or work buffer
// answers kCmpAbort.
unsigned implode(ImplodeReadFn read, ImplodeWriteFn write, char* workBuffer, void* param,
                 unsigned* type, unsigned* dictSize);

// Decompresses one stream. Truncated input and distances reaching before the start of
// the output answer kCmpBadData; nothing is read or written outside the buffers.
unsigned explode(ImplodeReadFn read, ImplodeWriteFn write, char* workBuffer, void* param);

}  // namespace platform
