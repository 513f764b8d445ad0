// Design fixtures in JSON: the shipped small board, and fixtures with faults that must
// be refused with the place named and nothing loaded.
#include "testhost/HostDesign.h"
#include "testhost/program/DesignFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::HostDesign;

// The fixture comes from the directory given by the TESTHOST_FIXTURE_DIR macro, and the counts and
// names below mirror the contents of small-board.json, so a change to that file has to be matched
// here.
TEST(DesignFixtureTest, SmallBoardLoads)
{
    HostDesign design;
    std::string error;
    // Everything after this reads what was loaded, so a refused fixture ends the test here and
    // prints the loader's own message.
    ASSERT_TRUE(testsupport::LoadDesignFixture(std::string(TESTHOST_FIXTURE_DIR) + "/small-board.json", &design, &error))
        << error;
    EXPECT_EQ(design.components.size(), 4u);
    EXPECT_EQ(design.nets.size(), 4u);
    EXPECT_EQ(design.netClasses.size(), 2u);
    EXPECT_EQ(design.classToClass.size(), 1u);
    EXPECT_EQ(design.rooms.size(), 2u);
    EXPECT_EQ(design.layers.size(), 4u);
    EXPECT_EQ(design.attributes.size(), 3u);
    // The board outline: four lines on the board layer that close.
    std::vector<const testsupport::HostItem*> outline;
    // The pointers refer to entries inside design.items, so nothing may be added to or taken out
    // of the design while they are in use. They are gathered in the container's order, which means
    // the check below also needs the four lines to be stored end to end.
    for (const auto& [serial, item] : design.items)
        if (item.layerId == 3)
            outline.push_back(&item);
    ASSERT_EQ(outline.size(), 4u);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // The modulo closes the ring: with four lines, i = 3 gives (3 + 1) % 4 = 0, so the end of
        // the last line is compared with the start of the first.
        const auto* next = outline[(i + 1) % outline.size()];
        EXPECT_EQ(outline[i]->x2, next->x1);
        EXPECT_EQ(outline[i]->y2, next->y1);
    }
    const testsupport::HostComponent* u1 = design.FindComponent("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->pads.size(), 3u);
    // Unlike operator[], at() throws when the key is absent, so a missing entry fails the test
    // instead of being inserted empty.
    EXPECT_EQ(u1->orientationGraphicNames.at(2), "Rotated");
    // A component's pads are keys into design.items rather than the items themselves, so the third
    // pad's net is read through that lookup.
    EXPECT_EQ(design.items.at(u1->pads[2]).netId, design.FindNetByName("GND")->id);
    // Every attribute has an id of its own.
    EXPECT_NE(design.attributes[0].id, design.attributes[1].id);
    // An id left unassigned at 0 would fail here.
    EXPECT_GT(design.attributes[0].id, 0);
}

// The design's unit by its name, or by the exchange code a host of another kind answers.
TEST(DesignFixtureTest, TheDesignUnitIsAnsweredAsItsExchangeCode)
{
    struct Case {
        const char* json;
        std::int32_t code;
    };
    // A design that gives no unit answers 1, the same as "mil". A number is taken as the code
    // itself, even outside the 1 to 5 that the names map to, as 65536 shows.
    const Case kCases[] = {
        {R"({"design": {}})", 1},          {R"({"design": {"unit": "mil"}})", 1},
        {R"({"design": {"unit": "mm"}})", 2},  {R"({"design": {"unit": "cm"}})", 3},
        {R"({"design": {"unit": "inch"}})", 4}, {R"({"design": {"unit": "app"}})", 5},
        {R"({"design": {"unit": 65536}})", 65536},
    };
    for (const Case& c : kCases) {
        // A fresh design for each case keeps the code set by one fixture from satisfying the next.
        HostDesign design;
        std::string error;
        ASSERT_TRUE(testsupport::ParseDesignFixture(c.json, &design, &error)) << c.json << ": " << error;
        EXPECT_EQ(design.info.unitCode, c.code) << c.json;
    }
}

