#pragma once

#include "platform/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Structured storage: compound files (the published OLE compound-file format) holding a
// tree of storages and streams, with the result codes and access modes of the system's
// structured-storage calls.
//
// The file is read whole into memory when it is opened; creating, renaming, deleting and
// writing change the tree in memory, and the file is rewritten (to a temporary file,
// then renamed over the old one) when the last reference to the document goes. A
// storage's class id lives in its directory entry; a stream's class id is its first 16
// data bytes (see WriteClassStm). Element names are texts in the suite's code page of
// at most 31 characters without '\', '/', ':' or '!', matched ignoring case.
//
// The share modes hold between every opener of a file, in any process, as advisory file
// locks kept while the document lives: an open that writes, or that denies others
// reading, has the file alone; any other open shares it with openers that only read.
// An open that conflicts gives kStgLockViolation.
namespace platform {

using HResult = std::int32_t;

constexpr HResult kS_OK = 0;
constexpr HResult kS_FALSE = 1;
constexpr HResult kStgInvalidFunction = static_cast<HResult>(0x80030001);
constexpr HResult kStgFileNotFound = static_cast<HResult>(0x80030002);
constexpr HResult kStgPathNotFound = static_cast<HResult>(0x80030003);
constexpr HResult kStgAccessDenied = static_cast<HResult>(0x80030005);
constexpr HResult kStgInvalidPointer = static_cast<HResult>(0x80030009);
constexpr HResult kStgLockViolation = static_cast<HResult>(0x80030021);
constexpr HResult kStgWriteFault = static_cast<HResult>(0x8003001D);
constexpr HResult kStgReadFault = static_cast<HResult>(0x8003001E);
constexpr HResult kStgFileAlreadyExists = static_cast<HResult>(0x80030050);
constexpr HResult kStgInvalidHeader = static_cast<HResult>(0x800300FB);
constexpr HResult kStgInvalidName = static_cast<HResult>(0x800300FC);
constexpr HResult kStgInvalidFlag = static_cast<HResult>(0x800300FF);

// Access mode bits.
constexpr std::uint32_t kStgmRead = 0x0;
constexpr std::uint32_t kStgmWrite = 0x1;
constexpr std::uint32_t kStgmReadWrite = 0x2;
constexpr std::uint32_t kStgmShareExclusive = 0x10;
constexpr std::uint32_t kStgmShareDenyWrite = 0x20;
constexpr std::uint32_t kStgmCreate = 0x1000;

enum class SeekOrigin { Start, Current, End };

class CompoundDocument;
struct CompoundNode;

// An open stream. Holding the object keeps the document (and so the file) open.
class PlatformStream {
public:
    PlatformStream(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundNode> node,
                   std::uint32_t mode);

    HResult Read(void* buffer, std::uint32_t count, std::uint32_t* got);
    HResult Write(const void* buffer, std::uint32_t count, std::uint32_t* written);
    HResult Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position);
    HResult SetSize(std::uint64_t size);
    // Name and open mode of the stream.
    HResult Stat(std::string* name, std::uint32_t* mode) const;

private:
    std::shared_ptr<CompoundDocument> m_document;
    std::shared_ptr<CompoundNode> m_node;
    std::uint32_t m_mode;
    std::uint64_t m_position = 0;
};

// An open storage. Holding the object keeps the document (and so the file) open.
class PlatformStorage {
public:
    PlatformStorage(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundNode> node,
                    std::uint32_t mode);

    HResult CreateStorage(const std::string& name, std::uint32_t mode, std::shared_ptr<PlatformStorage>* out);
    HResult CreateStream(const std::string& name, std::uint32_t mode, std::shared_ptr<PlatformStream>* out);
    HResult OpenStorage(const std::string& name, std::uint32_t mode, std::shared_ptr<PlatformStorage>* out);
    HResult OpenStream(const std::string& name, std::uint32_t mode, std::shared_ptr<PlatformStream>* out);
    HResult DestroyElement(const std::string& name);
    HResult RenameElement(const std::string& oldName, const std::string& newName);
    HResult EnumElements(std::vector<std::string>* names) const;
    HResult SetClass(const Guid& classId);
    // Name, open mode and class id of the storage.
    HResult Stat(std::string* name, std::uint32_t* mode, Guid* classId) const;
    // Writes the document's changes to its file now; kStgWriteFault or kStgAccessDenied
    // when that fails (the changes stay in memory).
    HResult Commit();

private:
    HResult CheckChildMode(std::uint32_t mode) const;
    HResult CheckWritable() const;
    // Adds a new child (a storage or a stream) in place of any of that name when the mode
    // holds kStgmCreate; the checks and results of CreateStorage and CreateStream.
    HResult AddChild(const std::string& name, std::uint32_t mode, bool isStorage,
                     std::shared_ptr<CompoundNode>* added);

    std::shared_ptr<CompoundDocument> m_document;
    std::shared_ptr<CompoundNode> m_node;
    std::uint32_t m_mode;
};

HResult StgCreateDocfile(const std::string& path, std::uint32_t mode, std::shared_ptr<PlatformStorage>* root);
// A file whose directory is damaged (an element or stream that cannot be read whole)
// opens for reading only; asked with write access it gives kStgInvalidHeader, because
// writing it back would lose what could not be read.
HResult StgOpenStorage(const std::string& path, std::uint32_t mode, std::shared_ptr<PlatformStorage>* root);
// kS_OK for a compound file, kS_FALSE for another file, a failure code when it cannot be read.
HResult StgIsStorageFile(const std::string& path);

// The class id of a stream: its first 16 bytes, written from the start of the stream.
HResult WriteClassStm(PlatformStream& stream, const Guid& classId);
HResult ReadClassStm(PlatformStream& stream, Guid* classId);

}  // namespace platform
