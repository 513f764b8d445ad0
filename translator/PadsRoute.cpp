/*
 * Tests whether a rule scope covers a net or one of its pin pairs, and fills and prints the two
 * small text holders of a routed corner. Both scope tests leave the net class case to one helper,
 * which goes from the item to the design's root to find the class. An item without a root
 * therefore matches no class scope.
 */
#include "translator/PadsRoute.h"

#include "translator/PadsFileStructure.h"

#include <ostream>

TPadsArcDirection& TPadsArcDirection::operator=(std::string_view text)
{
    const bool direction = platform::AsciiEqualNoCase(text, "CW") || platform::AsciiEqualNoCase(text, "CCW");
    // This length limits the copy below to three characters, all that m_text holds; no terminator
    // is needed because View passes the length. Any other text gives 0, which also clears an
    // earlier direction.
    m_length = direction ? static_cast<uint8_t>(text.size()) : 0;
    for (std::size_t i = 0; i < m_length; ++i)
        m_text[i] = text[i];
    return *this;
}

std::ostream& operator<<(std::ostream& out, const TPadsArcDirection& direction)
{
    return out << direction.View();
}

const std::string& TPadsViaName::Text() const
{
    // Gives a null spelling something to refer to that outlives the call.
    static const std::string kNone;
    return m_spelling ? *m_spelling : kNone;
}

std::ostream& operator<<(std::ostream& out, const TPadsViaName& name)
{
    return out << name.Text();
}

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool ClassListsNet(const TPADSItem& item, const std::string& className, const std::string& net)
{
    const TPadsFileStructure* root = GetFileStructure(&item);
    const TPadsNetClass* netClass = root ? root->Rules.NetClasses.Find(className) : nullptr;
    // The class found must carry exactly the requested name, so a spelling that differs only in
    // case is refused.
    if (!netClass || netClass->Name != className)
        return false;
    for (const std::string& member : netClass->Members) {
        if (member == net)
            return true;
    }
    return false;
}

}  // namespace

bool TPadsSignal::MatchesRuleScope(const TPadsRuleScope& scope) const
{
    switch (scope.Kind) {
    case PadsScope::Default:
        return true;
    case PadsScope::NetClass:
        return ClassListsNet(*this, scope.Name, Name);
    case PadsScope::Net:
        return Name == scope.Name;
    default:
        return false;
    }
}

bool TPadsPinPairConnection::MatchesRuleScope(const TPadsRuleScope& scope) const
{
    // The net name comes from the owner; without one it is empty.
    const std::string signal = GetName();
    switch (scope.Kind) {
    case PadsScope::Default:
        return true;
    case PadsScope::NetClass:
        return ClassListsNet(*this, scope.Name, signal);
    case PadsScope::Net:
        return signal == scope.Name;
    case PadsScope::Group: {
        const TPadsFileStructure* root = GetFileStructure(this);
        const TPadsPinPairGroup* group = root ? root->Rules.Groups.Find(scope.Name) : nullptr;
        if (!group || group->Name != scope.Name)
            return false;
        for (const std::string& member : group->Members) {
            if (Contains(member, Pin1) && Contains(member, Pin2))
                return true;
        }
        return false;
    }
    case PadsScope::Connection:
        return Contains(scope.Name, Pin1) && Contains(scope.Name, Pin2);
    default:
        return false;
    }
}
