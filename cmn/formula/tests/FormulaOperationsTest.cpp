// The production numbers of FormulaOperations.def are those the grammar's rules hand the
// parser: each row's "a op b", "a b op", "name ( a )" and "a name" rules are read out of
// Formula.y here, and every such rule of the grammar has its row.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rule {
    std::string lhs;
    std::vector<std::string> symbols;
};

std::string Joined(const Rule& rule)
{
    std::string text = rule.lhs + " :";
    for (const std::string& symbol : rule.symbols)
        text += " " + symbol;
    return text;
}

// The rules of Formula.y by the production number their action hands the parser.
std::multimap<int, Rule> GrammarRules()
{
    std::ifstream file(std::string(SUITE_SOURCE_DIR) + "/cmn/formula/Formula.y");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("\n%%");
    const std::size_t end = text.find("\n%%", start + 3);
    EXPECT_NE(start, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    const std::string rules = text.substr(start + 3, end - start - 3);
    // A rule's left side stands alone on its line; each alternative follows ":" or "|"
    // and ends in an action that names its production.
    const std::regex piece(R"(^[ \t]*([a-z_]+)[ \t]*$|[:|]([^{}:|]*)\{[^}]*R\((\d+))", std::regex::multiline);
    std::multimap<int, Rule> found;
    std::string lhs;
    for (auto it = std::sregex_iterator(rules.begin(), rules.end(), piece); it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) {
            lhs = (*it)[1];
            continue;
        }
        Rule rule{lhs, {}};
        std::istringstream words((*it)[2].str());
        for (std::string word; words >> word;) {
            // A precedence mark and the token it names are no symbols of the rule.
            if (word == "%prec")
                words >> word;
            else if (word.front() != '%')
                rule.symbols.push_back(word);
        }
        found.emplace(std::stoi((*it)[3]), rule);
    }
    return found;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The rules of the operations' rows, by production number, as the rows say they are.
std::multimap<int, Rule> RowRules()
{
    std::multimap<int, Rule> rules;
    const auto add = [&rules](int production, Rule rule) {
        if (production != 0)
            rules.emplace(production, std::move(rule));
    };
#define FORMULA_BINARY(enumerator, operation, refusal, text, token, infix, postfix, bothOrders) \
    add(infix, {"expr", {"expr", token, "expr"}});                                               \
    add(postfix, {"rpn", {"rpn", "rpn", token}});
#define FORMULA_UNARY(enumerator, operation, name, prefix, postfix) \
    add(prefix, {"expr", {Upper(name), "\"(\"", "expr", "\")\""}}); \
    add(postfix, {"rpn", {"rpn", Upper(name)}});
#include "cmn/formula/FormulaOperations.def"
    return rules;
}

// Whether a grammar rule is of a form the rows hold: an operator between or after two
// operands, or a function of one value before its bracketed argument or after it. The
// postfix "!" and "neg" have actions of their own.
bool IsOperationForm(const Rule& rule)
{
    const std::vector<std::string>& s = rule.symbols;
    if (rule.lhs == "expr" && s.size() == 3 && s[0] == "expr" && s[2] == "expr")
        return true;
    if (rule.lhs == "expr" && s.size() == 4 && s[1] == "\"(\"" && s[2] == "expr" && s[3] == "\")\"")
        return true;
    if (rule.lhs == "rpn" && s.size() == 3 && s[0] == "rpn" && s[1] == "rpn")
        return true;
    return rule.lhs == "rpn" && s.size() == 2 && s[0] == "rpn" && s[1] != "\"!\"" && s[1] != "NEG";
}

TEST(FormulaOperationsTest, EveryRowsProductionsAreTheGrammarsRulesOfItsOperation)
{
    const std::multimap<int, Rule> grammar = GrammarRules();
    ASSERT_GT(grammar.size(), 100u) << "the grammar's rules were read";
    const std::multimap<int, Rule> rows = RowRules();
    ASSERT_FALSE(rows.empty());
    for (const auto& [production, rule] : rows) {
        // Rules that share a number share the action: every one of them is this operation's.
        const auto [first, last] = grammar.equal_range(production);
        ASSERT_NE(first, last) << "production " << production << " (" << Joined(rule) << ") is no rule of Formula.y";
        for (auto it = first; it != last; ++it)
            EXPECT_EQ(Joined(it->second), Joined(rule)) << "production " << production;
    }
    // And the other way: every operation of the grammar has its row.
    for (const auto& [production, rule] : grammar) {
        if (!IsOperationForm(rule))
            continue;
        const auto [first, last] = rows.equal_range(production);
        EXPECT_NE(first, last) << "production " << production << " (" << Joined(rule)
                               << ") has no row in FormulaOperations.def";
    }
}

}  // namespace
