// Kept apart from the application's headers: the exchange's records and the framework
// share names.
#include "QEN/hostlink/tests/benchmark/ExchangeFloor.h"

#include "Zub32/Zub32.h"
#include "protocol/DesignRecords.h"

#include <chrono>
#include <cstdio>
#include <fstream>

// Averages the time of identical requests on one open design; the open and close fall outside the
// timing. The divisor `rounds` must be above 0.
double RecordRoundTrip(int rounds)
{
    using Clock = std::chrono::steady_clock;
    ZubContext context {};
    if (TOpenDesign(0, 18000, "", &context) != 0)
        return 0;
    DesignInfoRecord info;
    const Clock::time_point start = Clock::now();
    bool answered = true;
    // The call stands left of `&&`, so a failure doesn't stop later requests: 20000 rounds always
    // send 20000.
    for (int i = 0; i < rounds; ++i)
        answered = TGetDesignInfo(&context, &info) == 0 && answered;
    const double seconds = answered ? std::chrono::duration<double>(Clock::now() - start).count() / rounds : 0;
    TCloseDesign(&context, "");
    return seconds;
}

long RequestsServed(const std::string& output)
{
    std::ifstream in(output);
    std::string line;
    long served = -1;
    // An unopened file ends the loop at once, leaving -1; among several matching lines the last
    // wins.
    while (std::getline(in, line)) {
        unsigned long long n = 0;
        if (std::sscanf(line.c_str(), "zubhost: %llu requests", &n) == 1)
            served = static_cast<long>(n);
    }
    return served;
}
