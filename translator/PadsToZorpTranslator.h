#pragma once

#include "translator/PadsFile.h"
#include "translator/ReportManager.h"

#include "platform/ReplacementFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Host layer numbers with a fixed meaning.
namespace ZorpLayer {
constexpr int32_t Top = 1;
constexpr int32_t Bottom = 2;
constexpr int32_t Board = 3;
constexpr int32_t TopSilk = 6;
constexpr int32_t Highest = 259;
}  // namespace ZorpLayer

// A routed segment turned into a line or an arc while one board layer is written.
struct TZorpObject {
    int32_t Layer = 1;
    std::string Name;
};

struct TZorpLine : TZorpObject {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
};

struct TZorpArc : TZorpObject {
    double CenterX = 0, CenterY = 0, StartAngle = 0, SweepAngle = 0, Width = 0, Radius = 0;
};

// Writes a loaded PADS design as the host's ASCII PCB design file.
class TPadsToZorpTranslator {
public:
    TPadsToZorpTranslator(TPadsFileStructure& fileStructure, std::string outputFileName);
    ~TPadsToZorpTranslator();
    TPadsToZorpTranslator(const TPadsToZorpTranslator&) = delete;
    TPadsToZorpTranslator& operator=(const TPadsToZorpTranslator&) = delete;

    void SetReport(TReportManager* report) { Report_ = report; }

    // Writes the whole file, stamped with the current local time (or `when`). Answers
    // false when the file could not be created or written in full.
    bool Translate();
    bool Translate(const std::tm& when);
    // Why the design file could not be written in full (the system's reason); empty when it was.
    const std::string& WriteFailure() const { return m_writeFailure; }

    // Value forms.
    std::string FormatValue(bool appendSuffix, double value) const;
    // FormatValue and FormatPoint onto the end of `out`.
    void AppendValue(std::string& out, bool appendSuffix, double value) const;
    void AppendPoint(std::string& out, bool offsetByOrigin, double x, double y) const;
    // Moves a point in output units by the design's origin.
    void ShiftByOrigin(double& x, double& y) const
    {
        x += ConvertUnits(FileStructure.OriginX, FileStructure.Units, OutputUnit);
        y += ConvertUnits(FileStructure.OriginY, FileStructure.Units, OutputUnit);
    }
    std::string FormatDefaultLength(double mils) const;
    std::string FormatPoint(bool offsetByOrigin, double x, double y) const;
    static std::string FormatTenthsAngle(double tenths);
    static std::string FormatAngle(double degrees);
    std::string ValidateName(const std::string& name);
    std::string ValidatePatternName(const std::string& name);
    // The text form: like the name form, but bytes above ASCII are kept.
    std::string ValidateText(const std::string& text);
    static const char* JustificationName(int index);
    static const char* UpperJustificationName(int index);

    // Unit services.
    static double ConvertUnits(double value, int fromUnit, int toUnit);
    bool IsNegligible(double value) const;
    bool IsZeroLength(double x1, double y1, double x2, double y2) const;

    // Layer services.
    void BuildLayerMap();
    int32_t MapLayer(int32_t padsLayer) const;
    int32_t FindPadsLayer(int32_t hostLayer) const;
    std::string LayerName(const TPadsLayer& layer);

    void Report(const std::string& message, int kind, uint8_t level);

    uint8_t OutputUnit = PadsUnits::Mils;
    int32_t BottomLayer = 2;

private:
    friend class ZorpOutputUnitScope;

    // Output.
    void Line(const std::string& text);
    void Open(const std::string& text);
    void Close();
    void ResetIndent();
    void Indent();
    void Outdent();
    bool FlushOutput();

    void WriteHeader(const std::tm& when);
    void WriteLibrary();

    // Pad styles.
    void WritePadStyles();
    void WriteDefaultPadStyle();
    std::string FindPadStyle(const TPadStack& stack, int unit) const;
    std::string NextPadStyleName() const;
    void WritePadStyle(TPadStack& stack);
    void WriteDefaultShape(const char* layerText, double hole);
    void WriteDefaultThermal(double hole);
    void WriteNonSignalShape(const char* shapeKeyword, const char* typeKeyword);
    void CollectPadShapes(TPadStack& stack, std::vector<TPad*>& list);
    void WritePadShape(const std::string& styleName, const TPad& pad, bool isVia);

