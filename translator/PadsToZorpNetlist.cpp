// The netlist section: component instances, nets with their rule attributes, net classes.
#include "translator/PadsToZorpTranslator.h"

#include "platform/AsciiCase.h"
#include "translator/PADSUtils.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

// The rules that reach one net (or one required class): one slot and one per-layer
// list per kind, indexed by rule type (clearance, route, high speed).
struct TPadsToZorpTranslator::RuleSlots {
    // At most one rule per kind, null when none reaches the net. Layered keeps its rules in list
    // order, because different layers can each have a rule of the same kind. The struct only
    // points at rules and never frees them.
    std::array<const TPadsRule*, 3> Slot{};
    std::array<std::vector<const TPadsRule*>, 3> Layered;

    bool Empty() const
    {
        for (int kind = 0; kind < 3; ++kind) {
            if (Slot[static_cast<std::size_t>(kind)] || !Layered[static_cast<std::size_t>(kind)].empty())
                return false;
        }
        return true;
    }
};

// Builds the look-ups that RulesNaming and WriteNetRuleAttributes read, so it has to run before
// any net or net class is written. Each run starts from cleared maps. The maps hold plain pointers
// to rules and classes, so FileStructure must keep these unchanged until the netlist is done.
void TPadsToZorpTranslator::IndexNetRules()
{
    m_rulesByNet.clear();
    for (const TPadsRule* rule : FileStructure.Rules.RuleList) {
        m_rulesByNet[rule->ForScope.Name].push_back(rule);
        // A rule is filed under both of its scope names, whatever kind of scope they are, so
        // readers must still check the kind or the combination. The test keeps a rule with two
        // equal names from being filed twice.
        if (rule->AgainstScope.Name != rule->ForScope.Name)
            m_rulesByNet[rule->AgainstScope.Name].push_back(rule);
    }
    // What FindRule finds for a net class of this design: the last usable rule of the kind,
    // default on one side, whose FOR scope is the default or the class. The last such rule
    // of the default scope and of each class name (with its place in the list), found in one
    // walk over the rules, so that many created classes do not each walk every rule.
    using Found = std::array<std::pair<std::size_t, const TPadsRule*>, 3>;
    // Every entry starts as place 0 with a null rule. Real places start at 1, so any rule found
    // beats an empty entry in the comparison further down.
    Found lastDefault{};
    std::unordered_map<std::string_view, Found> lastOfClass;
    std::size_t place = 0;
    for (const TPadsRule* rule : FileStructure.Rules.RuleList) {
        // Counted before the filter, so the place is the position in the whole list and places of
        // default and class rules can be compared with each other.
        ++place;
        const uint8_t c = rule->Combination;
        // The type test also guards the array index: each Found has just three entries.
        if (rule->RuleType >= 3 || !rule->Usable || !(c == 1 || c == 3 || c == 5 || c == 7 || c == 9))
            continue;
        if (rule->ForScope.Kind == PadsScope::Default)
            lastDefault[rule->RuleType] = {place, rule};
        else if (rule->ForScope.Kind == PadsScope::NetClass)
            lastOfClass[rule->ForScope.Name][rule->RuleType] = {place, rule};
    }
    m_createdClassesByNet.clear();
    m_createdClassRules.clear();
    for (const TPadsNetClass* netClass : FileStructure.Rules.NetClasses) {
        if (netClass->Name.find("Varnel Created NetClass") == std::string::npos)
            continue;
        // The entry is made even when the class ends up without rules, so the at() in
        // WriteNetRuleAttributes finds every class listed in m_createdClassesByNet.
        std::array<const TPadsRule*, 3>& rules = m_createdClassRules[netClass];
        // The index stands in for FindRule only for a plain TPadsNetClass of this very design. A
        // derived class or one that belongs to another file structure is asked through its own
        // FindRule.
        const bool ours = typeid(*netClass) == typeid(TPadsNetClass) && GetFileStructure(netClass) == &FileStructure;
        const auto named = lastOfClass.find(netClass->Name);
        for (uint8_t kind = 0; kind < 3; ++kind) {
            if (!ours) {
                rules[kind] = netClass->FindRule(kind);
                continue;
            }
            const auto& ofClass = named == lastOfClass.end() ? lastDefault[kind] : named->second[kind];
            // Pairs compare by place first, so the later rule wins, be it default or class. With a
            // default rule at place 4 and a class rule at place 2, the default rule is taken; with
            // no class rule of this kind, the entry is {0, null} and the default wins as well.
            rules[kind] = std::max(lastDefault[kind], ofClass).second;
        }
        for (const std::string& name : netClass->Members) {
            std::vector<const TPadsNetClass*>& classes = m_createdClassesByNet[Folded(name)];
            // The members of one class are handled in one run, so looking at the last entry is
            // enough to catch a net that the class lists twice. The classes of a net stay in list
            // order, which later decides which of them wins.
            if (classes.empty() || classes.back() != netClass)
                classes.push_back(netClass);
        }
    }
}

