#pragma once

// QEN's application with the generated large design loaded from a test host of its own,
// for the benchmarks that measure work on it. The message boxes the program shows are
// printed instead of waiting for a click.

#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenView.h"
#include "QEN/app/QenViewMgr.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/app/tests/benchmark/BenchmarkSupport.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/HostProgram.h"
#include "testsupport/TempDir.h"

#include <QApplication>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qenbench {

class GeneratedBoard {
public:
    // Starts the host serving the design of `counts` (components, nets, items) and loads it;
    // `program` names the benchmark in what it says.
    GeneratedBoard(const char* program, const std::vector<std::string>& counts)
        : boxes(program), previous(platform::SetMessageBoxPresenter(&boxes))
    {
        host = StartGeneratedHost(program, counts);
        if (!host)
            return;
        app = std::make_unique<qenapptest::TestApp>(log, folder.temp.Path());
        app->realLoad = true;
        if (!app->InitInstance() || !app->OnLoadFromPcbEditor()) {
            std::fprintf(stderr, "%s: the design did not load; no speed to report\n", program);
            return;
        }
        design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
        view = dynamic_cast<QenView*>(ContextMgr::GetActiveView());
        views = dynamic_cast<QenViewMgr*>(ViewMgr::Get());
        NetMgr* nets = design ? design->GetNetMgr() : nullptr;
        components = nets ? nets->GetObjectCount() : 0;
        const int wanted = Count(counts[0]);
        loaded = design && view && views && components == wanted;
        if (!loaded)
            std::fprintf(stderr, "%s: %d of %d components loaded; no speed to report\n", program, components, wanted);
    }
    ~GeneratedBoard()
    {
        if (app)
            app->ExitInstance();
        app.reset();
        if (host)
            host->End(SIGTERM);
        platform::SetMessageBoxPresenter(previous);
    }
    GeneratedBoard(const GeneratedBoard&) = delete;
    GeneratedBoard& operator=(const GeneratedBoard&) = delete;

    // True once the whole design is loaded and shown in a view.
    bool Loaded() const { return loaded; }
    qenapptest::TestApp& App() { return *app; }

    // Shows the main window at a user's size, 1600 by 1200, with the loaded view active
    // and the whole board in it.
    void ShowWholeBoard()
    {
        if (QenMainFrame* frame = app->GetMainFrame()) {
            if (QWidget* window = frame->GetFrameWidget()) {
                window->resize(1600, 1200);
                window->show();
            }
        }
        testsupport::SetActiveView(view);
        QApplication::processEvents();
        views->ZoomAll();
        QApplication::processEvents();
    }

    QenDesign* design = nullptr;
    QenView* view = nullptr;
    QenViewMgr* views = nullptr;
    int components = 0;

private:
    // Folders of its own, which the host inherits: another program's host on this machine
    // cannot answer in its place.
    const testsupport::PrivateUserFolders userFolders;
    qenapptest::StartFolder folder;
    PrintedBoxes boxes;
    platform::MessageBoxPresenter* previous;
    qenapptest::Log log;
    std::unique_ptr<testsupport::HostProgram> host;
    std::unique_ptr<qenapptest::TestApp> app;
    bool loaded = false;
};

}  // namespace qenbench
