#pragma once

#include "cmn/core/FileObj.h"
#include "platform/ReplacementFile.h"

#include <cstdio>

class FileHeader;

// The record store on a disk file. A design file has one of three forms, each starting
// with the file header record right after the signature:
//   plain, old    4096-byte blocks as they lie in memory (header revision below 3);
//   plain         32767-byte blocks;
//   compressed    per block {kind0, kind1, 2, 4, 0, 1, u16 length L, L bytes of the
//                 block imploded with binary coding and a 1024-byte dictionary}.
// The compression buffers are shared by the whole process: one block is compressed
// or decompressed at a time.
class DesignFile : public FileObj {
public:
    static constexpr int kOldBlockSize = 4096;
    static constexpr int kBlockSize = 32767;
    static constexpr int kCompressedHeaderSize = 8;
    static constexpr char kFormat0 = 2;
    static constexpr char kFormat1 = 4;

    DesignFile() = default;
    ~DesignFile() override;

    bool AllocateBuffers(int recordCapacityBytes, int blockSizeBytes, bool compressedBlocks);

    bool ReadBlock() override;
    // A block whose compressed form would be longer than the block cannot be stored
    // and fails the write.
    bool WriteBlock() override;
    // Mode 1 "rb", 2 "wb", 3 "r+b".
    bool Open(const char* path, int mode) override;
    // Flushes the last block unless the file was only read; false when that write or
    // the close fails, so a failed save is never reported as done.
    bool Close() override;

    // Whether the records from the current position end at the block's end byte, each
    // inside the block: what every block of a file in its blocks' own size shows. A file
    // of large blocks read in old blocks does not, once its records pass the first.
    bool RecordsEndInBlock() const;

private:
    bool ReadCompressedBlock();
    bool WriteCompressedBlock();

    // A file opened for writing is written beside its name and takes its place at Close.
    platform::ReplacementFile replacement;
    std::FILE* file = nullptr;
    bool compressed = false;
};

// Opens a design file in whichever of its three forms it has, trying the old plain
// form, the plain form and the compressed form in turn. On success `*file` is the
// open store positioned after the header record, which `header` holds; the caller
// owns the store. `*file` must be null on entry.
bool OpenDesignFile(const char* path, DesignFile** file, FileHeader* header, char kind0, char kind1);
