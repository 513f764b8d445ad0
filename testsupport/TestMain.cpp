// The main of every test program: offscreen Qt, per-process user folders, and the
// assertion capture around every test.
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // Each test program gets its own configuration and runtime folders, so tests
    // never touch the user's settings and run in parallel: folders set in the
    // environment are replaced too.
    const testsupport::PrivateUserFolders userFolders;

    testing::InitGoogleTest(&argc, argv);
    testsupport::RegisterAssertListener();
    testsupport::InstallAssertCapture();
    testsupport::InstallUnexpectedMessageBoxGuard();
    return RUN_ALL_TESTS();
}
