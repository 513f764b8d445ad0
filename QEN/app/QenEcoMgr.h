/*
 * Turns down each request to apply an ECO record: the overrides ignore their arguments, touch no
 * state and return false. Whatever else the manager does comes from EcoMgr unchanged. Code that
 * holds a plain EcoMgr lands here by virtual dispatch, so it has to take false as the usual
 * answer, not as a sign that one particular record was bad.
 */
#pragma once

#include "cmn/rules/EcoMgr.h"

// QEN's ECO manager: it records the design's changes, but applies no ECO record to a
// host design through the apply hooks, which all answer false.
class QenEcoMgr : public EcoMgr {
public:
    // The parameters stay unnamed because nothing reads them. With `override` the compiler rejects
    // a hook whose signature has drifted from the base's, instead of quietly leaving the base's
    // version in use.
    bool ApplyWasIs(const char*, const char*) override { return false; }
    bool ApplyGateSwap(const char*, const char*) override { return false; }
    bool ApplyPinSwap(const char*, const char*, const char*, const char*) override { return false; }
    bool ApplyNetRename(const char*, const char*) override { return false; }
    bool ApplyCompAdd(const char*, const char*, const char*) override { return false; }
    bool ApplyCompDelete(const char*) override { return false; }
    bool ApplyCompReplace(const char*, const char*, const char*) override { return false; }
    bool ApplyCompAttrAdd(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyCompAttrModify(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyCompAttrDelete(const char*, const char*) override { return false; }
    bool ApplyCompAttrAddShort(const char*, const char*, const char*) override { return false; }
    bool ApplyCompAttrModifyShort(const char*, const char*, const char*) override { return false; }
    bool ApplyCompAttrDeleteShort(const char*, const char*) override { return false; }
    bool ApplyNetAdd(const char*) override { return false; }
    bool ApplyNetDelete(const char*) override { return false; }
    bool ApplyNetNodeAdd(const char*, const char*, const char*) override { return false; }
    bool ApplyNetNodeDelete(const char*, const char*, const char*) override { return false; }
    bool ApplyNetMerge(const char*, const char*) override { return false; }
    // The list is neither read, changed nor freed here, so the caller still has it as it was.
    bool ApplyNetSplit(const char*, const char*, VaskoSList*) override { return false; }
    bool ApplyNetAttrAdd(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyNetAttrModify(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return false;
    }
    bool ApplyNetAttrDelete(const char*, const char*) override { return false; }
};
