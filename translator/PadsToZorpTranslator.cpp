/*
 * Writes a PADS board out as an indented, parenthesised text design for Zorp. Translate settles
 * the output unit, opens the output, builds the layer map and then runs the header, library,
 * netlist and board writers in that order. The writers produce text through Line, Open and Close,
 * which share one indent level and one memory buffer that is flushed in blocks. The formatting
 * helpers turn lengths, points, angles and names into output text according to OutputUnit. The
 * first write failure is remembered and decides the final result, while problems in the source
 * data are passed on through Report.
 */
#include "translator/PadsToZorpTranslator.h"

#include "translator/PADSUtils.h"
#include "translator/ZorpNumberFormat.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Counted in bytes. It caps escaped names and texts, report messages and the width of the indent
// alike.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxPatternName = 30;
// The output is written in blocks of this size: large enough for few writes, small
// enough not to add to the peak memory of a small board.
constexpr std::size_t kFlushSize = 1 << 16;

// One row per unit number, so the row order must follow the PadsUnits values. Negligible is
// expressed in that row's own unit, which is why its size differs so much between rows.
struct UnitRow {
    const char* Suffix;
    const char* Event;
    double Negligible;
};
constexpr UnitRow kUnits[] = {
    {"mm", "Using millimeters as default file units.", 7.0},
    {"mil", "Using mils as default file units.", 0.00001},
    {"mm", "Using millimeters as default file units.", 0.001},
    {"in", "Using inches as default file units.", 0.000001},
    {"", "", 0},
};

// The row is the source unit and the column the target, both in the order of kUnits. For example
// 38100 in unit 0 times 1/38100 gives 1 mil, and 25.4 mm times 1/25.4 gives 1 inch. The last row
// and column are all 1, so converting from or to an unknown unit leaves the value as it is.
constexpr double kConvert[5][5] = {
    {1, 1 / 38100.0, 1 / 1500000.0, 1 / 38100000.0, 1},
    {38100, 1, 0.0254, 0.001, 1},
    {1500000, 1 / 0.0254, 1, 1 / 25.4, 1},
    {38100000, 1000, 25.4, 1, 1},
    {1, 1, 1, 1, 1},
};

// Indexed by host layer number. BuildLayerMap hands out numbers from 12 upward for everything
// else, so the entries here stay reserved for the fixed layers.
constexpr const char* kHostLayerNames[12] = {"",         "Top",      "Bottom",    "",          "Top Mask",  "Bot Mask",
                                             "Top Silk", "Bot Silk", "Top Paste", "Bot Paste", "Top Assy", "Bot Assy"};

// Entry 0 doubles as the fallback for an index out of range. It differs between the two tables:
// LowerLeft here, CENTER in the upper-case one. The other nine entries agree.
constexpr const char* kJustification[10] = {"LowerLeft",   "UpperLeft", "Left",       "LowerLeft", "UpperCenter",
                                            "Center",      "LowerCenter", "UpperRight", "Right",     "LowerRight"};
constexpr const char* kUpperJustification[10] = {"CENTER",      "UPPERLEFT", "LEFT",       "LOWERLEFT", "UPPERCENTER",
                                                 "CENTER",      "LOWERCENTER", "UPPERRIGHT", "RIGHT",     "LOWERRIGHT"};

// The side layer types: host number of the top variant; the bottom variant is one more.
struct SideLayerType {
    const char* Type;
    int32_t Top;
};
constexpr SideLayerType kSideLayerTypes[] = {{"SOLDER_MASK", 4}, {"PASTE_MASK", 8}, {"SILK_SCREEN", 6}, {"ASSEMBLY", 10}};

// Compares exactly and expects text that is already in upper case, so callers pass the type
// through Upper first.
bool IsRoutingType(const std::string& upperType)
{
    return upperType == "ROUTING" || upperType == "COMPONENT";
}

