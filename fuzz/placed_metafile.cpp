// Reads the input as the record blocks of a placed picture in a clipboard or design
// stream: record 100, the base records and the data records 101. A picture read from
// them must be made only of bytes that were read, and must write itself back.
#include "cmn/core/FileObj.h"
#include "cmn/docs/DrawMetaFile.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kBlockSize = 4096;

class InputStore : public FileObj {
public:
    InputStore(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size)
    {
        AllocateBuffers(kBlockSize, kBlockSize);
    }
    bool ReadBlock() override
    {
        if (m_at >= m_size)
            return false;
        const std::size_t n = std::min<std::size_t>(kBlockSize, m_size - m_at);
        std::memset(blockBuffer, 0, kBlockSize);
        std::memcpy(blockBuffer, m_data + m_at, n);
        m_at += n;
        blockPosition = 0;
        return true;
    }
    bool WriteBlock() override
    {
        EndBlock();
        StartFreshBlock();
        return true;
    }
    bool Open(const char*, int mode) override
    {
        openMode = mode;
        blockPosition = -1;
        return true;
    }
    bool Close() override
    {
        openMode = kClosed;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    InputStore in(data, size);
    in.Open(nullptr, FileObj::kRead);
    if (!in.ReadRecord(DrawMetaFile::kRecordType))
        return 0;
    DrawMetaFile picture;
    picture.Read(&in);
    if (const platform::EnhMetafile* held = picture.GetPicture()) {
        // A short last block reads as zeros to its end, so a picture may take up to the
        // whole of the blocks the input fills, never more.
        const std::size_t blocks = (size + kBlockSize - 1) / kBlockSize;
        if (held->Bytes().size() > blocks * kBlockSize)
            std::abort();
        InputStore out(nullptr, 0);
        out.Open(nullptr, FileObj::kWrite);
        picture.Write(&out);
    }
    return 0;
}
