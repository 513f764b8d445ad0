/*
 * Serves byte-position reads and writes on a disk file from a small set of page buffers, or
 * through direct stdio calls when the pages could not be allocated. ReadAt and WriteAt walk the
 * requested range page by page; PageFor finds each page in memory or has LoadPage replace one,
 * saving it first if it is dirty. The position and fileLength fields describe the logical file,
 * which can be ahead of the disk until dirty pages are written. Open must succeed before seeking,
 * reading or writing, and Close resets the state so that Open can be called again.
 */
#include "cmn/core/FileBuffer.h"

#include "gen/GenAssert.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

FileBuffer::~FileBuffer()
{
    Close();
}

bool FileBuffer::Open(const char* path, const char* mode, int count, int size)
{
    // Binary mode matters because text-mode translation on some platforms would make byte
    // positions disagree with the bytes transferred.
    if (!GEN_CHECK(!isOpen && path && mode && std::strchr(mode, 'b')))
        return false;
    if (!GEN_CHECK(count >= 1 && size >= 1 && size <= kMaxPageSize))
        return false;
    file = platform::OpenFile(path, mode);
    if (!GEN_CHECK(file))
        return false;
    // The pages are the buffer; a stdio buffer underneath would only copy twice.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // The length stays -1 when the seek fails, so the one check below covers a failed seek, a
    // failed ftell and a file too long for 32-bit positions.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (!GEN_CHECK(length >= 0 && length <= INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0)) {
        std::fclose(file);
        file = nullptr;
        return false;
    }
    fileLength = static_cast<std::int32_t>(length);
    position = 0;
    currentPage = -1;
    pageSize = size;
    pageCount = count;
    isOpen = true;

    // The file already counts as open here, so a failed allocation only clears cached. One missing
    // page drops the whole set, since the cached paths index all pageCount pages.
    pages.reset(new (std::nothrow) Page[static_cast<std::size_t>(count)]);
    cached = pages != nullptr;
    for (int i = 0; cached && i < count; ++i) {
        // Two extra bytes hold the guards: with a size of 1000 the data occupies indexes 1 to 1000
        // and the guards 0 and 1001.
        pages[i].data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size) + 2]);
        if (!pages[i].data) {
            cached = false;
            break;
        }
        pages[i].data[0] = kGuard;
        pages[i].data[static_cast<std::size_t>(size) + 1] = kGuard;
    }
    if (!cached)
        pages.reset();
    return true;
}

// Writes the page's bytes that lie inside the file: the part after the file's end
// holds nothing that was ever written, so writing it would lengthen the file.
bool FileBuffer::WriteBack(Page& page)
{
    if (page.state != 'w' || page.filePosition < 0)
        return true;
    // With fileLength 2500 and a 1000-byte page at 2000, inside is 500, so 500 bytes are written.
    const std::int32_t inside = fileLength - page.filePosition;
    const std::size_t count = static_cast<std::size_t>(inside < pageSize ? (inside < 0 ? 0 : inside) : pageSize);
    const bool ok = std::fseek(file, page.filePosition, SEEK_SET) == 0 &&
                    std::fwrite(Bytes(page), 1, count, file) == count;
    if (!GEN_CHECK(ok))
        return false;
    // The page turns clean only after a complete write; after a failure it stays dirty and keeps
    // its bytes.
    page.state = 'r';
    return true;
}

void FileBuffer::FreePages()
{
    if (!pages)
        return;
    // A changed guard means that something wrote outside a page's data. The second guard is found
    // through pageSize, so Close must not zero that field before this runs.
    for (int i = 0; i < pageCount; ++i) {
        Page& page = pages[i];
        if (page.data)
            GEN_CHECK(page.data[0] == kGuard && page.data[static_cast<std::size_t>(pageSize) + 1] == kGuard);
    }
    pages.reset();
}

void FileBuffer::Close()
{
    if (!isOpen)
        return;
    // Dirty pages must go out while the file is open and before their buffers are released.
    for (int i = 0; cached && i < pageCount; ++i)
        WriteBack(pages[i]);
    FreePages();
    std::fclose(file);
    file = nullptr;
    cached = false;
    pageSize = 0;
    pageCount = 0;
    currentPage = -1;
    isOpen = false;
    position = 0;
    fileLength = 0;
}

bool FileBuffer::IsCached() const
{
    return GEN_CHECK(isOpen) && cached;
}

bool FileBuffer::Seek(int offset, int origin)
{
    if (!GEN_CHECK(isOpen))
        return false;
    long long base = 0;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = position; break;
    case 2: base = fileLength; break;
    default: GEN_FAIL(); return false;
    }
    // The sum is formed in 64 bits so that a large offset cannot wrap round into the valid range.
    // A target equal to fileLength is accepted, which is where appending starts.
    const long long target = base + offset;
    if (target < 0 || target > fileLength)
        return false;
    position = static_cast<std::int32_t>(target);
    return true;
}

int FileBuffer::FindPage(int at)
{
    for (int i = 0; i < pageCount; ++i) {
        const Page& page = pages[i];
        // Subtracting avoids the overflow that filePosition + pageSize could cause near the 32-bit
        // limit.
        if (page.filePosition != -1 && at >= page.filePosition && at - page.filePosition < pageSize) {
            currentPage = i;
            return i;
        }
    }
    return -1;
}

