#pragma once

#include "cmn/framework/WinMessages.h"
#include "platform/Window.h"

#include <cstdint>

class ADialog;

// The two-column table control of dialog templates (kind TABLE): rows of fixed records,
// each a name and a value, driven by messages sent to its window. The layers above the
// framework reach it through these functions only.
//
// A row record is kRecordSize bytes: the name, NUL-terminated, in bytes 0-99 (at most 99
// characters, the longest name a host's record carries), then the value, NUL-terminated,
// from byte 100 (at most 1999 characters).
//
// A position packs a cell into two signed 16-bit halves: the column low, the row high.
//
// The table keeps a current row whenever it has rows. The user's actions send the
// dialog WM_COMMAND(control id, code):
//   kCurrentChanged  the user moved the current row
//   kActivated       a row was double-clicked (or Enter pressed on it)
//   kCellClicked     a click in the table; the selected cell may be gone (see kGetSelected)
//   kDeleteKey       Delete pressed
//   kInsertKey       Insert pressed
// Changes the program makes by message send nothing.
namespace framework::table {

constexpr int kRecordSize = 2100;
constexpr int kNameField = 100;
constexpr int kMaxNameLength = 99;
constexpr int kMaxValueLength = 1999;

// Messages; the answer is 0 unless told otherwise.
constexpr unsigned kSetRedraw = 1143;       // wParam 1 suspends, 0 resumes redrawing (and repaints)
constexpr unsigned kRemoveAll = 1326;       // removes every row
constexpr unsigned kRowsChanged = 1329;     // wParam 1: rows were added, removed or filled; lays out again
constexpr unsigned kGetRowCount = 1341;     // answer: number of rows
constexpr unsigned kGetCurrent = 1348;      // answer: position of the current cell (row -1: none)
constexpr unsigned kGetClicked = 1350;      // answer: position of the last clicked cell (row -1: outside rows)
constexpr unsigned kAppendRow = 1360;       // lParam: row record; answer: the new row's index
constexpr unsigned kDeleteRow = 1361;       // wParam: row; answer: non-zero when deleted
constexpr unsigned kGetCurrentRecord = 1368;  // lParam: buffer of kRecordSize bytes or more; non-zero on success
constexpr unsigned kGetSelected = 1384;     // answer: position of the selected cell (row -1: none)
constexpr unsigned kSetSelected = 1385;     // lParam: position; selects that cell and makes it current
constexpr unsigned kGetFirstVisible = 1395;  // answer: first visible row
constexpr unsigned kGetVisibleCount = 1396;  // answer: number of rows the window shows
constexpr unsigned kSetRecord = 1407;       // wParam: row, lParam: row record; non-zero on success
constexpr unsigned kGetRecordSize = 1410;   // answer: kRecordSize
constexpr unsigned kGetColumnWidth = 1438;  // wParam: column; answer: its width in pixels
constexpr unsigned kSetColumnWidth = 1439;  // wParam: column, lParam: width

// Notification codes.
constexpr int kCurrentChanged = 3;
constexpr int kActivated = 4;
constexpr int kCellClicked = 24;
constexpr int kDeleteKey = 36;
constexpr int kInsertKey = 37;

constexpr win::LRESULT MakePosition(int column, int row)
{
    return static_cast<win::LRESULT>(static_cast<std::uint32_t>((column & 0xFFFF) | ((row & 0xFFFF) << 16)));
}
constexpr int PositionColumn(win::LRESULT position)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(position) & 0xFFFF);
}
constexpr int PositionRow(win::LRESULT position)
{
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(position) >> 16) & 0xFFFF);
}

// The dialog's table control `id`; null (reported) when it has none.
platform::WindowHandle Find(const ADialog& dialog, int id);
// Whether the window is a table control.
bool IsTable(platform::WindowHandle window);
// Sends a message to the table; 0 (reported) when the window is no table.
win::LRESULT Send(platform::WindowHandle table, unsigned message, win::WPARAM wParam, win::LPARAM lParam);
// Repaints the cells of one row at once.
void RepaintRow(platform::WindowHandle table, int row);
// The table's width inside its frame and scroll bar, in pixels.
int ClientWidth(platform::WindowHandle table);

}  // namespace framework::table

namespace framework {

// Paints whatever of the window is waiting to be painted, now.
void UpdateWindow(platform::WindowHandle window);

}  // namespace framework