// The name must match the rule's spelling exactly, as the keys are not folded. A net without rules
// gets a shared empty list. The reference is good until IndexNetRules runs again.
const std::vector<const TPadsRule*>& TPadsToZorpTranslator::RulesNaming(const std::string& net) const
{
    static const std::vector<const TPadsRule*> kNone;
    const auto found = m_rulesByNet.find(net);
    return found == m_rulesByNet.end() ? kNone : found->second;
}

// The order matters: the rule index comes first, and the component instances come before the nets,
// because WriteNet resolves each pin through the designators recorded while the instances are
// written. PrepareNames and the recording of written component definitions must already have
// happened.
void TPadsToZorpTranslator::WriteNetlist()
{
    IndexNetRules();
    ResetIndent();
    Open("(netlist \"Netlist_1\"");
    WriteGlobalAttributes();
    WriteComponentInstances();
    WriteNets();
    WriteNetClasses();
    Close();
}

void TPadsToZorpTranslator::WriteAttr(const char* name, const std::string& value)
{
    Line(std::string("(attr \"") + name + "\" " + Quoted(value) + " (textStyleRef \"(Default)\"))");
}

// A null rule writes nothing, so callers can pass an empty slot or a FindRule result unchecked.
// The callers set the rule units with a ZorpOutputUnitScope before any value is formatted.
void TPadsToZorpTranslator::WriteClearanceAttributes(const TPadsRule* rule)
{
    if (!rule)
        return;
    // Left is the attribute written, right the PADS value it is read from. The two do not always
    // name the objects in the same order: PAD_TO_VIA becomes ViaToPadClearance.
    static constexpr std::pair<const char*, const char*> kAttributes[] = {
        {"LineToLineClearance", "TRACK_TO_TRACK"}, {"ViaToLineClearance", "VIA_TO_TRACK"},
        {"ViaToViaClearance", "VIA_TO_VIA"},       {"PadToLineClearance", "PAD_TO_TRACK"},
        {"ViaToPadClearance", "PAD_TO_VIA"},       {"PadToPadClearance", "PAD_TO_PAD"},
        {"Width", "MIN_TRACK_WIDTH"}};
    for (const auto& [attribute, value] : kAttributes)
        WriteAttr(attribute, FormatValue(true, rule->Value(value)));
}

void TPadsToZorpTranslator::WriteLengthAttributes(const TPadsRule* rule)
{
    if (!rule)
        return;
    WriteAttr("MaxNetLength", FormatValue(true, rule->Value("MAX_LENGTH")));
    WriteAttr("MinNetLength", FormatValue(true, rule->Value("MIN_LENGTH")));
}

void TPadsToZorpTranslator::WriteRouteAttributes(const TPadsRule* rule)
{
    if (!rule)
        return;
    const TPadsRuleFlag autoRoute = rule->Flag("AUTO_ROUTE");
    const TPadsRuleFlag ripup = rule->Flag("RIPUP");
    // The sense is turned round here: only a marked AUTO_ROUTE of 'Y' gives NoAutoRoute "False". A
    // flag that is not marked counts as no, so such a rule yields NoAutoRoute "True" and Ripup
    // "False".
    WriteAttr("NoAutoRoute", (autoRoute.Marked && autoRoute.Value == 'Y') ? "False" : "True");
    WriteAttr("Ripup", (ripup.Marked && ripup.Value == 'Y') ? "True" : "False");
}