// Cuts an escaped name to `length` bytes without leaving a lone escaping backslash at
// its end, which would swallow the closing quote.
std::string CutEscaped(const std::string& text, std::size_t length)
{
    if (text.size() <= length)
        return text;
    std::string cut = text.substr(0, length);
    std::size_t backslashes = 0;
    while (backslashes < cut.size() && cut[cut.size() - 1 - backslashes] == '\\')
        ++backslashes;
    // An even run of backslashes consists of complete pairs and stays. An odd run means the cut
    // fell inside an escape, so one byte more is dropped and the result can be length - 1 bytes
    // long.
    if (backslashes % 2 == 1)
        cut.pop_back();
    return cut;
}

}  // namespace

TPadsToZorpTranslator::TPadsToZorpTranslator(TPadsFileStructure& fileStructure, std::string outputFileName)
    : OutputUnit(fileStructure.Units), FileStructure(fileStructure), OutputFileName(std::move(outputFileName))
{
    // Start values from 259 to 516, which hold only until BuildLayerMap clears the table and fills
    // it again.
    for (int i = 1; i <= 258; ++i)
        LayerMap[static_cast<std::size_t>(i)] = i + 258;
}

TPadsToZorpTranslator::~TPadsToZorpTranslator() = default;

bool TPadsToZorpTranslator::Translate()
{
    // Stamps the file with local time. The overload taking a std::tm does the work and gives
    // repeatable output for a fixed time.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Translate(local);
}

bool TPadsToZorpTranslator::Translate(const std::tm& when)
{
    // Both units are set together. Values get a unit suffix whenever the two differ, so changing
    // only OutputUnit would put "mil" behind the numbers.
    if (OutputUnit == PadsUnits::Unknown) {
        OutputUnit = PadsUnits::Mils;
        FileStructure.Units = PadsUnits::Mils;
        Report("Could not determine proper units.  Assuming mils for units.", 4, 1);
    }
    if (!m_output.CreateForPosixPath(OutputFileName)) {
        m_writeFailure = m_output.Reason();
        Report("Could not create the design file " + OutputFileName + ": " + m_writeFailure + ".", 5, 0);
        return false;
    }
    OutputFile = m_output.Stream();
    // Line appends first and tests the size afterwards, so the buffer can pass kFlushSize by one
    // line. The extra 4096 bytes absorb that without a reallocation.
    m_buffer.reserve(kFlushSize + (1 << 12));
    // Must come before the writers, since MapLayer, FindPadsLayer and LayerName read the tables
    // built here.
    BuildLayerMap();
    PrepareNames();
    WriteHeader(when);
    WriteLibrary();
    WriteNetlist();
    WritePcbDesign();
    // The last partial block has to reach the stream before Commit, and OutputFile is cleared
    // afterwards so that a later flush cannot use the stream.
    bool written = FlushOutput();
    OutputFile = nullptr;
    // Commit stands first in the condition so that it runs even after a failed write. Its reason
    // is stored only if no earlier failure was recorded, which keeps the first cause for the
    // message.
    if (!m_output.Commit() && !m_writeFailed) {
        m_writeFailed = true;
        m_writeFailure = m_output.Reason();
    }
    written = written && !m_writeFailed;
    if (!written)
        Report("Could not write the design file " + OutputFileName + " in full: " + m_writeFailure + ".", 5, 0);

    // These warnings do not affect the return value: the design counts as written even though
    // jumpers, clusters and teardrops are left out.
    if (!FileStructure.Board.Jumpers.Empty())
        Report("Pads jumper information discarded.", 4, 1);
    if (!FileStructure.Board.Clusters.Empty())
        Report("Pads component cluster information discarded.", 4, 1);
    if (FileStructure.TeardropsFound)
        Report("Pads teardrops discarded from routed traces.", 4, 1);
    return written;
}

// ---------------------------------------------------------------------------------
// Output

void TPadsToZorpTranslator::Line(const std::string& text)
{
    m_buffer += IndentString;
    m_buffer += text;
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushSize)
        FlushOutput();
}

void TPadsToZorpTranslator::Open(const std::string& text)
{
    Line(text);
    Indent();
}

