/*
 * Checks that a constraint list gives consistent answers through its two views of the same
 * constraints: an array read by position and a hash map read by key. Constraints built by Make go
 * in through Add, AddAll or Replace; Values then shows the array order, while Find and Remove go
 * through the map. Remove hands ownership to the caller, so its result is deleted or held in a
 * unique_ptr. The bucket tests pick object names by their hash at run time and repeat the same
 * checks at several list sizes.
 */
#include "QEN/constraints/ConstraintList.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Serves both for stored constraints and for probes. The value is not part of the key, so a probe
// can leave it empty and still find a constraint that has one.
Constraint Make(const std::string& object, const std::string& attr, const std::string& value = "",
                const std::string& second = "")
{
    Constraint c;
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, attr);
    c.SetDomain21093();
    c.SetObjectName(object);
    c.SetSecondObjectName(second);
    c.Attribute().SetValue(value);
    return c;
}

// Joins the value texts in array order, so values 1 and 2 give "1,2" and an empty list gives an
// empty string. It never asks the map, which lets a test see constraints that no key reaches.
std::string Values(const ConstraintList& list)
{
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i)
        text += (i ? "," : "") + list.GetAt(i)->GetValueText();
    return text;
}

TEST(ConstraintList, DuplicateKeysKeepBothCopies)
{
    ConstraintList list;
    list.Add(Make("N1", "Width", "first"));
    list.Add(Make("N1", "WIDTH", "second"));
    // The attribute names differ only in case, so both constraints have equal keys, yet the array
    // keeps each of them.
    EXPECT_EQ(list.GetCount(), 2);
    ASSERT_NE(list.Find(Make("N1", "width")), nullptr);
    EXPECT_EQ(list.Find(Make("N1", "width"))->GetValueText(), "second");

    std::unique_ptr<Constraint> removed(list.Remove(Make("N1", "Width")));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetValueText(), "second");
    // The first copy lost its association to the second and is reachable by position only.
    EXPECT_EQ(list.Find(Make("N1", "Width")), nullptr);
    EXPECT_EQ(Values(list), "first");
    // A null result here does not mean the list is empty: "first" is still in the array.
    EXPECT_EQ(list.Remove(Make("N1", "Width")), nullptr);
    // RemoveAll must work from the array, because a walk over the keys would miss "first".
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ConstraintList, LookupFollowsTheKeyRules)
{
    ConstraintList list;
    // This one is stored without a second object name and the next one with "TOP"; the lookups
    // below show how differently the two match.
    list.Add(Make("N1", "Width", "any layer"));
    list.Add(Make("N2", "Gap", "top only", "TOP"));
    EXPECT_NE(list.Find(Make("N1", "WIDTH")), nullptr);
    // Case is ignored in the attribute name but counts in the object name.
    EXPECT_EQ(list.Find(Make("n1", "Width")), nullptr);
    // An empty second object name in the stored key accepts whatever the probe carries, here
    // "BOTTOM".
    EXPECT_EQ(list.Find(Make("N1", "Width", "", "BOTTOM"))->GetValueText(), "any layer");
    EXPECT_EQ(list.Find(Make("N2", "Gap", "", "top"))->GetValueText(), "top only");
    // The empty part works in one direction only: a probe without a second name does not match a
    // stored "TOP".
    EXPECT_EQ(list.Find(Make("N2", "Gap")), nullptr);
}

TEST(ConstraintList, RemoveThenAddMovesToTheEnd)
{
    ConstraintList list;
    for (const char* object : {"A", "B", "C"})
        list.Add(Make(object, "W", object));
    // Taking A from the front moves B and C down one position. The array goes from A,B,C to B,C,
    // then to B,C,A2, and ends as C,A2 once B is removed, so removal by key must still hit the
    // right position after each shift.
    delete list.Remove(Make("A", "W"));
    list.Add(Make("A", "W", "A2"));
    delete list.Remove(Make("B", "W"));
    EXPECT_EQ(Values(list), "C,A2");
    EXPECT_EQ(list.GetCount(), 2);
    list.Add(Make("B", "W", "B2"));
    EXPECT_EQ(Values(list), "C,A2,B2");
}

