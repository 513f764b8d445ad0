#pragma once

#include "platform/SharedMapping.h"

#include <cstdint>
#include <string>

// The client end of window messages to another program's main window. A window is
// found by class and held as a small 1-based index into this process's table of links;
// 0 means none.
namespace platform {

using WindowHandle = std::uint32_t;

// Connects to the window of `className` (case folded). 0 when no such window listens,
// the socket is stale, or its owner is another user.
WindowHandle FindWindow(const std::string& className);
// Drops the link to a window found earlier.
void CloseWindowLink(WindowHandle window);

// Sends a message and waits, without a time-out, for the window's answer. 0 when the
// window has gone (so a request counts as not carried).
std::intptr_t SendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// The same, handing the window its own handle of `mapping`; the window's lParam is that handle.
std::intptr_t SendMessageWithMapping(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                     MappingHandle mapping);

// The same two, waiting at most `timeoutMs` for the answer. A message the window does not
// answer in time, or that the wait hook gives up, is given up: it answers 0 and sets
// `*givenUp`, and the link is shut, so that an answer coming later is never read as the
// answer to another message; every later message on it answers 0 at once.
std::intptr_t SendMessageTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam, int timeoutMs, bool* givenUp);
std::intptr_t SendMessageWithMappingTimeout(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            MappingHandle mapping, int timeoutMs, bool* givenUp);

// What the program does while a message with a time-out waits for its answer: once the
// answer has not come for kAnswerWaitSliceMs, and again after every further slice, the
// hook is called with `data`. It may let the program's windows work (repaint, take a
// click); it answers true to give the message up. Null (the default) waits in one piece.
// The hook runs on the waiting thread; a message it sends on the waiting link answers 0
// at once, and a wait it begins waits in one piece, without the hook.
using AnswerWaitHook = bool (*)(void* data);
inline constexpr int kAnswerWaitSliceMs = 50;
void SetAnswerWaitHook(AnswerWaitHook hook, void* data);

}  // namespace platform
