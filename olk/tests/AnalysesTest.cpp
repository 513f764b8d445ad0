/*
 * Checks the net length, impedance and parallelism analyses, the reading of nets from the host,
 * and how these steps count progress and stop at a Cancel. The analysis tests build nets or
 * segments by hand or from a seed, run one step and compare numbers or report bytes; the reading
 * tests go through FakeExchangeClient. Parallelism results are linked both ways: ComparePairs
 * fills a pairs list and the trace segments point into it, so the list has to live as long as the
 * nets are used. WriteParallelismReport gets the nets alone, so ComparePairs has to run before it.
 */
#include "olk/Analyses.h"
#include "olk/ExchangeReads.h"
#include "olk/OlkUi.h"
#include "olk/ReportStream.h"

#include "olk/tests/FakeExchangeClient.h"
#include "olk/tests/ParallelismReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace olk;
using olktest::FakeExchangeClient;
using olktest::ParallelismDesign;
using olktest::RecordingUi;

// Database units in one mil. Coordinates are given in units, and the analyses get this factor to
// turn them into mils.
constexpr std::int32_t kMil = 2540;

// Both bounds belong to the permitted range and give an empty text. Outside it the text is the
// distance to the missed bound with two decimals: 25 - 12.5 gives "- 12.50", 1003.25 - 1000 gives
// "+ 3.25".
TEST(ConnectionLengthsTest, BoundsAndDifferenceTexts)
{
    struct Case {
        double total, minimum, maximum;
        bool violates;
        const char* difference;
    };
    // In the last row 50 misses both bounds, by 50 below 100 and by 40 above 10, so the expected
    // text depends on which bound decides.
    const Case kCases[] = {
        {100.0, 25.0, 1000.0, false, ""},
        {25.0, 25.0, 1000.0, false, ""},      // on the minimum
        {1000.0, 25.0, 1000.0, false, ""},    // on the maximum
        {12.5, 25.0, 1000.0, true, "- 12.50"},
        {1003.25, 25.0, 1000.0, true, "+ 3.25"},
        {50.0, 100.0, 10.0, true, "+ 40.00"},  // minimum above maximum: the upper text wins
    };
    for (const Case& c : kCases) {
        const LengthCheck check = CheckNetLength(c.total, c.minimum, c.maximum);
        EXPECT_EQ(check.violates, c.violates) << c.total;
        EXPECT_EQ(check.difference, c.difference) << c.total;
    }
}

// The length adds |dx| + |dy| over a net's connection segments, whatever their direction: the
// first gives 100 + 50, the second, drawn from right to left, 30, together 180. A net without
// connections gets 0; its copper length of 20 does not stand in for it.
TEST(ConnectionLengthsTest, ManhattanLengthOfTheFromToConnections)
{
    AnalysisNets nets;
    nets.push_back(std::make_unique<AnalysisNet>(1, "A", 10.0));
    nets.push_back(std::make_unique<AnalysisNet>(2, "ROUTED", 20.0));
    nets[0]->connectionSegments.push_back(std::make_unique<TraceSegment>(0, 0, 100 * kMil, -50 * kMil, 1, "A", 0));
    nets[0]->connectionSegments.push_back(std::make_unique<TraceSegment>(30 * kMil, 0, 0, 0, 1, "A", 0));
    ComputeNetLengths(nets, kMil);
    EXPECT_DOUBLE_EQ(nets[0]->manhattanLength, 180.0);
    EXPECT_DOUBLE_EQ(nets[1]->manhattanLength, 0.0);
}

TEST(MatchedLengthsTest, ToleranceBoundsAndDifferences)
{
    struct Case {
        double reference, length;
        bool violates;
        const char* difference;
    };
    // The band and the percentage are both taken from the reference, so swapping the two lengths
    // changes the result: 300 / 1000 is 30 %, 300 / 1300 is 23 %. The verdict uses the unrounded
    // lengths: 749 is 25.1 % off and violates, although the text rounds to 25%. A reference of 0
    // has no percentage.
    const Case kCases[] = {
        {1000.0, 1300.0, true, "30%"},   // above 1250
        {1300.0, 1000.0, false, "23%"},  // 1000 >= 975
        {1000.0, 1250.0, false, "25%"},  // exactly 125 %
        {1000.0, 750.0, false, "25%"},   // exactly 75 %
        {1000.0, 749.0, true, "25%"},
        {0.0, 500.0, true, "Undefined"},
    };
    for (const Case& c : kCases) {
        const LengthCheck check = CompareMatched(c.reference, c.length, 25.0);
        EXPECT_EQ(check.violates, c.violates) << c.reference << " " << c.length;
        EXPECT_EQ(check.difference, c.difference) << c.reference << " " << c.length;
    }
    // MatchedLength takes the copper length and falls back on the Manhattan length when there is
    // no copper: 0 gives way to 42, but 7 does not.
    AnalysisNet unrouted(1, "U", 0.0);
    unrouted.manhattanLength = 42.0;
    EXPECT_DOUBLE_EQ(MatchedLength(unrouted), 42.0);
    AnalysisNet routed(2, "R", 7.0);
    routed.manhattanLength = 42.0;
    EXPECT_DOUBLE_EQ(MatchedLength(routed), 7.0);
}

