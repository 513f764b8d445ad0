#pragma once

#include "cmn/model/objects/Attr.h"

namespace modeltest {

// A new attribute of the name and value in the design's first text style; the list it is
// added to owns it.
inline Attr* NewAttr(const char* name, const char* value)
{
    Attr* attr = Attr::AttrWithStyle(0);
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

}  // namespace modeltest
