#pragma once

#include <functional>

// The one gate of what a person or a partner program asks of the program while long work
// runs: a write to the host, a load, or a long command with its progress box. The box lets
// the program's events through while the work waits, and nothing that comes through may
// start other work or change the design under it. While work runs:
// - input (keys, mouse buttons and moves, the wheel, drops, context menus, shortcuts) to a
//   window that stood when the work began, and to the main window, its panes and its bars
//   whenever they came, is dropped: menus, key bindings, the panes' commands and the
//   views' tools do not hear of it. The windows the work brings up (its progress box, its
//   questions and their popups) take input as ever;
// - a key that was down when the work began, or that came to a window the gate keeps, does
//   not repeat into a command afterwards: its repeats are dropped until it is let go (a
//   held Ctrl+S writes once);
// - the posted messages of the main frame and of the panes' queues (GatedDispatch.h) wait
//   until the work has ended, and partner programs' pokes are refused (the DDE topics ask
//   IsWorkRunning). This is the one count of work running: the host link's load and
//   write-back count here too.
// Repaints, window moves and closes are no input and pass: a close of the main window is
// the frame's to put off until the work has ended.
namespace framework {

// While one lives, work runs. They nest; the outermost one counts.
class WorkScope {
public:
    WorkScope();
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
};

bool IsWorkRunning();
// Runs `then` once the work that runs has ended, after what earlier calls gave; at once
// when none runs.
void AfterWork(std::function<void()> then);

}  // namespace framework