// With violations only, the report is the full report without its "OK" lines, whatever the
// lengths: on a bound of the band, equal to others, of no length, not a number, the same
// net listed twice; with the band's bounds crossed by a negative tolerance.
TEST(MatchedLengthsTest, ViolationsOnlyListsWhatTheFullReportMarks)
{
    struct Net {
        std::int32_t id;
        const char* name;
        double copper;
        double manhattan;
    };
    // A and A_AGAIN share id 1. E and F lie on the bounds 125 and 75 of A's 25 % band, G has no
    // copper and is compared by its Manhattan length 126, and J is not a number, so that ordered
    // comparisons with it are false.
    const Net kNets[] = {
        {1, "A", 100.0, 0.0},   {2, "B", 130.0, 0.0},  {3, "C", 70.0, 0.0},    {4, "D", 0.0, 0.0},
        {1, "A_AGAIN", 100.0, 0.0}, {5, "E", 125.0, 0.0}, {6, "F", 75.0, 0.0}, {7, "G", 0.0, 126.0},
        {8, "H", 74.0, 0.0},    {9, "I", 100.0, 0.0},  {10, "J", std::nan(""), 0.0}, {11, "K", -40.0, 0.0},
    };
    AnalysisNets nets;
    for (const Net& n : kNets) {
        nets.push_back(std::make_unique<AnalysisNet>(n.id, n.name, n.copper));
        nets.back()->manhattanLength = n.manhattan;
    }
    // 0 leaves just equal lengths in the band, and -10 puts the lower bound at 110 % and the upper
    // at 90 %. The text "25" is passed to both reports whatever the number, so it cannot make them
    // differ.
    for (double tolerance : {25.0, 0.0, 30.5, -10.0, 1000.0}) {
        SCOPED_TRACE(tolerance);
        olktest::ReportBytes full;
        olktest::ReportBytes violations;
        olktest::SilentUi ui;
        WriteMatchedLengthsReport(full, {"CPU.PCB", 2540.0, tolerance, "25", false}, nets, ui);
        WriteMatchedLengthsReport(violations, {"CPU.PCB", 2540.0, tolerance, "25", true}, nets, ui);
        std::string expected;
        // Walks the full report line by line and keeps each CRLF with its line, so that the joined
        // lines can be compared byte for byte. The report has to end in CRLF: without one find
        // gives npos, npos + 2 wraps round to 1, and the walk would start over.
        for (std::size_t at = 0; at < full.bytes.size();) {
            const std::size_t end = full.bytes.find("\r\n", at) + 2;
            const std::string line = full.bytes.substr(at, end - at);
            if (line.find("    OK   ") == std::string::npos)
                expected += line;
            at = end;
        }
        EXPECT_EQ(violations.bytes, expected);
    }
    // By hand, against A (100, 25 %): the nets from 75 to 125 are in the band.
    olktest::ReportBytes report;
    olktest::SilentUi ui;
    WriteMatchedLengthsReport(report, {"CPU.PCB", 2540.0, 25.0, "25", true}, nets, ui);
    // The space after A keeps A_AGAIN's part from matching. The slice ends at the blank line that
    // closes A's part and keeps the last line's own CRLF, hence the + 2.
    const std::size_t start = report.bytes.find("\r\nA ");
    const std::string ofA = report.bytes.substr(start, report.bytes.find("\r\n\r\n", start) + 2 - start);
    EXPECT_EQ(ofA, "\r\nA                    100\r\n---------------------------------------------------\r\n"
                   "B                    130        VIOLATION       30%\r\n"
                   "C                    70         VIOLATION       30%\r\n"
                   "D                     0         VIOLATION       100%\r\n"
                   "G                    126        VIOLATION       26%\r\n"
                   "H                    74         VIOLATION       26%\r\n"
                   "K                    -40        VIOLATION       140%\r\n");
}

// One row of the table: two segments as x1, y1, x2, y2, the minimum overlap and the expected
// result. Overlap and distance are not looked at when found is false.
struct ParallelCase {
    const char* what;
    // Segments in mils.
    int p[4];
    int q[4];
    double minimum;
    bool found;
    double overlap;
    double distance;
};