TEST(ConstraintList, BucketTableIsFreedWhenEmptyAndMadeAgain)
{
    ConstraintList list;
    // A new list already has its table. Removing the last constraint frees it, so Find, Remove and
    // Add all have to cope with a list that has none.
    EXPECT_TRUE(list.HasBucketTable());
    list.Add(Make("A", "W"));
    delete list.Remove(Make("A", "W"));
    EXPECT_FALSE(list.HasBucketTable());
    list.Add(Make("A", "W", "again"));
    EXPECT_TRUE(list.HasBucketTable());
    EXPECT_EQ(list.Find(Make("A", "W"))->GetValueText(), "again");
}

TEST(ConstraintList, ClearScopesFilesByAttributeNameAlone)
{
    ConstraintList list;
    list.Add(Make("N1", "Width", "1"));
    list.Add(Make("N2", "Width", "2"));
    list.Add(Make("N2", "Gap", "3"));
    // Clearing empties the domain name and object name but leaves the domain id at 21093. The keys
    // are filed again afterwards, since they depend on the parts just cleared.
    EXPECT_EQ(list.ClearScopes(), 3);
    EXPECT_EQ(list.GetAt(0)->GetDomainId(), 21093);
    EXPECT_EQ(list.GetAt(0)->GetDomainName(), "");
    EXPECT_EQ(list.GetAt(0)->GetObjectName(), "");

    // No domain is set on this probe, so its key has the attribute name alone, like the keys now
    // in the list.
    Constraint bare;
    bare.Attribute().SetName(ConstraintAttr::kUserDefinedName, "width");
    ASSERT_NE(list.Find(bare), nullptr);
    // The two Width constraints now share one key, and the later one in the list, "2", answers for
    // it.
    EXPECT_EQ(list.Find(bare)->GetValueText(), "2");
    // A probe with a domain hashes into another bucket.
    EXPECT_EQ(list.Find(Make("N1", "Width")), nullptr);
}

TEST(ConstraintList, AddAllAndAssignmentCopyInOrder)
{
    ConstraintList a;
    a.Add(Make("A", "W", "1"));
    a.Add(Make("B", "W", "2"));
    ConstraintList b;
    // The result is not the number of copies: it equals the count before the call, 0 here and 1
    // below, where two constraints are added behind one.
    EXPECT_EQ(b.AddAll(ConstraintList()), 0);
    b.Add(Make("C", "W", "3"));
    EXPECT_EQ(b.AddAll(a), 1);
    EXPECT_EQ(Values(b), "3,1,2");
    // Assignment drops the old content, so "3" is gone instead of staying in front.
    b = a;
    EXPECT_EQ(Values(b), "1,2");
    // Different pointers show that the constraints themselves were copied, so each list can free
    // its own.
    EXPECT_NE(b.GetAt(0), a.GetAt(0));
}

TEST(ConstraintList, SortByAttrNameUsesNaturalOrderIgnoringCase)
{
    ConstraintList list;
    // Runs of digits compare as numbers, which puts WIDTH2 before width10; comparing character by
    // character would reverse them, because '1' sorts before '2'.
    for (const char* name : {"width10", "Gap", "WIDTH2", "clearance"})
        list.Add(Make("N", name, name));
    list.SortByAttrName();
    EXPECT_EQ(Values(list), "clearance,Gap,WIDTH2,width10");
    // The map still finds each constraint after the array moved.
    delete list.Remove(Make("N", "gap"));
    EXPECT_EQ(Values(list), "clearance,WIDTH2,width10");
}

TEST(ConstraintList, CommonConstraintsBlankWhatDiffers)
{
    Constraint p = Make("N1", "Width", "5mil");
    // This differs from the other formula only in outer spaces and case, which still counts as
    // equal, so the formula survives below while the value, 5mil against 6mil, is blanked.
    p.Attribute().SetFormula("  Design.W ");
    p.Attribute().SetComment("same");
    p.Attribute().valueType = 0;
    Constraint o = Make("N2", "WIDTH", "6mil");
    o.Attribute().SetFormula("design.w");
    o.Attribute().SetComment("SAME");
    o.Attribute().valueType = 2;

    ConstraintList mine;
    mine.Add(p);
    mine.Add(Make("N1", "Gap", "1"));
    ConstraintList others;
    others.Add(o);
    others.Add(Make("N2", "Height", "2"));
    // N1 and N2 would keep the keys apart. With the scopes cleared on both sides, Width matches
    // WIDTH by attribute name alone.
    mine.ClearScopes();
    others.ClearScopes();

    const ConstraintList common = mine.CommonConstraints(others);
    ASSERT_EQ(common.GetCount(), 1);
    const Constraint* c = common.GetAt(0);
    // The spelling of the name, formula and comment comes from the argument list, not from the
    // list the method is called on.
    EXPECT_EQ(c->GetAttrName(), "WIDTH");
    EXPECT_EQ(c->GetValueText(), "");
    EXPECT_EQ(c->GetFormula(), "design.w");
    EXPECT_EQ(c->GetComment(), "SAME");
    // Value types 0 and 2 differ, and the result carries 53 instead of either.
    EXPECT_EQ(c->GetValueType(), 53);
    // Blanking a field must not mark it as changed in the result.
    EXPECT_FALSE(c->IsValueChanged() || c->IsFormulaChanged() || c->IsUnitChanged() || c->IsCommentChanged());

    ConstraintList unrelated;
    unrelated.Add(Make("X", "Other"));
    unrelated.ClearScopes();
    EXPECT_EQ(mine.CommonConstraints(unrelated).GetCount(), 0);
}


