/*
 * Reads and edits a compound file by path on top of the platform's structured storage. A
 * successful Create or Open gives the file its root; path calls then walk from a clone of that
 * root, opening one child per name, and calls that change an element split off the last name and
 * act through its parent. Elements record platform results through Keep, and the file copies the
 * code of the element that failed before that element goes away. A path call that succeeds leaves
 * the file's code alone, so read it only after a failure.
 */
#include "gen/CompoundFile.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t kReadDenyWrite = platform::kStgmRead | platform::kStgmShareDenyWrite;
constexpr std::uint32_t kReadExclusive = platform::kStgmRead | platform::kStgmShareExclusive;

bool IsNull(const ClassId& classId)
{
    return classId == ClassId{};
}

}  // namespace

// The list starts at the root, and a root clone adds the root a second time. For "/a/b" opened by
// path, b has the ancestors root, root, a: index 0 is skipped by the loop, index 1 by the
// comparison, and the result is "/a/". These Stat calls bypass Keep, so they leave the last
// failure code alone.
std::string CompoundElement::AncestorPath()
{
    std::string path = "/";
    for (std::size_t i = 1; i < m_ancestors.size(); ++i) {
        std::string name;
        if (!GEN_CHECK(m_ancestors[i]) || m_ancestors[i] == m_ancestors[0])
            continue;
        m_ancestors[i]->Stat(&name, nullptr, nullptr);
        path += name + "/";
    }
    return path;
}

CompoundStream::CompoundStream(std::shared_ptr<platform::PlatformStream> stream,
                               std::vector<std::shared_ptr<platform::PlatformStorage>> ancestors)
    : CompoundElement(kStream, std::move(ancestors)), m_stream(std::move(stream))
{
    GEN_CHECK(m_stream);
}

std::string CompoundStream::GetName()
{
    std::string name;
    return Keep(m_stream->Stat(&name, nullptr)) ? name : std::string();
}

// A failed read answers the null id, the same value as a stored null id; only the last failure
// code tells the two apart.
ClassId CompoundStream::ReadClassId()
{
    ClassId classId{};
    if (!Keep(platform::ReadClassStm(*m_stream, &classId)))
        return ClassId{};
    return classId;
}

bool CompoundStream::WriteClassId(const ClassId& classId)
{
    return Keep(platform::WriteClassStm(*m_stream, classId));
}

std::uint32_t CompoundStream::GetOpenMode()
{
    std::uint32_t mode = 0;
    return Keep(m_stream->Stat(nullptr, &mode)) ? mode : 0;
}

std::string CompoundStream::GetFullPath()
{
    return AncestorPath() + GetName();
}

bool CompoundStream::Read(void* buffer, std::uint32_t count)
{
    std::uint32_t got = 0;
    return Read(buffer, count, &got);
}

bool CompoundStream::Write(const void* buffer, std::uint32_t count)
{
    std::uint32_t written = 0;
    return Keep(m_stream->Write(buffer, count, &written));
}

// The count is zeroed before the call, so a failed read does not leave the caller with an old
// value. The pointer must not be null.
bool CompoundStream::Read(void* buffer, std::uint32_t count, std::uint32_t* got)
{
    *got = 0;
    return Keep(m_stream->Read(buffer, count, got));
}

bool CompoundStream::SeekToStart()
{
    return Keep(m_stream->Seek(0, platform::SeekOrigin::Start, nullptr));
}

bool CompoundStream::SeekToEnd()
{
    return Keep(m_stream->Seek(0, platform::SeekOrigin::End, nullptr));
}

bool CompoundStream::Truncate()
{
    // The seek makes the next write start at byte 0 wherever the position was. It is skipped when
    // SetSize fails, which keeps that failure as the last code.
    return Keep(m_stream->SetSize(0)) && SeekToStart();
}

CompoundStorage::CompoundStorage(std::shared_ptr<platform::PlatformStorage> storage,
                                 std::vector<std::shared_ptr<platform::PlatformStorage>> ancestors)
    : CompoundElement(kStorage, std::move(ancestors)), m_storage(std::move(storage))
{
    GEN_CHECK(m_storage);
}

std::string CompoundStorage::GetName()
{
    std::string name;
    return Keep(m_storage->Stat(&name, nullptr, nullptr)) ? name : std::string();
}

ClassId CompoundStorage::ReadClassId()
{
    ClassId classId{};
    if (!Keep(m_storage->Stat(nullptr, nullptr, &classId)))
        return ClassId{};
    return classId;
}

bool CompoundStorage::WriteClassId(const ClassId& classId)
{
    return Keep(m_storage->SetClass(classId));
}

std::uint32_t CompoundStorage::GetOpenMode()
{
    std::uint32_t mode = 0;
    return Keep(m_storage->Stat(nullptr, &mode, nullptr)) ? mode : 0;
}

std::string CompoundStorage::GetFullPath()
{
    return AncestorPath() + GetName();
}

