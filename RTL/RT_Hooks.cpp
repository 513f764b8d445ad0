/*
 * Sorts exceptions into everyday and serious ones and reports each kind its own way.
 * ApplicationExceptionHandler asks IsSeriousException first: an everyday error goes to a message
 * box with its plain text, a serious one goes to the host with the report text and address. The
 * host calls pass through the client wrappers, so they depend on the client names being bound.
 */
#include "RTL/RT_Hooks.h"

#include "RTL/ClientProcs.h"
#include "RTL/HostInterfaces.h"
#include "RTL/Rt_Util.h"

#include <cstdio>
#include <new>
#include <system_error>

namespace {

struct CodeName {
    std::uint32_t code;
    const char* text;
};

constexpr CodeName kCodeNames[] = {
    {0xC0000005, "Access Violation"},        {0xC0000006, "In Page Error"},
    {0xC0000008, "Invalid Handle"},          {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},     {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},     {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},  {0xC000008E, "Float Divide By Zero"},
    {0xC000008F, "Float Inexact Result"},    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},          {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},         {0xC0000094, "Integer Divide By Zero"},
    {0xC0000095, "Integer Overflow"},        {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
};

template <typename... Kinds>
bool IsOneOf(const std::exception& exception)
{
    // The cast also matches derived classes, so EOleSysError counts through its base EOleError. An
    // empty list of kinds would give false.
    return ((dynamic_cast<const Kinds*>(&exception) != nullptr) || ...);
}

}  // namespace

std::string ExceptionCodeName(std::uint32_t code)
{
    for (const CodeName& name : kCodeNames)
        if (name.code == code)
            return name.text;
    // The longest text, such as "Error (C0000001)", takes 16 characters and the terminator, so it
    // fits.
    char text[24];
    std::snprintf(text, sizeof text, "Error (%08X)", code);
    return text;
}

bool IsSeriousException(const std::exception& exception)
{
    // EListError is listed by itself; a plain std::out_of_range stays an everyday error.
    return IsOneOf<EExternal, EHeapException, EOSError, EResNotFound, EListError, EStringListError,
                   EInvalidOperation, EThread, EOleError, EPTStgException, std::bad_alloc, std::system_error>(
        exception);
}

std::string ExceptionReportText(const std::exception& exception, const void* address)
{
    char text[32];
    // The form of %p is left to the C library, so the address text can differ between platforms.
    std::snprintf(text, sizeof text, "%p", address);
    return std::string(exception.what()) + "\r\nAddress: " + text;
}

void ApplicationExceptionHandler(const std::exception* exception, const void* address)
{
    if (!exception)
        return;
    if (!IsSeriousException(*exception)) {
        ShowErrorMessage(exception->what(), "");
        return;
    }
    // The details have to be stored before HandleException, which is given null and so carries
    // nothing about the exception itself.
    ClientAPI_SetErrorInfo(exception->what(), ExceptionReportText(*exception, address), address);
    ClientAPI_HandleException(nullptr);
}

std::string GetFormsRegistryKey()
{
    return GetPlatformRegistryKey() + "\\Forms";
}
