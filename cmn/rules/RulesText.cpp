/*
 * Turns string ids and attributes into the texts the rules lists show, and puts finished rows into
 * a list view. The attribute readers copy the text out of a local AString, so what a caller gets
 * is its own string. The sorted fill reorders the caller's vector first and then hands it to the
 * plain append, which is what keeps vector and view in step.
 */
#include "cmn/rules/RulesText.h"

#include "cmn/core/AString.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/ADialog.h"
#include "cmn/model/objects/Attr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace rules {

namespace {

// The part of a row text the list view compares.
constexpr std::size_t kComparedLength = 255;

}  // namespace

std::string StringText(int id)
{
    const std::string* text = platform::FindString(id);
    GEN_CHECK(text != nullptr);
    return text ? *text : std::string();
}

std::string AttrName(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

std::string AttrValue(const Attr& attr)
{
    AString value;
    attr.GetValueString(&value);
    return value.GetString();
}

std::string RuleLine(const Attr& attr)
{
    const std::string value = AttrValue(attr);
    // An attribute "A" whose value is the text of 2037 gives "A=" followed by the text of 55804;
    // another value is shown as it is.
    const bool mixed = AString(value.c_str()) == StringText(kMixedValuesText).c_str();
    return AttrName(attr) + "=" + (mixed ? StringText(kMixedValuesShown) : value);
}

std::vector<Attr*> TakeAttrs(VaskoSList& list)
{
    std::vector<Attr*> items;
    void* item = nullptr;
    for (bool more = list.MoveFirst(&item); more; more = list.MoveNext(&item))
        items.push_back(static_cast<Attr*>(item));
    // Only after the walk, which steps through the nodes this drops; the caller then reaches the
    // attributes through the collected pointers.
    list.Truncate(nullptr);
    return items;
}

void FillListViewSorted(ADialog& dialog, int id, std::vector<ListRow>& rows)
{
    // Stable, so names that compare equal, such as "Net" and "NET", keep the order the caller gave
    // them. Numbers inside names count as numbers: "R2" comes before "R10".
    std::stable_sort(rows.begin(), rows.end(), [](const ListRow& a, const ListRow& b) {
        return GenStrNaturalCompareNoCase(a.name.substr(0, kComparedLength).c_str(),
                                          b.name.substr(0, kComparedLength).c_str()) < 0;
    });
    AppendListViewRows(dialog, id, rows);
}

void AppendListViewRows(ADialog& dialog, int id, const std::vector<ListRow>& rows)
{
    for (const ListRow& row : rows) {
        int index = -1;
        // A failed add ends the fill, so the rows already in the view are still the first ones of
        // the vector and no mark is written to index -1.
        if (!GEN_CHECK(dialog.ListViewAddItem(id, row.name.c_str(), &index, false)))
            return;
        dialog.ListViewSetItemText(id, index, 1, row.mark.c_str());
    }
}

}  // namespace rules
