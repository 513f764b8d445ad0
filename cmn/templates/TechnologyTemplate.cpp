/*
 * Presents a compound file as a tree of typed entries: a root holds groups, groups hold sections,
 * and sections hold items. Open or Create comes first; OpenRoot, OpenEntry and OpenChild then pass
 * the element they find to CreateEntry, which picks the C++ class from the stored class id.
 * Display names are escaped on the way into the file and unescaped on the way out. The Keep
 * methods record the outcome of storage calls in the template, where GetErrorText turns it into
 * words. Entries keep a plain pointer to their template, so it must outlive them.
 */
#include "cmn/templates/TechnologyTemplate.h"

#include "cmn/templates/TechnologyItems.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace templates;

// The index is the kind, and the ids are stored in files, so reordering the table would make
// existing entries come back as other kinds. Each id may appear only once, since the search
// answers the first match.
constexpr const char* kClassIds[kNoTemplateKind] = {
    "{17B33B0F-9C95-11D0-BEE5-000092900630}", "{17B33B00-9C95-11D0-BEE5-000092900630}",
    "{17B33B01-9C95-11D0-BEE5-000092900630}", "{17B33B02-9C95-11D0-BEE5-000092900630}",
    "{17B33B03-9C95-11D0-BEE5-000092900630}", "{17B33B13-9C95-11D0-BEE5-000092900630}",
    "{17B33B04-9C95-11D0-BEE5-000092900630}", "{17B33B05-9C95-11D0-BEE5-000092900630}",
    "{17B33B12-9C95-11D0-BEE5-000092900630}", "{17B33B06-9C95-11D0-BEE5-000092900630}",
    "{17B33B10-9C95-11D0-BEE5-000092900630}", "{17B33B14-9C95-11D0-BEE5-000092900630}",
    "{17B33B16-9C95-11D0-BEE5-000092900630}", "{89629DE7-6020-4880-9CB0-052E3B1C99D2}",
    "{0A36A07A-554A-4832-BFDD-287AAB31F51C}", "{17B33B07-9C95-11D0-BEE5-000092900630}",
    "{17B33B08-9C95-11D0-BEE5-000092900630}", "{17B33B09-9C95-11D0-BEE5-000092900630}",
    "{17B33B0A-9C95-11D0-BEE5-000092900630}", "{17B33B0B-9C95-11D0-BEE5-000092900630}",
    "{17B33B0C-9C95-11D0-BEE5-000092900630}", "{17B33B0D-9C95-11D0-BEE5-000092900630}",
    "{17B33B0E-9C95-11D0-BEE5-000092900630}", "{17B33B11-9C95-11D0-BEE5-000092900630}",
    "{17B33B15-9C95-11D0-BEE5-000092900630}", "{17B33B17-9C95-11D0-BEE5-000092900630}",
    "{DD06A0E5-D3DE-4FF8-A16A-489D6687B5AE}", "{84D2CCF0-454F-4A3B-870E-EBBC6A8970A8}",
};

// Display texts of the section kinds 2 to 14.
constexpr int kSectionTextIds[] = {19000, 19001, 19002, 19003, 19004, 19005, 19006,
                                   19007, 19008, 25112, 25117, 25136, 25156};

const std::array<ClassId, kNoTemplateKind>& ClassIdTable()
{
    // The texts are parsed on the first call only; the language makes the initialization of a
    // local static run once even when threads meet here.
    static const std::array<ClassId, kNoTemplateKind> table = [] {
        std::array<ClassId, kNoTemplateKind> ids{};
        for (int kind = 0; kind < kNoTemplateKind; ++kind)
            platform::GuidFromString(kClassIds[kind], &ids[static_cast<std::size_t>(kind)]);
        return ids;
    }();
    return table;
}

// Texts of the storage results the system itself words.
const char* SystemText(platform::HResult code)
{
    switch (code) {
    case platform::kStgInvalidFunction:
        return "Unable to perform requested operation.";
    case platform::kStgInvalidPointer:
        return "Invalid pointer error.";
    case platform::kStgWriteFault:
        return "A disk error occurred during a write operation.";
    case platform::kStgReadFault:
        return "A disk error occurred during a read operation.";
    case platform::kStgInvalidFlag:
        return "Invalid flag error.";
    default:
        // Null sends GetErrorText on to its hexadecimal form.
        return nullptr;
    }
}

