/*
 * Checks the tables that give rule and category codes their texts and keywords, and the rule
 * classes that read a value as a length or a layer. The registry tests go from code to text, from
 * text back to code, and through the two ordered category lists. The rule tests use small layer
 * classes and an active design set for the test, and turn thrown exceptions into plain codes with
 * ThrownBy. Expected assertion reports are counted with EXPECT_ASSERTS.
 */
#include "cmn/rules/RuleRegistry.h"
#include "cmn/rules/Rule.h"

#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/AssertCapture.h"
#include "testsupport/FakeDesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// First and last code of every row of the two registry tables, with the ids the row
// gives them.
struct Row {
    int code;
    int textId;
    int keywordId;
};

// Within a run of codes the ids rise in step, so its two ends fix it: 1 and 9 give 55541 and
// 55549, both the code plus 55540. Code 22 is a run of its own.
const Row kCategoryRows[] = {
    {0, 55746, 20899}, {1, 55541, 20781}, {9, 55549, 20789}, {10, 55671, 20847}, {21, 55682, 20858}, {22, 55793, 55793},
};

// Read the same way: codes 1 and 26 give 55550 and 55575, both the code plus 55549, which puts
// rule 15 at 55564.
const Row kRuleRows[] = {
    {0, 55747, 20898},    {1, 55550, 20790},    {26, 55575, 20815},   {27, 55734, 20816},   {28, 55735, 20817},
    {29, 55602, 20818},   {31, 55604, 20820},   {32, 55611, 20836},   {33, 55612, 20822},   {39, 55618, 20828},
    {40, 55620, 20829},   {42, 55622, 20831},   {43, 55623, 20837},   {44, 55625, 20832},   {45, 55659, 20833},
    {47, 55661, 20835},   {48, 55645, 20838},   {49, 55648, 20839},   {50, 55651, 20840},   {51, 55657, 20841},
    {52, 55658, 20842},   {53, 55644, 20843},   {54, 55662, 20844},   {55, 55667, 20845},   {56, 55824, 20384},
    {57, 55684, 20860},   {58, 55812, 20326},   {59, 55685, 20861},   {60, 55686, 20862},   {61, 55740, 20863},
    {62, 55739, 20864},   {63, 55687, 20865},   {88, 55712, 20890},   {89, 55813, 20327},   {90, 55713, 20891},
    {96, 55719, 20897},   {97, 55794, 55794},   {98, 55795, 55795},   {99, 55796, 55796},   {100, 55802, 55802},
    {101, 55797, 55797},  {105, 55801, 55801},  {106, 55803, 55803},  {107, 55811, 20325},  {108, 55818, 20366},
    {109, 55820, 20367},  {110, 55825, 20386},  {111, 55826, 20387},
};

// Copies the text into a std::string, so that comparisons with it look at the characters and not
// at pointers.
std::string Text(int id)
{
    return AString(id).GetString();
}

TEST(RuleRegistryTest, EveryRowGivesItsDisplayTextAndKeyword)
{
    for (const Row& row : kCategoryRows) {
        EXPECT_EQ(RuleRegistry::GetCategoryTextId(row.code), row.textId) << row.code;
        EXPECT_EQ(RuleRegistry::LookupCategoryText(row.code).GetString(), Text(row.textId)) << row.code;
        EXPECT_EQ(RuleRegistry::LookupRuleCategory(row.code).GetString(), Text(row.keywordId)) << row.code;
        // Without this, an id that has no text would pass unnoticed, because both sides above
        // would be empty.
        EXPECT_FALSE(Text(row.textId).empty()) << row.code;
    }
    for (const Row& row : kRuleRows) {
        EXPECT_EQ(RuleRegistry::GetRuleTextId(row.code), row.textId) << row.code;
        EXPECT_EQ(RuleRegistry::LookupRuleText(row.code).GetString(), Text(row.textId)) << row.code;
        EXPECT_EQ(RuleRegistry::LookupRuleName(row.code).GetString(), Text(row.keywordId)) << row.code;
        EXPECT_FALSE(Text(row.keywordId).empty()) << row.code;
    }
    // Every code of both tables has texts behind its ids.
    for (int code = 0; code < RuleRegistry::kRuleCount; ++code)
        EXPECT_ASSERTS(0, (RuleRegistry::LookupRuleText(code), RuleRegistry::LookupRuleName(code)));
    // The comma runs both lookups in one expression, so the expected count of 0 covers them
    // together.
    for (int code = 0; code < RuleRegistry::kCategoryCount; ++code)
        EXPECT_ASSERTS(0, (RuleRegistry::LookupCategoryText(code), RuleRegistry::LookupRuleCategory(code)));
}

