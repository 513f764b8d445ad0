// The board design section: header, layer definitions, the multi-layer block, the
// contents of every layer and the program state.
#include "translator/PadsToZorpTranslator.h"

#include "translator/PADSUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Up to seven numbers and a name, compared as their bits (0 and -0 alike) and bytes:
// the key of an object already written, without a string made per object. The name is
// a view of a name that outlives the key.
struct NumbersKey {
    NumbersKey(std::initializer_list<double> values, std::string_view name = {}) : Name(name)
    {
        for (double value : values)
            Bits[Count++] = KeyBits(value);
    }

    static uint64_t KeyBits(double value)
    {
        if (value == 0)
            value = 0;
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        return bits;
    }

    bool operator==(const NumbersKey& other) const
    {
        return Count == other.Count && std::equal(Bits.begin(), Bits.begin() + Count, other.Bits.begin()) &&
               Name == other.Name;
    }

    std::array<uint64_t, 7> Bits{};
    std::size_t Count = 0;
    std::string_view Name;
};

std::size_t HashBits(std::size_t hash, uint64_t bits)
{
    return (hash ^ static_cast<std::size_t>(bits ^ (bits >> 29))) * 1099511628211ull;
}

struct NumbersKeyHash {
    std::size_t operator()(const NumbersKey& key) const
    {
        std::size_t hash = std::hash<std::string_view>()(key.Name);
        for (std::size_t i = 0; i < key.Count; ++i)
            hash = HashBits(hash, key.Bits[i]);
        return hash;
    }
};

using NumbersKeySet = std::unordered_set<NumbersKey, NumbersKeyHash>;

// A routed segment: its connection's place in a table of the board's connections, each
// with its signal, and its own place in the connection.
struct SegmentPlace {
    uint32_t Connection = 0;
    uint32_t Index = 0;
};

struct SignalConnection {
    const TPadsPinPairConnection* Connection = nullptr;
    const TPadsSignal* Signal = nullptr;
    uint32_t SignalIndex = 0;  // the signal's place in the board's list
};

// A routed line of one layer: the corner it starts from (with its width) and the next
// corner, held by reference; its net name is a view of the signal's name. Form: the
// net's reference as written, when it is the signal's and the signal's net has a name.
struct RoutedLine {
    const TPadsTrackOrArc* From = nullptr;
    const TPadsTrackOrArc* To = nullptr;
    std::string_view Name;
    const std::string* Form = nullptr;

    double X1() const { return From->X; }
    double Y1() const { return From->Y; }
    double X2() const { return To->X; }
    double Y2() const { return To->Y; }
    double Width() const { return From->Width; }
};

// The positions of the lines kept so far, found by a hash of their values: an open
// table of positions sized once for every line of the layer, with no node per entry.
class KeptLines {
public:
    // Empties the table and sizes it for `most` lines, in the memory it already has when
    // that is enough.
    void Reset(std::size_t most)
    {
        std::size_t size = 16;
        while (size < most * 2)
            size *= 2;
        m_slots.assign(size, Slot{});
    }

    // True when a kept line answers `same` among those stored under `hash`.
    template <class Same>
    bool Contains(std::size_t hash, const Same& same) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask; m_slots[i].Position != kEmpty; i = (i + 1) & mask) {
            if (m_slots[i].Hash == static_cast<uint32_t>(hash) && same(m_slots[i].Position))
                return true;
        }
        return false;
    }
    void Add(std::size_t hash, uint32_t position)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = hash & mask;
        while (m_slots[i].Position != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = Slot{position, static_cast<uint32_t>(hash)};
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint32_t Position = kEmpty;
        uint32_t Hash = 0;
    };
    std::vector<Slot> m_slots;
};

// The high bits of a hash folded into its low bits. HashBits carries a value's bits only
// upward, and coordinates differ mostly in the high bits of their doubles, where a table
// that takes the low bits of a hash would never look.
std::size_t FoldedHash(std::size_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    return hash ^ (hash >> 33);
}

// The hash of a line's ends in the order given, and of its width and name when
// `whole`: the two keys by which WriteMultiLayer leaves out a repeated line.
std::size_t LineHash(double x1, double y1, double x2, double y2, bool whole, double width, std::string_view name)
{
    std::size_t hash = whole ? std::hash<std::string_view>()(name) : 0;
    for (double value : {x1, y1, x2, y2})
        hash = HashBits(hash, NumbersKey::KeyBits(value));
    return FoldedHash(whole ? HashBits(hash, NumbersKey::KeyBits(width)) : hash);
}

