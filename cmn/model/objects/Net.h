#pragma once

#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/LayerRulesMgr.h"
#include "cmn/model/objects/SetObj.h"
#include "cmn/model/objects/VaskoIter.h"
#include "gen/GenPoint.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

class DesignContext;
class NetConnectivityGraph;
class NetMgr;
class RptWritr;
class VaskoCollection;

// A cursor over one sort of the members of a net's chain: nodes (IsNetNode) or
// connections (the others). Items are DrawObj pointers. The cursor follows the chain
// links, so a member taken out of the net under it ends the walk.
class VaskoIterNetMember : public VaskoIter {
public:
    // Walks from the start back to the head, then forward to the first member wanted.
    bool First(void** item) override;
    bool Next(void** item) override;
    bool Prev(void** item) override;
    // Walks to the tail, then back to the last member wanted.
    bool Last(void** item) override;
    bool Current(void** item) override;
    // Puts the cursor back on the start member.
    virtual void Reset() { m_current = m_start; }
    void Rewind() override { Reset(); }

    // Starts (and restarts) the cursor at member.
    void SetStart(DrawObj* member)
    {
        m_start = member;
        m_current = member;
    }

    // The walks of First and Next, for a net's own cursors: the first member of the sort
    // in the chain of start, and the next one after member; null when there is none.
    static DrawObj* FirstOfSort(DrawObj* start, bool nodes);
    static DrawObj* NextOfSort(const DrawObj* member, bool nodes);

protected:
    VaskoIterNetMember(DrawObj* start, bool nodes) : m_current(start), m_start(start), m_nodes(nodes) {}

private:
    bool Wanted(const DrawObj* member) const;
    bool Land(DrawObj* member, void** item);

    DrawObj* m_current;
    DrawObj* m_start;
    bool m_nodes;
};

class VaskoIterNetNode : public VaskoIterNetMember {
public:
    explicit VaskoIterNetNode(DrawObj* start = nullptr) : VaskoIterNetMember(start, true) {}
};

class VaskoIterNetObject : public VaskoIterNetMember {
public:
    explicit VaskoIterNetObject(DrawObj* start = nullptr) : VaskoIterNetMember(start, false) {}
};

// The objects that are electrically one: its nodes (pads, vias, temporary nodes) and
// its connections (lines, arcs, copper polygons ...), one doubly linked chain through
// the members' net links, newest first. The net owns none of its members except its
// temporary nodes; the members' owners (the layers' locators) take them out of the net
// before they delete them. It also carries its attributes, per-layer rules and
// net-class id. Names are stored upper case, at most 30 characters.
//
// The application derives its own net, which owns a connectivity graph and keeps it up
// to date, and draws the from-to lines.
class Net : public SetObj {
public:
    static constexpr int kMaxNameLength = 30;

    explicit Net(short id);
    // Deletes the temporary nodes still in the chain and unlinks every other member.
    ~Net() override;
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    // Upper-cases a copy; false (name unchanged) when it is longer than 30 characters.
    bool SetName(const char* name) override;
    // Reads the net after its header record (type 34) was read.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // A net with id 0, this one's name, attributes and layer rules, and no members;
    // null when the copy fails.
    Net* Clone() override;
    int GetMaxNameLength() const override { return kMaxNameLength + 1; }

