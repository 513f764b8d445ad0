#pragma once

#include <cstdint>

class DrawObj;
class NetConnectivityGraph;
class GenPoint;

namespace model {

// A net as its connectivity graph and its from-to line computation see it: the owner
// of the group numbers handed to the net's objects, and the receiver of the from-to
// lines that join the net's separate parts.
class ConnectivityNet {
public:
    virtual ~ConnectivityNet() = default;

    // Advances the net's connectivity group counter by one and answers the new value.
    virtual std::int32_t NextConnectivityGroup() = 0;
    // The net's name cut to length - 1 characters; answers the length copied.
    virtual int GetNetName(char* buffer, int length) = 0;
    // The point at which obj joins the net's from-to lines; false when the net has none.
    virtual bool GetConnectionPoint(DrawObj*, GenPoint*) { return false; }
    // Adds a from-to line between the two points to the net.
    virtual void CreateFromTo(int, int, int, int) {}

protected:
    ConnectivityNet() = default;
    ConnectivityNet(const ConnectivityNet&) = default;
    ConnectivityNet& operator=(const ConnectivityNet&) = default;
};

}  // namespace model