bool SameValue(double a, double b)
{
    return NumbersKey::KeyBits(a) == NumbersKey::KeyBits(b);
}

bool IsArcCentre(const TPadsTrackOrArc& segment)
{
    return (segment.SegmentFlags & TPadsTrackOrArc::ArcCentreFlag) != 0;
}

}  // namespace

// The objects of one host layer, gathered before the layer is written.
struct TPadsToZorpTranslator::LayerObjects {
    std::vector<const TPADSLine*> Items;
    std::vector<TPadsText*> Texts;
    std::vector<const TPadsPour*> Pours;
    std::vector<RoutedLine> Lines;
    std::vector<TZorpArc> Arcs;

    bool Empty() const { return Items.empty() && Texts.empty() && Pours.empty() && Lines.empty() && Arcs.empty(); }
    // Empties the lists and keeps their memory.
    void Clear()
    {
        Items.clear();
        Texts.clear();
        Pours.clear();
        Lines.clear();
        Arcs.clear();
    }
};

void TPadsToZorpTranslator::WritePcbDesign()
{
    ResetIndent();
    Open("(pcbDesign \"PcbDesign_1\"");
    WritePcbDesignHeader();
    WriteLayerDefinitions();
    WriteMultiLayer();
    WriteProgramState();
    Close();
}

void TPadsToZorpTranslator::WritePcbDesignHeader()
{
    Open("(PCBDESIGNHEADER ");
    Line("(WORKSPACESIZE 60000.0mil 60000.0mil)");
    Report("Initialized maximum workspace size.", 3, 2);
    if (IsNegligible(FileStructure.OriginX) && IsNegligible(FileStructure.OriginY)) {
        Line("(GRIDDFNS )");
    } else {
        Open("(GRIDDFNS ");
        Line("(RELORIGIN " + FormatPoint(false, FileStructure.OriginX, FileStructure.OriginY) + ")");
        Line("(GRID \"100.0mil\")");
        Close();
    }
    Open("(DESIGNINFO ");
    Open("(FIELDSET \"(Default)\"");
    for (const char* field : {"Date", "Time", "Author", "Revision", "Approved By", "Checked By", "Company Name",
                              "Drawing Number", "Drawn By", "Engineer"})
        Line(std::string("(fieldDef \"") + field + "\" \"\")");
    Close();
    Close();
    for (const char* line :
         {"(solderSwell 7.5mil)", "(pasteSwell  0.0mil)", "(planeSwell 10.0mil)", "(refPointSize 100.0mil)",
          "(infoPointSize 100.0mil)", "(gluePointSize 100.0mil)", "(pickPointSize 100.0mil)",
          "(testPointSize 100.0mil)", "(refPointSizePrint 100.0mil)", "(infoPointSizePrint 100.0mil)",
          "(gluePointSizePrint 100.0mil)", "(pickPointSizePrint 100.0mil)", "(testPointSizePrint 100.0mil)"})
        Line(line);
    Close();
}

void TPadsToZorpTranslator::WriteLayerDef(int32_t number, const std::string& name, const std::string& layerType)
{
    Open("(layerDef " + Quoted(name));
    Line("(layerNum " + std::to_string(number) + ")");
    Line("(layerType " + layerType + ")");
    Line("(fieldSetRef \"(Default)\")");
    Close();
}

void TPadsToZorpTranslator::WriteLayerDefinitions()
{
    if (!FileStructure.GetLayer(1)) {
        WriteDefaultLayerDefinitions();
        return;
    }
    for (int32_t n = 1; n <= 250; ++n) {
        const TPadsLayer* layer = FileStructure.GetLayer(n);
        if (!layer)
            continue;
        const std::string name = LayerName(*layer);
        const std::string layerType = Upper(layer->LayerType);
        const std::string plane = Upper(layer->Plane);
        const bool routing = layerType == "ROUTING" || layerType == "COMPONENT";
        std::string type = "NonSignal";
        if (routing && (plane.empty() || plane == "NONE" || plane == "MIXED"))
            type = "Signal";
        else if (routing || layerType == "PLANE")
            type = "Plane";

        Open("(layerDef " + Quoted(name));
        Line("(layerNum " + std::to_string(MapLayer(n)) + ")");
        Line("(layerType " + type + ")");
        if (type == "Signal") {
            const std::string direction = Upper(layer->RoutingDirection);
            const char* bias = direction == "HORIZONTAL" ? "HorizBias" : direction == "VERTICAL" ? "VertBias" : "AutoBias";
            Line(std::string("(layerBias ") + bias + ")");
            for (const char* rule : {"PadToPadClearance", "PadToLineClearance", "LineToLineClearance",
                                     "ViaToPadClearance", "ViaToLineClearance", "ViaToViaClearance"})
                Line(std::string("(attr \"") + rule +
                     "\" \"12.0mil\" (textStyleRef \"(Default)\") (constraintUnits mil) )");
        } else if (type == "Plane") {
            for (const auto& [net, number] : FileStructure.PlaneNets) {
                if (number != n)
                    continue;
                Line("(netNameRef " + NetNameForm(net) + ")");
                break;
            }
        }
        Line("(fieldSetRef \"(Default)\")");
        Close();
        Report("Created " + type + " layer definition " + name + " from Pads layer number " + std::to_string(n) + ".", 3,
               1);
    }
    WriteLayerDef(ZorpLayer::Board, "Board", "NonSignal");
}

