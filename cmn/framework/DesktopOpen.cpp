#include "cmn/framework/DesktopOpen.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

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

bool OpenWithDesktop(const std::string& target)
{
    if (target.empty())
        return false;
    // Programs are never started: a file address is taken only as a plain path.
    const bool address = IsAddress(target);
    if (address ? IsFileAddress(target) : IsProgram(target))
        return false;
    if (g_opener)
        return g_opener->Open(target);
    const QUrl url = address ? QUrl(platform::ToQString(target), QUrl::StrictMode)
                                       : QUrl::fromLocalFile(platform::ToQString(platform::ToPosixPath(target)));
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace framework
