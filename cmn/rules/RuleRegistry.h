#pragma once

#include "cmn/core/AString.h"

// The rule registry: every rule-check category and rule, by code, with its display text
// and its keyword in the ASCII design file (both string ids), and the two ordered
// category lists the error finder offers. Codes not in the tables are reported and give
// an empty text or the id 0.
namespace RuleRegistry {

inline constexpr int kCategoryCount = 23;
inline constexpr int kRuleCount = 112;
inline constexpr int kListACount = 9;
inline constexpr int kListBCount = 13;

AString LookupRuleText(int ruleCode);
AString LookupCategoryText(int categoryCode);
// The ASCII keywords.
AString LookupRuleName(int ruleCode);
AString LookupRuleCategory(int categoryCode);

int GetRuleTextId(int ruleCode);
int GetCategoryTextId(int categoryCode);

// The first entry whose display text (or keyword) equals `text` ignoring case; `code` is
// 0 when there is none. The text must be non-empty (reported).
bool FindRuleByText(const char* text, int* code);
bool FindCategoryByText(const char* text, int* code);
bool FindRuleByName(const char* keyword, int* code);
bool FindCategoryByName(const char* keyword, int* code);

// The category lists in their display order; an index outside the list gives an empty
// text or false.
AString GetListACategoryText(int index);
AString GetListBCategoryText(int index);
bool GetListACategoryCode(int index, int* code);
bool GetListBCategoryCode(int index, int* code);
// The position of a category code in the list, -1 when absent.
int IndexInListA(int categoryCode);
int IndexInListB(int categoryCode);

bool CategoryHasValue(int categoryCode);
// False for the rules that carry no value (56, 110, 111).
bool RuleHasValue(int ruleCode);

}  // namespace RuleRegistry
