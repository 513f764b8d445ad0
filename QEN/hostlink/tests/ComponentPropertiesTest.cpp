/*
 * Checks how a component's data is offered as properties, taken back from them, and written as a
 * text report. The property tests share a component with two pins, a two-pad table and a clock
 * that stands still; they read properties from it, hand changed ones to SetProperty or
 * ApplyProperties and then look at its attributes. The report tests install a string table first,
 * because the keywords of the output come from it, and compare the lines that a capturing writer
 * received. Clock and string table outlive a single test, so each fixture takes its own back in
 * TearDown.
 */
#include "QEN/hostlink/Component.h"

#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PadPinMap.h"
#include "QEN/hostlink/tests/ComponentFixture.h"
#include "cmn/core/AString.h"
#include "cmn/core/Property.h"
#include "cmn/core/PropertyValue.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/tests/ReportCapture.h"
#include "platform/StringTable.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace componenttest {
namespace {

using platform::MessageBoxChoice;

// A constant time lets a stamped date be compared exactly with the value it was made from.
std::time_t FixedClock()
{
    return 1700000000;
}

class ComponentPropertiesTest : public ComponentFixture {
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        component.SetName("RES");
        component.SetRefDesPrefix("R");
        component.AddPin(MakePin("1", 1, 1));
        component.AddPin(MakePin("2", 1, 2));
        component.AddPadPinMapNamed("AXIAL", 2);
        Component::clock = FixedClock;
    }

    void TearDown() override
    {
        // The pointer is static and shared by all components. Without the reset, later tests in
        // the same process would go on getting the fixed time.
        Component::clock = nullptr;
        ComponentFixture::TearDown();
    }

    // GetProperties wants a null pointer on entry and hands back a list that the caller owns, so
    // the raw pointer goes straight into a unique_ptr.
    std::unique_ptr<PropertyList> Properties()
    {
        PropertyList* list = nullptr;
        EXPECT_TRUE(component.GetProperties(&list));
        return std::unique_ptr<PropertyList>(list);
    }

    static std::vector<int> Ids(const PropertyList& list)
    {
        std::vector<int> ids;
        for (int i = 0; i < list.GetSize(); ++i)
            ids.push_back(list.GetAt(i)->GetId());
        return ids;
    }

    static std::string Text(const Property* property)
    {
        return property && property->GetValue() ? property->GetValue()->GetString().GetString() : "<none>";
    }

    // A null value makes a property with no content at all, which is how a test clears an
    // attribute. The read-only mark is taken off because SetProperty leaves the component
    // unchanged for a read-only property.
    static Property* UserProperty(const char* name, const char* value)
    {
        PropertyValue* content = value ? new PropertyValueString(CString(value)) : nullptr;
        auto* property = new Property(Property::kUserAttributeId, CString(name), content);
        property->SetReadOnly(false);
        return property;
    }

    Component component {1};
};

