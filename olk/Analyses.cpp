#include "olk/Analyses.h"

#include "olk/OlkText.h"
#include "olk/ReportStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace olk {

namespace {

void WriteTitle(ReportStream& out, const char* title, const std::string& designName)
{
    out.WriteLine(std::string(title) + "\t\t" + designName);
    out.WriteLine("");
    out.WriteLine(kDoubleRule);
    out.WriteLine("");
}

void WriteDefinitionsTitle(ReportStream& out)
{
    out.WriteLine(kDefinitionsTitle);
    out.WriteLine(kSingleRule);
    out.WriteLine("");
    out.WriteLine("");
}

// The rule under the column headings and the assignments title.
void WriteAssignmentsTitle(ReportStream& out)
{
    out.WriteLine(kSingleRule);
    out.WriteLine("");
    out.WriteLine("");
    out.WriteLine(kAssignmentsTitle);
    out.WriteLine(kSingleRule);
}

std::string Fixed2(double value) { return FormatFixed(value, 2); }

}  // namespace

LengthCheck CheckNetLength(double total, double minimum, double maximum)
{
    LengthCheck check;
    if (total < minimum) {
        check.violates = true;
        check.difference = "- " + Fixed2(minimum - total);
    }
    if (total > maximum) {
        check.violates = true;
        check.difference = "+ " + Fixed2(total - maximum);
    }
    return check;
}

void WriteConnectionLengthsReport(ReportStream& out, const ConnectionLengthsReport& report, const AnalysisNets& nets)
{
    WriteTitle(out, "Norvane Zorp ZUB Connection Lengths ", report.designName);
    out.WriteLine(UnitsLine(report.unitsFactor));
    out.WriteLine("Minimum net length: " + report.minimumText);
    out.WriteLine("Maximum net length: " + report.maximumText);
    out.WriteLine("");
    WriteDefinitionsTitle(out);
    out.WriteLine("Net                  Copper     Manhattan  Total      Violation   Length   ");
    out.WriteLine("                     Length      Length    Length               Difference ");
    WriteAssignmentsTitle(out);
    out.WriteLine("");
    for (const auto& net : nets) {
        const double total = net->manhattanLength + net->copperLength;
        const LengthCheck check = CheckNetLength(total, report.minimum, report.maximum);
        if (report.violationsOnly && !check.violates)
            continue;
        out.WriteLine(FitText(net->name, 20, 21) + FitText(Fixed2(net->copperLength), 20, 11) +
                      FitText(Fixed2(net->manhattanLength), 20, 11) + FitText(Fixed2(total), 23, 11) +
                      (check.violates ? "VIOLATION" : "   OK   ") + "  " + check.difference);
    }
    out.WriteLine("");
    out.WriteLine("");
}

void WriteImpedanceReport(ReportStream& out, const ImpedanceReport& report, const AnalysisNets& nets,
                          const std::vector<StackupLayer>& layers, const LayerIndex& index, const LayerNames& names)
{
    const double f = report.parameters.unitsFactor;
    WriteTitle(out, "Norvane Zorp ZUB Impedance ", report.designName);
    out.WriteLine(UnitsLine(f));
    out.WriteLine("");
    WriteDefinitionsTitle(out);
    out.WriteLine("Start                 End                   Layer      Characteristic   ");
    out.WriteLine("Point                 Point                 Name         Impedance      ");
    WriteAssignmentsTitle(out);
    for (const auto& net : nets) {
        out.WriteLine("");
        out.WriteLine("Net: " + net->name);
        if (net->traceSegments.empty()) {
            out.WriteLine("No copper traces in this net ");
            out.WriteLine("");
            continue;
        }
        for (const auto& s : net->traceSegments) {
            const double z = SegmentImpedance(*s, layers, index, report.parameters);
            out.WriteLine(FitText(PointText(s->x1, s->y1, f), 20, 21) + "  " + FitText(PointText(s->x2, s->y2, f), 20, 21) +
                          " " + FitText(LayerNameOf(names, s->layerId), 12, 11) + " " +
                          (z == -1.0 ? std::string("Undefined") : FormatFixed(z, 1) + " ohms"));
        }
    }
    out.WriteLine("");
    out.WriteLine("");
}

double MatchedLength(const AnalysisNet& net)
{
    return net.copperLength != 0.0 ? net.copperLength : net.manhattanLength;
}

