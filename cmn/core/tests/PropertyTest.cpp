/*
 * Checks how properties compare, how a property list takes them in and gives them out, and what
 * the standard descriptor table answers. Make and Put build the inputs for the list and comparison
 * tests. Ownership matters throughout: the Property constructor and InsertAt null the pointer they
 * are given, while Remove hands a property back for the test to delete through a unique_ptr.
 * Misuse is expected to report an assertion and carry on, which EXPECT_ASSERTS counts.
 */
#include "cmn/core/Property.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

namespace {

// The constructor nulls the pointer variable it is given. Here that is Make's own parameter, so a
// caller can pass a new expression directly.
Property* Make(int id, PropertyValue* value, const char* name = "")
{
    return new Property(id, name, value);
}

void Put(PropertyList& list, Property* property)
{
    list.Add(property);
}

TEST(Property, IdentityAndValueComparisons)
{
    // Name and text value both ignore case, so Voltage with 5V equals VOLTAGE with 5v. Current has
    // the same id and value and differs by name alone.
    std::unique_ptr<Property> voltage(Make(18202, new PropertyValueString("5V"), "Voltage"));
    std::unique_ptr<Property> upper(Make(18202, new PropertyValueString("5v"), "VOLTAGE"));
    std::unique_ptr<Property> current(Make(18202, new PropertyValueString("5V"), "Current"));
    EXPECT_TRUE(*voltage == *upper);
    EXPECT_TRUE(*voltage != *current);
    EXPECT_FALSE(*voltage == *current);
    EXPECT_TRUE(voltage->NotMatch(*current));

    std::unique_ptr<Property> a(Make(18208, nullptr));
    std::unique_ptr<Property> b(Make(18208, nullptr));
    EXPECT_TRUE(*a == *b);
    EXPECT_TRUE(*a <= *b);
    EXPECT_FALSE(*a < *b);
    EXPECT_TRUE(a->Match(*b));
    std::unique_ptr<Property> valued(Make(18208, new PropertyValueInt(1)));
    EXPECT_FALSE(*a == *valued);

    // Naming a property with id 18208 reports one assertion, but the value is still taken over:
    // the pointer ends up null, so the test must not delete it.
    PropertyValue* value = new PropertyValueInt(3);
    EXPECT_ASSERTS(1, Property named(18208, "name", value));
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(voltage->GetName(), "Voltage");
    EXPECT_EQ(a->GetName(), "Number of Pads");

    std::unique_ptr<Property> clone(voltage->Clone());
    EXPECT_TRUE(*clone == *voltage);
    EXPECT_NE(clone->GetValue(), voltage->GetValue());
}

TEST(PropertyList, BuildDifference)
{
    PropertyList a, b, withSix;
    Put(a, Make(18208, new PropertyValueInt(5)));
    Put(b, Make(18208, new PropertyValueInt(5)));
    Put(b, Make(18209, new PropertyValueInt(1)));
    Put(withSix, Make(18208, new PropertyValueInt(6)));
    Put(withSix, Make(18209, new PropertyValueInt(1)));

    PropertyList difference;
    // The result lists what the second list adds or changes. 18208 is 5 in both and drops out;
    // 18209 is only in b and appears as an id without a value.
    difference.BuildDifference(a, b);
    ASSERT_EQ(difference.GetSize(), 1);
    EXPECT_EQ(difference.GetAt(0)->GetId(), 18209);
    EXPECT_EQ(difference.GetAt(0)->GetValue(), nullptr);

    PropertyList second;
    second.BuildDifference(a, withSix);
    ASSERT_EQ(second.GetSize(), 2);
    EXPECT_EQ(second.GetAt(0)->GetId(), 18208);
    EXPECT_EQ(second.GetAt(1)->GetId(), 18209);
    // The target already holds two entries from the call before, and building into it again
    // reports an assertion.
    EXPECT_ASSERTS(1, second.BuildDifference(a, b));
}

TEST(PropertyList, RemoveTakesOutExactlyWhatIsAsked)
{
    PropertyList list;
    Put(list, Make(18208, new PropertyValueInt(1)));
    Put(list, Make(18202, new PropertyValueString("x"), "Voltage"));
    Put(list, Make(18209, new PropertyValueInt(2)));
    Put(list, Make(18208, new PropertyValueInt(3)));
    // A key needs no value: Remove goes by id and name, and the name ignores case.
    std::unique_ptr<Property> key(Make(18202, nullptr, "VOLTAGE"));
    std::unique_ptr<Property> removed(list.Remove(*key));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->GetName(), "Voltage");
    EXPECT_EQ(list.GetSize(), 3);

    // With two of one identity, one is taken and the other stays.
    std::unique_ptr<Property> byId(Make(18208, nullptr));
    std::unique_ptr<Property> first(list.Remove(*byId));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetValue()->GetInt(), 1);
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.Find(*byId)->GetValue()->GetInt(), 3);
    EXPECT_EQ(list.Remove(*key), nullptr);

    // Left at this point are 18209 and the 18208 that holds 3, so taking out 18209 moves the other
    // to index 0.
    std::unique_ptr<Property> byName(list.RemoveByName("number of PINS"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetId(), 18209);
    EXPECT_EQ(list.FindByNameId(18208), list.GetAt(0));

    Property* none = nullptr;
    EXPECT_ASSERTS(1, list.Add(none));
    Property* inserted = Make(18210, nullptr);
    list.InsertAt(0, inserted);
    EXPECT_EQ(inserted, nullptr);
    EXPECT_EQ(list.GetAt(0)->GetId(), 18210);
    std::unique_ptr<PropertyList> clone(list.Clone());
    EXPECT_EQ(clone->GetSize(), 2);
}

TEST(PropertyInfoList, StandardTable)
{
    const PropertyInfoList& info = GetPropertyInfoList();
    EXPECT_FALSE(info.IsReadOnlyById(18214));
    EXPECT_TRUE(info.IsReadOnlyById(18205));
    // An unknown id or name counts as read-only; HasId and HasName tell it from a known entry that
    // is read-only.
    EXPECT_TRUE(info.IsReadOnlyById(99999));
    EXPECT_FALSE(info.HasId(18037));
    EXPECT_TRUE(info.HasId(18043));
    PropertyInfo descriptor{};
    // GetAt takes a row index, not an id: row 18 holds id 18014, and row 47 is already out of
    // range.
    info.GetAt(&descriptor, 18);
    EXPECT_EQ(descriptor.propertyId, 18014);
    EXPECT_EQ(descriptor.valueType, kPropertyValueAppUnit);
    EXPECT_ASSERTS(1, info.GetAt(&descriptor, 47));
    EXPECT_TRUE(info.FindByName("VALUE", &descriptor));
    EXPECT_EQ(descriptor.readOnly, 0);
    EXPECT_FALSE(info.IsReadOnlyByName("value"));
    EXPECT_TRUE(info.IsReadOnlyByName("nothing"));
    EXPECT_FALSE(info.HasName("nothing"));
}

}  // namespace
