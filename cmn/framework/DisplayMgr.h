#pragma once

#include "cmn/model/objects/ActiveContext.h"

#include <cstdint>
#include <vector>

// The program-wide store of display colours: seven display values for each of the layers
// 0..999, the colours of the whole design, the display options, and the switches the
// drawing code asks. One instance exists (the program's derived manager); Get answers it,
// and the model reaches it as its display links (model::Active().display).
class DisplayMgr : public model::DisplayLinks {
public:
    static constexpr int kLayerCount = 1000;
    static constexpr int kValuesPerLayer = 7;
    // Design colours follow the layer table; entries by id.
    static constexpr int kBackgroundEntry = 7000;
    static constexpr int kSelectionEntry = 7003;
    static constexpr int kHighlightEntry = 7004;
    static constexpr int kFixedEntry = 7005;
    static constexpr int kDesignColourCount = 16;

    DisplayMgr();
    ~DisplayMgr() override;
    DisplayMgr(const DisplayMgr&) = delete;
    DisplayMgr& operator=(const DisplayMgr&) = delete;

    // The one instance, null before start-up and after shutdown. Making the instance the
    // program's also makes it the model's display links.
    static DisplayMgr* Get() { return instance; }
    static void SetInstance(DisplayMgr* manager);

    // The switches drawing code asks, in slot order: the fixed-object colour (false in the
    // base), the merging pen, the dimmed colours and their darker variant keep the display
    // links' base answers.
    bool UseFixedColor() override { return false; }

    // Value kind 0..6 of layer 0..999; a bad layer or kind is reported and answers 0.
    std::uint32_t GetLayerColor(int layer, int kind) const override;
    // A bad layer or kind is reported and stores nothing.
    void SetLayerColor(int layer, std::uint32_t value, int kind);
    // Design colour entries 7000..7015; a bad id is reported (0, nothing stored).
    std::uint32_t GetEntry(int id) const;
    void SetEntry(int id, std::uint32_t value);
    // The colour of a 1-based palette index.
    std::uint32_t PaletteColor(int index) const override;
    // 1 + the palette entry nearest to the highlight colour, so 1..20.
    int HighlightColorIndex() const;

    // The display options.
    bool thinLines = false;
    bool wideStrokes = false;
    // Dragged objects show their outline only.
    bool outlineOnly = false;
    // Lines are drawn as the outlines of wide segments (the option stored under key 7524).
    bool wideOutlines = false;
    // The views show their scroll bars (the view manager keeps them so).
    bool showScrollBars = true;

    // The design colours and options as the drawing code asks them.
    std::uint32_t GetBackgroundColor() override { return GetEntry(kBackgroundEntry); }
    std::uint32_t GetSelectionColor() override { return GetEntry(kSelectionEntry); }
    std::uint32_t GetFixedColor() override { return GetEntry(kFixedEntry); }
    bool ThinLines() override { return thinLines; }
    bool WideStrokes() override { return wideStrokes; }
    bool OutlineOnly() override { return outlineOnly; }
    // Information points: their colour, and the switch for marked ones (neither loaded
    // nor stored).
    std::uint32_t GetInfoPointColor() override { return infoPointColour; }
    bool ShowMarkedInfoPoints() override { return showMarkedInfoPoints; }
    std::uint32_t infoPointColour = 0x0000FFFF;
    bool showMarkedInfoPoints = false;

private:
    static inline DisplayMgr* instance = nullptr;
    std::vector<std::uint32_t> values;
};