LengthCheck CompareMatched(double referenceLength, double length, double tolerancePercent)
{
    LengthCheck check;
    if (referenceLength == 0.0) {
        check.violates = true;
        check.difference = "Undefined";
        return check;
    }
    const double t = tolerancePercent * 0.01;
    check.violates = referenceLength * (t + 1.0) < length || (1.0 - t) * referenceLength > length;
    check.difference = FormatFixed(std::fabs((referenceLength - length) / referenceLength * 100.0), 0) + "%";
    return check;
}

void WriteMatchedLengthsReport(ReportStream& out, const MatchedLengthsReport& report, const AnalysisNets& nets)
{
    WriteTitle(out, "Norvane Zorp ZUB Matched Lengths ", report.designName);
    out.WriteLine(UnitsLine(report.unitsFactor));
    out.WriteLine("Matched nets tolerance: " + report.toleranceText + "%");
    out.WriteLine("");
    WriteDefinitionsTitle(out);
    out.WriteLine("Net                  Length     Violation   Difference                     ");
    WriteAssignmentsTitle(out);
    out.WriteLine("");
    for (const auto& reference : nets) {
        const double referenceLength = MatchedLength(*reference);
        out.WriteLine("");
        out.WriteLine(FitText(reference->name, 21, 21) + FormatFixed(referenceLength, 0, 2));
        out.WriteLine(std::string(51, '-'));
        for (const auto& net : nets) {
            if (net->netId == reference->netId)
                continue;
            const double length = MatchedLength(*net);
            const LengthCheck check = CompareMatched(referenceLength, length, report.tolerance);
            if (report.violationsOnly && !check.violates)
                continue;
            out.WriteLine(FitText(net->name, 20, 21) + FitText(FormatFixed(length, 0, 2), 15, 11) +
                          (check.violates ? "VIOLATION" : "    OK   ") + "       " + check.difference);
        }
    }
    out.WriteLine("");
    out.WriteLine("");
}

namespace {

struct Point {
    double x;
    double y;
};

bool OnSameOrAdjacentLayers(const TraceSegment& p, const TraceSegment& q, bool adjacentLayers, const LayerIndex& index)
{
    if (p.layerId == q.layerId)
        return true;
    if (!adjacentLayers)
        return false;
    const int a = index.Position(p.layerId);
    const int b = index.Position(q.layerId);
    return a >= 0 && b >= 0 && std::abs(a - b) <= 1;
}

double Intercept(const TraceSegment& s, double f)
{
    const double x1 = s.x1 / f, y1 = s.y1 / f, x2 = s.x2 / f, y2 = s.y2 / f;
    return (y1 * x2 - y2 * x1) / (x2 - x1);
}

}  // namespace

bool FindParallelSegments(TraceSegment& p, TraceSegment& q, const ParallelismParameters& parameters,
                          const LayerIndex& index, ParallelPairs& pairs)
{
    const double f = parameters.unitsFactor;
    // The search distance counts to the tenth of a mil or the hundredth of a millimetre.
    const double d = LeadingNumber(parameters.unitsMils ? FormatFixed(parameters.searchDistance, 1, 3)
                                                        : FormatFixed(parameters.searchDistance, 2, 4));
    if (p.angle != q.angle)
        return false;
    if (!OnSameOrAdjacentLayers(p, q, parameters.adjacentLayers, index))
        return false;

    const bool horizontal = p.A == 0.0;
    const bool vertical = p.B == 0.0;
    double s;
    if (horizontal && !vertical)
        s = p.y1 / f - q.y1 / f;
    else if (vertical)
        s = p.x1 / f - q.x1 / f;
    else
        s = std::cos(p.angle) * (Intercept(q, f) - Intercept(p, f));
    if (s < -d || s > d)
        return false;

    // q's end points moved onto p's line. Every direction but the horizontal one moves
    // along p's normal (-sin, cos) by -s, falling segments included; the horizontal
    // distance was taken the other way round.
    auto onP = [&](double x, double y) -> Point {
        if (horizontal && !vertical)
            return {x, y + s};
        if (vertical)
            return {x + s, y};
        return {x + s * std::sin(p.angle), y - s * std::cos(p.angle)};
    };
    const Point points[4] = {{p.x1 / f, p.y1 / f}, {p.x2 / f, p.y2 / f}, onP(q.x1 / f, q.y1 / f),
                             onP(q.x2 / f, q.y2 / f)};
    auto u = [&](const Point& point) { return vertical ? point.y : point.x; };

    const double qLow = std::min(u(points[2]), u(points[3]));
    const double qHigh = std::max(u(points[2]), u(points[3]));
    if ((u(points[0]) >= qHigh && u(points[1]) >= qHigh) || (u(points[0]) <= qLow && u(points[1]) <= qLow))
        return false;

    const Point* first = nullptr;
    const Point* second = nullptr;
    for (int i = 0; i < 4; ++i) {
        bool aboveAll = true;
        bool belowAll = true;
        for (int k = 0; k < 4; ++k) {
            if (k == i)
                continue;
            aboveAll = aboveAll && u(points[i]) > u(points[k]);
            belowAll = belowAll && u(points[i]) < u(points[k]);
        }
        if (aboveAll || belowAll)
            continue;
        if (first == nullptr)
            first = &points[i];
        else if (points[i].x != first->x || points[i].y != first->y)
            second = &points[i];
    }
    const double overlap =
        (first != nullptr && second != nullptr) ? std::hypot(second->x - first->x, second->y - first->y) : 0.0;
    if (!(overlap > parameters.minimumViolation))
        return false;

    pairs.push_front(std::make_unique<ParallelPair>(&p, &q, overlap, std::fabs(s)));
    p.pairs.push_front(pairs.front().get());
    q.pairs.push_front(pairs.front().get());
    return true;
}

