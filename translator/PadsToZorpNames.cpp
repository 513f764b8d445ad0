// The names the design file gives to nets, designators, patterns and pattern graphics.
// Each is decided once, before anything is written, so that every reference to a name
// is written exactly as its definition, and two PADS names that the name form would
// make equal stay apart.
#include "translator/PadsToZorpTranslator.h"

#include "platform/AsciiCase.h"
#include "translator/PADSUtils.h"

namespace {

constexpr std::size_t kMaxPatternName = 30;

}  // namespace

std::string TPadsToZorpTranslator::UniqueName(NameSpace& space, const std::string& original, std::string form,
                                              const char* kind, std::size_t maxLength)
{
    std::string key = Folded(form);
    auto taken = space.Owners.find(key);
    if (taken == space.Owners.end()) {
        space.Owners.emplace(std::move(key), original);
        return form;
    }
    // The name form made two names equal: the later one gets the first number from 2 on
    // whose name is free. The numbers an earlier clash of the same form passed stay taken.
    int& next = space.NextNumber.try_emplace(key, 2).first->second;
    std::string unique;
    for (int n = next;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        std::string base = form;
        if (base.size() + suffix.size() > maxLength)
            base = base.substr(0, maxLength > suffix.size() ? maxLength - suffix.size() : 0);
        while (!base.empty() && base.back() == '\\')
            base.pop_back();
        unique = base + suffix;
        if (!space.Owners.count(Folded(unique))) {
            next = n + 1;
            break;
        }
    }
    Report(std::string(kind) + " names " + taken->second + " and " + original + " are both written as " + form +
               "; " + original + " is written as " + unique + ".",
           4, 1);
    space.Owners.emplace(Folded(unique), original);
    return unique;
}

void TPadsToZorpTranslator::PrepareNames()
{
    const TPADSPCBBoard& board = FileStructure.Board;

    // Nets: every signal, then every net that copper, pours or planes name without a
    // signal of its own; those are defined as nets without pins.
    for (const TPadsSignal* signal : board.Signals) {
        if (m_netKeys.Insert(signal->Name))
            m_netNames.push_back(UniqueName(m_netSpace, signal->Name, ValidateName(signal->Name), "Net", 255));
    }
    auto noteNet = [&](const std::string& name, const char* user) {
        if (name.empty() || !m_netKeys.Insert(name))
            return;
        m_netNames.push_back(UniqueName(m_netSpace, name, ValidateName(name), "Net", 255));
        m_netsWithoutSignal.push_back(name);
        Report(std::string(user) + " names net " + name +
                   ", which has no *SIGNAL* in the PADS file; it is written as a net without pins.",
               4, 1);
    };
    for (const TPADSLine* item : board.Lines)
        noteNet(item->SignalName, "Copper");
    // Only pour outlines are written; thermals and hatch records name no net of their own.
    for (const TPadsPour* pour : board.Pours) {
        if (pour->Piece(0) && platform::AsciiEqualNoCase(pour->PourType, "POUROUT"))
            noteNet(pour->SignalName, "A copper pour");
    }
    // A layer names its plane net when it is written as a plane (the first net given for it).
    std::unordered_set<int32_t> planeLayers;
    for (const auto& [net, number] : FileStructure.PlaneNets) {
        const TPadsLayer* layer = FileStructure.GetLayer(number);
        if (!layer || !planeLayers.insert(number).second)
            continue;
        const std::string type = Folded(layer->LayerType);
        const std::string plane = Folded(layer->Plane);
        const bool routing = type == "routing" || type == "component";
        const bool signal = routing && (plane.empty() || plane == "none" || plane == "mixed");
        if (!signal && (routing || type == "plane") && FileStructure.GetLayer(1))
            noteNet(net, "A plane layer");
    }

    // Patterns and their component definitions, by part type.
    for (const TPADSPartType* partType : board.PartTypes) {
        m_patternNames.emplace(partType, UniqueName(m_patternSpace, partType->Name, ValidatePatternName(partType->Name),
                                                    "Pattern", kMaxPatternName));
    }
    // Pattern graphics, by decal.
    for (const TPADSFootPrint* decal : board.Decals) {
        m_graphicNames.emplace(decal, UniqueName(m_graphicSpace, decal->Name, ValidatePatternName(decal->Name),
                                                 "Pattern graphic", kMaxPatternName));
    }

    // Reference designators: dashes become "_", then the pattern name form, the form the
    // pattern instances need.
    for (const TPadsPart* part : board.Parts) {
        std::string refDes = part->Name.substr(0, 255);
        ReplaceDashes(refDes);
        if (refDes != part->Name)
            Report("Refdes " + part->Name + " has been changed to " + refDes + ", to remove dashes.", 4, 1);
        m_refDesNames.emplace(part, UniqueName(m_refDesSpace, part->Name, ValidatePatternName(refDes),
                                               "Reference designator", kMaxPatternName));
    }
}

const std::string& TPadsToZorpTranslator::NetName(std::string_view padsName) const
{
    static const std::string kNone;
    const std::size_t at = m_netKeys.IndexOf(padsName);
    return at == PadsNameSet::npos ? kNone : m_netNames[at];
}

std::string TPadsToZorpTranslator::PatternName(const TPADSPartType& partType)
{
    auto it = m_patternNames.find(&partType);
    return it != m_patternNames.end() ? it->second : ValidatePatternName(partType.Name);
}

std::string TPadsToZorpTranslator::GraphicName(const TPADSFootPrint& decal)
{
    auto it = m_graphicNames.find(&decal);
    return it != m_graphicNames.end() ? it->second : ValidatePatternName(decal.Name);
}

const std::string& TPadsToZorpTranslator::RefDesName(const TPadsPart& part) const
{
    static const std::string kNone;
    auto it = m_refDesNames.find(&part);
    return it == m_refDesNames.end() ? kNone : it->second;
}

const std::string* TPadsToZorpTranslator::WrittenRefDes(std::string_view refName) const
{
    const std::size_t at = m_partNames.IndexOf(refName);
    return at == PadsNameSet::npos ? nullptr : m_writtenRefDes[at];
}
