/*
 * Checks how the engine's symbol table files typed constraints by domain, object and attribute
 * name, and who holds references to them. Constraints enter through the fixture's Register, which
 * creates the typed object and hands it to the engine; the tests then look in the table's
 * per-domain maps or ask the engine. Leaving goes through UnregisterConstraint, which passes one
 * reference to the caller, or through Clear, which drops the table's own.
 */
#include "QEN/constraints/ConstraintEngine.h"
#include "QEN/constraints/TypedConstraints.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The domain setter is passed as a member pointer, so one helper serves constraints of every
// domain used here.
Constraint Make(void (Constraint::*domain)(), const std::string& object, const std::string& attr,
                const std::string& second = "")
{
    Constraint c;
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, attr);
    (c.*domain)();
    c.SetObjectName(object);
    c.SetSecondObjectName(second);
    return c;
}

// Registers typed constraints the way the engine does, and checks the table's filing.
class ConstraintSymbolTableTest : public ::testing::Test {
protected:
    // The returned pointer is borrowed: the table's reference keeps it alive, so a test must not
    // release it unless it took a reference itself. The argument may be a temporary, since only
    // the typed object is used afterwards.
    ConstraintInterface* Register(const Constraint& c)
    {
        ConstraintInterface* t = engine.CreateTypedConstraint(&c);
        engine.RegisterConstraint(t);
        return t;
    }

    ConstraintEngine engine;
    // Must stay below engine: members are initialised in declaration order, and this reference is
    // taken from it.
    ConstraintSymbolTable& table = engine.GetSymbolTable();
};

TEST_F(ConstraintSymbolTableTest, LayerRulesAreFiledApartFromTheirObject)
{
    ConstraintInterface* own = Register(Make(&Constraint::SetDomain21092, "CLS9", "Width"));
    ConstraintInterface* top = Register(Make(&Constraint::SetDomain21092, "CLS9", "Width", "TOP"));
    EXPECT_EQ(table.GetNetClassMap()->GetCount(), 2);
    // The second object name is joined to the first with a space, so "TOP" on CLS9 is a member of
    // its own, found here as "cls9 top" regardless of case.
    EXPECT_EQ(table.FindMemberConstraint(table.GetNetClassMap(), "cls9 top", "WIDTH"), top);
    EXPECT_EQ(table.FindMemberConstraint(table.GetNetClassMap(), "CLS9", "width"), own);
    // A room's second object name is not part of its key.
    ConstraintInterface* room = Register(Make(&Constraint::SetDomain21090, "R1", "Height", "TOP"));
    EXPECT_EQ(table.FindMemberConstraint(table.GetRoomMap(), "R1", "Height"), room);
    EXPECT_EQ(engine.FindConstraint(&static_cast<const Constraint&>(*room)), room);
}

TEST_F(ConstraintSymbolTableTest, MembersLiveWhileTheyHoldConstraints)
{
    const Constraint first = Make(&Constraint::SetDomain21089, "Top", "Width");
    const Constraint second = Make(&Constraint::SetDomain21089, "TOP", "Gap");
    Register(first);
    Register(second);
    // The map counts members, not constraints: "Top" and "TOP" are one member holding both Width
    // and Gap.
    EXPECT_EQ(table.GetLayerMap()->GetCount(), 1);

    ConstraintInterface* t = engine.UnregisterConstraint(&first);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->AsElement()->GetRefCount(), 1);
    // The caller now holds the last reference and has to release it. The member stays, because Gap
    // is still in it.
    t->ReleaseElement();
    EXPECT_EQ(table.GetLayerMap()->GetCount(), 1);
    EXPECT_EQ(engine.UnregisterConstraint(&first), nullptr);

    t = engine.UnregisterConstraint(&second);
    ASSERT_NE(t, nullptr);
    t->ReleaseElement();
    EXPECT_EQ(table.GetLayerMap()->GetCount(), 0);
}

TEST_F(ConstraintSymbolTableTest, NamesDifferingInCaseReachOneEntry)
{
    ConstraintInterface* t = Register(Make(&Constraint::SetDomain21093, "net1", "width"));
    const Constraint probe = Make(&Constraint::SetDomain21093, "NET1", "WIDTH");
    EXPECT_EQ(engine.FindConstraint(&probe), t);
    EXPECT_EQ(engine.FindObjectScope(t)->Lookup("Width"), t->AsElement());
    // A design constraint has no object name and is found by its attribute name alone.
    const Constraint design = Make(&Constraint::SetDomain21088, "", "Clearance");
    ConstraintInterface* d = Register(design);
    EXPECT_EQ(table.FindDesignConstraint("CLEARANCE"), d);
}

TEST_F(ConstraintSymbolTableTest, ClearReleasesEverythingAndKeepsTheLevels)
{
    Register(Make(&Constraint::SetDomain21088, "", "A"));
    Register(Make(&Constraint::SetDomain21091, "U1", "Height"));
    Register(Make(&Constraint::SetDomain21094, "A B", "Gap", "TOP"));
    ConstraintInterface* kept = Register(Make(&Constraint::SetDomain21093, "N1", "W"));
    // This second reference keeps the constraint alive through Clear, so its count can be read
    // afterwards: it goes from 2 to 1.
    kept->AsElement()->AddRef();
    table.Clear();
    EXPECT_EQ(table.GetDesignMap()->GetCount(), 0);
    for (PrecedenceLevelStackElement* level : {table.GetLayerMap(), table.GetNetClassMap(), table.GetNetMap(),
                                               table.GetRoomMap(), table.GetComponentMap(),
                                               table.GetClassToClassMap()})
        EXPECT_EQ(level->GetCount(), 0);
    // Only the table's reference went.
    EXPECT_EQ(kept->AsElement()->GetRefCount(), 1);
    kept->ReleaseElement();

    // Registering again shows that the emptied maps remain usable after Clear.
    Register(Make(&Constraint::SetDomain21091, "U1", "Height"));
    EXPECT_EQ(table.GetComponentMap()->GetCount(), 1);
}

}  // namespace
