#include "cmn/framework/AChildFrame.h"

#include "cmn/core/IniFile.h"
#include "cmn/framework/AView.h"
#include "platform/Document.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/QtWindow.h"
#include "testsupport/ScriptedMessageBox.h"
#include "testsupport/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <memory>

namespace {

void App()
{
    testsupport::EnsureQtApplication();
}

TEST(ChildFrame, RemembersTheShowStateTheUserLastGaveAVisibleChild)
{
    App();
    AChildFrame::SetChildShowState(AChildFrame::kShowMaximized);
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    auto* first = new AChildFrame;
    area.addSubWindow(first);
    first->ActivateFrame(-1);  // before any size change: maximised
    EXPECT_TRUE(first->isMaximized());
    first->showNormal();  // the user restores it
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowNormal);
    auto* second = new AChildFrame;
    area.addSubWindow(second);
    second->ActivateFrame(-1);
    EXPECT_FALSE(second->isMaximized());
    second->showMinimized();  // minimising keeps the state
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowNormal);
    second->showMaximized();
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowMaximized);
    // A hidden frame whose state changes leaves the remembered state alone.
    AChildFrame hidden;
    hidden.setWindowState(Qt::WindowMaximized);
    hidden.setWindowState(Qt::WindowNoState);
    ASSERT_FALSE(hidden.isVisible());
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowMaximized);
}

// A state left by a workbook of several windows (tabs restore the windows as they go) is
// for a window among others: the only window fills the workbook, a second opens as the
// state says.
TEST(ChildFrame, TheOnlyWindowOpensMaximisedWhateverTheRememberedState)
{
    App();
    AChildFrame::SetChildShowState(AChildFrame::kShowNormal);
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    auto* hidden = new AChildFrame;
    area.addSubWindow(hidden);
    hidden->hide();
    auto* only = new AChildFrame;
    area.addSubWindow(only);
    only->ActivateFrame(-1);
    EXPECT_TRUE(only->isMaximized()) << "a hidden window is no other window";
    EXPECT_EQ(AChildFrame::GetChildShowState(), AChildFrame::kShowMaximized);
    only->showNormal();
    auto* second = new AChildFrame;
    area.addSubWindow(second);
    second->ActivateFrame(-1);
    EXPECT_FALSE(second->isMaximized());
    AChildFrame::SetChildShowState(AChildFrame::kShowMaximized);
}

TEST(ChildFrame, ShowStateInTheIniFile)
{
    struct Case {
        const char* lines;
        int before;
        int expected;
        bool oldKeyLeft;
    };
    const Case kCases[] = {
        {"ChildShowState=1\r\nMaximizeChildren=yes\r\n", 3, 1, true},  // the new key wins
        {"MaximizeChildren=Yes\r\n", 1, 3, false},
        {"MaximizeChildren=no\r\n", 1, 1, false},
        {"", 1, 1, false},
    };
    for (const Case& c : kCases) {
        testsupport::TempDir folder;
        const std::string path = folder.File("QEN.INI");
        testsupport::WriteFileBytes(path, std::string("[QEN]\r\n") + c.lines);
        IniFile ini;
        ASSERT_TRUE(ini.Init(path.c_str(), "QEN", "QEN"));
        AChildFrame::SetChildShowState(c.before);
        LoadChildShowState(&ini);
        EXPECT_EQ(AChildFrame::GetChildShowState(), c.expected) << c.lines;
        EXPECT_EQ(testsupport::ReadFileBytes(path).find("MaximizeChildren") != std::string::npos, c.oldKeyLeft)
            << c.lines;
    }
    testsupport::TempDir folder;
    const std::string path = folder.File("QEN.INI");
    IniFile ini;
    ASSERT_TRUE(ini.Init(path.c_str(), "QEN", "QEN"));
    AChildFrame::SetChildShowState(1);
    SaveExitConfigValue(&ini);
    AChildFrame::SetChildShowState(3);
    LoadChildShowState(&ini);
    EXPECT_EQ(AChildFrame::GetChildShowState(), 1);
    SaveExitConfigValue(nullptr);  // no INI file: nothing to do
    AChildFrame::SetChildShowState(3);
}

TEST(ChildFrame, InvertColourSwapsTheGreysAndComplementsTheRest)
{
    const std::uint32_t kCases[][2] = {
        {0x808080, 0xC0C0C0}, {0xC0C0C0, 0x808080}, {0x000000, 0xFFFFFF},
        {0x12345678, 0xCBA987},  // the high byte is cleared
        {0x0000FF, 0xFFFF00},
    };
    for (const auto& c : kCases) {
        std::uint32_t colour = c[0];
        InvertColour(colour);
        EXPECT_EQ(colour, c[1]) << std::hex << c[0];
    }
}

// Without a help viewer of its own the program opens the help file on the desktop, which
// fails later and silently when the file is missing: that is said at once.
class RecordingViewer : public HelpViewer {
public:
    bool Show(platform::WindowHandle, const HelpRequest& request) override
    {
        requests.push_back(request);
        return true;
    }
    std::vector<HelpRequest> requests;
};

TEST(ChildFrame, AHelpFileThatIsNotThereIsSaidOnceWithItsName)
{
    App();
    HelpViewer* previous = SetHelpViewer(nullptr);
    testsupport::TempDir temp;
    const std::string missing = platform::ToWindowsPath(temp.File("QEN.HLP"));
    QWidget owner;
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(ShowHelp(platform::HandleOf(&owner), missing.c_str(), -1));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].request.text,
              "The help file " + temp.File("QEN.HLP") + " cannot be opened: No such file or directory.")
        << "a file of this system is named by its POSIX path, with the reason";
    SetHelpViewer(previous);
}

