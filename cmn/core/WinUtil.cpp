/*
 * Offers free functions for keys, windows, printers, programs and system resources, most of them
 * thin calls into the platform layer with argument checks or unit conversions added. Two groups
 * share state kept at file level. Redraw polling counts its calls and asks the registered client
 * for its latches and for the abort. Print abort handling holds one job at a time:
 * InstallPrintAbortProc comes first, PrintAbortProc is called while printing, and
 * RemovePrintAbortProc ends it.
 */
#include "cmn/core/WinUtil.h"

#include "cmn/core/MessageBox.h"
#include "gen/GenAssert.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/KeyState.h"
#include "platform/Printer.h"
#include "platform/Process.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr int kRedrawPollInterval = 25;
constexpr const char* kRouterMessageName = "RIVAVOZIVozezaDizidav";

int g_redrawPollCounter = kRedrawPollInterval;
RedrawPollClient* g_redrawPollClient = nullptr;

// A non-null job marks the handling as installed. The pointers are borrowed, so what they name
// must live until RemovePrintAbortProc.
struct PrintAbortState {
    PrintJobRecord* job = nullptr;
    platform::PrintDevice* device = nullptr;
    PrintAbortContext* context = nullptr;
};
PrintAbortState g_printAbort;

// Multiplies and divides with a 64-bit product, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    return static_cast<int>(std::llround(static_cast<double>(static_cast<std::int64_t>(number) * numerator) /
                                         denominator));
}

// Average character width and line height of the font, or the system's dialog base units.
void DialogBaseUnits(const char* faceName, int pointSize, int* width, int* height)
{
    *width = 8;
    *height = 16;
    platform::FontCellSize(faceName, pointSize, width, height);
}

// The printer named by the profile's default printer spec; empty when there is none.
std::string DefaultPrinterDevice()
{
    char spec[256];
    if (!GetDefaultPrinterSpec(spec, sizeof spec))
        return {};
    const std::string text = spec;
    // The device name is the part before the first comma: "Name,driver,port" gives "Name". Without
    // a comma the whole text is kept.
    return text.substr(0, text.find(','));
}

}  // namespace

bool PumpPendingMessages()
{
    return platform::ProcessPendingEvents();
}

bool CheckEscapeKey()
{
    return platform::ProcessEventsDroppingInput();
}

bool IsKeyDown(int virtualKey)
{
    return platform::GetKeyStateSource().IsKeyDown(virtualKey);
}

bool IsSecondaryButtonDown()
{
    platform::KeyStateSource& keys = platform::GetKeyStateSource();
    // With swapped buttons, the physical left button acts as the secondary one.
    return keys.IsKeyDown(keys.ButtonsSwapped() ? platform::kVkLeftButton : platform::kVkRightButton);
}

void SetRedrawPollClient(RedrawPollClient* client)
{
    g_redrawPollClient = client;
}

bool PollRedrawInterrupt()
{
    // Keys are looked at on every 25th call only, which keeps the poll cheap inside a drawing
    // loop: 24 calls return here and the next goes on.
    if (--g_redrawPollCounter > 0)
        return false;
    g_redrawPollCounter = kRedrawPollInterval;
    if (!g_redrawPollClient || !g_redrawPollClient->HasActiveView())
        return false;
    RedrawPollClient::Latches& latches = g_redrawPollClient->RedrawLatches();
    if (IsKeyDown(platform::kVkEscape)) {
        // Escape counts only after it has been seen up, so a key still held from earlier does not
        // abort the redraw. This function sets latches but never clears them.
        if (latches.escapeReleased) {
            g_redrawPollClient->AbortActiveRedraw();
            return true;
        }
    } else {
        latches.escapeReleased = true;
    }
    // The button has no latch: being down at the poll is enough.
    if (IsSecondaryButtonDown()) {
        g_redrawPollClient->AbortActiveRedraw();
        return true;
    }
    const struct {
        int key;
        bool RedrawPollClient::Latches::*latch;
    } zoomKeys[] = {{platform::kVkAdd, &RedrawPollClient::Latches::plusReleased},
                    {platform::kVkSubtract, &RedrawPollClient::Latches::minusReleased}};
    for (const auto& zoom : zoomKeys) {
        if (IsKeyDown(zoom.key)) {
            // Unlike Escape, a zoom key does not call AbortActiveRedraw; the caller learns of it
            // from the answer alone.
            if (latches.*zoom.latch)
                return true;
        } else {
            latches.*zoom.latch = true;
        }
    }
    return false;
}

