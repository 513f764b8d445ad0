#pragma once

#include "QEN/app/QenChildFrame.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ViewQtWindow.h"
#include "cmn/model/objects/NetMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/HostProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qenapptest {

inline const std::string kQenBoard = std::string(SUITE_SOURCE_DIR) + "/testhost/fixtures/qen-board.json";

// A world point of the instance's body away from its pads, where the view finds the
// instance itself.
inline GenPoint BodyPointOf(QenView& view, CompInstance* instance)
{
    const GenRect& box = instance->box;
    for (int step = 1; step < 20; ++step) {
        const GenPoint world((box.x1 + box.x2) / 2, box.y1 + (box.y2 - box.y1) / 20 * step);
        bool offPads = true;
        for (QenPad* pad : instance->GetPads())
            offPads = offPads && !pad->box.Contains(world);
        if (offPads && view.FindObjectAt(world) == instance)
            return world;
    }
    ADD_FAILURE() << "no free point on the body";
    return GenPoint((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
}

// After a load from the host: the active design and its placement view, made the active
// view; fatal failures when either is missing.
inline void TakeLoadedDesign(QenApp& app, QenDesign** design, QenView** view)
{
    *design = dynamic_cast<QenDesign*>(Design::GetActiveDesign());
    ASSERT_NE(*design, nullptr);
    QenChildFrame* child = app.GetChildFrame(*design);
    ASSERT_NE(child, nullptr);
    *view = dynamic_cast<QenView*>(child->GetView());
    ASSERT_NE(*view, nullptr);
    testsupport::SetActiveView(*view);
}

// QEN's application against the test host in a process of its own, with the host's board
// loaded and its placement view active, as a user has them after File, Load.
class LoadedBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alarm(120);
        const std::string board = BoardFile();
        ASSERT_TRUE(std::filesystem::exists(board));
        host = std::make_unique<testsupport::HostProgram>(ZUBHOST_PROGRAM_PATH,
                                                          std::vector<std::string>{"--design", board});
        ASSERT_TRUE(host->WaitForWindow("TIRVO PCB"));
        BeforeStart();
        ASSERT_TRUE(app.InitInstance());
        app.realLoad = true;
        ASSERT_NO_FATAL_FAILURE(Load());
    }
    void TearDown() override
    {
        app.ExitInstance();
        QenDesign::SetHostWriteBack(nullptr);
        host.reset();
        alarm(0);
    }
    // The board the host starts with.
    virtual std::string BoardFile() const { return kQenBoard; }
    // What the test puts in the start folder before the program starts.
    virtual void BeforeStart() {}
    // File, Load from PCB Editor: the loaded design and its placement view, made active.
    void Load()
    {
        ASSERT_TRUE(app.OnLoadFromPcbEditor());
        ASSERT_NO_FATAL_FAILURE(TakeLoadedDesign(app, &design, &view));
    }

    // The view has the keyboard, as when the user works in it, and the frame has laid out
    // its panes and the view, which takes it a few rounds of the event loop.
    void FocusView()
    {
        view->QtWindow().GetWidget()->activateWindow();
        view->QtWindow().GetWidget()->setFocus();
        for (int round = 0; round < 10; ++round)
            QApplication::processEvents();
    }
    GenPoint Device(GenPoint world)
    {
        EXPECT_TRUE(view->Mapping().WorldToDevice(&world));
        return world;
    }
    // A click at a device point, through the view's own entry points.
    void Click(GenPoint device)
    {
        view->OnMouseMove(device.x, device.y);
        view->OnLButtonDown(device.x, device.y);
        view->OnLButtonUp(device.x, device.y);
    }
    // A key as the window system delivers it to the placement view's window, its modifier
    // keys let go after it as a keyboard does: the program's key state keeps no modifier
    // held for the next test.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* window = view->QtWindow().GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(window, &release);
        const std::pair<Qt::KeyboardModifier, int> kModifierKeys[] = {
            {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
        for (const auto& [modifier, modifierKey] : kModifierKeys) {
            if (!(modifiers & modifier))
                continue;
            modifiers &= ~modifier;
            QKeyEvent letGo(QEvent::KeyRelease, modifierKey, modifiers);
            QApplication::sendEvent(window, &letGo);
        }
    }
    CompInstance* Instance(const char* refDes)
    {
        return dynamic_cast<CompInstance*>(design->GetNetMgr()->FindPlacedObject(refDes));
    }
    GenPoint BodyPoint(CompInstance* instance) { return BodyPointOf(*view, instance); }

    StartFolder folder;
    Log log;
    TestApp app{log, folder.temp.Path()};
    std::unique_ptr<testsupport::HostProgram> host;
    QenDesign* design = nullptr;
    QenView* view = nullptr;
};

}  // namespace qenapptest
