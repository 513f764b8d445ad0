#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <memory>
#include <new>

namespace hostlink {

// Adds the attribute to the list (made on first use) unless one of the same name is
// there already, the names compared with or without case. False when it is refused or
// memory runs out; the caller keeps a refused attribute.
inline bool AddNamedAttribute(std::unique_ptr<AttrMgr>& list, Attr* attr, bool ignoreCase)
{
    if (!GEN_CHECK(attr != nullptr))
        return false;
    if (!list) {
        list.reset(new (std::nothrow) AttrMgr);
        if (!list)
            return false;
    }
    AString name;
    attr->GetNameString(&name);
    for (Attr* held : list->Items()) {
        AString heldName;
        held->GetNameString(&heldName);
        const int order = ignoreCase ? GenStrCompareNoCase(heldName.GetString(), name.GetString())
                                     : std::strcmp(heldName.GetString(), name.GetString());
        if (order == 0)
            return false;
    }
    return list->Add(attr);
}

}  // namespace hostlink
