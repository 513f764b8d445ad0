#pragma once

#include "cmn/model/objects/SetObj.h"

#include <array>
#include <cstdint>
#include <memory>

// One shape of a pad style on one side, shared by every style with the same shape: its set
// name is made of the shape type and size. The host's shape code decides the figure a pad
// draws (see QenPad).
class PadShapeObj : public SetObj {
public:
    // The ten words of the shape description the load builds.
    using Descriptor = std::array<std::int32_t, 10>;
    // The shape code of a side that has no shape.
    static constexpr int kNoShape = -1;

    explicit PadShapeObj(short id);
    ~PadShapeObj() override;
    PadShapeObj(const PadShapeObj&) = delete;
    PadShapeObj& operator=(const PadShapeObj&) = delete;

    // Takes the description over.
    void SetDescriptor(std::unique_ptr<Descriptor> description) { descriptor = std::move(description); }
    const Descriptor* GetDescriptor() const { return descriptor.get(); }

    std::unique_ptr<Descriptor> descriptor;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t shapeType = kNoShape;
};
