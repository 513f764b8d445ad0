#pragma once

#include "cmn/model/objects/VaskoIter.h"

#include <vector>

class Layer;

// An iterator over a layer manager's layers; items are Layer pointers.
class VaskoLayerIterator : public model::IndexIter {
public:
    // The layer list is not owned and must outlive the iterator.
    explicit VaskoLayerIterator(const std::vector<Layer*>* layers) : m_layers(layers) {}

protected:
    int Count() const override { return m_layers ? static_cast<int>(m_layers->size()) : 0; }
    void* EntryAt(int index) const override { return (*m_layers)[static_cast<std::size_t>(index)]; }

private:
    const std::vector<Layer*>* m_layers;
};
