#pragma once

#include "cmn/framework/EventRecordMgr.h"

// QEN's event-record manager: the framework's, with none of the application's own
// steps around a recording (each answers false).
class QenEventRecordMgr : public EventRecordMgr {
public:
    explicit QenEventRecordMgr(EventRecordSite& site) : EventRecordMgr(site) {}

    bool OnRecordingStarted() override { return false; }
    bool OnRecordingAccepted() override { return false; }
    bool OnRecordingEnded() override { return false; }
};
