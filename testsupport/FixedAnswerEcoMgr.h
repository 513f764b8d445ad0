/*
 * Overrides the apply hooks of EcoMgr so that each returns the one bool given at construction. No
 * hook reads its arguments, records the call or changes anything, so a test sees just how the
 * calling code reacts to acceptance or refusal. What is not overridden here keeps the behaviour of
 * EcoMgr.
 */
#pragma once

#include "cmn/rules/EcoMgr.h"

namespace testsupport {

// An ECO manager whose host-level apply hooks all give one answer, as the
// application's would for a host that always or never takes a change.
class FixedAnswerEcoMgr : public EcoMgr {
public:
    // The answer has no setter: a test that needs both outcomes makes two managers, one with true
    // and one with false.
    explicit FixedAnswerEcoMgr(bool answer) : m_answer(answer) {}

    // Each hook is marked override, so a signature changed in EcoMgr stops the build here instead
    // of leaving a hook that is no longer called.
    bool ApplyWasIs(const char*, const char*) override { return m_answer; }
    bool ApplyGateSwap(const char*, const char*) override { return m_answer; }
    bool ApplyPinSwap(const char*, const char*, const char*, const char*) override { return m_answer; }
    bool ApplyNetRename(const char*, const char*) override { return m_answer; }
    bool ApplyCompAdd(const char*, const char*, const char*) override { return m_answer; }
    bool ApplyCompDelete(const char*) override { return m_answer; }
    bool ApplyCompReplace(const char*, const char*, const char*) override { return m_answer; }
    bool ApplyCompAttrAdd(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return m_answer;
    }
    bool ApplyCompAttrModify(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return m_answer;
    }
    bool ApplyCompAttrDelete(const char*, const char*) override { return m_answer; }
    bool ApplyCompAttrAddShort(const char*, const char*, const char*) override { return m_answer; }
    bool ApplyCompAttrModifyShort(const char*, const char*, const char*) override { return m_answer; }
    bool ApplyCompAttrDeleteShort(const char*, const char*) override { return m_answer; }
    bool ApplyNetAdd(const char*) override { return m_answer; }
    bool ApplyNetDelete(const char*) override { return m_answer; }
    bool ApplyNetNodeAdd(const char*, const char*, const char*) override { return m_answer; }
    bool ApplyNetNodeDelete(const char*, const char*, const char*) override { return m_answer; }
    bool ApplyNetMerge(const char*, const char*) override { return m_answer; }
    // The list is left untouched whatever the answer, so a caller that expects entries in it finds
    // what it put there.
    bool ApplyNetSplit(const char*, const char*, VaskoSList*) override { return m_answer; }
    bool ApplyNetAttrAdd(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return m_answer;
    }
    bool ApplyNetAttrModify(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return m_answer;
    }
    bool ApplyNetAttrDelete(const char*, const char*) override { return m_answer; }

private:
    // Set once by the constructor and returned by each hook, so the order and number of calls make
    // no difference.
    bool m_answer;
};

}  // namespace testsupport
