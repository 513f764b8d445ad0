#pragma once

#include <cstdint>
#include <memory>

// A fixed-size array of flags packed into 32-bit words: marks over an indexed
// collection. Made with a size, then allocated before any bit operation. The storage
// bits at and above the size are always zero, so no test, search or growth sees a
// stale bit.
class BitArray {
public:
    explicit BitArray(int size);
    BitArray(const BitArray& source);
    BitArray& operator=(const BitArray&) = delete;
    ~BitArray();

    // Fresh cleared storage for the current size; false when memory runs out.
    bool Allocate();
    // A new size with fresh cleared storage.
    bool Resize(int size);
    // A new size keeping the bits below both sizes; new bits read as zero.
    void SetSize(int size);
    void GrowBy(int delta);

    bool operator==(const BitArray& other) const;
    bool operator!=(const BitArray& other) const { return !(*this == other); }

    // Copies every bit into `destination` (same size), allocating its storage when needed.
    bool CopyTo(BitArray& destination) const;

    void SetAll();
    void ClearAll();
    bool Set(int index);
    bool Clear(int index);
    bool SetValue(int index, bool value);
    bool Get(int index) const;

    bool AreAllSet() const;
    bool IsEmpty() const;

    // The first bit equal to `value` from `start` on (then from 0 when `wrap`).
    bool Find(int& index, bool value, int start, bool wrap) const;

    int GetSize() const { return m_size; }

private:
    static int WordsFor(int size) { return size / 32 + (size % 32 != 0 ? 1 : 0); }
    bool HasStorage() const { return m_words != nullptr; }
    bool CheckedIndex(int index) const;
    // Zeroes the storage bits at and above the size.
    void ClearTail();

    std::unique_ptr<std::uint32_t[]> m_words;
    int m_size = 0;
    int m_wordCount = 0;
};