void TPadsToZorpTranslator::WriteDefaultLayerDefinitions()
{
    Report("Failed to find Pads layers. Creating default layer definitions.", 4, 1);
    Report("Created default layer definitions, due to lack of layer information.", 3, 1);
    const int32_t bottom = DefaultBottomLayer();
    // Every layer that the library used or the board will use gets a definition.
    int32_t highest = std::max(30, m_highestMappedLayer);
    auto note = [&](int32_t layer) {
        if (layer <= 250)
            highest = std::max(highest, layer);
    };
    for (const TPADSLine* item : FileStructure.Board.Lines) {
        for (const TPadsAbstractPolygon* piece : item->Pieces)
            note(piece->Layer);
    }
    for (const TPadsText* text : FileStructure.Board.Texts)
        note(text->Layer);
    for (const TPADSFootPrint* decal : FileStructure.Board.Decals) {
        for (const TPadsAbstractPolygon* piece : decal->Pieces)
            note(piece->Layer);
        for (const TPadsText* text : decal->Texts)
            note(text->Layer);
        for (const TPadsLabel* label : decal->Labels.Items)
            note(label->Layer);
    }
    for (const TPadsPour* pour : FileStructure.Board.Pours) {
        for (const TPadsAbstractPolygon* piece : pour->Pieces)
            note(piece->Layer);
    }
    note(FileStructure.Board.FillPieceLayer);
    for (const TPadsSignal* signal : FileStructure.Board.Signals) {
        for (const TPadsPinPairConnection* connection : signal->Connections) {
            for (const TPadsTrackOrArc& segment : connection->Segments)
                note(segment.Layer);
        }
    }
    int32_t counter = 12;
    WriteLayerDef(10, "Top Assy", "NonSignal");
    WriteLayerDef(6, "Top Silk", "NonSignal");
    WriteLayerDef(8, "Top Paste", "NonSignal");
    WriteLayerDef(4, "Top Mask", "NonSignal");
    WriteLayerDef(1, "Top", "Signal");
    for (int32_t i = 2; i < bottom; ++i)
        WriteLayerDef(counter++, "Layer_" + std::to_string(i), "Signal");
    WriteLayerDef(2, "Bottom", "Signal");
    for (int32_t i = bottom + 1; i <= highest; ++i)
        WriteLayerDef(counter++, "Layer_" + std::to_string(i), "NonSignal");
    WriteLayerDef(5, "Bot Mask", "NonSignal");
    WriteLayerDef(9, "Bot Paste", "NonSignal");
    WriteLayerDef(7, "Bot Silk", "NonSignal");
    WriteLayerDef(11, "Bot Assy", "NonSignal");
    WriteLayerDef(ZorpLayer::Board, "Board", "NonSignal");
    BottomLayer = bottom;
}

