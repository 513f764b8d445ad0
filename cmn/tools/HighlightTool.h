#pragma once

class DrawObj;
class HighlightTopicObj;
class Net;
class NetClass;
class VaskoCollection;
namespace model {
class DrawPort;
class WorkProgress;
}

// Lights objects, nets and net classes of the active design in a highlight colour, or puts
// them out, and tells the cross-probe topic (when one is given) what changed, so that the
// partner editor follows. A colour is a highlight index: 0 none, else the display palette's
// index plus 1. Every operation draws on the port the tool was made with, inside a draw
// bracket of its own; null arguments are reported and answer false.
class HighlightTool {
public:
    // Nets gathered while a collection is lit, announced once each.
    static constexpr int kNetSetBuckets = 199;

    // The port of the caller: a tool's own; a command, a dialog or the partner editor,
    // which have no view at hand, take the active view's. Null draws nothing.
    explicit HighlightTool(model::DrawPort* port) : port(port) {}
    virtual ~HighlightTool() = default;

    // Every object of the collection, then (with a topic) each object and each net the
    // objects belong to, each net once. With a progress each object recoloured is a step;
    // a stop leaves the objects recoloured so far, and the topic hears of those and their
    // nets only.
    bool SetCollectionHighlight(VaskoCollection* objects, int colour, HighlightTopicObj* topic,
                                model::WorkProgress* progress = nullptr);
    void HighlightNet(VaskoCollection* objects, HighlightTopicObj* topic, model::WorkProgress* progress = nullptr);
    void UnhighlightNet(VaskoCollection* objects, HighlightTopicObj* topic, model::WorkProgress* progress = nullptr);

    // One object; with a topic it is announced, and so is the net it belongs to.
    bool SetObjectHighlight(DrawObj* object, int colour, HighlightTopicObj* topic);
    bool HighlightObject(DrawObj* object, HighlightTopicObj* topic);
    bool UnhighlightObject(DrawObj* object, HighlightTopicObj* topic);

    // A net with all its nodes and connections.
    bool SetDeepHighlight(Net* net, int colour, HighlightTopicObj* topic);
    bool HighlightDeep(Net* net, HighlightTopicObj* topic);
    bool UnhighlightDeep(Net* net, HighlightTopicObj* topic);

    // Every member net, in order, stopping at the first that refuses.
    bool SetNetClassHighlight(NetClass* netClass, int colour, HighlightTopicObj* topic);
    bool HighlightNetClass(NetClass* netClass, HighlightTopicObj* topic);
    bool UnhighlightNetClass(NetClass* netClass, HighlightTopicObj* topic);

    // Puts out every lit object on every layer; with a topic the partner is told once.
    bool ClearAllHighlights(HighlightTopicObj* topic);

    // The display manager's highlight colour; 0 (reported) without a display manager.
    static int HighlightColour();

private:
    model::DrawPort* port;
};
