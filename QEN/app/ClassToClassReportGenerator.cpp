/*
 * Turns the sorted names of the net class pairs into a report, either as headed, indented text or
 * as comma-separated records. Collecting stores only the names; both writers look each pair's
 * rules up again in the active design through ForEachPairWithRules, so a pair without rules
 * appears in neither form. Collecting has to come first, since both writers check that there are
 * rows.
 */
#include "QEN/app/ClassToClassReportGenerator.h"

#include "QEN/app/QenReportDesign.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "gen/GenAssert.h"

namespace {

// The pair's rules by its name; null when the name does not split or the pair has none.
AttrMgr* PairRules(NetClassMgr& classes, const AString& pairName, AString* first, AString* second)
{
    if (!NetClassMgr::SplitClassPairName(pairName.GetString(), first, second))
        return nullptr;
    AttrMgr* rules = classes.GetClassToClassAttrMgr(first->GetString(), second->GetString());
    // A manager that exists but holds no attributes counts as no rules, so the write callbacks
    // never see an empty one.
    return rules && rules->GetCount() > 0 ? rules : nullptr;
}

NetClassMgr* ActiveClasses()
{
    Design* design = qenreports::ActiveDesign();
    return design ? design->GetNetClassMgr() : nullptr;
}

// Runs `write` with each row's pair name, its two class names and its rules, for the
// rows whose pair has rules.
template <class Rows, class Write>
void ForEachPairWithRules(const Rows& rows, const Write& write)
{
    NetClassMgr* classes = ActiveClasses();
    if (!classes)
        return;
    for (const AString& row : rows) {
        AString first;
        AString second;
        if (AttrMgr* rules = PairRules(*classes, row, &first, &second))
            write(row, first, second, *rules);
    }
}

}  // namespace

std::string ClassToClassReportGenerator::DataHeaderLine()
{
    return Text(kClassTitleId) + "," + Text(kClassTitleId) + "," + CsvHeaderLine().GetString();
}

bool ClassToClassReportGenerator::Run()
{
    return RunCollected(kSuffixId, kTitleId, kNoRowsId, DataHeaderLine());
}

void ClassToClassReportGenerator::CollectData()
{
    Design* design = qenreports::ActiveDesign();
    if (!design)
        return;
    rows = qenreports::SortedClassPairNames(*design);
}

void ClassToClassReportGenerator::WriteReport()
{
    GEN_CHECK(!rows.empty());
    ForEachPairWithRules(rows, [&](const AString& row, const AString&, const AString&, AttrMgr& rules) {
        writer.Write((Text(kPairHeadingId) + ": " + row.GetString() + "\n").c_str());
        RowList lines;
        CollectFromAttrMgr(rules, lines);
        // The pair's heading is already out, so rules that yield no lines still get a blank line
        // to close the section.
        if (lines.empty())
            writer.Write("\n");
        else
            WriteIndented(4, Joined(lines));
    });
    CloseWriter();
}

void ClassToClassReportGenerator::WriteReportAlternate()
{
    GEN_CHECK(!rows.empty());
    writer.Write(DataHeaderLine().c_str());
    ForEachPairWithRules(rows, [&](const AString&, const AString& first, const AString& second, AttrMgr& rules) {
        RowList lines;
        // Unlike the text form, which keeps the heading, a pair whose rules yield nothing leaves
        // no record here.
        if (!CollectFromAttrMgr(rules, lines))
            return;
        // The two quoted class names fill the two class columns that open DataHeaderLine.
        const std::string prefix = Quoted(first.GetString(), true) + "," + Quoted(second.GetString(), true) + ",";
        WriteRowsPrefixed(lines, prefix.c_str());
    });
    CloseWriter();
}