// Adds this storage's own reference to the list, so an element made from it keeps the whole chain
// above it alive.
std::vector<std::shared_ptr<platform::PlatformStorage>> CompoundStorage::ChildAncestors() const
{
    std::vector<std::shared_ptr<platform::PlatformStorage>> ancestors = m_ancestors;
    ancestors.push_back(m_storage);
    return ancestors;
}

// The kind of the child is not known beforehand, so the name is tried as a storage and then as a
// stream. When both fail, the code that remains is the one from OpenStream; when the stream opens,
// its success replaces the failed storage attempt.
std::unique_ptr<CompoundElement> CompoundStorage::OpenChild(const std::string& name)
{
    std::uint32_t mode = GetOpenMode();
    // Elements inside a compound file open only exclusively.
    if (mode == kReadDenyWrite)
        mode = kReadExclusive;
    std::shared_ptr<platform::PlatformStorage> storage;
    if (Keep(m_storage->OpenStorage(name, mode, &storage))) {
        if (!GEN_CHECK(storage))
            return nullptr;
        return std::make_unique<CompoundStorage>(storage, ChildAncestors());
    }
    std::shared_ptr<platform::PlatformStream> stream;
    if (!Keep(m_storage->OpenStream(name, mode, &stream)))
        return nullptr;
    if (!GEN_CHECK(stream))
        return nullptr;
    return std::make_unique<CompoundStream>(stream, ChildAncestors());
}

// The new storage takes this one's open mode and is released on return, so a caller who wants to
// use it must open it. The class id is set even when null. If only that step fails, the answer is
// false although the storage has been created.
bool CompoundStorage::CreateStorage(const std::string& name, const ClassId& classId)
{
    std::shared_ptr<platform::PlatformStorage> storage;
    if (!Keep(m_storage->CreateStorage(name, GetOpenMode(), &storage)))
        return false;
    if (!GEN_CHECK(storage))
        return false;
    return Keep(storage->SetClass(classId));
}

bool CompoundStorage::CreateStream(const std::string& name, const ClassId& classId)
{
    std::shared_ptr<platform::PlatformStream> stream;
    if (!Keep(m_storage->CreateStream(name, GetOpenMode(), &stream)))
        return false;
    if (!GEN_CHECK(stream))
        return false;
    // Skipping the null id matters because writing it would put 16 bytes into a stream that should
    // start empty.
    return IsNull(classId) || Keep(platform::WriteClassStm(*stream, classId));
}

bool CompoundStorage::DestroyChild(const std::string& name)
{
    return Keep(m_storage->DestroyElement(name));
}

bool CompoundStorage::RenameChild(const std::string& oldName, const std::string& newName)
{
    return Keep(m_storage->RenameElement(oldName, newName));
}

bool CompoundStorage::EnumChildren(std::vector<std::string>* names)
{
    return Keep(m_storage->EnumElements(names));
}

bool CompoundStorage::Commit()
{
    return Keep(m_storage->Commit());
}

std::unique_ptr<CompoundStorage> CompoundStorage::Clone()
{
    // The clone shares the platform storage but has its own last failure code. It lists this
    // storage as its own ancestor, which AncestorPath allows for in the root's case.
    return std::make_unique<CompoundStorage>(m_storage, ChildAncestors());
}

bool CompoundFile::Create(const std::string& path, std::uint32_t mode)
{
    return Start(path, mode, platform::StgCreateDocfile);
}

bool CompoundFile::Open(const std::string& path, std::uint32_t mode)
{
    return Start(path, mode, platform::StgOpenStorage);
}

bool CompoundFile::Start(const std::string& path, std::uint32_t mode, RootOpener opener)
{
    // Refused before anything is stored, so the path and mode of the open file survive. After a
    // failed opener, by contrast, the new path and mode remain although there is no root.
    if (m_root)
        return false;
    m_path = path;
    m_mode = mode;
    std::shared_ptr<platform::PlatformStorage> root;
    m_lastFailureCode = opener(path, mode, &root);
    if (m_lastFailureCode < 0)
        return false;
    if (!GEN_CHECK(root))
        return false;
    m_root = std::make_unique<CompoundStorage>(root, std::vector<std::shared_ptr<platform::PlatformStorage>>{});
    return true;
}

bool CompoundFile::IsCompoundFile(const std::string& path)
{
    // Compared with S_OK rather than tested for >= 0, because StgIsStorageFile answers "no" with
    // S_FALSE, which is also a success code.
    return platform::StgIsStorageFile(path) == platform::kS_OK;
}

bool CompoundFile::Close()
{
    if (!m_root)
        return false;
    // The changes are written now, so a file that cannot be written is not reported as
    // saved; elements still open write their later changes when the last of them goes.
    const bool written = m_root->Commit();
    // Copied before the reset, since the code lives in the root element. The root is released even
    // when the commit failed, so the object can open another file.
    m_lastFailureCode = m_root->GetLastFailureCode();
    m_root.reset();
    return written;
}

std::unique_ptr<CompoundStorage> CompoundFile::GetRoot()
{
    return m_root ? m_root->Clone() : nullptr;
}