void TPadsToZorpTranslator::WriteRuleSlots(const RuleSlots& slots)
{
    WriteClearanceAttributes(slots.Slot[PadsRuleType::Clearance]);
    WriteLengthAttributes(slots.Slot[PadsRuleType::HighSpeed]);
    WriteRouteAttributes(slots.Slot[PadsRuleType::Route]);
    WriteLayerRuleAttributes(slots);
}

void TPadsToZorpTranslator::WriteLayerRuleAttributes(const RuleSlots& slots)
{
    const auto& layered = slots.Layered;
    if (layered[0].empty() && layered[1].empty() && layered[2].empty())
        return;
    static constexpr uint8_t kOrder[] = {PadsRuleType::Clearance, PadsRuleType::Route, PadsRuleType::HighSpeed};
    // Walking the layers rather than the rules puts the blocks in layer number order and gathers
    // the rules of all three kinds for a layer into one block. A rule whose layer is not in the
    // design, or is numbered outside 1 to 250, is not written.
    for (int32_t number = 1; number <= 250; ++number) {
        const TPadsLayer* layer = FileStructure.GetLayer(number);
        if (!layer)
            continue;
        // A layer-scoped rule names its layer by number.
        const std::string scope = std::to_string(number);
        bool opened = false;
        for (uint8_t kind : kOrder) {
            for (const TPadsRule* rule : layered[kind]) {
                if (rule->LayerScope.Name != scope)
                    continue;
                // The block is opened at the first matching rule, so a layer without rules leaves
                // no empty block behind.
                if (!opened)
                    Open("(layerAttrs " + Quoted(LayerName(*layer)));
                opened = true;
                if (kind == PadsRuleType::Clearance)
                    WriteClearanceAttributes(rule);
                else if (kind == PadsRuleType::Route)
                    WriteRouteAttributes(rule);
                else
                    WriteLengthAttributes(rule);
            }
        }
        if (opened)
            Close();
    }
}

void TPadsToZorpTranslator::WriteGlobalAttributes()
{
    ZorpOutputUnitScope unitScope(*this, FileStructure.RulesUnits);
    Open("(GLOBALATTRS ");
    for (const TPadsRule* rule : FileStructure.Rules.RuleList) {
        // Just the rules of combination 1 go into the global block. Two of the same kind are both
        // written, in list order.
        if (rule->Combination != 1)
            continue;
        if (rule->RuleType == PadsRuleType::Clearance)
            WriteClearanceAttributes(rule);
        else if (rule->RuleType == PadsRuleType::Route)
            WriteRouteAttributes(rule);
        else if (rule->RuleType == PadsRuleType::HighSpeed)
            WriteLengthAttributes(rule);
    }
    Close();
}

void TPadsToZorpTranslator::WriteComponentInstances()
{
    const TPADSPCBBoard& board = FileStructure.Board;
    for (int index = 0; index < board.Parts.Count(); ++index) {
        const TPadsPart* part = board.Parts.Objects(index);
        // A pin finds its part by the name the part is listed under, as the design's look-up
        // by name does: the first part listed under a name, whether it is written or not.
        const bool firstOfName = m_partNames.Insert(board.Parts.Names(index));
        // m_writtenRefDes runs parallel to m_partNames: WrittenRefDes uses the index of a name in
        // one to read the other. The null entry is therefore added before the part can be
        // discarded, and it stays null if it is, so pins on that part are reported instead of
        // written.
        if (firstOfName)
            m_writtenRefDes.push_back(nullptr);
        const TPADSPartType* partType = board.FindPartType(part->PartTypeRef);
        if (!partType) {
            // Without a part type there is no component definition to refer to.
            Report("Part " + part->Name + " of unknown part type " + part->PartTypeRef + " discarded.", 5, 1);
            continue;
        }
        if (!m_writtenCompDefs.count(partType)) {
            Report("Part " + part->Name + " discarded: its part type " + partType->Name +
                       " has no component definition (no footprint could be found for it).",
                   5, 1);
            continue;
        }
        const std::string& refDes = RefDesName(*part);
        Open("(COMPINST " + Quoted(refDes));
        m_writtenParts.insert(part);
        // Nothing has been added since this part's own entry, so back() is that entry. A later
        // part listed under the same name still gets its instance, but pins keep going to the
        // first. The address of the stored name is kept, so m_refDesNames must not change until
        // the nets are written.
        if (firstOfName)
            m_writtenRefDes.back() = &refDes;
        const std::string c = PatternName(*partType);
        Line("(compRef " + Quoted(c) + ")");
        Line("(originalName " + Quoted(c) + ")");
        Close();
        Report("Created component instance from part " + part->Name + " using component definition " + c + ".", 3, 2);
    }
}