// Steps out before writing, so the closing parenthesis lines up with the line that Open wrote.
void TPadsToZorpTranslator::Close()
{
    Outdent();
    Line(")");
}

bool TPadsToZorpTranslator::FlushOutput()
{
    // Without a stream the pending text is dropped, not kept for later. The result still reports
    // an earlier failure, so an empty buffer does not turn a failed run into a success.
    if (!OutputFile || m_buffer.empty()) {
        m_buffer.clear();
        return !m_writeFailed;
    }
    // A short write counts as a failure. Success only means that the stream took the bytes, and an
    // error can still show up at Commit, which Translate checks as well.
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), OutputFile) != m_buffer.size() && !m_writeFailed) {
        m_writeFailed = true;
        m_writeFailure = m_output.Reason();
    }
    // Cleared even after a failure, so the buffer does not grow while the remaining writers run
    // on.
    m_buffer.clear();
    return !m_writeFailed;
}

void TPadsToZorpTranslator::ResetIndent()
{
    IndentLevel = 0;
    IndentString.clear();
}

void TPadsToZorpTranslator::Indent()
{
    ++IndentLevel;
    // Two spaces per level, up to kMaxText. Past level 127 the indent stays at 255 spaces while
    // IndentLevel goes on counting, so stepping out again still matches.
    IndentString.assign(std::min<std::size_t>(2 * static_cast<std::size_t>(IndentLevel), kMaxText), ' ');
}

void TPadsToZorpTranslator::Outdent()
{
    --IndentLevel;
    // One Close too many ends at level 0 instead of a negative level, which would become a huge
    // size in the cast below.
    if (IndentLevel <= 0) {
        ResetIndent();
        return;
    }
    IndentString.assign(std::min<std::size_t>(2 * static_cast<std::size_t>(IndentLevel), kMaxText), ' ');
}

// Kind 3 is an event, 4 a warning and 5 an error; any other kind is dropped. Without a report
// object the message is discarded, so callers need no check of their own.
void TPadsToZorpTranslator::Report(const std::string& message, int kind, uint8_t level)
{
    if (!Report_)
        return;
    const std::string text = message.substr(0, kMaxText);
    if (kind == 3)
        Report_->AddImportEvent(text, level);
    else if (kind == 4)
        Report_->AddImportWarning(text, level);
    else if (kind == 5)
        Report_->AddImportError(text, level);
}

// ---------------------------------------------------------------------------------
// Value forms

std::string TPadsToZorpTranslator::FormatValue(bool appendSuffix, double value) const
{
    std::string text;
    AppendValue(text, appendSuffix, value);
    return text;
}

// Expects the value to be in OutputUnit already. Only basic units are converted here, to
// millimetres, because they are written as mm. With an unknown unit nothing at all is appended.
void TPadsToZorpTranslator::AppendValue(std::string& out, bool appendSuffix, double value) const
{
    if (OutputUnit > PadsUnits::Unknown)
        return;
    // Snaps rounding residue to a plain zero before formatting, so that a tiny negative number
    // does not leave a sign behind. In mils, -0.000001 lies below the limit of 0.00001 and becomes
    // 0.
    if (IsNegligible(value))
        value = 0;
    switch (OutputUnit) {
    case PadsUnits::Basic:
        ZorpAppendGeneral(out, ConvertUnits(value, PadsUnits::Basic, PadsUnits::Metric), 9);
        break;
    case PadsUnits::Mils:
        ZorpAppendFixed(out, value, 5, 3, false);
        break;
    case PadsUnits::Metric:
        // A tenth of a micrometre at least, so that coordinates far from zero keep their place.
        ZorpAppendGeneral(out, value, 6, 4);
        break;
    case PadsUnits::Inches:
        ZorpAppendFixed(out, value, 8, 6, false);
        break;
    default:
        return;
    }
    // A number without a suffix is read in the file's unit, so the suffix is needed as soon as the
    // output unit differs from it, even if the caller did not ask for one.
    if (appendSuffix || FileStructure.Units != OutputUnit)
        out += kUnits[OutputUnit].Suffix;
}

