// Counts the machine instructions PadsToZorp takes for designs that grow in one way each,
// at three sizes, and how they grow between the two larger ones (the exponent of the
// size): designators that the name form makes equal and that are numbered apart, routed
// signals with their lines and vias, one net of every part beside a small net of each part,
// a clearance rule for each net, one rule for every net of the design, a rule for each pair
// of nets (each pair a net class of its own), and one decal of many pins, each with a pad
// stack of its own. Each size of each
// case is a run of this program of its own under callgrind that counts only the
// translation and then checks the design file it wrote (its status, and the names, nodes,
// lines, vias or rule values the generated design must give); a figure is printed only for
// a run that passed its check. Instructions do not move with the machine's load as times do.
//   PadsToZorpScaleBench [N N N]          (default 1000 2000 4000)
//   PadsToZorpScaleBench --check N        every case once, checked, not counted
//   PadsToZorpScaleBench --count CASE N   one counted run (under callgrind)
#include "translator/PadsToZorp.h"

#include "testsupport/InstructionCount.h"
#include "testsupport/TempDir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kCases[] = {"clashing-designators", "routed-signals", "one-large-net", "rule-of-each-net",
                              "one-rule-for-all-nets", "a-rule-for-each-pair", "one-large-decal"};

// The designators of the clashing case: 36 characters, alike in the first 30 (the longest
// designator written), so that every one after the first is numbered.
std::string ClashingDesignator(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "REFERENCE_DESIGNATOR_LONG_NAME_%05d", i);
    return name;
}

std::string Designator(const std::string& kind, int i)
{
    return kind == "clashing-designators" ? ClashingDesignator(i) : "U" + std::to_string(i);
}

