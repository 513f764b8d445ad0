/*
 * Translates between the codes of rules and categories and their string ids and texts, using
 * constant tables only. Going from a code, it finds the run that holds the code and adds the
 * code's offset to the run's first id. Going from a text, it tries the codes from 0 upwards,
 * builds each one's text and compares, ignoring ASCII case. Two separate lists fix the row order
 * in which categories 1 to 9 and 10 to 22 are offered.
 */
#include "cmn/rules/RuleRegistry.h"

#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <array>
#include <span>

namespace {

// A run of codes whose display text id and keyword id both rise by one with the code.
struct Run {
    // Both ends belong to the run, so a single code has the same first and last code.
    int firstCode;
    int lastCode;
    int firstTextId;
    int firstKeywordId;
};

// Runs must stay in ascending order, as LastCode takes the last one for the highest code. Category
// 22 has one id for both columns, so its text and its keyword are the same string.
constexpr Run kCategories[] = {
    {0, 0, 55746, 20899},
    {1, 9, 55541, 20781},
    {10, 21, 55671, 20847},
    {22, 22, 55793, 55793},
};

// The runs cover 0 to 111 without a gap. A new run is needed wherever either id stops rising in
// step with the code. Codes 97 to 106 use the same id for text and keyword.
constexpr Run kRules[] = {
    {0, 0, 55747, 20898},    {1, 26, 55550, 20790},    {27, 28, 55734, 20816},   {29, 31, 55602, 20818},
    {32, 32, 55611, 20836},  {33, 39, 55612, 20822},   {40, 42, 55620, 20829},   {43, 43, 55623, 20837},
    {44, 44, 55625, 20832},  {45, 47, 55659, 20833},   {48, 48, 55645, 20838},   {49, 49, 55648, 20839},
    {50, 50, 55651, 20840},  {51, 52, 55657, 20841},   {53, 53, 55644, 20843},   {54, 54, 55662, 20844},
    {55, 55, 55667, 20845},  {56, 56, 55824, 20384},   {57, 57, 55684, 20860},   {58, 58, 55812, 20326},
    {59, 60, 55685, 20861},  {61, 61, 55740, 20863},   {62, 62, 55739, 20864},   {63, 88, 55687, 20865},
    {89, 89, 55813, 20327},  {90, 96, 55713, 20891},   {97, 98, 55794, 55794},   {99, 99, 55796, 55796},
    {100, 100, 55802, 55802}, {101, 105, 55797, 55797}, {106, 106, 55803, 55803}, {107, 107, 55811, 20325},
    {108, 108, 55818, 20366}, {109, 109, 55820, 20367}, {110, 111, 55825, 20386},
};

// The position in the list is the row; the code says which category stands there.
struct ListEntry {
    int code;
    int textId;
};

// The text ids repeat those that kCategories gives for the same codes, so a change there must be
// made here too. Category 0 is in neither list.
constexpr std::array<ListEntry, RuleRegistry::kListACount> kListA = {{
    {7, 55547}, {6, 55546}, {3, 55543}, {8, 55548}, {9, 55549}, {1, 55541}, {2, 55542}, {5, 55545}, {4, 55544},
}};

constexpr std::array<ListEntry, RuleRegistry::kListBCount> kListB = {{
    {10, 55671}, {16, 55677}, {11, 55672}, {17, 55678}, {12, 55673}, {13, 55674}, {14, 55675},
    {15, 55676}, {18, 55679}, {19, 55680}, {20, 55681}, {21, 55682}, {22, 55793},
}};

enum class Column { kText, kKeyword };

// The string id of a code; 0 when the code is not in the table.
int IdOf(std::span<const Run> table, int code, Column column)
{
    for (const Run& run : table) {
        if (code < run.firstCode || code > run.lastCode)
            continue;
        const int offset = code - run.firstCode;
        // Rule 30 lies in the run 29 to 31, so its offset is 1: text id 55602 + 1 = 55603, keyword
        // id 20818 + 1 = 20819.
        return (column == Column::kText ? run.firstTextId : run.firstKeywordId) + offset;
    }
    return 0;
}

// The text of a code's id; a code not in the table or an empty text is reported.
AString TextOf(std::span<const Run> table, int code, Column column)
{
    const int id = IdOf(table, code, column);
    if (!GEN_CHECK(id != 0))
        return AString();
    AString text(id);
    GEN_CHECK(!text.IsEmpty());
    return text;
}

int LastCode(std::span<const Run> table)
{
    return table.back().lastCode;
}

// The caller must go by the result, not by the code: a failed search stores 0, which is also a
// valid code. A null code pointer just asks whether the text is known. If two codes share a text,
// the lower one is found.
bool FindByText(std::span<const Run> table, Column column, const char* text, int* code)
{
    if (code)
        *code = 0;
    if (!GEN_CHECK(text && *text))
        return false;
    for (int candidate = 0; candidate <= LastCode(table); ++candidate) {
        const int id = IdOf(table, candidate, column);
        // Passes over codes that no run holds, should the table ever get a gap.
        if (id == 0)
            continue;
        if (platform::AsciiEqualNoCase(AString(id).GetString(), text)) {
            if (code)
                *code = candidate;
            return true;
        }
    }
    return false;
}

// An index outside the list gives an empty text without a report, unlike an unknown code in
// TextOf.
template <std::size_t N>
AString ListText(const std::array<ListEntry, N>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return AString();
    return AString(list[static_cast<std::size_t>(index)].textId);
}

// On failure the caller's code stays untouched, whereas FindByText sets it to 0.
template <std::size_t N>
bool ListCode(const std::array<ListEntry, N>& list, int index, int* code)
{
    if (index < 0 || index >= static_cast<int>(N) || !code)
        return false;
    *code = list[static_cast<std::size_t>(index)].code;
    return true;
}

// The inverse of ListCode: in list A, category 3 gives index 2, while category 10 gives -1.
template <std::size_t N>
int ListIndex(const std::array<ListEntry, N>& list, int code)
{
    for (std::size_t i = 0; i < N; ++i)
        if (list[i].code == code)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

namespace RuleRegistry {

AString LookupRuleText(int ruleCode)
{
    return TextOf(kRules, ruleCode, Column::kText);
}

AString LookupCategoryText(int categoryCode)
{
    return TextOf(kCategories, categoryCode, Column::kText);
}

// Gives the keyword, which FindRuleByName turns back into a code; the display text from
// LookupRuleText goes with FindRuleByText instead.
AString LookupRuleName(int ruleCode)
{
    return TextOf(kRules, ruleCode, Column::kKeyword);
}

AString LookupRuleCategory(int categoryCode)
{
    return TextOf(kCategories, categoryCode, Column::kKeyword);
}

// An unknown code is reported and gives 0, which callers must not use as a string id.
int GetRuleTextId(int ruleCode)
{
    const int id = IdOf(kRules, ruleCode, Column::kText);
    GEN_CHECK(id != 0);
    return id;
}

int GetCategoryTextId(int categoryCode)
{
    const int id = IdOf(kCategories, categoryCode, Column::kText);
    GEN_CHECK(id != 0);
    return id;
}

bool FindRuleByText(const char* text, int* code)
{
    return FindByText(kRules, Column::kText, text, code);
}

bool FindCategoryByText(const char* text, int* code)
{
    return FindByText(kCategories, Column::kText, text, code);
}

bool FindRuleByName(const char* keyword, int* code)
{
    return FindByText(kRules, Column::kKeyword, keyword, code);
}

bool FindCategoryByName(const char* keyword, int* code)
{
    return FindByText(kCategories, Column::kKeyword, keyword, code);
}

AString GetListACategoryText(int index)
{
    return ListText(kListA, index);
}

AString GetListBCategoryText(int index)
{
    return ListText(kListB, index);
}

bool GetListACategoryCode(int index, int* code)
{
    return ListCode(kListA, index, code);
}

bool GetListBCategoryCode(int index, int* code)
{
    return ListCode(kListB, index, code);
}

// Gives -1 for a category that belongs to list B, and for category 0.
int IndexInListA(int categoryCode)
{
    return ListIndex(kListA, categoryCode);
}

int IndexInListB(int categoryCode)
{
    return ListIndex(kListB, categoryCode);
}

// The code is ignored, so one outside the table gives true as well.
bool CategoryHasValue(int)
{
    return true;
}

// Only these three codes give false; the table is not consulted, so an unknown code such as 500
// gives true.
bool RuleHasValue(int ruleCode)
{
    return ruleCode != 56 && ruleCode != 110 && ruleCode != 111;
}

}  // namespace RuleRegistry