TEST_F(ComponentPropertiesTest, PropertiesInTableOrderThenAttributes)
{
    component.componentType = 1;
    // The value 3 sets the two lowest view bits. In the list this shows as true for property 18212
    // and false for 18213.
    component.altFlags = 3;
    ASSERT_TRUE(component.AddAttribute(MakeAttr("Speed", "10")));
    ASSERT_TRUE(component.AddAttribute(MakeAttr("RefDes", "R1")));
    // The name of this attribute is the text of string 18219, and that makes it a date: it is
    // listed as property 18219 at index 12 and does not come up again among the attributes, which
    // have id 18202.
    ASSERT_TRUE(component.AddAttribute(MakeAttr(AString(18219).GetString(), "01/02/2020 03:04:05")));
    std::unique_ptr<PropertyList> list = Properties();
    // No value attribute, no first or third date; the library is empty.
    EXPECT_EQ(Ids(*list), (std::vector<int> {18205, 18216, 18207, 18208, 18209, 18210, 18211, 18206, 18212, 18213,
                                            18214, 18215, 18219, 18202, 18202}));
    EXPECT_EQ(Text(list->GetAt(0)), "RES");
    // An empty library still has its place in the list, but its property carries no value.
    EXPECT_EQ(Text(list->GetAt(1)), "<none>");
    EXPECT_EQ(list->GetAt(2)->GetValue()->GetCompType(), 1);
    EXPECT_EQ(list->GetAt(3)->GetValue()->GetInt(), 2);
    EXPECT_EQ(list->GetAt(4)->GetValue()->GetInt(), 2);
    EXPECT_TRUE(list->GetAt(8)->GetValue()->GetBool());
    EXPECT_FALSE(list->GetAt(9)->GetValue()->GetBool());
    EXPECT_EQ(Text(list->GetAt(10)), "R");
    EXPECT_FALSE(list->GetAt(10)->IsReadOnly());
    EXPECT_EQ(Text(list->GetAt(11)), "AXIAL");
    EXPECT_TRUE(list->GetAt(12)->IsReadOnly());
    EXPECT_EQ(Text(list->GetAt(12)), "01/02/2020 03:04:05");
    EXPECT_EQ(list->GetAt(13)->GetName(), CString("Speed"));
    EXPECT_FALSE(list->GetAt(13)->IsReadOnly());
    EXPECT_EQ(list->GetAt(14)->GetName(), CString("RefDes"));
    // RefDes is listed like any other attribute, yet it cannot be edited, while Speed can.
    EXPECT_TRUE(list->GetAt(14)->IsReadOnly());

    // The value attribute gets a place of its own, after the dates and before the general
    // attributes. The list grows from 15 to 16 entries, and index 13, where Speed was, now holds
    // 18029.
    ASSERT_TRUE(component.SetValueAttribute("4k7"));
    list = Properties();
    const std::vector<int> ids = Ids(*list);
    ASSERT_EQ(ids.size(), 16u);
    EXPECT_EQ(ids[13], 18029);
    EXPECT_EQ(Text(list->GetAt(13)), "4k7");
    EXPECT_FALSE(list->GetAt(13)->IsReadOnly());

    PropertyList* taken = list.get();
    // A pointer that already refers to a list is refused with a failed check. The list itself
    // still belongs to the unique_ptr above.
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.GetProperties(&taken)));
    EXPECT_EQ(component.GetProperty(18012), nullptr);
    // Attribute names are found without regard to case, so "SPEED" gives the attribute stored as
    // "Speed".
    std::unique_ptr<Property> speed(component.GetAttributeProperty("SPEED"));
    EXPECT_EQ(Text(speed.get()), "10");
    EXPECT_EQ(component.GetAttributeProperty("Weight"), nullptr);
}

TEST_F(ComponentPropertiesTest, SettersRefuseLongNamesAndValues)
{
    testsupport::ScriptedMessageBox boxes;
    // One answer for each of the three refusals below; the accepted name of 99 characters must not
    // use one up.
    boxes.Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok).Answer(MessageBoxChoice::Ok);
    bool changed = true;
    // A name of the 99 characters a host's record carries is taken; one more is refused.
    const std::string hostName = "CLEARANCE_TO_BOARD_EDGE_" + std::string(75, 'N');
    std::unique_ptr<Property> hostNamed(UserProperty(hostName.c_str(), "1"));
    EXPECT_TRUE(component.SetProperty(hostNamed.get(), &changed));
    EXPECT_TRUE(changed);
    ASSERT_NE(component.FindAttributeByName(hostName.c_str()), nullptr);
    // The first 20 characters alone find nothing, which shows that the name was stored whole and
    // that a lookup compares entire names.
    EXPECT_EQ(component.FindAttributeByName(hostName.substr(0, 20).c_str()), nullptr);
    // Remove takes the attribute out of the list and leaves deleting it to the caller. It has to
    // go, since the count at the end of the test must be 0. The flag is then set to true again so
    // that the next call can be seen to clear it.
    delete component.GetAttributes()->Remove(component.FindAttributeByName(hostName.c_str()));
    changed = true;
    // 24 characters of text and 75 times N make 99, so the added X makes 100, one above the limit.
    const std::string longName = hostName + "X";
    std::unique_ptr<Property> named(UserProperty(longName.c_str(), "1"));
    EXPECT_FALSE(component.SetProperty(named.get(), &changed));
    EXPECT_FALSE(changed);
    const std::string longValue(2000, 'v');
    std::unique_ptr<Property> valued(UserProperty("Note", longValue.c_str()));
    EXPECT_FALSE(component.SetProperty(valued.get(), &changed));
    PropertyValue* value = new PropertyValueString(CString(longValue.c_str()));
    // The value attribute is addressed by its id, 18029, and the name stays empty. The message for
    // a value that is too long therefore shows the text of string 14528 as its name.
    Property valueProperty(18029, CString(), value);
    valueProperty.SetReadOnly(false);
    EXPECT_FALSE(component.SetProperty(&valueProperty, &changed));
    EXPECT_EQ(component.GetAttributes()->GetCount(), 0) << "nothing was added";

    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_NE(boxes.Boxes()[0].request.caption.find("5955"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].request.text.find(longName), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].request.text.find("at most 99 characters"), std::string::npos);
    // Names and values are refused under different numbers: 5955 is in the caption for the long
    // name and 5956 in the one for the long value.
    EXPECT_NE(boxes.Boxes()[1].request.caption.find("5956"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].request.text.find("Note"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[2].request.text.find(AString(14528).GetString()), std::string::npos);
}

