#pragma once

#include <string>

// The float-to-text rules of the design file. Numbers are always written in fixed
// notation with "." and no thousands separators; a value that rounds to zero is
// written without a minus sign.

// General format: rounded to `significant` digits (and to whole units at least), the
// shortest text without trailing zeros and without a point for whole numbers. Integer
// digits beyond `significant` are all written, and small magnitudes get as many
// decimals as their significant digits need ("-0.000025"). `minDecimals` keeps at least
// that many decimals (before trailing zeros are dropped), for lengths whose resolution
// must not depend on their size.
std::string ZorpFormatGeneral(double value, int significant, int minDecimals = 0);
void ZorpAppendGeneral(std::string& out, double value, int significant, int minDecimals = 0);

// Fixed format: all integer digits, the point and exactly `decimals` decimals. With
// `capSignificant` the value is first rounded to `significant` digits as well.
std::string ZorpFormatFixed(double value, int significant, int decimals, bool capSignificant = true);
void ZorpAppendFixed(std::string& out, double value, int significant, int decimals, bool capSignificant = true);
