#include "platform/CompoundStorage.h"

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/CompoundDirectory.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

struct CompoundNode {
    std::string name;  // in the suite's code page
    bool isStorage = false;
    Guid classId{};
    std::vector<std::uint8_t> data;
    std::vector<std::shared_ptr<CompoundNode>> children;
};

// One open compound file: its tree in memory, written back when the last reference goes.
class CompoundDocument {
public:
    CompoundDocument(std::string posixPath, std::uint32_t mode, bool dirty)
        : m_posixPath(std::move(posixPath)), m_mode(mode), m_dirty(dirty), m_root(std::make_shared<CompoundNode>())
    {
        m_root->name = "Root Entry";
        m_root->isStorage = true;
    }
    ~CompoundDocument();
    CompoundDocument(const CompoundDocument&) = delete;
    CompoundDocument& operator=(const CompoundDocument&) = delete;

    const std::shared_ptr<CompoundNode>& Root() const { return m_root; }
    void MarkDirty() { m_dirty = true; }
    bool Writable() const { return (m_mode & 3) != kStgmRead; }
    HResult Commit();
    // Takes the file for this document as its mode shares it; kStgLockViolation when
    // another opener's mode conflicts. A file that cannot be opened is left to the
    // reader, which tells why.
    HResult LockFile();

private:
    std::string m_posixPath;
    std::uint32_t m_mode;
    bool m_dirty;
    std::shared_ptr<CompoundNode> m_root;
    FileLock m_lock;
};

namespace {

constexpr std::size_t kMaxNameLength = 31;

// The name's length in UTF-16 units, which the format limits.
std::size_t Utf16Length(const std::string& name)
{
    std::size_t units = 0;
    for (const char c : ToUtf8(name)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool IsValidName(const std::string& name)
{
    return !name.empty() && Utf16Length(name) <= kMaxNameLength && name.find_first_of("\\/:!") == std::string::npos;
}

std::shared_ptr<CompoundNode> FindChild(const CompoundNode& parent, const std::string& name)
{
    for (const std::shared_ptr<CompoundNode>& child : parent.children)
        if (AsciiEqualNoCase(child->name, name))
            return child;
    return nullptr;
}

// Child opens and creates inside a compound file must be exclusive; a write access
// needs a writable parent.
bool IsExclusive(std::uint32_t mode)
{
    return (mode & 0x70) == kStgmShareExclusive;
}

bool WantsWrite(std::uint32_t mode)
{
    return (mode & 3) != kStgmRead;
}

// An open that writes or denies others reading takes the file alone; one that only
// reads shares it with other readers (and so keeps writers out).
bool TakesFileAlone(std::uint32_t mode)
{
    const std::uint32_t share = mode & 0x70;
    return WantsWrite(mode) || share == kStgmShareExclusive || share == (kStgmShareExclusive | kStgmShareDenyWrite);
}

// Answers false when an element or a stream's data could not be read (it is left out).
bool ReadTree(GsfInfile* source, CompoundNode* node)
{
    bool complete = true;
    const int count = gsf_infile_num_children(source);
    for (int i = 0; i < count; ++i) {
        GsfInput* input = gsf_infile_child_by_index(source, i);
        if (!input) {
            complete = false;
            continue;
        }
        auto child = std::make_shared<CompoundNode>();
        const char* name = gsf_infile_name_by_index(source, i);
        child->name = FromUtf8(name ? name : "");
        if (GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0) {
            child->isStorage = true;
            gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(input), child->classId.data());
            complete = ReadTree(GSF_INFILE(input), child.get()) && complete;
        } else {
            const gsf_off_t size = gsf_input_size(input);
            if (size > 0) {
                child->data.resize(static_cast<std::size_t>(size));
                if (!gsf_input_read(input, child->data.size(), child->data.data())) {
                    child->data.clear();
                    complete = false;
                }
            }
        }
        g_object_unref(input);
        node->children.push_back(std::move(child));
    }
    return complete;
}

// Whether the tree read holds every element the file's directory lists below `listed`,
// each stream with all its bytes.
bool HoldsAll(const CompoundNode& node, const CompoundDirectoryEntry& listed)
{
    if (node.children.size() != listed.children.size())
        return false;
    std::vector<bool> matched(node.children.size(), false);
    for (const CompoundDirectoryEntry& expected : listed.children) {
        const std::string name = FromUtf8(expected.name);
        bool found = false;
        for (std::size_t i = 0; i < node.children.size() && !found; ++i) {
            const CompoundNode& child = *node.children[i];
            found = !matched[i] && child.isStorage == expected.isStorage && child.name == name &&
                    (child.isStorage ? HoldsAll(child, expected) : child.data.size() == expected.size);
            matched[i] = matched[i] || found;
        }
        if (!found)
            return false;
    }
    return true;
}

bool ReadFileBytes(const std::string& posixPath, std::vector<std::uint8_t>* bytes)
{
    std::FILE* file = std::fopen(posixPath.c_str(), "rb");
    if (!file)
        return false;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// A writable document is written back whole from the tree read: an element the reader
// skipped as damaged would be lost with the first change. Such a file opens for reading only.
bool ReadWhole(const std::string& posixPath, const CompoundNode& root)
{
    std::vector<std::uint8_t> bytes;
    CompoundDirectoryEntry listed;
    return ReadFileBytes(posixPath, &bytes) && ReadCompoundDirectory(std::move(bytes), &listed) &&
           HoldsAll(root, listed);
}

bool WriteTree(GsfOutfile* sink, const CompoundNode& node)
{
    bool ok = true;
    for (const std::shared_ptr<CompoundNode>& child : node.children) {
        GsfOutput* output = gsf_outfile_new_child(sink, ToUtf8(child->name).c_str(), child->isStorage);
        if (!output)
            return false;
        if (child->isStorage) {
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(output), child->classId.data());
            ok = WriteTree(GSF_OUTFILE(output), *child) && ok;
        } else if (!child->data.empty()) {
            ok = gsf_output_write(output, child->data.size(), child->data.data()) && ok;
        }
        ok = gsf_output_close(output) && ok;
        g_object_unref(output);
    }
    return ok;
}

// kS_OK when the file starts as a compound file does, kS_FALSE when not.
HResult CheckSignature(const std::string& posixPath)
{
    std::FILE* file = posixPath.empty() ? nullptr : std::fopen(posixPath.c_str(), "rb");
    if (!file)
        return kStgFileNotFound;
    static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::uint8_t head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0 ? kS_OK : kS_FALSE;
}

HResult LoadDocument(const std::string& posixPath, bool writable, CompoundNode* root)
{
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(posixPath.c_str(), &error);
    if (!input) {
        g_clear_error(&error);
        return access(posixPath.c_str(), F_OK) == 0 ? kStgAccessDenied : kStgFileNotFound;
    }
    GsfInfile* infile = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (!infile) {
        g_clear_error(&error);
        // The system's answers for a file that exists but holds no compound file, and
        // for a compound file too damaged to read.
        return CheckSignature(posixPath) == kS_OK ? kStgInvalidHeader : kStgFileAlreadyExists;
    }
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile), root->classId.data());
    const bool complete = ReadTree(infile, root);
    g_object_unref(infile);
    if (writable && (!complete || !ReadWhole(posixPath, *root)))
        return kStgInvalidHeader;
    return kS_OK;
}

}  // namespace