// The generated PADS file of the case at size n (CR LF lines).
std::string Generate(const std::string& kind, int n)
{
    std::string t;
    const auto line = [&t](const std::string& text) { t += text + "\r\n"; };
    line("!PADS-POWERPCB-V9.5-MILS! DESIGN DATABASE ASCII FILE 1.0");
    line("*PCB*        GENERAL PARAMETERS OF THE PCB DESIGN");
    line("UNITS        0");
    line("MAXIMUMLAYER 2");
    line("*LINES*      LINES ITEMS");
    line("OUTLINE BOARD 0 0 1 0");
    line("CLOSED 5 10 0");
    for (const char* corner : {"0 0", "100000 0", "100000 100000", "0 100000", "0 0"})
        line(corner);
    line("*VIA*  ITEMS");
    line("STDVIA 20 3 1 2");
    line("-2 40 R");
    line("-1 40 R");
    line("0 40 R");
    line("*PARTDECAL*  ITEMS");
    // One decal of eight terminals.
    line("DEC I 0 0 1 8 1 0 0");
    line("OPEN 2 10 26");
    line("0 0");
    line("100 0");
    for (int pin = 0; pin < 8; ++pin)
        line("T" + std::to_string(pin * 50) + " 0 " + std::to_string(pin * 50) + " 0 " + std::to_string(pin + 1));
    line("PAD 0 3");
    line("-2 30 R 15");
    line("-1 30 R");
    line("0 30 R");
    if (kind == "one-large-decal") {
        // n terminals in rows of 100, 50 mils apart, each with a pad stack of its own.
        line("BIG I 0 0 1 " + std::to_string(n) + " " + std::to_string(n) + " 0 0");
        line("OPEN 2 10 26");
        line("0 0");
        line("100 0");
        for (int pin = 0; pin < n; ++pin) {
            const std::string at = std::to_string(pin % 100 * 50) + " " + std::to_string(pin / 100 * 50);
            line("T" + at + " " + at + " " + std::to_string(pin + 1));
        }
        for (int pin = 0; pin < n; ++pin) {
            line("PAD " + std::to_string(pin + 1) + " 3");
            line("-2 30 R 15");
            line("-1 30 R");
            line("0 30 R");
        }
    }
    line("*PARTTYPE*   ITEMS");
    line("PT DEC UND 0 0 0 0 0");
    if (kind == "one-large-decal")
        line("BIGT BIG UND 0 0 0 0 0");
    line("*PART*       ITEMS");
    if (kind == "one-large-decal")
        line("BGA1 BIGT 50000 50000 0.000 U N 0 -1 0 -1 0");
    const int parts = kind == "clashing-designators" || kind == "one-large-net" ? n : 4;
    for (int i = 0; i < parts; ++i)
        line(Designator(kind, i) + " PT " + std::to_string(1000 + i % 300 * 300) + " " +
             std::to_string(1000 + i / 300 * 300) + " 0.000 U N 0 -1 0 -1 0");
    line("*ROUTE*      ROUTING ITEMS");
    if (kind == "routed-signals") {
        // Ten corners a signal on a row of its own, over both layers, a via every third.
        for (int s = 0; s < n / 10; ++s) {
            line("*SIGNAL* R" + std::to_string(s) + " 1 0");
            line("U" + std::to_string(s % 4) + ".1 U" + std::to_string((s + 1) % 4) + ".1");
            for (int k = 0; k < 10; ++k)
                line(std::to_string(1000 + k * 100) + " " + std::to_string(1000 + s) + " " +
                     std::to_string(1 + k / 3 % 2) + " 12 0" + (k % 3 == 2 ? " STDVIA" : ""));
        }
    } else if (kind == "one-large-net") {
        // Pin 1 of every part in GND; pins 2 to 7 of each part to those of the next.
        line("*SIGNAL* GND 1 0");
        for (int i = 0; i + 1 < n; ++i)
            line(Designator(kind, i) + ".1 " + Designator(kind, i + 1) + ".1");
        for (int i = 0; i < n; ++i) {
            line("*SIGNAL* S" + std::to_string(i) + " 1 0");
            for (int pin = 2; pin < 8; ++pin)
                line(Designator(kind, i) + "." + std::to_string(pin) + " " + Designator(kind, (i + 1) % n) + "." +
                     std::to_string(pin));
        }
    } else if (kind == "rule-of-each-net" || kind == "one-rule-for-all-nets" || kind == "a-rule-for-each-pair") {
        for (int s = 0; s < n; ++s) {
            line("*SIGNAL* S" + std::to_string(s) + " 1 0");
            line("U0.1 U1.1");
        }
    } else {
        line("*SIGNAL* N1 1 0");
        line(Designator(kind, 0) + ".1 " + Designator(kind, 1) + ".1");
    }
    line("*MISC*      MISCELLANEOUS PARAMETERS");
    line("LAYER DATA");
    line("{");
    for (const char* layer : {"1\r\n{\r\nLAYER_NAME Top\r\nLAYER_TYPE ROUTING",
                              "2\r\n{\r\nLAYER_NAME Bottom\r\nLAYER_TYPE ROUTING",
                              "26\r\n{\r\nLAYER_NAME Silkscreen Top\r\nLAYER_TYPE SILK_SCREEN"}) {
        line(std::string("LAYER ") + layer);
        line("}");
    }
    line("}");
    if (kind == "rule-of-each-net" || kind == "one-rule-for-all-nets" || kind == "a-rule-for-each-pair") {
        line("RULES_SECTION MILS\r\n{\r\nNET_CLASS DATA\r\n{\r\n}\r\nGROUP DATA\r\nDESIGN RULES\r\n{");
        std::vector<std::pair<std::string, int>> sets = {{"DEFAULT :", 8}};
        if (kind == "rule-of-each-net") {
            for (int s = 0; s < n; ++s)
                sets.emplace_back("NET S" + std::to_string(s), 10 + s % 7);
        } else if (kind == "a-rule-for-each-pair") {
            for (int s = 0; s + 1 < n; s += 2)
                sets.emplace_back("NET S" + std::to_string(s) + "\r\nNET S" + std::to_string(s + 1), 10 + s / 2 % 9);
        } else {
            std::string all;
            for (int s = 0; s < n; ++s)
                all += (s == 0 ? "NET S" : "\r\nNET S") + std::to_string(s);
            sets.emplace_back(all, 12);
        }
        for (std::size_t k = 0; k < sets.size(); ++k) {
            line("RULE_SET (" + std::to_string(k + 1) + ")\r\n{\r\nFOR :\r\n{\r\n" + sets[k].first +
                 "\r\n}\r\nAGAINST :\r\n{\r\nDEFAULT :\r\n}\r\nLAYER 0\r\nCLEARANCE_RULE :\r\n{");
            for (const char* key :
                 {"TRACK_TO_TRACK", "VIA_TO_TRACK", "VIA_TO_VIA", "PAD_TO_TRACK", "PAD_TO_VIA", "PAD_TO_PAD"})
                line(std::string(key) + " " + std::to_string(sets[k].second));
            line("MIN_TRACK_WIDTH 10\r\n}\r\n}");
        }
        line("}\r\n}");
    }
    line("*END*     OF ASCII OUTPUT FILE");
    return t;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The texts between `open` and the next `close`, each occurrence.
std::vector<std::string> Between(const std::string& text, const std::string& open, const std::string& close)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t from = at + open.size();
        found.push_back(text.substr(from, text.find(close, from) - from));
    }
    return found;
}