// A host may hold two attributes of one owner whose names differ in letter case alone (a
// name is refused only when a client adds it): a fixture gives it both, each with its own
// id, in the fixture's order, on every kind of owner.
TEST(DesignFixtureTest, AttributesNamedAlikeButForLetterCaseAreBothKept)
{
    // The layer rules refer to "Top", so the layers list has to define it, and the class-to-class
    // rule needs a second class, which is the reason for "Q".
    const char* json = R"({
        "design": {"attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]},
        "layers": [{"id": 1, "name": "Top", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]}],
        "nets": [{"name": "GND", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}],
                  "layerRules": [{"layer": "Top", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]}]}],
        "components": [{"refDes": "U1", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]}],
        "netClasses": [{"name": "P", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}],
                        "layerRules": [{"layer": "Top", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]}]},
                       {"name": "Q"}],
        "classToClass": [{"classes": ["P", "Q"], "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]}],
        "rooms": [{"name": "R", "attributes": [{"name": "Width", "value": "1"}, {"name": "WIDTH", "value": "2"}]}]
    })";
    HostDesign design;
    std::string error;
    ASSERT_TRUE(testsupport::ParseDesignFixture(json, &design, &error)) << error;
    // A failed ASSERT inside the lambda returns from the lambda alone, so the remaining owners are
    // still checked; the owner text tells which one failed.
    const auto both = [](const std::vector<testsupport::HostAttribute>& list, const char* owner) {
        ASSERT_EQ(list.size(), 2u) << owner;
        EXPECT_EQ(list[0].name, "Width") << owner;
        EXPECT_EQ(list[0].value, "1") << owner;
        EXPECT_EQ(list[1].name, "WIDTH") << owner;
        EXPECT_EQ(list[1].value, "2") << owner;
        EXPECT_NE(list[0].id, list[1].id) << owner;
    };
    both(design.attributes, "design");
    ASSERT_EQ(design.layers.size(), 1u);
    // Taking begin() relies on the size check just above, which rules out an empty container.
    both(design.layers.begin()->second.attributes, "layer");
    const testsupport::HostNet* gnd = design.FindNetByName("GND");
    ASSERT_NE(gnd, nullptr);
    both(gnd->attributes, "net");
    ASSERT_EQ(gnd->layerRules.size(), 1u);
    both(gnd->layerRules[0].attributes, "net rule");
    const testsupport::HostComponent* u1 = design.FindComponent("U1");
    ASSERT_NE(u1, nullptr);
    both(u1->attributes, "component");
    const testsupport::HostNetClass* p = design.FindNetClassByName("P");
    ASSERT_NE(p, nullptr);
    both(p->attributes, "net class");
    ASSERT_EQ(p->layerRules.size(), 1u);
    both(p->layerRules[0].attributes, "net class rule");
    ASSERT_EQ(design.classToClass.size(), 1u);
    both(design.classToClass.begin()->second.attributes, "class-to-class rule");
    ASSERT_EQ(design.rooms.size(), 1u);
    both(design.rooms.begin()->second.attributes, "room");
}

TEST(DesignFixtureTest, FaultsAreNamedAndLoadNothing)
{
    // The error member is a fragment that the message must contain, not the whole message.
    struct Case {
        const char* json;
        const char* error;
    };
    // Places are written as a path with indexes from zero, so the second of two nets is nets[1].
    // Names that differ in case alone collide: "A" then "a" is refused at the second. The id
    // 4294967296 is 2^32, one more than 32 bits can hold. An item of kind "other" without a type
    // is reported as type 0.
    const Case kCases[] = {
        {R"({"nets": [)", "at byte"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"nets": [{"name": "A", "items": [{"kind": "wire"}]}]})", "nets[0].items[0].kind"},
        {R"({"nets": [{"name": "A", "items": [{"kind": "line", "layer": 7}]}]})", "nets[0].items[0].layer: no layer"},
        {R"({"nets": [{"name": "A", "items": [{"kind": "line", "type": 7}]}]})", "object type 7 is not a type of line items"},
        {R"({"nets": [{"name": "A"}, {"name": "a"}]})", "nets[1]: a net needs a unique name"},
        {R"({"nets": [{"name": "A", "id": 1.5}]})", "nets[0].id: a whole number"},
        {R"({"nets": [{"name": "A", "id": 4294967296}]})", "nets[0].id: a whole number of 32 bits"},
        {R"({"components": [{"refDes": "U1"}, {"refDes": "u1"}]})", "components[1]"},
        {R"({"components": [{"refDes": "U1", "pads": [{"style": 1}]}]})", "components[0].pads[0].style"},
        {R"({"netClasses": [{"name": "P", "nets": ["NOPE"]}]})", "netClasses[0].nets[0]: no net is named \"NOPE\""},
        {R"({"rooms": [{"name": "R", "components": ["U9"]}]})", "rooms[0].components[0]"},
        {R"({"design": {"unit": "inches"}})", "design.unit"},
        {R"({"design": {"unit": 2.5}})", "design.unit: a whole number"},
        {R"({"items": [{"kind": "other"}]})", "items[0].type: object type 0 is not a type of other items"},
        {R"({"layers": [{"id": 1, "name": "Top"}], "nets": [{"name": "A", "layerRules": [{"layer": "Inner"}]}]})",
         "nets[0].layerRules[0]: no layer is named \"Inner\""},
        {R"({"netClasses": [{"name": "P"}], "classToClass": [{"classes": ["P"]}]})", "classToClass[0].classes"},
        {R"({"design": {"attributes": [{"name": "X"}, {"name": ""}]}})", "design.attributes[1]: an attribute needs a name"},
    };
    for (const Case& c : kCases) {
        HostDesign design;
        // This marker is set before parsing, so a loader that cleared or overwrote the design's
        // info before finding the fault would be caught by the last check.
        design.info.name = "untouched";
        std::string error;
        EXPECT_FALSE(testsupport::ParseDesignFixture(c.json, &design, &error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
        EXPECT_EQ(design.info.name, "untouched") << c.json;
    }
}

}  // namespace
