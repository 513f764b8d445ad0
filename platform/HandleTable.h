#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Values stood for by small 1-based indexes, so that a 32-bit field can hold one;
// 0 is never an index. A freed slot is taken again by the next Keep.
template <typename T, T kFree>
class HandleTable {
public:
    std::uint32_t Keep(T value)
    {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i] == kFree) {
                m_slots[i] = value;
                return static_cast<std::uint32_t>(i + 1);
            }
        }
        m_slots.push_back(value);
        return static_cast<std::uint32_t>(m_slots.size());
    }

    // kFree for an index that holds nothing.
    T At(std::uint32_t index) const { return Holds(index) ? m_slots[index - 1] : kFree; }

    void Free(std::uint32_t index)
    {
        if (Holds(index))
            m_slots[index - 1] = kFree;
    }

private:
    bool Holds(std::uint32_t index) const { return index != 0 && index <= m_slots.size(); }

    std::vector<T> m_slots;
};

}  // namespace platform
