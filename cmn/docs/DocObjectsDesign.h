#pragma once

#include "platform/CString.h"

class DrawCollection;
class DrawObj;
class FileObj;

namespace docs {

// What the documentation objects ask of the design document beyond the model's
// managers: the design reads the member objects of a collection, and supplies named
// title blocks. The design document implements it; the documentation objects find it
// behind the active design (DesignContext::GetActive) and do without it when the
// active design is none.
class DocObjectsDesign {
public:
    virtual ~DocObjectsDesign() = default;

    // Reads the next member of a collection from the store: true with *out set to a new
    // object (the caller owns it), true with *out null at the end of the list, false
    // when the member cannot be read.
    virtual bool ReadObject(FileObj* store, DrawObj** out) = 0;
    // The title block of that name: 0 with *out a new collection (the caller owns it),
    // any other status when there is none.
    virtual int GetTitleBlock(const char* name, int argument, DrawCollection** out) = 0;
    // The design's GUID in registry form.
    virtual CString GetGuidText() = 0;

    // The active design's, or null.
    static DocObjectsDesign* GetActive();

protected:
    DocObjectsDesign() = default;
    DocObjectsDesign(const DocObjectsDesign&) = default;
    DocObjectsDesign& operator=(const DocObjectsDesign&) = default;
};

}  // namespace docs
