#pragma once

#include "platform/MessageBox.h"

#include <chrono>
#include <cstdio>

namespace benchmarks {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A box the load or the write shows is printed and counted: a benchmark has no one to
// answer it, and a run that showed one did not do the work it measures.
class PrintedBoxes : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        ++shown;
        return platform::MessageBoxChoice::Ok;
    }
    int shown = 0;
};

}  // namespace benchmarks
