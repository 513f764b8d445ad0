#pragma once

#include <string>

// The float-to-text rules of the design file. Numbers always use "." and no thousands
// separators; a value that rounds to zero is written without a minus sign.

// General format: rounded to `significant` digits, shortest text without trailing zeros
// and without a point for whole numbers. Exponent form ("1.5E7", "-2.5E-5") when the
// integer part has more digits than `significant` or the magnitude is below 0.0001.
// `minDecimals` keeps at least that many decimals (before trailing zeros are dropped)
// when the plain form is used, for lengths whose resolution must not depend on their size.
std::string ZorpFormatGeneral(double value, int significant, int minDecimals = 0);

// Fixed format: all integer digits, the point and exactly `decimals` decimals. With
// `capSignificant` the value is first rounded to `significant` digits as well. When the
// integer part has more digits than `significant`, the general format is used instead.
std::string ZorpFormatFixed(double value, int significant, int decimals, bool capSignificant = true);