// Takes mils whatever the output unit is, unlike AppendValue. 10 mils stay 10 in mils, become 10 *
// 0.0254 = 0.254 in millimetres and 10 / 1000 = 0.01 in inches. An unknown unit gives an empty
// string.
std::string TPadsToZorpTranslator::FormatDefaultLength(double mils) const
{
    std::string text;
    switch (OutputUnit) {
    case PadsUnits::Mils:
        text = ZorpFormatFixed(mils, 3, 5);
        break;
    case PadsUnits::Basic:
    case PadsUnits::Metric:
        text = ZorpFormatGeneral(mils * 0.0254, 6);
        break;
    case PadsUnits::Inches:
        text = ZorpFormatGeneral(mils / 1000, 6);
        break;
    default:
        return {};
    }
    if (FileStructure.Units != OutputUnit)
        text += kUnits[OutputUnit].Suffix;
    return text;
}

std::string TPadsToZorpTranslator::FormatPoint(bool offsetByOrigin, double x, double y) const
{
    std::string text;
    AppendPoint(text, offsetByOrigin, x, y);
    return text;
}

template <std::size_t N>
bool TPadsToZorpTranslator::WrittenText<N>::Holds(const TPadsToZorpTranslator& translator,
                                                  const std::array<double, N>& numbers) const
{
    // The unit is part of the key, because the same numbers give different text in another unit.
    if (!Valid || OutputUnit != translator.OutputUnit)
        return false;
    // Bit for bit: the text was written from exactly these numbers.
    for (std::size_t i = 0; i < N; ++i) {
        // Comparing bits treats 0.0 and -0.0 as different and a NaN as equal to itself, the
        // reverse of == in both cases. At worst a text is written again when it need not be.
        if (std::bit_cast<uint64_t>(Numbers[i]) != std::bit_cast<uint64_t>(numbers[i]))
            return false;
    }
    return true;
}

template <std::size_t N>
void TPadsToZorpTranslator::WrittenText<N>::Keep(const TPadsToZorpTranslator& translator,
                                                 const std::array<double, N>& numbers, std::string_view text)
{
    Numbers = numbers;
    OutputUnit = translator.OutputUnit;
    Text.assign(text);
    Valid = true;
}

// The member bodies live in this source file, so each size that other source files use has to be
// instantiated here. A new size needs its own line or it will not link.
template struct TPadsToZorpTranslator::WrittenText<1>;
template struct TPadsToZorpTranslator::WrittenText<2>;

// x and y are copies, so shifting them by the origin leaves the caller's coordinates alone. The
// points carry no forced suffix; AppendValue adds one only when the units differ.
void TPadsToZorpTranslator::AppendPoint(std::string& out, bool offsetByOrigin, double x, double y) const
{
    if (offsetByOrigin)
        ShiftByOrigin(x, y);
    out += "(PT ";
    AppendValue(out, false, x);
    out += ' ';
    AppendValue(out, false, y);
    out += ')';
}

std::string TPadsToZorpTranslator::FormatTenthsAngle(double tenths)
{
    return ZorpFormatGeneral(tenths / 10, 3);
}

std::string TPadsToZorpTranslator::FormatAngle(double degrees)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", degrees);
    std::string text = buffer;
    // Small negative angles round to a signed zero: -0.04 prints as "-0.0" and is turned into
    // "0.0" here.
    if (text == "-0.0")
        text = "0.0";
    return text;
}

std::string TPadsToZorpTranslator::ValidateName(const std::string& name)
{
    // Escaping comes first because it lengthens the text, and the limit applies to the escaped
    // form. Cutting alone is not reported; only replaced characters raise the warning.
    std::string result = CutEscaped(EscapeQuotes(name), kMaxText);
    if (ReplaceNonPrintable(result))
        Report("String : " + name + " contains invalid character(s), and has been replaced to " + result + ".", 4, 1);
    return result;
}