bool IsCursorOverWindow(platform::WindowHandle window)
{
    return platform::IsCursorOverWindow(window);
}

int GetCaptionHeight()
{
    return platform::TitleBarHeight();
}

bool IsWindowsNT()
{
    return true;
}

int GetProgramPath(char* buf, int size)
{
    if (!GEN_CHECK(buf && size > 0))
        return 0;
    const std::string path = platform::ModuleFileName();
    // Leaves room for the terminator: with size 10, a path of 20 characters is cut to 9, and 9 is
    // returned.
    const std::size_t length = std::min(path.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, path.data(), length);
    buf[length] = '\0';
    return static_cast<int>(length);
}

bool HasAvailablePageFile(std::uint64_t bytes)
{
    return GetAvailablePageFile() >= bytes;
}

std::uint64_t GetAvailablePageFile()
{
    return platform::AvailablePageFile();
}

std::uint64_t GetDiskSize()
{
    return platform::DiskSize();
}

std::uint64_t GetDiskFreeBytes()
{
    return platform::DiskFreeBytes();
}

int WaitTicks(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return 0;
}

bool RunProgram(const char* commandLine, int)
{
    if (!GEN_CHECK(commandLine))
        return false;
    const int result = platform::StartProgram(platform::SplitCommandLine(commandLine));
    return result > 32 || result == 16;
}

void ShowSystemError(int code)
{
    // Zero means the last C library error, so call this before anything else can change errno. If
    // that is zero too, no box appears.
    if (code == 0)
        code = errno;
    if (code == 0)
        return;
    char text[1024];
    std::snprintf(text, sizeof text, "%s", std::strerror(code));
    ErrorBoxText(kButtonsOk, code, text, nullptr);
}

namespace {

// The message registered under `name`: the same for every call of the process.
unsigned RegisterMessage(const std::string& name)
{
    static std::map<std::string, unsigned> registered;
    const auto found = registered.find(name);
    if (found != registered.end())
        return found->second;
    const unsigned message = platform::NewMessageNumber();
    registered.emplace(name, message);
    return message;
}

}  // namespace

unsigned GetRouterMessage()
{
    return RegisterMessage(kRouterMessageName);
}

void ComputeCenteredRect(const platform::WindowRect& parent, bool parentIsDesktop, const platform::WindowRect& screen,
                         platform::WindowRect* r)
{
    const int width = r->width;
    const int height = r->height;
    int dx = (parent.width - width) / 2;
    int dy = (parent.height - height) / 2;
    int left = 0;
    int top = 0;
    // The window is centred on the parent only if it fits in both directions. A 200 by 100 window
    // on a 400 by 300 parent at 100, 100 goes to 200, 200.
    if (dx >= 0 && dy >= 0) {
        left = parent.left + dx;
        top = parent.top + dy;
    } else {
        if (!parentIsDesktop) {
            // For a desktop parent, dx and dy already come from its size, so only another parent
            // needs them worked out again from the screen.
            dx = (screen.width - width) / 2;
            dy = (screen.height - height) / 2;
        }
        // A window larger than the screen gives a negative offset; 0 keeps its top left corner
        // visible.
        left = std::max(dx, 0);
        top = std::max(dy, 0);
    }
    // Rounds left to the nearest multiple of 8, with ties going up: 203 gives 200 and 204 gives
    // 208.
    left = (left + 4) & ~7;
    *r = platform::WindowRect{left, top, width, height};
}

void ComputeCenteredRect(platform::WindowHandle parent, platform::WindowHandle window, platform::WindowRect* r)
{
    if (!GEN_CHECK(r))
        return;
    const platform::WindowRect desktop = platform::ScreenRect();
    // Without a window, the caller must have put the width and height in r beforehand.
    if (window)
        *r = platform::WindowFrame(window);
    ComputeCenteredRect(parent ? platform::WindowFrame(parent) : desktop, parent == nullptr, desktop, r);
}

void CenterWindow(platform::WindowHandle parent, platform::WindowHandle window, bool repaint)
{
    if (!GEN_CHECK(window))
        return;
    platform::WindowRect r;
    ComputeCenteredRect(parent, window, &r);
    platform::MoveWindow(window, r.left, r.top, repaint);
}

