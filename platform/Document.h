#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The framework's document: a path name, a modified flag, the list of views that show
// the document, and the steps the framework runs when a document is made new, opened,
// saved or closed. Applications derive their documents from it and override the steps.
namespace platform {

class Document;

// A window that shows a document. A view joins its document's view list when it is
// created and leaves it when it is destroyed.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    Document* GetDocument() const { return document; }

private:
    friend class Document;
    Document* document = nullptr;
};

class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    // Views still in the list are only told that their document is gone.
    virtual ~Document();

    // Empties the document and clears the modified flag; true.
    virtual bool OnNewDocument();
    // Empties the document and takes the path as its own; false (nothing changed) when
    // the file cannot be read.
    virtual bool OnOpenDocument(const char* path);
    // Takes the path as the document's own and clears the modified flag; false when the
    // file cannot be written. The file's contents are the derived document's to write.
    virtual bool OnSaveDocument(const char* path);
    // Drops every view, empties the document and, for a document that deletes itself,
    // deletes it: the caller must not use the document afterwards then.
    virtual void OnCloseDocument();
    // Run after a view joined or left; the last view leaving closes the document.
    virtual void OnChangedViewList();
    // Frees the document's contents; the base holds none.
    virtual void DeleteContents();
    // Asked before the document is closed whether closing may go on; the base keeps
    // nothing that would be lost.
    virtual bool SaveModified();

    bool IsModified() const { return modified; }
    // A change of the flag runs OnModifiedFlagChanged.
    void SetModifiedFlag(bool isModified = true);
    // How many times the document was marked modified, the flag set or not: work that
    // takes a while tells by it whether an edit came while it ran.
    std::uint64_t ModificationCount() const { return modifications; }

    const std::string& GetPathName() const { return pathName; }
    void SetPathName(const char* path) { pathName = path ? path : ""; }
    // The path's last part, after its last / or \; empty for a document without a path.
    std::string GetFileName() const;
    // The name the document's windows show in their captions.
    const std::string& GetTitle() const { return title; }
    void SetTitle(const char* text) { title = text ? text : ""; }

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const std::vector<DocumentView*>& GetViews() const { return views; }

    // A document made by the framework's document template deletes itself when it is
    // closed; one made by hand does not.
    void SetAutoDelete(bool on) { autoDelete = on; }
    bool IsAutoDelete() const { return autoDelete; }

protected:
    // Run after the modified flag changed, for the windows that show it.
    virtual void OnModifiedFlagChanged() {}

private:
    void DetachViews();

    std::string pathName;
    std::string title;
    bool modified = false;
    std::uint64_t modifications = 0;
    bool autoDelete = false;
    std::vector<DocumentView*> views;
};

}  // namespace platform
