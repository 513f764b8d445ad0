/*
 * Writes two grouped reports, nets by net class and reference designators by partition, each in a
 * text and a data form. Run hands the ids and the data header to the base class's RunCollected.
 * CollectData fills rows with the sorted group names; WriteReport or WriteReportAlternate passes
 * them to a shared writer with CollectNames as a callback, so members are looked up by name as
 * each group is written. The two classes differ only in their ids and in where the names come
 * from.
 */
#include "QEN/app/NetClassesReportGenerator.h"

#include "QEN/app/QenReportDesign.h"
#include "QEN/hostlink/Partition.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetClass.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "gen/GenAssert.h"

#include <functional>

namespace {

using RowList = QenReportsGenerator::RowList;
using MemberSource = std::function<bool(const char* group, RowList& out)>;

std::string GroupDataHeader(int groupId, int memberId)
{
    return QenReportsGenerator::Text(groupId) + "," + QenReportsGenerator::Text(memberId) + "\n";
}

// Null without an active design, which is an ordinary case; a design that has no class manager
// also gives null but trips the check.
NetClassMgr* ActiveClasses()
{
    Design* design = qenreports::ActiveDesign();
    NetClassMgr* classes = design ? design->GetNetClassMgr() : nullptr;
    GEN_CHECK(!design || classes != nullptr);
    return classes;
}

std::vector<AString> PartitionNames()
{
    std::vector<AString> names;
    if (PartitionMgr* partitions = qenreports::ActivePartitions()) {
        for (SetObj* set = partitions->GetFirst(); set; set = partitions->GetNext()) {
            auto* partition = dynamic_cast<Partition*>(set);
            // A set that is not a Partition gets an empty name here, so the check below drops it
            // together with unnamed partitions.
            const AString name = partition ? partition->GetPartitionName() : AString();
            if (GEN_CHECK(!name.IsEmpty()))
                names.push_back(name);
        }
    }
    QenReportsGenerator::SortRows(names);
    return names;
}

}  // namespace

// --- the shared writers ---

namespace {

// For a group with members A and B, writes the heading line, then A and B in one write with the
// indent raised by 4, closed by a blank line. An empty group keeps its heading and blank line.
void WriteGroupsText(RptWritr& writer, const RowList& groups, int headingId, const MemberSource& members)
{
    for (const AString& group : groups) {
        RowList names;
        // A group that cannot be found is skipped before its heading is written, and the rest of
        // the report goes on.
        if (!GEN_CHECK(members(group.GetString(), names)))
            continue;
        writer.Write((QenReportsGenerator::Text(headingId) + ": " + group.GetString() + "\n").c_str());
        if (names.empty()) {
            writer.Write("\n");
            continue;
        }
        std::string text;
        for (const AString& name : names)
            text += std::string(name.GetString()) + "\n";
        text += "\n";
        const std::int32_t saved = writer.indent;
        writer.indent += 4;
        writer.Write(text.c_str());
        writer.indent = saved;
    }
}

// Repeats the group on each row: a group with two members gives two rows, and one without members
// gives a single row whose second column is empty.
void WriteGroupsData(RptWritr& writer, const RowList& groups, const std::string& header, const MemberSource& members)
{
    writer.Write(header.c_str());
    for (const AString& group : groups) {
        RowList names;
        if (!GEN_CHECK(members(group.GetString(), names)))
            continue;
        const std::string prefix = QenReportsGenerator::Quoted(group.GetString(), true) + ",";
        if (names.empty()) {
            writer.Write((prefix + "\n").c_str());
            continue;
        }
        for (const AString& name : names)
            writer.Write((prefix + QenReportsGenerator::Quoted(name.GetString(), true) + "\n").c_str());
    }
}

}  // namespace

// --- net classes ---

bool NetClassesReportGenerator::Run()
{
    return RunCollected(kSuffixId, kTitleId, kNoRowsId, GroupDataHeader(kGroupId, kMemberId));
}

void NetClassesReportGenerator::CollectData()
{
    rows.clear();
    if (Design* design = qenreports::ActiveDesign())
        rows = qenreports::SortedNetClassNames(*design);
}

bool NetClassesReportGenerator::CollectNames(const char* className, RowList& out)
{
    GEN_CHECK(out.empty());
    NetClassMgr* classes = ActiveClasses();
    NetClass* netClass = classes ? classes->FindByName(className) : nullptr;
    if (!netClass)
        return false;
    VaskoSList nets;
    const int count = netClass->GetNets(&nets);
    void* item = nullptr;
    int copied = 0;
    for (bool more = nets.MoveFirst(&item); more; more = nets.MoveNext(&item)) {
        const char* name = item ? static_cast<Net*>(item)->GetNameText() : nullptr;
        if (GEN_CHECK(name != nullptr && *name != '\0'))
            out.emplace_back(name);
        // Counts a null or nameless net too, since the check after the loop compares the length of
        // the walk, not of out, with what GetNets answered.
        ++copied;
    }
    GEN_CHECK(copied == count);
    // The list only lends the nets.
    nets.Truncate(nullptr);
    SortRows(out);
    return true;
}

void NetClassesReportGenerator::WriteReport()
{
    // CollectData must have found at least one class before this runs; the writer would write
    // nothing for an empty list.
    GEN_CHECK(!rows.empty());
    WriteGroupsText(writer, rows, kGroupId, [this](const char* group, RowList& out) { return CollectNames(group, out); });
    CloseWriter();
}

void NetClassesReportGenerator::WriteReportAlternate()
{
    WriteGroupsData(writer, rows, GroupDataHeader(kGroupId, kMemberId),
                    [this](const char* group, RowList& out) { return CollectNames(group, out); });
    CloseWriter();
}

// --- partitions ---

bool PartitionsReportGenerator::Run()
{
    return RunCollected(kSuffixId, kTitleId, kNoRowsId, GroupDataHeader(kGroupId, kMemberId));
}

void PartitionsReportGenerator::CollectData()
{
    rows = PartitionNames();
}

// Keeps the same contract as the net class version: sorted names in out, and false when the
// partition is not found, which makes the writers skip it.
bool PartitionsReportGenerator::CollectNames(const char* partitionName, RowList& out)
{
    GEN_CHECK(out.empty());
    PartitionMgr* partitions = qenreports::ActivePartitions();
    Partition* partition = partitions ? partitions->FindByName(partitionName) : nullptr;
    if (!partition)
        return false;
    for (const AString& refDes : partition->GetMembers())
        out.push_back(refDes);
    GEN_CHECK(out.size() == partition->GetMembers().size());
    SortRows(out);
    return true;
}

void PartitionsReportGenerator::WriteReport()
{
    GEN_CHECK(!rows.empty());
    WriteGroupsText(writer, rows, kGroupId, [this](const char* group, RowList& out) { return CollectNames(group, out); });
    CloseWriter();
}

void PartitionsReportGenerator::WriteReportAlternate()
{
    WriteGroupsData(writer, rows, GroupDataHeader(kGroupId, kMemberId),
                    [this](const char* group, RowList& out) { return CollectNames(group, out); });
    CloseWriter();
}
