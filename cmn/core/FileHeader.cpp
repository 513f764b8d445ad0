/*
 * Holds the identification fields of a file and moves them to and from a single record of a
 * FileObj. Set or SetFromResources fills the fixed text fields, cutting long texts, while the user
 * strings live in separately owned heap copies. Write emits a readable banner followed by the
 * fields, and Read takes them back in the same order, so the two must change together. Clear has
 * to run before a Read into a used header, because Read expects empty user string slots.
 */
#include "cmn/core/FileHeader.h"

#include "cmn/core/ActiveDesignInfo.h"
#include "cmn/core/FileObj.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kResourceTextSize = 256;
constexpr int kBannerSize = 256;

// Copies `text` into a fixed field, cut to the field's size less its terminator.
template <std::size_t N>
void CopyField(char (&field)[N], const char* text)
{
    // A null text becomes an empty field. The result is always terminated: a 10-byte field keeps
    // at most 9 characters.
    std::snprintf(field, N, "%s", text ? text : "");
}

std::unique_ptr<char[]> HeapCopy(const char* text)
{
    // The size includes the terminator, so an empty text still gives a one-byte array; null comes
    // back only when the allocation fails.
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
    if (copy)
        std::memcpy(copy.get(), text, size);
    return copy;
}

}  // namespace

FileHeader::FileHeader()
{
    kind = kFileHeader;
}

FileHeader::FileHeader(const FileHeader& other) : VaskoObj(other)
{
    *this = other;
}

FileHeader::~FileHeader()
{
    GEN_CHECK(kind == kFileHeader);
}

FileHeader& FileHeader::operator=(const FileHeader& other)
{
    // Without this test, self-assignment would copy the fixed fields onto themselves with memcpy,
    // which does not allow overlapping ranges.
    if (this == &other)
        return *this;
    std::memcpy(productName, other.productName, sizeof productName);
    formatVersion = other.formatVersion;
    std::memcpy(versionText, other.versionText, sizeof versionText);
    revision = other.revision;
    std::memcpy(releaseText, other.releaseText, sizeof releaseText);
    std::memcpy(guidText, other.guidText, sizeof guidText);
    // Each string is duplicated, so the two headers never share ownership; an unset slot also
    // clears the slot here.
    for (int i = 0; i < kUserStringCount; ++i)
        userStrings[i] = other.userStrings[i] ? HeapCopy(other.userStrings[i].get()) : nullptr;
    return *this;
}

void FileHeader::Clear()
{
    productName[0] = '\0';
    versionText[0] = '\0';
    releaseText[0] = '\0';
    guidText[0] = '\0';
    formatVersion = 0;
    revision = 0;
    for (auto& text : userStrings)
        text.reset();
}

bool FileHeader::Set(short version, const char* name, const char* versionTextIn, int revisionIn,
                     const char* releaseTextIn)
{
    // The user strings are left as they were; only Clear, Read, assignment and SetUserString
    // change them.
    formatVersion = version;
    CopyField(productName, name);
    CopyField(versionText, versionTextIn);
    revision = static_cast<std::int16_t>(revisionIn);
    CopyField(releaseText, releaseTextIn);
    CopyField(guidText, IsDesignActive() ? GetActiveDesignInfo()->GetGuidString().GetString() : "");
    return true;
}

bool FileHeader::SetFromResources(int version, int nameId, int versionTextId, int revisionIn, int releaseTextId)
{
    char name[kResourceTextSize];
    char versionTextIn[kResourceTextSize];
    char releaseTextIn[kResourceTextSize];
    // All three texts are loaded into locals first, so a missing resource leaves the header
    // unchanged.
    if (!GEN_CHECK(platform::LoadString(nameId, name, sizeof name) &&
                   platform::LoadString(versionTextId, versionTextIn, sizeof versionTextIn) &&
                   platform::LoadString(releaseTextId, releaseTextIn, sizeof releaseTextIn)))
        return false;
    return Set(static_cast<short>(version), name, versionTextIn, revisionIn, releaseTextIn);
}