HResult CompoundDocument::Commit()
{
    if (!m_dirty || !Writable())
        return kS_OK;
    const std::string temporary = m_posixPath + ".~tmp";
    GError* error = nullptr;
    GsfOutput* output = gsf_output_stdio_new(temporary.c_str(), &error);
    if (!output) {
        g_clear_error(&error);
        return kStgAccessDenied;
    }
    GsfOutfile* outfile = gsf_outfile_msole_new(output);
    g_object_unref(output);
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile), m_root->classId.data());
    bool ok = WriteTree(outfile, *m_root);
    ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
    g_object_unref(outfile);
    // The new file is locked before it takes the name, so no other opener finds it free
    // (on a file system without locks it is written all the same).
    FileLock fresh;
    if (ok) {
        const int descriptor = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        ok = descriptor >= 0 && fresh.AdoptDescriptor(descriptor, true) != FileLockResult::InUse;
    }
    if (!ok || std::rename(temporary.c_str(), m_posixPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kStgWriteFault;
    }
    m_lock = std::move(fresh);
    m_dirty = false;
    return kS_OK;
}

HResult CompoundDocument::LockFile()
{
    return m_lock.Acquire(m_posixPath, TakesFileAlone(m_mode)) == FileLockResult::InUse ? kStgLockViolation : kS_OK;
}

CompoundDocument::~CompoundDocument()
{
    if (Commit() != kS_OK)
        std::fprintf(stderr, "compound file %s could not be written\n", m_posixPath.c_str());
}

PlatformStream::PlatformStream(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundNode> node,
                               std::uint32_t mode)
    : m_document(std::move(document)), m_node(std::move(node)), m_mode(mode)
{
}

HResult PlatformStream::Read(void* buffer, std::uint32_t count, std::uint32_t* got)
{
    if (!buffer && count > 0)
        return kStgInvalidPointer;
    const std::size_t size = m_node->data.size();
    const std::size_t available = m_position < size ? size - m_position : 0;
    const std::size_t taken = std::min<std::size_t>(available, count);
    if (taken > 0)
        std::memcpy(buffer, m_node->data.data() + m_position, taken);
    m_position += taken;
    if (got)
        *got = static_cast<std::uint32_t>(taken);
    return kS_OK;
}