// The result codes the template words with texts of its own.
constexpr platform::HResult kStgLockViolation = static_cast<platform::HResult>(0x80030021);
constexpr platform::HResult kStgOldFormat = static_cast<platform::HResult>(0x80030104);
constexpr platform::HResult kStgOldDll = static_cast<platform::HResult>(0x80030105);

}  // namespace

// Replaces the first %s by the argument and turns %% into one percent sign; everything else is
// copied, including a later %s or a percent sign at the end. The format "%s: 100%%" with the
// argument "a" gives "a: 100%". An unknown string id gives an empty text. The argument is never
// scanned, so percent signs in a file name stay as they are.
std::string TechnologyTemplate::FormatText(int stringId, const std::string& argument)
{
    const std::string* format = platform::FindString(stringId);
    if (!format)
        return std::string();
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format->size(); ++i) {
        const char c = (*format)[i];
        if (c == '%' && i + 1 < format->size()) {
            const char next = (*format)[i + 1];
            if (next == 's' && !used) {
                out += argument;
                used = true;
                // Steps over the letter as well; the loop's own increment only passes the percent
                // sign.
                ++i;
                continue;
            }
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

std::string PathOfEntryElement(CompoundElement* element)
{
    // The element path's names are escaped; the separators become 0xFF.
    return element ? TechnologyTemplate::UnescapeName(element->GetFullPath()) : std::string();
}

// Appends the display names of a storage's children in the compound file's order.
void AppendDisplayNames(std::vector<std::string> elementNames, std::vector<std::string>* names)
{
    // Sorting has to come before unescaping, because the order depends on the stored bytes. A
    // leading '!' is stored as 0x80 and sorts behind the letters; as a display character it would
    // sort before them. Names already in the caller's list stay in front and are not sorted again.
    std::sort(elementNames.begin(), elementNames.end(), TechnologyTemplate::ElementNameLess);
    for (const std::string& name : elementNames)
        names->push_back(TechnologyTemplate::UnescapeName(name));
}

// The entry with its header read when it is an item; null for an item (or a storage
// typed as one) whose header cannot be read.
std::unique_ptr<TechnologyTemplateEntry> WithHeader(std::unique_ptr<TechnologyTemplateEntry> entry)
{
    // Null and the folder kinds pass through unchanged. An unknown class id has a kind above the
    // items, so it goes on to the header test as well.
    if (!entry || entry->GetKind() < kFirstItemKind)
        return entry;
    auto* item = dynamic_cast<TechnologyTemplateItem*>(entry.get());
    // A storage typed as an item fails here, because it has no stream to read a header from.
    if (!item || !item->ReadHeader())
        return nullptr;
    return entry;
}

}  // namespace

TechnologyTemplate::~TechnologyTemplate()
{
    // The result of this close reaches nobody; a caller who needs to know whether closing worked
    // must call Close itself.
    if (IsOpen())
        Close();
}

bool TechnologyTemplate::IsOpen() const
{
    // No flag records the open state: the file counts as open while it can hand out a root. The
    // cast is needed because GetRoot is not const, and the root obtained here is released at once.
    return const_cast<CompoundFile&>(m_file).GetRoot() != nullptr;
}

std::uint32_t TechnologyTemplate::ModeOf(bool forWriting)
{
    // A writer shuts out every other user of the file, while a reader only keeps others from
    // writing.
    return forWriting ? (platform::kStgmReadWrite | platform::kStgmShareExclusive)
                      : (platform::kStgmRead | platform::kStgmShareDenyWrite);
}

bool TechnologyTemplate::Keep(bool ok)
{
    // The file object may still hold the code of an earlier failure when a call succeeds. A
    // negative code is therefore replaced on success, while a success code other than S_OK is
    // kept. After a failure the code is taken as it is.
    m_lastResult = m_file.GetLastFailureCode();
    if (ok && m_lastResult < 0)
        m_lastResult = platform::kS_OK;
    return ok;
}

bool TechnologyTemplate::IsTechnologyTemplate(const std::string& path)
{
    // A file that opens and is no template leaves no failure of an earlier call behind.
    m_lastResult = platform::kS_OK;
    if (!CompoundFile::IsCompoundFile(path))
        return false;
    // A file object of its own, so a template that is open in m_file is not disturbed.
    CompoundFile file;
    if (!file.Open(path, ModeOf(false))) {
        m_lastResult = file.GetLastFailureCode();
        return false;
    }
    bool isTemplate = false;
    // The root lives only inside this statement, so its storage is released before the file is
    // closed.
    if (std::unique_ptr<CompoundStorage> root = file.GetRoot())
        isTemplate = KindFromClassId(root->ReadClassId()) == kRootKind;
    file.Close();
    return isTemplate;
}

bool TechnologyTemplate::Create(const std::string& path, bool forWriting)
{
    // Set before the attempt, since the error texts need the path of a file that could not be
    // created.
    m_path = path;
    if (!Keep(m_file.Create(path, ModeOf(forWriting))))
        return false;
    std::unique_ptr<CompoundStorage> root = m_file.GetRoot();
    // This id is what IsTechnologyTemplate and OpenRoot look for; without it the new file would be
    // refused as a template.
    if (!root || !root->WriteClassId(ClassIdFromKind(kRootKind))) {
        // The failure happened on the root's own object, so its code is taken from there and not
        // through Keep, which asks the file.
        m_lastResult = root ? root->GetLastFailureCode() : m_file.GetLastFailureCode();
        return false;
    }
    return true;
}

bool TechnologyTemplate::Open(const std::string& path, bool forWriting)
{
    // Refused before m_path changes, so later error texts still name the file that is open.
    if (IsOpen()) {
        m_lastResult = platform::kStgAccessDenied;
        return false;
    }
    m_path = path;
    // Success only means that a compound file was opened; whether it is a template is decided in
    // OpenRoot.
    return Keep(m_file.Open(path, ModeOf(forWriting)));
}

bool TechnologyTemplate::Close()
{
    // Closing a closed template answers false and leaves the last result alone.
    if (!IsOpen())
        return false;
    return Keep(m_file.Close());
}

std::unique_ptr<TechnologyTemplateRoot> TechnologyTemplate::OpenRoot()
{
    std::unique_ptr<CompoundStorage> root = m_file.GetRoot();
    if (!root) {
        Keep(false);
        return nullptr;
    }
    std::unique_ptr<TechnologyTemplateEntry> entry = CreateEntry(std::move(root));
    auto* typed = dynamic_cast<TechnologyTemplateRoot*>(entry.get());
    // A compound file whose root is not typed as a template's (another program's file, or
    // one changed since it was looked at) is no template.
    if (!typed || typed->GetKind() != kRootKind) {
        m_lastResult = platform::kStgInvalidHeader;
        return nullptr;
    }
    // Ownership moves only after the type is certain; on the earlier returns the entry is still
    // freed by its own pointer.
    entry.release();
    return std::unique_ptr<TechnologyTemplateRoot>(typed);
}

std::unique_ptr<TechnologyTemplateEntry> TechnologyTemplate::OpenEntry(const std::string& path)
{
    std::unique_ptr<CompoundElement> element = m_file.OpenElement(EscapeName(path));
    // The code kept here tells only whether the element was found. When the element opens but its
    // header cannot be read, the answer is null while the last result stays a success.
    if (!Keep(element != nullptr))
        return nullptr;
    return WithHeader(CreateEntry(std::move(element)));
}

int TechnologyTemplate::GetKind(const std::string& path)
{
    std::unique_ptr<CompoundElement> element = m_file.OpenElement(EscapeName(path));
    // The same answer stands for an element that cannot be opened and for an unknown class id; the
    // last result tells the two apart. The item header is not read.
    if (!Keep(element != nullptr))
        return kNoTemplateKind;
    return KindFromClassId(element->ReadClassId());
}

bool TechnologyTemplate::ListChildren(const std::string& path, std::vector<std::string>* names)
{
    std::vector<std::string> elementNames;
    // On failure the caller's list is left as it was.
    if (!GEN_CHECK(names) || !Keep(m_file.EnumChildren(EscapeName(path), &elementNames)))
        return false;
    AppendDisplayNames(std::move(elementNames), names);
    return true;
}

bool TechnologyTemplate::Rename(const std::string& path, const std::string& newName)
{
    // The new name is escaped too, so a slash in it becomes 0x81 and does not split the name into
    // a path.
    return Keep(m_file.Rename(EscapeName(path), EscapeName(newName)));
}

bool TechnologyTemplate::Delete(const std::string& path)
{
    return Keep(m_file.Delete(EscapeName(path)));
}

// Opens and closes the file itself, so the template must be closed beforehand. If it is open
// already, Open refuses, the answer is false and the caller's file stays open.
bool TechnologyTemplate::HasSeveralGroups(const std::string& path)
{
    if (!Open(path, false))
        return false;
    int groups = 0;
    if (std::unique_ptr<TechnologyTemplateRoot> root = OpenRoot()) {
        std::vector<std::string> names;
        root->ListChildren(&names);
        for (const std::string& name : names) {
            std::unique_ptr<TechnologyTemplateEntry> child = root->OpenChild(name, false);
            // The counter is raised only for groups, and the search ends at the second, so a large
            // template is not walked to its end.
            if (child && child->GetKind() == kGroupKind && ++groups >= 2)
                break;
        }
    }
    // The root and the last child have gone out of scope by now, so no entry holds the file when
    // it closes. The last result is then that of the close.
    Close();
    return groups >= 2;
}

// Words the result of the latest recorded call, so it must be asked before another call replaces
// that result. The caller's name goes into the texts for a missing file or path and for an invalid
// name; the others use the template's path or no argument. Codes without a string of their own
// fall back to the system texts, then to a number.
void TechnologyTemplate::GetErrorText(std::string* out, const std::string& name)
{
    if (!GEN_CHECK(out))
        return;
    switch (m_lastResult) {
    case platform::kS_OK:
        out->clear();
        return;
    case platform::kStgFileNotFound:
        *out = FormatText(5924, name);
        return;
    case platform::kStgPathNotFound:
        *out = FormatText(5925, name);
        return;
    case platform::kStgAccessDenied:
        *out = FormatText(5926, std::string());
        return;
    case kStgLockViolation:
        *out = FormatText(5927, std::string());
        return;
    case platform::kStgFileAlreadyExists:
        *out = FormatText(5928, m_path);
        return;
    case platform::kStgInvalidHeader:
        *out = FormatText(5929, m_path);
        return;
    case platform::kStgInvalidName:
        *out = FormatText(5930, name);
        return;
    case kStgOldFormat:
        *out = FormatText(5931, m_path);
        return;
    case kStgOldDll:
        *out = FormatText(5932, m_path);
        return;
    default:
        break;
    }
    if (const char* text = SystemText(m_lastResult)) {
        *out = text;
        return;
    }
    char text[32];
    // The cast prints the signed code as its bit pattern: -1 would read "error 0xFFFFFFFF". That
    // is 16 characters and the end byte, well within the buffer.
    std::snprintf(text, sizeof text, "error 0x%08X", static_cast<unsigned>(m_lastResult));
    *out = text;
}

std::unique_ptr<TechnologyTemplateEntry> TechnologyTemplate::CreateEntry(std::unique_ptr<CompoundElement> element)
{
    if (!GEN_CHECK(element))
        return nullptr;
    // The kind and the element type are read first, because the element is moved into the new
    // entry below.
    const int kind = KindFromClassId(element->ReadClassId());
    const bool isStorage = element->GetKind() == CompoundElement::kStorage;
    // Root, group and sections are numbered below the items, so one comparison separates the
    // folders from the rest.
    if (kind <= kLastSectionKind) {
        // The root, groups and sections hold entries: a stream marked as one is damage.
        if (!isStorage)
            return nullptr;
        if (kind == kRootKind)
            return std::make_unique<TechnologyTemplateRoot>(kind, this, std::move(element));
        if (kind == kGroupKind)
            return std::make_unique<TechnologyTemplateGroup>(kind, this, std::move(element));
        return std::make_unique<TechnologyTemplateSection>(kind, this, std::move(element));
    }
    switch (kind) {
    case kClassToClassItem:
    case kNetClassRulesItem:
    case kNetRulesItem:
    case kDesignRulesItem:
        return std::make_unique<TechnologyItemRules>(kind, this, std::move(element));
    case kLayerClearanceItem:
        return std::make_unique<TechnologyItemLayerRules>(kind, this, std::move(element));
    case kNetClassDefinitionItem:
        return std::make_unique<TechnologyItemNetClassDefinition>(kind, this, std::move(element));
    case kTextStyleItem:
        return std::make_unique<TechnologyItemText>(kind, this, std::move(element));
    case kGridItem:
        return std::make_unique<TechnologyItemGrid>(kind, this, std::move(element));
    // Item kinds without a payload class and unknown class ids both become plain items. Whether
    // the element is a stream is not tested for items here; GetStream answers null later if it is
    // a storage.
    default:
        return std::make_unique<TechnologyTemplateItem>(kind, this, std::move(element));
    }
}

int TechnologyTemplate::KindFromClassId(const ClassId& classId)
{
    const auto& table = ClassIdTable();
    for (int kind = 0; kind < kNoTemplateKind; ++kind)
        if (table[static_cast<std::size_t>(kind)] == classId)
            return kind;
    // Also the answer for elements written by other programs, whose ids are not in the table.
    return kNoTemplateKind;
}

ClassId TechnologyTemplate::ClassIdFromKind(int kind)
{
    // A kind outside the table fails the check and gets the root's id, so the index below stays in
    // range.
    if (!GEN_CHECK(kind >= 0 && kind < kNoTemplateKind))
        kind = kRootKind;
    return ClassIdTable()[static_cast<std::size_t>(kind)];
}

std::string TechnologyTemplate::SectionDisplayName(int kind)
{
    if (!GEN_CHECK(IsSectionKind(kind)))
        return std::string();
    // The texts start at the first section kind: kind 2 takes index 0 and string 19000, kind 14
    // takes index 12 and string 25156.
    const std::string* text = platform::FindString(kSectionTextIds[kind - kFirstSectionKind]);
    return text ? *text : std::string();
}

std::string TechnologyTemplate::EscapeName(const std::string& displayName)
{
    std::string out = displayName;
    for (char& c : out) {
        switch (c) {
        case ':':
            c = '\x7F';
            break;
        case '!':
            c = '\x80';
            break;
        case '/':
            c = '\x81';
            break;
        case '\\':
            c = '\x82';
            break;
        default:
            break;
        }
    }
    // Must follow the loop: a separator turned into a slash any earlier would itself be escaped to
    // 0x81.
    std::replace(out.begin(), out.end(), kSeparator, '/');
    return out;
}

std::string TechnologyTemplate::UnescapeName(const std::string& elementName)
{
    std::string out = elementName;
    // The reverse order of EscapeName: slashes are still separators at this point, and the loop
    // then brings back the slashes that belong to names.
    std::replace(out.begin(), out.end(), '/', kSeparator);
    for (char& c : out) {
        switch (c) {
        case '\x7F':
            c = ':';
            break;
        case '\x80':
            c = '!';
            break;
        case '\x81':
            c = '/';
            break;
        case '\x82':
            c = '\\';
            break;
        default:
            break;
        }
    }
    return out;
}

// Shorter names come first, whatever their letters: "ZZ" sorts before "AAA". Names of equal length
// are compared without regard to ASCII case, so "ab" and "AB" count as equal and neither is less,
// as std::sort requires.
bool TechnologyTemplate::ElementNameLess(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared as unsigned, so that the escape bytes from 0x80 on sort behind the letters even
        // where char is signed.
        const unsigned char x = static_cast<unsigned char>(platform::AsciiToUpper(a[i]));
        const unsigned char y = static_cast<unsigned char>(platform::AsciiToUpper(b[i]));
        if (x != y)
            return x < y;
    }
    return false;
}

