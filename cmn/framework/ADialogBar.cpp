/*
 * Passes on just a WM_COMMAND that DefaultWindowProc answered with 0; any other message ends with
 * the bar's own answer, and with neither owner nor parent the command yields 0.
 */
#include "cmn/framework/ADialogBar.h"

bool ADialogBar::PreTranslateMessage(unsigned, win::WPARAM, win::LPARAM)
{
    return false;
}

win::LRESULT ADialogBar::DefaultWindowProc(unsigned, win::WPARAM, win::LPARAM)
{
    return 0;
}

win::LRESULT ADialogBar::WindowProc(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    const win::LRESULT result = DefaultWindowProc(message, wParam, lParam);
    if (message != win::WM_COMMAND || result != 0)
        return result;
    framework::MessageWindow* target = owner ? owner : parent;
    return target ? target->SendMessage(message, wParam, lParam) : 0;
}
