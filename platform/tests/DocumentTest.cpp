/*
 * Drives Document through a subclass that counts the calls to its hooks, covering the path and
 * modified flag on open, save and new, the links between documents and views, and the cutting of
 * file names. Views and documents point at each other, so the tests also check that either side
 * leaving clears the link.
 */
#include "platform/Document.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CountingDocument : public platform::Document {
public:
    explicit CountingDocument(int* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CountingDocument() override
    {
        // The count lives outside the object so that it can still be read after the document has
        // deleted itself.
        if (m_destroyed)
            ++*m_destroyed;
    }
    void DeleteContents() override { ++contentsDeleted; }
    // Stores the flag as it reads during the call, so the new value must be in place before the
    // hook runs.
    void OnModifiedFlagChanged() override { flagsTold.push_back(IsModified()); }

    int contentsDeleted = 0;
    std::vector<bool> flagsTold;

private:
    int* m_destroyed;
};

TEST(DocumentTest, OpenAndSaveTakeThePathOnlyWhenTheFileServes)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("board.pcb");
    CountingDocument doc;
    doc.SetModifiedFlag();

    // The file does not exist yet: a failed open must leave the flag, the path and the contents as
    // they were.
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.contentsDeleted, 0);

    testsupport::WriteFileBytes(path, "keep");
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.contentsDeleted, 1);

    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(dir.File("missing/board.pcb").c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    // What the file holds is the derived document's to write.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "keep");

    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    // One deletion from the successful open and one from OnNewDocument; the saves add none.
    EXPECT_EQ(doc.contentsDeleted, 2);
}

TEST(DocumentTest, EachChangeOfTheModifiedFlagIsToldOnce)
{
    CountingDocument doc;
    doc.SetModifiedFlag(false);
    doc.SetModifiedFlag();
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(false);
    // Clearing a clear flag and setting a set one tell nothing. Only the first set and the
    // clearing by OnNewDocument are changes.
    EXPECT_EQ(doc.flagsTold, (std::vector<bool>{true, false}));
}

TEST(DocumentTest, LastViewLeavingClosesAndDeletesATemplateDocument)
{
    int destroyed = 0;
    auto* doc = new CountingDocument(&destroyed);
    doc->SetAutoDelete(true);
    platform::DocumentView first;
    platform::DocumentView second;
    doc->AddView(&first);
    doc->AddView(&second);
    // Adding a view twice keeps one entry, so one RemoveView is enough to let it go.
    doc->AddView(&second);
    EXPECT_EQ(doc->GetViews().size(), 2u);
    EXPECT_EQ(first.GetDocument(), doc);

    doc->RemoveView(&first);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(first.GetDocument(), nullptr);
    // The last view's leaving deletes the document, so `doc` must not be used from here on.
    doc->RemoveView(&second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(second.GetDocument(), nullptr);
}

TEST(DocumentTest, ViewMovesBetweenDocumentsAndOutlivesItsDocument)
{
    platform::DocumentView view;
    {
        CountingDocument first;
        CountingDocument second;
        first.AddView(&view);
        // Moving the view takes the last one from `first`, which closes it and deletes its
        // contents. The object itself stays, as it is on the stack and auto-delete was not set.
        second.AddView(&view);
        EXPECT_TRUE(first.GetViews().empty());
        EXPECT_EQ(first.contentsDeleted, 1);
        EXPECT_EQ(view.GetDocument(), &second);
    }
    EXPECT_EQ(view.GetDocument(), nullptr);
}

// The file name is cut after the last separator of either kind.
TEST(DocumentTest, FileNameIsThePathsLastPart)
{
    // Mixed separators are cut at whichever comes last, and a path that ends in one has an empty
    // file name.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"", ""},
        {"board.pcb", "board.pcb"},
        {"/home/user/board.pcb", "board.pcb"},
        {"C:\\designs\\board.pcb", "board.pcb"},
        {"C:\\designs/sub\\board.pcb", "board.pcb"},
        {"/home/user\\designs/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CountingDocument doc;
        doc.SetPathName(c.path);
        EXPECT_EQ(doc.GetFileName(), c.name);
    }
}

}  // namespace
