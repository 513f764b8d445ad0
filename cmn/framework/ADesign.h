#pragma once

#include "platform/Document.h"

// The document base of the editor's designs: the framework's document and one flag,
// set whenever the design changes and cleared once the changes were written back to
// the host. The main frame's auto-save reads it.
class ADesign : public platform::Document {
public:
    ADesign() = default;
    ~ADesign() override = default;

    bool OnNewDocument() override;
    void DeleteContents() override;
    bool SaveModified() override;

    bool IsChanged() const { return changed; }
    void SetChanged(bool isChanged) { changed = isChanged; }

private:
    bool changed = false;
};