int FileBuffer::ChoosePage() const
{
    // An empty page is taken first, since using it evicts nothing.
    for (int i = 0; i < pageCount; ++i)
        if (pages[i].filePosition == -1)
            return i;
    // Otherwise the lowest score loses, and the lowest index on a tie. The current page is spared
    // unless it is the only one.
    int chosen = -1;
    for (int i = 0; i < pageCount; ++i)
        if (i != currentPage && (chosen == -1 || pages[i].score < pages[chosen].score))
            chosen = i;
    return chosen == -1 ? currentPage : chosen;
}

int FileBuffer::LoadPage(int at)
{
    const int chosen = ChoosePage();
    // The other pages lose an eighth of their score on each load, so old popularity fades: 1000
    // becomes 875. Scores below 8 no longer shrink, because the division gives 0.
    for (int i = 0; i < pageCount; ++i)
        if (i != currentPage && i != chosen)
            pages[i].score -= pages[i].score / 8;
    Page& page = pages[chosen];
    if (!WriteBack(page))
        return -1;
    // The page is marked empty before its bytes are overwritten, so a failed read cannot leave it
    // claiming its former position.
    page.filePosition = -1;
    page.score = 0;

    // Pages start at multiples of pageSize: position 2500 with 1000-byte pages gives 2000.
    const std::int32_t start = at / pageSize * pageSize;
    if (!GEN_CHECK(std::fseek(file, start, SEEK_SET) == 0))
        return -1;
    const std::size_t got = std::fread(Bytes(page), 1, static_cast<std::size_t>(pageSize), file);
    // The last page of a file is partly filled; its tail is cleared so that a write past
    // the end leaves zeros, not another page's bytes, in any gap.
    if (got < static_cast<std::size_t>(pageSize) && !GEN_CHECK(!std::ferror(file))) {
        std::clearerr(file);
        return -1;
    }
    std::clearerr(file);
    std::memset(Bytes(page) + got, 0, static_cast<std::size_t>(pageSize) - got);
    page.filePosition = start;
    page.state = 'r';
    page.score = 1000;
    currentPage = chosen;
    return chosen;
}

int FileBuffer::PageFor(int at)
{
    const int found = FindPage(at);
    return found != -1 ? found : LoadPage(at);
}

bool FileBuffer::ReadUncached(void* data, int size, int at)
{
    if (at + static_cast<long long>(size) > fileLength || std::fseek(file, at, SEEK_SET) != 0)
        return false;
    return std::fread(data, 1, static_cast<std::size_t>(size), file) == static_cast<std::size_t>(size);
}

bool FileBuffer::ReadAt(void* data, int size, int at)
{
    if (!GEN_CHECK(isOpen && data && size >= 0 && at >= 0))
        return false;
    // A range reaching past the end is refused whole rather than shortened.
    if (at >= fileLength || at + static_cast<long long>(size) > fileLength)
        return false;
    if (!cached) {
        if (!ReadUncached(data, size, at))
            return false;
        position = at + size;
        return true;
    }
    auto* out = static_cast<std::uint8_t*>(data);
    // A range may span pages: 100 bytes at 950 with 1000-byte pages are copied as 50 from the
    // first page and 50 from the next.
    for (int done = 0; done < size;) {
        const int index = PageFor(at + done);
        if (index == -1)
            return false;
        Page& page = pages[index];
        const int offset = at + done - page.filePosition;
        const int count = std::min(size - done, pageSize - offset);
        std::memcpy(out + done, Bytes(page) + offset, static_cast<std::size_t>(count));
        page.score = std::min(page.score + 1, kMaxScore);
        done += count;
    }
    position = at + size;
    return true;
}

bool FileBuffer::Read(void* data, int size)
{
    return ReadAt(data, size, position);
}

bool FileBuffer::WriteUncached(const void* data, int size, int at)
{
    if (!GEN_CHECK(std::fseek(file, at, SEEK_SET) == 0))
        return false;
    const std::size_t written = std::fwrite(data, 1, static_cast<std::size_t>(size), file);
    // Even a short write moves the position and may extend the length, by the bytes actually
    // written.
    position = at + static_cast<std::int32_t>(written);
    fileLength = std::max(fileLength, position);
    return GEN_CHECK(written == static_cast<std::size_t>(size));
}

bool FileBuffer::WriteAt(const void* data, int size, int at)
{
    if (!GEN_CHECK(isOpen && data && size >= 0 && at >= 0 && at + static_cast<long long>(size) <= INT32_MAX))
        return false;
    if (!cached)
        return WriteUncached(data, size, at);
    const auto* in = static_cast<const std::uint8_t*>(data);
    for (int done = 0; done < size;) {
        const int index = PageFor(at + done);
        if (index == -1)
            return false;
        Page& page = pages[index];
        const int offset = at + done - page.filePosition;
        const int count = std::min(size - done, pageSize - offset);
        std::memcpy(Bytes(page) + offset, in + done, static_cast<std::size_t>(count));
        page.state = 'w';
        // A write raises the score by two and a read by one, so written pages tend to stay longer.
        page.score = std::min(page.score + 2, kMaxScore);
        done += count;
        // The length must grow inside the loop: the next PageFor may evict this page, and
        // WriteBack drops whatever lies beyond fileLength.
        fileLength = std::max(fileLength, at + done);
    }
    position = at + size;
    return true;
}

bool FileBuffer::Write(const void* data, int size)
{
    return WriteAt(data, size, position);
}
