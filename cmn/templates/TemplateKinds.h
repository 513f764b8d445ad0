#pragma once

// The kinds of the elements of a technology template. Every storage and stream of a
// template file carries a class id that says what it is; the kind is that class id's
// code. Kinds 0 to 14 are storages (the root, groups and sections), 15 to 27 streams
// (items); a section of kind s holds items of kind s + 13. Kind 28 is no template
// element.
namespace templates {

enum EntryKind : int {
    kRootKind = 0,
    kGroupKind = 1,
    kFirstSectionKind = 2,
    kSection2 = 2,
    kClassToClassSection = 3,
    kLayerClearanceSection = 4,
    kSection5 = 5,
    kNetClassDefinitionSection = 6,
    kNetClassRulesSection = 7,
    kNetRulesSection = 8,
    kSection9 = 9,
    kSection10 = 10,
    kDesignRulesSection = 11,
    kSection12 = 12,
    kTextStyleSection = 13,
    kGridSection = 14,
    kLastSectionKind = 14,
    kFirstItemKind = 15,
    kItem15 = 15,
    kClassToClassItem = 16,
    kLayerClearanceItem = 17,
    kItem18 = 18,
    kNetClassDefinitionItem = 19,
    kNetClassRulesItem = 20,
    kNetRulesItem = 21,
    kItem22 = 22,
    kItem23 = 23,
    kDesignRulesItem = 24,
    kItem25 = 25,
    kTextStyleItem = 26,
    kGridItem = 27,
    kLastItemKind = 27,
    kNoTemplateKind = 28,
};

// A section kind's items are of this kind, and an item's section of the inverse.
constexpr int kSectionToItem = 13;

inline bool IsSectionKind(int kind)
{
    return kind >= kFirstSectionKind && kind <= kLastSectionKind;
}
inline bool IsItemKind(int kind)
{
    return kind >= kFirstItemKind && kind <= kLastItemKind;
}
// Storages of the template: the root, groups and sections.
inline bool IsFolderKind(int kind)
{
    return kind >= kRootKind && kind <= kLastSectionKind;
}

}  // namespace templates