TEST_F(ComponentPropertiesTest, SettersChangeAttributesValueAndPrefix)
{
    bool changed = false;
    std::unique_ptr<Property> speed(UserProperty("Speed", "fast"));
    ASSERT_TRUE(component.SetProperty(speed.get(), &changed));
    EXPECT_TRUE(changed);
    // The other spelling reaches the same attribute, so the count stays 1, and the missing value
    // replaces "fast" with nothing.
    std::unique_ptr<Property> again(UserProperty("SPEED", nullptr));
    ASSERT_TRUE(component.SetProperty(again.get(), &changed));
    EXPECT_EQ(component.GetAttributes()->GetCount(), 1);
    std::unique_ptr<Property> empty(component.GetAttributeProperty("Speed"));
    EXPECT_EQ(Text(empty.get()), "<none>");

    PropertyValue* value = new PropertyValueString(CString("100n"));
    Property valueProperty(18029, CString(), value);
    valueProperty.SetReadOnly(false);
    ASSERT_TRUE(component.SetProperty(&valueProperty, &changed));
    // GetValueAttribute returns a new character array that the caller must release with delete[],
    // hence the array form of unique_ptr.
    std::unique_ptr<char[]> stored(component.GetValueAttribute());
    EXPECT_STREQ(stored.get(), "100n");

    // This property is taken from the component and edited, the way an editor of the list would do
    // it. It comes back writable, so no SetReadOnly is needed here.
    std::unique_ptr<Property> prefix(component.GetProperty(18214));
    PropertyValue* longer = new PropertyValueString(CString("CAP"));
    prefix->SetValue(longer);
    ASSERT_TRUE(component.SetProperty(prefix.get(), &changed));
    char text[8];
    component.GetRefDesPrefix(text, sizeof text);
    EXPECT_STREQ(text, "CAP");
    // Three characters were accepted and six are not. Unlike an attribute that is too long, this
    // prefix is answered with a failed check and no message box is prepared for it.
    PropertyValue* tooLong = new PropertyValueString(CString("CAPACI"));
    prefix->SetValue(tooLong);
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.SetProperty(prefix.get(), &changed)));
}

TEST_F(ComponentPropertiesTest, ReadOnlyPropertiesChangeNothing)
{
    std::unique_ptr<Property> name(component.GetProperty(18205));
    ASSERT_TRUE(name->IsReadOnly());
    PropertyValue* other = new PropertyValueString(CString("OTHER"));
    name->SetValue(other);
    bool changed = true;
    // A read-only property is no error: the call returns true, and the cleared flag is what tells
    // the caller that nothing happened. The flag starts as true to make that visible.
    EXPECT_TRUE(component.SetProperty(name.get(), &changed));
    EXPECT_FALSE(changed);
    char text[32];
    component.GetName(text, sizeof text, 0);
    EXPECT_STREQ(text, "RES");
    std::unique_ptr<Property> library(component.GetProperty(18216));
    EXPECT_TRUE(library->IsReadOnly());
}

TEST_F(ComponentPropertiesTest, ApplyingStopsAtTheFirstFailure)
{
    testsupport::ScriptedMessageBox boxes;
    boxes.Answer(MessageBoxChoice::Ok);
    PropertyList list;
    Property* first = UserProperty("A", "1");
    // The name has 100 characters, one more than is allowed, so the second of three properties
    // fails.
    Property* bad = UserProperty(std::string(100, 'B').c_str(), "2");
    Property* last = UserProperty("C", "3");
    list.Add(first);
    list.Add(bad);
    list.Add(last);
    // Properties are applied one by one in list order with no way back: "A" is already stored when
    // the second fails and stays stored, and "C" is never reached.
    EXPECT_FALSE(component.ApplyProperties(&list));
    EXPECT_NE(component.FindAttributeByName("A"), nullptr);
    EXPECT_EQ(component.FindAttributeByName("C"), nullptr);
    PropertyList none;
    // An empty list counts as success, but a null list is a failed check.
    EXPECT_TRUE(component.ApplyProperties(&none));
    EXPECT_ASSERTS(1, EXPECT_FALSE(component.ApplyProperties(nullptr)));
}

