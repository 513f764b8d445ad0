#pragma once

#include "platform/MessageBox.h"

#include <string>
#include <utility>
#include <vector>

namespace loadtest {

// While it lives, answers every message box with OK, a box captioned `declined` (when not
// empty) with Cancel, and keeps the captions and texts it was shown.
class AnsweredBoxes : public platform::MessageBoxPresenter {
public:
    explicit AnsweredBoxes(std::string declined = {})
        : declined(std::move(declined)), previous(platform::SetMessageBoxPresenter(this))
    {
    }
    ~AnsweredBoxes() override { platform::SetMessageBoxPresenter(previous); }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        captions.push_back(request.caption);
        texts.push_back(request.text);
        return !declined.empty() && request.caption == declined ? platform::MessageBoxChoice::Cancel
                                                                : platform::MessageBoxChoice::Ok;
    }

    std::vector<std::string> captions;
    std::vector<std::string> texts;

private:
    std::string declined;
    platform::MessageBoxPresenter* previous;
};

}  // namespace loadtest
