#include "olk/Analyses.h"

#include "olk/OlkText.h"
#include "olk/ReportStream.h"

#include "olk/OlkUi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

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

// Between nets: the user's input, and every tenth net the count, "`step` (n of N`unit`)".
// False once stopped.
bool NextNetOf(OlkUi& ui, const char* step, const char* unit, std::size_t done, std::size_t total)
{
    ui.TakeInput();
    if (done % 10 == 0 && !ui.Stopped())
        ui.ProgressText(std::string(step) + " (" + std::to_string(done + 1) + " of " + std::to_string(total) + unit +
                        ")");
    return !ui.Stopped();
}

// Between the nets a run compares.
bool NextNet(OlkUi& ui, std::size_t done, std::size_t total)
{
    return NextNetOf(ui, "Creating report", "", done, total);
}

// Between the nets a report writes.
bool NextNetWritten(OlkUi& ui, std::size_t done, std::size_t total)
{
    return NextNetOf(ui, "Writing report", " nets", done, total);
}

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

void WriteConnectionLengthsReport(ReportStream& out, const ConnectionLengthsReport& report, const AnalysisNets& nets,
                                  OlkUi& ui)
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
    for (std::size_t n = 0; n < nets.size(); ++n) {
        if (!NextNetWritten(ui, n, nets.size()))
            return;
        const auto& net = nets[n];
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
                          const std::vector<StackupLayer>& layers, const LayerIndex& index, const LayerNames& names,
                          OlkUi& ui)
{
    const double f = report.parameters.unitsFactor;
    WriteTitle(out, "Norvane Zorp ZUB Impedance ", report.designName);
    out.WriteLine(UnitsLine(f));
    out.WriteLine("");
    WriteDefinitionsTitle(out);
    out.WriteLine("Start                 End                   Layer      Characteristic   ");
    out.WriteLine("Point                 Point                 Name         Impedance      ");
    WriteAssignmentsTitle(out);
    for (std::size_t n = 0; n < nets.size(); ++n) {
        if (!NextNetWritten(ui, n, nets.size()))
            return;
        const auto& net = nets[n];
        out.WriteLine("");
        out.WriteLine("Net: " + net->name);
        if (net->traceSegments.empty()) {
            out.WriteLine("No copper traces in this net ");
            out.WriteLine("");
            continue;
        }
        InputPacer pacer(ui);
        for (const auto& s : net->traceSegments) {
            if (!pacer.Step())
                return;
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

namespace {

// The lengths a net of a non-zero reference length may have: a length above `high` or below
// `low` violates.
struct MatchedBand {
    double high;
    double low;
    bool Violates(double length) const { return high < length || low > length; }
};

MatchedBand BandOf(double referenceLength, double tolerancePercent)
{
    const double t = tolerancePercent * 0.01;
    return {referenceLength * (t + 1.0), (1.0 - t) * referenceLength};
}

}  // namespace

LengthCheck CompareMatched(double referenceLength, double length, double tolerancePercent)
{
    LengthCheck check;
    if (referenceLength == 0.0) {
        check.violates = true;
        check.difference = "Undefined";
        return check;
    }
    check.violates = BandOf(referenceLength, tolerancePercent).Violates(length);
    check.difference = FormatFixed(std::fabs((referenceLength - length) / referenceLength * 100.0), 0) + "%";
    return check;
}

void WriteMatchedLengthsReport(ReportStream& out, const MatchedLengthsReport& report, const AnalysisNets& nets,
                               OlkUi& ui)
{
    WriteTitle(out, "Norvane Zorp ZUB Matched Lengths ", report.designName);
    out.WriteLine(UnitsLine(report.unitsFactor));
    out.WriteLine("Matched nets tolerance: " + report.toleranceText + "%");
    out.WriteLine("");
    WriteDefinitionsTitle(out);
    out.WriteLine("Net                  Length     Violation   Difference                     ");
    WriteAssignmentsTitle(out);
    out.WriteLine("");
    // With violations only, a reference lists the nets outside its band: of the nets in
    // order of length, those below the band and those above it. Found there, they are
    // listed in the order of the nets, and the nets inside the band are never looked at.
    // A length that is not a number violates no band and is left out of the order.
    std::vector<std::pair<double, std::size_t>> byLength;
    if (report.violationsOnly) {
        for (std::size_t i = 0; i < nets.size(); ++i) {
            const double length = MatchedLength(*nets[i]);
            if (!std::isnan(length))
                byLength.emplace_back(length, i);
        }
        std::sort(byLength.begin(), byLength.end());
    }
    std::vector<std::size_t> outside;
    for (std::size_t r = 0; r < nets.size(); ++r) {
        if (!NextNet(ui, r, nets.size()))
            return;
        const AnalysisNet* reference = nets[r].get();
        const double referenceLength = MatchedLength(*reference);
        InputPacer pacer(ui);
        out.WriteLine("");
        out.WriteLine(FitText(reference->name, 21, 21) + FormatFixed(referenceLength, 0, 2));
        out.WriteLine(std::string(51, '-'));
        const auto writeNet = [&](const AnalysisNet& net) {
            if (net.netId == reference->netId)
                return;
            const double length = MatchedLength(net);
            const LengthCheck check = CompareMatched(referenceLength, length, report.tolerance);
            if (report.violationsOnly && !check.violates)
                return;
            out.WriteLine(FitText(net.name, 20, 21) + FitText(FormatFixed(length, 0, 2), 15, 11) +
                          (check.violates ? "VIOLATION" : "    OK   ") + "       " + check.difference);
        };
        // Every net is listed, or every net violates a reference of no length.
        bool everyNet = !report.violationsOnly || referenceLength == 0.0;
        if (!everyNet) {
            const MatchedBand band = BandOf(referenceLength, report.tolerance);
            const auto below = std::partition_point(byLength.begin(), byLength.end(),
                                                    [&](const auto& net) { return band.low > net.first; });
            const auto above = std::partition_point(byLength.begin(), byLength.end(),
                                                    [&](const auto& net) { return !(band.high < net.first); });
            // A band whose bounds cross (a negative tolerance) leaves no net inside it.
            everyNet = above < below;
            if (!everyNet) {
                outside.clear();
                for (auto net = byLength.begin(); net != below; ++net)
                    outside.push_back(net->second);
                for (auto net = above; net != byLength.end(); ++net)
                    outside.push_back(net->second);
                std::sort(outside.begin(), outside.end());
                for (std::size_t n : outside) {
                    if (!pacer.Step())
                        return;
                    writeNet(*nets[n]);
                }
            }
        }
        if (everyNet) {
            for (const auto& net : nets) {
                if (!pacer.Step())
                    return;
                writeNet(*net);
            }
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

bool LayersMeet(std::int32_t a, std::int32_t b, bool adjacentLayers, const LayerIndex& index)
{
    if (a == b)
        return true;
    if (!adjacentLayers)
        return false;
    const int positionA = index.Position(a);
    const int positionB = index.Position(b);
    return positionA >= 0 && positionB >= 0 && std::abs(positionA - positionB) <= 1;
}

// The search distance counts to the tenth of a mil or the hundredth of a millimetre.
double SearchDistance(const ParallelismParameters& parameters)
{
    return LeadingNumber(parameters.unitsMils ? FormatFixed(parameters.searchDistance, 1, 3)
                                              : FormatFixed(parameters.searchDistance, 2, 4));
}

bool IsHorizontal(const TraceSegment& s) { return s.A == 0.0 && s.B != 0.0; }
bool IsVertical(const TraceSegment& s) { return s.B == 0.0; }

double Intercept(const TraceSegment& s, double f)
{
    const double x1 = s.x1 / f, y1 = s.y1 / f, x2 = s.x2 / f, y2 = s.y2 / f;
    return (y1 * x2 - y2 * x1) / (x2 - x1);
}

// Where the segment's line lies across its direction, in display units: y1 for a
// horizontal segment, x1 for a vertical one, else the intercept. Segments of one angle are
// all of one of these kinds.
double Offset(const TraceSegment& s, double f)
{
    return IsHorizontal(s) ? s.y1 / f : IsVertical(s) ? s.x1 / f : Intercept(s, f);
}

// The signed distance of q's line from p's, in display units.
double SignedDistance(const TraceSegment& p, const TraceSegment& q, double f)
{
    if (IsHorizontal(p))
        return p.y1 / f - q.y1 / f;
    if (IsVertical(p))
        return p.x1 / f - q.x1 / f;
    return std::cos(p.angle) * (Intercept(q, f) - Intercept(p, f));
}

// FindParallelSegments with the search distance `d` the parameters give, worked out once
// by a caller that compares many pairs.
bool FindParallelSegmentsWithin(TraceSegment& p, TraceSegment& q, const ParallelismParameters& parameters, double d,
                                const LayerIndex& index, ParallelPairs& pairs)
{
    const double f = parameters.unitsFactor;
    if (p.angle != q.angle)
        return false;
    if (!LayersMeet(p.layerId, q.layerId, parameters.adjacentLayers, index))
        return false;

    const bool horizontal = IsHorizontal(p);
    const bool vertical = IsVertical(p);
    const double s = SignedDistance(p, q, f);
    if (s < -d || s > d)
        return false;

    // q's end points moved onto p's line. Every direction but the horizontal one moves
    // along p's normal (-sin, cos) by -s, falling segments included; the horizontal
    // distance was taken the other way round.
    auto onP = [&](double x, double y) -> Point {
        if (horizontal)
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

    pairs.AddFront(p, q, overlap, std::fabs(s));
    return true;
}

}  // namespace

bool FindParallelSegments(TraceSegment& p, TraceSegment& q, const ParallelismParameters& parameters,
                          const LayerIndex& index, ParallelPairs& pairs)
{
    return FindParallelSegmentsWithin(p, q, parameters, SearchDistance(parameters), index, pairs);
}

namespace {

// A segment of the nets compared against, where the search finds it.
struct IndexedSegment {
    // Where its line lies across the direction of its group: y1 / f for a horizontal
    // segment, x1 / f for a vertical one, else the intercept. The signed distance to
    // another segment of the group is monotonic in it.
    double offset;
    // Its extent along that direction (x, or y when vertical), display units.
    double low;
    double high;
    std::uint32_t net;
    std::uint32_t segment;
    TraceSegment* trace;
};

// The segments of one angle and one layer, by offset and then by low end. Each run of
// equal offsets knows where it ends and its longest extent.
struct SegmentGroup {
    std::int32_t layerId = 0;
    std::vector<IndexedSegment> segments;
    std::vector<std::uint32_t> runEnd;
    std::vector<double> runLongest;
};

// A pair to be compared: the index of the other net in its list, and the two segments'
// indexes in their nets. Compared in this order, the pairs are found in the order of the
// comparison of every segment with every other.
struct Candidate {
    std::uint32_t net;
    std::uint32_t p;
    std::uint32_t q;
    TraceSegment* traceP;
    TraceSegment* traceQ;
    bool operator<(const Candidate& other) const
    {
        return net != other.net ? net < other.net : p != other.p ? p < other.p : q < other.q;
    }
};
using Candidates = std::vector<Candidate>;

// Only segments of the same angle run parallel; of those, only segments whose lines lie
// within the search distance, and whose extents along the lines come within it. The
// search finds every segment that can make a pair with a given one and few others: the
// pair itself is decided by FindParallelSegments, as the comparison of every segment
// with every other decides it.
class SegmentIndex {
public:
    SegmentIndex(const AnalysisNets& nets, std::optional<std::int32_t> leaveOutNetId,
                 const ParallelismParameters& parameters, const LayerIndex& index)
        : m_parameters(parameters), m_layers(index), m_f(parameters.unitsFactor), m_d(SearchDistance(parameters))
    {
        // The projections of q's end points move along p's line by at most the distance;
        // the unit on top covers the rounding of that move many times over. A distance
        // that is not a number leaves every segment of the same angle and layers in.
        m_margin = std::isnan(m_d) ? std::numeric_limits<double>::infinity() : std::max(m_d, 0.0) + 1.0;
        for (std::size_t n = 0; n < nets.size(); ++n) {
            if (nets[n]->netId == leaveOutNetId)
                continue;
            const auto& traces = nets[n]->traceSegments;
            for (std::size_t i = 0; i < traces.size(); ++i)
                Add(*traces[i], static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(i));
        }
        for (auto& [angle, groups] : m_groups) {
            for (SegmentGroup& group : groups)
                Order(group);
        }
    }

    // Appends every segment that may make a pair with p as a candidate with p's index
    // `pIndex`; only those of nets after `afterNet` in the list when it is given.
    void Find(TraceSegment& p, std::uint32_t pIndex, std::optional<std::uint32_t> afterNet, Candidates& found) const
    {
        const auto groups = m_groups.find(p.angle);
        if (groups == m_groups.end())
            return;
        for (const SegmentGroup& group : groups->second) {
            if (LayersMeet(p.layerId, group.layerId, m_parameters.adjacentLayers, m_layers))
                FindInGroup(group, p, pIndex, afterNet, found);
        }
    }

private:
    void Add(TraceSegment& s, std::uint32_t net, std::uint32_t segment)
    {
        std::vector<SegmentGroup>& groups = m_groups[s.angle];
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const SegmentGroup& g) { return g.layerId == s.layerId; });
        if (group == groups.end()) {
            groups.emplace_back();
            group = groups.end() - 1;
            group->layerId = s.layerId;
        }
        const bool vertical = IsVertical(s);
        const double a = (vertical ? s.y1 : s.x1) / m_f;
        const double b = (vertical ? s.y2 : s.x2) / m_f;
        group->segments.push_back({Offset(s, m_f), std::min(a, b), std::max(a, b), net, segment, &s});
    }

    static void Order(SegmentGroup& group)
    {
        auto& segments = group.segments;
        std::sort(segments.begin(), segments.end(), [](const IndexedSegment& a, const IndexedSegment& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.low < b.low;
        });
        group.runEnd.resize(segments.size());
        group.runLongest.resize(segments.size());
        for (std::size_t start = 0; start < segments.size();) {
            std::size_t end = start;
            double longest = 0.0;
            while (end < segments.size() && segments[end].offset == segments[start].offset) {
                longest = std::max(longest, segments[end].high - segments[end].low);
                ++end;
            }
            for (std::size_t i = start; i < end; ++i) {
                group.runEnd[i] = static_cast<std::uint32_t>(end);
                group.runLongest[i] = longest;
            }
            start = end;
        }
    }

    void FindInGroup(const SegmentGroup& group, TraceSegment& p, std::uint32_t pIndex,
                     std::optional<std::uint32_t> afterNet, Candidates& found) const
    {
        const auto& segments = group.segments;
        // The signed distance falls as the offset grows for horizontal and vertical
        // segments, and grows with it for the others (cos of p's angle is positive). It is
        // SignedDistance, taken from the offsets the group keeps.
        const bool falling = IsHorizontal(p) || IsVertical(p);
        const double pOffset = Offset(p, m_f);
        const double cosP = std::cos(p.angle);
        const auto distance = [&](const IndexedSegment& q) {
            return falling ? pOffset - q.offset : cosP * (q.offset - pOffset);
        };
        std::size_t first = 0;
        std::size_t last = segments.size();
        if (!std::isnan(m_d)) {
            const auto until = [&](const auto& before) {
                return static_cast<std::size_t>(std::partition_point(segments.begin(), segments.end(), before) -
                                                segments.begin());
            };
            if (falling) {
                first = until([&](const IndexedSegment& q) { return distance(q) > m_d; });
                last = until([&](const IndexedSegment& q) { return distance(q) >= -m_d; });
            } else {
                first = until([&](const IndexedSegment& q) { return distance(q) < -m_d; });
                last = until([&](const IndexedSegment& q) { return distance(q) <= m_d; });
            }
        }
        const bool vertical = IsVertical(p);
        const double a = (vertical ? p.y1 : p.x1) / m_f;
        const double b = (vertical ? p.y2 : p.x2) / m_f;
        const double low = std::min(a, b) - m_margin;
        const double high = std::max(a, b) + m_margin;
        for (std::size_t run = first; run < last; run = group.runEnd[run]) {
            const std::size_t runEnd = group.runEnd[run];
            // Within a run by low end: from the last that starts before p's high end back
            // to where even the longest of the run would end before p's low end.
            const std::size_t upTo = std::partition_point(segments.begin() + static_cast<std::ptrdiff_t>(run),
                                                          segments.begin() + static_cast<std::ptrdiff_t>(runEnd),
                                                          [&](const IndexedSegment& q) { return q.low < high; }) -
                                     segments.begin();
            const double lowest = low - group.runLongest[run];
            for (std::size_t i = upTo; i > run && segments[i - 1].low >= lowest; --i) {
                const IndexedSegment& q = segments[i - 1];
                if (q.high > low && (!afterNet || q.net > *afterNet))
                    found.push_back({q.net, pIndex, q.segment, &p, q.trace});
            }
        }
    }

    const ParallelismParameters& m_parameters;
    const LayerIndex& m_layers;
    double m_f;
    double m_d;
    double m_margin;
    std::map<double, std::vector<SegmentGroup>> m_groups;
};

// Compares the candidates from `from` to `to` in order; marks both nets on a find. False
// once the run has stopped.
bool CompareCandidates(Candidates::const_iterator from, Candidates::const_iterator to, AnalysisNet& a,
                       AnalysisNet& b, const ParallelismParameters& parameters, const LayerIndex& index,
                       ParallelPairs& pairs, InputPacer& pacer)
{
    const double d = SearchDistance(parameters);
    for (; from != to; ++from) {
        if (!pacer.Step())
            return false;
        if (FindParallelSegmentsWithin(*from->traceP, *from->traceQ, parameters, d, index, pairs)) {
            a.hasParallelSegments = 1;
            b.hasParallelSegments = 1;
        }
    }
    return true;
}

// The candidates of each of the segments against the index, in order of the segments.
// False once the run has stopped.
bool FindCandidates(const SegmentIndex& index, std::vector<std::unique_ptr<TraceSegment>>& traces,
                    std::optional<std::uint32_t> afterNet, Candidates& found, InputPacer& pacer)
{
    for (std::size_t p = 0; p < traces.size(); ++p) {
        if (!pacer.Step())
            return false;
        index.Find(*traces[p], static_cast<std::uint32_t>(p), afterNet, found);
    }
    return true;
}

}  // namespace

void ComparePairs(AnalysisNets& kept, AnalysisNets& allNets, const ParallelismParameters& parameters,
                  const LayerIndex& index, ParallelPairs& pairs, OlkUi& ui)
{
    Candidates candidates;
    if (kept.size() == 1) {
        AnalysisNet& k = *kept.front();
        const SegmentIndex others(allNets, k.netId, parameters, index);
        InputPacer search(ui);
        if (!FindCandidates(others, k.traceSegments, std::nullopt, candidates, search))
            return;
        std::sort(candidates.begin(), candidates.end());
        auto next = candidates.begin();
        for (std::size_t o = 0; o < allNets.size(); ++o) {
            if (!NextNet(ui, o, allNets.size()))
                return;
            const auto end = std::find_if(next, candidates.end(), [o](const Candidate& c) { return c.net != o; });
            InputPacer pacer(ui);
            if (!CompareCandidates(next, end, k, *allNets[o], parameters, index, pairs, pacer))
                return;
            next = end;
        }
        return;
    }
    const SegmentIndex all(kept, std::nullopt, parameters, index);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!NextNet(ui, i, kept.size()))
            return;
        candidates.clear();
        InputPacer pacer(ui);
        if (!FindCandidates(all, kept[i]->traceSegments, static_cast<std::uint32_t>(i), candidates, pacer))
            return;
        std::sort(candidates.begin(), candidates.end());
        for (auto from = candidates.begin(); from != candidates.end();) {
            const auto to =
                std::find_if(from, candidates.end(), [&](const Candidate& c) { return c.net != from->net; });
            if (!CompareCandidates(from, to, *kept[i], *kept[from->net], parameters, index, pairs, pacer))
                return;
            from = to;
        }
    }
}

void WriteParallelismReport(ReportStream& out, const ParallelismReport& report, const AnalysisNets& nets,
                            const LayerNames& names, OlkUi& ui)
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
    for (std::size_t n = 0; n < nets.size(); ++n) {
        if (!NextNetWritten(ui, n, nets.size()))
            return;
        const auto& net = nets[n];
        out.WriteLine("Net: " + net->name);
        if (!net->hasParallelSegments) {
            out.WriteLine("No segments parallel to this net");
            out.WriteLine("");
            continue;
        }
        InputPacer pacer(ui);
        for (const auto& segment : net->traceSegments) {
            for (const ParallelPair* pair : segment->Pairs()) {
                if (!pacer.Step())
                    return;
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