    virtual bool ReservedNodeQuery(int, int);
    // The component and pin a node stands for; the base knows none (0).
    virtual int GetNodeComponentName(DrawObj* node, char* buffer, int length);
    virtual int GetNodePinName(DrawObj* node, char* buffer, int length);
    virtual bool AddNode(DrawObj* obj);
    virtual bool AttachNode(DrawObj* obj);
    // Removes and deletes the temporary node of the component and pin (ignoring case).
    virtual bool RemoveTempNode(const char* component, const char* pin);
    virtual bool RemoveNode(DrawObj* obj, int, int);
    virtual bool DetachNode(DrawObj* obj, int a, int b);
    // Takes lines, arcs, polygons and the like that already carry this net's id.
    virtual bool AddConnection(DrawObj* obj);
    // Unlinks; the object keeps its net id (the caller clears it when it leaves for good).
    virtual bool RemoveConnection(DrawObj* obj, int);
    // Brings the connectivity graph up to date; the base has none. Lines it makes are
    // drawn on the port while the port is in a drawing bracket.
    virtual void Update(int mode, model::DrawPort* port);
    // The net manager's consistency check; a plain net has nothing to report.
    virtual bool ReservedNetQuery(int);
    // Update(1, port).
    virtual bool UpdateAll(model::DrawPort* port);
    // Has the select tool select every connection not yet selected.
    virtual int SelectConnections();
    virtual bool IsEmpty() const;
    virtual GenPoint GetReferencePoint(int, int);
    // Draws or erases the net's lines that follow a drag, on the port given.
    virtual void EndFeedbackErase(DrawObj* obj, model::DrawPort* port);
    virtual void BeginFeedbackErase(DrawObj* obj, model::DrawPort* port);
    virtual bool SwapPad(DrawObj* obj, DrawObj* other, int);
    // Told by the net manager when a member moved, rotated, flipped or was mirrored.
    virtual bool OnObjectMoved(DrawObj* obj, int, int);
    virtual bool OnObjectMoveCommitted(DrawObj* obj, int, int);
    virtual bool OnObjectMoveTracked(DrawObj* obj, int, int);
    virtual bool OnObjectRotated(DrawObj* obj, int, int);
    virtual bool OnObjectFlipped(DrawObj* obj, int);
    virtual bool OnObjectMirrored(DrawObj* obj, int);
    // Not supported by a net: each reports the call.
    virtual void ReservedNetOp1(int);
    virtual int ReservedNetOp2();
    virtual bool ReservedNetOp3();
    virtual void ReservedNetOp4();
    // The node lines, then the attributes (origin attributeOrigin), then the layer
    // rules; skipFlagged leaves out nodes the select tool has marked.
    virtual bool WriteReport(RptWritr* writer, const GenPoint* attributeOrigin, int rulesArgument, bool skipFlagged);
    // Sets every member's highlight, redrawing those on typed layers (an application's
    // net draws them at once on the port).
    virtual bool SetHighlight(std::uint8_t value, model::DrawPort* port);

    // Adds a temporary node standing for the component's pin.
    bool AddTempNode(const char* component, const char* pin);
    // Independent cursors from the head; null when the net has no member of the sort.
    std::unique_ptr<VaskoIterNetNode> CreateNodeIterator() const;
    std::unique_ptr<VaskoIterNetObject> CreateConnectionIterator() const;
    // The built-in cursors; SelectConnections, SetHighlight and WriteReport use them too.
    DrawObj* GetFirstNode();
    DrawObj* GetNextNode();
    DrawObj* GetFirstConnection();
    DrawObj* GetNextConnection();

    // Adds every attribute, in order, to the list.
    void ForEachAttr(VaskoCollection* list);
    bool IsConnectivityDirty() const;
    void UpdateConnectivity(model::DrawPort* port);
    // The "RIPUP" attribute: 1 yes, 0 no, 255 not set.
    int GetRipup() const;
    // The attribute's value as a length in application units; false when there is no
    // such attribute, or its text is not a length or is negative.
    bool GetAttrLength(int nameId, int* out) const;
    bool GetAttrLengthByName(const char* name, int* out) const;
    // Edit the attributes (all of them, or the named one) and record the changes.
    bool EditAttrsInSheet(platform::WindowHandle parent, const char* title);
    bool EditAttrDialog(platform::WindowHandle parent, const char* attrName);
    // Gives other (which must have no members and no name) this net's id, name,
    // attributes and layer rules. Members stay in this net alone: an object is in one
    // chain at a time.
    bool CopyTo(Net* other) const;

