#include "cmn/framework/DesktopOpen.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace framework {
namespace {

DesktopOpener* g_opener = nullptr;

bool IsAddress(const std::string& target)
{
    const std::size_t colon = target.find(':');
    // One letter before the colon is a drive, not a scheme.
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

// A target the desktop would run rather than open: a program or a launcher file.
bool IsProgram(const std::string& target)
{
    const QFileInfo file(platform::ToQString(platform::ToPosixPath(target)));
    return file.exists() && (file.isExecutable() || file.suffix().compare("desktop", Qt::CaseInsensitive) == 0);
}

bool IsFileAddress(const std::string& target)
{
    return target.size() >= 5 && QString::fromLatin1(target.substr(0, 5).c_str()).compare("file:", Qt::CaseInsensitive) == 0;
}

}  // namespace

DesktopOpener* SetDesktopOpener(DesktopOpener* opener)
{
    DesktopOpener* previous = g_opener;
    g_opener = opener;
    return previous;
}

bool OpenWithDesktopWatched(const std::string& target, DesktopEnded ended)
{
    if (target.empty())
        return false;
    // Programs are never started: a file address is taken only as a plain path.
    const bool address = IsAddress(target);
    if (address ? IsFileAddress(target) : IsProgram(target))
        return false;
    if (g_opener) {
        const bool taken = g_opener->Open(target);
        if (taken && ended)
            ended(0);
        return taken;
    }
    if (address && !QUrl(platform::ToQString(target), QUrl::StrictMode).isValid())
        return false;
    const std::string argument = address ? target : platform::ToPosixPath(target);
    if (argument.empty())
        return false;
    // The desktop's opener takes the one argument; its end is watched, so it is reaped and
    // the caller told how it ended.
    return platform::StartProgram({"xdg-open", argument}, [ended = std::move(ended)](int status) {
               if (ended)
                   ended(status);
           }) > 31;
}

bool OpenWithDesktop(const std::string& target, DesktopFailed failed)
{
    return OpenWithDesktopWatched(target, [failed = std::move(failed)](int status) {
        if (status != 0 && failed)
            failed(status);
    });
}

}  // namespace framework
