#pragma once

#include "cmn/core/RptWritr.h"
#include "platform/CString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VaskoObj;

// The progress dialog a concrete ASCII writer may show: the framework's cancel dialog.
class AsciiProgressDialog {
public:
    virtual ~AsciiProgressDialog() = default;
    virtual void SetMessage(const char* text) = 0;
    // Lets waiting window messages through; true once the user pressed Cancel.
    virtual bool PollCancel() = 0;
};

// The base of a writer of the host's ASCII PCB design file: the output file, its magic
// line and header block, names that are unique within the file for components and for
// two kinds of other named objects, and progress in a cancel dialog.
//
// Components and objects are grouped by a base name; each entry of a group gets the
// unique name "<base>_<n>". The concrete writer creates the groups, marks entries,
// counts items, sets the progress dialog and writes the rest of the format.
class AsciiFile {
public:
    static constexpr int kObjectKinds = 2;
    // Unique names are at most this long.
    static constexpr int kMaxUniqueName = 30;
    // A component's own name is looked up cut to this length.
    static constexpr int kMaxComponentName = 30;

    AsciiFile();
    virtual ~AsciiFile();
    AsciiFile(const AsciiFile&) = delete;
    AsciiFile& operator=(const AsciiFile&) = delete;

    // Called inside the header block; the base writes nothing.
    virtual bool WriteHeaderExtras();
    // The magic line "TIRVO_ASCII "<file name>"" and the header block.
    virtual bool WriteFileHeader(const char* fileName, int, int, int);

    // Creates the output file for plain output; the report writer's shared settings stay
    // so for later reports.
    bool Open(const char* path);

    // Gives the component the unique name of its base name's group: the entry of an
    // equal component, or a new one.
    bool RegisterComponent(VaskoObj* component, const char* baseName);
    // The same for an object of one of the two kinds, filed under its own name, which
    // the operation takes over (allocated with new[]). A group used by equal objects
    // keeps its most used entry first.
    bool RegisterObject(VaskoObj* object, const char* baseName, char* ownName, int kind);

    int GetComponentUniqueName(const char* componentName, char* buffer, int size) const;
    VaskoObj* GetComponent(const char* componentName) const;
    int GetObjectUniqueName(const char* ownName, char* buffer, int size, int kind) const;
    VaskoObj* GetObject(const char* ownName, int kind) const;
    // As GetObjectUniqueName, but 0 for a marked entry.
    int GetUnmarkedObjectName(const char* ownName, char* buffer, int size, int kind) const;
    // "<name>_1".
    static int MakeFirstUniqueName(const char* name, char* buffer, int size);

    // False once the user cancelled. Shows the line count every 100 lines, or the item
    // count every 10 items.
    bool UpdateProgress();
    bool UpdateProgressByItem();

    RptWritr* GetWriter() const { return writer.get(); }

    // 1 after construction; design objects that write arcs read it.
    std::int32_t flagWord = 1;

    // The program's version text for the header block; empty while none is installed.
    static inline CString (*programVersionText)() = nullptr;

protected:
    struct ComponentEntry {
        std::string uniqueName;
        VaskoObj* component = nullptr;
    };
    struct ObjectEntry {
        std::string uniqueName;
        VaskoObj* object = nullptr;
        bool mark = false;
        std::int32_t useCount = 0;
    };
    // Entries are held by pointer so that references to them survive a re-sort.
    using ComponentGroup = std::vector<std::unique_ptr<ComponentEntry>>;
    using ObjectGroup = std::vector<std::unique_ptr<ObjectEntry>>;

    // The components, and the objects, that may share one unique name. The base
    // compares pointers.
    virtual bool IsSameComponent(const VaskoObj* a, const VaskoObj* b) const { return a == b; }
    virtual bool IsSameObject(const VaskoObj* a, const VaskoObj* b) const { return a == b; }

    // Groups are created by the concrete writer before it registers into them.
    bool AddComponentGroup(const char* baseName);
    bool AddObjectGroup(const char* baseName, int kind);
    // Marks the group entry of the object filed under its own name.
    bool SetObjectMark(const char* ownName, int kind, bool mark);

    std::int32_t itemCount = 0;
    AsciiProgressDialog* progressDialog = nullptr;

private:
    bool WriteHeaderBlock();
    bool WriteHeaderLines();
    bool WriteQuoted(const char* text);
    bool ShowProgress(long count);
    const ObjectEntry* FindObjectEntry(const char* ownName, int kind) const;
    static std::string MakeUniqueName(const char* baseName, int number);

    std::unique_ptr<RptWritr> writer;
    std::int32_t lastShownLine = 0;
    char progressText[16] = {};
    bool mapsCreated = false;
    std::unordered_map<std::string, ComponentEntry*> componentsByName;
    std::array<std::unordered_map<std::string, ObjectEntry*>, kObjectKinds> objectRefs;
    std::unordered_map<std::string, ComponentGroup> componentGroups;
    std::array<std::unordered_map<std::string, ObjectGroup>, kObjectKinds> objectGroups;
};
