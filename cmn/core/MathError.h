#pragma once

// The process-wide hook that decides what happens when a floating-point library
// function meets a domain or range error. The C library here has no error callback,
// so math whose errors matter goes through the checked calls below, which detect the
// error and hand its record to the installed handler.

enum MathErrorType {
    kMathDomain = 1,
    kMathSingularity = 2,
    kMathOverflow = 3,
    kMathUnderflow = 4,
};

struct MathErrorRecord {
    int type;
    const char* name;  // the function's name
    double arg1;
    double arg2;
    double retval;  // what the call answers; a handler may change it
};

using MathErrorHandler = int (*)(MathErrorRecord* record);

// Installs the handler for every later error (a null handler is reported).
void SetMathErrorHandler(MathErrorHandler handler);

// With a handler installed: calls it and answers 1, and the checked call answers the
// record's return value. Without one: 0, and the checked call answers the library's result.
int CallMathErrorHandler(MathErrorRecord* record);

// A domain error of "atan2" answers 0.0 (1); every other error is left as it is (0).
int DefaultMathErrorHandler(MathErrorRecord* record);

// Checked library calls: `function` of the arguments, with a domain, singularity,
// overflow or underflow error passed through CallMathErrorHandler.
double CheckedMath(const char* name, double (*function)(double), double x);
double CheckedMath(const char* name, double (*function)(double, double), double x, double y);
// atan2 with (0, 0) counted as a domain error, as the suite's hosts count it.
double CheckedAtan2(double y, double x);