void TPadsToZorpTranslator::WriteProgramState()
{
    const bool relativeGrid = !IsNegligible(FileStructure.OriginX) || !IsNegligible(FileStructure.OriginY);
    bool disabled = false;
    for (int32_t n = 1; n <= 250; ++n) {
        const TPadsLayer* layer = FileStructure.GetLayer(n);
        if (!layer || layer->Visible == "Y" || MapLayer(n) <= 0)
            continue;
        if (!disabled) {
            Open("(PROGRAMSTATE ");
            Open("(LAYERSTATE ");
            Line("(CURRENTLAYER (LAYERNUMREF 1))");
            disabled = true;
        }
        Line("(LAYERDISABLED (LAYERNUMREF " + std::to_string(MapLayer(n)) + "))");
    }
    if (disabled)
        Close();
    else if (relativeGrid)
        Open("(PROGRAMSTATE ");
    else
        return;
    Open("(GRIDSTATE ");
    Line("(CURRENTABSGRID \"100.0mil\")");
    Line("(CURRENTRELGRID \"100.0mil\")");
    Line(std::string("(ISABSOLUTEGRID ") + (relativeGrid ? "False" : "True") + ")");
    Line("(ISDOTTEDGRID True)");
    Line("(ISVISIBLEGRID True)");
    Line("(ISPROMPTFORREL False)");
    Close();
    Line("(ECOSTATE (ECORECORDING False))");
    Close();
}

// ---------------------------------------------------------------------------------
// Multi-layer block