// Entries.

TechnologyTemplateEntry::TechnologyTemplateEntry(int kind, TechnologyTemplate* owner,
                                                 std::unique_ptr<CompoundElement> element)
    : m_kind(kind), m_template(owner), m_element(std::move(element))
{
    // A failed check does not stop construction, which is why later methods test the element
    // again.
    GEN_CHECK(m_template);
    GEN_CHECK(m_element);
}

TechnologyTemplateEntry::~TechnologyTemplateEntry() = default;

// An entry refuses children it cannot hold, without touching the last result. The root overrides
// AddGroup, a group AddSection and a section AddItem.
bool TechnologyTemplateEntry::AddItem(const std::string&, int)
{
    return false;
}

bool TechnologyTemplateEntry::AddSection(int)
{
    return false;
}

bool TechnologyTemplateEntry::AddGroup(const std::string&)
{
    return false;
}

std::string TechnologyTemplateEntry::GetPath()
{
    std::string path;
    GetPath(&path);
    return path;
}

std::string TechnologyTemplateEntry::GetName()
{
    std::string name;
    GetName(&name);
    return name;
}

CompoundStorage* TechnologyTemplateEntry::GetStorage() const
{
    // The cast relies on the element's own kind. The pointer still belongs to m_element and must
    // not outlive this entry.
    return m_element && m_element->GetKind() == CompoundElement::kStorage
               ? static_cast<CompoundStorage*>(m_element.get())
               : nullptr;
}

