// Reads the input as a resource file of dialog templates, menus, cursors, pictures and
// toolbars: what was read must hold together (controls inside dialogs, cursor and picture
// rows of one width, picture pixels of named colours, toolbar buttons of command ids).
#include "cmn/framework/ResourceLibrary.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ResourceChecks.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    resources::Library library;
    std::vector<std::string> problems;
    resources::ParseResourceFile("fuzz.dlg", std::string_view(reinterpret_cast<const char*>(data), size), library,
                                 problems);
    for (const resources::CursorTemplate& cursor : library.cursors)
        for (const std::string& row : cursor.rows)
            if (row.size() != cursor.rows.front().size())
                std::abort();
    for (const resources::DialogTemplate& dialog : library.dialogs)
        for (const resources::ControlTemplate& control : dialog.controls)
            if (control.id < 0 || control.id > 65535 || control.width < 0 || control.height < 0)
                std::abort();
    fuzz::CheckPicturesAndToolbars(library);
    return 0;
}
