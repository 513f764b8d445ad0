#pragma once

#include "cmn/framework/EventRecordMgr.h"

#include <cstddef>
#include <memory>

namespace framework {
class FrameEventRecordSite;
}

// The program's own surroundings of QEN's recorder, made before the recorder and gone
// after it: the recorder leans on them until its very end.
class QenEventRecordSiteHolder {
protected:
    QenEventRecordSiteHolder();
    explicit QenEventRecordSiteHolder(std::nullptr_t);
    ~QenEventRecordSiteHolder();
    QenEventRecordSiteHolder(const QenEventRecordSiteHolder&) = delete;
    QenEventRecordSiteHolder& operator=(const QenEventRecordSiteHolder&) = delete;

    std::unique_ptr<framework::FrameEventRecordSite> programSite;
};

// QEN's event-record manager: the framework's, with none of the application's own
// steps around a recording (each answers false). The program's recorder plays into the
// main frame's windows and shows its state in the frame's status line and prompt bar.
class QenEventRecordMgr : private QenEventRecordSiteHolder, public EventRecordMgr {
public:
    // The program's: over the main frame, which must exist.
    QenEventRecordMgr();
    // Over other surroundings.
    explicit QenEventRecordMgr(EventRecordSite& site);
    ~QenEventRecordMgr() override;

    bool OnRecordingStarted() override { return false; }
    bool OnRecordingAccepted() override { return false; }
    bool OnRecordingEnded() override { return false; }

    // The program's surroundings; null for a recorder made over others.
    framework::FrameEventRecordSite* GetProgramSite() const { return programSite.get(); }
};
