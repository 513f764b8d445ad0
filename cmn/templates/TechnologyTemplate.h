#pragma once

#include "cmn/templates/TechnologyItemStream.h"
#include "cmn/templates/TemplateKinds.h"
#include "gen/CompoundFile.h"

#include <memory>
#include <string>
#include <vector>

class CompoundStream;
class TechnologyTemplateEntry;
class TechnologyTemplateItem;
class TechnologyTemplateRoot;

// One technology-template file: a compound file whose root holds groups, groups hold
// sections and sections hold items (one stream each). Above this class an element is
// named by its display path: the byte 0xFF before the display name of every level below
// the root ("\xFF" alone is the root). Display names may hold any byte but 0xFF; they
// are escaped into element names (':' 0x7F, '!' 0x80, '/' 0x81, '\' 0x82).
//
// The file is opened for one command and closed again; changes reach the disk when it
// is closed.
class TechnologyTemplate {
public:
    static constexpr char kSeparator = '\xFF';
    // The default extension of template files.
    static constexpr const char* kExtension = "dtp";

    TechnologyTemplate() = default;
    virtual ~TechnologyTemplate();
    TechnologyTemplate(const TechnologyTemplate&) = delete;
    TechnologyTemplate& operator=(const TechnologyTemplate&) = delete;

    // The file at `path` is a compound file whose root's class id is a template root's.
    // A file it opened is closed again.
    bool IsTechnologyTemplate(const std::string& path);
    // Creates the file (fails when one exists) and marks its root; the file stays open.
    bool Create(const std::string& path, bool forWriting);
    // Fails while this template has a file open.
    bool Open(const std::string& path, bool forWriting);
    // Writes the changes; false when nothing is open or the file cannot be written.
    bool Close();
    bool IsOpen() const;

    std::unique_ptr<TechnologyTemplateRoot> OpenRoot();
    // The entry at the display path; an item's header is read, and an item whose header
    // cannot be read gives null.
    std::unique_ptr<TechnologyTemplateEntry> OpenEntry(const std::string& path);
    // 28 when the path cannot be opened.
    int GetKind(const std::string& path);
    // Appends the display names of the storage's children, in the file's order.
    bool ListChildren(const std::string& path, std::vector<std::string>* names);
    // Renames the element within its parent (a change of letter case only included).
    bool Rename(const std::string& path, const std::string& newName);
    // Destroys the element with everything under it.
    bool Delete(const std::string& path);
    // Opens the file at `path` for reading and counts the root's groups (up to 2).
    bool HasSeveralGroups(const std::string& path);
    // The message for the result of the last compound-file call; empty on success.
    void GetErrorText(std::string* out, const std::string& name);

    // Makes the typed entry of an element; it takes the element.
    virtual std::unique_ptr<TechnologyTemplateEntry> CreateEntry(std::unique_ptr<CompoundElement> element);

    // The result code of the last compound-file call.
    platform::HResult GetLastResult() const { return m_lastResult; }
    const std::string& GetPath() const { return m_path; }
    CompoundFile& GetFile() { return m_file; }
    // Keeps the result of a call made on an element of this file.
    void KeepResult(platform::HResult result) { m_lastResult = result; }

    // Class ids and names (no state).
    static int KindFromClassId(const ClassId& classId);
    static ClassId ClassIdFromKind(int kind);
    // The section kind's display text (also its storage name); empty for another kind.
    static std::string SectionDisplayName(int kind);
    static std::string EscapeName(const std::string& displayName);
    static std::string UnescapeName(const std::string& elementName);
    // The order in which a compound file lists the children of a storage: shorter names
    // first, names of one length by their upper-case bytes.
    static bool ElementNameLess(const std::string& a, const std::string& b);
    // The text of a string id with its first "%s" replaced by `argument`, which is never
    // read as a format itself.
    static std::string FormatText(int stringId, const std::string& argument);

private:
    static std::uint32_t ModeOf(bool forWriting);
    bool Keep(bool ok);

