#pragma once

#include "translator/PadsItem.h"

// A text of the design: free texts, texts of drawing items and of decals.
class TPadsText : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    double X = 0;
    double Y = 0;
    double Rotation = 0;
    int32_t Layer = 0;
    double Height = 0;
    double Width = 0;
    bool Mirrored = false;
    bool Bold = false;
    bool Italic = false;
    std::string Text;
    // 0 none; LEFT with UP/CENTER/DOWN 1..3, CENTER with 4..6, RIGHT with 7..9.
    uint8_t Justification = 0;
    int32_t FontDimension = 0;  // the further integer of format 17 and later
};

namespace PadsVisibility {
constexpr uint8_t Value = 0;
constexpr uint8_t FullName = 1;
constexpr uint8_t Name = 2;
constexpr uint8_t FullBoth = 3;
constexpr uint8_t Both = 4;
constexpr uint8_t None = 5;
}  // namespace PadsVisibility

// An attribute label of a decal, part or jumper.
class TPadsLabel : public TPadsText {
public:
    using TPadsText::TPadsText;

    uint8_t Visibility = PadsVisibility::None;
    uint8_t RightReading = 0;  // NONE 0, ORTHO 1, ANGLED 2
};

// The labels of one item; the list owns them.
class TPADSLabelList : public TPADSItem {
public:
    using TPADSItem::TPADSItem;

    // Creates a label owned by the list and appends it.
    TPadsLabel* AddLabel() { return Items.Add(std::make_unique<TPadsLabel>(this)); }
    // Takes `label` out of the list without freeing it.
    std::unique_ptr<TPadsLabel> Remove(const TPadsLabel* label) { return Items.Extract(label); }
    int Count() const { return Items.Count(); }
    TPadsLabel* Label(int index) const { return Items.Items(index); }

    TList_AutoDestructItems<TPadsLabel> Items;
    int32_t ExpectedCount = 0;
};