bool FileHeader::Read(FileObj* store)
{
    // The record must already be current in the store; this method checks its type but does not
    // load it.
    if (!GEN_CHECK(store) || store->recordType != kRecordFileHeader)
        return false;
    char banner[kBannerSize];
    short version = 0;
    short revisionIn = 0;
    // The banner is read only to step over it. A failure part way can leave the texts already read
    // in place, so after false the header's contents should not be relied on.
    if (store->ReadString(banner, sizeof banner) < 0 || !store->ReadShort(&version) ||
        store->ReadString(versionText, sizeof versionText) < 0 || !store->ReadShort(&revisionIn) ||
        store->ReadString(releaseText, sizeof releaseText) < 0)
        return false;
    formatVersion = version;
    revision = revisionIn;
    for (auto& slot : userStrings) {
        char text[kUserStringReadSize];
        if (store->ReadString(text, sizeof text) < 0)
            return false;
        GEN_CHECK(!slot);
        // An empty stored string becomes an unset slot, which Write turns back into an empty
        // string, so the ten positions stay aligned.
        slot = text[0] != '\0' ? HeapCopy(text) : nullptr;
    }
    // A record that ends after the user strings is accepted, and guidText then keeps its earlier
    // value, which is empty after Clear.
    if (store->MoreInRecord() && store->ReadString(guidText, sizeof guidText) < 0)
        return false;
    return true;
}

bool FileHeader::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The banner makes the start of a file show who wrote it when viewed as text.
    char banner[kBannerSize];
    // The field sizes bound the banner to roughly a hundred characters, well within the buffer.
    std::snprintf(banner, sizeof banner, "\r\n\r\n;%s V%s\r\n%s %s (Rev %d)\r\n\r\n", productName, versionText,
                  productName, releaseText, revision);
    if (!store->BeginRecord(kRecordFileHeader) || !store->WriteString(banner) || !store->WriteShort(formatVersion) ||
        !store->WriteString(versionText) || !store->WriteShort(revision) || !store->WriteString(releaseText))
        return false;
    // Unset slots are written too, because Read expects a string for every slot.
    for (const auto& text : userStrings)
        if (!store->WriteString(text ? text.get() : ""))
            return false;
    return store->WriteString(guidText) && store->EndRecord();
}

double FileHeader::GetVersionNumber() const
{
    char text[kShortTextSize];
    // The work is done on a copy since the method is const. Replacing the letter with a space
    // suffices because strtod skips leading blanks: "V5.2" becomes " 5.2" and gives 5.2.
    std::memcpy(text, versionText, sizeof text);
    if (text[0] == 'v' || text[0] == 'V')
        text[0] = ' ';
    return std::strtod(text, nullptr);
}

char* FileHeader::GetVersionText() const
{
    // Ownership passes to the caller through release; the result is null if the copy could not be
    // allocated.
    return HeapCopy(versionText).release();
}

char* FileHeader::GetGuidText() const
{
    return HeapCopy(guidText).release();
}

bool FileHeader::SetUserString(int index, const char* text)
{
    if (!GEN_CHECK(index >= 0 && index < kUserStringCount))
        return false;
    // A null text just empties the slot and succeeds. If the copy cannot be allocated, the old
    // string is already gone and the slot stays unset.
    userStrings[index].reset();
    if (!text)
        return true;
    userStrings[index] = HeapCopy(text);
    return userStrings[index] != nullptr;
}

int FileHeader::GetUserString(int index, char* buffer, int size) const
{
    if (!GEN_CHECK(index >= 0 && index < kUserStringCount && buffer && size >= 1))
        return 0;
    const char* text = userStrings[index] ? userStrings[index].get() : "";
    const int length = static_cast<int>(std::strlen(text));
    // One byte is kept for the terminator: 12 characters into a buffer of 8 copy 7, and 7 is
    // returned. An unset slot gives an empty text and 0.
    const int copied = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text, static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}
