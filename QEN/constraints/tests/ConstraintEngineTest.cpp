#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/TypedConstraints.h"
#include "cmn/formula/FormulaTexts.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using formulatext::Format;

Constraint Design(const std::string& attr, const std::string& formula, const std::string& value = "",
                  std::int32_t code = 53)
{
    Constraint c;
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, attr);
    c.SetDomain21088();
    c.Attribute().SetFormula(formula);
    c.Attribute().SetValue(value);
    c.Attribute().valueType = code;
    return c;
}

Constraint Net(const std::string& net, const std::string& attr, const std::string& formula,
               const std::string& value = "", const std::string& layer = "")
{
    Constraint c = Design(attr, formula, value);
    c.SetDomain21093();
    c.SetObjectName(net);
    c.SetSecondObjectName(layer);
    return c;
}

ConstraintList ListOf(std::initializer_list<Constraint> constraints)
{
    ConstraintList list;
    for (const Constraint& c : constraints)
        list.Add(c);
    return list;
}

// "name=value" for every result, in the list's order.
std::string Results(const ConstraintList& results)
{
    std::string text;
    for (int i = 0; i < results.GetCount(); ++i)
        text += (i ? " " : "") + results.GetAt(i)->GetAttrName() + "=" + results.GetAt(i)->GetValueText();
    return text;
}

class ConstraintEngineTest : public ::testing::Test {
protected:
    ConstraintInterface* Typed(const Constraint& c) { return engine.FindConstraint(&c); }
    int Node(const Constraint& c) { return engine.NodeOf(Typed(c)); }
    bool Edge(const Constraint& from, const Constraint& to)
    {
        return engine.GetGraph().HasEdge(Node(from), Node(to));
    }

    // A <- B <- C: A reads B, B reads C.
    const Constraint a = Design("A", "B + 1");
    const Constraint b = Design("B", "C * 2");
    const Constraint c = Design("C", "", "3");

    ConstraintEngine engine;
    ConstraintList results;
};

TEST_F(ConstraintEngineTest, ChainSettlesInDependencyOrder)
{
    engine.AddConstraints(ListOf({a, b, c}), results);
    EXPECT_EQ(Results(results), "C=3 B=6.0 A=7.0");
    EXPECT_TRUE(Edge(c, b));
    EXPECT_TRUE(Edge(b, a));
    EXPECT_FALSE(Edge(c, a));
    EXPECT_TRUE(Typed(a)->IsEvaluated());
    EXPECT_TRUE(results.GetAt(2)->IsValueChanged());
    EXPECT_EQ(engine.GetQueuedCount(), 0u);
}

TEST_F(ConstraintEngineTest, UpdateQueuesDependentsDepthFirstAndDropsTheirEdges)
{
    engine.AddConstraints(ListOf({a, b, c}), results);
    engine.QueueDependents(Typed(c));
    EXPECT_FALSE(Edge(c, b));
    EXPECT_FALSE(Edge(b, a));
    EXPECT_EQ(engine.GetQueuedCount(), 3u);
    EXPECT_FALSE(Typed(a)->IsEvaluated() || Typed(b)->IsEvaluated() || Typed(c)->IsEvaluated());
    ConstraintList again;
    engine.EvaluateQueue(again);
    EXPECT_EQ(Results(again), "C=3 B=6.0 A=7.0");
    EXPECT_TRUE(Edge(c, b) && Edge(b, a));

    Constraint changed = c;
    changed.SetValueText("4");
    ConstraintList updated;
    engine.UpdateConstraints(ListOf({changed}), updated);
    EXPECT_EQ(Results(updated), "C=4 B=8.0 A=9.0");
    EXPECT_TRUE(Edge(c, b) && Edge(b, a));
}

TEST_F(ConstraintEngineTest, CircularConstraintsAreDrainedWithTheirErrors)
{
    const Constraint x = Design("X", "Y");
    const Constraint y = Design("Y", "X");
    engine.AddConstraints(ListOf({x, y}), results);
    EXPECT_EQ(Results(results), "X=" + Format(formulatext::kUndefinedIdentifier, "Y") + " Y=" +
                                    Format(formulatext::kUndefinedIdentifier, "X"));
    EXPECT_FALSE(Typed(x)->IsEvaluated() || Typed(y)->IsEvaluated());
    EXPECT_FALSE(Edge(x, y) || Edge(y, x));

    // A later update retries both.
    ConstraintList retried;
    engine.UpdateConstraints(ListOf({x}), retried);
    EXPECT_EQ(retried.GetCount(), 2);
    Constraint fixed = x;
    fixed.SetFormula("1");
    ConstraintList settled;
    engine.UpdateConstraints(ListOf({fixed}), settled);
    EXPECT_EQ(Results(settled), "X=1.0 Y=1.0");
    EXPECT_TRUE(Edge(x, y));
}