TEST_F(ComponentPropertiesTest, DateStamps)
{
    EXPECT_FALSE(component.HasFirstDate());
    EXPECT_EQ(component.GetFirstDateProperty(), nullptr);
    // The first stamp sets the second date along with the first and leaves the third alone. That
    // accounts for the three attributes counted below: two from this call and one from
    // StampThirdDate.
    ASSERT_TRUE(component.StampFirstDate());
    EXPECT_TRUE(component.HasFirstDate());
    EXPECT_TRUE(component.HasSecondDate());
    EXPECT_FALSE(component.HasThirdDate());
    std::unique_ptr<Property> first(component.GetFirstDateProperty());
    ASSERT_TRUE(first && first->GetValue());
    EXPECT_EQ(first->GetValue()->GetDateTime(), FixedClock());
    EXPECT_EQ(first->GetId(), 18218);
    ASSERT_TRUE(component.StampThirdDate());
    std::unique_ptr<Property> third(component.GetThirdDateProperty());
    EXPECT_EQ(third->GetValue()->GetDateTime(), FixedClock());
    // Stamping again changes the attributes, it adds none.
    ASSERT_TRUE(component.StampFirstDate());
    EXPECT_EQ(component.GetAttributes()->GetCount(), 3);
    std::unique_ptr<PropertyList> list = Properties();
    // The dates are kept as attributes, but in the property list they must appear under their own
    // ids and not under 18202, the id of general attributes.
    for (int i = 0; i < list->GetSize(); ++i)
        EXPECT_NE(list->GetAt(i)->GetId(), 18202) << "dates are no attribute properties";
}

// The report's keywords from a string table of the test's own.
class ComponentReportTest : public testsupport::ReportCapture {
protected:
    void SetUp() override
    {
        // Most entries bring their own opening bracket and closing blank, so the expected lines
        // depend on these exact texts. "(head" and "(map" have no blank because they end their
        // lines.
        for (const auto& [id, text] : std::vector<std::pair<int, const char*>> {
                 {10026, "(def "},       {10205, "(orig "},      {10027, "(head"},      {10289, "(lib "},
                 {10033, "(type "},      {10435, "PWR"},         {10443, "SHEET"},      {10198, "(pins "},
                 {10197, "(parts "},     {10029, "(comp "},      {10394, "HET"},        {10000, "(alts "},
                 {10146, "(ieee "},      {10046, "(dm "},        {10474, "T"},          {10381, "F"},
                 {10272, "(prefix "},    {10199, "(numbering "}, {10417, "NUM"},        {10030, "(pin "},
                 {10248, "(name "},      {10233, "(part "},      {10299, "(sym "},      {10132, "(geq "},
                 {10246, "(peq "},       {10250, "(etype "},     {10402, "IN"},         {10012, "(symbol "},
                 {10001, "(view "},      {10415, "NORMAL"},      {10400, "IEEE"},       {10297, "(sname "},
                 {10011, "(pattern "},   {10238, "(num "},       {10237, "(pname "},    {10196, "(pads "},
                 {10225, "(map"},        {10224, "(pad "},       {10031, "(pinref "}})
            table[id] = text;
        platform::InstallStringTable(&table);
    }

    // The installed pointer refers to a member of this fixture and must be withdrawn before the
    // fixture is destroyed.
    void TearDown() override { platform::InstallStringTable(nullptr); }

    platform::StringTableMap table;
};

