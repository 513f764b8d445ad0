#pragma once

#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"

#include <gtest/gtest.h>

// Nets and net classes a test adds to a design's managers by name.
namespace ecotest {

// A net class under the manager's next free id.
inline NetClass* AddNamedClass(NetClassMgr& classes, const char* name)
{
    auto* added = new NetClass(classes.GetFreeId());
    EXPECT_TRUE(added->SetName(name));
    EXPECT_TRUE(classes.Add(added));
    return added;
}

// A net under the manager's next free id.
inline Net* AddNamedNet(NetMgr& nets, const char* name)
{
    Net* net = nets.CreateNet();
    net->id = nets.GetFreeId();
    EXPECT_TRUE(net->SetName(name));
    EXPECT_TRUE(nets.Add(net));
    return net;
}

}  // namespace ecotest