void DialogUnitsToPixels(const char* faceName, int pointSize, int dx, int dy, int* out)
{
    if (!GEN_CHECK(out))
        return;
    int width = 0, height = 0;
    DialogBaseUnits(faceName, pointSize, &width, &height);
    // A horizontal dialog unit is a quarter of the character width and a vertical one an eighth of
    // the line height. With an 8 by 16 cell, 10 by 10 units give 20 by 20 pixels.
    out[0] = MulDiv(dx, width, 4);
    out[1] = MulDiv(dy, height, 8);
}

void PixelsToDialogUnits(const char* faceName, int pointSize, int cx, int cy, int* out)
{
    if (!GEN_CHECK(out))
        return;
    int width = 0, height = 0;
    DialogBaseUnits(faceName, pointSize, &width, &height);
    // The inverse conversion: 20 pixels at a width of 8 give 10 units. A zero cell size gives -1
    // through MulDiv.
    out[0] = MulDiv(cx, 4, width);
    out[1] = MulDiv(cy, 8, height);
}

bool GetDefaultPrinterSpec(char* buf, int size)
{
    if (!GEN_CHECK(buf && size > 1))
        return false;
    const unsigned length = platform::GetProfileString("WINDOWS", "device", "", buf, static_cast<unsigned>(size));
    // A length of size - 1 means the text filled the buffer and may have been cut, so it is
    // refused. With 256 bytes, 254 characters pass and 255 do not.
    return length > 0 && length < static_cast<unsigned>(size - 1);
}

bool RunPrinterSetup(platform::WindowHandle owner)
{
    const std::string device = DefaultPrinterDevice();
    return !device.empty() && platform::RunPrinterPageSetup(device, owner);
}

int SetPrinterOrientation(int orientation, platform::WindowHandle)
{
    GEN_CHECK(orientation == 1 || orientation == 2);
    const std::string device = DefaultPrinterDevice();
    if (device.empty() || !platform::PrinterExists(device))
        return -1;
    // Read before the change so that the caller can restore it later. Any value other than 1 is
    // returned as 2.
    const int previous = platform::GetPrinterOrientation(device) == 1 ? 1 : 2;
    platform::SetPrinterOrientation(device, orientation);
    return previous;
}

bool PrintTestPage()
{
    std::unique_ptr<platform::PrintDevice> device = platform::PrintDevice::Choose(nullptr);
    // Having no device counts as success, so true does not prove that a page was printed.
    if (!device)
        return true;
    static constexpr char kText[] = "CommonDialog Test Page";
    // The chain stops at the first step that fails.
    const bool printed = device->StartDoc("Test-Doc") && device->StartPage() && device->TextOut(50, 50, kText) &&
                         device->EndPage();
    // EndDoc stands first so that it runs even after a failed step; the other order would skip it.
    return device->EndDoc() && printed;
}

void InstallPrintAbortProc(PrintJobRecord* job, platform::PrintDevice* printContext, PrintAbortContext* context)
{
    // A second job is refused until the first has been removed.
    if (!GEN_CHECK(job && printContext) || !GEN_CHECK(!g_printAbort.job))
        return;
    g_printAbort = {job, printContext, context};
}

bool PrintAbortProc()
{
    if (!GEN_CHECK(g_printAbort.job))
        return false;
    if (g_printAbort.job->cancelled)
        return false;
    if (platform::HasEventLoop()) {
        // The context is made current only around the event handling and restored straight after
        // it.
        if (g_printAbort.context)
            g_printAbort.context->MakeCurrent();
        platform::ProcessPendingEvents();
        if (g_printAbort.context)
            g_printAbort.context->Restore();
    }
    // Tested again because the events just handled may have cancelled the job. False tells the
    // caller to stop printing.
    return !g_printAbort.job->cancelled;
}

PrintJobRecord* RemovePrintAbortProc()
{
    GEN_CHECK(g_printAbort.job);
    PrintJobRecord* job = g_printAbort.job;
    // Clearing the state is what lets the next job be installed.
    g_printAbort = {};
    return job;
}

void UnclipCursor()
{
}

int RegisterExitRoutine(void (*routine)())
{
    // atexit gives 0 on success, and the routines run in reverse order of registration at normal
    // exit.
    return routine ? std::atexit(routine) : -1;
}
