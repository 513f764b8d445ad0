#pragma once

#include <string>

// What OLK's analyses need of the screen: message boxes, the progress box and the text
// viewer. The windows implement it; tests record what was shown.
namespace olk {

class OlkUi {
public:
    virtual ~OlkUi() = default;
    // A standard box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A Yes/No box with the exclamation icon; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // The box that asks for a confirmed layer stack-up.
    virtual void ShowStackupError() = 0;
    // The modeless progress box: shown with a caption, its text changed, destroyed.
    virtual void ProgressShow(const std::string& caption) = 0;
    virtual void ProgressText(const std::string& text) = 0;
    virtual void ProgressHide() = 0;
    // Shows a written report in the desktop's text viewer.
    virtual void ShowReport(const std::string& reportPath) = 0;
    // The run in progress has ended early (after a failure): the host's walks stop at once.
    virtual bool Stopped() const { return false; }
    // Lets the user's input in during a long read (the progress box's Cancel and Escape);
    // the reads call it once a net.
    virtual void TakeInput() {}
};

// The user's input inside the work of one net (its items read, its lines written, its
// segments compared): once every kUnits units, so that a net of any size hears a stop as
// soon as a run of small nets does. One pacer serves one net.
class InputPacer {
public:
    static constexpr unsigned kUnits = 256;
    explicit InputPacer(OlkUi& ui) : m_ui(ui) {}
    // Counts a unit done; false once the run has stopped.
    bool Step()
    {
        if (++m_units % kUnits == 0)
            m_ui.TakeInput();
        return !m_ui.Stopped();
    }

private:
    OlkUi& m_ui;
    unsigned m_units = 0;
};

}  // namespace olk
