#include "cmn/model/objects/ConnectedObjects.h"

#include "gen/GenAssert.h"

#include <algorithm>

void ConnectedObjects::Add(DrawObj* obj)
{
    if (!GEN_CHECK(obj))
        return;
    objects.push_back(obj);
}

void ConnectedObjects::Remove(DrawObj* obj)
{
    const auto found = std::find(objects.begin(), objects.end(), obj);
    if (!GEN_CHECK(found != objects.end()))
        return;
    objects.erase(found);
}