TEST(ParallelismTest, FindParallelSegments)
{
    // The distance is taken at right angles and the overlap along the segments. In "rising", q is
    // p moved up by 10, which is 7.07 across and 7.07 along it, so the overlap is 1414.21 - 7.07 =
    // 1407.14. In "falling", q starts 900 / sqrt(2) along p, whose length is 2000 / sqrt(2), which
    // leaves 1100 / sqrt(2) = 777.8.
    const ParallelCase kCases[] = {
        {"horizontal, 8 apart, overlap 500", {0, 0, 1000, 0}, {500, 8, 1500, 8}, 400.0, true, 500.0, 8.0},
        {"the length must exceed the minimum", {0, 0, 1000, 0}, {500, 8, 1500, 8}, 500.0, false, 0, 0},
        {"touching end to end", {0, 0, 1000, 0}, {1000, 8, 2000, 8}, 0.0, false, 0, 0},
        {"reversed segment", {0, 0, 1000, 0}, {1500, -8, 500, -8}, 400.0, true, 500.0, 8.0},
        {"beyond the search distance", {0, 0, 1000, 0}, {0, 11, 1000, 11}, 0.0, false, 0, 0},
        {"vertical", {0, 0, 0, 1000}, {8, 500, 8, 1500}, 400.0, true, 500.0, 8.0},
        {"rising", {0, 0, 1000, 1000}, {0, 10, 1000, 1010}, 400.0, true, 1000.0 * std::sqrt(2.0) - 10 / std::sqrt(2.0),
         10 / std::sqrt(2.0)},
        // Falling from left to right: q's points land on p's line along its normal.
        {"falling", {0, 0, 1000, -1000}, {500, -400, 1500, -1400}, 400.0, true, 1100 / std::sqrt(2.0),
         100 / std::sqrt(2.0)},
        {"different angles", {0, 0, 1000, 0}, {0, 5, 1000, 6}, 0.0, false, 0, 0},
        {"one inside the other", {0, 0, 1000, 0}, {200, 5, 700, 5}, 400.0, true, 500.0, 5.0},
    };
    for (const ParallelCase& c : kCases) {
        TraceSegment p(c.p[0] * kMil, c.p[1] * kMil, c.p[2] * kMil, c.p[3] * kMil, 1, "P", kMil);
        TraceSegment q(c.q[0] * kMil, c.q[1] * kMil, c.q[2] * kMil, c.q[3] * kMil, 1, "Q", kMil);
        ParallelismParameters parameters;
        // Of the rows, "falling" alone begins with f. Its segments lie 70.7 mils apart, beyond the
        // 10 the others search. A new row whose text begins with f would get the wider search too.
        parameters.searchDistance = c.what[0] == 'f' ? 100.0 : 10.0;
        parameters.minimumViolation = c.minimum;
        ParallelPairs pairs;
        EXPECT_EQ(FindParallelSegments(p, q, parameters, LayerIndex(), pairs), c.found) << c.what;
        // The EXPECT above does not end the test, so an empty list has to be skipped before
        // front() is called on it.
        if (!c.found || pairs.empty())
            continue;
        EXPECT_NEAR(pairs.front().overlapLength, c.overlap, 1e-6) << c.what;
        EXPECT_NEAR(pairs.front().distance, c.distance, 1e-6) << c.what;
        // Both segments point at the element stored in the list, not at a copy. The list must
        // therefore outlive the reading of Pairs(), and its elements must keep their place as it
        // grows.
        EXPECT_EQ(p.Pairs().front(), &pairs.front());
        EXPECT_EQ(q.Pairs().front(), &pairs.front());
    }
}

TEST(ParallelismTest, SearchDistanceCountsToATenthOfAMil)
{
    ParallelismParameters parameters;
    parameters.minimumViolation = 0.0;
    parameters.searchDistance = 10.04;  // used as 10.0
    TraceSegment p(0, 0, 1000 * kMil, 0, 1, "P", 0);
    // 100 units over 10 mils make 10.039 mils, just under 10.04, so a search with the unrounded
    // distance would find the pair.
    TraceSegment q(0, 10 * kMil + 100, 1000 * kMil, 10 * kMil + 100, 1, "Q", 0);  // 10.04 mils apart
    ParallelPairs pairs;
    EXPECT_FALSE(FindParallelSegments(p, q, parameters, LayerIndex(), pairs));
    parameters.searchDistance = 10.05;  // used as 10.1
    EXPECT_TRUE(FindParallelSegments(p, q, parameters, LayerIndex(), pairs));
}

TEST(ParallelismTest, LayersAndAdjacentLayers)
{
    // Adjacency follows the order of these lines, not the layer numbers: 1 and 5 are neighbours,
    // while 1 and 2 have the line of 5 between them.
    const LayerIndex index({"Top       1    10mils", "Inner     5    10mils", "Bottom    2    0"});
    ParallelismParameters parameters;
    parameters.minimumViolation = 0.0;
    // The traces are 5 mils apart and 1000 long, so their geometry allows the pair and the answer
    // depends on the layers alone.
    auto pairOn = [&](std::int32_t layerP, std::int32_t layerQ) {
        TraceSegment p(0, 0, 1000 * kMil, 0, layerP, "P", 0);
        TraceSegment q(0, 5 * kMil, 1000 * kMil, 5 * kMil, layerQ, "Q", 0);
        ParallelPairs pairs;
        return FindParallelSegments(p, q, parameters, index, pairs);
    };
    EXPECT_FALSE(pairOn(1, 5));
    parameters.adjacentLayers = true;
    EXPECT_TRUE(pairOn(1, 5));
    EXPECT_FALSE(pairOn(1, 2));   // two lines apart
    EXPECT_FALSE(pairOn(1, 77));  // no stack-up line
    // A layer matches itself without a stack-up line, so an unlisted layer number still pairs with
    // itself.
    EXPECT_TRUE(pairOn(77, 77));
}

