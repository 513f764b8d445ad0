#pragma once

#include <string>
#include <vector>

class ADialog;
class Attr;
class VaskoSList;

// Helpers the rules pages and the net layer attributes dialog share.
namespace rules {

// The texts of the rules lists.
constexpr int kDeleteMarkerText = 2027;
constexpr int kMixedValuesText = 2037;
constexpr int kMixedValuesShown = 55804;

// The text of a string id; empty (reported) when the table has none.
std::string StringText(int id);

std::string AttrName(const Attr& attr);
std::string AttrValue(const Attr& attr);
// "name=value", with the mixed-values text shown as the text of 55804.
std::string RuleLine(const Attr& attr);
// The attributes a list holds, in its order; the list is left empty and deletes none
// of them.
std::vector<Attr*> TakeAttrs(VaskoSList& list);

// One row of a list view filled in bulk: the text of column 0 and of column 1.
struct ListRow {
    std::string name;
    std::string mark;
    // The caller's index of the row's object, carried through the sort.
    int source = -1;
};

// Sorts the rows once into the order the list view's sorted insertion gives (natural
// order of the first 255 characters, ignoring case) and appends them all, so that a
// list of many thousand rows fills in one pass. Row i of the view is rows[i] after.
void FillListViewSorted(ADialog& dialog, int id, std::vector<ListRow>& rows);
// Appends rows at the end, in the given order.
void AppendListViewRows(ADialog& dialog, int id, const std::vector<ListRow>& rows);

}  // namespace rules
