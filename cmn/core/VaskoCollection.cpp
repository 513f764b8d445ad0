/*
 * Turns the cursor moves into calls that return the item directly, with null for a failed move.
 */
#include "cmn/core/VaskoCollection.h"

void* VaskoCollection::GetFirst(VaskoCollection& collection)
{
    void* item = nullptr;
    return collection.MoveFirst(&item) ? item : nullptr;
}

void* VaskoCollection::GetNext(VaskoCollection& collection)
{
    void* item = nullptr;
    return collection.MoveNext(&item) ? item : nullptr;
}
