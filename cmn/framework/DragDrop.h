#pragma once

#include <functional>
#include <string>

class QWidget;

// Drags of the program's own data formats between its windows: a format is a name, the
// data its bytes.
namespace framework {

// Drop effects, numbered as the system numbers them.
constexpr int kDropEffectNone = 0;
constexpr int kDropEffectCopy = 1;
constexpr int kDropEffectMove = 2;

// Mouse buttons of a drag's key state.
constexpr unsigned kDragLeftButton = 0x01;
constexpr unsigned kDragRightButton = 0x02;
constexpr unsigned kDragMiddleButton = 0x10;

// The source side of a drag: asked at every change of the keys or the mouse buttons
// while the drag runs whether it goes on, ends with a drop, or is cancelled.
class DropSource {
public:
    enum Answer { kContinue, kDrop, kCancel };
    virtual ~DropSource() = default;
    // Escape cancels; once no button is held the drag drops; else it goes on.
    virtual Answer QueryContinueDrag(bool escapePressed, unsigned buttons);
};

// Runs one drag of `bytes` in `format` with the allowed effects and answers the effect
// the target chose.
using DragRunner = std::function<int(const char* format, const std::string& bytes, int allowedEffects)>;
// Installs a runner for later drags (a test's); an empty one restores the window system's
// drag. Answers the runner replaced.
DragRunner SetDragRunner(DragRunner runner);
// Drags the data from `source` until the user drops or cancels it, or the drop source
// (the framework's answers when null) cancels it.
int RunDrag(QWidget* source, const char* format, const std::string& bytes, int allowedEffects,
            DropSource* dropSource = nullptr);
// The question the drag loop asks the running drag's drop source, asked now; a cancel
// answer ends the drag without a drop. kContinue while no drag runs.
DropSource::Answer QueryRunningDrag(bool escapePressed, unsigned buttons);
// Whether a drag runs now.
bool IsDragRunning();

}  // namespace framework
