#include "cmn/core/MmfMgr.h"

#include "cmn/core/MmfObj.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"
#include "platform/LittleEndian.h"
#include "platform/MessageWindow.h"
#include "platform/WindowMessages.h"

#include <cstring>
#include <string_view>

namespace {

// Topic names are read into this many bytes, their terminator included.
constexpr int kNameBuffer = 100;

}  // namespace

MmfMgr::MmfMgr() : VaskoArray(4) {}

MmfMgr::~MmfMgr()
{
    GEN_CHECK(GetCount() == 0);
    while (auto* entry = static_cast<Entry*>(Pop())) {
        Release(*entry);
        delete entry;
    }
}

MmfMgr& MmfMgr::Global()
{
    static MmfMgr manager;
    return manager;
}

bool MmfMgr::Add(MmfObj* topic)
{
    if (!GEN_CHECK(topic != nullptr))
        return false;
    char name[kNameBuffer];
    if (GEN_CHECK(topic->GetName(name, sizeof name) > 0))
        GEN_CHECK(FindByName(name) == nullptr);
    auto* entry = new Entry;
    entry->topic = topic;
    if (VaskoArray::Add(entry))
        return true;
    delete entry;
    return false;
}

bool MmfMgr::Remove(MmfObj* topic)
{
    if (!GEN_CHECK(topic != nullptr))
        return false;
    char name[kNameBuffer];
    if (!GEN_CHECK(topic->GetName(name, sizeof name) > 0))
        return false;
    Entry* entry = FindByName(name);
    if (entry == nullptr)
        return false;
    if (!GEN_CHECK(RemoveItem(entry, true) == entry))
        return false;
    delete entry;
    return true;
}

MmfMgr::Entry* MmfMgr::FindByName(const char* name)
{
    if (!GEN_CHECK(name != nullptr && *name != '\0'))
        return nullptr;
    const std::size_t length = strnlen(name, kNameBuffer - 1);
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry == nullptr)
            continue;
        char topicName[kNameBuffer];
        const int topicLength = entry->topic->GetName(topicName, sizeof topicName);
        if (platform::AsciiEqualNoCase(std::string_view(topicName, static_cast<std::size_t>(topicLength)),
                                       std::string_view(name, length)))
            return entry;
    }
    return nullptr;
}

MmfMgr::Entry* MmfMgr::FindById(std::uint32_t id)
{
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->connectionId == id)
            return entry;
    }
    return nullptr;
}

MmfMgr::Entry* MmfMgr::FindOwnConnection(std::uint32_t id)
{
    if (id == 0)
        return nullptr;
    Entry* entry = FindById(id);
    // An id is only good on the link that attached it: ids are guessable.
    if (entry == nullptr || entry->sender != platform::MessageWindow::CurrentSender())
        return nullptr;
    return entry;
}

std::uint32_t MmfMgr::NewConnectionId()
{
    // The tick count, but never 0 and never an id another entry still answers to.
    std::uint32_t id = platform::GetTickCount();
    while (id == 0 || FindById(id) != nullptr)
        ++id;
    return id;
}

void MmfMgr::Release(Entry& entry)
{
    platform::UnmapViewOfFile(entry.view, ViewSize());
    platform::CloseHandle(entry.mapping);
    entry.view = nullptr;
    entry.mapping = 0;
}

int MmfMgr::OnMessage(int command, std::intptr_t argument)
{
    switch (command) {
    case kAttach:
        return Attach(static_cast<platform::MappingHandle>(argument));
    case kDetach:
        return Detach(static_cast<std::uint32_t>(argument));
    case kRequest:
        return Request(static_cast<std::uint32_t>(argument));
    default:
        return kBadCommand;
    }
}

int MmfMgr::Attach(platform::MappingHandle mapping)
{
    if (mapping == 0)
        return kNullMapping;
    auto* view = static_cast<unsigned char*>(platform::MapViewOfFile(mapping, ViewSize()));
    if (view == nullptr) {
        platform::CloseHandle(mapping);
        return kMapFailed;
    }
    char name[kNameBuffer];
    const std::size_t length = strnlen(reinterpret_cast<const char*>(view), kNameBuffer - 1);
    std::memcpy(name, view, length);
    name[length] = '\0';
    Entry* entry = length > 0 ? FindByName(name) : nullptr;
    if (entry == nullptr) {
        platform::UnmapViewOfFile(view, ViewSize());
        platform::CloseHandle(mapping);
        return kNoTopic;
    }
    if (entry->view != nullptr) {
        if (!entry->topic->IsTerminated()) {
            platform::UnmapViewOfFile(view, ViewSize());
            const bool same = platform::SameMapping(mapping, entry->mapping);
            platform::CloseHandle(mapping);
            return same ? kAlreadyAttached : kTopicBusy;
        }
        Release(*entry);
        entry->mapping = mapping;
        entry->view = view;
        entry->topic->OnReattach();
    } else {
        entry->mapping = mapping;
        entry->view = view;
    }
    entry->connectionId = NewConnectionId();
    entry->sender = platform::MessageWindow::CurrentSender();
    platform::WriteLE32(view, entry->connectionId);
    return kDone;
}

int MmfMgr::Detach(std::uint32_t id)
{
    Entry* entry = FindOwnConnection(id);
    if (entry == nullptr)
        return kUnknownConnection;
    Release(*entry);
    return kDone;
}

int MmfMgr::Request(std::uint32_t id)
{
    Entry* entry = FindOwnConnection(id);
    if (entry == nullptr || entry->view == nullptr)
        return kUnknownConnection;
    // The client writes the view; every field is checked against its size before use.
    unsigned char* view = entry->view;
    const std::int64_t size = static_cast<std::int64_t>(ViewSize());
    const std::int64_t nameLength = platform::ReadLE32Signed(view);
    if (nameLength < 1 || 8 + nameLength > size || view[4 + nameLength - 1] != '\0')
        return kNotHandled;
    const std::int64_t blockSize = platform::ReadLE32Signed(view + 4 + nameLength);
    if (blockSize < 4 || 8 + nameLength + blockSize > size)
        return kNotHandled;
    // The name may hold an earlier NUL; it is read as a C string like any other.
    const char* function = reinterpret_cast<const char*>(view + 4);
    int replySize = 0;
    if (!entry->topic->HandleRequest(function, view + 8 + nameLength, static_cast<int>(blockSize), view + 4,
                                     kReplyCapacity, &replySize))
        return kNotHandled;
    platform::WriteLE32(view, static_cast<std::uint32_t>(replySize));
    return kDone;
}

void MmfMgr::OnSenderGone(std::uint64_t sender)
{
    for (int i = 0; i < GetCount(); ++i) {
        Entry* entry = ItemAt<Entry>(i);
        if (entry != nullptr && entry->sender == sender && entry->view != nullptr)
            Release(*entry);
    }
}