TEST(ParallelismTest, OneNetAgainstTheDesignSeveralAmongThemselves)
{
    auto makeNet = [](std::int32_t id, const char* name, int y) {
        auto net = std::make_unique<AnalysisNet>(id, name, 0.0);
        net->traceSegments.push_back(std::make_unique<TraceSegment>(0, y * kMil, 1000 * kMil, y * kMil, 1, name, 0));
        return net;
    };
    ParallelismParameters parameters;
    parameters.searchDistance = 10.0;
    parameters.minimumViolation = 100.0;

    AnalysisNets kept;
    kept.push_back(makeNet(1, "A", 0));
    AnalysisNets all;
    // The design holds its own copy of A in the same place, at distance 0 from the kept one. The
    // two pairs expected below, with B and C, show that a net is not compared with itself.
    all.push_back(makeNet(1, "A", 0));
    all.push_back(makeNet(2, "B", 5));
    all.push_back(makeNet(3, "C", -5));
    ParallelPairs pairs;
    olktest::SilentUi ui;
    ComparePairs(kept, all, parameters, LayerIndex(), pairs, ui);
    ASSERT_EQ(pairs.size(), 2u);
    // Later pairs first.
    const auto others = [](const AnalysisNet& net) {
        std::vector<std::string> names;
        // Reads the pairs through the segment, so the order checked is that of the segment's own
        // list. A net can be segmentA in one pair and segmentB in another, so the name is taken
        // from whichever side is not this net.
        for (const ParallelPair* pair : net.traceSegments[0]->Pairs())
            names.push_back(pair->segmentA->netName == net.name ? pair->segmentB->netName : pair->segmentA->netName);
        return names;
    };
    EXPECT_EQ(others(*kept[0]), (std::vector<std::string> {"C", "B"}));
    EXPECT_EQ(kept[0]->hasParallelSegments, 1);

    // Each segment lists the pairs that hold it, on either side, latest first: (A, B),
    // (A, C) and (B, C) were found in that order.
    AnalysisNets abc;
    abc.push_back(makeNet(1, "A", 0));
    abc.push_back(makeNet(2, "B", 5));
    abc.push_back(makeNet(3, "C", -5));
    ParallelPairs among;
    ComparePairs(abc, all, parameters, LayerIndex(), among, ui);
    // B at 5 and C at -5 are exactly 10 apart, and a distance equal to the search distance still
    // counts. With several kept nets the design is left aside: its copies would raise the number
    // above three.
    ASSERT_EQ(among.size(), 3u);
    EXPECT_EQ(others(*abc[0]), (std::vector<std::string> {"C", "B"}));
    EXPECT_EQ(others(*abc[1]), (std::vector<std::string> {"C", "A"}));
    EXPECT_EQ(others(*abc[2]), (std::vector<std::string> {"B", "A"}));

    AnalysisNets three;
    three.push_back(makeNet(1, "A", 0));
    three.push_back(makeNet(2, "B", 5));
    // C is 50 and 45 mils from the other two, beyond the 10 searched, so it ends up unmarked.
    three.push_back(makeNet(3, "C", 50));
    ParallelPairs found;
    ComparePairs(three, all, parameters, LayerIndex(), found, ui);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(three[2]->hasParallelSegments, 0);
}

// ComparePairs looks only where pairs can be; it finds what the comparison of every segment
// with every other finds, in the same order: the same report, the same pairs list and the
// same nets marked, on random designs with one kept net, with a few and with all.
TEST(ParallelismTest, TheSearchFindsWhatEverySegmentAgainstEveryOtherFinds)
{
    // How often the edges of the search were met, so that the comparison is not vacuous.
    int pairs = 0, atTheLimit = 0, onTheLine = 0, neighbouringLayers = 0, reversed = 0, noLength = 0;
    // The fixed seed gives the same 600 sizes on each run, so a failing seed named in the message
    // can be run again.
    std::mt19937 sizes(7);
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        const int netCount = 2 + static_cast<int>(sizes() % 40);
        const int segmentsPerNet = 1 + static_cast<int>(sizes() % 6);
        const int keptChoices[] = {1, 3, netCount};
        const int kept = keptChoices[seed % 3];
        ParallelismDesign searched = olktest::RandomParallelismDesign(seed, netCount, kept, segmentsPerNet);
        // The same seed has to give the same design twice. Each comparison writes marks and pair
        // lists into the nets it works on, so two runs on one design would mix their results.
        ParallelismDesign reference = olktest::RandomParallelismDesign(seed, netCount, kept, segmentsPerNet);
        const LayerIndex index(searched.stackup);
        ParallelPairs found;
        ParallelPairs expected;
        olktest::SilentUi ui;
        ComparePairs(searched.kept, searched.all, searched.parameters, index, found, ui);
        olktest::AllPairsReference(reference.kept, reference.all, reference.parameters, index, expected);
        ASSERT_EQ(olktest::Outcome(searched, found), olktest::Outcome(reference, expected))
            << "seed " << seed << ", " << netCount << " nets, " << kept << " kept";

        const double d = reference.parameters.searchDistance;
        for (const ParallelPair& pair : expected) {
            const TraceSegment& a = *pair.segmentA;
            const TraceSegment& b = *pair.segmentB;
            ++pairs;
            // Each comparison yields 0 or 1 and is added as a count. The limit is counted for
            // whole distances, which rounding to a tenth of a mil leaves as they are, so that ==
            // is meaningful here.
            atTheLimit += d == std::round(d) && d > 0 && pair.distance == d;
            onTheLine += pair.distance == 0.0;
            neighbouringLayers += a.layerId != b.layerId;
            // A negative dot product means opposite directions: (10, 0) and (-5, 0) give -50. The
            // casts come before the subtractions because differences and products of 32-bit
            // coordinates could overflow.
            reversed += (static_cast<double>(a.x2) - a.x1) * (static_cast<double>(b.x2) - b.x1) +
                            (static_cast<double>(a.y2) - a.y1) * (static_cast<double>(b.y2) - b.y1) <
                        0;
            noLength += (a.x1 == a.x2 && a.y1 == a.y2) || (b.x1 == b.x2 && b.y1 == b.y2);
        }
    }
    // These floors guard the test itself: if the random designs no longer gave such pairs,
    // agreeing with the reference would say little about the edges.
    EXPECT_GT(pairs, 2000);
    EXPECT_GT(atTheLimit, 50);
    EXPECT_GT(onTheLine, 50);
    EXPECT_GT(neighbouringLayers, 50);
    EXPECT_GT(reversed, 50);
    EXPECT_GT(noLength, 0);
}

