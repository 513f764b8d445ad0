#pragma once

#include "cmn/framework/AMainFrame.h"

// QEN's main window: the framework's main frame made with the program's window class
// and captioned with the program's title.
class QenMainFrame : public AMainFrame {
public:
    static constexpr char kAutosaveLetter = 112;
    static constexpr int kTitleId = 14335;

    QenMainFrame();
    ~QenMainFrame() override;

    // Makes the frame's window with the registered window class of `windowClass`; false
    // when the class is not registered or the window cannot be made. The caption is the
    // program's title.
    bool LoadFrame(const char* windowClass);
    const std::string& GetTitle() const { return title; }

private:
    std::string title;
};
