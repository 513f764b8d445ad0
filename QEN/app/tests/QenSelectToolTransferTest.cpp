#include "QEN/app/QenSelectTool.h"
#include "QEN/app/tests/DesignFixture.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/KeyEvent.h"
#include "cmn/tools/TransferDesign.h"
#include "cmn/tools/UndoMgr.h"
#include "platform/MessageBox.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

namespace qenapptest {
namespace {

// A clipboard that always holds design data.
class FullClipboard : public tools::TransferClipboard {
public:
    bool HasData() override { return true; }
};

class QenSelectToolTransferTest : public DesignFixture {
protected:
    QenSelectTool& Tool() { return *dynamic_cast<QenSelectTool*>(design.GetSelectTool()); }
    bool CanUndo()
    {
        auto* undo = dynamic_cast<UndoMgr*>(design.GetNetMgr()->GetUndoRecorder());
        return undo && undo->CanUndo();
    }
    bool Key(int virtualKey)
    {
        KeyEvent event(virtualKey, 1, 0);
        event.modifiers = KeyEvent::kCtrl;
        return Tool().OnKeyDown(event);
    }
};

TEST_F(QenSelectToolTransferTest, CutAndCopyAreSwitchedOff)
{
    CompInstance* u1 = AddInstance("U1");
    Tool().SetObjectSelected(u1, false, static_cast<DrawObj*>(nullptr));
    testsupport::TakeAssertCount();
    testsupport::ScriptedMessageBox boxes;

    EXPECT_FALSE(Tool().CutSelection());
    EXPECT_FALSE(Tool().CopySelection());
    EXPECT_TRUE(Key('X')) << "the key is taken and does nothing";
    EXPECT_TRUE(Key('C'));
    EXPECT_TRUE(Tool().OnCommand(2164));
    EXPECT_TRUE(Tool().OnCommand(2165));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(design.GetNetMgr()->FindPlacedObject("U1"), u1);
    EXPECT_EQ(Tool().selection.GetMembers(), std::vector<DrawObj*>{u1});
    EXPECT_FALSE(CanUndo());
    Tool().Deselect(false, true, nullptr);
    testsupport::TakeAssertCount();
}

TEST_F(QenSelectToolTransferTest, TheDesignRefusesEveryTransfer)
{
    tools::TransferDesign* transfers = tools::TransferDesign::GetActive();
    ASSERT_EQ(transfers, static_cast<tools::TransferDesign*>(&design));
    const GenRect outline(0, 0, 100, 100);
    GenPoint anchor;
    GenRect extent;
    VaskoSList objects;
    EXPECT_FALSE(transfers->CopyToClipboard(outline, nullptr));
    EXPECT_FALSE(transfers->CopyToFile(outline, nullptr, 0));
    EXPECT_FALSE(transfers->Export(outline, nullptr, 0));
    EXPECT_FALSE(transfers->PasteToList(&anchor, &extent, &objects, true));
    EXPECT_FALSE(transfers->ImportToList("part.blk", &anchor, &extent, &objects));
    EXPECT_EQ(objects.GetCount(), 0);

    // So the select tool's own export, paste and import show message 5146 and leave no
    // undo step open.
    CompInstance* u1 = AddInstance("U1");
    Tool().SetObjectSelected(u1, false, static_cast<DrawObj*>(nullptr));
    FullClipboard clipboard;
    tools::TransferClipboard::Set(&clipboard);
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(platform::MessageBoxChoice::Ok)
        .Answer(platform::MessageBoxChoice::Ok)
        .Answer(platform::MessageBoxChoice::Ok);
    EXPECT_FALSE(Tool().ExportSelection(1));
    EXPECT_TRUE(Key('V'));
    EXPECT_FALSE(Tool().ImportFile("part.blk"));
    tools::TransferClipboard::Set(nullptr);
    testsupport::TakeAssertCount();
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    for (const auto& shown : boxes.Boxes())
        EXPECT_EQ(shown.request.caption, "Error 5146");
    EXPECT_EQ(Tool().GetState(), SelectTool::kIdle);
    EXPECT_FALSE(design.GetNetMgr()->IsRecordingUndo());
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(design.GetNetMgr()->FindPlacedObject("U1"), u1);
}

}  // namespace
}  // namespace qenapptest