// The comparison lets the user in between nets, counts them every tenth, and a Cancel
// ends it before the next net.
TEST(ParallelismTest, TheComparisonCountsItsNetsAndStopsAtACancel)
{
    // Traces 1000 mils long and 1 mil apart on one layer. With up to 30 nets any two are within
    // the 100 mils searched and give one pair, so the number of pairs tells how many nets were
    // compared.
    auto makeNets = [](int count) {
        AnalysisNets nets;
        for (int n = 0; n < count; ++n) {
            const std::string name = "N" + std::to_string(n);
            nets.push_back(std::make_unique<AnalysisNet>(n + 1, name, 0.0));
            nets.back()->traceSegments.push_back(
                std::make_unique<TraceSegment>(0, n * kMil, 1000 * kMil, n * kMil, 1, name, 0));
        }
        return nets;
    };
    ParallelismParameters parameters;
    parameters.searchDistance = 100.0;
    parameters.minimumViolation = 100.0;

    // Several nets: each against those after it, the 25 nets in full without a Cancel.
    AnalysisNets none;
    // Without a Cancel, 25 nets give 25 * 24 / 2 = 300 pairs. With it, the ten nets done give 10 *
    // (24 + 15) / 2 = 195: the eleventh is announced before it is compared, so its 14 pairs are
    // missing.
    for (const bool cancel : {false, true}) {
        AnalysisNets kept = makeNets(25);
        RecordingUi ui;
        if (cancel)
            ui.cancelAt = "Creating report (11 of 25)";
        ParallelPairs pairs;
        ComparePairs(kept, none, parameters, LayerIndex(), pairs, ui);
        std::vector<std::string> shown {"Creating report (1 of 25)", "Creating report (11 of 25)"};
        if (!cancel)
            shown.push_back("Creating report (21 of 25)");
        EXPECT_EQ(ui.progress, shown);
        // The first ten nets against the 24, 23, ... 15 nets after each.
        EXPECT_EQ(pairs.size(), cancel ? 195u : 300u);
    }

    // One kept net against the design's 30: the nets before the eleventh only.
    AnalysisNets kept = makeNets(1);
    AnalysisNets all = makeNets(30);
    RecordingUi ui;
    ui.cancelAt = "Creating report (11 of 30)";
    ParallelPairs pairs;
    ComparePairs(kept, all, parameters, LayerIndex(), pairs, ui);
    EXPECT_EQ(ui.progress, (std::vector<std::string> {"Creating report (1 of 30)", "Creating report (11 of 30)"}));
    // Ten of the design's nets were walked, and the first of them is the kept net itself, which
    // leaves nine pairs.
    EXPECT_EQ(pairs.size(), 9u);
}