CompoundStream* TechnologyTemplateEntry::GetStream() const
{
    return m_element && m_element->GetKind() == CompoundElement::kStream
               ? static_cast<CompoundStream*>(m_element.get())
               : nullptr;
}

bool TechnologyTemplateEntry::Keep(bool ok)
{
    // Unlike the template's Keep, this asks the element that made the call for its failure code,
    // and a success is recorded as S_OK.
    if (m_template && m_element)
        m_template->KeepResult(ok ? platform::kS_OK : m_element->GetLastFailureCode());
    return ok;
}

int TechnologyTemplateEntry::ListChildren(std::vector<std::string>* names)
{
    if (!GEN_CHECK(names))
        return 0;
    CompoundStorage* storage = GetStorage();
    std::vector<std::string> elementNames;
    if (storage && Keep(storage->EnumChildren(&elementNames)))
        AppendDisplayNames(std::move(elementNames), names);
    // Counts the whole list, including names the caller had in it before. After a failed listing
    // that is the old count, so the failure shows only in the last result.
    return static_cast<int>(names->size());
}

std::unique_ptr<TechnologyTemplateEntry> TechnologyTemplateEntry::OpenChild(const std::string& name, bool load)
{
    CompoundStorage* storage = GetStorage();
    if (!storage)
        return nullptr;
    // Takes a single child name, whose slashes are escaped, and looks only in this storage.
    std::unique_ptr<CompoundElement> element = storage->OpenChild(TechnologyTemplate::EscapeName(name));
    if (!Keep(element != nullptr))
        return nullptr;
    std::unique_ptr<TechnologyTemplateEntry> child = m_template->CreateEntry(std::move(element));
    return load ? WithHeader(std::move(child)) : std::move(child);
}

