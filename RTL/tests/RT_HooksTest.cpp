/*
 * Checks how exceptions are named, sorted into user errors and faults, and routed by
 * ApplicationExceptionHandler. Record catches the dialogs through the message-dialog presenter,
 * which is process-wide and is therefore reset at the end of the test that sets it. The registry
 * is a file here, and the tests that could be swayed by stored settings delete it first.
 */
#include "RTL/RT_Hooks.h"

#include "RTL/HostInterfaces.h"
#include "RTL/Rt_Util.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <system_error>

// A code without a name of its own is printed as eight hex digits, so 0x1A becomes 0000001A.
TEST(RT_Hooks, ExceptionCodeNames)
{
    EXPECT_EQ(ExceptionCodeName(0xC0000005), "Access Violation");
    EXPECT_EQ(ExceptionCodeName(0xC00000FD), "Stack Overflow");
    EXPECT_EQ(ExceptionCodeName(0xC0000094), "Integer Divide By Zero");
    EXPECT_EQ(ExceptionCodeName(0xE06D7363), "Error (E06D7363)");
    EXPECT_EQ(ExceptionCodeName(0x1A), "Error (0000001A)");
}

// std::system_error derives from std::runtime_error, yet it counts as serious while a plain
// runtime_error does not, so a check for that base class alone cannot decide.
TEST(RT_Hooks, SeriousExceptionsAreFaultsNotUserErrors)
{
    EXPECT_TRUE(IsSeriousException(EExternal("access violation")));
    EXPECT_TRUE(IsSeriousException(EListError("List index out of bounds (5)")));
    EXPECT_TRUE(IsSeriousException(EOleSysError(-1)));
    EXPECT_TRUE(IsSeriousException(EPTStgException("storage")));
    EXPECT_TRUE(IsSeriousException(std::bad_alloc()));
    EXPECT_TRUE(IsSeriousException(std::system_error(std::make_error_code(std::errc::io_error))));
    EXPECT_FALSE(IsSeriousException(std::runtime_error("'abc' is not a valid integer value")));
    EXPECT_FALSE(IsSeriousException(std::invalid_argument("bad")));
}

namespace {

std::string g_shown;

int Record(const std::string& caption, const std::string& message, TMsgDlgType, TMsgDlgButtons)
{
    g_shown += caption + ": " + message + "\n";
    return mrOk;
}

}  // namespace

TEST(RT_Hooks, UserErrorsAreShownAndFaultsGoToTheHost)
{
    std::remove(platform::RegistryFilePath().c_str());
    SetMessageDialogPresenter(Record);
    // A null exception must show nothing: the text compared below holds the conversion error
    // alone.
    ApplicationExceptionHandler(nullptr, nullptr);
    const std::runtime_error convertError("'abc' is not a valid integer value");
    ApplicationExceptionHandler(&convertError, nullptr);
    EXPECT_EQ(g_shown, "Error: 'abc' is not a valid integer value\n");
    g_shown.clear();
    const EExternal fault("Access violation at address 00000000");
    ApplicationExceptionHandler(&fault, nullptr);
    EXPECT_EQ(g_shown, "");  // no host: nothing is shown
    SetMessageDialogPresenter(nullptr);
}

TEST(RT_Hooks, FormsRegistryKey)
{
    EXPECT_EXIT(
        {
            std::remove(platform::RegistryFilePath().c_str());
            StartRt_Util();
            std::_Exit(GetFormsRegistryKey() == "Software\\Norvane2004\\Ferrowind\\Forms" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
