#pragma once

#include "gen/GenAssert.h"
#include "gen/tvector.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

// A graph node's list of node indices. Most nodes have a neighbour or two: the first
// few entries live in the node itself, so a graph of small lists is one contiguous
// table; a longer list moves to the heap. Shortening keeps the storage.
class TGraphIndexList {
public:
    static constexpr std::uint32_t kInPlace = 4;

    TGraphIndexList() = default;
    ~TGraphIndexList() { Free(); }
    TGraphIndexList(TGraphIndexList&& other) noexcept { Take(other); }
    TGraphIndexList& operator=(TGraphIndexList&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    TGraphIndexList(const TGraphIndexList&) = delete;
    TGraphIndexList& operator=(const TGraphIndexList&) = delete;

    std::uint32_t GetCount() const { return m_count; }
    int& operator[](std::uint32_t index) { return Data()[index]; }
    int operator[](std::uint32_t index) const { return Data()[index]; }
    int* begin() { return Data(); }
    int* end() { return Data() + m_count; }
    const int* begin() const { return Data(); }
    const int* end() const { return Data() + m_count; }

    // New entries are 0. Resize(0) frees the heap storage; false when it cannot grow.
    bool Resize(std::uint32_t n)
    {
        if (n == 0) {
            Free();
            return true;
        }
        if (n > m_capacity && !Grow(std::max(n, m_capacity * 2)))
            return false;
        std::fill(Data() + std::min(n, m_count), Data() + n, 0);
        m_count = n;
        return true;
    }
    void Truncate(std::uint32_t n)
    {
        if (GEN_CHECK(n <= m_count))
            m_count = n;
    }

private:
    bool OnHeap() const { return m_capacity > kInPlace; }
    int* Data() { return OnHeap() ? m_heap : m_inPlace; }
    const int* Data() const { return OnHeap() ? m_heap : m_inPlace; }
    bool Grow(std::uint32_t capacity)
    {
        int* storage = new (std::nothrow) int[capacity];
        if (storage == nullptr)
            return false;
        std::copy(begin(), end(), storage);
        if (OnHeap())
            delete[] m_heap;
        m_heap = storage;
        m_capacity = capacity;
        return true;
    }
    void Free()
    {
        if (OnHeap())
            delete[] m_heap;
        m_count = 0;
        m_capacity = kInPlace;
    }
    void Take(TGraphIndexList& other)
    {
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, kInPlace);
        if (OnHeap())
            m_heap = other.m_heap;
        else
            std::copy(other.m_inPlace, other.m_inPlace + m_count, m_inPlace);
    }

    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = kInPlace;
    union {
        int m_inPlace[kInPlace] = {};
        int* m_heap;
    };
};

// An adjacency-list graph over node values of one type. A node's index is its slot,
// stable while the node lives; a removed node's slot holds the empty value and is
// reused by the next node added. Directed graphs keep each edge in its source's list
// only; undirected graphs in both ends' lists. A list keeps insertion order and may
// hold an index twice. A directed graph also remembers, per node, the sources of the
// edges that lead to it, so that removing a node visits only its neighbours.
template <typename T>
class TGraph {
public:
    struct Node {
        T value{};
        TGraphIndexList adjacency;
        // Directed graphs: the source of every edge into this node, once per edge, in no order.
        TGraphIndexList incoming;

        bool Contains(int index) const { return std::find(adjacency.begin(), adjacency.end(), index) != adjacency.end(); }
        // Removes the first entry equal to `index`, keeping the order of the rest.
        void RemoveAdjacent(int index)
        {
            int* found = std::find(adjacency.begin(), adjacency.end(), index);
            if (!GEN_CHECK(found != adjacency.end()))
                return;
            std::move(found + 1, adjacency.end(), found);
            adjacency.Truncate(adjacency.GetCount() - 1);
        }
    };

    static constexpr std::uint32_t kGrowth = 20;

    TGraph(bool directed, const T& emptyValue) : m_directed(directed), m_emptyValue(emptyValue) {}

