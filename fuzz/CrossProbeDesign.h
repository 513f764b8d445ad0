#pragma once

#include "QEN/hostlink/QenNet.h"
#include "cmn/framework/DisplayMgr.h"
#include "cmn/model/objects/DesignContext.h"
#include "QEN/hostlink/QenLayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

namespace fuzz {

// The design the cross-probe fuzz programs light nets in: it holds the net "GND" and is
// the active design, with the program's display colours, while the object lives.
class CrossProbeDesign {
public:
    CrossProbeDesign()
    {
        nets.Init(NetMgr::kNetBuckets, false);
        auto* gnd = new QenNet(1);
        gnd->SetName("GND");
        if (!nets.Add(gnd))
            delete gnd;
        design.nets = &nets;
        design.layers = &layers;
        testsupport::SetActiveDesign(&design);
        DisplayMgr::SetInstance(&display);
    }
    ~CrossProbeDesign()
    {
        DisplayMgr::SetInstance(nullptr);
        testsupport::SetActiveDesign(nullptr);
    }
    CrossProbeDesign(const CrossProbeDesign&) = delete;
    CrossProbeDesign& operator=(const CrossProbeDesign&) = delete;

private:
    NetMgr nets;
    QenLayerMgr layers;
    testsupport::FakeDesign design;
    // The colours highlights take.
    DisplayMgr display;
};

}  // namespace fuzz