TEST_F(ConstraintEngineTest, RemovingAConstraintLeavesItsReadersWithErrors)
{
    engine.AddConstraints(ListOf({a, b, c}), results);
    ConstraintList removed;
    engine.RemoveConstraints(ListOf({c}), removed);
    EXPECT_EQ(Typed(c), nullptr);
    EXPECT_EQ(Results(removed), "B=" + Format(formulatext::kUnknownIdentifier, "C") + " A=" +
                                    Format(formulatext::kUndefinedIdentifier, "B"));
    EXPECT_EQ(engine.GetGraph().GetNodeCount(), 2);

    // Removing what is not registered is reported and skipped.
    ConstraintList nothing;
    EXPECT_ASSERTS(1, engine.RemoveConstraints(ListOf({c}), nothing));
    EXPECT_EQ(nothing.GetCount(), 0);
}

TEST_F(ConstraintEngineTest, RetypingKeepsDependents)
{
    const Constraint w = Design("W", "5");
    const Constraint d = Design("D", "Design.W");
    engine.AddConstraints(ListOf({w, d}), results);
    EXPECT_EQ(Results(results), "W=5.0 D=5.0");
    ASSERT_NE(dynamic_cast<IntegerConstraint*>(Typed(w)), nullptr);

    Constraint vector = w;
    vector.SetFormula("{1, 2}");
    ConstraintList updated;
    engine.UpdateConstraints(ListOf({vector}), updated);
    EXPECT_EQ(Results(updated), "W=1,2 D=1,2");
    EXPECT_NE(dynamic_cast<VectorConstraint*>(Typed(w)), nullptr);
    EXPECT_NE(dynamic_cast<VectorConstraint*>(Typed(d)), nullptr);
    EXPECT_TRUE(Edge(w, d));
    EXPECT_EQ(engine.GetGraph().GetNodeCount(), 2);
}

TEST_F(ConstraintEngineTest, FormulasReachOtherObjectsAndTheirOwnScope)
{
    const Constraint width = Design("Width", "", "10mil", 0);
    const Constraint netWidth = Net("NET1", "Width", "Design.Width * 2");
    const Constraint netGap = Net("net1", "Gap", "width + 1 mil");
    const Constraint topGap = Net("NET1", "Gap", "Net.NET1.Gap + 1 mil", "", "TOP");
    engine.AddConstraints(ListOf({topGap, netGap, netWidth, width}), results);
    EXPECT_EQ(Results(results), "Width=10mil Width=20.0mil Gap=21.0mil Gap=22.0mil");
    EXPECT_EQ(Typed(netGap)->GetValueType(), 0);
    EXPECT_TRUE(Edge(netGap, topGap));
}

TEST_F(ConstraintEngineTest, ConstraintsWithoutFormulas)
{
    const Constraint empty = Design("Empty", "");
    const Constraint words = Design("Words", "", "not a number");
    const Constraint text = Design("Label", "", "U1", 6);
    engine.AddConstraints(ListOf({empty, words, text}), results);
    // Nothing to evaluate goes to the results at once; a text that does not evaluate stays.
    EXPECT_EQ(Results(results), "Empty= Label=U1");
    EXPECT_TRUE(Typed(words)->IsEvaluated());
    EXPECT_EQ(Typed(words)->GetValueText(), "not a number");
    EXPECT_FALSE(Typed(words)->IsValueChanged());
}

TEST_F(ConstraintEngineTest, ValueTypesWithoutAKindAreSkipped)
{
    for (const std::int32_t code : {5, 52, 58}) {
        EXPECT_ASSERTS(2, engine.AddConstraints(ListOf({Design("X", "1", "", code)}), results));
        EXPECT_EQ(engine.GetGraph().GetNodeCount(), 0) << code;
    }
    EXPECT_EQ(results.GetCount(), 0);
}