void CompareNets(AnalysisNet& a, AnalysisNet& b, const ParallelismParameters& parameters, const LayerIndex& index,
                 ParallelPairs& pairs)
{
    for (auto& p : a.traceSegments) {
        for (auto& q : b.traceSegments) {
            if (FindParallelSegments(*p, *q, parameters, index, pairs)) {
                a.hasParallelSegments = 1;
                b.hasParallelSegments = 1;
            }
        }
    }
}

void ComparePairs(AnalysisNets& kept, AnalysisNets& allNets, const ParallelismParameters& parameters,
                  const LayerIndex& index, ParallelPairs& pairs)
{
    if (kept.size() == 1) {
        AnalysisNet& k = *kept.front();
        for (auto& other : allNets) {
            if (other->netId != k.netId)
                CompareNets(k, *other, parameters, index, pairs);
        }
        return;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j)
            CompareNets(*kept[i], *kept[j], parameters, index, pairs);
    }
}

void WriteParallelismReport(ReportStream& out, const ParallelismReport& report, const AnalysisNets& nets,
                            const LayerNames& names)
{
    const double f = report.unitsFactor;
    WriteTitle(out, "Norvane Zorp ZUB Parallelism ", report.designName);
    out.WriteLine(UnitsLine(f));
    out.WriteLine("");
    WriteDefinitionsTitle(out);
    out.WriteLine("(Victim)");
    out.WriteLine("(Aggressor)");
    out.WriteLine("Start                 End                   Lyr        Distance  Length ");
    out.WriteLine("Point                 Point                 Name        Apart   Parallel");
    WriteAssignmentsTitle(out);
    out.WriteLine("");
    auto segmentText = [&](const TraceSegment& s) {
        return FitText(PointText(s.x1, s.y1, f), 20, 21) + " " + FitText(PointText(s.x2, s.y2, f), 20, 21) + " " +
               FitText(LayerNameOf(names, s.layerId), 12, 11) + " ";
    };
    for (const auto& net : nets) {
        out.WriteLine("Net: " + net->name);
        if (!net->hasParallelSegments) {
            out.WriteLine("No segments parallel to this net");
            out.WriteLine("");
            continue;
        }
        for (const auto& segment : net->traceSegments) {
            for (const ParallelPair* pair : segment->pairs) {
                const bool aIsOther = pair->segmentA->netName != net->name;
                const TraceSegment& victim = aIsOther ? *pair->segmentB : *pair->segmentA;
                const TraceSegment& aggressor = aIsOther ? *pair->segmentA : *pair->segmentB;
                out.WriteLine(segmentText(victim) + FitText(Fixed2(pair->distance), 8, 8) + " " +
                              FitText(Fixed2(pair->overlapLength), 8, 8));
                out.WriteLine(segmentText(aggressor) + aggressor.netName);
                out.WriteLine("");
            }
        }
    }
    out.WriteLine("");
    out.WriteLine("");
}

}  // namespace olk