// The connection-length, impedance and parallelism reports are written net by net: the
// box counts the written nets every tenth, and a Cancel, at a count or taken between two
// nets, ends the report before the next net.
TEST(ReportWritingTest, TheWritersCountTheirNetsAndStopBetweenNetsAtACancel)
{
    // Raises the Cancel from inside TakeInput at a chosen call, so that it can also fall between
    // two counts. The number is raised before it is compared, so 0 cannot match.
    struct CancelAtInput : RecordingUi {
        int inputs = 0;
        int cancelAtInput = 0;  // none when 0
        void TakeInput() override
        {
            if (++inputs == cancelAtInput)
                cancelled = true;
        }
    };
    // Gives the three report writers one signature, so that the same stops can be tried on each.
    // The impedance entry captures stack by reference, so stack has to outlive the table.
    struct Writer {
        const char* name;
        const char* netHeading;  // what comes before a net's name where its part begins
        std::function<void(ReportStream&, const AnalysisNets&, OlkUi&)> write;
    };
    const std::vector<std::string> stack {"Top       1    10.0mils"};
    const Writer kWriters[] = {
        {"connection lengths", "\r\n",
         [](ReportStream& out, const AnalysisNets& nets, OlkUi& ui) {
             WriteConnectionLengthsReport(out, {"CPU.PCB", 2540.0, 25.0, 1000.0, "25.0", "1000.0", false}, nets, ui);
         }},
        {"impedance", "Net: ",
         [&](ReportStream& out, const AnalysisNets& nets, OlkUi& ui) {
             WriteImpedanceReport(out, {"CPU.PCB", {2540.0, 1.5, 4.7}}, nets, BuildStackupLayers(stack, true),
                                  LayerIndex(stack), {{1, "Top"}}, ui);
         }},
        {"parallelism", "Net: ",
         [](ReportStream& out, const AnalysisNets& nets, OlkUi& ui) {
             WriteParallelismReport(out, {"CPU.PCB", 2540.0}, nets, {{1, "Top"}}, ui);
         }},
    };
    // NET00 ... NET24, each a trace parallel to its neighbours' 500 mils away.
    AnalysisNets nets;
    // Two digits keep one name from being the beginning of another: a search for NET1 would also
    // find NET10. With 500 mils between neighbours and a search of 600, the net after next, 1000
    // away, is out of reach.
    for (int n = 0; n < 25; ++n) {
        const std::string name = std::string("NET") + (n < 10 ? "0" : "") + std::to_string(n);
        nets.push_back(std::make_unique<AnalysisNet>(n + 1, name, 0.0));
        nets.back()->traceSegments.push_back(
            std::make_unique<TraceSegment>(0, n * 500 * kMil, 1000 * kMil, n * 500 * kMil, 1, name, 0));
    }
    ParallelismParameters parameters;
    parameters.searchDistance = 600.0;
    parameters.minimumViolation = 100.0;
    ParallelPairs pairs;
    AnalysisNets none;
    olktest::SilentUi silent;
    // The parallelism writer reaches the pairs through the nets' segments, so pairs stays in scope
    // until the end of the test.
    ComparePairs(nets, none, parameters, LayerIndex(), pairs, silent);
    const std::string counts[] = {"Writing report (1 of 25 nets)", "Writing report (11 of 25 nets)",
                                  "Writing report (21 of 25 nets)"};

    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        olktest::ReportBytes full;
        RecordingUi all;
        writer.write(full, nets, all);
        EXPECT_EQ(all.progress, std::vector<std::string>(std::begin(counts), std::end(counts)));
        const auto part = [&](const char* net) { return writer.netHeading + std::string(net); };
        // Proves that the heading text is right. With a wrong one, the later check that a net was
        // left out would pass for any report.
        ASSERT_NE(full.bytes.find(part("NET24")), std::string::npos) << full.bytes;

        struct Stop {
            const char* at;
            int input;
            const char* lastWritten;
            const char* firstLeftOut;
            std::size_t countsShown;
        };
        // Input is taken before a net's count is shown: a Cancel at the first input leaves no
        // count at all, and one at the 14th has let the counts of nets 1 and 11 through.
        const Stop kStops[] = {
            {"Writing report (11 of 25 nets)", 0, "NET09", "NET10", 2},
            {"", 14, "NET12", "NET13", 2},  // taken before the 14th net
            {"", 1, nullptr, "NET00", 0},
        };
        for (const Stop& stop : kStops) {
            SCOPED_TRACE(stop.input);
            CancelAtInput ui;
            ui.cancelAt = stop.at;
            ui.cancelAtInput = stop.input;
            olktest::ReportBytes stopped;
            writer.write(stopped, nets, ui);
            EXPECT_EQ(ui.progress, std::vector<std::string>(std::begin(counts), std::begin(counts) + stop.countsShown));
            // rfind with position 0 asks whether full begins with these bytes, so a stopped writer
            // may not add a closing text of its own.
            EXPECT_EQ(full.bytes.rfind(stopped.bytes, 0), 0u) << "the stopped report is the full one's beginning";
            if (stop.lastWritten != nullptr) {
                EXPECT_NE(stopped.bytes.find(part(stop.lastWritten)), std::string::npos) << stopped.bytes;
            }
            EXPECT_EQ(stopped.bytes.find(part(stop.firstLeftOut)), std::string::npos) << stopped.bytes;
        }
    }
}

