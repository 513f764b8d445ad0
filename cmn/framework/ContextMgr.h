#pragma once

class AView;

// The active view (and with it the active design and port) and the five context locks
// that keep it while a design is switched for autosave or a save question is shown.
class ContextMgr {
public:
    static constexpr int kLockCount = 5;
    // The lock of a document's save question.
    static constexpr int kSaveLock = 4;

    static AView* GetActiveView();
    // Refused (false) while a lock is held. The old view is told it stops being active,
    // the new one that it became active.
    static bool SetActiveView(AView* view);
    static void Lock(int which);
    // Unlocking below 0 is reported.
    static void Unlock(int which);
    static bool IsLocked();
};