bool TechnologyTemplateEntry::InitializeItem(const std::string& name)
{
    // Opened without loading, because a stream just created has no header yet and WithHeader would
    // answer null.
    std::unique_ptr<TechnologyTemplateEntry> child = OpenChild(name, false);
    auto* item = dynamic_cast<TechnologyTemplateItem*>(child.get());
    if (!GEN_CHECK(item && templates::IsItemKind(item->GetKind())))
        return false;
    // The creation stamp has to be in the header before Write, which stores it together with the
    // modification stamp.
    if (!item->header.StampCreation())
        return false;
    // A virtual call: the class chosen by CreateEntry for this kind supplies the first payload.
    return item->Write();
}

void TechnologyTemplateFolder::GetPath(std::string* out)
{
    if (!GEN_CHECK(out))
        return;
    if (m_kind == templates::kRootKind)
        *out = std::string(1, TechnologyTemplate::kSeparator);
    else
        *out = PathOfEntryElement(m_element.get());
}

void TechnologyTemplateFolder::GetName(std::string* out)
{
    if (!GEN_CHECK(out))
        return;
    // The root's element name is the file's; its display path is the separator alone.
    *out = m_element ? TechnologyTemplate::UnescapeName(m_element->GetName()) : std::string();
}

bool TechnologyTemplateFolder::SetClassId(int kind)
{
    // Only the stored id changes. This object keeps its m_kind and its class; the new kind shows
    // when the element is opened again.
    return Keep(m_element && m_element->WriteClassId(TechnologyTemplate::ClassIdFromKind(kind)));
}