    // Via and text styles.
    void WriteViaStyles();
    void WriteDefaultViaStyle();
    void WriteViaStyle(TPadsVia& via);
    void WriteViaShape(const char* layerSpec, double holeMils);
    void WriteViaThermal(double holeMils);
    void WriteTextStyles();
    void WriteDefaultTextStyles();
    void AssignTextStyle(TPadsText& item, int itemUnit, const std::string& prefix);
    std::string NextTextStyleName() const;
    void WriteTextStyle(const TPadsText& item, int itemUnit);
    void WriteStrokeFont(const std::string& strokeWidth, const std::string& height);
    void WriteTrueTypeFlags(bool flag);

    // Patterns and component definitions.
    void WritePatternDefs();
    void WritePatternDef(const TPADSPartType& partType);
    void WritePatternGraphics(const std::string& pattern, const TPADSFootPrint& decal);
    void WritePatternPads(const TPADSFootPrint& decal);
    void WritePatternLayers(const TPADSFootPrint& decal, const std::string& pattern);
    void WritePatternLayerContents(const std::string& pattern, const TPADSFootPrint& decal,
                                   std::unordered_set<std::string>& attributeNames, int index);
    void WritePatternPiece(const TPadsAbstractPolygon& piece);
    std::string LabelParts(const TPadsText& text, const std::string& pattern, const TPADSFootPrint& decal,
                           bool isLabel);
    void WriteCompDefs();
    void WriteCompDef(const TPADSPartType& partType, const TPADSFootPrint& decal);
    std::vector<std::string> CollectFootprintNames(const TPADSPartType& partType);

    // Shared drawing writers.
    void WriteLine(std::string_view netName, bool offsetByOrigin, double x1, double y1, double x2, double y2,
                   double width);
    // WriteLine with the net's reference as written (see WrittenNetForm) at hand.
    void WriteNetLine(std::string_view netForm, bool offsetByOrigin, double x1, double y1, double x2, double y2,
                      double width);
    void WriteArc(const std::string& netName, bool offsetByOrigin, double cx, double cy, double radius,
                  double startAngle, double sweepAngle, double width, double* endX = nullptr,
                  double* endY = nullptr);
    void WriteCirclePoints(bool offsetByOrigin, double cx, double cy, double radius);
    void WritePieceCircle(const TPadsAbstractPolygon& piece);
    void WriteArcPoints(bool omitEndPoint, bool offsetByOrigin, double cx, double cy, double radius,
                        double startAngle, double sweepAngle, double* endX = nullptr, double* endY = nullptr);
    bool PieceUsable(const TPadsAbstractPolygon& piece, int neededCorners);

    // Netlist.
    void WriteNetlist();
    void WriteGlobalAttributes();
    void WriteComponentInstances();
    void WriteNets();
    void WriteNet(const TPadsSignal& signal);
    struct RuleSlots;
    void WriteNetRuleAttributes(const std::string& net);
    void WriteRuleSlots(const RuleSlots& slots);
    void WriteNetClasses();
    void WriteNetClass(const TPadsNetClass& netClass);
    void WriteRequiredNetClasses();
    void WriteAttr(const char* name, const std::string& value);
    void WriteClearanceAttributes(const TPadsRule* rule);
    void WriteLengthAttributes(const TPadsRule* rule);
    void WriteRouteAttributes(const TPadsRule* rule);
    void WriteLayerRuleAttributes(const RuleSlots& slots);
    // The rules that name each net in either scope (by its exact name), and the created net
    // classes that hold each net (by folded name), each in list order: made once before the
    // nets are written, so that a net looks at its own rules and classes, not at every rule
    // and member.
    void IndexNetRules();
    const std::vector<const TPadsRule*>& RulesNaming(const std::string& net) const;
    std::unordered_map<std::string_view, std::vector<const TPadsRule*>> m_rulesByNet;
    std::unordered_map<std::string, std::vector<const TPadsNetClass*>> m_createdClassesByNet;
    // The clearance, route and high-speed rule of each created net class, found once for all
    // its nets.
    std::unordered_map<const TPadsNetClass*, std::array<const TPadsRule*, 3>> m_createdClassRules;