// What the design file of the case must hold; empty when it does.
std::string Check(const std::string& kind, int n, const std::string& design, const std::string& report)
{
    if (kind == "clashing-designators") {
        const std::vector<std::string> names = Between(design, "(COMPINST \"", "\"");
        const std::set<std::string> distinct(names.begin(), names.end());
        if (names.size() != static_cast<std::size_t>(n) || distinct.size() != names.size())
            return std::to_string(distinct.size()) + " distinct designators of " + std::to_string(names.size());
        // The first keeps the 30 characters, the others are numbered from 2 to n, each number
        // after the name cut short so that the whole has 30 characters.
        const std::string form = "REFERENCE_DESIGNATOR_LONG_NAME";
        for (int number = 2; number <= n; ++number) {
            const std::string suffix = "_" + std::to_string(number);
            if (distinct.count(form.substr(0, form.size() - suffix.size()) + suffix) != 1)
                return "no designator numbered " + std::to_string(number);
        }
        if (distinct.count(form) != 1 ||
            Count(report, " are both written as " + form + "; ") != static_cast<std::size_t>(n - 1))
            return "the report does not name every numbered designator";
        return {};
    }
    if (kind == "routed-signals") {
        const std::size_t signals = static_cast<std::size_t>(n / 10);
        const std::size_t lines = Count(design, "(WIDTH 12.000)(NETNAMEREF \"R");
        const std::size_t vias = Count(design, "(via (viaStyleRef \"STDVIA\")");
        if (lines != 9 * signals || vias != 3 * signals)
            return std::to_string(lines) + " routed lines and " + std::to_string(vias) + " vias";
        return {};
    }
    if (kind == "one-large-net") {
        const std::vector<std::string> nets = Between(design, "(NET \"", "\r\n  )");
        if (nets.size() != static_cast<std::size_t>(n) + 1 ||
            Count(nets.front(), "(node ") != static_cast<std::size_t>(n))
            return std::to_string(nets.size()) + " nets";
        for (std::size_t i = 1; i < nets.size(); ++i) {
            if (Count(nets[i], "(node ") != 12)
                return "net " + std::to_string(i) + " has not its 12 nodes";
        }
        return {};
    }
    if (kind == "one-large-decal") {
        // The decal's pattern holds a pad for every pin, each at its terminal.
        const std::size_t from = design.find("(PAD (PADNUM 1) ");
        const std::size_t to = design.find("\r\n      )", from);
        const std::string pads = from == std::string::npos ? std::string() : design.substr(from, to - from);
        const int last = n - 1;
        const std::string lastPad = "(PAD (PADNUM " + std::to_string(n) + ") (PADSTYLEREF \"PADSTYLE_1\") (PT " +
                                    std::to_string(last % 100 * 50) + ".000 " + std::to_string(last / 100 * 50) +
                                    ".000))";
        if (Count(pads, "(PAD (PADNUM ") != static_cast<std::size_t>(n) || pads.find(lastPad) == std::string::npos)
            return std::to_string(Count(pads, "(PAD (PADNUM ")) + " pads in the decal's pattern";
        return {};
    }
    // Each net's clearance from its own rule, the rule of its pair, or the rule of all nets.
    const std::vector<std::string> nets = Between(design, "(NET \"S", "\r\n  )");
    if (nets.size() != static_cast<std::size_t>(n))
        return std::to_string(nets.size()) + " nets";
    std::set<int> numbers;
    for (const std::string& net : nets) {
        const int s = std::atoi(net.c_str());
        numbers.insert(s);
        const int clearance = kind == "rule-of-each-net"       ? 10 + s % 7
                              : kind == "a-rule-for-each-pair" ? 10 + s / 2 % 9
                                                               : 12;
        // The net left without a pair has the default rule only, which no net carries.
        if (kind == "a-rule-for-each-pair" && s == n / 2 * 2) {
            if (net.find("Clearance") != std::string::npos)
                return "net S" + std::to_string(s) + " has a clearance of its own";
            continue;
        }
        if (net.find("(attr \"LineToLineClearance\" \"" + std::to_string(clearance) + ".000mil\"") == std::string::npos)
            return "net S" + std::to_string(s) + " has not its clearance of " + std::to_string(clearance);
    }
    if (numbers.size() != static_cast<std::size_t>(n) || *numbers.begin() != 0 || *numbers.rbegin() != n - 1)
        return "the nets are not S0 to S" + std::to_string(n - 1);
    return {};
}