// A stored key with an empty object matches only probes of its own bucket, and the newest
// association of a bucket answers first, whether the list holds a few constraints or thousands.
TEST(ConstraintList, BucketRulesHoldAtEverySize)
{
    // The test depends on the list choosing its bucket by this same hash and modulus.
    const auto bucketOf = [](const Constraint& c) {
        return HashKey<ConstraintKey>()(ConstraintKey(c)) % ConstraintList::kBucketCount;
    };
    const std::uint32_t wildBucket = bucketOf(Make("", "W"));
    std::vector<std::string> sameBucket;
    std::string otherBucket;
    // Names are searched for because which bucket a name falls in depends on the hash. The loop
    // may collect more than two names for the shared bucket while it still waits for one outside
    // it; only the first two are used.
    for (int i = 0; sameBucket.size() < 2 || otherBucket.empty(); ++i) {
        const std::string object = "O" + std::to_string(i);
        if (bucketOf(Make(object, "W")) == wildBucket)
            sameBucket.push_back(object);
        else if (otherBucket.empty())
            otherBucket = object;
    }
    // Room made for more, with keys already filed, must change no answer.
    for (const bool reserved : {false, true})
    for (const int fill : {0, 1, 3, 9, 40, 300, 3000}) {
        SCOPED_TRACE("fill " + std::to_string(fill) + (reserved ? ", room made" : ""));
        ConstraintList list;
        list.Add(Make(sameBucket[0], "W", "exact"));
        for (int i = 0; i < fill; ++i)
            list.Add(Make("F" + std::to_string(i), "W", "f"));
        // At fill 0 this asks for 10 places with one constraint stored, so the room exceeds the
        // content at every size.
        if (reserved)
            list.Reserve(4 * fill + 10);
        // Added last, so it is the newest association in its bucket and hides "exact".
        list.Add(Make("", "W", "wild"));
        ASSERT_EQ(list.GetCount(), fill + 2);

        EXPECT_EQ(list.Find(Make(sameBucket[0], "w"))->GetValueText(), "wild");
        ASSERT_NE(list.Find(Make(sameBucket[1], "W")), nullptr);
        EXPECT_EQ(list.Find(Make(sameBucket[1], "W"))->GetValueText(), "wild");
        // The empty object would match this probe too, but the search never leaves the probe's own
        // bucket.
        EXPECT_EQ(list.Find(Make(otherBucket, "W")), nullptr);

        // Removal follows the same rule as Find: the key names the exact constraint, but the
        // newest match is taken.
        std::unique_ptr<Constraint> wild(list.Remove(Make(sameBucket[0], "W")));
        ASSERT_NE(wild, nullptr);
        EXPECT_EQ(wild->GetValueText(), "wild");
        EXPECT_EQ(list.Find(Make(sameBucket[0], "W"))->GetValueText(), "exact");
        EXPECT_EQ(list.Find(Make(sameBucket[1], "W")), nullptr);
        EXPECT_EQ(list.GetAt(0)->GetValueText(), "exact");
        if (fill > 0) {
            // With "exact" at position 0, each F constraint sits one place after its number: at
            // fill 3, position 3 holds F2.
            EXPECT_EQ(list.GetAt(fill)->GetObjectName(), "F" + std::to_string(fill - 1));
        }
        for (int i = 0; i < fill; ++i)
            delete list.Remove(Make("F" + std::to_string(i), "W"));
        delete list.Remove(Make(sameBucket[0], "W"));
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_FALSE(list.HasBucketTable());
    }
}