// Only "/" names the root; an empty path asks the root for a child with an empty name, and so does
// a trailing '/' of the storage before it.
std::unique_ptr<CompoundElement> CompoundFile::OpenElement(const std::string& path)
{
    if (!m_root)
        return nullptr;
    if (path == "/")
        return GetRoot();
    std::unique_ptr<CompoundElement> current = GetRoot();
    std::string rest = path;
    for (;;) {
        // For "/a/b" the first pass takes the name "a" and leaves "/b"; the second strips the '/',
        // takes "b", finds no further slash and returns that child.
        if (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        const std::size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
        // The cast holds because current is either the root clone or a child that passed the kind
        // test below.
        auto* storage = static_cast<CompoundStorage*>(current.get());
        std::unique_ptr<CompoundElement> child = storage->OpenChild(name);
        if (!child) {
            m_lastFailureCode = storage->GetLastFailureCode();
            return nullptr;
        }
        if (slash == std::string::npos)
            return child;
        if (child->GetKind() != CompoundElement::kStorage)
            return nullptr;
        current = std::move(child);
    }
}

std::unique_ptr<CompoundStorage> CompoundFile::OpenStorage(const std::string& path)
{
    std::unique_ptr<CompoundElement> element = OpenElement(path);
    if (!element || element->GetKind() != CompoundElement::kStorage)
        return nullptr;
    // Ownership passes through release into the narrower pointer; the kind test above is what
    // makes the static cast valid.
    return std::unique_ptr<CompoundStorage>(static_cast<CompoundStorage*>(element.release()));
}

void CompoundFile::SplitPath(const std::string& path, std::string* parent, std::string* leaf)
{
    // "/a/b" gives "/a" and "b", "/a" gives "/" and "a", and "a" gives an empty parent and "a".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        parent->clear();
        *leaf = path;
    } else if (slash == 0) {
        *parent = "/";
        *leaf = path.substr(1);
    } else {
        *parent = path.substr(0, slash);
        *leaf = path.substr(slash + 1);
    }
}

// Creates only the last name; the storages above it must exist already. The copy of the code below
// covers the creation itself, while a step that does not open on the way to the parent is recorded
// by OpenElement.
bool CompoundFile::CreateStorage(const std::string& path, const ClassId& classId)
{
    std::string parentPath, leaf;
    SplitPath(path, &parentPath, &leaf);
    std::unique_ptr<CompoundStorage> parent = OpenStorage(parentPath);
    if (!parent)
        return false;
    if (parent->CreateStorage(leaf, classId))
        return true;
    m_lastFailureCode = parent->GetLastFailureCode();
    return false;
}

bool CompoundFile::CreateStream(const std::string& path, const ClassId& classId)
{
    std::string parentPath, leaf;
    SplitPath(path, &parentPath, &leaf);
    std::unique_ptr<CompoundStorage> parent = OpenStorage(parentPath);
    if (!parent)
        return false;
    if (parent->CreateStream(leaf, classId))
        return true;
    m_lastFailureCode = parent->GetLastFailureCode();
    return false;
}

bool CompoundFile::Delete(const std::string& path)
{
    std::string parentPath, leaf;
    SplitPath(path, &parentPath, &leaf);
    std::unique_ptr<CompoundStorage> parent = OpenStorage(parentPath);
    if (!parent)
        return false;
    if (parent->DestroyChild(leaf))
        return true;
    m_lastFailureCode = parent->GetLastFailureCode();
    return false;
}

// Takes a bare name, not a path, so the element stays in its parent. Renaming "/a/Top" to "TOP"
// runs as Top to a random number, then that number to TOP.
bool CompoundFile::Rename(const std::string& path, const std::string& newName)
{
    std::string parentPath, leaf;
    SplitPath(path, &parentPath, &leaf);
    std::unique_ptr<CompoundStorage> parent = OpenStorage(parentPath);
    if (!parent)
        return false;
    // Names match ignoring case inside a compound file, so a change of case alone (or no
    // change) would meet the element itself: it goes through a temporary name.
    if (platform::AsciiEqualNoCase(leaf, newName)) {
        const std::string temporary = std::to_string(std::rand());
        if (!parent->RenameChild(leaf, temporary)) {
            m_lastFailureCode = parent->GetLastFailureCode();
            return false;
        }
        // The rename below must start from the name the element has now.
        leaf = temporary;
    }
    if (parent->RenameChild(leaf, newName))
        return true;
    m_lastFailureCode = parent->GetLastFailureCode();
    return false;
}

// Lists the storage at the path, "/" being the root; a path that leads to a stream answers false.
bool CompoundFile::EnumChildren(const std::string& path, std::vector<std::string>* names)
{
    std::unique_ptr<CompoundStorage> storage = OpenStorage(path);
    if (!storage)
        return false;
    if (storage->EnumChildren(names))
        return true;
    m_lastFailureCode = storage->GetLastFailureCode();
    return false;
}
