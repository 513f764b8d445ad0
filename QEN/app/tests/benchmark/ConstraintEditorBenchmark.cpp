// Measures the constraint editor's fills on a design of NETS nets (5,000 unless an
// argument gives another count) with two constraints each: the tree of every domain
// (SetDesign), and the grid of the constraints all nets share with every net selected.
// Beside them the floor: the nets' constraints collected into lists and their names sorted
// in natural order, the data work any fill has to do.
//   qenapp_constraint_editor_benchmark [NETS]
//
// The figures are printed only when the fills are right: every net is listed under its
// domain in natural order, and the grid shows the two shared constraints.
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

}  // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5000;
    if (count < 1 || count > 100000) {
        std::fprintf(stderr, "usage: %s [NETS 1..100000]\n", argv[0]);
        return 2;
    }
    testsupport::EnsureQtApplication();
    testsupport::StrokeFontFolder fonts;
    fonts.UseFontFolder();
    AttrReg::Initialize();
    int status = 1;
    {
        // The design reports to the main frame when it goes.
        QenMainFrame frame;
        struct FrameSetting {
            explicit FrameSetting(QenMainFrame& frame) { AMainFrame::Set(&frame); }
            ~FrameSetting() { AMainFrame::Set(nullptr); }
        } setting(frame);
        QenDesign design;
        testsupport::SetActiveDesign(&design);
        if (!design.InitDesign(qencmd::kSelectTool))
            return 1;
        NetMgr* nets = design.GetNetMgr();
        std::vector<std::string> names;
        for (long i = count; i > 0; --i) {
            auto* net = new QenNet(nets->GetFreeId());
            const std::string name = "N" + std::to_string(i);
            net->SetName(name.c_str());
            net->GetAttrMgr()->Add(UserRule("Gap", "8mil"));
            net->GetAttrMgr()->Add(UserRule("Width", std::to_string(i % 7 + 5).append("mil").c_str()));
            nets->Add(net);
            names.push_back(name);
        }

        ConstraintPrecedenceView view;
        view.Create(nullptr);
        view.SetFrameSend([](unsigned, win::WPARAM, win::LPARAM) { return win::LRESULT{1}; });

        const auto treeStart = Clock::now();
        view.SetDesign(&design);
        const double treeMs = Milliseconds(treeStart);

        QenTreeCtrl& tree = view.GetTree().GetTreeCtrl();
        QenTreeCtrl::Item netsItem = view.GetTree().FindDomainItem(view.GetDomainText(ConstraintPrecedenceView::kNets));
        const std::vector<std::string> listed = tree.GetChildTexts(netsItem);
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const std::string& a, const std::string& b) { return GenStrNaturalCompare(a.c_str(), b.c_str()) < 0; });

        for (QenTreeCtrl::Item item = tree.GetChildItem(netsItem); item; item = tree.GetNextSiblingItem(item))
            tree.SelectItem(item, true);
        const auto gridStart = Clock::now();
        view.OnTreeSelChanged();
        const double gridMs = Milliseconds(gridStart);

        const auto floorStart = Clock::now();
        int collected = 0;
        for (const std::string& name : names) {
            ConstraintList list;
            for (const Attr* attr : nets->FindByName(name.c_str())->GetAttrMgr()->Items())
                list.Add(MakeAttrConstraint(*attr, "Nets", name, ""));
            collected += list.GetCount();
        }
        std::vector<std::string> floorSorted = names;
        std::sort(floorSorted.begin(), floorSorted.end(),
                  [](const std::string& a, const std::string& b) { return GenStrNaturalCompare(a.c_str(), b.c_str()) < 0; });
        const double floorMs = Milliseconds(floorStart);

        const bool right = listed == sorted && static_cast<long>(view.GetMembers().size()) == count &&
                           view.GetGrid().GetRowCount() == 2 && view.GetGrid().GetValueRowCol(1, 0) == "Gap" &&
                           view.GetGrid().GetValueRowCol(1, 1) == "8mil" && collected == 2 * count;
        if (!right) {
            std::fprintf(stderr, "fills wrong: %zu of %ld nets listed in order %s, %d grid rows\n", listed.size(),
                         count, listed == sorted ? "yes" : "no", view.GetGrid().GetRowCount());
        } else {
            std::printf("%ld nets x2 constraints  tree %.1f ms  grid (%ld selected, %d rows) %.1f ms  "
                        "floor %.1f ms  tree/floor %.1fx  grid/floor %.1fx\n",
                        count, treeMs, count, view.GetGrid().GetRowCount(), gridMs, floorMs,
                        treeMs / std::max(floorMs, 0.001), gridMs / std::max(floorMs, 0.001));
            status = 0;
        }
    }
    AttrReg::Shutdown();
    return status;
}
