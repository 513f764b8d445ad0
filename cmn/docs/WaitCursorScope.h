#pragma once

#include "cmn/framework/ACursor.h"

namespace docs {

// Shows the wait cursor for as long as the scope lasts.
class WaitCursorScope {
public:
    WaitCursorScope() { ACursor::BeginWaitCursor(); }
    ~WaitCursorScope() { ACursor::EndWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace docs
