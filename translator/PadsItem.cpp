#include "translator/PadsItem.h"

#include "translator/PadsFileStructure.h"

#include <typeinfo>

TPadsFileStructure* GetFileStructure(const TPADSItem* item)
{
    for (const TPADSItem* at = item; at; at = at->GetOwner()) {
        if (auto* root = dynamic_cast<const TPadsFileStructure*>(at))
            return const_cast<TPadsFileStructure*>(root);
    }
    return nullptr;
}

bool TPADSItem::MatchesRuleScope(const TPadsRuleScope&) const
{
    return false;
}

TPadsRule* TPADSItem::FindRule(uint8_t ruleType) const
{
    if (typeid(*this) == typeid(TPADSItem))
        return nullptr;
    const TPadsFileStructure* root = GetFileStructure(this);
    if (!root)
        return nullptr;
    const TRulesList& rules = root->Rules.RuleList;
    for (int i = rules.Count() - 1; i >= 0; --i) {
        TPadsRule* rule = rules.Items(i);
        const bool defaultOnOneSide = rule->Combination == 1 || rule->Combination == 3 || rule->Combination == 5 ||
                                      rule->Combination == 7 || rule->Combination == 9;
        if (rule->RuleType == ruleType && rule->Usable && defaultOnOneSide && MatchesRuleScope(rule->ForScope))
            return rule;
    }
    return nullptr;
}