// A stop raised while one large net is worked on is heard within InputPacer::kUnits of
// that net's units (items read, lines written, segments searched, pairs compared), not at
// the next net: the user's input is let in every kUnits units. Each row raises the stop at
// the second time the input is let in and counts the units the step did in all.
TEST(StopLatencyTest, AStopInsideALargeNetIsHeardWithinABoundedNumberOfUnits)
{
    // Waiting for the second input shows that input is let in repeatedly inside a net, and it sets
    // the bound checked below, two stretches of kUnits.
    struct StopAtInput : RecordingUi {
        int inputs = 0;
        void TakeInput() override
        {
            if (++inputs == 2)
                cancelled = true;
        }
    };
    // Counts hits that do not overlap by moving on the length of what after each. An empty what
    // would keep the loop in one place.
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++n;
        return n;
    };
    // Has to be above 2 * InputPacer::kUnits for the bound to mean anything in the rows of kLarge
    // units; a smaller step would meet it without being stopped.
    constexpr int kLarge = 1200;
    // Net A: kLarge lines 10 mils long, 20 mils apart along x; net B: the same 5 mils
    // above, so that each line of A runs parallel to the line of B above it only.
    const auto twoNets = [] {
        AnalysisNets nets;
        for (int n = 0; n < 2; ++n) {
            const std::string name = n == 0 ? "A" : "B";
            nets.push_back(std::make_unique<AnalysisNet>(n + 1, name, 0.0));
            for (int i = 0; i < kLarge; ++i) {
                // The largest value is 1199 * 20 * 2540 = 60909200, well within 32 bits.
                const std::int32_t x = i * 20 * kMil;
                const std::int32_t y = n * 5 * kMil;
                nets.back()->traceSegments.push_back(
                    std::make_unique<TraceSegment>(x, y, x + 10 * kMil, y, 1, name, 8 * kMil));
            }
        }
        return nets;
    };
    // The line of B 5 mils above is within the 8 searched and overlaps by 10, more than 5. The
    // next line along x starts 20 mils on and shares no stretch, so there are kLarge pairs.
    ParallelismParameters parameters;
    parameters.searchDistance = 8.0;
    parameters.minimumViolation = 5.0;
    const std::vector<std::string> stack {"Top       1    10.0mils", "GND       4 G/P10.0mils"};

    // unitsDone builds its own data, runs one step with the given interface and returns the units
    // done. It is called twice for a row, so nothing may carry over from the first call.
    struct Row {
        const char* step;
        std::function<std::size_t(OlkUi&)> unitsDone;
        std::size_t wholeUnits = kLarge;
    };
    // Every net is listed against every other: enough nets for the first reference's list
    // to outrun two polls.
    constexpr int kListed = 3 * InputPacer::kUnits;
    const Row kRows[] = {
        {"reading a net's items",
         [&](OlkUi& ui) {
             FakeExchangeClient client;
             auto& net = client.AddNet(1, "A", kMil);
             for (int i = 0; i < kLarge; ++i)
                 net.items.push_back(FakeExchangeClient::Line(kItemCopperLine, i, 0, i + 1, 0, 1));
             AnalysisNets nets;
             nets.push_back(std::make_unique<AnalysisNet>(1, "A", 1.0));
             ReadNetConnections(client, ui, nets, kItemCopperLine);
             // Checked for the stopped call too: a stop inside a net still has to close the
             // connection.
             EXPECT_EQ(client.opens, client.closes);
             return nets[0]->traceSegments.size();
         }},
        {"writing a net's impedances",
         [&](OlkUi& ui) {
             const AnalysisNets nets = twoNets();
             olktest::ReportBytes out;
             WriteImpedanceReport(out, {"CPU.PCB", {2540.0, 1.5, 4.7}}, nets, BuildStackupLayers(stack, true),
                                  LayerIndex(stack), {{1, "Top"}}, ui);
             return count(out.bytes, " ohms\r\n");
         },
         2 * kLarge},
        {"writing a net's parallel pairs",
         [&](OlkUi& ui) {
             // The comparison runs with a silent interface, so the stop falls in the writing. Each
             // pair is listed under both of its nets, once with B as the aggressor and once with
             // A, which makes 2 * kLarge lines.
             AnalysisNets nets = twoNets();
             AnalysisNets none;
             ParallelPairs pairs;
             olktest::SilentUi silent;
             ComparePairs(nets, none, parameters, LayerIndex(), pairs, silent);
             EXPECT_EQ(pairs.size(), static_cast<std::size_t>(kLarge));
             olktest::ReportBytes out;
             WriteParallelismReport(out, {"CPU.PCB", 2540.0}, nets, {{1, "Top"}}, ui);
             // The aggressor's line of each pair ends with its net's name.
             return count(out.bytes, "Top         A\r\n") + count(out.bytes, "Top         B\r\n");
         },
         2 * kLarge},
        {"comparing several nets",
         [&](OlkUi& ui) {
             // Each segment of A finds one pair, so the number of pairs stands for the segments
             // worked through.
             AnalysisNets nets = twoNets();
             AnalysisNets none;
             ParallelPairs pairs;
             ComparePairs(nets, none, parameters, LayerIndex(), pairs, ui);
             return pairs.size();
         }},
        {"comparing one net with the design",
         [&](OlkUi& ui) {
             AnalysisNets nets = twoNets();
             AnalysisNets kept;
             // The move leaves an empty pointer at the front of nets, which has to be erased
             // before the rest is passed as the design.
             kept.push_back(std::move(nets[0]));
             nets.erase(nets.begin());
             ParallelPairs pairs;
             ComparePairs(kept, nets, parameters, LayerIndex(), pairs, ui);
             return pairs.size();
         }},
        {"listing the nets against a reference",
         [&](OlkUi& ui) {
             // Each net in turn is the reference for the kListed - 1 others, and each of those
             // gets a line marked either OK or VIOLATION.
             AnalysisNets nets;
             for (int n = 0; n < kListed; ++n)
                 nets.push_back(std::make_unique<AnalysisNet>(n + 1, "M" + std::to_string(n), 100.0 + n));
             olktest::ReportBytes out;
             WriteMatchedLengthsReport(out, {"CPU.PCB", 2540.0, 25.0, "25.0", false}, nets, ui);
             return count(out.bytes, "VIOLATION") + count(out.bytes, "    OK   ");
         },
         kListed * (kListed - 1)},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.step);
        olktest::SilentUi whole;
        // The unstopped run shows the full amount of work, so a small number in the stopped run
        // comes from the stop and not from data that gave little to do.
        EXPECT_EQ(row.unitsDone(whole), row.wholeUnits) << "the step does its work unstopped";
        StopAtInput ui;
        EXPECT_LE(row.unitsDone(ui), 2 * InputPacer::kUnits) << "units done before the stop was heard";
        // Tells a stop that was heard from a step that let input in fewer than two times and
        // simply finished.
        EXPECT_TRUE(ui.cancelled) << "the stop was raised";
    }
}

// CLK and DATA hold the same value under different attribute names and in different letter case,
// and GND matches none of the searches below. It is returned by value, so a test can change its
// copy.
FakeExchangeClient AttributeDesign()
{
    FakeExchangeClient client;
    client.AddNet(1, "CLK", 1000 * kMil).attributes = {{"CLOCK", "fast"}};
    client.AddNet(2, "DATA", 500 * kMil).attributes = {{"BUS", "D"}, {"SPEED", "FAST"}};
    client.AddNet(3, "GND", 0).attributes = {{"TYPE", "power"}};
    return client;
}

