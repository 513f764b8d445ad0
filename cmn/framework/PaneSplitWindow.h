#pragma once

#include <functional>

class QWidget;

namespace framework {

// A pane content window holding two child windows side by side at full height: the
// left one gets `leftShare` (1/leftShare of the width, integer division), the right one
// the rest. The layout is redone at every size change, after which `onSize` (if any)
// hears the new size. The window owns the two children.
QWidget* MakePaneSplitWindow(QWidget* left, QWidget* right, int leftShare,
                             std::function<void(int width, int height)> onSize = {});
// Gives the window a size (as the docking pane would) and lays it out.
void ResizePaneWindow(QWidget* window, int width, int height);
// The geometry of a child: its position and size in the parent.
void GetChildGeometry(QWidget* child, int& x, int& y, int& width, int& height);

}  // namespace framework