// The help page opens through the desktop's opener (xdg-open, one argument) at the anchor
// of the request; an opener that ends with an error, or that cannot start, is said once, by
// the page's path and with the reason.
TEST(ChildFrame, TheHelpPageOpensAtTheRequestsAnchorAndAFailingOpenerIsSaid)
{
    App();
    HelpViewer* previous = SetHelpViewer(nullptr);
    testsupport::TempDir temp;
    const std::string page = temp.File("help page.html");
    testsupport::WriteFileBytes(page, "<html></html>");
    const std::string bin = temp.File("bin");
    std::filesystem::create_directory(bin);
    const std::string opener = bin + "/xdg-open";
    const std::string log = temp.File("opened");
    testsupport::WriteFileBytes(opener, "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + log + "'\n"
                                        "case \"$1\" in *context-98409) exit 0;; esac\nexit 4\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const testsupport::EnvOverride searchPath("PATH", bin + ":" + path);
    const auto settle = [] {
        for (int i = 0; i < 3000 && platform::RunningPrograms() > 0; ++i) {  // up to 30 s on a loaded machine
            QCoreApplication::processEvents();
            usleep(10000);
        }
    };
    QWidget owner;
    {
        testsupport::ScriptedMessageBox boxes;
        EXPECT_TRUE(ShowHelp(platform::HandleOf(&owner), platform::ToWindowsPath(page).c_str(), 0x10000 + 32873));
        settle();
        EXPECT_TRUE(boxes.Boxes().empty());
    }
    {
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_TRUE(ShowHelp(platform::HandleOf(&owner), page.c_str(), -2));
        settle();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text, "The help file " + page +
                                                     " cannot be opened: the desktop's opener (xdg-open) ended with "
                                                     "status 4.");
    }
    {
        // No opener on the search path.
        const testsupport::EnvOverride noOpener("PATH", temp.File("empty"));
        testsupport::ScriptedMessageBox boxes;
        boxes.Answer(platform::MessageBoxChoice::Ok);
        EXPECT_FALSE(ShowHelp(platform::HandleOf(&owner), page.c_str(), -2));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].request.text,
                  "The help file " + page + " cannot be opened: no program could be started to show it (xdg-open).");
    }
    EXPECT_EQ(testsupport::ReadFileBytes(log), "file://" + temp.Path() + "/help%20page.html#context-98409|file://" +
                                                   temp.Path() + "/help%20page.html#using-help|");
    SetHelpViewer(previous);
}

TEST(ChildFrame, ShowHelpMapsTheContextToTheHelpCommand)
{
    RecordingViewer viewer;
    HelpViewer* previous = SetHelpViewer(&viewer);
    const auto window = reinterpret_cast<platform::WindowHandle>(&viewer);
    struct Case {
        int context;
        unsigned command;
        int id;
    };
    const Case kCases[] = {{-3, kHelpPartialKey, 0}, {-2, kHelpOnHelp, 0}, {-1, kHelpContents, 0}, {0x20080, kHelpContext, 0x20080}};
    for (const Case& c : kCases) {
        viewer.requests.clear();
        EXPECT_TRUE(ShowHelp(window, "/opt/qen/QEN.HLP", c.context));
        ASSERT_EQ(viewer.requests.size(), 1u);
        EXPECT_EQ(viewer.requests[0].command, c.command) << c.context;
        EXPECT_EQ(viewer.requests[0].context, c.id);
        EXPECT_EQ(viewer.requests[0].keyword, "");
        EXPECT_EQ(viewer.requests[0].file, "/opt/qen/QEN.HLP");
    }
    SetHelpViewer(previous);
}

}  // namespace

// Ctrl+W belongs to the key bindings of the view inside; the window closes with Ctrl+F4.
TEST(ChildFrame, OnlyCtrlF4ClosesTheWindow)
{
    App();
    AChildFrame frame;
    QMenu* menu = frame.systemMenu();
    ASSERT_NE(menu, nullptr);
    bool closes = false;
    for (QAction* action : menu->actions()) {
        EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W))) << action->text().toStdString();
        closes = closes || action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4));
    }
    EXPECT_TRUE(closes);
}

// The user's close of a document's last window asks the document's save question once the
// event is over, and closes the document when it may; a refusal keeps the window and the
// document. A window beside another of its document goes alone.
TEST(ChildFrame, ClosingTheLastWindowOfADocumentClosesTheDocumentAfterItsQuestion)
{
    App();
    struct Doc : platform::Document {
        bool answer = true;
        int asked = 0;
        int closed = 0;
        bool SaveModified() override
        {
            ++asked;
            return answer;
        }
        void OnCloseDocument() override
        {
            ++closed;
            platform::Document::OnCloseDocument();
        }
    };
    for (const bool answer : {false, true}) {
        Doc document;
        document.answer = answer;
        auto view = std::make_unique<AView>();
        document.AddView(view.get());
        QPointer<AChildFrame> frame = new AChildFrame;
        frame->SetView(view.get());
        frame->close();
        EXPECT_EQ(document.asked, 0) << "nothing runs inside the close event";
        QApplication::processEvents();
        EXPECT_EQ(document.asked, 1) << answer;
        EXPECT_EQ(document.closed, answer ? 1 : 0);
        EXPECT_FALSE(frame.isNull());
        view.reset();
        delete frame.data();
    }

    Doc document;
    auto first = std::make_unique<AView>();
    auto second = std::make_unique<AView>();
    document.AddView(first.get());
    document.AddView(second.get());
    QPointer<AChildFrame> frame = new AChildFrame;
    frame->SetView(first.get());
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(document.asked, 0);
    EXPECT_EQ(document.closed, 0);
}
