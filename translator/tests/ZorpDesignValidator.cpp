/*
 * Checks the text of a design file for broken structure and for references that lead nowhere, and
 * returns the problems as readable lines, with an empty list meaning none were found. The text is
 * parsed into a tree of parenthesised forms, which is then walked twice: the first walk gathers
 * the defined names and reports duplicates, the second looks up the references. The first walk
 * must finish before the second starts, because a reference may stand ahead of its definition. All
 * steps append to one problem list and carry on after a fault, so one run can report several.
 */
#include "translator/tests/ZorpDesignValidator.h"

#include <map>
#include <memory>
#include <set>

namespace testsupport {
namespace {

// Values and children are kept in separate lists, so their order relative to each other is lost.
// Line is where the opening parenthesis stands.
struct Form {
    std::string Keyword;
    std::vector<std::string> Values;  // quoted strings (unescaped) and bare words, in order
    std::vector<std::unique_ptr<Form>> Children;
    int Line = 0;
};

class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    std::vector<std::unique_ptr<Form>> Parse(std::vector<std::string>& problems)
    {
        std::vector<std::unique_ptr<Form>> top;
        // The forms still open, innermost last. The tree owns them; these raw pointers stay valid
        // while its vectors grow, because each form has its own heap allocation.
        std::vector<Form*> stack;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') {
                ++m_line, ++m_at;
            } else if (c == ' ' || c == '\r' || c == '\t') {
                ++m_at;
            } else if (c == '(') {
                ++m_at;
                auto form = std::make_unique<Form>();
                form->Line = m_line;
                // Read directly after the parenthesis, so a space or quote there gives an empty
                // keyword.
                form->Keyword = Word();
                Form* raw = form.get();
                (stack.empty() ? top : stack.back()->Children).push_back(std::move(form));
                stack.push_back(raw);
            } else if (c == ')') {
                ++m_at;
                if (stack.empty())
                    problems.push_back("line " + std::to_string(m_line) + ": unbalanced ')'");
                else
                    stack.pop_back();
            } else if (c == '"') {
                std::string value;
                if (!Quoted(value))
                    problems.push_back("line " + std::to_string(m_line) + ": unterminated quoted text");
                // Text outside any form is dropped, which lets the magic line at the top pass
                // through without becoming part of the tree.
                if (!stack.empty())
                    stack.back()->Values.push_back(value);
            } else {
                // The branches above take all the characters that Word stops at, so it consumes at
                // least one here and the loop moves on.
                const std::string word = Word();
                if (!stack.empty())
                    stack.back()->Values.push_back(word);
            }
        }
        if (!stack.empty())
            problems.push_back(std::to_string(stack.size()) + " form(s) left open, the first at line " +
                               std::to_string(stack.front()->Line));
        return top;
    }

private:
    std::string Word()
    {
        const std::size_t begin = m_at;
        while (m_at < m_text.size() && std::string(" \t\r\n()\"").find(m_text[m_at]) == std::string::npos)
            ++m_at;
        return m_text.substr(begin, m_at - begin);
    }

    // Expects m_at on the opening quote. A backslash makes the next character literal, so A\"B is
    // read as A"B. A line end or the end of the text before the closing quote returns false, with
    // what was read so far left in `value`.
    bool Quoted(std::string& value)
    {
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c == '\n' || c == '\r')
                return false;
            if (c == '\\' && m_at < m_text.size())
                value += m_text[m_at++];
            else
                value += c;
        }
        return false;
    }

    // A reference, so the text must outlive the parser. The position is not reset, so one parser
    // reads its text once.
    const std::string& m_text;
    std::size_t m_at = 0;
    int m_line = 1;
};

struct Definitions {
    std::set<std::string> PadStyles, ViaStyles, TextStyles, CompDefs, CompInsts, Nets, Layers;
    // Graphic names are kept per pattern, since two patterns may use the same one.
    std::map<std::string, std::set<std::string>> Patterns;  // pattern -> graphics
};

// Adds `name` to `names`; a second definition of one name is a problem.
void Define(std::set<std::string>& names, const std::string& name, const Form& form, const char* kind,
            std::vector<std::string>& problems)
{
    if (!names.insert(name).second)
        problems.push_back("line " + std::to_string(form.Line) + ": " + kind + " \"" + name + "\" defined twice");
}

// A form without a value counts as having an empty name, so two nameless definitions of one kind
// are reported as duplicates.
std::string FirstValue(const Form& form)
{
    return form.Values.empty() ? std::string() : form.Values.front();
}

// Looks at direct children only and returns the first match. Keywords are case-sensitive here and
// in the walks below.
const Form* Child(const Form& form, const std::string& keyword)
{
    for (const auto& child : form.Children) {
        if (child->Keyword == keyword)
            return child.get();
    }
    return nullptr;
}