void TPadsToZorpTranslator::WriteNets()
{
    for (const TPadsSignal* signal : FileStructure.Board.Signals)
        WriteNet(*signal);
    // These were collected by PrepareNames, which also gave them their written names.
    for (const std::string& name : m_netsWithoutSignal) {
        Open("(NET " + Quoted(NetName(name)));
        Close();
        Report("Created net " + name + " without pins.", 3, 2);
    }
}

void TPadsToZorpTranslator::WriteNet(const TPadsSignal& signal)
{
    Open("(NET " + Quoted(NetName(signal.Name)));
    // Each pin is written once, or reported once when it names no part. Emptying a set
    // costs as many buckets as its largest net ever needed: after a large net the set
    // starts afresh, so that the small nets after it do not pay for it each.
    if (m_netPins.bucket_count() > 4 * m_netPins.size() + 64)
        m_netPins = decltype(m_netPins)();
    else
        m_netPins.clear();
    std::size_t nodes = 0;
    auto writeNode = [&](const std::string& pin) {
        if (!m_netPins.insert(pin).second)
            return;
        // The pin is split at its first dot: "U1.3" gives part "U1" and pin "3", and "U1.A.2"
        // gives pin "A.2". Without a dot the whole text is taken as the part name and the pin name
        // is empty.
        const std::size_t dot = pin.find('.');
        const std::string* refDes = WrittenRefDes(std::string_view(pin).substr(0, dot));
        if (!refDes) {
            Report("Net " + signal.Name + ": pin " + pin + " names no part of the design file; the connection is left out.",
                   5, 1);
            return;
        }
        ++nodes;
        const std::string name = dot == std::string::npos ? std::string() : pin.substr(dot + 1);
        // Put together in one reused string: this is written once per pin of the design.
        std::string& text = m_lineText;
        text.assign("(node \"");
        text += *refDes;
        text += "\" \"";
        text += ValidateName(name);
        text += "\")";
        Line(text);
    };
    // Neighbouring connections usually share a pin, and the set in writeNode drops the repeat: A-B
    // followed by B-C gives three nodes, not four.
    for (const TPadsPinPairConnection* connection : signal.Connections) {
        writeNode(connection->Pin1);
        writeNode(connection->Pin2);
    }
    WriteNetRuleAttributes(signal.Name);
    Close();
    Report("Created net from signal " + signal.Name + " connecting " + std::to_string(nodes) + " nodes.", 3, 2);
}

// Each kind of rule is settled separately. The net's own rule of combination 5 comes first, then
// the created classes the net belongs to, in list order. A net with its own clearance rule can so
// still take its route rule from a class. Layer rules come from the net alone.
void TPadsToZorpTranslator::WriteNetRuleAttributes(const std::string& net)
{
    ZorpOutputUnitScope unitScope(*this, FileStructure.RulesUnits);
    RuleSlots slots;
    for (const TPadsRule* rule : RulesNaming(net)) {
        // RulesNaming goes by name only, so a rule for a class that happens to share the net's
        // name has to be sorted out here. The type test keeps the index inside the three slots.
        if (rule->ForScope.Kind != PadsScope::Net || rule->RuleType > PadsRuleType::HighSpeed)
            continue;
        if (rule->Combination == 5 && !slots.Slot[rule->RuleType])
            slots.Slot[rule->RuleType] = rule;
        else if (rule->Combination == 6)
            slots.Layered[rule->RuleType].push_back(rule);
    }
    static const std::vector<const TPadsNetClass*> kNoClasses;
    const auto created = m_createdClassesByNet.find(Folded(net));
    for (const TPadsNetClass* netClass : created == m_createdClassesByNet.end() ? kNoClasses : created->second) {
        const std::array<const TPadsRule*, 3>& rules = m_createdClassRules.at(netClass);
        for (uint8_t kind = 0; kind < 3; ++kind) {
            if (!slots.Slot[kind])
                slots.Slot[kind] = rules[kind];
        }
    }
    if (!slots.Empty())
        WriteRuleSlots(slots);
}

