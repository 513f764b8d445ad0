#pragma once

#include "cmn/framework/WinMessages.h"

#include <string>

namespace framework {

// Window placement: flags, show command, minimised and maximised positions, normal rectangle.
struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = 1;
    win::POINT minPosition;
    win::POINT maxPosition;
    win::RECT normalPosition;
    bool operator==(const WindowPlacement&) const = default;
};

constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWDEFAULT = 10;

// The placement text of the INI file: ten numbers "flags,show,minX,minY,maxX,maxY,left,
// top,right,bottom"; false (placement untouched) unless exactly ten numbers are read.
bool ParsePlacement(const char* text, WindowPlacement* placement);
std::string FormatPlacement(const WindowPlacement& placement);

// The frame's window as the placement code sees it.
class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    virtual bool GetPlacement(WindowPlacement* placement) = 0;
    virtual bool SetPlacement(const WindowPlacement& placement) = 0;
    virtual void Show(int showCommand) = 0;
};

}  // namespace framework
