#pragma once

#include "translator/PadsItem.h"

#include <array>
#include <bitset>

namespace PadsRuleType {
constexpr uint8_t Clearance = 0;
constexpr uint8_t Route = 1;
constexpr uint8_t HighSpeed = 2;
constexpr uint8_t DifferentialPair = 3;
}  // namespace PadsRuleType

// Value keywords of each rule type, in the order of the rule's Values block.
inline constexpr std::array<const char*, 38> kClearanceRuleKeywords = {
    "TRACK_TO_TRACK", "VIA_TO_TRACK", "VIA_TO_VIA", "PAD_TO_TRACK", "PAD_TO_VIA", "PAD_TO_PAD",
    "SMD_TO_TRACK", "SMD_TO_VIA", "SMD_TO_PAD", "SMD_TO_SMD", "COPPER_TO_TRACK", "COPPER_TO_VIA",
    "COPPER_TO_PAD", "COPPER_TO_SMD", "TEXT_TO_TRACK", "TEXT_TO_VIA", "TEXT_TO_PAD", "TEXT_TO_SMD",
    "OUTLINE_TO_TRACK", "OUTLINE_TO_VIA", "OUTLINE_TO_PAD", "OUTLINE_TO_SMD", "OUTLINE_TO_COPPER",
    "DRILL_TO_TRACK", "DRILL_TO_VIA", "DRILL_TO_PAD", "DRILL_TO_SMD", "DRILL_TO_COPPER",
    "SAME_NET_SMD_TO_VIA", "SAME_NET_SMD_TO_CRN", "SAME_NET_VIA_TO_VIA", "SAME_NET_PAD_TO_CRN",
    "SAME_NET_TRACK_TO_CRN", "MIN_TRACK_WIDTH", "REC_TRACK_WIDTH", "MAX_TRACK_WIDTH", "DRILL_TO_DRILL",
    "BODY_TO_BODY"};
// A route rule keeps these two integers as Values 0 and 1.
inline constexpr std::array<const char*, 2> kRouteRuleKeywords = {"LENGTH_MINIMIZATION_TYPE", "ROUTE_PRIORITY"};
inline constexpr std::array<const char*, 9> kRouteFlagKeywords = {
    "COPPER_SHARE", "VIA_SHARE", "TRACE_SHARE", "PIN_SHARE", "SMD_SHARE", "AUTO_ROUTE", "RIPUP", "SHOVE",
    "SHOVE_PROTECTED"};
inline constexpr std::array<const char*, 15> kHighSpeedRuleKeywords = {
    "MIN_LENGTH", "MAX_LENGTH", "STUB_LENGTH", "PARALLEL_LENGTH", "PARALLEL_GAP", "TANDEM_LENGTH", "TANDEM_GAP",
    "MIN_DELAY", "MAX_DELAY", "MIN_CAPACITANCE", "MAX_CAPACITANCE", "MIN_IMPEDANCE", "MAX_IMPEDANCE",
    "SHIELD_GAP", "MATCH_LENGTH_TOLERANCE"};
// A differential pair keeps MAX_OBSTACLE_NUMBER as Value 4.
inline constexpr std::array<const char*, 5> kDifferentialPairKeywords = {
    "MIN_LENGTH", "MAX_LENGTH", "GAP", "MAX_OBSTACLE_SIZE", "MAX_OBSTACLE_NUMBER"};

// A one-character rule flag and whether its keyword was met.
struct TPadsRuleFlag {
    bool Marked = false;
    char Value = 0;
};

class TPadsNetClass : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    bool MatchesRuleScope(const TPadsRuleScope& scope) const override;

    std::vector<std::string> Members;  // net names
};

class TPadsPinPairGroup : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    bool MatchesRuleScope(const TPadsRuleScope& scope) const override;

    std::vector<std::string> Members;  // pin pairs, the two pin names joined by ","
};

class TPadsRule : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    // The value named `keyword` for this rule's type; 0 when the type has no such value.
    double Value(std::string_view keyword) const;
    // The route flag (or SHIELD_NET) named `keyword`; unmarked when not met.
    TPadsRuleFlag Flag(std::string_view keyword) const;

    uint8_t Combination = 0;
    uint8_t RuleType = PadsRuleType::Clearance;
    TPadsRuleScope ForScope;
    TPadsRuleScope AgainstScope;
    TPadsRuleScope LayerScope;
    std::array<double, 38> Values{};
    bool Usable = false;
    std::array<TPadsRuleFlag, 9> RouteFlags{};  // in kRouteFlagKeywords order
    TPadsRuleFlag ShieldNet;
    std::bitset<256> ValidLayers;
};

// The index of `keyword` in the value block of `ruleType`; -1 when it names none.
int PadsRuleValueIndex(uint8_t ruleType, std::string_view keyword);
// The index of a route flag keyword; -1 when it names none.
int PadsRouteFlagIndex(std::string_view keyword);

// The scope combination code of a rule: odd codes per unordered pair of FOR and
// AGAINST kinds, +1 with a named layer; 0 for kinds above 4.
uint8_t PadsRuleCombination(const TPadsRule& rule);

using TRulesList = TList_AutoDestructItems<TPadsRule>;

class TPadsRulesCollection : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    // Derives the rule's Combination and appends it to RuleList.
    TPadsRule* AddRule(std::unique_ptr<TPadsRule> rule);

    TStringList_AutoDestructObjects<TPadsNetClass> NetClasses;
    TStringList_AutoDestructObjects<TPadsPinPairGroup> Groups;
    TRulesList RuleList;
    // Each valid via type with the route rule that named it, in reading order.
    std::vector<std::pair<std::string, TPadsRule*>> ViaTypes;
};