void TPadsToZorpTranslator::WriteNetClasses()
{
    for (const TPadsNetClass* netClass : FileStructure.Rules.NetClasses)
        WriteNetClass(*netClass);
    WriteRequiredNetClasses();
}

void TPadsToZorpTranslator::WriteNetClass(const TPadsNetClass& netClass)
{
    if (netClass.Members.empty()) {
        Report("Ignored net class " + netClass.Name + " (contains no net members).", 4, 1);
        return;
    }
    if (Folded(netClass.Name).find("varnel created netclass") != std::string::npos)
        return;
    ZorpOutputUnitScope unitScope(*this, FileStructure.RulesUnits);
    Open("(NETCLASS " + Quoted(ValidateName(netClass.Name)));
    for (const std::string& member : netClass.Members) {
        // An empty written name means PrepareNames never met this net, so no NET block exists that
        // the reference could point to.
        if (NetName(member).empty())
            Report("Net class " + netClass.Name + " names net " + member + ", which the PADS file does not define; the member is left out.", 4, 1);
        else
            Line("(NETNAMEREF " + NetNameForm(member) + ")");
    }
    WriteClearanceAttributes(netClass.FindRule(PadsRuleType::Clearance));
    WriteLengthAttributes(netClass.FindRule(PadsRuleType::HighSpeed));
    WriteRouteAttributes(netClass.FindRule(PadsRuleType::Route));
    Close();
    Report("Created net class " + netClass.Name + " of " + std::to_string(netClass.Members.size()) + " net members.",
           3, 2);
}

// Rules between two nets have no place in a single NET block, so both nets are put into a numbered
// class that carries the rules. The number goes up only when a class is written, so the names run
// on without gaps.
void TPadsToZorpTranslator::WriteRequiredNetClasses()
{
    std::unordered_set<std::string> done;
    int counter = 1;
    for (const TPadsSignal* signal : FileStructure.Board.Signals) {
        if (done.count(Folded(signal->Name)))
            continue;
        RuleSlots slots;
        const TPadsRule* pairRule = nullptr;
        for (const TPadsRule* rule : RulesNaming(signal->Name)) {
            if (rule->RuleType > PadsRuleType::HighSpeed)
                continue;
            if (rule->Combination == 15)
                slots.Slot[rule->RuleType] = rule;
            else if (rule->Combination == 16)
                slots.Layered[rule->RuleType].push_back(rule);
            else
                continue;
            pairRule = rule;
        }
        if (!pairRule)
            continue;
        ZorpOutputUnitScope unitScope(*this, FileStructure.RulesUnits);
        const std::string name = "TirvoNetClass" + std::to_string(counter);
        Open("(NETCLASS  " + Quoted(name));
        for (const std::string* net : {&pairRule->ForScope.Name, &pairRule->AgainstScope.Name}) {
            if (NetName(*net).empty())
                Report("Rule between nets names net " + *net + ", which the PADS file does not define; it is left out of " + name + ".", 4, 1);
            else
                Line("(NETNAMEREF " + NetNameForm(*net) + ")");
        }
        WriteRuleSlots(slots);
        Close();
        ++counter;
        // Both nets are marked, because the same rule is filed under each name. For a rule between
        // A and B the class is written when A's turn comes, and B is then skipped instead of
        // producing a second class.
        done.insert(Folded(pairRule->ForScope.Name));
        done.insert(Folded(pairRule->AgainstScope.Name));
        Report("Created Zorp required net class " + name + ", due to conditional rules between nets.", 3, 2);
    }
}
