#include "cmn/rules/NoticeEvents.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RoomEvents.h"
#include "cmn/rules/SelectionEvents.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ObserverMgrTest, Placeholder)
{
    ObserverMgr mgr;
    Attr attr;
    mgr.PostEvent(new RoomAddEvent("R1"));
    mgr.PostEvent(new RoomAttrAddedEvent("R1", attr));
    std::unique_ptr<DesignChangeEvent> clone(RoomAttrModifiedEvent("R", attr).Clone());
    mgr.PostEvent(new ObjectSelectionChangedEvent(nullptr));
    mgr.PostEvent(new AllObjectSelectionChangedEvent(true));
    mgr.PostEvent(new DesignClearedEvent());
    mgr.FlushEvents();
}