    // Board design.
    void WritePcbDesign();
    void WritePcbDesignHeader();
    void WriteLayerDefinitions();
    void WriteDefaultLayerDefinitions();
    void WriteLayerDef(int32_t number, const std::string& name, const std::string& layerType);
    void WriteProgramState();
    int32_t DefaultBottomLayer() const;
    void WriteMultiLayer();
    // A routed corner that names a via, with the signal of its connection.
    struct RoutedVia {
        const TPadsTrackOrArc* Corner = nullptr;
        const TPadsSignal* Signal = nullptr;
    };
    void WriteVias(const std::vector<RoutedVia>& vias);
    void WriteAllLayerKeepOuts();
    void WritePatternInstances();
    struct LayerObjects;
    void CollectBoardLayerObjects(LayerObjects& objects);
    void WriteLayerContents(int32_t hostLayer, const LayerObjects& objects);

    // Drawing items and pours.
    void WriteDrawingItem(const TPADSLine& item);
    void WritePieceOutline(const TPadsAbstractPolygon& piece);
    void WriteCircle(const TPadsAbstractPolygon& piece);
    void WriteBoardCutOut(const TPadsAbstractPolygon& piece);
    void WritePolygon(const TPadsAbstractComplexPolygon& item, bool arcsByBox);
    void WritePolygonPoints(const TPadsAbstractPolygon& piece, bool arcsByBox);
    void WriteRestrictedPolygon(const TPADSLine& item, const char* keyword);
    void WriteDimension(const TPADSLine& item);
    void WriteItemText(TPadsText& text, double dx, double dy);
    void WriteText(const TPadsText& text);
    void WritePour(const TPadsPour& pour);
    void WritePourCutOuts(const TPadsPour& pour);
    void WritePourAsCopperPour(const TPadsPour& pour);
    void WritePourAsPlane(const TPadsPour& pour);
    void WriteCopperPourItem(const TPADSLine& item);
    void WritePourSettings(const std::string& signalName, double width);

    // Names decided before writing (PadsToZorpNames.cpp).
    struct NameSpace {
        std::unordered_map<std::string, std::string> Owners;  // folded written name -> PADS name
        // Folded name form -> the number its next clash tries first: every number below it
        // is taken, so that many names of one form are numbered without trying each number
        // again for every later one.
        std::unordered_map<std::string, int> NextNumber;
    };
    void PrepareNames();
    std::string UniqueName(NameSpace& space, const std::string& original, std::string form, const char* kind,
                           std::size_t maxLength);
    // The written net name of a PADS net name; empty when the file defines no such net.
    const std::string& NetName(std::string_view padsName) const;
    std::string PatternName(const TPADSPartType& partType);
    std::string GraphicName(const TPADSFootPrint& decal);
    const std::string& RefDesName(const TPadsPart& part) const;
    // The reference designator written for the part named `refName` when its component
    // instance was written; null otherwise.
    const std::string* WrittenRefDes(std::string_view refName) const;

    std::string NetNameForm(const std::string& net);
    // NetNameForm of the nets of routed lines, which come net by net: the form of the
    // last net that has a written name is kept.
    const std::string& RoutedNetForm(std::string_view net);
    // NetNameForm of a net that has a written name, put into `form`; false for another net.
    bool WrittenNetForm(std::string_view net, std::string& form) const;
    // The text of a line up to its net, in m_lineText; false when the line is not written.
    bool PutLineText(bool offsetByOrigin, double x1, double y1, double x2, double y2, double width);
    // Ends the line in m_lineText with the net's reference (none when empty) and writes it.
    void EndLineText(std::string_view netForm);
    // The unit a decal's lengths are written in: its own, or the design's when it names none.
    uint8_t DecalUnit(const TPADSFootPrint& decal) const;

