#pragma once

#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/TitleSheet.h"
#include "cmn/core/VaskoObj.h"

#include <cstdint>
#include <memory>

class DesignContext;

// One layer of a design: its id (1 to 999, unique in the design), its type, the
// spatial locator of the objects on it and its title sheet. The application derives
// its own layers, which name themselves and read and write their records.
class Layer : public VaskoObj {
public:
    Layer(int id, int type);
    // Deletes the locator, and with it every object on the layer, then the title sheet.
    ~Layer() override;

    // Creates the layer's locator over the workspace extent, once, for the design the layer
    // belongs to (null: of none), whose objects it then holds. A second call is reported and
    // keeps the locator there, with its objects and its design (false).
    bool CreateLocator(const GenRect* extent, DesignContext* owner);

    bool locatorCreated = false;
    // Clear while the layer is not displayed: its objects cannot be selected.
    std::uint8_t displayed = 1;
    std::int32_t id;
    // 0 when the layer has no type.
    std::uint8_t type;
    // The field set whose values the fields on this layer show.
    std::int32_t fieldSet = 0;
    std::unique_ptr<TitleSheet> titleSheet;
    std::unique_ptr<Locator> locator;
    // The design the layer belongs to, set as its locator is made; null for a layer of no
    // design.
    DesignContext* design = nullptr;
};
