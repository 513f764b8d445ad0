#pragma once

// Seconds per round trip of a request whose reply carries one record and asks no work of
// the host; 0 when a request failed. Its open, its requests and its close are served.
double RecordRoundTrip(int rounds);
