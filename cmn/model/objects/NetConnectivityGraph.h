#pragma once

#include <cstdint>
#include <vector>

class DesignContext;
class DrawObj;

namespace model {
class ConnectivityNet;
class DrawPort;
}

// Which objects of one net touch each other. The graph keeps every object's
// connection list symmetric, gives each object entering the net a new group number,
// and marks objects added or cut off while it tracks changes, so that the net's
// from-to lines can be brought up to date. Finding which objects touch, and bringing
// the graph up to date, is the subclass's.
class NetConnectivityGraph {
public:
    // Connectivity marks of an object.
    static constexpr std::uint8_t kAddedMark = 0x04;
    static constexpr std::uint8_t kLostConnectionMark = 0x08;

    explicit NetConnectivityGraph(model::ConnectivityNet* net) : net(net) {}
    NetConnectivityGraph(const NetConnectivityGraph&) = delete;
    NetConnectivityGraph& operator=(const NetConnectivityGraph&) = delete;

    // Appends to out every object of the net that touches obj.
    virtual void FindConnected(DrawObj* obj, std::vector<DrawObj*>& out) = 0;
    virtual bool Touches(DrawObj* a, DrawObj* b) = 0;
    virtual ~NetConnectivityGraph() = default;
    // Brings the graph up to date; what it draws goes to the port.
    virtual void Update(model::DrawPort* port) = 0;
    // Connects a new object of the net with every object touching it, under a new group
    // number.
    virtual void AddObject(DrawObj* obj);
    // Cuts every connection of obj, last first.
    virtual void RemoveObject(DrawObj* obj);
    // Appends obj's connection list to out.
    virtual void AppendConnected(DrawObj* obj, std::vector<DrawObj*>& out);

    // The design the graph's net belongs to; null for a graph of no design.
    virtual DesignContext* GetDesign() const { return nullptr; }
    // Off while busy and while the undo manager of the graph's own design replays a step.
    bool MayUpdate() const;
    // Enters each in the other's list; a pair already connected is listed again.
    void Connect(DrawObj* a, DrawObj* b);
    // Removes one entry of each from the other's list.
    void Disconnect(DrawObj* a, DrawObj* b);
    bool IsConnected(DrawObj* a, DrawObj* b) const;

    bool busy = false;
    bool addedDirty = false;
    bool removedDirty = false;
    model::ConnectivityNet* net;
    bool changed = false;
};
