/*
 * Writes the opening part of a text design file through an owned RptWritr and keeps the tables
 * that turn own names into numbered names. Open comes first: it creates the writer and sets
 * mapsCreated, without which no group can be added. A group must exist before anything registers
 * under its base name. The groups own the entries, while the maps by own name hold plain pointers
 * to them, so several own names can lead to one entry.
 */
#include "cmn/core/AsciiFile.h"

#include "cmn/core/ActiveDesignInfo.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/VaskoObj.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

namespace {

constexpr char kMagic[] = "TIRVO_ASCII ";
constexpr int kPlainWidth = 400;
constexpr int kIndentStep = 2;
constexpr int kEscapedSize = 120;
constexpr int kProgressLineStep = 100;
constexpr int kProgressItemStep = 10;

// Header block keywords and texts.
constexpr int kKeywordHeader = 10008;
constexpr int kKeywordFileType = 10009;
constexpr int kKeywordFileTypeName = 10516;
constexpr int kKeywordFileTypeVersion = 10517;
constexpr int kKeywordTimeStamp = 10307;
constexpr int kKeywordProgram = 10268;
constexpr int kTextProgramVersion = 2401;
constexpr int kKeywordCopyright = 10036;
constexpr int kTextCopyright = 2403;
constexpr int kKeywordHeaderString = 10121;
constexpr int kKeywordFileUnits = 10122;
constexpr int kKeywordUnitsMil = 10408;
constexpr int kKeywordUnitsInch = 10401;
constexpr int kKeywordUnitsMm = 10409;
constexpr int kKeywordGuid = 10139;
constexpr int kTitleField = 8005;

// Cuts what does not fit and answers the length copied, not the full length: "ABCDE" with size 4
// gives "ABC" and 3.
int CopyOut(const std::string& text, char* buffer, int size)
{
    if (!GEN_CHECK(buffer != nullptr) || !GEN_CHECK(size > 0))
        return 0;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

int Digits(int number)
{
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

}  // namespace

AsciiFile::AsciiFile() = default;

AsciiFile::~AsciiFile() = default;

bool AsciiFile::WriteHeaderExtras()
{
    return true;
}

bool AsciiFile::Open(const char* path)
{
    if (!GEN_CHECK(path != nullptr) || !GEN_CHECK(writer == nullptr))
        return false;
    // Set before the writer exists, so groups can be added even if opening the file fails below.
    mapsCreated = true;
    writer.reset(new (std::nothrow) RptWritr);
    if (!GEN_CHECK(writer != nullptr))
        return false;
    RptWritr::printHeaderText = false;
    RptWritr::printTitle = false;
    writer->SetPrintFooter(false);
    writer->SetPrintDate(false);
    RptWritr::pageLength = 0;
    writer->linesPerPage = 0;
    writer->width = kPlainWidth;
    writer->wrap = false;
    if (writer->Open(path, 0, nullptr, true, false, nullptr))
        return true;
    writer->ReportFileError(platform::GetMainWindow());
    return false;
}

bool AsciiFile::WriteFileHeader(const char* fileName, int, int, int)
{
    if (!GEN_CHECK(writer != nullptr) || !GEN_CHECK(fileName != nullptr))
        return false;
    return writer->Write(kMagic) && writer->Write("\"") && writer->Write(fileName) && writer->Write("\"\n\n") &&
           WriteHeaderBlock();
}

bool AsciiFile::WriteHeaderBlock()
{
    // These two checks do not stop the header: WriteHeaderLines falls back to mils and empty texts
    // when the manager or the design is missing.
    GEN_CHECK(GetConfigMgr() != nullptr);
    GEN_CHECK(IsDesignActive());
    if (!writer->WriteString(kKeywordHeader) || !writer->Write("\n"))
        return false;
    // Tested before the indent changes, so a refusal leaves it as it was. With a width of 400, an
    // indent of 397 passes and 398 does not.
    if (writer->indent + kIndentStep >= writer->width)
        return false;
    writer->indent += kIndentStep;
    // The result is held until the indent is back, so a failed line cannot leave later output
    // shifted.
    const bool written = WriteHeaderLines();
    writer->indent -= kIndentStep;
    return written && writer->Write(")\n\n");
}

// The && chain fixes the order of the lines and stops at the first failure. WriteHeaderExtras runs
// between the header string and the units, so an override that answers false ends the header
// there.
bool AsciiFile::WriteHeaderLines()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const CString version = programVersionText ? programVersionText() : CString();
    const ActiveDesignInfo* design = IsDesignActive() ? GetActiveDesignInfo() : nullptr;
    const CString title = design ? design->GetFieldText(kTitleField, 0) : CString();
    const CString guid = design ? design->GetGuidString() : CString();
    const ConfigMgr* config = GetConfigMgr();
    const int displayUnit = config ? config->displayUnit : 0;
    // 0 gives mils, 1 inches and any other value millimetres; without a configuration manager the
    // unit counts as 0.
    const int unitKeyword = displayUnit == 0 ? kKeywordUnitsMil : displayUnit == 1 ? kKeywordUnitsInch : kKeywordUnitsMm;

    return writer->WriteString(kKeywordFileType) && writer->WriteString(kKeywordFileTypeName) &&
           writer->Write(" ") && writer->WriteString(kKeywordFileTypeVersion) && writer->Write(")\n") &&
           writer->WriteString(kKeywordTimeStamp) &&
           writer->Printf("%d %d %d %d %d %d)\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour, local.tm_min, local.tm_sec) &&
           writer->WriteString(kKeywordProgram) && WriteQuoted(version.GetString()) && writer->Write(" ") &&
           WriteQuoted(Text(kTextProgramVersion).c_str()) && writer->Write(")\n") &&
           writer->WriteString(kKeywordCopyright) && WriteQuoted(Text(kTextCopyright).c_str()) &&
           writer->Write(")\n") && writer->WriteString(kKeywordHeaderString) && WriteQuoted(title.GetString()) &&
           writer->Write(")\n") && WriteHeaderExtras() && writer->WriteString(kKeywordFileUnits) &&
           writer->WriteString(unitKeyword) && writer->Write(")\n") && writer->WriteString(kKeywordGuid) &&
           WriteQuoted(guid.GetString()) && writer->Write(")\n");
}

// Escapes before writing the opening quote, so a text that EscapeString refuses leaves nothing
// half-written.
bool AsciiFile::WriteQuoted(const char* text)
{
    char escaped[kEscapedSize];
    return EscapeString(text, escaped, sizeof escaped) && writer->Write("\"") && writer->Write(escaped) &&
           writer->Write("\"");
}

// Shortens the base, not the number, so names within one group stay distinct. Number 7 keeps 27
// characters of the base and number 12 keeps 26, which makes at most 29 characters either way.
std::string AsciiFile::MakeUniqueName(const char* baseName, int number)
{
    const std::size_t keep = static_cast<std::size_t>(kMaxUniqueName - 2 - Digits(number));
    return std::string(baseName).substr(0, keep) + "_" + std::to_string(number);
}

bool AsciiFile::AddComponentGroup(const char* baseName)
{
    if (!GEN_CHECK(mapsCreated) || !GEN_CHECK(baseName != nullptr))
        return false;
    // Also false when the group already exists; its entries are kept.
    return componentGroups.try_emplace(baseName).second;
}

bool AsciiFile::AddObjectGroup(const char* baseName, int kind)
{
    if (!GEN_CHECK(mapsCreated) || !GEN_CHECK(baseName != nullptr) || !GEN_CHECK(kind == 0 || kind == 1))
        return false;
    return objectGroups[static_cast<std::size_t>(kind)].try_emplace(baseName).second;
}

bool AsciiFile::RegisterComponent(VaskoObj* component, const char* baseName)
{
    if (!GEN_CHECK(component != nullptr) || !GEN_CHECK(baseName != nullptr))
        return false;
    auto group = componentGroups.find(baseName);
    if (!GEN_CHECK(group != componentGroups.end()))
        return false;
    ComponentGroup& entries = group->second;
    // Equality goes through a virtual method, so a derived writer can let distinct components
    // share an entry. The entry keeps the component that created it.
    auto same = std::find_if(entries.begin(), entries.end(), [&](const std::unique_ptr<ComponentEntry>& entry) {
        return IsSameComponent(entry->component, component);
    });
    ComponentEntry* entry = nullptr;
    if (same != entries.end()) {
        entry = same->get();
    } else {
        const int number = static_cast<int>(entries.size()) + 1;
        entries.push_back(std::make_unique<ComponentEntry>(ComponentEntry{MakeUniqueName(baseName, number), component}));
        entry = entries.back().get();
    }
    char name[kMaxComponentName + 1];
    component->GetName(name, sizeof name, 0);
    // The first registration of a name wins; a later component with the same name does not
    // redirect it. Keys have at most 30 characters and lookups do not cut theirs, so a longer name
    // finds nothing.
    componentsByName.try_emplace(name, entry);
    return true;
}

bool AsciiFile::RegisterObject(VaskoObj* object, const char* baseName, char* ownName, int kind)
{
    // Takes ownership before the checks, so the name is freed on every return, refusals included.
    std::unique_ptr<char[]> own(ownName);
    if (!GEN_CHECK(object != nullptr) || !GEN_CHECK(baseName != nullptr) || !GEN_CHECK(own != nullptr) ||
        !GEN_CHECK(kind == 0 || kind == 1))
        return false;
    auto& groups = objectGroups[static_cast<std::size_t>(kind)];
    auto group = groups.find(baseName);
    if (!GEN_CHECK(group != groups.end()))
        return false;
    ObjectGroup& entries = group->second;

    ObjectEntry* entry = nullptr;
    bool outOfOrder = false;
    // A group stays in descending useCount and only the matched count rises, so comparing
    // neighbours up to the match shows whether the order broke. Counts 1, 1, 1 with a match on the
    // third become 1, 1, 2 and are sorted to 2, 1, 1.
    for (std::size_t i = 0; i < entries.size() && !entry; ++i) {
        if (IsSameObject(entries[i]->object, object)) {
            entry = entries[i].get();
            ++entry->useCount;
        }
        if (i > 0 && entries[i]->useCount > entries[i - 1]->useCount)
            outOfOrder = true;
    }
    if (!entry) {
        const int number = static_cast<int>(entries.size()) + 1;
        entries.push_back(std::make_unique<ObjectEntry>(ObjectEntry{MakeUniqueName(baseName, number), object}));
        entry = entries.back().get();
    } else if (outOfOrder) {
        // Stable, so equal counts keep their order. Only the owning pointers move: objectRefs
        // stays valid, and each entry keeps its unique name, whose number then need not match its
        // place.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a->useCount > b->useCount; });
    }
    objectRefs[static_cast<std::size_t>(kind)].try_emplace(own.get(), entry);
    return true;
}

// The mark sits on the shared entry, so it holds for every own name that leads there.
bool AsciiFile::SetObjectMark(const char* ownName, int kind, bool mark)
{
    auto* entry = const_cast<ObjectEntry*>(FindObjectEntry(ownName, kind));
    if (!entry)
        return false;
    entry->mark = mark;
    return true;
}

// An unknown name is an ordinary outcome here, answered with 0 and an untouched buffer;
// GetComponent treats it as a failed check.
int AsciiFile::GetComponentUniqueName(const char* componentName, char* buffer, int size) const
{
    if (!GEN_CHECK(componentName != nullptr))
        return 0;
    auto found = componentsByName.find(componentName);
    if (found == componentsByName.end())
        return 0;
    return CopyOut(found->second->uniqueName, buffer, size);
}

// For equal components this is the one registered first, not necessarily the one bearing the name.
VaskoObj* AsciiFile::GetComponent(const char* componentName) const
{
    if (!GEN_CHECK(componentName != nullptr))
        return nullptr;
    auto found = componentsByName.find(componentName);
    if (!GEN_CHECK(found != componentsByName.end()))
        return nullptr;
    return found->second->component;
}

const AsciiFile::ObjectEntry* AsciiFile::FindObjectEntry(const char* ownName, int kind) const
{
    if (!GEN_CHECK(ownName != nullptr) || !GEN_CHECK(kind == 0 || kind == 1))
        return nullptr;
    const auto& refs = objectRefs[static_cast<std::size_t>(kind)];
    auto found = refs.find(ownName);
    return found == refs.end() ? nullptr : found->second;
}

int AsciiFile::GetObjectUniqueName(const char* ownName, char* buffer, int size, int kind) const
{
    const ObjectEntry* entry = FindObjectEntry(ownName, kind);
    return entry ? CopyOut(entry->uniqueName, buffer, size) : 0;
}

VaskoObj* AsciiFile::GetObject(const char* ownName, int kind) const
{
    const ObjectEntry* entry = FindObjectEntry(ownName, kind);
    return GEN_CHECK(entry != nullptr) ? entry->object : nullptr;
}

int AsciiFile::GetUnmarkedObjectName(const char* ownName, char* buffer, int size, int kind) const
{
    const ObjectEntry* entry = FindObjectEntry(ownName, kind);
    if (!GEN_CHECK(entry != nullptr) || entry->mark)
        return 0;
    return CopyOut(entry->uniqueName, buffer, size);
}

int AsciiFile::MakeFirstUniqueName(const char* name, char* buffer, int size)
{
    if (!GEN_CHECK(name != nullptr) || !GEN_CHECK(buffer != nullptr))
        return 0;
    const std::size_t length = std::strlen(name);
    // Room for the two suffix characters and the terminator: "ABC" needs a size of 6. A smaller
    // buffer gets an empty string, not a cut name.
    if (!GEN_CHECK(size > 0 && length + 3 <= static_cast<std::size_t>(size))) {
        if (size > 0)
            *buffer = '\0';
        return 0;
    }
    return CopyOut(std::string(name) + "_1", buffer, size);
}

bool AsciiFile::UpdateProgress()
{
    if (!progressDialog || !writer)
        return true;
    if (writer->line - lastShownLine >= kProgressLineStep) {
        lastShownLine = writer->line;
        ShowProgress(writer->line - 1);
    }
    return !progressDialog->PollCancel();
}

bool AsciiFile::UpdateProgressByItem()
{
    if (!progressDialog)
        return true;
    if (itemCount % kProgressItemStep == 0)
        ShowProgress(itemCount);
    return !progressDialog->PollCancel();
}

// Callers test progressDialog first. The text is kept in a member, so the pointer given to the
// dialog outlasts this call.
bool AsciiFile::ShowProgress(long count)
{
    std::snprintf(progressText, sizeof progressText, "%7ld", count);
    progressDialog->SetMessage(progressText);
    return true;
}
