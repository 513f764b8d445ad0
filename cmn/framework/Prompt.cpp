/*
 * Keeps the prompt text and what the pane shows as two strings, so that a text the framework
 * writes can cover the prompt for a while and its idle text brings the prompt back. On top of this
 * comes a busy mode: ShowBusy sets mode, prefix and wait cursor, CheckInterrupt polls during the
 * work, and EndBusy takes mode and cursor back.
 */
#include "cmn/framework/Prompt.h"

#include "cmn/core/WinUtil.h"
#include "cmn/framework/ACursor.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <cstring>

namespace {

Prompt* g_prompt = nullptr;

bool LoadText(int stringId, std::string* out)
{
    const std::string* text = platform::FindString(stringId);
    // On a missing id the output stays as the caller made it, here an empty string.
    if (!GEN_CHECK(text != nullptr))
        return false;
    *out = *text;
    return true;
}

}  // namespace

void APromptBar::SetText(const std::string& text, bool now)
{
    promptText = text;
    paneText = text;
    if (pane && now) {
        pane->SetPaneText(paneText);
        pane->RepaintNow();
    }
}

void APromptBar::SetTextId(int stringId, bool now)
{
    std::string text;
    LoadText(stringId, &text);
    SetText(text, now);
}

void APromptBar::OnUpdatePane()
{
    if (pane)
        pane->SetPaneText(paneText);
}

int APromptBar::OnSetWindowText(const char* text)
{
    const char* shown = text ? text : "";
    // promptText is left alone here, so a later idle text can still restore it.
    paneText = platform::AsciiEqualNoCase(shown, "Ready") ? promptText : std::string(shown);
    if (pane) {
        pane->SetPaneText(paneText);
        pane->RepaintNow();
    }
    return 0;
}

Prompt::Prompt()
    : escapePoll([] { return CheckEscapeKey(); }),
      waitCursor([](bool begin) { begin ? ACursor::BeginWaitCursor() : ACursor::EndWaitCursor(); })
{
}

Prompt::~Prompt()
{
    // Another prompt may have been installed since; its pointer must survive the end of this one.
    if (g_prompt == this)
        g_prompt = nullptr;
}

Prompt* Prompt::Get()
{
    return g_prompt;
}

void Prompt::SetInstance(Prompt* prompt)
{
    g_prompt = prompt;
}

void Prompt::SetPromptId(int stringId, int busy)
{
    std::string text;
    LoadText(stringId, &text);
    ShowBusy(text, busy);
}

void Prompt::SetPromptText(const char* text, int busy)
{
    ShowBusy(text ? text : "", busy);
}

void Prompt::ShowBusy(const std::string& text, int busy)
{
    busyMode = busy;
    interrupted = false;
    if (busy == 0) {
        SetText(text, true);
        // Mode 0 returns before the wait cursor starts, so it needs no EndBusy.
        return;
    }
    std::string shown;
    LoadText(busy == 1 ? kBusyPrefix : kOtherBusyPrefix, &shown);
    SetText(shown + text, true);
    waitCursor(true);
}

void Prompt::ClearPrompt()
{
    SetText(std::string(), true);
}

void Prompt::ShowText(const char* text)
{
    SetText(text ? text : "", false);
}

void Prompt::ShowTextId(int stringId)
{
    SetTextId(stringId, false);
}

void Prompt::GetPromptText(char* buffer, int size) const
{
    if (GEN_CHECK(buffer != nullptr) && GEN_CHECK(size > 0))
        GenStrCopy(buffer, promptText.c_str(), size);
}

void Prompt::EndBusy()
{
    busyMode = 0;
    waitCursor(false);
}

bool Prompt::CheckInterrupt()
{
    if (!escapePoll())
        interrupted = true;
    return interrupted;
}