TEST(NetReadingTest, SelectionByAttribute)
{
    struct Case {
        const char* name;
        const char* value;
        std::vector<std::string> kept;
    };
    // Letter case does not matter, and an empty name or value sets no condition: "FAST" alone
    // keeps CLK and DATA. With both empty nothing is kept, rather than the whole design.
    const Case kCases[] = {
        {"clock", "", {"CLK"}},
        {"", "FAST", {"CLK", "DATA"}},
        {"speed", "fast", {"DATA"}},
        {"CLOCK", "slow", {}},
        {"", "", {}},
    };
    for (const Case& c : kCases) {
        FakeExchangeClient client = AttributeDesign();
        RecordingUi ui;
        const AnalysisNets nets = CollectNetsByAttribute(client, ui, c.name, c.value, kMil);
        std::vector<std::string> names;
        for (const auto& n : nets)
            names.push_back(n->name);
        EXPECT_EQ(names, c.kept) << c.name << "/" << c.value;
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(client.closes, 1);
    }
    FakeExchangeClient client = AttributeDesign();
    RecordingUi ui;
    const AnalysisNets nets = CollectNetsByAttribute(client, ui, "CLOCK", "", kMil);
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_DOUBLE_EQ(nets[0]->copperLength, 1000.0);
    EXPECT_EQ(nets[0]->netId, 1);
}

TEST(NetReadingTest, AFailureInAWalkIsShownNotTakenForTheEnd)
{
    FakeExchangeClient client = AttributeDesign();
    // The host fails after the first net. The name already read stays, the error is shown, and the
    // design name is still fetched and replaces the old one.
    client.failNetAt = 1;
    RecordingUi ui;
    std::vector<std::string> names;
    std::string designName = "old";
    ReadNetNames(client, ui, names, designName);
    EXPECT_EQ(names, std::vector<std::string> {"CLK"});
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Fatal ZUB Error"});
    EXPECT_EQ(designName, "CPU.PCB");
}

// 0 is shown before the first net, then the first and the eleventh; the twelfth adds no text. This
// walk's texts carry no total.
TEST(NetReadingTest, ProgressCountsEveryTenthNet)
{
    FakeExchangeClient client;
    for (int i = 1; i <= 12; ++i)
        client.AddNet(i, "N" + std::to_string(i), 0);
    RecordingUi ui;
    std::vector<std::string> names;
    std::string designName;
    ReadNetNames(client, ui, names, designName);
    EXPECT_EQ(names.size(), 12u);
    EXPECT_EQ(ui.progress, (std::vector<std::string> {"show Nets", "Reading nets (0)", "Reading nets (1)",
                                                      "Reading nets (11)", "hide"}));
}

TEST(NetReadingTest, ANetTheHostDoesNotFindIsLeftOut)
{
    FakeExchangeClient client = AttributeDesign();
    RecordingUi ui;
    // The missing net costs one message and the walk goes on. The result keeps the order asked for
    // but is shorter, so an index into the names need not fit the nets.
    const AnalysisNets nets = CollectNamedNets(client, ui, {"CLK", "GONE", "GND"}, kMil);
    ASSERT_EQ(nets.size(), 2u);
    EXPECT_EQ(nets[0]->name, "CLK");
    EXPECT_EQ(nets[1]->name, "GND");
    EXPECT_EQ(nets[1]->netId, 3);
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Net Not Found\nGONE"});
}

TEST(NetReadingTest, ItemsOfTheRequestedKindOnly)
{
    FakeExchangeClient client;
    // One item of each kind: copper, from-to, and a third that neither call below asks for.
    client.AddNet(1, "A", 0).items = {FakeExchangeClient::Line(kItemCopperLine, 0, 0, 10, 0, 1, 8),
                                      FakeExchangeClient::Line(kItemFromTo, 0, 0, 0, 10, 1),
                                      FakeExchangeClient::Line(3, 0, 0, 0, 0, 1)};
    RecordingUi ui;
    AnalysisNets nets = CollectNamedNets(client, ui, {"A"}, kMil);
    // The kind also picks the list: from-to lines go to connectionSegments, copper lines to
    // traceSegments. The second call can therefore work on the same nets without disturbing the
    // first one's result.
    ReadNetConnections(client, ui, nets, kItemFromTo);
    ASSERT_EQ(nets[0]->connectionSegments.size(), 1u);
    EXPECT_EQ(nets[0]->connectionSegments[0]->y2, 10);
    EXPECT_TRUE(nets[0]->traceSegments.empty());
    ReadNetConnections(client, ui, nets, kItemCopperLine);
    ASSERT_EQ(nets[0]->traceSegments.size(), 1u);
    EXPECT_EQ(nets[0]->traceSegments[0]->width, 8);
    EXPECT_EQ(nets[0]->traceSegments[0]->netName, "A");
}

TEST(NetReadingTest, NoConnectionNoCalls)
{
    FakeExchangeClient client = AttributeDesign();
    // The open itself fails, so no close may follow: a close belongs to an open that succeeded.
    client.openStatus = 32104;
    RecordingUi ui;
    EXPECT_TRUE(CollectNamedNets(client, ui, {"CLK"}, kMil).empty());
    EXPECT_EQ(ui.messages, std::vector<std::string> {"ERROR: Already Connected"});
    EXPECT_EQ(client.closes, 0);
}

}  // namespace