int CountedRun(const std::string& kind, int n)
{
    testsupport::TempDir folder;
    const std::string input = folder.File("generated.asc");
    if (!testsupport::WriteFileBytes(input, Generate(kind, n))) {
        std::fprintf(stderr, "PadsToZorpScaleBench: the generated file cannot be written\n");
        return 1;
    }
    testsupport::StartCounting();
    const int status = TranslatePadsFile(input);
    testsupport::StopCounting();
    const std::string problem =
        status != PadsExit::Written
            ? "status " + std::to_string(status)
            : Check(kind, n, testsupport::ReadFileBytes(folder.File("generated.pcb")),
                    testsupport::ReadFileBytes(folder.File("generated.log")));
    if (!problem.empty()) {
        std::fprintf(stderr, "PadsToZorpScaleBench: %s at %d: %s\n", kind.c_str(), n, problem.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0)
        return CountedRun(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        // Every case once, uncounted, each checked as a counted run is.
        bool right = std::atoi(argv[2]) >= 20;
        for (const char* kind : kCases)
            right = CountedRun(kind, std::atoi(argv[2])) == 0 && right;
        return right ? 0 : 1;
    }
    std::vector<int> sizes = {1000, 2000, 4000};
    if (argc == 4) {
        for (int i = 0; i < 3; ++i)
            sizes[static_cast<std::size_t>(i)] = std::atoi(argv[i + 1]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: PadsToZorpScaleBench [N N N]\n");
        return 1;
    }
    for (int size : sizes) {
        if (size < 20 || size > 99999) {
            std::fprintf(stderr, "PadsToZorpScaleBench: sizes from 20 to 99999\n");
            return 1;
        }
    }
    std::printf("PadsToZorp's instructions at sizes %d, %d and %d (the exponent between the larger two)\n",
                sizes[0], sizes[1], sizes[2]);
    bool all = true;
    for (const char* kind : kCases) {
        std::vector<double> counts;
        for (int size : sizes) {
            const std::optional<std::uint64_t> counted =
                testsupport::CountInstructions(argv[0], {"--count", kind, std::to_string(size)});
            if (!counted) {
                std::printf("%-22s no count at %d (valgrind missing, or the run failed its check)\n", kind, size);
                all = false;
                break;
            }
            counts.push_back(static_cast<double>(*counted));
        }
        if (counts.size() != 3)
            continue;
        const double exponent = std::log(counts[2] / counts[1]) / std::log(static_cast<double>(sizes[2]) / sizes[1]);
        std::printf("%-22s %13.0f %13.0f %13.0f   n^%.2f\n", kind, counts[0], counts[1], counts[2], exponent);
    }
    return all ? 0 : 1;
}
