/*
 * Checks how the names of an engine's constraints are gathered for reuse. Constraints are added to
 * and removed from an engine, and the table collected from it is compared by upper-case key,
 * spelling and use count. The second part takes the same path through the started program, from
 * the frame's engine to the callable that its constraint pane holds.
 */
#include "QEN/app/ConstraintAttrNames.h"
#include "QEN/app/ConstraintPaneCommands.h"
#include "QEN/app/ConstraintPrecedenceView.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/tests/QenAppFixture.h"
#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/ConstraintList.h"

#include <gtest/gtest.h>


namespace {

Constraint NetRule(const char* net, const char* name, const char* value)
{
    Constraint c;
    c.SetDomain21093();
    c.SetObjectName(net);
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, name);
    c.SetValueText(value);
    return c;
}

ConstraintList ListOf(std::initializer_list<Constraint> constraints)
{
    ConstraintList list;
    for (const Constraint& c : constraints)
        list.Add(c);
    return list;
}

TEST(ConstraintAttrNames, OneRecordPerNameInAnyLetterCaseCountingItsUses)
{
    ConstraintEngine engine;
    ConstraintList results;
    engine.AddConstraints(ListOf({NetRule("A", "Width", "10"), NetRule("B", "WIDTH", "12"), NetRule("C", "width", "8"),
                                  NetRule("A", "Gap", "3")}),
                          results);
    auto table = CollectConstraintAttrNames(engine);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table["WIDTH"].name, "Width");
    EXPECT_EQ(table["WIDTH"].useCount, 3);
    EXPECT_EQ(table["GAP"].useCount, 1);

    results.RemoveAll();
    // The constraints to remove are built afresh, so the engine has to find its own by their
    // content, not by identity.
    engine.RemoveConstraints(ListOf({NetRule("A", "Gap", "3"), NetRule("B", "WIDTH", "12")}), results);
    table = CollectConstraintAttrNames(engine);
    // Asked with count(), because operator[] would insert an empty GAP record.
    EXPECT_EQ(table.count("GAP"), 0u);
    EXPECT_EQ(table["WIDTH"].useCount, 2);
    EXPECT_EQ(ConstraintAttrNamesInUse(engine), std::vector<std::string>{"Width"});
}

// The running program's constraint pane gets the names of the constraints the frame's
// engine holds, for the add-constraint dialog to offer.
using ConstraintAttrNamesInQen = qenapptest::StartedAppTest;

TEST_F(ConstraintAttrNamesInQen, TheFramePassesTheNamesInUseToTheAddConstraintDialog)
{
    QenMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    auto* commands = dynamic_cast<ConstraintPaneCommands*>(frame->GetConstraintEditorView()->GetCommandHandler());
    ASSERT_NE(commands, nullptr);
    ASSERT_TRUE(commands->GetNamesInUse());
    EXPECT_TRUE(commands->GetNamesInUse()().empty());
    ConstraintList results;
    frame->GetConstraintEngine().AddConstraints(ListOf({NetRule("GND", "Skew9", "1"), NetRule("VCC", "skew9", "2"),
                                                        NetRule("GND", "Skew10", "1")}),
                                                results);
    // Three constraints give two names, as Skew9 and skew9 are one. The order is by character, '1'
    // before '9', not the natural order the dialog shows.
    EXPECT_EQ(commands->GetNamesInUse()(), (std::vector<std::string>{"Skew10", "Skew9"}));
}

}  // namespace
