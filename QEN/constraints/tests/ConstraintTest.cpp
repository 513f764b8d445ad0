/*
 * Pins down how a constraint keeps its domain, texts, unit and change flags, and how a key made
 * from it is compared and hashed. Key fills a Constraint through Named and its setters and turns
 * it into a ConstraintKey; the matching table then pairs a stored key with a probe. TextHash
 * serves as the yardstick for the domain hashes. The double-byte test depends on the active code
 * page, so its calls must run between the two switches.
 */
#include "QEN/constraints/Constraint.h"
#include "platform/CodePage.h"
#include "testsupport/AssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using constrainttext::TextHash;

Constraint Named(const std::string& attr)
{
    Constraint c;
    c.Attribute().SetName(ConstraintAttr::kUserDefinedName, attr);
    return c;
}

ConstraintKey Key(const std::string& domain, const std::string& object, const std::string& second,
                  const std::string& attr)
{
    Constraint c = Named(attr);
    // Without a domain the key keeps what a fresh constraint has, and the match table relies on
    // that acting as a wildcard.
    if (!domain.empty())
        c.SetDomain(domain);
    c.SetObjectName(object);
    c.SetSecondObjectName(second);
    return ConstraintKey(c);
}

// Each step multiplies the hash by 33 and adds the next byte as a signed value, so 0xE9 (233)
// counts as -23 and "ab" gives 97 * 33 + 98 = 3299.
TEST(ConstraintText, HashTakesBytesAsSignedAndWraps)
{
    struct Case {
        std::string text;
        std::int32_t expected;
    };
    const Case kCases[] = {
        {"", 0},
        {"\xE9", -23},
        {"a", 97},
        {"ab", 97 * 33 + 98},
        // 33^7 * 122 overflows 32 bits: the sum wraps.
        {"zzzzzzzz", 1813671632},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(TextHash(c.text), c.expected) << c.text;
}

TEST(Constraint, SetDomainRecognisesNamesInAnyCase)
{
    Constraint c;
    // The lookup ignores case, but the name is stored as spelled and the hash is taken from that
    // spelling.
    c.SetDomain("nETS");
    EXPECT_EQ(c.GetDomainId(), 21093);
    EXPECT_TRUE(c.IsDomain21093());
    EXPECT_EQ(c.GetDomainName(), "nETS");
    EXPECT_EQ(c.GetDomainHash(), TextHash("nETS"));

    c.SetDomain21092();
    EXPECT_EQ(c.GetDomainName(), "Net Classes");
    EXPECT_EQ(c.GetDomainHash(), TextHash("Net Classes"));
    // An empty name clears the name and its hash but leaves the id at 21092, so the id and the
    // name can disagree.
    c.SetDomain("");
    EXPECT_EQ(c.GetDomainId(), 21092);
    EXPECT_EQ(c.GetDomainName(), "");
    EXPECT_EQ(c.GetDomainHash(), 0);

    // An unknown name is reported once and resets the id to 0, yet its text and hash are still
    // stored.
    EXPECT_ASSERTS(1, c.SetDomain("Vias"));
    EXPECT_EQ(c.GetDomainId(), 0);
    EXPECT_EQ(c.GetDomainName(), "Vias");
    EXPECT_EQ(c.GetDomainHash(), TextHash("Vias"));
}

TEST(Constraint, SettersIgnoreCaseOnlyChangesAndSetTheirFlags)
{
    Constraint c = Named("Width");
    // Blanks and tabs around a formula are trimmed; the comment further down keeps its blanks.
    c.SetFormula("  Design.Width * 2 \t");
    EXPECT_EQ(c.GetFormula(), "Design.Width * 2");
    EXPECT_TRUE(c.IsFormulaChanged());
    c.ClearChangeFlags();
    // A text that differs only in case is no change: the first spelling stays and the flag remains
    // clear.
    c.SetFormula("DESIGN.WIDTH * 2");
    EXPECT_EQ(c.GetFormula(), "Design.Width * 2");
    EXPECT_FALSE(c.IsFormulaChanged());

    c.SetValueText("5mil");
    c.ClearChangeFlags();
    c.SetValueText("5MIL");
    EXPECT_EQ(c.GetValueText(), "5mil");
    EXPECT_FALSE(c.IsValueChanged());

    c.SetComment(" keep ");
    EXPECT_EQ(c.GetComment(), " keep ");
    // On this constraint, whose unit was not set before, 53 counts as no change, while 2 does.
    c.SetUnit(53);
    EXPECT_FALSE(c.IsUnitChanged());
    c.SetUnit(2);
    EXPECT_TRUE(c.IsUnitChanged());
    EXPECT_TRUE(c.IsCommentChanged());

    c.SetValueText("6mil");
    // The comment, unit and value flags are all set at this point, so one call has to clear the
    // three together.
    c.ClearChangeFlags();
    EXPECT_FALSE(c.IsFormulaChanged() || c.IsCommentChanged() || c.IsUnitChanged() || c.IsValueChanged());

    // Over-long texts are reported and kept.
    EXPECT_ASSERTS(1, c.SetComment(std::string(2001, 'x')));
    EXPECT_EQ(c.GetComment().size(), 2001u);
}

TEST(Constraint, CopiesCarryEveryField)
{
    Constraint c = Named("Gap");
    c.SetDomain21093();
    c.SetObjectName("NET1");
    c.SetSecondObjectName("TOP");
    c.SetFormula("1");
    c.SetUnit(0);
    Constraint copy;
    copy.CopyFrom(c);
    EXPECT_EQ(copy.GetDomainId(), 21093);
    EXPECT_EQ(copy.GetDomainHash(), c.GetDomainHash());
    EXPECT_EQ(copy.GetObjectName(), "NET1");
    EXPECT_EQ(copy.GetSecondObjectName(), "TOP");
    EXPECT_EQ(copy.GetAttrName(), "Gap");
    EXPECT_EQ(copy.GetFormula(), "1");
    // SetUnit and GetValueType work on the same number.
    EXPECT_EQ(copy.GetValueType(), 0);
    // The change flags travel with the copy, so a copy of an edited constraint still reads as
    // edited.
    EXPECT_TRUE(copy.IsFormulaChanged() && copy.IsUnitChanged());
}

// Matching is one-sided: the stored key is the receiver, and only its empty parts match anything.
// Swapping the two can turn a match into a mismatch, as the rows with and without "TOP" show.
TEST(ConstraintKey, MatchTreatsEmptyStoredPartsAsWildcards)
{
    struct Case {
        ConstraintKey stored;
        ConstraintKey probe;
        bool matches;
        const char* why;
    };
    const Case kCases[] = {
        {Key("Nets", "N1", "", "Width"), Key("Nets", "N1", "", "WIDTH"), true, "attribute names are upper-cased"},
        {Key("Nets", "N1", "", "Width"), Key("Nets", "n1", "", "Width"), false, "object names compare exactly"},
        {Key("Nets", "N1", "top", "Width"), Key("Nets", "N1", "TOP", "Width"), true,
         "second object names ignore case"},
        {Key("Nets", "N1", "", "Width"), Key("Nets", "N1", "TOP", "Width"), true,
         "an empty second object matches any"},
        {Key("Nets", "N1", "TOP", "Width"), Key("Nets", "N1", "", "Width"), false,
         "the probe's parts are never wildcards"},
        {Key("", "", "", "Width"), Key("Rooms", "R1", "X", "width"), true, "only the attribute name is set"},
        {Key("Nets", "N1", "", "Width"), Key("nets", "N1", "", "Width"), false, "domains compare exactly"},
        {Key("Nets", "N1", "", "Width"), Key("Nets", "N1", "", "Gap"), false, "another attribute"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.stored.Matches(c.probe), c.matches) << c.why;
}

// A stored key with no second object matches a probe that has one, so both must hash alike or a
// hashed lookup would miss the match.
TEST(ConstraintKey, HashLeavesOutTheSecondObject)
{
    const HashKey<ConstraintKey> hash;
    EXPECT_EQ(hash(Key("Nets", "N1", "TOP", "Width")), hash(Key("Nets", "N1", "BOTTOM", "Width")));
    EXPECT_EQ(hash(Key("Nets", "N1", "", "width")), hash(Key("Nets", "N1", "", "WIDTH")));
    // Domain, object and upper-cased attribute run through one hash, in that order.
    const std::uint32_t expected = constrainttext::HashRun(constrainttext::HashRun(0, "Nets"), "N1WIDTH");
    EXPECT_EQ(hash(Key("Nets", "N1", "TOP", "Width")), expected);
}

TEST(ConstraintKey, DoubleByteCharactersStayWholeWhenCaseIsIgnored)
{
    platform::SetActiveCodePage(platform::CodePage::ShiftJis);
    // 0x83 leads a two-byte character whose second byte looks like an ASCII letter.
    const bool letterFolded = Key("Nets", "N1", "", "w\x83\x61").Matches(Key("Nets", "N1", "", "W\x83\x61"));
    const bool trailFolded = Key("Nets", "N1", "", "\x83\x61").Matches(Key("Nets", "N1", "", "\x83\x41"));
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    const std::string upper = constrainttext::MbsUpper("a\x83\x61" "b");
    // The results above were taken under Shift-JIS. From here 0x83 is a character of its own, so
    // the byte after it folds from 0x61 to 0x41 and the pair that differed before now matches.
    platform::SetActiveCodePage(platform::CodePage::Windows1252);
    EXPECT_TRUE(letterFolded);
    EXPECT_FALSE(trailFolded);
    EXPECT_EQ(upper, "A\x83\x61" "B");
    EXPECT_TRUE(Key("Nets", "N1", "", "\x83\x61").Matches(Key("Nets", "N1", "", "\x83\x41")));
}

}  // namespace