    CompoundFile m_file;
    std::string m_path;
    platform::HResult m_lastResult = 0;
};

// One element of a template: its kind, the template that made it, and the element
// (owned).
class TechnologyTemplateEntry {
public:
    TechnologyTemplateEntry(int kind, TechnologyTemplate* owner, std::unique_ptr<CompoundElement> element);
    virtual ~TechnologyTemplateEntry();
    TechnologyTemplateEntry(const TechnologyTemplateEntry&) = delete;
    TechnologyTemplateEntry& operator=(const TechnologyTemplateEntry&) = delete;

    // The display path and display name.
    virtual void GetPath(std::string* out) = 0;
    virtual void GetName(std::string* out) = 0;
    virtual bool SetClassId(int kind) = 0;
    virtual bool AddItem(const std::string& name, int kind);
    virtual bool AddSection(int kind);
    virtual bool AddGroup(const std::string& name);

    std::string GetPath();
    std::string GetName();
    // Appends the display names of the children (in the compound file's order) and
    // answers the list's count.
    int ListChildren(std::vector<std::string>* names);
    // The child of that display name; with `load` an item's header is read, and an item
    // whose header cannot be read gives null.
    std::unique_ptr<TechnologyTemplateEntry> OpenChild(const std::string& name, bool load);
    // Second half of creating an item: stamps and writes the new child.
    bool InitializeItem(const std::string& name);

    int GetKind() const { return m_kind; }
    TechnologyTemplate* GetTemplate() const { return m_template; }
    CompoundElement* GetElement() const { return m_element.get(); }
    CompoundStorage* GetStorage() const;
    CompoundStream* GetStream() const;

protected:
    // Keeps the element's last result in the template.
    bool Keep(bool ok);

    int m_kind;
    TechnologyTemplate* m_template;
    std::unique_ptr<CompoundElement> m_element;
};

// A storage of the template: the root, a group or a section.
class TechnologyTemplateFolder : public TechnologyTemplateEntry {
public:
    using TechnologyTemplateEntry::TechnologyTemplateEntry;
    using TechnologyTemplateEntry::GetName;
    using TechnologyTemplateEntry::GetPath;

    void GetPath(std::string* out) override;
    void GetName(std::string* out) override;
    bool SetClassId(int kind) override;
};

class TechnologyTemplateRoot : public TechnologyTemplateFolder {
public:
    using TechnologyTemplateFolder::TechnologyTemplateFolder;
    // A storage of that (escaped) name with the group class id.
    bool AddGroup(const std::string& name) override;
};

class TechnologyTemplateGroup : public TechnologyTemplateFolder {
public:
    using TechnologyTemplateFolder::TechnologyTemplateFolder;
    // A storage named by the kind's display text, with the kind's class id.
    bool AddSection(int kind) override;
};

class TechnologyTemplateSection : public TechnologyTemplateFolder {
public:
    using TechnologyTemplateFolder::TechnologyTemplateFolder;
    // A stream of that (escaped) name with the kind's class id, stamped and written with
    // its new content.
    bool AddItem(const std::string& name, int kind) override;
};

// A stream of the template: one item, with its header. Kinds 15, 18, 22, 23, 25 (and
// 28) have no payload of their own.
class TechnologyTemplateItem : public TechnologyTemplateEntry {
public:
    using TechnologyTemplateEntry::TechnologyTemplateEntry;
    using TechnologyTemplateEntry::GetName;
    using TechnologyTemplateEntry::GetPath;

    void GetPath(std::string* out) override;
    void GetName(std::string* out) override;
    // Items carry their class id in their data: false, nothing written.
    bool SetClassId(int kind) override;
    // The content of a new item; the base writes nothing.
    virtual bool Write();

    bool ReadHeader();
    TechnologyItemHeader& GetHeader() { return header; }

    TechnologyItemHeader header;

protected:
    // A stream over the item for one read or write; null when the element is no stream.
    std::unique_ptr<TechnologyItemStream> MakeStream();
    bool IsWritable();
};
