#pragma once

#include "cmn/model/objects/DesignContext.h"

#include <vector>

class DrawObj;
class StyleMgr;

namespace docs {

// What a text style asks of the active design about the objects that may use it, and
// what the design does once a style changed. The active design answers it when it
// implements it; without it no object uses a style.
class TextStyleDesign {
public:
    virtual ~TextStyleDesign() = default;

    // The design's text styles.
    virtual StyleMgr* GetStyleMgr() = 0;

    // The environment's prototype of new texts, or null.
    virtual DrawObj* GetDefaultTextObject() = 0;
    // The design's title sheet, or null.
    virtual DrawObj* GetTitleSheet() = 0;
    // The design's layers in the layer manager's order: each layer's title sheet (or
    // null) and the objects of its spatial index.
    virtual int GetLayerCount() = 0;
    virtual DrawObj* GetLayerTitleSheet(int layer) = 0;
    virtual std::vector<DrawObj*> GetLayerObjects(int layer) = 0;
    // The net manager takes an object out of its layer's spatial index and puts it back;
    // false when it cannot.
    virtual bool RemoveFromIndex(DrawObj* obj) = 0;
    virtual bool AddToIndex(DrawObj* obj) = 0;
    virtual bool RebuildLayerIndex(int layer) = 0;
    // The select tool drops its whole selection.
    virtual void ClearSelection() = 0;
    // Tables, diagrams and fields of every layer are generated anew.
    virtual void RegenerateDocumentObjects() = 0;
    virtual void RedrawAllViews() = 0;

    // The active design in this role, or null.
    static TextStyleDesign* GetActive() { return dynamic_cast<TextStyleDesign*>(DesignContext::GetActive()); }

protected:
    TextStyleDesign() = default;
    TextStyleDesign(const TextStyleDesign&) = default;
    TextStyleDesign& operator=(const TextStyleDesign&) = default;
};

}  // namespace docs
