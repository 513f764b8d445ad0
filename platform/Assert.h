#pragma once

// The one place every failed precondition or invariant check is reported. It sits at the
// bottom of the suite so that the platform's own checks report like every other.
// Reporting never stops the program and never throws: the check site decides
// whether it goes on (a soft check) or answers its failure value (a guarded check).

using AssertHandler = void (*)(const char* path, int line);

// Reports a failed check at `path`, `line`: to the installed handler, or else to
// the runtime's assertion report ("TIRVO Assertion Failed" on the error stream).
void AssertFailed(const char* path, int line);

// Installs `handler` for every later report; null restores the runtime report.
void SetAssertHandler(AssertHandler handler);

// Reports a failed check and answers `ok`, so a guarded check reads
//   if (!GEN_CHECK(index < count)) return false;
// and a soft check is the bare GEN_CHECK(condition);
inline bool GenCheck(bool ok, const char* path, int line)
{
    if (!ok)
        AssertFailed(path, line);
    return ok;
}

#define GEN_CHECK(condition) GenCheck(static_cast<bool>(condition), __FILE__, __LINE__)
#define GEN_FAIL() AssertFailed(__FILE__, __LINE__)
