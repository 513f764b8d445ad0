#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The order in which the tree list sorts the children of a node by its sorted columns:
// embedded numbers by value, ties broken by all column texts and finally by the nodes'
// references, so that two different nodes never compare equal.

// A cell value as the tree list hands it over.
using TSortValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// Equal as variants: the same value of the same kind, or two numbers of equal value.
bool SortValuesEqual(const TSortValue& a, const TSortValue& b);
std::string SortValueText(const TSortValue& value);

// The tree-list node as the comparer sees it: its display texts by column and its
// reference.
struct TTreeListNode {
    std::vector<std::string> texts;
    std::int32_t reference = 0;
};

struct TSortKey {
    TSortValue value;
    bool descending = false;
    const TSortKey* next = nullptr;
};

struct TSortItem {
    const TTreeListNode* node = nullptr;
    const TSortKey* keys = nullptr;
};

int CompareSortItems(const TSortItem& a, const TSortItem& b);
int CompareSortKeys(const TSortKey* a, const TSortKey* b);
int CompareNodeTexts(const TTreeListNode& a, const TTreeListNode& b);
