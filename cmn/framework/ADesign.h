#pragma once

#include "platform/Document.h"

// The document base of the editor's designs: the framework's document fitted to a
// multi-document editor with one active view. A file opened while the only other
// document is an untouched untitled one takes that document's window placement and
// replaces it; closing cancels the active tool's operation and tells the main frame when
// the last document closes; the save question is asked with the document's own view
// active. It also keeps one flag, set whenever the design changes and cleared once the
// changes were written back to the host; the main frame's auto-save reads it.
class ADesign : public platform::Document {
public:
    ADesign() = default;
    ~ADesign() override = default;

    bool OnNewDocument() override;
    bool OnOpenDocument(const char* path) override;
    void OnCloseDocument() override;
    void DeleteContents() override;
    bool SaveModified() override;

    bool IsChanged() const { return changed; }
    // Every change counts: a view made active again repaints when the design changed since
    // it was last drawn.
    void SetChanged(bool isChanged)
    {
        changed = isChanged;
        if (isChanged)
            ++changeCount;
    }
    int GetChangeCount() const { return changeCount; }
    int GetDrawnCount() const { return drawnCount; }
    void SetDrawnCount(int count) { drawnCount = count; }
    bool IsReplacingUntitled() const { return replacingUntitled; }

protected:
    // The framework's question whether to save a modified document (and the save); false
    // cancels the closing. The base keeps nothing that would be lost.
    virtual bool SaveQuestion() { return platform::Document::SaveModified(); }

private:
    bool changed = false;
    int changeCount = 0;
    int drawnCount = 0;
    bool replacingUntitled = false;
};