TEST_F(ConstraintEngineTest, QueueDoublesOnceForTwentyFiveHundred)
{
    ConstraintList many;
    for (int i = 0; i < 2500; ++i)
        many.Add(Design("A" + std::to_string(i), std::to_string(i)));
    EXPECT_EQ(engine.GetQueueSlotCount(), 2001u);
    engine.AddConstraints(many, results);
    EXPECT_EQ(engine.GetQueueSlotCount(), 4002u);
    ASSERT_EQ(results.GetCount(), 2500);
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(results.GetAt(i)->GetAttrName(), "A" + std::to_string(i));
}

TEST_F(ConstraintEngineTest, AddingUnderRegisteredKeysReplacesTheFirst)
{
    const Constraint d = Design("D", "Design.W + 1");
    engine.AddConstraints(ListOf({Design("W", "1"), d}), results);
    ConstraintList replaced;
    engine.AddConstraints(ListOf({Design("w", "5")}), replaced);
    EXPECT_EQ(Results(replaced), "w=5.0 D=6.0");
    EXPECT_EQ(engine.GetGraph().GetNodeCount(), 2);
    EXPECT_TRUE(Edge(Design("W", ""), d));
}

TEST_F(ConstraintEngineTest, ResetForgetsQueuedConstraints)
{
    engine.AddConstraints(ListOf({a, b, c}), results);
    engine.QueueDependents(Typed(c));
    EXPECT_EQ(engine.GetQueuedCount(), 3u);
    engine.Reset();
    EXPECT_EQ(engine.GetQueuedCount(), 0u);
    EXPECT_EQ(engine.GetGraph().GetSlotCount(), 0u);
    EXPECT_EQ(Typed(a), nullptr);

    ConstraintList rebuilt;
    engine.Rebuild(ListOf({c, b, a}), rebuilt);
    EXPECT_EQ(Results(rebuilt), "C=3 B=6.0 A=7.0");
}

TEST_F(ConstraintEngineTest, UnregisteredConstraintsHaveNoScope)
{
    const Constraint stranger = Net("N9", "W", "1");
    EXPECT_ASSERTS(1, EXPECT_EQ(engine.FindObjectScope(&stranger), nullptr));
    EXPECT_EQ(engine.FindObjectScope(&a), engine.GetSymbolTable().GetDesignMap());
    EXPECT_ASSERTS(1, EXPECT_EQ(engine.FindConstraint(nullptr), nullptr));
}

}  // namespace

// --- Changes weighed before they are made ---

namespace {

constexpr std::int32_t kMil = UnitMil;

// A net rule of a value type: its formula, or its value text when the formula is empty.
Constraint NetRule(const std::string& net, const std::string& formula, const std::string& value,
                   std::int32_t code = kMil, const std::string& attr = "Width")
{
    Constraint c = Design(attr, formula, value, code);
    c.SetDomain21093();
    c.SetObjectName(net);
    return c;
}

// The rule as the editor sends it: a value typed alone replaces the formula.
Constraint Typed(Constraint c, const std::string& value)
{
    c.SetValueText(value);
    c.SetFormula("");
    return c;
}

Constraint WithFormula(Constraint c, const std::string& formula)
{
    c.SetFormula(formula);
    return c;
}

// GND's width, SIG1's width half of it, a Boolean and a rule without a type.
class ConstraintChangeCheckTest : public ::testing::Test {
protected:
    ConstraintChangeCheckTest()
    {
        ConstraintList results;
        engine.AddConstraints(ListOf({gnd, sig1, flag, loose, offset, clearance}), results);
    }

