#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/TypedConstraints.h"
#include "cmn/formula/FormulaTexts.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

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
