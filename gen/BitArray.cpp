/*
 * Packs flags into 32-bit words, flag i being bit i % 32 of word i / 32. The constructor records
 * only a size; Allocate or Resize must supply the words before bits are set, read or searched,
 * while comparing, copying from and IsEmpty take missing storage as all zeros. Whole words can be
 * compared because the unused bits of the last word stay zero, which SetAll and SetSize restore
 * through ClearTail.
 */
#include "gen/BitArray.h"

#include "gen/GenAssert.h"

#include <algorithm>
#include <new>

namespace {

std::unique_ptr<std::uint32_t[]> ClearedWords(int count)
{
    return std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(count)]());
}

// Index 35 gives 1 << 3, that is 8, in word 1. The index must not be negative, since a negative
// shift is undefined.
constexpr std::uint32_t Mask(int index)
{
    return std::uint32_t{1} << (index % 32);
}

// The bits of the last word that hold elements of an array of `size` bits.
constexpr std::uint32_t TailMask(int size)
{
    // Size 40 leaves 8 bits and gives 0xFF. A multiple of 32 fills its last word and needs all
    // ones; the shift formula would give 0 there and wipe the word.
    const int lastBits = size % 32;
    return lastBits == 0 ? ~std::uint32_t{0} : (std::uint32_t{1} << lastBits) - 1;
}

}  // namespace

BitArray::BitArray(int size)
{
    if (GEN_CHECK(size >= 0))
        m_size = size;
}

BitArray::BitArray(const BitArray& source) : m_size(source.m_size)
{
    // The copy runs inside the check, so the check must evaluate its argument in every build. A
    // source without storage yields an allocated, zeroed copy.
    GEN_CHECK(source.CopyTo(*this));
}

BitArray::~BitArray() = default;

bool BitArray::Allocate()
{
    GEN_CHECK(!HasStorage());
    m_words.reset();
    m_wordCount = WordsFor(m_size);
    m_words = ClearedWords(m_wordCount);
    if (!m_words) {
        m_wordCount = 0;
        return false;
    }
    return true;
}

bool BitArray::Resize(int size)
{
    if (!GEN_CHECK(size > 0))
        return false;
    // Dropped first, so that Allocate finds no storage. If it then fails, the old bits are gone
    // and the new size stands without words.
    m_words.reset();
    m_size = size;
    return Allocate();
}

void BitArray::SetSize(int size)
{
    if (size <= 0 || size == m_size)
        return;
    if (!HasStorage()) {
        m_size = size;
        return;
    }
    const int wordCount = WordsFor(size);
    if (wordCount != m_wordCount) {
        // The old words are kept until the new ones exist, so a failed allocation leaves size and
        // bits unchanged.
        std::unique_ptr<std::uint32_t[]> words = ClearedWords(wordCount);
        if (!GEN_CHECK(words))
            return;
        std::copy_n(m_words.get(), std::min(wordCount, m_wordCount), words.get());
        m_words = std::move(words);
        m_wordCount = wordCount;
    }
    m_size = size;
    // Shrinking from 40 to 35 keeps two words; clearing bits 35 to 39 makes them read as zero if
    // the array grows again.
    ClearTail();
}

void BitArray::GrowBy(int delta)
{
    // Widened so that the sum cannot overflow; a result below 1 or above INT32_MAX changes
    // nothing.
    const long long size = static_cast<long long>(m_size) + delta;
    if (size > 0 && size <= INT32_MAX)
        SetSize(static_cast<int>(size));
}

bool BitArray::operator==(const BitArray& other) const
{
    if (m_size != other.m_size)
        return false;
    for (int i = 0; i < WordsFor(m_size); ++i) {
        const std::uint32_t mine = HasStorage() ? m_words[i] : 0;
        const std::uint32_t theirs = other.HasStorage() ? other.m_words[i] : 0;
        if (mine != theirs)
            return false;
    }
    return true;
}

bool BitArray::CopyTo(BitArray& destination) const
{
    if (!GEN_CHECK(destination.m_size == m_size))
        return false;
    if (!destination.HasStorage() && !destination.Allocate())
        return false;
    if (HasStorage())
        std::copy_n(m_words.get(), m_wordCount, destination.m_words.get());
    else
        std::fill_n(destination.m_words.get(), destination.m_wordCount, 0u);
    return true;
}

void BitArray::SetAll()
{
    if (!GEN_CHECK(HasStorage()))
        return;
    std::fill_n(m_words.get(), m_wordCount, ~std::uint32_t{0});
    ClearTail();
}

void BitArray::ClearAll()
{
    if (!GEN_CHECK(HasStorage()))
        return;
    std::fill_n(m_words.get(), m_wordCount, 0u);
}

bool BitArray::Set(int index)
{
    if (!CheckedIndex(index))
        return false;
    m_words[index / 32] |= Mask(index);
    return true;
}

bool BitArray::Clear(int index)
{
    if (!CheckedIndex(index))
        return false;
    m_words[index / 32] &= ~Mask(index);
    return true;
}

bool BitArray::SetValue(int index, bool value)
{
    return value ? Set(index) : Clear(index);
}

bool BitArray::Get(int index) const
{
    if (!CheckedIndex(index))
        return false;
    return (m_words[index / 32] & Mask(index)) != 0;
}

bool BitArray::AreAllSet() const
{
    if (!GEN_CHECK(HasStorage() && m_wordCount > 0))
        return false;
    for (int i = 0; i + 1 < m_wordCount; ++i) {
        if (m_words[i] != ~std::uint32_t{0})
            return false;
    }
    const std::uint32_t lastMask = TailMask(m_size);
    return (m_words[m_wordCount - 1] & lastMask) == lastMask;
}

bool BitArray::IsEmpty() const
{
    if (!HasStorage())
        return true;
    return std::all_of(m_words.get(), m_words.get() + m_wordCount, [](std::uint32_t w) { return w == 0; });
}

bool BitArray::Find(int& index, bool value, int start, bool wrap) const
{
    if (!GEN_CHECK(HasStorage()))
        return false;
    if (start < 0 || start >= m_size) {
        if (!wrap)
            return false;
        start = 0;
    }
    // With wrap each bit is examined once: size 10 and start 7 visit 7, 8, 9, then 0 to 6. The
    // index is left untouched when nothing matches.
    const int examine = wrap ? m_size : m_size - start;
    int position = start;
    for (int seen = 0; seen < examine; ++seen) {
        if (((m_words[position / 32] & Mask(position)) != 0) == value) {
            index = position;
            return true;
        }
        position = position + 1 == m_size ? 0 : position + 1;
    }
    return false;
}

bool BitArray::CheckedIndex(int index) const
{
    return GEN_CHECK(HasStorage()) && GEN_CHECK(index >= 0 && index < m_size);
}

void BitArray::ClearTail()
{
    if (m_wordCount > 0)
        m_words[m_wordCount - 1] &= TailMask(m_size);
}
