/*
 * Implements the typed values a property can hold: integer, boolean, text, length, date and time,
 * and component type. Types mix through the getters: assigning or comparing asks the other value
 * for the form the left side needs, and a conversion it lacks ends in Unsupported, which
 * FalseIfUnsupported turns into false. The base class refuses whatever a type does not override,
 * and the comparison operators rest on the virtual Compare, whose result is negative, zero or
 * positive.
 */
#include "cmn/core/PropertyValue.h"

#include "cmn/core/AString.h"
#include "cmn/core/Units.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A type's number is its position here, so "Module" is 3. Reordering the names would change the
// meaning of numbers already held by values, and kCompTypeCount must follow the array's length.
constexpr const char* kCompTypeNames[] = {"Normal", "Power", "Sheet Connector", "Module", "Link"};
constexpr int kCompTypeCount = 5;

// Sets the two comparison switches of the suite's strings and restores them on leaving.
class StringSwitches {
public:
    StringSwitches(bool caseSensitive, bool naturalOrder)
        : m_caseSensitive(AString::CaseSensitive), m_naturalOrder(AString::NaturalOrder)
    {
        // The old settings were saved by the initialiser list before this point, so nested guards
        // unwind in order. The switches are shared by all AString comparisons, so a guard should
        // live no longer than the comparison it serves.
        AString::CaseSensitive = caseSensitive;
        AString::NaturalOrder = naturalOrder;
    }
    ~StringSwitches()
    {
        AString::CaseSensitive = m_caseSensitive;
        AString::NaturalOrder = m_naturalOrder;
    }
    StringSwitches(const StringSwitches&) = delete;
    StringSwitches& operator=(const StringSwitches&) = delete;

private:
    bool m_caseSensitive;
    bool m_naturalOrder;
};

// The answer of `read`, false when a conversion it makes is one a value cannot make.
template <typename Read>
bool FalseIfUnsupported(Read read)
{
    // Only the PropertyValueType exception counts as a missing conversion; anything else thrown
    // passes through to the caller.
    try {
        return read();
    } catch (PropertyValueType) {
        return false;
    }
}

template <typename T>
int Order(T a, T b)
{
    // Comparing instead of subtracting keeps the sign right for integers so far apart that their
    // difference would overflow. For bool it puts false before true.
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsWord(const CString& text, const char* word)
{
    return platform::AsciiEqualNoCase(text.view(), word);
}

// A component type from its name or digit; -1 when the text is neither.
int CompTypeFromText(const CString& text, bool digitsToo)
{
    for (int i = 0; i < kCompTypeCount; ++i) {
        // With digitsToo, both "module" and "3" give 3; without it, "3" gives -1. The digit must
        // match exactly, so "03" is not accepted.
        if (IsWord(text, kCompTypeNames[i]) || (digitsToo && text == CString(std::to_string(i))))
            return i;
    }
    return -1;
}

bool ParseDateTime(const CString& text, std::int32_t* time)
{
    std::time_t parsed = 0;
    // On failure *time is left untouched, which lets PropertyValueDateTime pass its own m_value
    // and keep the old time.
    if (!GenStrParseDateTime(text.GetString(), parsed))
        return false;
    *time = static_cast<std::int32_t>(parsed);
    return true;
}

// The date of `time` followed by a blank, or its date and time of day.
CString FormatTime(std::int32_t time, bool withTime)
{
    const std::time_t value = time;
    std::tm local{};
    if (!localtime_r(&value, &local))
        return {};
    char text[64];
    // The blank that ends the short form stands where the long form separates date and time, so
    // the short form is a true prefix of the long one. PropertyValueDateTime::Match depends on
    // this.
    const std::size_t length = withTime ? std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local)
                                        : std::strftime(text, sizeof text, "%m/%d/%Y ", &local);
    return CString(std::string(text, length));
}

}  // namespace

PropertyValue* CreatePropertyValue(int typeCode)
{
    // The caller owns the new value. An unknown code trips the failure check and gives null.
    switch (typeCode) {
    case kPropertyValueInt:
        return new PropertyValueInt();
    case kPropertyValueBool:
        return new PropertyValueBool();
    case kPropertyValueString:
        return new PropertyValueString();
    case kPropertyValueAppUnit:
        return new PropertyValueAppUnit();
    case kPropertyValueDateTime:
        return new PropertyValueDateTime();
    case kPropertyValueCompType:
        return new PropertyValueCompType();
    default:
        GEN_FAIL();
        return nullptr;
    }
}

// These defaults refuse a setter that a type does not support and leave the value as it was.
bool PropertyValue::AssignFrom(const PropertyValue&) { return false; }
bool PropertyValue::SetCompType(int) { return false; }
bool PropertyValue::SetDateTime(std::int32_t) { return false; }
bool PropertyValue::SetFromString(const CString&) { return false; }
bool PropertyValue::SetDouble(double) { return false; }
bool PropertyValue::SetBool(bool) { return false; }
bool PropertyValue::SetInt(int) { return false; }
// A getter has no spare result to signal failure with, so a missing conversion leaves through
// Unsupported and is caught by the comparing, matching and assigning methods.
int PropertyValue::GetInt() const { Unsupported(); }
bool PropertyValue::GetBool() const { Unsupported(); }
double PropertyValue::GetDouble() const { Unsupported(); }
CString PropertyValue::GetString() const { Unsupported(); }
std::int32_t PropertyValue::GetDateTime() const { Unsupported(); }
int PropertyValue::GetCompType() const { Unsupported(); }

