/*
 * Walks a small class tree through the registry that maps a type to a text tag, a base and a final
 * mark. The calls share one static registry, so their order matters: a base goes in before the
 * classes derived from it.
 */
#include "cmn/formula/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

struct Base {
    virtual ~Base() = default;
};
struct Sealed : Base {};
struct Derived : Base {};
struct Orphan : Base {};
struct UnderSealed : Sealed {};

TEST(ClassRegistryTest, RegistersBasesBeforeDerivedClassesAndRefusesFinalBases)
{
    EXPECT_TRUE(ClassRegistry::Register(typeid(Base), typeid(Base), "Base", false));
    EXPECT_TRUE(ClassRegistry::Register(typeid(Sealed), typeid(Base), "Sealed", true));
    EXPECT_TRUE(ClassRegistry::Register(typeid(Derived), typeid(Base), "Base", false));
    EXPECT_THROW(ClassRegistry::Register(typeid(UnderSealed), typeid(Sealed), "X", false), bool);
    // UnderSealed was refused above because Sealed is registered as final, and a refused call
    // leaves no entry. Orphan therefore names an unknown base and is refused in turn; both
    // refusals throw a bool.
    EXPECT_THROW(ClassRegistry::Register(typeid(Orphan), typeid(UnderSealed), "X", false), bool);
    EXPECT_THROW(ClassRegistry::Find(typeid(UnderSealed)), bool);
    EXPECT_THROW(ClassRegistry::Find(typeid(Orphan)), bool);

    // A class shares its base's tag, so the kind test treats it as the base's kind.
    const Derived value;
    EXPECT_TRUE(ClassRegistry::IsKind<Base>(value));
    EXPECT_FALSE(ClassRegistry::IsKind<Sealed>(value));
    EXPECT_TRUE(ClassRegistry::TagEquals("Base", std::string("Base").c_str()));

    // Registering again replaces the entry.
    EXPECT_TRUE(ClassRegistry::Register(typeid(Derived), typeid(Base), "Other", false));
    EXPECT_STREQ(ClassRegistry::Find(typeid(Derived)), "Other");
    EXPECT_TRUE(BasicClassRegistry<int>::TagEquals(3, 3));
}

}  // namespace