    const Constraint gnd = NetRule("GND", "", "20mil");
    const Constraint sig1 = NetRule("SIG1", "Net.GND.Width / 2", "");
    const Constraint flag = NetRule("GND", "", "true", 41, "Routed");
    const Constraint loose = NetRule("GND", "", "5", 53, "Note");
    // A length that is no size: it may be below zero.
    const Constraint offset = NetRule("GND", "", "2mil", kMil, "Offset");
    const Constraint clearance = NetRule("GND", "", "6mil", kMil, "Net Clearance");
    ConstraintEngine engine;
};

TEST_F(ConstraintChangeCheckTest, ARuleTakesOnlyAValueOfItsTypeAndALengthInItsUnit)
{
    const std::string syntax = formulatext::Text(formulatext::kSyntaxError);
    struct Case {
        Constraint change;
        bool accepted;
        const char* valueAfter;  // the value text the change goes on with when accepted
        std::string error;       // the evaluation's error when refused
        bool negative = false;   // refused as a negative size
    };
    const Case cases[] = {
        {Typed(gnd, "60mil"), true, "60mil", ""},
        // A bare number is a length in the rule's unit, and says so.
        {Typed(gnd, "25"), true, "25mil", ""},
        {Typed(gnd, " 2.50 "), true, "2.50mil", ""},
        {Typed(gnd, "2 * 3"), true, "6.0mil", ""},
        {Typed(gnd, "0"), true, "0mil", ""},
        // A width or clearance is never negative, typed or by formula; another length may be.
        {Typed(gnd, "-5"), false, "", "", true},
        {Typed(gnd, "-0.1mm"), false, "", "", true},
        {WithFormula(gnd, "Offset - 30mil"), false, "", "", true},
        {Typed(clearance, "-1mil"), false, "", "", true},
        {Typed(offset, "-5"), true, "-5mil", ""},
        {Typed(offset, "-0.5mm"), true, "-19.685mil", ""},
        {Typed(gnd, "0.6mm"), true, "23.622mil", ""},
        {Typed(gnd, "1in"), true, "1000.0mil", ""},
        {WithFormula(gnd, "2 * 15mil"), true, "20mil", ""},
        {Typed(gnd, "abc"), false, "", ""},
        {Typed(gnd, "5 s"), false, "", ""},
        {Typed(gnd, "true"), false, "", ""},
        {WithFormula(gnd, "2 *"), false, "", syntax},
        {WithFormula(gnd, "Net.NOPE.Width"), false, "", Format(formulatext::kUnknownIdentifier, "NOPE")},
        {Typed(flag, "no"), true, "no", ""},
        {Typed(flag, "5"), false, "", ""},
        {Typed(loose, "abc"), true, "abc", ""},
        {Typed(loose, "0.6mm"), true, "0.6mm", ""},
        {WithFormula(loose, "2 *"), false, "", syntax},
    };
    for (const Case& c : cases) {
        const std::string label = c.change.GetAttrName() + " " + c.change.GetValueText() + c.change.GetFormula();
        ConstraintList changes = ListOf({c.change});
        ConstraintRefusal refusal;
        EXPECT_EQ(engine.CheckChanges(changes, refusal), c.accepted) << label;
        if (c.accepted) {
            EXPECT_EQ(refusal.kind, ConstraintRefusal::kNone) << label;
            if (!c.change.HasFormula()) {
                EXPECT_EQ(changes.GetAt(0)->GetValueText(), c.valueAfter) << label;
            }
        } else {
            EXPECT_EQ(refusal.kind, ConstraintRefusal::kWrongType) << label;
            EXPECT_EQ(refusal.rule.GetAttrName(), c.change.GetAttrName()) << label;
            EXPECT_EQ(refusal.error, c.error) << label;
            EXPECT_EQ(refusal.negative, c.negative) << label;
        }
    }
    // Nothing was changed: the rules read as before.
    EXPECT_EQ(engine.FindConstraint(&sig1)->GetValueText(), "10.0mil");
    EXPECT_TRUE(engine.CollectRulesInError().empty());
}

TEST_F(ConstraintChangeCheckTest, AFormulaThatClosesACycleIsRefusedWithTheRulesOfTheCycle)
{
    const Constraint vcc = NetRule("VCC", "Net.SIG1.Width + 1mil", "");
    ConstraintList added;
    engine.AddConstraints(ListOf({vcc}), added);
    struct Case {
        std::vector<Constraint> changes;
        std::vector<std::string> cycle;  // object names, the changed rule first
    };
    const Case cases[] = {
        {{WithFormula(gnd, "Net.SIG1.Width * 2")}, {"GND", "SIG1"}},
        {{WithFormula(gnd, "Net.VCC.Width - 1mil")}, {"GND", "VCC", "SIG1"}},
        {{WithFormula(gnd, "Width * 2")}, {"GND"}},
        // Two rules that read each other only with both changes made.
        {{WithFormula(NetRule("A", "", "1mil"), "Net.B.Width"), WithFormula(NetRule("B", "", "1mil"), "Net.A.Width")},
         {"A", "B"}},
        // Cut at SIG1 in the same change: no cycle.
        {{WithFormula(gnd, "Net.SIG1.Width * 2"), Typed(sig1, "7mil")}, {}},
    };
    ConstraintList more;
    engine.AddConstraints(ListOf({NetRule("A", "", "1mil"), NetRule("B", "", "1mil")}), more);
    for (const Case& c : cases) {
        ConstraintList changes;
        for (const Constraint& change : c.changes)
            changes.Add(change);
        ConstraintRefusal refusal;
        const bool accepted = engine.CheckChanges(changes, refusal);
        std::vector<std::string> cycle;
        for (const Constraint& rule : refusal.cycle)
            cycle.push_back(rule.GetObjectName());
        EXPECT_EQ(accepted, c.cycle.empty()) << c.changes[0].GetFormula();
        EXPECT_EQ(cycle, c.cycle) << c.changes[0].GetFormula();
        if (!accepted) {
            EXPECT_EQ(refusal.kind, ConstraintRefusal::kCycle);
        }
    }
    // Both values stay.
    EXPECT_EQ(engine.FindConstraint(&gnd)->GetValueText(), "20mil");
    EXPECT_EQ(engine.FindConstraint(&sig1)->GetValueText(), "10.0mil");
}

TEST_F(ConstraintChangeCheckTest, ARuleLeftATextRuleTakesANumberAgainAndItsReadersFollow)
{
    // A host value that is no length makes GND a text rule, and SIG1 fails.
    ConstraintList loaded;
    engine.UpdateConstraints(ListOf({Typed(gnd, "abc")}), loaded);
    EXPECT_EQ(engine.FindConstraint(&sig1)->GetValueText(), Format(formulatext::kTypeMismatch, "operator /"));
    const std::vector<Constraint> inError = engine.CollectRulesInError();
    ASSERT_EQ(inError.size(), 1u);
    EXPECT_EQ(inError[0].GetObjectName(), "SIG1");

    ConstraintList changes;
    engine.UpdateConstraints(ListOf({Typed(gnd, "60mil")}), changes);
    EXPECT_EQ(Results(changes), "Width=60mil Width=30.0mil");
    EXPECT_EQ(engine.FindConstraint(&sig1)->GetValueText(), "30.0mil");
    EXPECT_TRUE(engine.CollectRulesInError().empty());
}

// "object.name=value" for every result, in the list's order.
std::string ScopedResults(const ConstraintList& results)
{
    std::string text;
    for (int i = 0; i < results.GetCount(); ++i) {
        const Constraint* c = results.GetAt(i);
        text += (i ? " " : "") + c->GetObjectName() + "." + c->GetAttrName() + "=" + c->GetValueText();
    }
    return text;
}

// The order rules the large design below relies on, worked out by hand on three short
// chains: B's are listed backwards, so its W1 waits for W0 and goes to the back of the
// queue; C's W0 is a value of its own. The change of Base then re-evaluates its readers
// depth first, A's chain before B's, and each settled copy moves to the end of the list.
TEST(ConstraintEngineOrderTest, SmallChainsSettleInTheOrderWorkedOutByHand)
{
    ConstraintEngine engine;
    const ConstraintList design = ListOf({Design("Base", "", "1mil"), Net("A", "W0", "Design.Base + 1 mil"),
                                          Net("A", "W1", "W0 + 1 mil"), Net("B", "W1", "W0 + 1 mil"),
                                          Net("B", "W0", "Design.Base + 1 mil"), Net("C", "W0", "", "3mil"),
                                          Net("C", "W1", "W0 + 1 mil")});
    ConstraintList results;
    engine.Rebuild(design, results);
    EXPECT_EQ(ScopedResults(results),
              ".Base=1mil A.W0=2.0mil A.W1=3.0mil B.W0=2.0mil C.W0=3mil C.W1=4.0mil B.W1=3.0mil");

    engine.UpdateConstraints(ListOf({Design("Base", "", "2mil")}), results);
    EXPECT_EQ(ScopedResults(results),
              "C.W0=3mil C.W1=4.0mil .Base=2mil A.W0=3.0mil A.W1=4.0mil B.W0=3.0mil B.W1=4.0mil");

    // A fresh list gets only what the change settled, in the same order.
    ConstraintList changed;
    engine.UpdateConstraints(ListOf({Design("Base", "", "1mil")}), changed);
    EXPECT_EQ(ScopedResults(changed), ".Base=1mil A.W0=2.0mil A.W1=3.0mil B.W0=2.0mil B.W1=3.0mil");
}

}  // namespace

