/*
 * Marks the object as a layer; destruction resets locator before titleSheet.
 */
#include "cmn/model/Layer.h"

Layer::Layer(int id, int type) : id(id), type(static_cast<std::uint8_t>(type))
{
    kind = kLayer;
}

Layer::~Layer()
{
    locator.reset();
    titleSheet.reset();
}
