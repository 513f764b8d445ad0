/*
 * Orders tree rows by their linked sort keys first, then by their column texts and last by node
 * reference. CompareSortItems runs these stages in turn and stops at the first that differs.
 * Nothing is kept between calls.
 */
#include "RTL/controls/AlphaSorter.h"

#include "RTL/controls/XPUtils.h"
#include "platform/AsciiCase.h"

#include <cmath>
#include <sstream>

namespace {

bool AsNumber(const TSortValue& value, double& number)
{
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        number = static_cast<double>(*i);
        return true;
    }
    if (const auto* d = std::get_if<double>(&value)) {
        number = *d;
        return true;
    }
    return false;
}

}  // namespace

bool SortValuesEqual(const TSortValue& a, const TSortValue& b)
{
    double x = 0;
    double y = 0;
    // Integers and floating values meet as doubles, so integer 2 ties with 2.0 although the
    // variants hold different kinds.
    if (AsNumber(a, x) && AsNumber(b, y))
        return x == y;
    return a == b;
}

std::string SortValueText(const TSortValue& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        std::ostringstream text;
        // With 15 significant digits 0.1 + 0.2 becomes "0.3", hiding the binary rounding.
        text.precision(15);
        text << *d;
        return text.str();
    }
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    return std::string();
}

int CompareSortKeys(const TSortKey* a, const TSortKey* b)
{
    // Keys that tie go on with the next keys, to the end of the chains.
    for (; a && b; a = a->next, b = b->next) {
        if (SortValuesEqual(a->value, b->value))
            continue;
        // Unequal values may still tie as texts; the loop then goes on to the next key. Only this
        // result is turned round for a descending key, so the later tie-breaks stay ascending.
        const int r = CompareTextNumeric(SortValueText(a->value), SortValueText(b->value));
        if (r != 0)
            return a->descending ? -r : r;
    }
    return 0;
}

int CompareNodeTexts(const TTreeListNode& a, const TTreeListNode& b)
{
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        const std::string other = i < b.texts.size() ? b.texts[i] : std::string();
        const int r = platform::AsciiCompareNoCase(a.texts[i], other);
        if (r != 0)
            return r < 0 ? -1 : 1;
    }
    return a.reference < b.reference ? -1 : a.reference > b.reference ? 1 : 0;
}

int CompareSortItems(const TSortItem& a, const TSortItem& b)
{
    if (&a == &b)
        return 0;
    const int r = CompareSortKeys(a.keys, b.keys);
    if (r != 0)
        return r;
    return CompareNodeTexts(*a.node, *b.node);
}