void Collect(const Form& form, Definitions& defs, std::vector<std::string>& problems)
{
    const std::string& k = form.Keyword;
    if (k == "padStyleDef")
        Define(defs.PadStyles, FirstValue(form), form, "pad style", problems);
    else if (k == "viaStyleDef")
        Define(defs.ViaStyles, FirstValue(form), form, "via style", problems);
    else if (k == "textStyleDef")
        Define(defs.TextStyles, FirstValue(form), form, "text style", problems);
    else if (k == "COMPDEF")
        Define(defs.CompDefs, FirstValue(form), form, "component definition", problems);
    else if (k == "COMPINST")
        Define(defs.CompInsts, FirstValue(form), form, "component instance", problems);
    else if (k == "NET")
        Define(defs.Nets, FirstValue(form), form, "net", problems);
    else if (k == "layerDef") {
        // A layer is identified by its number, not its name, because the references use the
        // number. A definition without one is passed over.
        if (const Form* number = Child(form, "layerNum"))
            Define(defs.Layers, FirstValue(*number), form, "layer number", problems);
    } else if (k == "PATTERNDEFEXTENDED") {
        if (defs.Patterns.count(FirstValue(form)))
            problems.push_back("line " + std::to_string(form.Line) + ": pattern \"" + FirstValue(form) +
                               "\" defined twice");
        // Creates the entry even for a pattern without graphics, so that the pattern still counts
        // as defined.
        auto& graphics = defs.Patterns[FirstValue(form)];
        for (const auto& child : form.Children) {
            if (child->Keyword != "PATTERNGRAPHICSDEF")
                continue;
            if (const Form* name = Child(*child, "PATTERNGRAPHICSNAMEDEF"))
                Define(graphics, FirstValue(*name), *child, "pattern graphic", problems);
        }
    }
    for (const auto& child : form.Children)
        Collect(*child, defs, problems);
}

void Check(const Form& form, const Definitions& defs, std::vector<std::string>& problems)
{
    const std::string& k = form.Keyword;
    const std::string value = FirstValue(form);
    auto require = [&](const std::set<std::string>& names, const char* kind) {
        if (!names.count(value))
            problems.push_back("line " + std::to_string(form.Line) + ": " + k + " \"" + value + "\" names no " + kind);
    };
    if (k == "PADSTYLEREF")
        require(defs.PadStyles, "pad style");
    else if (k == "viaStyleRef")
        require(defs.ViaStyles, "via style");
    else if (k == "textStyleRef" || k == "TEXTSTYLEREF")
        require(defs.TextStyles, "text style");
    else if (k == "compRef")
        require(defs.CompDefs, "component definition");
    else if (k == "node" || k == "REFDESREF")
        require(defs.CompInsts, "component instance");
    else if (k == "NETNAMEREF" || k == "netNameRef")
        require(defs.Nets, "net");
    else if (k == "layerNumRef" || k == "LAYERNUMREF")
        require(defs.Layers, "layer");
    else if (k == "pattern") {
        // A graphic is valid only within the pattern named beside it, so the two are looked up
        // together here and not as separate references.
        const Form* pattern = Child(form, "PATTERNREF");
        const Form* graphic = Child(form, "PATTERNGRAPHICSNAMEREF");
        if (const Form* refDes = Child(form, "REFDESREF"); refDes && !defs.CompInsts.count(FirstValue(*refDes)))
            problems.push_back("line " + std::to_string(form.Line) + ": REFDESREF \"" + FirstValue(*refDes) +
                               "\" names no component instance");
        const auto found = pattern ? defs.Patterns.find(FirstValue(*pattern)) : defs.Patterns.end();
        if (found == defs.Patterns.end())
            problems.push_back("line " + std::to_string(form.Line) + ": pattern instance names no pattern");
        else if (!graphic || !found->second.count(FirstValue(*graphic)))
            problems.push_back("line " + std::to_string(form.Line) + ": pattern instance names no graphic of " +
                               found->first);
        // Skips the walk over the children, which would report the same bad REFDESREF a second
        // time.
        return;
    }
    for (const auto& child : form.Children)
        Check(*child, defs, problems);
}

}  // namespace

std::vector<std::string> ValidateZorpDesign(const std::string& text)
{
    std::vector<std::string> problems;
    // rfind with position 0 tests the start of the text only, without searching the rest.
    if (text.rfind("TIRVO_ASCII \"", 0) != 0)
        problems.push_back("the file does not start with the magic line");
    Parser parser(text);
    const auto forms = parser.Parse(problems);
    Definitions defs;
    for (const auto& form : forms)
        Collect(*form, defs, problems);
    for (const auto& form : forms)
        Check(*form, defs, problems);
    // Visits each line feed and looks at the character before it; the test for position 0 keeps
    // that look inside the text. It stops at the first bad line end, so a file with the wrong
    // convention gives one problem, not one per line.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            problems.push_back("a line does not end with CR LF");
            break;
        }
    }
    return problems;
}

}  // namespace testsupport
