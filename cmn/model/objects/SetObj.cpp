/*
 * Gives a set object its id and its owned name, and moves both to and from a record. All text goes
 * through two helpers that subclasses share: StoreText takes a private copy in, CopyTextOut hands
 * a bounded copy out. Copying and reading both store the name through the virtual SetName, so a
 * subclass that limits names also limits these paths.
 */
#include "cmn/model/objects/SetObj.h"

#include "cmn/core/FileObj.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>
#include <new>
#include <vector>

int SetObj::CopyTextOut(const char* text, char* buffer, int length)
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    GenStrCopy(buffer, text ? text : "", length);
    return static_cast<int>(std::strlen(buffer));
}

bool SetObj::StoreText(std::unique_ptr<char[]>& slot, const char* text)
{
    // The copy is made before the old text is freed, so a failure keeps the old text and `text`
    // may even point into the slot.
    std::unique_ptr<char[]> copy(GenStrDup(text));
    if (!copy)
        return false;
    slot = std::move(copy);
    return true;
}

SetObj::SetObj(short id) : id(id)
{
    kind = kSetObj;
}

SetObj::~SetObj() = default;

int SetObj::GetName(char* buffer, int length, int)
{
    return CopyTextOut(m_name.get(), buffer, length);
}

bool SetObj::SetName(const char* name)
{
    return StoreText(m_name, name);
}

bool SetObj::CopyTo(SetObj* target) const
{
    if (!GEN_CHECK(target != nullptr) || !GEN_CHECK(!target->HasName()) || !GEN_CHECK(HasName()))
        return false;
    target->id = id;
    return target->SetName(m_name.get());
}

SetObj* SetObj::Clone()
{
    std::unique_ptr<SetObj> copy(new (std::nothrow) SetObj(0));
    if (!copy || !CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

bool SetObj::Read(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    GEN_CHECK(store->readPosition == 0);
    if (store->recordType != kRecordType)
        return false;
    short storedId = 0;
    if (!store->ReadShort(&storedId))
        return false;
    // The id changes before the name is read, so a later failure leaves the new id beside the old
    // name.
    id = storedId;
    const int size = GetMaxNameLength();
    if (!GEN_CHECK(size >= 1))
        return false;
    std::vector<char> name(static_cast<std::size_t>(size));
    if (store->ReadString(name.data(), size) < 0)
        return false;
    return SetName(name.data());
}

bool SetObj::Write(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr) || !GEN_CHECK(HasName()))
        return false;
    bool ok = store->BeginRecord(kRecordType);
    // After the first failure the && chain skips the remaining calls, EndRecord included.
    ok = ok && store->WriteShort(id);
    ok = ok && store->WriteString(m_name.get());
    return ok && store->EndRecord();
}