TEST(RuleRegistryTest, CodesOutsideTheTablesAreReportedAndGiveNothing)
{
    // 112 is the first code past the last rule, 111, just as 23 below follows the last category,
    // 22.
    for (int code : {-1, 112, 1000}) {
        EXPECT_ASSERTS(1, EXPECT_TRUE(RuleRegistry::LookupRuleText(code).IsEmpty()));
        EXPECT_ASSERTS(1, EXPECT_TRUE(RuleRegistry::LookupRuleName(code).IsEmpty()));
        // 0 is the answer for an unknown code; none of the ids in the rows above is 0.
        EXPECT_ASSERTS(1, EXPECT_EQ(RuleRegistry::GetRuleTextId(code), 0));
    }
    for (int code : {-1, 23}) {
        EXPECT_ASSERTS(1, EXPECT_TRUE(RuleRegistry::LookupCategoryText(code).IsEmpty()));
        EXPECT_ASSERTS(1, EXPECT_TRUE(RuleRegistry::LookupRuleCategory(code).IsEmpty()));
        EXPECT_ASSERTS(1, EXPECT_EQ(RuleRegistry::GetCategoryTextId(code), 0));
    }
}

TEST(RuleRegistryTest, TextsAndKeywordsAreFoundIgnoringCase)
{
    int code = -1;
    const std::string text = platform::AsciiUpper(Text(55564));  // rule 15
    EXPECT_TRUE(RuleRegistry::FindRuleByText(text.c_str(), &code));
    EXPECT_EQ(code, 15);
    // 20327 is the keyword id of rule 89 in the table above; its text id is 55813.
    EXPECT_TRUE(RuleRegistry::FindRuleByName(Text(20327).c_str(), &code));
    EXPECT_EQ(code, 89);
    EXPECT_TRUE(RuleRegistry::FindCategoryByText(Text(55682).c_str(), &code));
    EXPECT_EQ(code, 21);
    // Category 22 has one id for its text and its keyword.
    EXPECT_TRUE(RuleRegistry::FindCategoryByName(Text(55793).c_str(), &code));
    EXPECT_EQ(code, 22);

    // Set to 7 to show that a failed search overwrites it with 0. Since 0 is also the code of a
    // real row, only the return value tells a hit from a miss.
    code = 7;
    EXPECT_FALSE(RuleRegistry::FindRuleByText("no rule has this text", &code));
    EXPECT_EQ(code, 0);
    code = 7;
    // Searching for an empty text is reported as an error on top of returning false.
    EXPECT_ASSERTS(1, EXPECT_FALSE(RuleRegistry::FindCategoryByName("", &code)));
    EXPECT_EQ(code, 0);
}

TEST(RuleRegistryTest, CategoryListsKeepTheirDisplayOrder)
{
    // List A orders the categories 1 to 9 and list B those from 10 to 22. No category is in both,
    // and category 0 is in neither.
    const int listA[] = {7, 6, 3, 8, 9, 1, 2, 5, 4};
    const int listB[] = {10, 16, 11, 17, 12, 13, 14, 15, 18, 19, 20, 21, 22};
    int code = -1;
    for (int i = 0; i < 9; ++i) {
        // ASSERT ends the test here, because the checks below need a code that was really
        // delivered.
        ASSERT_TRUE(RuleRegistry::GetListACategoryCode(i, &code));
        EXPECT_EQ(code, listA[i]);
        EXPECT_EQ(RuleRegistry::IndexInListA(listA[i]), i);
        // Every category in list A has its code plus 55540 as text id: the first, 7, gives 55547.
        EXPECT_EQ(RuleRegistry::GetListACategoryText(i).GetString(), Text(55540 + listA[i]));
    }
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(RuleRegistry::GetListBCategoryCode(i, &code));
        EXPECT_EQ(code, listB[i]);
        EXPECT_EQ(RuleRegistry::IndexInListB(listB[i]), i);
        // List B has no single offset, since category 22 breaks the run with 55793, so the
        // expected text comes from the registry itself.
        EXPECT_EQ(std::string(RuleRegistry::GetListBCategoryText(i).GetString()), RuleRegistry::LookupCategoryText(listB[i]).GetString());
    }
    EXPECT_TRUE(RuleRegistry::GetListACategoryText(9).IsEmpty());
    EXPECT_TRUE(RuleRegistry::GetListBCategoryText(-1).IsEmpty());
    EXPECT_FALSE(RuleRegistry::GetListACategoryCode(9, &code));
    EXPECT_FALSE(RuleRegistry::GetListBCategoryCode(13, &code));
    // Category 10 exists but belongs to list B, so its index in list A is -1.
    EXPECT_EQ(RuleRegistry::IndexInListA(10), -1);
    EXPECT_EQ(RuleRegistry::IndexInListB(0), -1);
}

TEST(RuleRegistryTest, OnlyThreeRulesCarryNoValue)
{
    // The loop also takes in -1 and 112, which are no rules at all and still count as having a
    // value. The answer therefore says nothing about whether a code is valid.
    for (int code = -1; code <= 112; ++code)
        EXPECT_EQ(RuleRegistry::RuleHasValue(code), code != 56 && code != 110 && code != 111) << code;
    EXPECT_TRUE(RuleRegistry::CategoryHasValue(0));
}