std::string TPadsToZorpTranslator::ValidateText(const std::string& text)
{
    // Texts are 8-bit: bytes above ASCII ("10\xb5F \xb15%") are carried as they are, and
    // only control characters, which would break the line, are replaced.
    std::string result = CutEscaped(EscapeQuotes(text), kMaxText);
    bool replaced = false;
    for (char& c : result) {
        // Plain char may be signed, and then a byte such as 0xb5 would be negative and pass for a
        // control character. The cast keeps it at 181, so it is carried through.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            c = '_';
            replaced = true;
        }
    }
    if (replaced)
        Report("Text : " + text + " contains control character(s), and has been replaced to " + result + ".", 4, 1);
    return result;
}

std::string TPadsToZorpTranslator::ValidatePatternName(const std::string& name)
{
    const std::string validated = ValidateName(name);
    if (validated.size() <= kMaxPatternName)
        return validated;
    // The second cut can split an escape again, so it also goes through CutEscaped, and a name may
    // come out at 29 bytes instead of 30.
    const std::string cut = CutEscaped(validated, kMaxPatternName);
    Report("Pattern Definition : " + validated + " contains too many character(s), and has been truncated to " + cut +
               " with 30 characters.",
           4, 1);
    return cut;
}

const char* TPadsToZorpTranslator::JustificationName(int index)
{
    return kJustification[(index < 0 || index > 9) ? 0 : index];
}

const char* TPadsToZorpTranslator::UpperJustificationName(int index)
{
    return kUpperJustification[(index < 0 || index > 9) ? 0 : index];
}

// ---------------------------------------------------------------------------------
// Units

double TPadsToZorpTranslator::ConvertUnits(double value, int fromUnit, int toUnit)
{
    // An unknown unit number returns the value unchanged and also keeps the index inside the 5 by
    // 5 table.
    if (fromUnit < 0 || fromUnit > 4 || toUnit < 0 || toUnit > 4)
        return value;
    return value * kConvert[fromUnit][toUnit];
}

bool TPadsToZorpTranslator::IsNegligible(double value) const
{
    if (OutputUnit >= PadsUnits::Unknown)
        return false;
    return std::fabs(value) < kUnits[OutputUnit].Negligible;
}

// Tests each axis on its own, not the distance, with the coordinates taken in OutputUnit. In an
// unknown unit even two identical points do not count as zero length, since IsNegligible then
// returns false.
bool TPadsToZorpTranslator::IsZeroLength(double x1, double y1, double x2, double y2) const
{
    return IsNegligible(x1 - x2) && IsNegligible(y1 - y2);
}

// ---------------------------------------------------------------------------------
// Layers