template <typename Test>
bool PropertyValue::Compared(const PropertyValue& other, bool ordering, Test test) const
{
    // Compare may call a getter the other value lacks, so it has to run inside the wrapper. All
    // six operators are then false, != included: such a pair is neither equal nor unequal.
    return FalseIfUnsupported([&] { return test(Compare(other, ordering)); });
}

bool PropertyValue::operator==(const PropertyValue& other) const
{
    return Compared(other, false, [](int order) { return order == 0; });
}

bool PropertyValue::operator!=(const PropertyValue& other) const
{
    return Compared(other, false, [](int order) { return order != 0; });
}

bool PropertyValue::operator<(const PropertyValue& other) const
{
    // `ordering` is true for the four relational operators and false for == and !=. Only the text
    // type's Compare makes use of it.
    return Compared(other, true, [](int order) { return order < 0; });
}

bool PropertyValue::operator>(const PropertyValue& other) const
{
    return Compared(other, true, [](int order) { return order > 0; });
}

bool PropertyValue::operator<=(const PropertyValue& other) const
{
    return Compared(other, true, [](int order) { return order <= 0; });
}

bool PropertyValue::operator>=(const PropertyValue& other) const
{
    return Compared(other, true, [](int order) { return order >= 0; });
}

bool PropertyValue::Match(const PropertyValue& pattern) const
{
    // Both sides are matched as text, so an integer 120 is tested as "120" against the pattern's
    // text.
    return FalseIfUnsupported(
        [&] { return AString(GetString()).MatchWildcard(AString(pattern.GetString())); });
}

// Integer.

bool PropertyValueInt::AssignFrom(const PropertyValue& other)
{
    return FalseIfUnsupported([&] {
        // The getter runs before the store, so a conversion that fails leaves m_value unchanged.
        m_value = other.GetInt();
        return true;
    });
}

bool PropertyValueInt::SetFromString(const CString& text)
{
    // Text is never refused: "12abc" gives 12 and "abc" gives 0, both with a true result.
    m_value = std::atoi(text.GetString());
    return true;
}

CString PropertyValueInt::GetString() const
{
    return CString(std::to_string(m_value));
}

int PropertyValueInt::GetCompType() const
{
    // A number outside the table counts as type 0: 3 stays 3, while 7 and -1 give 0.
    return m_value >= 0 && m_value < kCompTypeCount ? m_value : 0;
}

int PropertyValueInt::Compare(const PropertyValue& other, bool) const
{
    // The left side decides how the two are compared. Integer 12 equals the text "12abc", which
    // atoi reads as 12, but with the text on the left "12abc" and "12" are compared as strings and
    // differ.
    return Order(GetInt(), other.GetInt());
}

// Boolean.

bool PropertyValueBool::AssignFrom(const PropertyValue& other)
{
    return FalseIfUnsupported([&] {
        m_value = other.GetBool() ? 1 : 0;
        return true;
    });
}

bool PropertyValueBool::SetFromString(const CString& text)
{
    // The words are matched in either case. Text outside the two groups returns false and keeps
    // the old value, unlike PropertyValueString::GetBool, which reads it as false.
    if (IsWord(text, "True") || IsWord(text, "Yes") || text == "1") {
        m_value = 1;
        return true;
    }
    if (IsWord(text, "False") || IsWord(text, "No") || text == "0") {
        m_value = 0;
        return true;
    }
    return false;
}

bool PropertyValueBool::SetBool(bool value)
{
    m_value = value ? 1 : 0;
    return true;
}

bool PropertyValueBool::SetInt(int value)
{
    m_value = value != 0 ? 1 : 0;
    return true;
}

int PropertyValueBool::Compare(const PropertyValue& other, bool) const
{
    return Order(GetBool(), other.GetBool());
}

// Text.

bool PropertyValueString::AssignFrom(const PropertyValue& other)
{
    return FalseIfUnsupported([&] {
        m_value = other.GetString();
        return true;
    });
}

bool PropertyValueString::SetFromString(const CString& text)
{
    m_value = text;
    return true;
}

bool PropertyValueString::SetDouble(double value)
{
    // "%f" writes six decimals, so 2.5 is stored as "2.500000".
    m_value.Format("%f", value);
    return true;
}

bool PropertyValueString::SetBool(bool value)
{
    m_value = value ? "True" : "False";
    return true;
}

bool PropertyValueString::SetInt(int value)
{
    m_value = CString(std::to_string(value));
    return true;
}