// Two heterogeneous parts with an IEEE view, numeric part numbers, a power type, a
// signal pin and a power pin, and a table with an unused pad.
std::unique_ptr<Component> MakeReported()
{
    auto component = std::make_unique<Component>(1);
    component->SetName("NAND");
    component->componentType = 1;
    component->SetHomogeneous(false);
    component->alphaPartNumbering = 0;
    // Part count and views come before the symbol names, as each name is then filed under a part
    // number and a view number that these cover.
    component->SetPartCountAndViews(2, true, true, false);
    component->SetSymbolName("SA", 1, 0);
    component->SetSymbolName("SB", 2, 0);
    // The IEEE view of part 1 gets no name on purpose: the report leaves out the symbol line of a
    // slot without one.
    component->SetSymbolName("IB", 2, 1);
    component->SetRefDesPrefix("U");
    component->SetSourceLibrary("LIB");
    // The quotation mark in the name has to come out with a backslash before it.
    component->AddPin(ComponentFixture::MakePin("1", 1, 1, 2, "IN\"A"));
    ComponentPin* power = ComponentFixture::MakePin("2", 0, 0, ComponentPin::kPowerType);
    // The power pin value has no keyword in the report, so the 7 must not show up in the expected
    // lines.
    power->SetPowerPinValue(7);
    component->AddPin(power);
    component->AddPadPinMapNamed("DIP3", 3);
    // The second pad is unused and is skipped in the map, so pad 1 is followed by pad 3.
    component->SetPinForPad(1, -1);
    component->SetPinForPad(2, 1);
    return component;
}

// Puts "lib:" before the name it is given, which makes it visible where the report uses the
// mapper. The text is cut if it does not fit the caller's buffer.
class UpperMapper : public hostlink::ComponentNameMapper {
public:
    void MapName(const char* setName, char* buffer, int size) override
    {
        std::snprintf(buffer, static_cast<std::size_t>(size), "lib:%s", setName);
    }
};

TEST_F(ComponentReportTest, WritesTheDefinitionInKeywordForm)
{
    std::unique_ptr<Component> component = MakeReported();
    UpperMapper mapper;
    // The title and the component's own name differ here. The title goes into the "(def" line with
    // its backslash doubled, while the mapper gets the plain name "NAND" for the "(orig" line.
    ASSERT_TRUE(component->WriteReport(&m_writer, "NAND \\1", &mapper, true, false));
    EXPECT_EQ(m_writer.indent, 1);
    const std::vector<std::string> expected = {
        "(def \"NAND \\\\1\"",
        "  (orig \"lib:NAND\")",
        "  (head",
        "    (lib \"LIB\")",
        "    (type PWR)",
        "    (pins 2)",
        "    (parts 2)",
        "    (comp HET)",
        "    (alts (ieee T) (dm F))",
        "    (prefix \"U\")",
        "    (numbering NUM)",
        "  )",
        "  (pin \"1\" (name \"IN\\\"A\") (part 1) (sym 1) (geq 0) (peq 0) (etype IN) )",
        "  (pin \"2\" (part 0) (sym 0) (geq 0) (peq 0) (etype PWR) )",
        "  (symbol (part 1) (view NORMAL) (sname \"SA\") )",
        "  (symbol (part 2) (view NORMAL) (sname \"SB\") )",
        "  (symbol (part 2) (view IEEE) (sname \"IB\") )",
        "  (pattern (num 1) (pname \"DIP3\")",
        "    (pads 3)",
        "    (map",
        "      (pad  1) (pinref \"1\")",
        "      (pad  3) (pinref \"2\")",
        "    )",
        "  )",
        ")",
    };
    EXPECT_EQ(AllLines(), expected);
}

TEST_F(ComponentReportTest, DefaultsWriteNoOptionalLines)
{
    Component component(1);
    component.SetName("R");
    // Without a mapper the "(orig" line has the component's own name. Type, composition and
    // numbering are left out at their defaults, whereas library and prefix are written even when
    // empty.
    ASSERT_TRUE(component.WriteReport(&m_writer, "R", nullptr, true, true));
    const std::vector<std::string> expected = {
        "(def \"R\"",     "  (orig \"R\")",  "  (head",        "    (lib \"\")", "    (pins 0)",
        "    (parts 0)", "    (alts (ieee F) (dm F))", "    (prefix \"\")", "  )", ")",
    };
    EXPECT_EQ(AllLines(), expected);
}

TEST_F(ComponentReportTest, AnIndentThatReachesThePageWidthFails)
{
    std::unique_ptr<Component> component = MakeReported();
    // Each level of nesting indents by two more columns, so the inner lines of this component
    // reach a width of 5 and the report cannot be finished.
    m_writer.width = 5;
    EXPECT_FALSE(component->WriteReport(&m_writer, "NAND", nullptr, true, true));
    // The same failure with the last argument false is expected to raise a failed check as well as
    // return false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(component->WriteReport(&m_writer, "NAND", nullptr, true, false)));
}

}  // namespace
}  // namespace componenttest
