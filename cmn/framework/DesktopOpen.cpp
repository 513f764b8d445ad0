#include "cmn/framework/DesktopOpen.h"

#include "platform/CodePage.h"
#include "platform/FileSystem.h"

#include <QDesktopServices>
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
    if (g_opener)
        return g_opener->Open(target);
    const QUrl url = IsAddress(target) ? QUrl(platform::ToQString(target), QUrl::StrictMode)
                                       : QUrl::fromLocalFile(platform::ToQString(platform::ToPosixPath(target)));
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace framework