// A large design whose results are checked against a model of the engine's order: the
// queue is first in, first out, a constraint that reads one without a value goes to its
// back, and a settled constraint's copy moves to the end of the results list. An update
// queues the changed constraint, then its readers depth first in the order they settled.
// The model restates these rules; the small chains above pin them by hand.
class LargeDesignOrderTest : public ::testing::Test {
protected:
    static constexpr int kNets = 10000;
    static constexpr int kLinks = 10;

    struct Rule {
        std::string net;  // empty for the design constraint
        std::string attr;
        int reads = -1;   // the rule it reads, by index
        int offset = 0;   // mils added to what it reads, or its own value without a reading
    };

    // Net n's chain W0..W9: each link reads the one before and adds 1 mil; W0 reads the
    // design's Base, except on every seventh net, where W0 is a value of its own. Every
    // thousandth net lists its chain backwards, so its links wait for each other.
    void SetUp() override
    {
        rules.push_back({"", "Base", -1, 1});
        for (int n = 0; n < kNets; ++n) {
            const std::string net = "N" + std::to_string(n);
            const int first = static_cast<int>(rules.size());
            for (int link = 0; link < kLinks; ++link) {
                Rule rule{net, "W" + std::to_string(link), first + link - 1, 1};
                if (link == 0) {
                    rule.reads = n % 7 == 0 ? -1 : 0;
                    rule.offset = n % 7 == 0 ? 3 : 1;
                }
                rules.push_back(rule);
            }
            if (n % 1000 == 500)
                std::reverse(rules.begin() + first, rules.end());
        }
        // Reversing moved rules: the readings are fixed by name.
        std::map<std::pair<std::string, std::string>, int> at;
        for (int i = 0; i < static_cast<int>(rules.size()); ++i)
            at[{rules[i].net, rules[i].attr}] = i;
        for (Rule& rule : rules) {
            if (rule.net.empty() || rule.reads <= 0)
                continue;
            const int link = std::stoi(rule.attr.substr(1));
            rule.reads = at.at({rule.net, "W" + std::to_string(link - 1)});
        }
    }

