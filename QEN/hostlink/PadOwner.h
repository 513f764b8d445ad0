#pragma once

namespace hostlink {

// What a pad asks of the placed component whose graphics hold it: the definition it is an
// instance of, which maps the pad to its pin.
class PadOwner {
public:
    virtual ~PadOwner() = default;
    // The id of the component definition in the design's component set.
    virtual int GetComponentId() const = 0;
};

}  // namespace hostlink
