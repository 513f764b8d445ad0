// Reads the input as the host's list and QEN's list of one write-back merge, and runs the
// merge as the write-back does: a net's attributes made equal to QEN's (which adds, modifies
// and deletes on the host), or the components (which only modify). The first byte picks
// the merge and how the host's walk ends; then records until the input ends: a byte whose
// top bit sends the record to QEN's list, else to the host's, then two chunks of the
// record's bytes over a record of zeros (a length byte and its bytes at the record's
// start, then an offset byte, a length byte and its bytes there).
// The host's list decides what is deleted there: nothing may be deleted that the host did
// not list or that QEN holds, nothing at all when the host's walk failed or named an entry
// without a name (or, in the component merge, one twice: of two attributes named alike
// the later stands for the name), and the component merge never adds or deletes and
// answers success only when both lists hold the same components.
#include "QEN/hostlink/MergeAttributes.h"
#include "QEN/hostlink/MergeComponents.h"
#include "QEN/hostlink/WriteSession.h"
#include "QEN/hostlink/tests/LoadTestDesign.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/core/AString.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using hostlink::MAttribute;
using hostlink::MComponent;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    void CopyInto(unsigned char* record, std::size_t recordSize, std::size_t offset)
    {
        const std::size_t wanted = Byte();
        const std::size_t length = std::min({wanted, m_size - m_at, recordSize - std::min(offset, recordSize)});
        std::memcpy(record + offset, m_data + m_at, length);
        m_at += length;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

template <typename Item>
Item RecordOf(Bytes& in)
{
    Item item {};
    auto* bytes = reinterpret_cast<unsigned char*>(&item);
    in.CopyInto(bytes, sizeof item, 0);
    const std::size_t offset = static_cast<std::size_t>(in.Byte()) * 8 % sizeof item;
    in.CopyInto(bytes, sizeof item, offset);
    return item;
}

// The host's list as the walk hands it out, then the status that ends it.
template <typename Item>
struct Lists {
    std::vector<Item> host;
    std::vector<Item> local;
    std::int32_t endStatus = ZubNoMoreItems;
    std::size_t hostAt = 0;
    std::size_t localAt = 0;

    std::int32_t NextHost(Item* out)
    {
        if (hostAt >= host.size())
            return endStatus;
        *out = host[hostAt++];
        return 0;
    }
    bool NextLocal(Item* out)
    {
        if (localAt >= local.size())
            return false;
        *out = local[localAt++];
        return true;
    }
};

// What a merge sent to the host, by key.
struct Sent {
    std::vector<AString> deleted;
    std::vector<AString> added;
    std::vector<AString> modified;
};

class NetAttributes : public hostlink::MergeNetAttributeDataInterface {
public:
    NetAttributes(ZubContext* context, hostlink::WriteSession& write, Lists<MAttribute>& lists, Sent& sent)
        : MergeNetAttributeDataInterface(context, write, nullptr, nullptr, 7), lists(lists), sent(sent)
    {
    }
    std::int32_t GetFirstHost(MAttribute* out) override { return lists.NextHost(out); }
    std::int32_t GetNextHost(MAttribute* out) override { return lists.NextHost(out); }
    bool GetFirstLocal(MAttribute* out) override { return lists.NextLocal(out); }
    bool GetNextLocal(MAttribute* out) override { return lists.NextLocal(out); }
    std::int32_t DeleteOnHost(MAttribute* item) override { return Send(sent.deleted, *item); }
    std::int32_t AddOnHost(MAttribute* item) override { return Send(sent.added, *item); }

protected:
    std::int32_t ModifyCall(MAttribute* item) override { return Send(sent.modified, *item); }

private:
    static std::int32_t Send(std::vector<AString>& to, const MAttribute& item)
    {
        to.push_back(hostlink::MergeKeyOf(item));
        return 0;
    }
    Lists<MAttribute>& lists;
    Sent& sent;
};

class Components : public hostlink::MergeComponentDataInterface {
public:
    Components(ZubContext* context, hostlink::WriteSession& write, Lists<MComponent>& lists, Sent& sent)
        : MergeComponentDataInterface(context, kFlags, nullptr, write), lists(lists), sent(sent)
    {
    }
    std::int32_t GetFirstHost(MComponent* out) override { return lists.NextHost(out); }
    std::int32_t GetNextHost(MComponent* out) override { return lists.NextHost(out); }
    bool GetFirstLocal(MComponent* out) override { return lists.NextLocal(out); }
    bool GetNextLocal(MComponent* out) override { return lists.NextLocal(out); }
    std::int32_t DeleteOnHost(MComponent* item) override { return Send(sent.deleted, *item); }
    std::int32_t AddOnHost(MComponent* item) override { return Send(sent.added, *item); }
    std::int32_t ModifyOnHost(MComponent* hostItem, MComponent*) override { return Send(sent.modified, *hostItem); }
    // The host holds each component as its list gave it.
    std::int32_t ReadAgainOnHost(MComponent*) override { return 0; }

private:
    static std::int32_t Send(std::vector<AString>& to, const MComponent& item)
    {
        to.push_back(hostlink::MergeKeyOf(item));
        return 0;
    }
    Lists<MComponent>& lists;
    Sent& sent;
};

// The stroke fonts a design's default contents take, kept across inputs.
void UseStrokeFonts()
{
    static testsupport::StrokeFontFolder fonts;
    static const bool used = (fonts.UseFontFolder(), true);
    (void)used;
}

template <typename Item>
bool Holds(const std::vector<Item>& list, const AString& key)
{
    return std::any_of(list.begin(), list.end(), [&key](const Item& item) { return hostlink::MergeKeyOf(item) == key; });
}

template <typename Item>
void ReadLists(Bytes& in, Lists<Item>& lists)
{
    while (!in.AtEnd() && lists.host.size() + lists.local.size() < 256) {
        const bool local = (in.Byte() & 0x80) != 0;
        (local ? lists.local : lists.host).push_back(RecordOf<Item>(in));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    UseStrokeFonts();
    const hostlink::ComparisonSwitchesOff switches;
    Bytes in(data, size);
    const std::uint8_t choice = in.Byte();
    const std::int32_t endStatus = (choice & 2) ? ZubConnectionError : ZubNoMoreItems;
    ZubContext context {};
    Sent sent;

    if ((choice & 1) == 0) {
        Lists<MAttribute> lists;
        lists.endStatus = endStatus;
        ReadLists(in, lists);
        // No design was loaded: the host holds nothing QEN read, so nothing may be deleted.
        loadtest::LoadTestDesign design;
        hostlink::WriteSession write(design);
        NetAttributes merge(&context, write, lists, sent);
        const std::int32_t status = merge.MergeToHostByLookup();
        const bool sentAny = !sent.deleted.empty() || !sent.added.empty() || !sent.modified.empty();
        if (status == hostlink::kHostListsDisagree && sentAny)
            std::abort();
        if (endStatus != ZubNoMoreItems && status != hostlink::kHostListsDisagree && (status != endStatus || sentAny))
            std::abort();
        for (const AString& key : sent.deleted) {
            if (!Holds(lists.host, key) || Holds(lists.local, key))
                std::abort();
        }
        for (const AString& key : sent.added) {
            if (!Holds(lists.local, key) || Holds(lists.host, key))
                std::abort();
        }
        return 0;
    }

    Lists<MComponent> lists;
    lists.endStatus = endStatus;
    ReadLists(in, lists);
    loadtest::LoadTestDesign design;
    hostlink::WriteSession write(design);
    {
        Components merge(&context, write, lists, sent);
        if (merge.MergeToHost() == 0) {
            for (const MComponent& item : lists.host) {
                if (!Holds(lists.local, hostlink::MergeKeyOf(item)))
                    std::abort();
            }
            for (const MComponent& item : lists.local) {
                if (!Holds(lists.host, hostlink::MergeKeyOf(item)))
                    std::abort();
            }
        }
    }
    lists.hostAt = 0;
    lists.localAt = 0;
    {
        Components check(&context, write, lists, sent);
        check.CheckSameMembership();
    }
    if (!sent.deleted.empty() || !sent.added.empty())
        std::abort();
    return 0;
}