HResult PlatformStream::Write(const void* buffer, std::uint32_t count, std::uint32_t* written)
{
    if (!WantsWrite(m_mode))
        return kStgAccessDenied;
    if (!buffer && count > 0)
        return kStgInvalidPointer;
    if (m_position + count > m_node->data.size())
        m_node->data.resize(m_position + count);
    if (count > 0)
        std::memcpy(m_node->data.data() + m_position, buffer, count);
    m_position += count;
    m_document->MarkDirty();
    if (written)
        *written = count;
    return kS_OK;
}

HResult PlatformStream::Seek(std::int64_t offset, SeekOrigin origin, std::uint64_t* position)
{
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = static_cast<std::int64_t>(m_position);
    else if (origin == SeekOrigin::End)
        base = static_cast<std::int64_t>(m_node->data.size());
    if (base + offset < 0)
        return kStgInvalidFunction;
    m_position = static_cast<std::uint64_t>(base + offset);
    if (position)
        *position = m_position;
    return kS_OK;
}

HResult PlatformStream::SetSize(std::uint64_t size)
{
    if (!WantsWrite(m_mode))
        return kStgAccessDenied;
    m_node->data.resize(size);
    m_document->MarkDirty();
    return kS_OK;
}

HResult PlatformStream::Stat(std::string* name, std::uint32_t* mode) const
{
    if (name)
        *name = m_node->name;
    if (mode)
        *mode = m_mode;
    return kS_OK;
}

PlatformStorage::PlatformStorage(std::shared_ptr<CompoundDocument> document, std::shared_ptr<CompoundNode> node,
                                 std::uint32_t mode)
    : m_document(std::move(document)), m_node(std::move(node)), m_mode(mode)
{
}

HResult PlatformStorage::CheckChildMode(std::uint32_t mode) const
{
    if (!IsExclusive(mode))
        return kStgInvalidFlag;
    if (WantsWrite(mode) && !WantsWrite(m_mode))
        return kStgAccessDenied;
    return kS_OK;
}

HResult PlatformStorage::CheckWritable() const
{
    return WantsWrite(m_mode) && m_document->Writable() ? kS_OK : kStgAccessDenied;
}

HResult PlatformStorage::AddChild(const std::string& name, std::uint32_t mode, bool isStorage,
                                  std::shared_ptr<CompoundNode>* added)
{
    if (HResult check = CheckChildMode(mode); check != kS_OK)
        return check;
    if (HResult check = CheckWritable(); check != kS_OK)
        return check;
    if (!IsValidName(name))
        return kStgInvalidName;
    if (std::shared_ptr<CompoundNode> existing = FindChild(*m_node, name)) {
        if (!(mode & kStgmCreate))
            return kStgFileAlreadyExists;
        std::erase(m_node->children, existing);
    }
    auto node = std::make_shared<CompoundNode>();
    node->name = name;
    node->isStorage = isStorage;
    m_node->children.push_back(node);
    m_document->MarkDirty();
    *added = node;
    return kS_OK;
}

HResult PlatformStorage::CreateStorage(const std::string& name, std::uint32_t mode,
                                       std::shared_ptr<PlatformStorage>* out)
{
    std::shared_ptr<CompoundNode> node;
    if (HResult result = AddChild(name, mode, true, &node); result != kS_OK)
        return result;
    *out = std::make_shared<PlatformStorage>(m_document, node, mode & ~kStgmCreate);
    return kS_OK;
}

HResult PlatformStorage::CreateStream(const std::string& name, std::uint32_t mode,
                                      std::shared_ptr<PlatformStream>* out)
{
    std::shared_ptr<CompoundNode> node;
    if (HResult result = AddChild(name, mode, false, &node); result != kS_OK)
        return result;
    *out = std::make_shared<PlatformStream>(m_document, node, mode & ~kStgmCreate);
    return kS_OK;
}

HResult PlatformStorage::OpenStorage(const std::string& name, std::uint32_t mode,
                                     std::shared_ptr<PlatformStorage>* out)
{
    if (HResult check = CheckChildMode(mode); check != kS_OK)
        return check;
    const std::shared_ptr<CompoundNode> node = FindChild(*m_node, name);
    if (!node || !node->isStorage)
        return kStgFileNotFound;
    *out = std::make_shared<PlatformStorage>(m_document, node, mode);
    return kS_OK;
}