    void SetNetClassId(int id);
    int GetNetClassId() const { return m_netClassId; }
    int GetNodeCount() const { return m_nodeCount; }
    int GetConnectionCount() const { return m_connectionCount; }
    DrawObj* GetFirstMember() const { return m_firstMember; }
    // Counts every link into and unlink from the member chain, so that whoever keeps
    // something derived from the chain can tell that it changed behind its back.
    std::uint32_t GetChainChangeCount() const { return m_chainChanges; }
    AttrMgr* GetAttrMgr() { return &m_attributes; }
    const AttrMgr* GetAttrMgr() const { return &m_attributes; }
    LayerRulesMgr* GetLayerRules() { return &m_layerRules; }
    const LayerRulesMgr* GetLayerRules() const { return &m_layerRules; }
    // Set by the application's net, which owns it; null in a plain net.
    NetConnectivityGraph* GetConnectivityGraph() const { return m_graph; }
    // The manager that holds the net, set as it files the net and cleared as it lets the
    // net go; null for a net of no manager. The net's design is its manager's: it selects
    // its connections with that design's select tool and records its changes there.
    void SetNetMgr(NetMgr* nets) { m_nets = nets; }
    NetMgr* GetNetMgr() const { return m_nets; }
    DesignContext* GetDesign() const;

protected:
    void SetConnectivityGraph(NetConnectivityGraph* graph) { m_graph = graph; }

private:
    void LinkAtHead(DrawObj* obj);
    void Unlink(DrawObj* obj);
    // Runs an attribute editor on the attributes and records what it changed.
    template <typename Edit>
    bool EditAttrs(Edit edit);
    bool RecordAttrChanges(const AttrMgr& before);
    bool WriteNodeCheck();
    bool HasLayerRules() const;
    bool FindAttrLength(const Attr* attr, int* out) const;

    DrawObj* m_firstMember = nullptr;
    std::int32_t m_nodeCount = 0;
    std::int32_t m_connectionCount = 0;
    std::int32_t m_netClassId = 0;
    std::uint32_t m_chainChanges = 0;
    // Where GetNextNode and GetNextConnection go on from; null at the end.
    DrawObj* m_nodeAt = nullptr;
    DrawObj* m_connectionAt = nullptr;
    NetConnectivityGraph* m_graph = nullptr;
    NetMgr* m_nets = nullptr;
    AttrMgr m_attributes;
    LayerRulesMgr m_layerRules;
};

// Stands in a net for a component pin that has no placed pad: only the component and
// pin names, no geometry.
class TempNode : public DrawObj {
public:
    TempNode();
    ~TempNode() override = default;
    TempNode(const TempNode&) = delete;
    TempNode& operator=(const TempNode&) = delete;

    // False when the node already has either name.
    bool SetNames(const char* component, const char* pin);
    // The name cut to length - 1 characters; an empty text and 0 when there is none.
    int GetComponentName(char* buffer, int length) const;
    int GetPinName(char* buffer, int length) const;
    // Component names, then pin names, ignoring case.
    static int CompareTempNodes(const TempNode* a, const TempNode* b);

    bool Write(FileObj*) override { return false; }
    bool IsNetNode() const override { return true; }
    void SelectIfMatching(const DrawObj*) override {}
    void SetSelected(bool) override {}
    void ComputeBoundingBox() override {}
    bool IntersectsRect(const GenRect*) override { return false; }
    bool HitTest(const GenPoint*) override { return false; }
    DrawObj* Clone() override { return nullptr; }
    void Draw(model::DrawPort*, int, std::uint32_t) override {}
    void Erase(model::DrawPort*) override {}
    bool BeginPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool TrackPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool EndPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool BeginMove(const GenPoint*, DrawObj*, const GenRect*) override { return false; }
    bool TrackMove(int, const GenPoint*, const GenRect*) override { return false; }
    bool EndMove(int, const GenPoint*, const GenRect*) override { return false; }
    bool MoveBy(const GenPoint*, const GenRect*) override { return false; }
    bool Rotate(int, const GenPoint*, const GenRect*) override { return false; }
    bool Rotate90(const GenPoint*, const GenRect*) override { return false; }
    bool ApplyProperties(const DrawObj*) override { return false; }

private:
    std::unique_ptr<char[]> m_component;
    std::unique_ptr<char[]> m_pin;
};
