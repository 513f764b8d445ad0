/*
 * Answers a request for a file path through a replaceable callback or, when none is set, through a
 * Qt file dialog. The callback is one variable for the whole program, and whoever swaps it gets
 * the previous one back to restore later.
 */
#include "cmn/framework/FileOpenChooser.h"

#include "cmn/framework/DialogControls.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QFileDialog>
#include <QStringList>

namespace framework {
namespace {

FileOpenChooser g_chooser;

// "Description|pattern|..." as the dialog's filters "Description (pattern)".
QStringList NameFilters(const std::string& filter)
{
    QStringList parts = platform::ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs and an empty description ends the list: "Text|*.txt;*.asc||" gives
    // the single filter "Text (*.txt *.asc)". A last part without a partner is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses, so a description that already has one is
        // used unchanged.
        filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + pattern + ")");
    }
    return filters;
}

bool ChooseWithDialog(const FileOpenRequest& request, std::string* path)
{
    QFileDialog dialog(platform::WidgetOf(request.owner), platform::ToQString(request.title));
    framework::PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mayCreate ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(platform::ToQString(request.defaultExtension));
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // On cancel `*path` keeps what the caller had in it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = platform::FromQString(dialog.selectedFiles().front());
    return true;
}

}  // namespace

bool ChooseFileToOpen(const FileOpenRequest& request, std::string* path)
{
    if (!path)
        return false;
    return g_chooser ? g_chooser(request, path) : ChooseWithDialog(request, path);
}

FileOpenChooser SetFileOpenChooser(FileOpenChooser chooser)
{
    FileOpenChooser previous = std::move(g_chooser);
    g_chooser = std::move(chooser);
    return previous;
}

}  // namespace framework