// A layer with a fixed name and no file access. It keeps only the pointer to the name, so the text
// must outlive it; the string literals used here do.
class NamedLayer : public Layer {
public:
    NamedLayer(int id, const char* name_) : Layer(id, 1), name(name_) {}
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
    // Returns the length of the copied name, or 0 if the copy fails. The last argument has no
    // effect.
    int GetName(char* buffer, int length, int) override { return GenStrCopy(buffer, name, length) ? static_cast<int>(std::strlen(buffer)) : 0; }

private:
    const char* name;
};

// A layer manager with two layers, 1 "Top" and 12 "Silkscreen Top". It allocates them itself and
// frees them in its destructor.
class NamedLayers : public LayerMgr {
public:
    NamedLayers() : LayerMgr(GenRect(0, 0, 1000, 1000))
    {
        initialised = true;
        layers.push_back(new NamedLayer(1, "Top"));
        layers.push_back(new NamedLayer(12, "Silkscreen Top"));
    }
    ~NamedLayers() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

// Calls read and returns the code of the RuleException it throws, or 0 if it throws nothing.
// Exceptions of other types pass through and fail the test.
int ThrownBy(const auto& read)
{
    try {
        read();
    } catch (Rule::RuleException thrown) {
        return thrown;
    }
    return 0;
}

TEST(RuleTest, AnAppRuleReadsItsValueAsALengthInMilByDefault)
{
    // A bare number is taken as mil, at 2540 units each, so 10 gives 25400. 10 mil are 0.254 mm,
    // which is why the next line expects the same result.
    EXPECT_EQ(AppRule("CLEARANCE", "10").GetLength(), 25400);
    EXPECT_EQ(AppRule("CLEARANCE", "0.254mm").GetLength(), 25400);
    // Building a rule from an unusable value works; the error comes only when a length is asked
    // for, and the text itself stays readable.
    const AppRule notALength("CLEARANCE", "abc");
    EXPECT_EQ(ThrownBy([&] { (void)notALength.GetLength(); }), Rule::kNoLengthReading);
    EXPECT_EQ(ThrownBy([&] { (void)notALength.GetLayerId(); }), Rule::kNoLayerReading);
    EXPECT_STREQ(notALength.GetValue().GetString(), "abc");

    // The value "1" would do as a length, but a plain Rule offers no reading as a length or a
    // layer, whatever its text.
    const Rule plain("A", "1");
    EXPECT_EQ(ThrownBy([&] { (void)plain.GetLength(); }), Rule::kNoLengthReading);
    EXPECT_EQ(ThrownBy([&] { (void)plain.GetLayerId(); }), Rule::kNoLayerReading);
}

TEST(RuleTest, ALayerRuleNamesALayerOfTheActiveDesign)
{
    NamedLayers layers;
    testsupport::FakeDesign design;
    design.layers = &layers;
    // LayerRule finds its layers through the active design, so this has to be set before the first
    // GetLayerId.
    testsupport::SetActiveDesign(&design);

    // Case is ignored but the whole name counts: the result is layer 12, not layer 1, whose name
    // is only the last word.
    EXPECT_EQ(LayerRule("LAYER", "silkscreen TOP").GetLayerId(), 12);
    EXPECT_EQ(ThrownBy([] { (void)LayerRule("LAYER", "Bottom").GetLayerId(); }), Rule::kNoSuchLayer);
    EXPECT_EQ(ThrownBy([] { (void)LayerRule("LAYER", "Top").GetLength(); }), Rule::kNoLengthReading);
    LayerRule empty;
    EXPECT_EQ(ThrownBy([&] { (void)empty.GetLayerId(); }), Rule::kNoSuchLayer);

    // With no active design the lookup is reported once and then throws as it does for an unknown
    // name. Clearing it also keeps the global from pointing at the local design after the test.
    testsupport::SetActiveDesign(nullptr);
    EXPECT_ASSERTS(1, EXPECT_EQ(ThrownBy([] { (void)LayerRule("LAYER", "Top").GetLayerId(); }), Rule::kNoSuchLayer));
}

TEST(RuleTest, EmptyTextsAreReportedAndCopiesKeepBoth)
{
    EXPECT_ASSERTS(1, Rule("", "1"));
    Rule rule("WIDTH", "8");
    // An empty value is reported when it is set, as the empty name is on construction above.
    EXPECT_ASSERTS(1, rule.SetValue(""));
    rule.SetValue("12");
    rule.SetName("GAP");
    const AppRule copy(AppRule(rule.GetName().GetString(), rule.GetValue().GetString()));
    // This line runs the copy constructor; the temporary above initialises "copy" directly. The
    // checks below therefore show that name and value both survive copying, with 12 mil giving
    // 30480.
    const AppRule again(copy);
    EXPECT_STREQ(again.GetName().GetString(), "GAP");
    EXPECT_EQ(again.GetLength(), 12 * 2540);
}

}  // namespace
