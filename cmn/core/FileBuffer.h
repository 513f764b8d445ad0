#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

// Random access by byte position to a disk file through a few fixed-size pages, so a
// reader that jumps around a large file does not seek and read for every small field.
// Writes land in the pages and reach the disk when a page is replaced or the file is
// closed.
class FileBuffer {
public:
    static constexpr int kMaxPageSize = 64000;

    FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    virtual ~FileBuffer();

    // `mode` is a stdio mode and must hold "b". When the pages cannot be allocated the
    // buffer works uncached and the open still succeeds.
    bool Open(const char* path, const char* mode, int pageCount, int pageSize);
    // Writes the dirty pages back and closes the file.
    void Close();
    // Origin 0 start, 1 current position, 2 end; the result must lie in 0..file length.
    bool Seek(int offset, int origin);
    bool Read(void* data, int size);
    bool ReadAt(void* data, int size, int position);
    bool Write(const void* data, int size);
    bool WriteAt(const void* data, int size, int position);
    bool IsCached() const;

private:
    struct Page {
        // File offset of the page's first byte; -1 = empty.
        std::int32_t filePosition = -1;
        // 'r' clean, 'w' dirty.
        char state = 'r';
        std::int32_t score = 0;
        // pageSize bytes between two guard bytes.
        std::unique_ptr<std::uint8_t[]> data;
    };

    static constexpr std::uint8_t kGuard = 0xFF;
    static constexpr std::int32_t kMaxScore = 32000;

    int FindPage(int position);
    int ChoosePage() const;
    int LoadPage(int position);
    int PageFor(int position);
    bool WriteBack(Page& page);
    void FreePages();
    bool ReadUncached(void* data, int size, int at);
    bool WriteUncached(const void* data, int size, int at);
    static std::uint8_t* Bytes(Page& page) { return page.data.get() + 1; }

    std::FILE* file = nullptr;
    bool cached = false;
    std::unique_ptr<Page[]> pages;
    std::int32_t pageSize = 0;
    std::int32_t pageCount = 0;
    std::int32_t currentPage = -1;
    bool isOpen = false;
    std::int32_t position = 0;
    std::int32_t fileLength = 0;
};