    TPadsFileStructure& FileStructure;
    TReportManager* Report_ = nullptr;
    std::string OutputFileName;
    // The design file is written beside its name and replaces it only when whole.
    platform::ReplacementFile m_output;
    std::FILE* OutputFile = nullptr;
    std::string m_buffer;
    // A line of the design file being put together, kept to reuse its memory.
    std::string m_lineText;
    // The text last written for N numbers (a point's two, a width's one) in the output
    // units it was written in: written again from here when the same numbers come next,
    // as a route line starts where the last one ended and most lines of a layer share a
    // width. The output units change while patterns are written; the file's units are
    // settled before anything is.
    template <std::size_t N>
    struct WrittenText {
        std::array<double, N> Numbers{};
        uint8_t OutputUnit = 0;
        bool Valid = false;
        std::string Text;

        bool Holds(const TPadsToZorpTranslator& translator, const std::array<double, N>& numbers) const;
        void Keep(const TPadsToZorpTranslator& translator, const std::array<double, N>& numbers,
                  std::string_view text);
    };
    WrittenText<2> m_lastPoint;
    WrittenText<1> m_lastWidth;
    std::string m_formNet, m_form, m_otherForm;
    bool m_formKept = false;
    bool m_writeFailed = false;
    std::string m_writeFailure;
    int32_t IndentLevel = 0;
    std::string IndentString;
    std::array<int32_t, 259> LayerMap{};  // index 1..258
    std::array<int32_t, ZorpLayer::Highest + 1> m_inverseLayerMap{};  // host -> smallest PADS layer
    std::vector<TPadStack*> PadStyles;
    std::unordered_map<std::string, std::string> m_padStyleIndex;  // signature -> style key
    std::vector<TPadsText*> TextStyles;
    std::unordered_map<std::string, std::string> m_textStyleIndex;  // signature -> style name
    std::unordered_map<const TPADSPartType*, std::vector<std::string>> m_partDecals;
    bool m_partDecalsBuilt = false;
    // The highest PADS layer (up to 250) mapped so far: without layer definitions, every
    // layer up to it is defined.
    mutable int32_t m_highestMappedLayer = 0;
    NameSpace m_netSpace, m_patternSpace, m_graphicSpace, m_refDesSpace;
    // The PADS names of the nets, in any letter case, each with its written name beside it.
    PadsNameSet m_netKeys;
    std::vector<std::string> m_netNames;
    std::vector<std::string> m_netsWithoutSignal;
    std::unordered_map<const TPADSPartType*, std::string> m_patternNames;
    std::unordered_map<const TPADSFootPrint*, std::string> m_graphicNames;
    std::unordered_map<const TPadsPart*, std::string> m_refDesNames;
    std::unordered_set<const TPADSPartType*> m_writtenCompDefs;
    std::unordered_map<const TPADSPartType*, std::unordered_set<const TPADSFootPrint*>> m_writtenPatterns;
    std::unordered_set<const TPadsPart*> m_writtenParts;
    // The names the parts are listed under, each with the reference designator written
    // for its part beside it (null when the part is not written), for the pins of the
    // nets, which name their parts.
    PadsNameSet m_partNames;
    std::vector<const std::string*> m_writtenRefDes;
    // The pins met so far in the net being written, views of the connections' pins.
    std::unordered_set<std::string_view> m_netPins;
};

// Switches the translator's output unit for a scope and restores it on every path.
class ZorpOutputUnitScope {
public:
    ZorpOutputUnitScope(TPadsToZorpTranslator& translator, uint8_t unit)
        : m_translator(translator), m_saved(translator.OutputUnit)
    {
        translator.OutputUnit = unit;
    }
    ~ZorpOutputUnitScope() { m_translator.OutputUnit = m_saved; }
    ZorpOutputUnitScope(const ZorpOutputUnitScope&) = delete;
    ZorpOutputUnitScope& operator=(const ZorpOutputUnitScope&) = delete;

private:
    TPadsToZorpTranslator& m_translator;
    uint8_t m_saved;
};
