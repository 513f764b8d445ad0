#include "platform/KeyState.h"

#include "platform/ApplicationKeyState.h"

#include <QCoreApplication>

namespace platform {
namespace {

KeyStateSource* g_source = nullptr;

ApplicationKeyState& OwnKeyState()
{
    static ApplicationKeyState* own = new ApplicationKeyState();
    return *own;
}

// The application's own key state watches from the application's start, so that the
// locks toggled and keys pressed before the first question are known.
void WatchFromTheStart()
{
    OwnKeyState();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFromTheStart)

KeyStateSource& GetKeyStateSource()
{
    return g_source ? *g_source : OwnKeyState();
}

void SetKeyStateSource(KeyStateSource* source)
{
    g_source = source;
}

}  // namespace platform
