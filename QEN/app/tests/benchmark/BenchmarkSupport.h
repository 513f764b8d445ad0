#pragma once

// What QEN's benchmark programs share: reading their counts, timing, and the message
// boxes the program shows, printed instead of waiting for a click.

#include "platform/MessageBox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qenbench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A whole number from the command line within [least, most], else -1.
inline int Count(const std::string& text, long least = 0, long most = 10000000)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return (text.empty() || *end != '\0' || value < least || value > most) ? -1 : static_cast<int>(value);
}

// Prints each message the program shows, answers OK and counts them.
class PrintedBoxes : public platform::MessageBoxPresenter {
public:
    explicit PrintedBoxes(std::string program) : program(std::move(program)) {}
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s: the program said: %s\n", program.c_str(), request.text.c_str());
        ++shown;
        return platform::MessageBoxChoice::Ok;
    }
    int shown = 0;

private:
    std::string program;
};

}  // namespace qenbench
