#pragma once

#include "cmn/model/objects/DesignContext.h"

namespace tools {

// A point object that carries a type: the documentation objects' information point.
class TypedPoint {
public:
    virtual ~TypedPoint() = default;
    // Stores a known type and answers true; any other value is refused.
    virtual bool SetType(int value) = 0;

protected:
    TypedPoint() = default;
    TypedPoint(const TypedPoint&) = default;
    TypedPoint& operator=(const TypedPoint&) = default;
};

// A design that regenerates its documentation objects (tables, diagrams and fields).
// The design document implements it.
class DocumentRegeneration {
public:
    virtual ~DocumentRegeneration() = default;
    // Of the selection only, or of every layer; with ask the user may cancel first.
    virtual bool RegenerateDocumentObjects(bool selectionOnly, bool ask) = 0;

    // The active design's, or null.
    static DocumentRegeneration* GetActive()
    {
        return dynamic_cast<DocumentRegeneration*>(DesignContext::GetActive());
    }

protected:
    DocumentRegeneration() = default;
    DocumentRegeneration(const DocumentRegeneration&) = default;
    DocumentRegeneration& operator=(const DocumentRegeneration&) = default;
};

}  // namespace tools
