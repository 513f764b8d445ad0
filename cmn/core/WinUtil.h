#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace platform {
class PrintDevice;
}

// Services the suite calls in place of the window system itself: string-table texts
// (ResourceString.h), message pumping during long operations, keyboard polls, program
// and system information, window centring, dialog units and the printer basics.

// Lets the application handle every waiting event; false when the program is quitting.
bool PumpPendingMessages();
// Drops waiting keyboard and mouse input (the wheel excepted) and handles the rest;
// false as soon as Escape is pressed or the program is quitting.
bool CheckEscapeKey();
bool IsKeyDown(int virtualKey);
bool IsSecondaryButtonDown();

// What a redraw poll needs of the view manager: its three latches (a key counts only
// after a poll saw it released), whether a view is active, and how to abort its redraw.
class RedrawPollClient {
public:
    struct Latches {
        bool escapeReleased = false;
        bool plusReleased = false;
        bool minusReleased = false;
    };
    virtual ~RedrawPollClient() = default;
    virtual Latches& RedrawLatches() = 0;
    virtual bool HasActiveView() = 0;
    virtual void AbortActiveRedraw() = 0;
};
void SetRedrawPollClient(RedrawPollClient* client);
// Every 25th call looks at the keys: true when the redraw should stop.
bool PollRedrawInterrupt();

bool IsCursorOverWindow(platform::WindowHandle window);
int GetCaptionHeight();
bool IsWindowsNT();
// The running program's full path; answers its length.
int GetProgramPath(char* buf, int size);
bool HasAvailablePageFile(std::uint64_t bytes);
std::uint64_t GetAvailablePageFile();
// Sizes of the current drive in bytes (64-bit: drives outgrow 4 GB); 0 on failure.
std::uint64_t GetDiskSize();
std::uint64_t GetDiskFreeBytes();
int WaitTicks(unsigned milliseconds);
// Starts the command line's program (words split at blanks, quotes grouping), no shell.
bool RunProgram(const char* commandLine, int showState);
// The system's text of the error number (0: the latest error) in an OK box.
void ShowSystemError(int code);
unsigned GetRouterMessage();

void CenterWindow(platform::WindowHandle parent, platform::WindowHandle window, bool repaint);
// The rectangle `r` (or the window's own) centred on the parent (the desktop when null).
void ComputeCenteredRect(platform::WindowHandle parent, platform::WindowHandle window, platform::WindowRect* r);
// The same on given geometry: the parent's rectangle, whether it is the desktop, and the
// screen size used when the rectangle is larger than its parent.
void ComputeCenteredRect(const platform::WindowRect& parent, bool parentIsDesktop, const platform::WindowRect& screen,
                         platform::WindowRect* r);

void DialogUnitsToPixels(const char* faceName, int pointSize, int dx, int dy, int* out);
void PixelsToDialogUnits(const char* faceName, int pointSize, int cx, int cy, int* out);

// WIN.INI [windows] device: device, driver and port separated by commas.
bool GetDefaultPrinterSpec(char* buf, int size);
bool RunPrinterSetup(platform::WindowHandle owner);
// The previous orientation (1 portrait, 2 landscape), -1 when the printer is unknown.
int SetPrinterOrientation(int orientation, platform::WindowHandle owner);
bool PrintTestPage();

// A print job whose cancel flag stops printing.
struct PrintJobRecord {
    bool cancelled = false;
};
// The job's display manager and drawing context, made current around each event the
// abort procedure handles and the previous ones restored afterwards.
class PrintAbortContext {
public:
    virtual ~PrintAbortContext() = default;
    virtual void MakeCurrent() = 0;
    virtual void Restore() = 0;
};
// One job at a time; `context` may be null.
void InstallPrintAbortProc(PrintJobRecord* job, platform::PrintDevice* printContext, PrintAbortContext* context);
// Called while a page prints: false stops printing.
bool PrintAbortProc();
PrintJobRecord* RemovePrintAbortProc();

void UnclipCursor();
int RegisterExitRoutine(void (*routine)());
