/*
 * Turns rule keywords into positions in a rule's value and flag arrays, derives a rule's
 * combination code as it joins the collection, and tests whether a net class or pin pair group
 * falls under a scope. The keyword tables and the arrays they index must keep the same order.
 * Group tests look up each member's net through the board's connections, so they need the routes
 * loaded.
 */
#include "translator/PadsRules.h"

#include "translator/PadsFileStructure.h"

#include <span>

namespace {

// Ignores case and returns the first match: "via_to_via" gives 2 in the clearance table.
template <std::size_t N>
int IndexIn(const std::array<const char*, N>& keywords, std::string_view keyword)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (platform::AsciiEqualNoCase(keywords[i], keyword))
            return static_cast<int>(i);
    }
    return -1;
}

// The signal whose connection joins the two pins (either order, exact names); null when none.
const TPadsSignal* SignalJoining(const TPadsFileStructure& root, const std::string& a, const std::string& b)
{
    for (const TPadsSignal* signal : root.Board.Signals) {
        for (const TPadsPinPairConnection* c : signal->Connections) {
            if ((c->Pin1 == a && c->Pin2 == b) || (c->Pin1 == b && c->Pin2 == a))
                return signal;
        }
    }
    return nullptr;
}

// Every member pin pair that has a connection lies in a net accepted by `accepts`.
template <class Accepts>
bool MembersLieIn(const TPadsPinPairGroup& group, Accepts accepts)
{
    const TPadsFileStructure* root = GetFileStructure(&group);
    // With no root no net can be looked up, so nothing contradicts the group.
    if (!root)
        return true;
    for (const std::string& member : group.Members) {
        // "U1.3,R2.1" splits into "U1.3" and "R2.1". Without a comma, substr takes the whole text
        // as the first pin and the second stays empty.
        const std::size_t comma = member.find(',');
        const std::string first = member.substr(0, comma);
        const std::string second = comma == std::string::npos ? std::string() : member.substr(comma + 1);
        const TPadsSignal* signal = SignalJoining(*root, first, second);
        // A member that no connection joins is passed over, so a group with no connected members
        // is accepted.
        if (signal && !accepts(signal->Name))
            return false;
    }
    return true;
}

}  // namespace

int PadsRuleValueIndex(uint8_t ruleType, std::string_view keyword)
{
    switch (ruleType) {
    case PadsRuleType::Clearance:
        return IndexIn(kClearanceRuleKeywords, keyword);
    case PadsRuleType::Route:
        return IndexIn(kRouteRuleKeywords, keyword);
    case PadsRuleType::HighSpeed:
        return IndexIn(kHighSpeedRuleKeywords, keyword);
    case PadsRuleType::DifferentialPair:
        return IndexIn(kDifferentialPairKeywords, keyword);
    default:
        return -1;
    }
}

int PadsRouteFlagIndex(std::string_view keyword)
{
    return IndexIn(kRouteFlagKeywords, keyword);
}

double TPadsRule::Value(std::string_view keyword) const
{
    const int index = PadsRuleValueIndex(RuleType, keyword);
    // The longest keyword table has 38 entries, the size of Values, so an index found is in range.
    return index < 0 ? 0 : Values[static_cast<std::size_t>(index)];
}

TPadsRuleFlag TPadsRule::Flag(std::string_view keyword) const
{
    // SHIELD_NET has its own field and is not in the route flag table, so it is answered before
    // the lookup.
    if (platform::AsciiEqualNoCase(keyword, "SHIELD_NET"))
        return ShieldNet;
    const int index = PadsRouteFlagIndex(keyword);
    return index < 0 ? TPadsRuleFlag{} : RouteFlags[static_cast<std::size_t>(index)];
}

uint8_t PadsRuleCombination(const TPadsRule& rule)
{
    // Codes of the unordered pairs (low kind, high kind), kinds 0 to 4.
    static constexpr uint8_t kPairCodes[5][5] = {
        {1, 3, 5, 7, 9},
        {0, 11, 13, 17, 23},
        {0, 0, 15, 19, 25},
        {0, 0, 0, 21, 27},
        {0, 0, 0, 0, 29},
    };
    // Sorting the two kinds makes FOR and AGAINST interchangeable and keeps the lookup off the
    // zeros below the diagonal. Kinds 3 and 1 read row 1, column 3, giving 17, or 18 with a named
    // layer.
    const uint8_t a = std::min(rule.ForScope.Kind, rule.AgainstScope.Kind);
    const uint8_t b = std::max(rule.ForScope.Kind, rule.AgainstScope.Kind);
    // As b is the larger kind, this one test bounds both indexes.
    if (b > 4)
        return 0;
    const bool namedLayer = rule.LayerScope.Kind == PadsScope::Layer && !rule.LayerScope.Name.empty();
    return static_cast<uint8_t>(kPairCodes[a][b] + (namedLayer ? 1 : 0));
}

TPadsRule* TPadsRulesCollection::AddRule(std::unique_ptr<TPadsRule> rule)
{
    // Must come before the move, which empties the pointer. The scopes must already be set, since
    // the code is not derived again when they change later.
    rule->Combination = PadsRuleCombination(*rule);
    return RuleList.Add(std::move(rule));
}

bool TPadsNetClass::MatchesRuleScope(const TPadsRuleScope& scope) const
{
    if (scope.Kind == PadsScope::Default)
        return true;
    return scope.Kind == PadsScope::NetClass && Name == scope.Name;
}

bool TPadsPinPairGroup::MatchesRuleScope(const TPadsRuleScope& scope) const
{
    switch (scope.Kind) {
    case PadsScope::Default:
        return true;
    case PadsScope::NetClass: {
        // Read like the NET scope: every connected member pair lies in a net of the named class.
        const TPadsFileStructure* root = GetFileStructure(this);
        const TPadsNetClass* netClass = root ? root->Rules.NetClasses.Find(scope.Name) : nullptr;
        if (!netClass || netClass->Name != scope.Name)
            return false;
        return MembersLieIn(*this, [netClass](const std::string& net) {
            return std::find(netClass->Members.begin(), netClass->Members.end(), net) != netClass->Members.end();
        });
    }
    case PadsScope::Net:
        return MembersLieIn(*this, [&scope](const std::string& net) { return net == scope.Name; });
    case PadsScope::Group:
        return Name == scope.Name;
    default:
        return false;
    }
}