    Constraint ConstraintOf(const Rule& rule, int baseMils) const
    {
        if (rule.net.empty())
            return Design(rule.attr, "", std::to_string(baseMils) + "mil");
        if (rule.reads < 0)
            return Net(rule.net, rule.attr, "", std::to_string(rule.offset) + "mil");
        const std::string read = rules[static_cast<std::size_t>(rule.reads)].net.empty()
                                     ? "Design.Base"
                                     : rules[static_cast<std::size_t>(rule.reads)].attr;
        return Net(rule.net, rule.attr, read + " + " + std::to_string(rule.offset) + " mil");
    }

    // The value text each rule ends with: a value keeps its text, a formula shows its number.
    std::vector<std::string> Values(int baseMils) const
    {
        std::vector<int> mils(rules.size(), -1);
        std::vector<std::string> texts(rules.size());
        const auto value = [&](auto&& self, int i) -> int {
            int& m = mils[static_cast<std::size_t>(i)];
            if (m < 0) {
                const Rule& rule = rules[static_cast<std::size_t>(i)];
                m = rule.net.empty() ? baseMils : rule.reads < 0 ? rule.offset : self(self, rule.reads) + rule.offset;
            }
            return m;
        };
        for (int i = 0; i < static_cast<int>(rules.size()); ++i) {
            const Rule& rule = rules[static_cast<std::size_t>(i)];
            const bool formula = !rule.net.empty() && rule.reads >= 0;
            texts[static_cast<std::size_t>(i)] = std::to_string(value(value, i)) + (formula ? ".0mil" : "mil");
        }
        return texts;
    }

    // The order in which the queue settles `queued`; readers[i] gains each rule that read i
    // as it settles.
    std::vector<int> Settle(std::deque<int> queued, std::vector<bool>& evaluated,
                            std::vector<std::vector<int>>& readers) const
    {
        std::vector<int> order;
        while (!queued.empty()) {
            const int i = queued.front();
            queued.pop_front();
            const int reads = rules[static_cast<std::size_t>(i)].reads;
            if (reads >= 0 && !evaluated[static_cast<std::size_t>(reads)]) {
                queued.push_back(i);
                continue;
            }
            evaluated[static_cast<std::size_t>(i)] = true;
            if (reads >= 0)
                readers[static_cast<std::size_t>(reads)].push_back(i);
            order.push_back(i);
        }
        return order;
    }

