#include "cmn/docs/FieldSet.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "gen/GenAssert.h"

namespace {

constexpr int kNewSetNameId = 19086;

}  // namespace

int FieldSet::Add()
{
    const int index = GetCount();
    CString name;
    name.Format("%s %d", AString(kNewSetNameId).GetString(), index);
    names.push_back(name);
    return index;
}

void FieldSet::SetName(int index, const char* name)
{
    if (!GEN_CHECK(index >= 0 && index < GetCount()))
        return;
    names[static_cast<std::size_t>(index)] = name;
}

CString FieldSet::GetName(int index) const
{
    if (!GEN_CHECK(index >= 0 && index < GetCount()))
        return CString();
    return names[static_cast<std::size_t>(index)];
}

bool FieldSet::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(file->recordType == kRecordType && file->readPosition == 0);
    GEN_CHECK(GetCount() == 1);
    int count = 0;
    // A record that ends before a field ends is refused: it comes from the file. One that
    // ends between names holds the sets named so far.
    if (!file->ReadLong(&count))
        return !file->MoreInRecord();
    char name[kNameReadSize];
    for (int i = 0; i < count; ++i) {
        if (file->ReadString(name, kNameReadSize) < 0)
            return !file->MoreInRecord();
        // The first set keeps the name the manager gave it.
        if (i == 0)
            continue;
        const int index = Add();
        GEN_CHECK(index == i);
        SetName(index, name);
    }
    return true;
}

bool FieldSet::Write(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    if (!file->BeginRecord(kRecordType))
        return false;
    bool ok = file->WriteLong(GetCount());
    for (const CString& name : names) {
        if (!ok)
            break;
        ok = file->WriteString(name.GetString());
    }
    // The record is closed even after a failed field, so the block stays well formed.
    const bool closed = file->EndRecord();
    return ok && closed;
}
