/*
 * Checks how the names of dragged components travel from a drag into the main frame. The first
 * test feeds hand-written bytes to the reader and compares what the writer makes with them. The
 * fixture then runs an application whose main frame records the name lists it receives. A drag
 * event sent to the view's widget makes the view post a list, and dispatching the posted messages
 * delivers it, so a test can only look at the recorded lists after that dispatch.
 */
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenDragComponents.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenView.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/ViewQtWindow.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

namespace {

using qenapptest::Log;
using qenapptest::StartFolder;
using qenapptest::TestApp;

// The components drag's data, written by hand: a 16-bit count, then each name after its
// length byte; long forms behind 0xFF and 0xFFFF.
TEST(DraggedComponentsTest, ReadsTheSerializedNamesAndRefusesBrokenData)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool read;
        std::vector<std::string> names;
    };
    const std::string longName(300, 'R');
    // Each string gives its length because the data holds zero bytes, at which a plain literal
    // would end. The long name's length follows 0xFF with the low byte first: 2C 01 is 0x012C, or
    // 300. The literal before "C1" is split because "\x02C1" would be read as one escape.
    const Case cases[] = {
        {"two names", std::string("\x02\x00\x02U1\x03R10", 9), true, {"U1", "R10"}},
        {"no names", std::string("\x00\x00", 2), true, {}},
        {"a 16-bit length", std::string("\x01\x00\xFF\x2C\x01", 5) + longName, true, {longName}},
        {"a 32-bit count", std::string("\xFF\xFF\x01\x00\x00\x00\x02" "C1", 9), true, {"C1"}},
        {"an empty name", std::string("\x01\x00\x00", 3), true, {""}},
        {"cut in a name", std::string("\x01\x00\x05U1", 5), false, {}},
        {"cut in a count", std::string("\x01", 1), false, {}},
        {"more names than bytes", std::string("\xFF\x7F\x01", 3), false, {}},
        {"a wide-character name", std::string("\x01\x00\xFF\xFE\xFF\x02", 6), false, {}},
        {"bytes after the array", std::string("\x01\x00\x02U1!", 6), false, {}},
        {"nothing", std::string(), false, {}},
    };
    for (const Case& c : cases) {
        // The old entry must vanish in each case, so a refused read is also expected to leave the
        // list empty rather than untouched or half filled.
        std::vector<std::string> names = {"stale"};
        EXPECT_EQ(qen::ReadDraggedComponents(c.bytes, &names), c.read) << c.what;
        EXPECT_EQ(names, c.names) << c.what;
    }
    // What is written reads back, in the forms above.
    const std::vector<std::string> written = {"U1", longName, ""};
    EXPECT_EQ(qen::WriteDraggedComponents({"U1", "R10"}), cases[0].bytes);
    std::vector<std::string> back;
    // The round trip covers a name of 300 characters, which needs the long length form, and an
    // empty one, which is a lone length byte.
    EXPECT_TRUE(qen::ReadDraggedComponents(qen::WriteDraggedComponents(written), &back));
    EXPECT_EQ(back, written);
}

// A main frame that keeps the names posted to it.
class CatchingFrame : public QenMainFrame {
public:
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != QenView::kDragComponentsMessage)
            return QenMainFrame::WindowProc(message, wParam, lParam);
        // lParam carries a heap-allocated list that now belongs to the receiver. The unique_ptr
        // frees it on return, after the names have been copied out.
        std::unique_ptr<QenView::DraggedComponents> names(reinterpret_cast<QenView::DraggedComponents*>(lParam));
        std::vector<std::string> texts;
        for (const CString& name : *names)
            texts.push_back(name.str());
        drags.push_back(texts);
        return 1;
    }
    std::vector<std::vector<std::string>> drags;
};

class DragApp : public TestApp {
public:
    using TestApp::TestApp;
    // Points into the frame that MakeMainFrame hands over, and does not own it.
    CatchingFrame* frame = nullptr;

protected:
    std::unique_ptr<QenMainFrame> MakeMainFrame() override
    {
        auto made = std::make_unique<CatchingFrame>();
        frame = made.get();
        return made;
    }
};

class QenViewDropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame and the active view exist only after both calls, in this order. A failed
        // assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(app.OnLoadFromPcbEditor());
        view = dynamic_cast<QenView*>(ContextMgr::GetActiveView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(app.frame, nullptr);
    }
    void TearDown() override { app.ExitInstance(); }

    // Sends a drag with the data in the format to the view's window; whether it was accepted.
    bool DragIn(const char* format, const std::string& bytes)
    {
        // The event keeps only a pointer to this data, so the data must outlive it; sendEvent
        // returns after the handling is done.
        QMimeData mime;
        mime.setData(QString::fromLatin1(format), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
        QDragEnterEvent event(QPoint(20, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // A scroll area receives drag events through its viewport, not through the outer widget.
        QWidget* viewport = static_cast<QAbstractScrollArea*>(view->QtWindow().GetWidget())->viewport();
        QCoreApplication::sendEvent(viewport, &event);
        app.frame->DispatchPostedMessages();
        return event.isAccepted();
    }

    StartFolder folder;
    Log log;
    // Declared after the folder and the log it uses, so it is built after them and destroyed
    // before them.
    DragApp app{log, folder.temp.Path()};
    QenView* view = nullptr;
};

TEST_F(QenViewDropTest, EachDragOfComponentsHandsItsNamesToTheMainFrameOnce)
{
    // Clears the mark first, so that finding it set below can only come from this drag.
    app.frame->ClearDragArrived();
    EXPECT_FALSE(DragIn(QenView::kComponentsFormat, qen::WriteDraggedComponents({"U1", "C3"})))
        << "the view never takes the drop itself";
    ASSERT_EQ(app.frame->drags.size(), 1u);
    EXPECT_EQ(app.frame->drags[0], (std::vector<std::string>{"U1", "C3"}));
    EXPECT_TRUE(app.frame->HasDragArrived()) << "the frame's drop source now ends the drag";

    // Another format, or broken data, hands nothing over and leaves the drag running.
    app.frame->ClearDragArrived();
    EXPECT_FALSE(DragIn("QEN Nets", qen::WriteDraggedComponents({"GND"})));
    // The count says five names but only one follows, so the reader refuses the data and nothing
    // is posted.
    EXPECT_FALSE(DragIn(QenView::kComponentsFormat, std::string("\x05\x00\x02U1", 5)));
    EXPECT_EQ(app.frame->drags.size(), 1u);
    EXPECT_FALSE(app.frame->HasDragArrived());

    // An empty list still goes to the main frame, which only deletes it.
    DragIn(QenView::kComponentsFormat, qen::WriteDraggedComponents({}));
    ASSERT_EQ(app.frame->drags.size(), 2u);
    EXPECT_TRUE(app.frame->drags[1].empty());
}

}  // namespace