    // The results list after `settled` moved to its end, in order.
    static void MoveToEnd(std::vector<int>& list, const std::vector<int>& settled)
    {
        std::vector<bool> moved(list.size() + settled.size(), false);
        for (const int i : settled)
            moved[static_cast<std::size_t>(i)] = true;
        std::erase_if(list, [&](int i) { return moved[static_cast<std::size_t>(i)]; });
        list.insert(list.end(), settled.begin(), settled.end());
    }

    void ExpectResults(const ConstraintList& results, const std::vector<int>& order, int baseMils) const
    {
        const std::vector<std::string> values = Values(baseMils);
        ASSERT_EQ(results.GetCount(), static_cast<int>(order.size()));
        int wrong = 0;
        for (int at = 0; at < results.GetCount() && wrong < 5; ++at) {
            const Rule& rule = rules[static_cast<std::size_t>(order[static_cast<std::size_t>(at)])];
            const Constraint* result = results.GetAt(at);
            const bool same = result->GetObjectName() == rule.net && result->GetAttrName() == rule.attr &&
                              result->GetValueText() == values[static_cast<std::size_t>(order[static_cast<std::size_t>(at)])];
            if (!same) {
                ++wrong;
                ADD_FAILURE() << "result " << at << " is " << result->GetObjectName() << "." << result->GetAttrName()
                              << "=" << result->GetValueText() << ", not " << rule.net << "." << rule.attr;
            }
        }
        // Every rule is found under its own keys.
        for (int i = 0; i < static_cast<int>(rules.size()) && wrong < 5; i += 97) {
            const Constraint* found = results.Find(ConstraintOf(rules[static_cast<std::size_t>(i)], baseMils));
            if (found == nullptr || found->GetObjectName() != rules[static_cast<std::size_t>(i)].net ||
                found->GetAttrName() != rules[static_cast<std::size_t>(i)].attr) {
                ++wrong;
                ADD_FAILURE() << "rule " << i << " is not found under its keys";
            }
        }
    }

    std::vector<Rule> rules;
    ConstraintEngine engine;
};

TEST_F(LargeDesignOrderTest, ResultsKeepTheOrderOfSettlingThroughRebuildAndUpdate)
{
    ConstraintList design;
    for (const Rule& rule : rules)
        design.Add(ConstraintOf(rule, 1));
    ASSERT_EQ(design.GetCount(), 1 + kNets * kLinks);

    ConstraintList results;
    engine.Rebuild(design, results);
    std::vector<bool> evaluated(rules.size(), false);
    std::vector<std::vector<int>> readers(rules.size());
    std::deque<int> all;
    for (int i = 0; i < static_cast<int>(rules.size()); ++i)
        all.push_back(i);
    std::vector<int> list;
    MoveToEnd(list, Settle(all, evaluated, readers));
    ExpectResults(results, list, 1);

    // The design constraint changes: it and everything that reads it, depth first in the
    // order the readers settled, are evaluated again and move to the end of the same list.
    std::deque<int> queued;
    std::vector<int> stack{0};
    std::vector<bool> seen(rules.size(), false);
    std::vector<std::vector<int>> nextReaders(rules.size());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        if (seen[static_cast<std::size_t>(i)])
            continue;
        seen[static_cast<std::size_t>(i)] = true;
        evaluated[static_cast<std::size_t>(i)] = false;
        queued.push_back(i);
        const std::vector<int>& read = readers[static_cast<std::size_t>(i)];
        stack.insert(stack.end(), read.rbegin(), read.rend());
    }
    const std::vector<int> updated = Settle(queued, evaluated, nextReaders);
    EXPECT_EQ(updated.size(), rules.size() - static_cast<std::size_t>((kNets + 6) / 7) * kLinks);
    ConstraintList changed;
    changed.Add(ConstraintOf(rules[0], 2));
    engine.UpdateConstraints(changed, results);
    MoveToEnd(list, updated);
    ExpectResults(results, list, 2);
}
