#include "QEN/app/QenMainFrame.h"

#include "cmn/framework/AApp.h"
#include "platform/StringTable.h"

QenMainFrame::QenMainFrame() : AMainFrame(kAutosaveLetter) {}

QenMainFrame::~QenMainFrame()
{
    if (AMainFrame::Get() == this)
        AMainFrame::Set(nullptr);
}

bool QenMainFrame::LoadFrame(const char* windowClass)
{
    if (!FindFrameWindowClass(windowClass))
        return false;
    if (OnCreate() != 0)
        return false;
    const std::string* text = platform::FindString(kTitleId);
    title = text ? *text : std::string();
    SetWindowText(title.c_str());
    return true;
}
