#pragma once

// The members of collections, read as the application's design reads them.

#include "cmn/core/FileObj.h"
#include "cmn/docs/DrawMetaFile.h"
#include "cmn/docs/Field.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/VaskoText.h"

#include <memory>

namespace docstest {

// Reads the next member from `store` into `*out`: a text, a field or a line, and a
// detail's picture when `pictures` is set. At the end-of-list record `*out` is null and
// the read succeeds; any other record, or a member that does not read, fails.
inline bool ReadCollectionMember(FileObj* store, DrawObj** out, bool pictures = false)
{
    *out = nullptr;
    if (!store->ReadRecord(FileObj::kAnyRecord))
        return false;
    std::unique_ptr<DrawObj> obj;
    switch (store->recordType) {
    case FileObj::kEndOfList:
        return true;
    case VaskoObj::kRecordText:
        obj = std::make_unique<VaskoText>();
        break;
    case VaskoObj::kRecordField:
        obj = std::make_unique<Field>();
        break;
    case VaskoObj::kRecordLine:
        obj = std::make_unique<Line>(0, 0);
        break;
    case DrawMetaFile::kRecordType:
        if (!pictures)
            return false;
        obj = std::make_unique<DrawMetaFile>();
        break;
    default:
        return false;
    }
    if (!obj->Read(store))
        return false;
    *out = obj.release();
    return true;
}

}  // namespace docstest
