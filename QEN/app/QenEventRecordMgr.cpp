/*
 * Constructs the recorder over a site that must exist first: the holder base makes it,
 * EventRecordMgr takes a reference to it, and the constructor body attaches the finished recorder.
 */
#include "QEN/app/QenEventRecordMgr.h"

#include "cmn/framework/FrameEventRecordSite.h"

QenEventRecordSiteHolder::QenEventRecordSiteHolder()
    : programSite(std::make_unique<framework::FrameEventRecordSite>())
{
}

QenEventRecordSiteHolder::QenEventRecordSiteHolder(std::nullptr_t) {}

// Defaulted here because unique_ptr's deleter needs the complete site type.
QenEventRecordSiteHolder::~QenEventRecordSiteHolder() = default;

QenEventRecordMgr::QenEventRecordMgr() : EventRecordMgr(*programSite)
{
    programSite->Attach(*this);
}

QenEventRecordMgr::QenEventRecordMgr(EventRecordSite& site) : QenEventRecordSiteHolder(nullptr), EventRecordMgr(site) {}

QenEventRecordMgr::~QenEventRecordMgr() = default;