bool TechnologyTemplateRoot::AddGroup(const std::string& name)
{
    CompoundStorage* storage = GetStorage();
    return storage && Keep(storage->CreateStorage(TechnologyTemplate::EscapeName(name),
                                                  TechnologyTemplate::ClassIdFromKind(templates::kGroupKind)));
}

bool TechnologyTemplateGroup::AddSection(int kind)
{
    CompoundStorage* storage = GetStorage();
    if (!GEN_CHECK(templates::IsSectionKind(kind)) || !storage)
        return false;
    // The kind alone fixes the name, so a group's section is later found under this display text.
    return Keep(storage->CreateStorage(TechnologyTemplate::SectionDisplayName(kind),
                                       TechnologyTemplate::ClassIdFromKind(kind)));
}

bool TechnologyTemplateSection::AddItem(const std::string& name, int kind)
{
    CompoundStorage* storage = GetStorage();
    if (!GEN_CHECK(templates::IsItemKind(kind)) || !storage)
        return false;
    // Creates the stream under its class id only; InitializeItem then reopens it by name as a
    // typed item and fills it.
    if (!Keep(storage->CreateStream(TechnologyTemplate::EscapeName(name), TechnologyTemplate::ClassIdFromKind(kind))))
        return false;
    return InitializeItem(name);
}

