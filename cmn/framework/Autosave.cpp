#include "cmn/framework/Autosave.h"

#include "platform/QtWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <system_error>
#include <unistd.h>

namespace framework {

platform::WindowHandle AutosaveContext::GetTopWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    QWidget* top = QApplication::focusWidget();
    return platform::HandleOf(top ? top : QApplication::activeWindow());
}

void AutosaveContext::RestoreFocus(platform::WindowHandle window)
{
    QWidget* widget = platform::WidgetOf(window);
    // The handle is only a remembered address: it is used only while that widget lives.
    if (!widget || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QApplication::allWidgets().contains(widget))
        return;
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
}

// --- SystemAutosaveFiles ---

// A path the system cannot look at (a name too long, a folder that may not be searched)
// is no file: the checks answer false and never throw out of the autosave timer.
bool SystemAutosaveFiles::IsReadableWritableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK | W_OK) == 0;
}

bool SystemAutosaveFiles::IsWritableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), W_OK) == 0;
}

bool SystemAutosaveFiles::IsWritableDir(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool SystemAutosaveFiles::Delete(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool SystemAutosaveFiles::Move(const std::string& from, const std::string& to)
{
    // The backups' rotation relies on a move that never replaces its target.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

std::string SystemAutosaveFiles::CurrentDirectory()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::string SystemAutosaveFiles::Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace framework
