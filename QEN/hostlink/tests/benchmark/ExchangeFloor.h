#pragma once

#include <string>

// What the exchange's benchmarks compare against: the floor of one round trip, and the
// number of requests a host served.

// Seconds per round trip of a request whose reply carries one record and asks no work of
// the host; 0 when a request failed. Its open, its requests and its close are served.
double RecordRoundTrip(int rounds);

// The number of requests zubhost printed in its output file when it ended; -1 when it
// printed none.
long RequestsServed(const std::string& output);
