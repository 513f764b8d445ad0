#pragma once

#include "gen/GenAssert.h"
#include "gen/tvector.h"

#include <cstdint>

// A fixed-size two-dimensional array: rows x columns entries of `depth` cells each,
// row after row, every cell value-initialised (zero for plain records).
template <typename Cell>
class TSmMatrix {
public:
    TSmMatrix(std::uint32_t rows, std::uint32_t columns, std::uint32_t depth)
        : m_rows(rows), m_columns(columns), m_depth(depth)
    {
    }

    // Makes the cells; a second allocation is reported and refused.
    bool Allocate()
    {
        if (!GEN_CHECK(m_cells.GetCount() == 0))
            return false;
        const std::uint64_t count = std::uint64_t{m_rows} * m_columns * m_depth;
        if (!GEN_CHECK(count <= TVector<Cell>::kMaxCount))
            return false;
        return m_cells.Resize(static_cast<std::uint32_t>(count));
    }

    // The first cell of an entry. A row or column out of range is reported and answers
    // a scratch cell, so a bad index never reaches outside the matrix.
    Cell& At(std::uint32_t row, std::uint32_t column)
    {
        const bool inRange = GEN_CHECK(row < m_rows) && GEN_CHECK(column < m_columns) && GEN_CHECK(m_depth != 0);
        const std::uint64_t cell = (std::uint64_t{column} + std::uint64_t{row} * m_columns) * m_depth;
        if (!inRange || !GEN_CHECK(cell < m_cells.GetCount())) {
            m_scratch = Cell();
            return m_scratch;
        }
        return m_cells[static_cast<std::uint32_t>(cell)];
    }

    std::uint32_t GetRows() const { return m_rows; }
    std::uint32_t GetColumns() const { return m_columns; }
    std::uint32_t GetDepth() const { return m_depth; }

private:
    TVector<Cell> m_cells;
    std::uint32_t m_rows;
    std::uint32_t m_columns;
    std::uint32_t m_depth;
    Cell m_scratch{};
};
