/*
 * Keeps a document, its modified flag and its views in step. The link to a view is held on both
 * sides, in the document's list and in the view's pointer, and AddView, RemoveView and DetachViews
 * change both together. Opening and saving test the file first, so a failure leaves the document
 * as it was.
 */
#include "platform/Document.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Opening for appending proves the file writable without touching what it holds.
bool CanOpen(const char* path, const char* mode)
{
    if (!path || !*path)
        return false;
    std::FILE* file = OpenFile(path, mode);
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

}  // namespace

Document::~Document()
{
    DetachViews();
}

void Document::SetModifiedFlag(bool isModified)
{
    if (isModified)
        ++modifications;
    if (modified == isModified)
        return;
    modified = isModified;
    OnModifiedFlagChanged();
}

bool Document::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const char* path)
{
    if (!CanOpen(path, "rb"))
        return false;
    DeleteContents();
    SetModifiedFlag(false);
    SetPathName(path);
    return true;
}

bool Document::OnSaveDocument(const char* path)
{
    if (!CanOpen(path, "ab"))
        return false;
    SetModifiedFlag(false);
    SetPathName(path);
    return true;
}

void Document::OnCloseDocument()
{
    // Views go first, so none points at the document while its contents are freed or after it is
    // deleted.
    DetachViews();
    DeleteContents();
    if (autoDelete)
        delete this;
}

void Document::OnChangedViewList()
{
    if (views.empty())
        OnCloseDocument();
}

void Document::DeleteContents() {}

bool Document::SaveModified()
{
    return true;
}

void Document::AddView(DocumentView* view)
{
    if (!view || view->document == this)
        return;
    // Leaving the old document may close it, and delete it if it deletes itself, when this was its
    // last view.
    if (view->document)
        view->document->RemoveView(view);
    views.push_back(view);
    view->document = this;
    OnChangedViewList();
}

void Document::RemoveView(DocumentView* view)
{
    auto found = std::find(views.begin(), views.end(), view);
    if (found == views.end())
        return;
    views.erase(found);
    view->document = nullptr;
    OnChangedViewList();
}

void Document::DetachViews()
{
    // OnChangedViewList is not run here; it would see an empty list and start closing again from
    // within OnCloseDocument.
    for (DocumentView* view : views)
        view->document = nullptr;
    views.clear();
}

std::string Document::GetFileName() const
{
    const std::size_t slash = pathName.find_last_of("/\\");
    return slash == std::string::npos ? pathName : pathName.substr(slash + 1);
}

}  // namespace platform
