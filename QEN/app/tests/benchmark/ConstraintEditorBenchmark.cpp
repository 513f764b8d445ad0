// Measures the constraint editor's fills on designs of NETS nets (8,000, 16,000 and 32,000
// unless the arguments give other counts) with two constraints each: the tree of every
// domain (SetDesign), the grid of the constraints all nets share with every net selected,
// and the refresh of every domain that a rule added or deleted makes, which selects every
// net again. Beside them the floor: the nets' constraints collected into lists and their
// names sorted in natural order, the data work any fill has to do. Each fill is timed
// three times and the fastest counts. With more than one count, the growth exponent of
// each fill from the first count to the last follows: 1 grows as the nets do.
//   qenapp_constraint_editor_benchmark [NETS...]
// A design holds at most 32,767 nets (their ids have 16 bits): larger counts are refused.
//
// The figures are printed only when the fills are right: every net is listed under its
// domain in natural order, the grid shows the two shared constraints, and after the refresh
// every net is selected again.
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/QenConstraintSync.h"
#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/hostlink/QenNet.h"
#include "QEN/constraints/ConstraintList.h"
#include "cmn/docs/tests/StrokeFontFiles.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenStr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/ScriptedMessageBox.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

Attr* UserRule(const char* name, const char* value)
{
    auto* attr = new Attr();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

// Times of one design's fills, the fastest of the rounds.
struct Fills {
    long nets = 0;
    double treeMs = 0;
    double gridMs = 0;
    double refreshMs = 0;
    double floorMs = 0;
};

constexpr int kRounds = 3;

// Fills the editor of a design of `count` nets; false, with what was wrong said, when a
// fill is not right.
bool MeasureFills(long count, Fills* fills)
{
    // The design reports to the main frame when it goes.
    QenMainFrame frame;
    struct FrameSetting {
        explicit FrameSetting(QenMainFrame& frame) { AMainFrame::Set(&frame); }
        ~FrameSetting() { AMainFrame::Set(nullptr); }
    } setting(frame);
    QenDesign design;
    testsupport::SetActiveDesign(&design);
    struct DesignSetting {
        ~DesignSetting() { testsupport::SetActiveDesign(nullptr); }
    } designSetting;
    if (!design.InitDesign(qencmd::kSelectTool)) {
        std::fprintf(stderr, "the design did not start\n");
        return false;
    }
    NetMgr* nets = design.GetNetMgr();
    std::vector<std::string> names;
    for (long i = count; i > 0; --i) {
        auto* net = new QenNet(nets->GetFreeId());
        const std::string name = "N" + std::to_string(i);
        net->SetName(name.c_str());
        net->GetAttrMgr()->Add(UserRule("Gap", "8mil"));
        net->GetAttrMgr()->Add(UserRule("Width", std::to_string(i % 7 + 5).append("mil").c_str()));
        if (!nets->Add(net)) {
            delete net;
            std::fprintf(stderr, "the design took %zu of %ld nets\n", names.size(), count);
            return false;
        }
        names.push_back(name);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return GenStrNaturalCompare(a.c_str(), b.c_str()) < 0; });

    fills->nets = count;
    for (int round = 0; round < kRounds; ++round) {
        ConstraintPrecedenceView view;
        view.Create(nullptr);
        view.SetFrameSend([](unsigned, win::WPARAM, win::LPARAM) { return win::LRESULT{1}; });

        const auto treeStart = Clock::now();
        view.SetDesign(&design);
        const double treeMs = Milliseconds(treeStart);

        QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
        QenTreeCtrl::Item netsItem = view.GetTree().FindDomainItem(view.GetDomainText(ConstraintPrecedenceView::kNets));
        const std::vector<std::string> listed = tree.GetChildTexts(netsItem);

        // Every net selected, as a user selects a whole list: in one step.
        std::vector<QenTreeCtrl::Item> netItems;
        for (QenTreeCtrl::Item item = tree.GetChildItem(netsItem); item; item = tree.GetNextSiblingItem(item))
            netItems.push_back(item);
        tree.SelectItems(netItems);
        const auto gridStart = Clock::now();
        view.OnTreeSelChanged();
        const double gridMs = Milliseconds(gridStart);

        const bool right = listed == sorted && static_cast<long>(view.GetMembers().size()) == count &&
                           view.GetGrid().GetRowCount() == 2 && view.GetGrid().GetValueRowCol(1, 0) == "Gap" &&
                           view.GetGrid().GetValueRowCol(1, 1) == "8mil";
        if (!right) {
            std::fprintf(stderr, "fills wrong: %zu of %ld nets listed in order %s, %zu selected, %d grid rows\n",
                         listed.size(), count, listed == sorted ? "yes" : "no", view.GetMembers().size(),
                         view.GetGrid().GetRowCount());
            return false;
        }

        // A rule added or deleted fills every domain again, and every selected net is
        // selected again.
        const auto refreshStart = Clock::now();
        view.OnRulesAddedOrDeleted();
        const double refreshMs = Milliseconds(refreshStart);
        QenTreeCtrl::Item netsAgain = view.GetTree().FindDomainItem(view.GetDomainText(ConstraintPrecedenceView::kNets));
        std::vector<QenTreeCtrl::Item> netsListed;
        for (QenTreeCtrl::Item item = tree.GetChildItem(netsAgain); item; item = tree.GetNextSiblingItem(item))
            netsListed.push_back(item);
        const std::vector<QenTreeCtrl::Item> selectedItems = tree.GetSelectedItems();
        const std::size_t selected = selectedItems.size();
        if (tree.GetChildTexts(netsAgain) != sorted || selectedItems != netsListed ||
            static_cast<long>(view.GetMembers().size()) != count || view.GetGrid().GetRowCount() != 2) {
            std::fprintf(stderr,
                         "refresh wrong: %zu items selected again for %ld nets (%s), %zu of %ld listed, %zu members, "
                         "%d grid rows\n",
                         selected, count, selectedItems == netsListed ? "the nets' items" : "not the nets' items",
                         netsListed.size(), count, view.GetMembers().size(), view.GetGrid().GetRowCount());
            return false;
        }
        fills->treeMs = round == 0 ? treeMs : std::min(fills->treeMs, treeMs);
        fills->gridMs = round == 0 ? gridMs : std::min(fills->gridMs, gridMs);
        fills->refreshMs = round == 0 ? refreshMs : std::min(fills->refreshMs, refreshMs);
    }

    for (int round = 0; round < kRounds; ++round) {
        const auto floorStart = Clock::now();
        int collected = 0;
        for (const std::string& name : names) {
            ConstraintList list;
            for (const Attr* attr : nets->FindByName(name.c_str())->GetAttrMgr()->Items())
                list.Add(MakeAttrConstraint(*attr, "Nets", name, ""));
            collected += list.GetCount();
        }
        std::vector<std::string> floorSorted = names;
        std::sort(floorSorted.begin(), floorSorted.end(), [](const std::string& a, const std::string& b) {
            return GenStrNaturalCompare(a.c_str(), b.c_str()) < 0;
        });
        const double floorMs = Milliseconds(floorStart);
        if (collected != 2 * count || floorSorted != sorted) {
            std::fprintf(stderr, "floor wrong: %d constraints collected of %ld\n", collected, 2 * count);
            return false;
        }
        fills->floorMs = round == 0 ? floorMs : std::min(fills->floorMs, floorMs);
    }
    return true;
}