    // The slot the value went into, or -1 (reported) when the slots cannot grow.
    int AddNode(const T& value)
    {
        const std::uint32_t slotCount = m_nodes.GetCount();
        if (m_firstFree >= slotCount) {
            if (!GEN_CHECK(ResizeNodes(slotCount + kGrowth)))
                return -1;
            for (std::uint32_t i = slotCount; i < m_nodes.GetCount(); ++i)
                m_nodes[i].value = m_emptyValue;
        }
        const int index = static_cast<int>(m_firstFree);
        m_nodes[m_firstFree].value = value;
        AdvanceFirstFree();
        return index;
    }

    // Removes the node and every edge from or to it, then frees its slot.
    void RemoveNode(int index)
    {
        if (!ValidIndex(index))
            return;
        RemoveEdgesFrom(index);
        Node& node = m_nodes[static_cast<std::uint32_t>(index)];
        // Every incoming edge goes, duplicates too: a dangling entry would connect the
        // node that reuses this slot.
        if (m_directed) {
            for (const int source : node.incoming) {
                if (!ValidIndex(source))
                    continue;
                Node& other = m_nodes[static_cast<std::uint32_t>(source)];
                while (other.Contains(index))
                    other.RemoveAdjacent(index);
            }
            node.incoming.Resize(0);
        }
        node.value = m_emptyValue;
        m_firstFree = std::min(m_firstFree, static_cast<std::uint32_t>(index));
    }

    // The first slot holding the value; the slot count (reported) when none does.
    int FindNode(const T& value) const
    {
        for (std::uint32_t i = 0; i < m_nodes.GetCount(); ++i) {
            if (m_nodes[i].value == value)
                return static_cast<int>(i);
        }
        GEN_FAIL();
        return static_cast<int>(m_nodes.GetCount());
    }

    int GetNodeCount() const
    {
        return static_cast<int>(std::count_if(m_nodes.begin(), m_nodes.end(),
                                              [this](const Node& node) { return IsOccupied(node); }));
    }

    // The values of all occupied slots in slot order.
    void GetNodeValues(TVector<T>& values) const
    {
        values.Resize(0);
        if (!values.Resize(static_cast<std::uint32_t>(GetNodeCount())))
            return;
        std::uint32_t at = 0;
        for (const Node& node : m_nodes) {
            if (IsOccupied(node))
                values[at++] = node.value;
        }
    }

    void AddEdge(int from, int to)
    {
        if (!ValidIndex(from) || !ValidIndex(to))
            return;
        Append(m_nodes[static_cast<std::uint32_t>(from)].adjacency, to);
        if (m_directed)
            Append(m_nodes[static_cast<std::uint32_t>(to)].incoming, from);
        else
            Append(m_nodes[static_cast<std::uint32_t>(to)].adjacency, from);
    }

    // Removes the first `to` from `from`'s list (reported when absent); undirected, also
    // the first `from` from `to`'s list.
    void RemoveEdge(int from, int to)
    {
        if (!ValidIndex(from) || !ValidIndex(to))
            return;
        Node& source = m_nodes[static_cast<std::uint32_t>(from)];
        if (!source.Contains(to)) {
            GEN_FAIL();
            return;
        }
        source.RemoveAdjacent(to);
        if (m_directed)
            ForgetSource(m_nodes[static_cast<std::uint32_t>(to)], from);
        else
            m_nodes[static_cast<std::uint32_t>(to)].RemoveAdjacent(from);
    }

    bool HasEdge(int from, int to) const
    {
        if (!ValidIndex(from) || !ValidIndex(to))
            return false;
        const Node& source = m_nodes[static_cast<std::uint32_t>(from)];
        const Node& target = m_nodes[static_cast<std::uint32_t>(to)];
        if (m_directed) {
            // Either end knows the edge; the shorter list answers sooner.
            if (target.incoming.GetCount() < source.adjacency.GetCount())
                return std::find(target.incoming.begin(), target.incoming.end(), from) != target.incoming.end();
            return source.Contains(to);
        }
        return source.Contains(to) || target.Contains(from);
    }

