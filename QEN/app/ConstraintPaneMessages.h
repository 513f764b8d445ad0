#pragma once

#include "cmn/framework/WinMessages.h"

#include <cstdint>
#include <memory>
#include <vector>

// The constraint editor's own messages: the grid posts them to the pane, each carrying a
// heap array of grid row numbers (1-based) that the pane owns from then on.
namespace qen {

using GridRows = std::vector<std::uint32_t>;

constexpr unsigned QM_GRID_FORMULAS_EDITED = win::WM_USER + 1449;
constexpr unsigned QM_GRID_COMMENTS_EDITED = win::WM_USER + 1451;
constexpr unsigned QM_GRID_VALUES_EDITED = win::WM_USER + 1452;
constexpr unsigned QM_GRID_DELETE_ROWS = win::WM_USER + 1453;

// Control ids of the pane's children.
constexpr int kConstraintTreeId = 888;
constexpr int kConstraintGridId = 889;

// Notification codes the pane's children send it.
constexpr int NM_RCLICK = -5;
constexpr int TVN_KEYDOWN = -412;

// The receiver of the grid's posted messages: the pane, or a recorder in tests.
class GridMessageSink {
public:
    virtual ~GridMessageSink() = default;
    // Queues the message; the rows are the receiver's on every path (also when the
    // message is never handled).
    virtual void PostGridMessage(unsigned message, win::WPARAM wParam, std::unique_ptr<GridRows> rows) = 0;
    // The right-click notification, handled before the call returns.
    virtual void NotifyRightClick(int controlId) = 0;
};

}  // namespace qen
