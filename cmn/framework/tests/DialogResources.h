#pragma once

// The dialog, property sheet and menu templates of the framework's tests (dialogs.dlg in
// the test data), added to the resource library once for the whole test program.
#include "cmn/framework/ResourceLibrary.h"

#include <fstream>
#include <sstream>
#include <string>

inline void LoadDialogTestResources()
{
    static const bool loaded = [] {
        std::ifstream file(std::string(SUITE_TEST_DATA_DIR) + "/dialogs.dlg", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        resources::AddResourceFile("dialogs.dlg", bytes.str());
        return true;
    }();
    (void)loaded;
}
