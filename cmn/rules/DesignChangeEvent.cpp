/*
 * Replaces a null name with an empty string, so handlers need no null check.
 */
#include "cmn/rules/DesignChangeEvent.h"

#include "gen/GenAssert.h"

const char* DesignChangeEvent::HandedName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return "";
    return name;
}
