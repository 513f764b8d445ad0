#pragma once

#include "olk/AnalysisNet.h"
#include "olk/Stackup.h"

#include <string>
#include <vector>

// The four analyses' computations and reports.
namespace olk {

class OlkUi;
class ReportStream;

// --- Connection lengths ---

struct LengthCheck {
    bool violates = false;
    std::string difference;  // "- 12.00", "+ 3.50" or empty
};
// A total below the minimum or above the maximum violates; the upper bound's text
// wins when both hold. A total on a bound is OK.
LengthCheck CheckNetLength(double total, double minimum, double maximum);

struct ConnectionLengthsReport {
    std::string designName;
    double unitsFactor = 2540.0;
    double minimum = 25.0;
    double maximum = 1000.0;
    std::string minimumText;  // as the edits show them
    std::string maximumText;
    bool violationsOnly = true;
};
// The connection-length, impedance and parallelism reports are written net by net: between
// nets, and within a net every few hundred lines (InputPacer), the writer lets the user's
// input in; it shows "Writing report (n of N nets)" every tenth net, and ends, the report
// unfinished, once the run has stopped.
void WriteConnectionLengthsReport(ReportStream& out, const ConnectionLengthsReport& report, const AnalysisNets& nets,
                                  OlkUi& ui);

// --- Impedance ---

struct ImpedanceReport {
    std::string designName;
    ImpedanceParameters parameters;
};
void WriteImpedanceReport(ReportStream& out, const ImpedanceReport& report, const AnalysisNets& nets,
                          const std::vector<StackupLayer>& layers, const LayerIndex& index, const LayerNames& names,
                          OlkUi& ui);

// --- Matched lengths ---

// The length a net is measured by: its copper length, or its Manhattan length when unrouted.
double MatchedLength(const AnalysisNet& net);
// Net n against the reference r, tolerance in percent.
LengthCheck CompareMatched(double referenceLength, double length, double tolerancePercent);

struct MatchedLengthsReport {
    std::string designName;
    double unitsFactor = 2540.0;
    double tolerance = 25.0;
    std::string toleranceText;  // as edit 237 shows it
    bool violationsOnly = true;
};
// Each net against every other: between nets, and every few hundred nets listed, it lets
// the user's input in; it shows the count every tenth net, and ends once the run has stopped.
void WriteMatchedLengthsReport(ReportStream& out, const MatchedLengthsReport& report, const AnalysisNets& nets,
                               OlkUi& ui);

// --- Parallelism ---

struct ParallelismParameters {
    double unitsFactor = 2540.0;
    bool unitsMils = true;
    double searchDistance = 100.0;
    double minimumViolation = 400.0;
    bool adjacentLayers = false;
};

// Whether p and q run parallel within the search distance over more than the minimum;
// a pair found is put at the front of `pairs` and of both segments' pair lists.
bool FindParallelSegments(TraceSegment& p, TraceSegment& q, const ParallelismParameters& parameters,
                          const LayerIndex& index, ParallelPairs& pairs);
// Several kept nets among themselves; one kept net against every other net of `allNets`.
// For each pair of nets it finds, in the same order, the pairs that comparing every
// segment of the one with every segment of the other finds, but looks only at segments of
// the same angle on layers that meet, whose lines lie within the search distance. Between
// nets, and every few hundred segments searched or pairs compared, it lets the user's
// input in; it shows the count every tenth net, and ends once the run has stopped.
void ComparePairs(AnalysisNets& kept, AnalysisNets& allNets, const ParallelismParameters& parameters,
                  const LayerIndex& index, ParallelPairs& pairs, OlkUi& ui);

struct ParallelismReport {
    std::string designName;
    double unitsFactor = 2540.0;
};
void WriteParallelismReport(ReportStream& out, const ParallelismReport& report, const AnalysisNets& nets,
                            const LayerNames& names, OlkUi& ui);

}  // namespace olk
