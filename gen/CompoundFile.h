#pragma once

#include "platform/CompoundStorage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Compound files: a tree of named storages (like folders) and streams (like files), each
// able to carry a 16-byte class id, addressed by '/'-separated paths from the root ("/").
// Every operation keeps the platform's result code of its latest call as the "last
// failure code" (negative = failure), which callers use to word their own messages.

using ClassId = platform::Guid;

class CompoundStorage;

// An open element of a compound file. It holds a reference on its own platform object
// and on every storage above it, so it stays usable after its document is closed.
class CompoundElement {
public:
    enum Kind { kStorage = 0, kStream = 1 };

    virtual ~CompoundElement() = default;
    virtual std::string GetName() = 0;
    virtual ClassId ReadClassId() = 0;
    virtual bool WriteClassId(const ClassId& classId) = 0;
    virtual std::uint32_t GetOpenMode() = 0;
    virtual std::string GetFullPath() = 0;

    int GetKind() const { return m_kind; }
    platform::HResult GetLastFailureCode() const { return m_lastFailureCode; }

protected:
    CompoundElement(int kind, std::vector<std::shared_ptr<platform::PlatformStorage>> ancestors)
        : m_ancestors(std::move(ancestors)), m_kind(kind)
    {
    }
    // Keeps the platform's result; answers whether it is a success.
    bool Keep(platform::HResult result)
    {
        m_lastFailureCode = result;
        return result >= 0;
    }
    // "/" and the names of the ancestors below the root, each followed by "/" (the root's
    // own clones stand in the list as the root).
    std::string AncestorPath();

    std::vector<std::shared_ptr<platform::PlatformStorage>> m_ancestors;

private:
    int m_kind;
    platform::HResult m_lastFailureCode = 0;

    friend class CompoundStorage;
};

class CompoundStream : public CompoundElement {
public:
    CompoundStream(std::shared_ptr<platform::PlatformStream> stream,
                   std::vector<std::shared_ptr<platform::PlatformStorage>> ancestors);

    std::string GetName() override;
    // The first 16 bytes of the stream; the null class id when it has none.
    ClassId ReadClassId() override;
    bool WriteClassId(const ClassId& classId) override;
    std::uint32_t GetOpenMode() override;
    std::string GetFullPath() override;

    // A read that stops at the end of the stream still succeeds.
    bool Read(void* buffer, std::uint32_t count);
    // The same, telling how many bytes came (0 at the end of the stream).
    bool Read(void* buffer, std::uint32_t count, std::uint32_t* got);
    bool Write(const void* buffer, std::uint32_t count);
    bool SeekToStart();
    bool SeekToEnd();
    bool Truncate();

private:
    std::shared_ptr<platform::PlatformStream> m_stream;
};

class CompoundStorage : public CompoundElement {
public:
    CompoundStorage(std::shared_ptr<platform::PlatformStorage> storage,
                    std::vector<std::shared_ptr<platform::PlatformStorage>> ancestors);

    std::string GetName() override;
    ClassId ReadClassId() override;
    bool WriteClassId(const ClassId& classId) override;
    std::uint32_t GetOpenMode() override;
    std::string GetFullPath() override;

    // The named child, a storage or a stream; null when there is none.
    std::unique_ptr<CompoundElement> OpenChild(const std::string& name);
    bool CreateStorage(const std::string& name, const ClassId& classId);
    // A null class id leaves the new stream empty.
    bool CreateStream(const std::string& name, const ClassId& classId);
    bool DestroyChild(const std::string& name);
    bool RenameChild(const std::string& oldName, const std::string& newName);
    bool EnumChildren(std::vector<std::string>* names);
    // A second element on the same storage, made below this one.
    std::unique_ptr<CompoundStorage> Clone();

private:
    // The ancestor list of an element made below this one.
    std::vector<std::shared_ptr<platform::PlatformStorage>> ChildAncestors() const;
    bool Commit();

    std::shared_ptr<platform::PlatformStorage> m_storage;

    friend class CompoundFile;
};

class CompoundFile {
public:
    CompoundFile() = default;
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    bool Create(const std::string& path, std::uint32_t mode);
    bool Open(const std::string& path, std::uint32_t mode);
    static bool IsCompoundFile(const std::string& path);
    bool Close();

    std::unique_ptr<CompoundStorage> GetRoot();
    std::unique_ptr<CompoundElement> OpenElement(const std::string& path);
    std::unique_ptr<CompoundStorage> OpenStorage(const std::string& path);
    bool CreateStorage(const std::string& path, const ClassId& classId);
    bool CreateStream(const std::string& path, const ClassId& classId);
    bool Delete(const std::string& path);
    bool Rename(const std::string& path, const std::string& newName);
    bool EnumChildren(const std::string& path, std::vector<std::string>* names);

    platform::HResult GetLastFailureCode() const { return m_lastFailureCode; }
    const std::string& GetPath() const { return m_path; }
    std::uint32_t GetMode() const { return m_mode; }

private:
    using RootOpener = platform::HResult (*)(const std::string&, std::uint32_t,
                                             std::shared_ptr<platform::PlatformStorage>*);
    // Creates or opens the root with `opener`; refused while a file is open.
    bool Start(const std::string& path, std::uint32_t mode, RootOpener opener);

    // Splits at the last '/': no '/' gives an empty parent, a leading one the parent "/".
    static void SplitPath(const std::string& path, std::string* parent, std::string* leaf);

    std::unique_ptr<CompoundStorage> m_root;
    platform::HResult m_lastFailureCode = 0;
    std::string m_path;
    std::uint32_t m_mode = 0;
};
