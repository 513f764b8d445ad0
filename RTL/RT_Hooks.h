#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// How the runtime reports exceptions: everyday errors are shown to the user, serious
// ones (faults of the program or the system) are handed to the host, which shows its
// crash report; without a host a serious exception shows nothing.

// Exceptions of the serious kinds.
class EExternal : public std::runtime_error {  // a processor or system fault
public:
    using std::runtime_error::runtime_error;
};
class EHeapException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EOSError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};
class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EInvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
class EThread : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EPTStgException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The standard name of an operating-system exception code, "Error (XXXXXXXX)" for others.
std::string ExceptionCodeName(std::uint32_t code);
// Faults of the program or the system: the kinds above, the host's object errors, the
// standard library's allocation and system errors.
bool IsSeriousException(const std::exception& exception);
// The application's handler of an exception no one caught.
void ApplicationExceptionHandler(const std::exception* exception, const void* address);
// The report text handed to the host with a serious exception.
std::string ExceptionReportText(const std::exception& exception, const void* address);

// Where the grids and tree lists keep their column layouts.
std::string GetFormsRegistryKey();
