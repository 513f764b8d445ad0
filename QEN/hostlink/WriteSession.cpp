#include "QEN/hostlink/WriteSession.h"

#include "QEN/hostlink/HostDescriptions.h"
#include "QEN/hostlink/HostLink.h"
#include "QEN/hostlink/HostValues.h"
#include "QEN/hostlink/PlacementDesign.h"

#include "platform/AsciiCase.h"

#include <utility>

namespace hostlink {

namespace {

constexpr int kUnendedTextMessage = 21350;

}  // namespace

WriteSession::WriteSession(PlacementDesign& written) : design(written), inventory(written.GetHostInventory()) {}

Design& WriteSession::Document() const
{
    return design.GetDocument();
}

void WriteSession::BeginAttempt()
{
    changes.BeginPass();
    hostLayerNames.clear();
    hostLayerNamesRead = false;
}

bool WriteSession::NotesForQuestion(const HostInventory::Owner& owner, const std::string& name, bool changedHere)
{
    return !changes.WriteOver(HostInventory::EntryKey(owner, name), DescribeHostEntry(design, owner, name),
                              changedHere);
}

bool WriteSession::NotesDeleteForQuestion(const HostInventory::Owner& owner, const std::string& name)
{
    return !changes.WriteDeleteOver(HostInventory::EntryKey(owner, name), DescribeHostEntry(design, owner, name));
}

void WriteSession::NotesAgainForQuestion(const HostInventory::Owner& owner, const std::string& name,
                                         bool changedHere)
{
    changes.NoteChangedAgain(HostInventory::EntryKey(owner, name), DescribeHostEntry(design, owner, name),
                             changedHere);
}

bool WriteSession::NotesComponentForQuestion(const std::string& refDes, bool changedHere)
{
    return !changes.WriteOver(HostInventory::EntryKey({HostInventory::List::Component}, refDes),
                              DescribeHostComponent(refDes), changedHere);
}

void WriteSession::NoteRoomGoneFromHost(const std::string& name, bool changedHere)
{
    if (goneRooms.insert(platform::AsciiUpper(name)).second)
        counts.goneFromHost.push_back(DescribeRoomGoneFromHost(name, changedHere));
}

bool WriteSession::Noted(const HostInventory::Owner& owner, const std::string& name) const
{
    return changes.Keeps(HostInventory::EntryKey(owner, name));
}

bool WriteSession::ChoseOurs(const HostInventory::Owner& owner, const std::string& name) const
{
    return changes.Chosen(HostInventory::EntryKey(owner, name));
}

WriteCounts WriteSession::Counts() const
{
    WriteCounts all = counts;
    all.components = static_cast<int>(writtenComponents.size());
    return all;
}

void WriteSession::NoteRefusal(int messageId, const std::string& first, const std::string& second,
                               std::int32_t status)
{
    refusal = WriteRefusalText(messageId, first, second, status);
    refusalOutlastsReconnect = false;
}

void WriteSession::NoteUnendedText(const HostInventory::Owner& owner, const std::string& name,
                                   const UnendedField& field)
{
    refusal = UnendedFieldText(kUnendedTextMessage, DescribeHostEntry(design, owner, name), field);
    refusalOutlastsReconnect = true;
}

std::string WriteSession::TakeRefusal()
{
    refusalOutlastsReconnect = false;
    return std::exchange(refusal, std::string());
}

}  // namespace hostlink
