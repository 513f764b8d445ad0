/*
 * Fits one document into an editor whose views share a single active context. Opening runs the
 * base load first and looks at other documents only when that succeeds. Closing cancels a pending
 * tool and updates the frame's list before the base closes. The save question may borrow the
 * active view and puts the remembered one back afterwards.
 */
#include "cmn/framework/ADesign.h"

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "gen/GenAssert.h"

namespace {

AView* FirstView(const platform::Document& document)
{
    const auto& views = document.GetViews();
    if (views.empty())
        return nullptr;
    return dynamic_cast<AView*>(views.front());
}

}  // namespace

bool ADesign::OnNewDocument()
{
    return platform::Document::OnNewDocument();
}

void ADesign::DeleteContents()
{
    platform::Document::DeleteContents();
}

bool ADesign::OnOpenDocument(const char* path)
{
    if (!platform::Document::OnOpenDocument(path))
        return false;
    AMainFrame* frame = AMainFrame::Get();
    platform::Document* old = frame ? frame->GetActiveDocument() : nullptr;
    if (!old || old == this)
        return true;
    // The count of 2 is the new document, already in the frame's list, plus the old one; with a
    // third open nothing is replaced.
    if (old->IsModified() || !old->GetPathName().empty() || frame->CountOpenDocuments() != 2)
        return true;

    // The new document's window takes the place of the untitled one's.
    AView* oldView = FirstView(*old);
    // No views is passed over quietly, a first view of another class is reported; either way the
    // replacement below still runs.
    if (!old->GetViews().empty() && GEN_CHECK(oldView != nullptr)) {
        framework::FrameWindow* oldFrame = oldView->GetParentFrame();
        framework::WindowPlacement placement;
        AView* newView = FirstView(*this);
        if (GEN_CHECK(oldFrame != nullptr) && oldFrame->GetPlacement(&placement) && !GetViews().empty() &&
            GEN_CHECK(newView != nullptr)) {
            if (placement.showCmd == framework::SW_SHOWMINIMIZED)
                placement.showCmd = framework::SW_SHOWNORMAL;
            newView->SetSavedPlacement(placement);
        }
    }
    replacingUntitled = true;
    frame->ReplaceUntitledDocument();
    replacingUntitled = false;
    return true;
}

void ADesign::OnCloseDocument()
{
    if (framework::FrameDesign* design = framework::GetFrameDesign()) {
        ViewTool* tool = design->GetCurrentTool();
        if (tool && tool != design->GetSelectTool())
            tool->Cancel();
    }
    AMainFrame* frame = AMainFrame::Get();
    // The program has one document template: its list is the frame's list of documents.
    if (frame && !frame->IsClosing() && !replacingUntitled && frame->CountOpenDocuments() == 1 &&
        frame->GetDocument(0) == this)
        frame->OnLastDocumentClosing();
    // Removal follows the last-document test, which needs this document still listed as entry 0 of
    // a count of 1.
    if (frame)
        frame->RemoveDocument(this);
    platform::Document::OnCloseDocument();
}

bool ADesign::SaveModified()
{
    AView* remembered = ContextMgr::GetActiveView();
    platform::Document* active = remembered ? remembered->GetDocument() : nullptr;
    if (active != this && IsModified()) {
        // A locked context keeps its view, so the question cannot be asked with the right one
        // active; false then cancels the closing.
        if (ContextMgr::IsLocked()) {
            GEN_FAIL();
            return false;
        }
        AView* own = FirstView(*this);
        if (GEN_CHECK(own != nullptr))
            ContextMgr::SetActiveView(own);
    }
    ContextMgr::Lock(ContextMgr::kSaveLock);
    const bool answer = SaveQuestion();
    ContextMgr::Unlock(ContextMgr::kSaveLock);
    ContextMgr::SetActiveView(remembered);
    return answer;
}