bool PropertyValueString::Match(const PropertyValue& pattern) const
{
    // Case is ignored for the match, while the natural-order switch is passed its current setting
    // and so does not change.
    const StringSwitches switches(false, AString::NaturalOrder);
    return PropertyValue::Match(pattern);
}

int PropertyValueString::GetInt() const
{
    return std::atoi(m_value.GetString());
}

bool PropertyValueString::GetBool() const
{
    return IsWord(m_value, "True") || IsWord(m_value, "Yes") || m_value == "1";
}

double PropertyValueString::GetDouble() const
{
    return std::atof(m_value.GetString());
}

std::int32_t PropertyValueString::GetDateTime() const
{
    std::int32_t time = 0;
    // Text that is not a date reads as time 0 and not as a missing conversion, so assigning it to
    // a date value succeeds and stores 0.
    return ParseDateTime(m_value, &time) ? time : 0;
}

int PropertyValueString::GetCompType() const
{
    // Digits are accepted here, so "3" and "Module" both give 3; unknown text falls back to 0.
    const int type = CompTypeFromText(m_value, true);
    return type < 0 ? 0 : type;
}

int PropertyValueString::Compare(const PropertyValue& other, bool ordering) const
{
    const AString mine(GetString());
    const AString theirs(other.GetString());
    // Natural order is on only for the relational operators, and case is ignored for all. The
    // guard must be in place before the == below, since both tests depend on the switches.
    const StringSwitches switches(false, ordering);
    if (mine == theirs)
        return 0;
    return mine < theirs ? -1 : 1;
}

// Length.

bool PropertyValueAppUnit::AssignFrom(const PropertyValue& other)
{
    return FalseIfUnsupported([&] {
        // Text has to be parsed as a length in the display unit. Without this branch it would go
        // through GetDateTime, which reads text as a date.
        if (other.GetType() == kPropertyValueString)
            return SetFromString(other.GetString());
        m_value = other.GetDateTime();
        return true;
    });
}

bool PropertyValueAppUnit::SetFromString(const CString& text)
{
    int value = 0;
    const bool parsed = ParseLength(text.GetString(), &value, GetDisplayUnit());
    // Text that cannot be parsed resets the length to 0 as well as returning false, so the old
    // value is lost.
    m_value = parsed ? value : 0;
    return parsed;
}

CString PropertyValueAppUnit::GetString() const
{
    return CString(LengthToString(m_value, kUnitDisplay, false));
}

int PropertyValueAppUnit::Compare(const PropertyValue& other, bool) const
{
    return Order(GetDateTime(), other.GetDateTime());
}

// Date and time.

bool PropertyValueDateTime::AssignFrom(const PropertyValue& other)
{
    return FalseIfUnsupported([&] {
        m_value = other.GetDateTime();
        return true;
    });
}

bool PropertyValueDateTime::SetDateTime(std::int32_t time)
{
    m_value = time;
    return true;
}

bool PropertyValueDateTime::SetFromString(const CString& text)
{
    return ParseDateTime(text, &m_value);
}

bool PropertyValueDateTime::SetInt(int value)
{
    m_value = value;
    return true;
}

bool PropertyValueDateTime::Match(const PropertyValue& pattern) const
{
    return FalseIfUnsupported([&] {
        const std::time_t time = pattern.GetDateTime();
        std::tm local{};
        if (!localtime_r(&time, &local))
            return false;
        // A pattern at exactly midnight stands for the whole day: its date, the blank and "*"
        // match any time on that date. A pattern at 14:30:00 is compared with its full text and
        // matches only that second.
        const bool hasTime = local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0;
        const CString text = hasTime ? pattern.GetString()
                                     : FormatTime(static_cast<std::int32_t>(time), false) + "*";
        return AString(GetString()).MatchWildcard(AString(text));
    });
}

CString PropertyValueDateTime::GetString() const
{
    return FormatTime(m_value, true);
}

int PropertyValueDateTime::Compare(const PropertyValue& other, bool) const
{
    return Order(GetDateTime(), other.GetDateTime());
}

// Component type.

bool PropertyValueCompType::AssignFrom(const PropertyValue& other)
{
    return FalseIfUnsupported([&] {
        m_value = other.GetCompType();
        return true;
    });
}

bool PropertyValueCompType::SetCompType(int value)
{
    m_value = value;
    return true;
}

bool PropertyValueCompType::SetFromString(const CString& text)
{
    // Only names are accepted here, not digits, and an unknown name keeps the old type.
    const int type = CompTypeFromText(text, false);
    if (type < 0)
        return false;
    m_value = type;
    return true;
}

bool PropertyValueCompType::SetInt(int value)
{
    m_value = value;
    return true;
}

CString PropertyValueCompType::GetString() const
{
    // SetInt and SetCompType store a number without a range check, so the index is tested here; 7
    // gives an empty text.
    return m_value >= 0 && m_value < kCompTypeCount ? CString(kCompTypeNames[m_value]) : CString();
}

int PropertyValueCompType::Compare(const PropertyValue& other, bool) const
{
    return Order(GetCompType(), other.GetCompType());
}
