/*
 * Adds a description to a named set object, limits the name's length and can number a name to make
 * it differ from another. A style is stored as two records in a fixed order, its own with the
 * description and then the base class's with id and name, so Read and Write must keep the same
 * sequence.
 */
#include "cmn/model/objects/StyleObj.h"

#include "cmn/core/FileObj.h"
#include "gen/GenAssert.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Longest counter that MakeNameUnique counts up.
constexpr int kMaxCounterDigits = 11;
// Descriptions read from a record keep at most 255 characters.
constexpr int kDescriptionBufferSize = 256;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The position of the '[' of a "[digits]" counter ending `name`, or -1. The digits
// found are counted in `digits`.
int FindCounter(const std::string& name, int& digits)
{
    digits = 0;
    const int length = static_cast<int>(name.size());
    if (length < 3 || name.back() != ']')
        return -1;
    // Scans back over the digits before the ']'. In "Bold [12]" it starts at 7 and stops at 5,
    // giving 7 - 5 = 2 digits and the bracket at 5. For "12]" it runs to -1, which is why the
    // position is tested before it is used as an index.
    int position = length - 2;
    while (position >= 0 && IsDigit(name[static_cast<std::size_t>(position)]))
        --position;
    digits = length - 2 - position;
    if (digits == 0 || position < 0 || name[static_cast<std::size_t>(position)] != '[')
        return -1;
    return position;
}

}  // namespace

StyleObj::StyleObj(short id) : SetObj(id)
{
    kind = kStyleObj;
}

StyleObj::~StyleObj() = default;

bool StyleObj::SetName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    if (std::strlen(name) > static_cast<std::size_t>(kMaxNameLength))
        return false;
    return SetObj::SetName(name);
}

int StyleObj::GetDescription(char* buffer, int length) const
{
    return CopyTextOut(m_description.get(), buffer, length);
}

bool StyleObj::SetDescription(const char* text)
{
    return StoreText(m_description, text);
}

bool StyleObj::SetNameAndDescription(const char* name, const char* description)
{
    if (!SetName(name))
        return false;
    if (!GEN_CHECK(!HasDescription() && description != nullptr))
        return false;
    return SetDescription(description);
}

bool StyleObj::CopyTo(StyleObj* target) const
{
    if (!GEN_CHECK(HasDescription()) || !SetObj::CopyTo(target))
        return false;
    // The target already has the new id and name here, so a false answer can leave it partly
    // filled.
    if (target->HasDescription())
        return false;
    return target->SetDescription(m_description.get());
}

void StyleObj::ResetFields()
{
    ForgetName();
    (void)m_description.release();
}

bool StyleObj::MakeNameUnique()
{
    char buffer[kMaxNameLength + 1];
    GetName(buffer, sizeof buffer, 0);
    const std::string name(buffer);
    if (name.empty())
        return false;

    int digits = 0;
    const int bracket = FindCounter(name, digits);
    std::string renamed;
    if (bracket < 0) {
        // 16 characters plus the 4 of " [1]" make exactly 20.
        renamed = name.substr(0, 16) + " [1]";
    } else {
        // Eleven digits fit a long long, and the raised number with its ']' takes at most 13
        // characters, so 18 - width below stays at 5 or more.
        if (!GEN_CHECK(digits <= kMaxCounterDigits))
            return false;
        const long long counter = std::stoll(name.substr(static_cast<std::size_t>(bracket) + 1,
                                                         static_cast<std::size_t>(digits)));
        char next[32];
        const int width = std::snprintf(next, sizeof next, "%lld]", counter + 1);
        // When the raised counter no longer fits, the text before it is cut: "ABCDEFGHIJKLMNOP
        // [9]" would need 21 characters, so it keeps 18 - 3 = 15 letters and becomes
        // "ABCDEFGHIJKLMNO [10]". The number is printed afresh, so "[007]" is followed by "[8]".
        if (bracket + 1 + width <= kMaxNameLength)
            renamed = name.substr(0, static_cast<std::size_t>(bracket) + 1) + next;
        else
            renamed = name.substr(0, static_cast<std::size_t>(18 - width)) + " [" + next;
    }
    return SetName(renamed.c_str());
}

bool StyleObj::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    GEN_CHECK(store->readPosition == 0);
    if (store->recordType != kRecordType)
        return false;
    char description[kDescriptionBufferSize];
    if (store->ReadString(description, sizeof description) < 0 || !SetDescription(description))
        return false;
    // The caller has loaded only the description's record. The next one must be loaded before
    // SetObj::Read, which expects to start at its beginning.
    if (!store->ReadRecord(SetObj::kRecordType))
        return false;
    return SetObj::Read(store);
}

bool StyleObj::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr) || !GEN_CHECK(HasDescription()))
        return false;
    bool ok = store->BeginRecord(kRecordType);
    ok = ok && store->WriteString(m_description.get());
    // This record is closed first because SetObj::Write begins one of its own.
    ok = ok && store->EndRecord();
    return ok && SetObj::Write(store);
}
