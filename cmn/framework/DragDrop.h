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

// Runs one drag of `bytes` in `format` with the allowed effects and answers the effect
// the target chose.
using DragRunner = std::function<int(const char* format, const std::string& bytes, int allowedEffects)>;
// Installs a runner for later drags (a test's); an empty one restores the window system's
// drag. Answers the runner replaced.
DragRunner SetDragRunner(DragRunner runner);
// Drags the data from `source` until the user drops or cancels it.
int RunDrag(QWidget* source, const char* format, const std::string& bytes, int allowedEffects);

}  // namespace framework