void TPadsToZorpTranslator::BuildLayerMap()
{
    // Zero means not assigned yet, and the later passes rely on that to find the layers still
    // open.
    LayerMap.fill(0);
    int32_t counter = 12;
    int32_t bottom = 1;
    if (FileStructure.GetLayer(1)) {
        LayerMap[1] = 1;
        // The highest routing or component layer becomes the bottom, host layer 2, and the numbers
        // in between become inner layers. With routing on 1 to 4, layer 1 maps to 1, 4 to 2, 2 to
        // 12 and 3 to 13, and the counter goes on at 14. A number in between is used up even when
        // no such layer exists.
        for (int32_t l = 2; l <= 250; ++l) {
            const TPadsLayer* layer = FileStructure.GetLayer(l);
            if (layer && IsRoutingType(Upper(layer->LayerType)))
                bottom = l;
        }
        LayerMap[static_cast<std::size_t>(bottom)] = 2;
        for (int32_t l = 2; l < bottom; ++l)
            LayerMap[static_cast<std::size_t>(l)] = counter++;

        bool topTaken[4] = {};
        bool bottomTaken[4] = {};
        auto sideIndex = [](const std::string& upperType) {
            for (std::size_t i = 0; i < std::size(kSideLayerTypes); ++i) {
                if (upperType == kSideLayerTypes[i].Type)
                    return static_cast<int>(i);
            }
            return -1;
        };
        // Layers whose names say top or bottom are placed first, so that an unnamed layer of the
        // same type cannot take their slot. BOTTOM wins if a name holds both words. A silk layer
        // named as bottom gets 6 + 1 = 7.
        for (int32_t l = bottom + 1; l <= 250; ++l) {
            const TPadsLayer* layer = FileStructure.GetLayer(l);
            if (!layer)
                continue;
            const std::string name = Upper(layer->Name);
            const bool isBottom = name.find("BOTTOM") != std::string::npos;
            if (!isBottom && name.find("TOP") == std::string::npos)
                continue;
            const int side = sideIndex(Upper(layer->LayerType));
            if (side < 0)
                continue;
            LayerMap[static_cast<std::size_t>(l)] = kSideLayerTypes[side].Top + (isBottom ? 1 : 0);
            (isBottom ? bottomTaken : topTaken)[side] = true;
        }
        // Side layers without a telling name take the free slot of their type, top before bottom.
        // With both taken the layer stays at 0 and is numbered by the next pass.
        for (int32_t l = bottom + 1; l <= 250; ++l) {
            const TPadsLayer* layer = FileStructure.GetLayer(l);
            if (!layer || LayerMap[static_cast<std::size_t>(l)] != 0)
                continue;
            const int side = sideIndex(Upper(layer->LayerType));
            if (side < 0)
                continue;
            if (!topTaken[side]) {
                LayerMap[static_cast<std::size_t>(l)] = kSideLayerTypes[side].Top;
                topTaken[side] = true;
            } else if (!bottomTaken[side]) {
                LayerMap[static_cast<std::size_t>(l)] = kSideLayerTypes[side].Top + 1;
                bottomTaken[side] = true;
            }
        }
        // Gives every number still open up to 250 a host layer of its own, including numbers with
        // no layer definition, so that objects placed on them still map somewhere.
        for (int32_t l = bottom + 1; l <= 250; ++l) {
            if (LayerMap[static_cast<std::size_t>(l)] == 0)
                LayerMap[static_cast<std::size_t>(l)] = counter++;
        }
    } else {
        // Without a definition for layer 1 the stack is derived from the layers that tracks and
        // pours use. With a bottom of 4 this again gives 1, 12, 13 and 2, and layer 5 becomes 14.
        bottom = DefaultBottomLayer();
        LayerMap[1] = 1;
        for (int32_t l = 2; l < bottom; ++l)
            LayerMap[static_cast<std::size_t>(l)] = counter++;
        LayerMap[static_cast<std::size_t>(bottom)] = 2;
        for (int32_t l = bottom + 1; l <= 250; ++l)
            LayerMap[static_cast<std::size_t>(l)] = counter++;
        // Fixed host layers for 251 to 258 in order: 251 goes to 10, the top assembly layer, and
        // 258 to 11, the bottom one.
        constexpr int32_t kDocumentation[] = {10, 6, 8, 4, 5, 9, 7, 11};
        for (int32_t i = 0; i < 8; ++i)
            LayerMap[static_cast<std::size_t>(251 + i)] = kDocumentation[i];
    }
    BottomLayer = bottom;

    m_inverseLayerMap.fill(0);
    for (int32_t l = 1; l <= 258; ++l) {
        const int32_t host = LayerMap[static_cast<std::size_t>(l)];
        // Several PADS layers can share a host layer, for instance two named top silk layers. The
        // lowest number wins, because a filled slot is not overwritten. Host numbers above the
        // highest are left out of the inverse table.
        if (host >= 1 && host <= ZorpLayer::Highest && m_inverseLayerMap[static_cast<std::size_t>(host)] == 0)
            m_inverseLayerMap[static_cast<std::size_t>(host)] = l;
    }
}