void TechnologyTemplateItem::GetPath(std::string* out)
{
    if (GEN_CHECK(out))
        *out = PathOfEntryElement(m_element.get());
}

void TechnologyTemplateItem::GetName(std::string* out)
{
    if (GEN_CHECK(out))
        *out = m_element ? TechnologyTemplate::UnescapeName(m_element->GetName()) : std::string();
}

bool TechnologyTemplateItem::SetClassId(int)
{
    // An item's id follows from its kind and is written with its header, so it cannot be changed
    // separately.
    return false;
}

bool TechnologyTemplateItem::Write()
{
    // A plain item has no payload: nothing is written and that counts as success. Classes with a
    // payload override this.
    return true;
}

bool TechnologyTemplateItem::ReadHeader()
{
    std::unique_ptr<TechnologyItemStream> stream = MakeStream();
    if (!stream)
        return false;
    // Cleared first, so a read that breaks off cannot leave fields of an earlier header among the
    // new ones.
    header = TechnologyItemHeader();
    return stream->ReadItemHeader(header);
}

bool TechnologyTemplateItem::IsWritable()
{
    const std::uint32_t mode = m_element ? m_element->GetOpenMode() : 0;
    // The two lowest mode bits hold the access: 0 read, 1 write, 2 both. Masking removes the
    // sharing flags, so 0x12, read-write and exclusive, gives 2, while 0x20, read and deny write,
    // gives 0.
    return (mode & 3) != platform::kStgmRead;
}

std::unique_ptr<TechnologyItemStream> TechnologyTemplateItem::MakeStream()
{
    CompoundStream* stream = GetStream();
    if (!stream)
        return nullptr;
    // The store only borrows the stream, which belongs to this item's element, so it must be gone
    // before the item is.
    return std::make_unique<TechnologyItemStream>(stream, IsWritable());
}