HResult PlatformStorage::OpenStream(const std::string& name, std::uint32_t mode,
                                    std::shared_ptr<PlatformStream>* out)
{
    if (HResult check = CheckChildMode(mode); check != kS_OK)
        return check;
    const std::shared_ptr<CompoundNode> node = FindChild(*m_node, name);
    if (!node || node->isStorage)
        return kStgFileNotFound;
    *out = std::make_shared<PlatformStream>(m_document, node, mode);
    return kS_OK;
}

HResult PlatformStorage::DestroyElement(const std::string& name)
{
    if (HResult check = CheckWritable(); check != kS_OK)
        return check;
    const std::shared_ptr<CompoundNode> node = FindChild(*m_node, name);
    if (!node)
        return kStgFileNotFound;
    std::erase(m_node->children, node);
    m_document->MarkDirty();
    return kS_OK;
}

HResult PlatformStorage::RenameElement(const std::string& oldName, const std::string& newName)
{
    if (HResult check = CheckWritable(); check != kS_OK)
        return check;
    const std::shared_ptr<CompoundNode> node = FindChild(*m_node, oldName);
    if (!node)
        return kStgFileNotFound;
    if (!IsValidName(newName))
        return kStgInvalidName;
    // Names match ignoring case, so a change of case alone meets the element itself.
    if (FindChild(*m_node, newName))
        return kStgAccessDenied;
    node->name = newName;
    m_document->MarkDirty();
    return kS_OK;
}

HResult PlatformStorage::EnumElements(std::vector<std::string>* names) const
{
    for (const std::shared_ptr<CompoundNode>& child : m_node->children)
        names->push_back(child->name);
    return kS_OK;
}

HResult PlatformStorage::Commit()
{
    return m_document->Commit();
}

HResult PlatformStorage::SetClass(const Guid& classId)
{
    if (HResult check = CheckWritable(); check != kS_OK)
        return check;
    m_node->classId = classId;
    m_document->MarkDirty();
    return kS_OK;
}

HResult PlatformStorage::Stat(std::string* name, std::uint32_t* mode, Guid* classId) const
{
    if (name)
        *name = m_node->name;
    if (mode)
        *mode = m_mode;
    if (classId)
        *classId = m_node->classId;
    return kS_OK;
}

HResult StgCreateDocfile(const std::string& path, std::uint32_t mode, std::shared_ptr<PlatformStorage>* root)
{
    const std::string posix = ToPosixPath(path);
    if (posix.empty())
        return kStgPathNotFound;
    if (!WantsWrite(mode))
        return kStgInvalidFlag;
    if (!(mode & kStgmCreate) && access(posix.c_str(), F_OK) == 0)
        return kStgFileAlreadyExists;
    // The file exists from the create on, as the system's create call makes it.
    auto document = std::make_shared<CompoundDocument>(posix, mode, true);
    // A file replaced must not be in use.
    if (HResult result = document->LockFile(); result != kS_OK)
        return result;
    if (HResult result = document->Commit(); result != kS_OK)
        return result == kStgWriteFault ? kStgAccessDenied : result;
    *root = std::make_shared<PlatformStorage>(document, document->Root(), mode & ~kStgmCreate);
    return kS_OK;
}

HResult StgOpenStorage(const std::string& path, std::uint32_t mode, std::shared_ptr<PlatformStorage>* root)
{
    const std::string posix = ToPosixPath(path);
    if (posix.empty())
        return kStgPathNotFound;
    if (WantsWrite(mode) && IsReadOnly(path))
        return kStgAccessDenied;
    auto document = std::make_shared<CompoundDocument>(posix, mode, false);
    if (HResult result = document->LockFile(); result != kS_OK)
        return result;
    if (HResult result = LoadDocument(posix, WantsWrite(mode), document->Root().get()); result != kS_OK)
        return result;
    *root = std::make_shared<PlatformStorage>(document, document->Root(), mode);
    return kS_OK;
}

HResult StgIsStorageFile(const std::string& path)
{
    return CheckSignature(ToPosixPath(path));
}

HResult WriteClassStm(PlatformStream& stream, const Guid& classId)
{
    if (HResult result = stream.Seek(0, SeekOrigin::Start, nullptr); result != kS_OK)
        return result;
    return stream.Write(classId.data(), static_cast<std::uint32_t>(classId.size()), nullptr);
}

HResult ReadClassStm(PlatformStream& stream, Guid* classId)
{
    if (HResult result = stream.Seek(0, SeekOrigin::Start, nullptr); result != kS_OK)
        return result;
    std::uint32_t got = 0;
    if (HResult result = stream.Read(classId->data(), static_cast<std::uint32_t>(classId->size()), &got);
        result != kS_OK)
        return result;
    return got == classId->size() ? kS_OK : kStgReadFault;
}

}  // namespace platform