int32_t TPadsToZorpTranslator::DefaultBottomLayer() const
{
    // Starts at 2, so a board without tracks or pours still gets separate top and bottom layers.
    int32_t bottom = 2;
    for (const TPadsSignal* signal : FileStructure.Board.Signals) {
        for (const TPadsPinPairConnection* connection : signal->Connections) {
            for (const TPadsTrackOrArc& segment : connection->Segments) {
                // Track layers count only from 2 to 30, whereas a pour outline below may raise the
                // bottom as far as 250.
                if (segment.Layer > 1 && segment.Layer < 31 && segment.Layer > bottom)
                    bottom = segment.Layer;
            }
        }
    }
    for (const TPadsPour* pour : FileStructure.Board.Pours) {
        const TPadsAbstractPolygon* first = pour->Piece(0);
        if (first && Upper(pour->PourType) == "POUROUT" && first->Layer > bottom && first->Layer <= 250)
            bottom = first->Layer;
    }
    return bottom;
}

int32_t TPadsToZorpTranslator::MapLayer(int32_t padsLayer) const
{
    if (padsLayer < 1 || padsLayer > 258)
        return 0;
    // A lookup has a side effect even though the method is const: it records the highest layer
    // asked for. Calling it merely to inspect a layer raises that mark too. Layers 251 to 258 do
    // not count.
    if (padsLayer <= 250 && padsLayer > m_highestMappedLayer)
        m_highestMappedLayer = padsLayer;
    return LayerMap[static_cast<std::size_t>(padsLayer)];
}

// The inverse of MapLayer, with 0 for a host layer that is out of range or has no PADS layer.
// Unlike MapLayer it leaves the highest layer mark alone.
int32_t TPadsToZorpTranslator::FindPadsLayer(int32_t hostLayer) const
{
    if (hostLayer < 1 || hostLayer > ZorpLayer::Highest)
        return 0;
    return m_inverseLayerMap[static_cast<std::size_t>(hostLayer)];
}

// A decal may carry its own unit; without a known one it is taken to be in the file's unit.
uint8_t TPadsToZorpTranslator::DecalUnit(const TPADSFootPrint& decal) const
{
    return decal.Units < PadsUnits::Unknown ? decal.Units : FileStructure.Units;
}

std::string TPadsToZorpTranslator::LayerName(const TPadsLayer& layer)
{
    const int32_t host = MapLayer(layer.Number);
    // The fixed host layers take their standard names whatever the source calls them. The board
    // layer and those from 12 upward keep their own validated names.
    if (host >= 1 && host <= 11 && host != ZorpLayer::Board)
        return kHostLayerNames[host];
    return ValidateName(layer.Name);
}

// ---------------------------------------------------------------------------------
// Header and library

void TPadsToZorpTranslator::WriteHeader(const std::tm& when)
{
    ResetIndent();
    Line("TIRVO_ASCII \"" + OutputFileName + "\"");
    Line("");
    Open("(asciiHeader ");
    Line("(asciiVersion 3 0)");
    char stamp[96];
    // std::tm counts years from 1900 and months from 0, hence the additions: tm_mon 0 is written
    // as 1.
    std::snprintf(stamp, sizeof stamp, "(TIMESTAMP %d %d %d %d %d %d)", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    Line(stamp);
    Line("(program \"Zorp 2001 PCB\" \"16.00.00\")");
    if (OutputUnit < PadsUnits::Unknown) {
        // Basic units are announced as mm because AppendValue converts them to millimetres. The
        // table has no entry for the unknown unit, so the check above also guards the index.
        static constexpr const char* kWords[] = {"mm", "mil", "mm", "in"};
        Line(std::string("(fileUnits ") + kWords[OutputUnit] + ")");
        Report(kUnits[OutputUnit].Event, 3, 2);
    }
    Close();
}

void TPadsToZorpTranslator::WriteLibrary()
{
    ResetIndent();
    // Written with Line, not Open, so the sections inside start at the left margin. The reset
    // before the closing parenthesis puts it there too, whatever indent the section writers leave.
    Line("(library \"Library_1\"");
    WritePadStyles();
    WriteViaStyles();
    WriteTextStyles();
    WritePatternDefs();
    WriteCompDefs();
    ResetIndent();
    Line(")");
}