    // Removes every edge that leaves the node, as RemoveEdge would one by one.
    void RemoveEdgesFrom(int index)
    {
        if (!ValidIndex(index))
            return;
        Node& node = m_nodes[static_cast<std::uint32_t>(index)];
        if (m_directed) {
            // Each target forgets one edge from here; the list then empties at once, so a
            // node with many dependents costs no search of its own list per edge.
            for (const int neighbour : node.adjacency) {
                if (ValidIndex(neighbour))
                    ForgetSource(m_nodes[static_cast<std::uint32_t>(neighbour)], index);
            }
            node.adjacency.Truncate(0);
            return;
        }
        // Taken from the end one at a time: an undirected loop is listed twice in this
        // very list, and its other end's removal shortens the list under the walk.
        while (node.adjacency.GetCount() > 0) {
            const int neighbour = node.adjacency[node.adjacency.GetCount() - 1];
            node.RemoveAdjacent(neighbour);
            if (!ValidIndex(neighbour))
                continue;
            Node& other = m_nodes[static_cast<std::uint32_t>(neighbour)];
            if (m_directed)
                ForgetSource(other, index);
            else
                other.RemoveAdjacent(index);
        }
    }

    // The values of the node's neighbours in list order.
    void GetNeighbourValues(int index, TVector<T>& values) const
    {
        values.Resize(0);
        if (!ValidIndex(index))
            return;
        const TGraphIndexList& adjacency = m_nodes[static_cast<std::uint32_t>(index)].adjacency;
        if (!values.Resize(adjacency.GetCount()))
            return;
        for (std::uint32_t k = 0; k < adjacency.GetCount(); ++k)
            values[k] = m_nodes[static_cast<std::uint32_t>(adjacency[k])].value;
    }

    // Appends the values of the node's neighbours in list order to `values` (anything
    // with push_back), leaving what it held before.
    template <typename Container>
    void AppendNeighbourValues(int index, Container& values) const
    {
        if (!ValidIndex(index))
            return;
        for (const int neighbour : m_nodes[static_cast<std::uint32_t>(index)].adjacency)
            values.push_back(m_nodes[static_cast<std::uint32_t>(neighbour)].value);
    }
    // Moves the first free slot forward past occupied slots.
    void AdvanceFirstFree()
    {
        while (m_firstFree < m_nodes.GetCount() && IsOccupied(m_nodes[m_firstFree]))
            ++m_firstFree;
    }

    // Resizes the slot table keeping the first min(count, n) nodes with their lists.
    bool ResizeNodes(std::uint32_t n)
    {
        if (!m_nodes.Resize(n))
            return false;
        m_firstFree = std::min(m_firstFree, n);
        return true;
    }

    std::uint32_t GetSlotCount() const { return m_nodes.GetCount(); }

    // The constraint engine's names of the same operations.
    int IndexOf(const T& value) const { return FindNode(value); }
    void GetSuccessors(int index, TVector<T>& values) const { GetNeighbourValues(index, values); }
    void GetNodes(TVector<T>& values) const { GetNodeValues(values); }

private:
    bool IsOccupied(const Node& node) const { return !(node.value == m_emptyValue); }
    bool ValidIndex(int index) const
    {
        return GEN_CHECK(index >= 0 && static_cast<std::uint32_t>(index) < m_nodes.GetCount());
    }
    // Drops one record of an edge from `source` into `node`; the order of the records does not matter.
    static void ForgetSource(Node& node, int source)
    {
        TGraphIndexList& list = node.incoming;
        int* found = std::find(list.begin(), list.end(), source);
        if (found == list.end())
            return;
        *found = list[list.GetCount() - 1];
        list.Truncate(list.GetCount() - 1);
    }
    static void Append(TGraphIndexList& list, int index)
    {
        if (GEN_CHECK(list.Resize(list.GetCount() + 1)))
            list[list.GetCount() - 1] = index;
    }

    bool m_directed;
    std::uint32_t m_firstFree = 0;
    T m_emptyValue;
    TVector<Node> m_nodes;
};