// How the time grows with the nets from the first design to the last: 1 is linear.
double GrowthExponent(const Fills& first, const Fills& last, double Fills::*figure)
{
    return std::log(std::max(last.*figure, 0.001) / std::max(first.*figure, 0.001)) /
           std::log(static_cast<double>(last.nets) / static_cast<double>(first.nets));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long count = std::strtol(argv[i], &end, 10);
        if (*argv[i] == '\0' || *end != '\0' || count < 1 || count > SHRT_MAX) {
            std::fprintf(stderr,
                         "%s: %s nets: a design holds 1 to %d nets (their ids have 16 bits)\n"
                         "usage: %s [NETS...]\n",
                         argv[0], argv[i], SHRT_MAX, argv[0]);
            return 2;
        }
        counts.push_back(count);
    }
    if (counts.empty())
        counts = {8000, 16000, 32000};
    testsupport::EnsureQtApplication();
    testsupport::StrokeFontFolder fonts;
    fonts.UseFontFolder();
    AttrReg::Initialize();
    std::vector<Fills> measured;
    for (long count : counts) {
        Fills fills;
        if (!MeasureFills(count, &fills))
            break;
        std::printf("%ld nets x2 constraints  tree %.1f ms  grid (%ld selected, 2 rows) %.1f ms  refresh (all "
                    "selected again) %.1f ms  floor %.1f ms  tree/floor %.1fx  grid/floor %.1fx\n",
                    count, fills.treeMs, count, fills.gridMs, fills.refreshMs, fills.floorMs,
                    fills.treeMs / std::max(fills.floorMs, 0.001), fills.gridMs / std::max(fills.floorMs, 0.001));
        measured.push_back(fills);
    }
    AttrReg::Shutdown();
    if (measured.size() != counts.size())
        return 1;
    if (measured.size() > 1 && measured.back().nets != measured.front().nets) {
        const Fills& first = measured.front();
        const Fills& last = measured.back();
        std::printf("growth exponent %ld -> %ld nets: tree %.2f  grid %.2f  refresh %.2f  floor %.2f\n", first.nets,
                    last.nets, GrowthExponent(first, last, &Fills::treeMs), GrowthExponent(first, last, &Fills::gridMs),
                    GrowthExponent(first, last, &Fills::refreshMs), GrowthExponent(first, last, &Fills::floorMs));
    }
    return 0;
}