// Replace must leave a list exactly as taking the constraint out and adding a copy
// would: same order, same answers to every lookup, same order of later removals,
// including keys with empty parts whose older matches come into view.
TEST(ConstraintList, ReplaceActsAsRemoveThenAdd)
{
    const auto bucketOf = [](const Constraint& c) {
        return HashKey<ConstraintKey>()(ConstraintKey(c)) % ConstraintList::kBucketCount;
    };
    const std::uint32_t wildBucket = bucketOf(Make("", "W"));
    std::vector<std::string> sameBucket;
    for (int i = 0; sameBucket.size() < 2; ++i) {
        const std::string object = "O" + std::to_string(i);
        if (bucketOf(Make(object, "W")) == wildBucket)
            sameBucket.push_back(object);
    }
    std::vector<Constraint> probes = {Make(sameBucket[0], "W"), Make(sameBucket[1], "W"), Make("", "W"),
                                      Make("N1", "Width"), Make("N2", "Gap", "", "TOP"), Make("N2", "Gap"),
                                      Make("N9", "Width")};
    const std::vector<std::vector<Constraint>> steps = {
        // A present key, then an absent one, which is only added.
        {Make("N1", "Width", "new"), Make("N9", "Width", "absent")},
        // The wild association is taken; the exact one under it matches the copy.
        {Make(sameBucket[0], "W", "again"), Make(sameBucket[0], "W", "third")},
        // Duplicates of one key, then the rule with a second object name.
        {Make("N1", "WIDTH", "dup"), Make("N1", "Width", "dup2"), Make("N2", "Gap", "top2", "TOP")},
        // The wild key itself, and a key of the same bucket the wild one answers for.
        {Make("", "W", "wild2"), Make(sameBucket[1], "W", "via wild")},
    };
    for (const int fill : {0, 5, 3000}) {
        // Every step starts from two freshly built lists, so no step sees what another one left
        // behind.
        for (std::size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE("fill " + std::to_string(fill) + ", step " + std::to_string(step));
            ConstraintList replaced;
            ConstraintList expected;
            for (ConstraintList* list : {&replaced, &expected}) {
                list->Add(Make(sameBucket[0], "W", "exact"));
                list->Add(Make("N1", "Width", "first"));
                for (int i = 0; i < fill; ++i)
                    list->Add(Make("F" + std::to_string(i), "W", "f"));
                list->Add(Make("N1", "Width", "second"));
                list->Add(Make("N2", "Gap", "top", "TOP"));
                list->Add(Make("", "W", "wild"));
            }
            // In the last step "wild2" takes the place of "wild", and then the sameBucket[1] key
            // matches "wild2" and removes it, leaving "via wild" at the end.
            for (const Constraint& c : steps[step]) {
                replaced.Replace(c);
                // Remove must come before Add, or it would take the new copy. For an absent key it
                // returns null, and deleting null does nothing.
                delete expected.Remove(c);
                expected.Add(c);
            }
            ASSERT_EQ(Values(replaced), Values(expected));
            for (const Constraint& probe : probes) {
                // Each round removes the match so that an older one beneath it can answer next.
                // After the first step, sameBucket[0] yields "wild", then "exact", then null,
                // which ends the loop.
                for (int round = 0; round < 4; ++round) {
                    const Constraint* a = replaced.Find(probe);
                    const Constraint* b = expected.Find(probe);
                    ASSERT_EQ(a == nullptr, b == nullptr);
                    if (a == nullptr)
                        break;
                    // The texts are compared before the removals, because ra and rb then own these
                    // constraints and free them at the end of the round.
                    EXPECT_EQ(a->GetValueText(), b->GetValueText());
                    const std::unique_ptr<Constraint> ra(replaced.Remove(probe));
                    const std::unique_ptr<Constraint> rb(expected.Remove(probe));
                    EXPECT_EQ(ra->GetValueText(), rb->GetValueText());
                }
            }
            EXPECT_EQ(Values(replaced), Values(expected));
        }
    }
    // The only constraint replaced: the emptied map is made again.
    ConstraintList single;
    single.Add(Make("A", "W", "one"));
    single.Replace(Make("A", "W", "two"));
    EXPECT_TRUE(single.HasBucketTable());
    EXPECT_EQ(Values(single), "two");
    EXPECT_EQ(single.Find(Make("A", "W"))->GetValueText(), "two");
}

}  // namespace