void TPadsToZorpTranslator::WriteMultiLayer()
{
    const TPADSPCBBoard& board = FileStructure.Board;
    // The routed segments of every layer, in signal, connection and segment order, found
    // in one walk over the signals: a layer reads only its own segments, not every
    // segment of the board once per layer. The same walk finds the vias.
    std::vector<SignalConnection> connections;
    std::unordered_map<int32_t, std::vector<SegmentPlace>> routedLayers;
    std::vector<RoutedVia> vias;
    uint32_t signalIndex = 0;
    for (const TPadsSignal* signal : board.Signals) {
        for (const TPadsPinPairConnection* connection : signal->Connections) {
            const auto at = static_cast<uint32_t>(connections.size());
            connections.push_back({connection, signal, signalIndex});
            // The corners of a connection mostly stay on one layer: its list is looked up
            // only when the layer changes.
            std::vector<SegmentPlace>* places = nullptr;
            int32_t placesLayer = 0;
            for (int index = 0; index < connection->Segments.Count(); ++index) {
                const TPadsTrackOrArc& segment = *connection->Segment(index);
                if (!places || segment.Layer != placesLayer) {
                    places = &routedLayers[segment.Layer];
                    placesLayer = segment.Layer;
                }
                places->push_back({at, static_cast<uint32_t>(index)});
                if (!segment.ViaName.empty())
                    vias.push_back({&segment, signal});
            }
        }
        ++signalIndex;
    }

    Open("(multiLayer");
    WriteVias(vias);
    WriteAllLayerKeepOuts();
    WritePatternInstances();
    Close();

    // Everything of one PADS layer is bucketed once, in list order, so that each host
    // layer reads only its own objects.
    // The reference of each signal's net as written, made when its first line is kept:
    // the lines of one layer come signal by signal, so each layer would look it up again.
    enum class FormState : uint8_t { Unknown, Written, None };
    std::vector<FormState> formStates(signalIndex, FormState::Unknown);
    std::vector<std::string> signalForms(signalIndex);
    const auto signalForm = [&](uint32_t index, std::string_view name) -> const std::string* {
        if (formStates[index] == FormState::Unknown)
            formStates[index] = !name.empty() && WrittenNetForm(name, signalForms[index]) ? FormState::Written
                                                                                           : FormState::None;
        return formStates[index] == FormState::Written ? &signalForms[index] : nullptr;
    };
    // Names of segments that do not take their signal's name from the usual chain of
    // owners, kept here for the views of the lines.
    std::deque<std::string> otherNames;
    std::unordered_map<int32_t, LayerObjects> buckets;
    for (const TPADSLine* item : board.Lines) {
        if (const TPadsAbstractPolygon* first = item->Piece(0))
            buckets[first->Layer].Items.push_back(item);
    }
    for (TPadsText* text : board.Texts)
        buckets[text->Layer].Texts.push_back(text);
    for (const TPadsPour* pour : board.Pours) {
        const TPadsAbstractPolygon* first = pour->Piece(0);
        if (first && Upper(pour->PourType) == "POUROUT")
            buckets[first->Layer].Pours.push_back(pour);
    }

    // One set of objects and line tables serves every layer in turn, so that their memory
    // is taken once.
    LayerObjects objects;
    KeptLines forward, reverse;
    for (int32_t host = 1; host <= ZorpLayer::Highest; ++host) {
        objects.Clear();
        if (host == ZorpLayer::Board) {
            CollectBoardLayerObjects(objects);
        } else {
            const int32_t padsLayer = FindPadsLayer(host);
            if (padsLayer == 0)
                continue;
            auto bucket = buckets.find(padsLayer);
            if (bucket != buckets.end()) {
                objects.Items = bucket->second.Items;
                objects.Texts = bucket->second.Texts;
                objects.Pours = bucket->second.Pours;
            }
            auto routed = routedLayers.find(padsLayer);
            if (routed != routedLayers.end()) {
                // A line is left out when a kept line has the same ends in the same order,
                // or the same ends the other way round with the same width and net (all
                // lines here are of one layer).
                const std::size_t count = routed->second.size();
                forward.Reset(count);
                reverse.Reset(count);
                objects.Lines.reserve(count);
                NumbersKeySet arcs;
                for (const SegmentPlace& place : routed->second) {
                    const auto [connection, signal, signalIndex] = connections[place.Connection];
                    const auto index = static_cast<int>(place.Index);
                    const TPadsTrackOrArc& s = *connection->Segment(index);
                    std::string_view name;
                    if (connection->Owner == signal)
                        name = signal->Name;
                    else
                        name = otherNames.emplace_back(connection->GetName());
                    name = name.substr(0, 255);
                    const TPadsTrackOrArc* next = connection->Segment(index + 1);
                    if (!IsArcCentre(s)) {
                        if (!next || IsArcCentre(*next))
                            continue;
                        const RoutedLine line{&s, next, name,
                                              connection->Owner == signal ? signalForm(signalIndex, name) : nullptr};
                        const auto sameEnds = [&](uint32_t at) {
                            const RoutedLine& kept = objects.Lines[at];
                            return SameValue(kept.X1(), line.X1()) && SameValue(kept.Y1(), line.Y1()) &&
                                   SameValue(kept.X2(), line.X2()) && SameValue(kept.Y2(), line.Y2());
                        };
                        const auto reversed = [&](uint32_t at) {
                            const RoutedLine& kept = objects.Lines[at];
                            return SameValue(kept.X1(), line.X2()) && SameValue(kept.Y1(), line.Y2()) &&
                                   SameValue(kept.X2(), line.X1()) && SameValue(kept.Y2(), line.Y1()) &&
                                   SameValue(kept.Width(), line.Width()) && kept.Name == line.Name;
                        };
                        const std::size_t ends = LineHash(line.X1(), line.Y1(), line.X2(), line.Y2(), false, 0, {});
                        const std::size_t backwards =
                            LineHash(line.X2(), line.Y2(), line.X1(), line.Y1(), true, line.Width(), line.Name);
                        if (forward.Contains(ends, sameEnds) || reverse.Contains(backwards, reversed))
                            continue;
                        const auto position = static_cast<uint32_t>(objects.Lines.size());
                        forward.Add(ends, position);
                        reverse.Add(LineHash(line.X1(), line.Y1(), line.X2(), line.Y2(), true, line.Width(), line.Name),
                                    position);
                        objects.Lines.push_back(line);
                        continue;
                    }
                    const TPadsTrackOrArc* previous = connection->Segment(index - 1);
                    if (!previous || !next)
                        continue;
                    TZorpArc arc;
                    arc.CenterX = s.X, arc.CenterY = s.Y;
                    arc.Radius = DistanceBetween(s.X, s.Y, previous->X, previous->Y);
                    double start = LineAngle(s.X, s.Y, previous->X, previous->Y);
                    double end = LineAngle(s.X, s.Y, next->X, next->Y);
                    if (s.ArcDirection == "CW")
                        std::swap(start, end);
                    arc.SweepAngle = end - start;
                    if (arc.SweepAngle <= 0)
                        arc.SweepAngle += 3600;
                    arc.StartAngle = start;
                    arc.Layer = s.Layer, arc.Width = s.Width, arc.Name = std::string(name);
                    NumbersKey key({arc.Radius, static_cast<double>(arc.Layer), arc.Width, arc.CenterX, arc.CenterY,
                                    arc.StartAngle, arc.SweepAngle},
                                   name);
                    if (!arcs.insert(std::move(key)).second)
                        continue;
                    objects.Arcs.push_back(std::move(arc));
                }
            }
        }
        WriteLayerContents(host, objects);
    }
}

