#pragma once

#include "QEN/hostlink/PlacementDisplay.h"
#include "cmn/framework/DisplayMgr.h"

#include <cstdint>

class IniFile;

// QEN's display settings: the colours and switches its views draw with. Loaded from the
// INI file at start-up, changed by the display pages (which set displaySettingsModified)
// and written back at shutdown only when they changed. The background, selection,
// highlight and fixed colours live in the base's design colour entries, so the shared
// drawing code sees them too.
class QenDisplayMgr : public DisplayMgr, public hostlink::PlacementDisplay {
public:
    // Keys of the INI file, by string id.
    static constexpr unsigned kLayerColorsKey = 7512;
    static constexpr unsigned kBackgroundKey = 7515;
    static constexpr unsigned kGridKey = 7516;
    static constexpr unsigned kCoarseGridKey = 7517;
    static constexpr unsigned kSelectionKey = 7518;
    static constexpr unsigned kHighlightKey = 7519;
    static constexpr unsigned kConnectionKey = 7520;
    static constexpr unsigned kRoomSide3Key = 7521;
    static constexpr unsigned kShowScrollBarsKey = 7523;
    static constexpr unsigned kDisplayFlagKey = 7524;
    static constexpr unsigned kDragOutlineOnlyKey = 7525;
    static constexpr unsigned kFixedKey = 7536;
    static constexpr unsigned kReservedOverlayKey = 7537;
    static constexpr unsigned kMarkBKey = 7538;
    static constexpr unsigned kMarkAKey = 7539;
    static constexpr unsigned kLayer3Key = 7541;
    static constexpr unsigned kShowToolTipsKey = 7543;
    static constexpr unsigned kShowRefDesLabelsKey = 7544;
    static constexpr unsigned kMaxRefDesLabelHeightKey = 7545;
    static constexpr unsigned kType10PadKey = 7546;
    static constexpr unsigned kMarkType10PadsKey = 7547;
    static constexpr unsigned kPlacementAreaKey = 7548;

    static constexpr int kDefaultMaxRefDesLabelHeight = 72;

    // Every setting at its default; not modified.
    QenDisplayMgr();
    ~QenDisplayMgr() override;

    // Fixed objects are drawn in the fixed-object colour.
    bool UseFixedColor() override { return true; }

    // Reads the settings from the INI file's current section; a key that is missing or
    // does not parse leaves its setting as it was. Clears the modified flag.
    virtual void Load();
    // Writes every setting when one was modified, then clears the flag; else nothing.
    virtual void Save();

    // Colours, red in the low byte.
    std::uint32_t backgroundColor() const { return GetEntry(kBackgroundEntry); }
    void setBackgroundColor(std::uint32_t colour) { SetEntry(kBackgroundEntry, colour); }
    std::uint32_t selectionColor() const { return GetEntry(kSelectionEntry); }
    void setSelectionColor(std::uint32_t colour) { SetEntry(kSelectionEntry, colour); }
    std::uint32_t highlightColor() const { return GetEntry(kHighlightEntry); }
    void setHighlightColor(std::uint32_t colour) { SetEntry(kHighlightEntry, colour); }
    std::uint32_t fixedColor() const { return GetEntry(kFixedEntry); }
    void setFixedColor(std::uint32_t colour) { SetEntry(kFixedEntry, colour); }

    std::uint32_t gridColor = 0;
    std::uint32_t coarseGridColor = 0;
    std::uint32_t connectionColor = 0;
    std::uint32_t roomSide3Color = 0;
    // Copied into layer 3's value 2 by the display page.
    std::uint32_t layer3Color = 0;
    std::uint32_t type10PadColor = 0;
    std::uint32_t placementAreaColor = 0;
    // Loaded, saved and defaulted only.
    std::uint32_t reservedOverlayColor = 0;
    std::uint32_t markBColor = 0;
    std::uint32_t markAColor = 0;

    // The drawing switch the view's command toggles: the base's option of the same key.
    bool GetDisplayFlagValue() const { return wideOutlines; }
    void SetDisplayFlag(bool on) { wideOutlines = on; }
    bool dragOutlineOnly = false;
    bool showToolTips = true;
    bool showRefDesLabels = true;
    bool markType10Pads = true;
    std::int32_t maxRefDesLabelHeight = kDefaultMaxRefDesLabelHeight;

    // Set by the display pages when they change a setting; Save writes only then.
    bool displaySettingsModified = false;

    // What the placement objects ask.
    std::uint32_t GetHighlightColor() override { return highlightColor(); }
    std::uint32_t GetConnectionColor() override { return connectionColor; }
    std::uint32_t GetRoomSide3Color() override { return roomSide3Color; }
    std::uint32_t GetType10PadColor() override { return type10PadColor; }
    bool MarkType10Pads() override { return markType10Pads; }
    std::uint32_t GetMarkAColor() override { return markAColor; }
    std::uint32_t GetMarkBColor() override { return markBColor; }
    bool ShowRefDesLabels() override { return showRefDesLabels; }
    int GetMaxRefDesLabelHeight() override { return maxRefDesLabelHeight; }
    bool GetDisplayFlag() override { return wideOutlines; }

    // The colour a layer's set falls back to when its INI value is not four numbers.
    static std::uint32_t FallbackLayerColor(int layer);

private:
    void LoadLayerColors(IniFile& ini, const char* prefix, int layer);
    void SaveLayerColors(IniFile& ini, const char* prefix, int layer);
};
