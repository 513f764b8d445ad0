#pragma once

#include "QEN/hostlink/QenLayer.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/hostlink/QenNetMgr.h"
#include "cmn/tools/UndoMgr.h"

// Layers 0 (from-to lines) and 1 (placed components) with their locators, over a square
// workspace of the given extent.
class SignalLayerMgr : public QenLayerMgr {
public:
    explicit SignalLayerMgr(int extent)
    {
        initialised = true;
        workspaceExtent = GenRect(0, 0, extent, extent);
        for (int id : {0, 1}) {
            auto* layer = new QenLayer(QenLayer::kSignal, id != 0, id);
            layer->CreateLocatorAndName(&workspaceExtent, "", DesignContext::GetActive());
            AddLayer(layer);
        }
    }
};

// Deletes every net of the manager. Nets hold no member when they go: every pad and line
// leaves its net first, and the undo records that name them are dropped.
inline void DeleteEmptiedNets(QenNetMgr& nets)
{
    for (SetObj* set = nets.GetFirst(); set; set = nets.GetNext()) {
        auto* net = static_cast<QenNet*>(set);
        while (DrawObj* member = net->GetFirstMember()) {
            if (member->IsNetNode())
                net->Net::RemoveNode(member, 0, 1);
            else
                net->Net::RemoveConnection(member, 0);
        }
    }
    nets.GetUndoRecorder()->Clear();
    nets.DeleteAll(false);
}