void TPadsToZorpTranslator::WriteVias(const std::vector<RoutedVia>& vias)
{
    // A via is written once per signal at each place; the vias of a signal come together.
    for (auto next = vias.begin(); next != vias.end();) {
        const TPadsSignal* signal = next->Signal;
        NumbersKeySet seen;
        for (; next != vias.end() && next->Signal == signal; ++next) {
            const TPadsTrackOrArc& segment = *next->Corner;
            if (!seen.insert(NumbersKey({segment.X, segment.Y}, segment.ViaName.Text())).second)
                continue;
            // Put together in one reused string: a large board has vias by the thousand.
            std::string& text = m_lineText;
            text.assign("(via (viaStyleRef \"");
            text += ValidateName(segment.ViaName.Text());
            text += "\") ";
            AppendPoint(text, true, segment.X, segment.Y);
            text += " (NETNAMEREF ";
            text += RoutedNetForm(signal->Name);
            text += "))";
            Line(text);
        }
    }
}

void TPadsToZorpTranslator::WriteAllLayerKeepOuts()
{
    for (const TPADSLine* item : FileStructure.Board.Lines) {
        const TPadsAbstractPolygon* first = item->Piece(0);
        if (item->LineKind == PadsLineKind::Keepout && first && first->Layer == 0)
            WriteRestrictedPolygon(*item, "polyKeepOut");
    }
}

void TPadsToZorpTranslator::WritePatternInstances()
{
    const TPADSPCBBoard& board = FileStructure.Board;
    for (const TPadsPart* part : board.Parts) {
        const TPADSFootPrint* decal = board.GetPartDecal(*part);
        const TPADSPartType* partType = board.FindPartType(part->PartTypeRef);
        // A part of an unknown part type has no pattern; it was reported with the component instances.
        if (!decal || !partType || !m_writtenParts.count(part))
            continue;
        auto pattern = m_writtenPatterns.find(partType);
        if (pattern == m_writtenPatterns.end() || !pattern->second.count(decal)) {
            Report("Part " + part->Name + " is not placed: the pattern of its part type " + partType->Name +
                       " has no graphic of footprint " + decal->Name + ".",
                   5, 1);
            continue;
        }
        // Put together in one reused string: this is written once per part.
        std::string& text = m_lineText;
        text.assign("(pattern (PATTERNREF \"");
        text += PatternName(*partType);
        text += "\") (REFDESREF \"";
        text += RefDesName(*part);
        text += "\") ";
        AppendPoint(text, true, part->X, part->Y);
        text += " (rotation ";
        text += FormatAngle(part->Rotation);
        text += ") (isFlipped ";
        text += part->Mirrored ? "True" : "False";
        text += ") (isFixed ";
        text += part->Glued ? "True" : "False";
        text += ") (PATTERNGRAPHICSNAMEREF \"";
        text += GraphicName(*decal);
        text += "\")";
        Line(text);
        Line(")");
    }
}

// ---------------------------------------------------------------------------------
// Layer contents

void TPadsToZorpTranslator::CollectBoardLayerObjects(LayerObjects& objects)
{
    static constexpr const char* kWords[] = {"line", "board object", "copper object", "copper cut-out", "copper pour",
                                             "", "dimension"};
    for (const TPADSLine* item : FileStructure.Board.Lines) {
        const TPadsAbstractPolygon* first = item->Piece(0);
        if (!first || first->Layer != 0)
            continue;
        objects.Items.push_back(item);
        if (item->LineKind != PadsLineKind::Keepout && item->LineKind < std::size(kWords))
            Report(std::string("All-layer ") + kWords[item->LineKind] + "(s) moved to board layer.", 4, 1);
    }
    for (TPadsText* text : FileStructure.Board.Texts) {
        if (text->Layer != 0)
            continue;
        objects.Texts.push_back(text);
        Report("All-layer text object moved to board layer.", 4, 1);
    }
}

void TPadsToZorpTranslator::WriteLayerContents(int32_t hostLayer, const LayerObjects& objects)
{
    if (objects.Empty())
        return;
    Open("(layerContents (layerNumRef " + std::to_string(hostLayer) + ")");
    for (const TPADSLine* item : objects.Items)
        WriteDrawingItem(*item);
    for (const RoutedLine& line : objects.Lines) {
        if (line.Form)
            WriteNetLine(*line.Form, true, line.X1(), line.Y1(), line.X2(), line.Y2(), line.Width());
        else
            WriteLine(line.Name, true, line.X1(), line.Y1(), line.X2(), line.Y2(), line.Width());
    }
    for (const TZorpArc& arc : objects.Arcs)
        WriteArc(arc.Name, true, arc.CenterX, arc.CenterY, arc.Radius, arc.StartAngle, arc.SweepAngle, arc.Width);
    for (TPadsText* text : objects.Texts)
        WriteText(*text);
    for (const TPadsPour* pour : objects.Pours)
        WritePour(*pour);
    Close();
}
