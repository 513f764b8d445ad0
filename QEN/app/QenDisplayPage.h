#pragma once

#include "cmn/framework/VaskoPropertyPage.h"

#include <array>
#include <cstdint>
#include <memory>

class APaletteCtrl;
class QenDisplayMgr;

// The page of the display options sheet: QEN's display colours, six display switches,
// the largest reference-designator label height and the drawing-cursor style, edited on
// copies taken from the display manager and written back only on OK.
class QenDisplayPage : public VaskoPropertyPage {
public:
    static constexpr int kPalette = 1297;
    static constexpr int kTopRowButton = 1298;
    static constexpr int kBottomRowButton = 1299;
    static constexpr int kColumnButtons[4] = {1300, 1301, 1302, 1321};
    static constexpr int kDefaultsButton = 1320;
    static constexpr int kCursorArrow = 1325;
    static constexpr int kCursorCross = 1326;
    static constexpr int kCursorFullCross = 1327;
    static constexpr int kDragOutlineOnlyCheck = 1328;
    static constexpr int kDisplayFlagCheck = 1329;
    static constexpr int kScrollBarsCheck = 1330;
    static constexpr int kToolTipsCheck = 1377;
    static constexpr int kRefDesLabelsCheck = 1378;
    static constexpr int kMarkType10PadsCheck = 1379;
    static constexpr int kLabelHeightEdit = 1354;
    static constexpr int kSwatchCount = 11;
    static constexpr int kSwitchCount = 6;
    static constexpr int kLayerColourCount = 8;
    // The height must be above this.
    static constexpr int kMinLabelHeight = 5;

    explicit QenDisplayPage(ADialog* host);
    ~QenDisplayPage() override;

    bool OnInitPage() override;
    bool OnCommand(int controlId, int code, LPARAM extra) override;
    bool OnValidate() override;

    // The kept values (tests and the sheet read them).
    const std::array<std::uint32_t, kLayerColourCount>& LayerColours() const { return layerColours; }
    const std::array<std::uint32_t, kSwatchCount>& Colours() const { return colours; }
    int GetCursorStyle() const { return cursorStyle; }

private:
    void Apply();
    void LoadDefaults();
    // Runs the colour chooser on `colour`; true with a different colour chosen.
    bool ChooseColour(std::uint32_t* colour);
    // Both set the kept colours, already read back from the palette, and show them.
    void SetRow(int row, std::uint32_t colour);
    void SetColumn(int column, std::uint32_t colour);
    void ChooseSwatchColour(int buttonId);
    void ReadControls();
    void DeleteControls();
    void EnableToolTipsForCursor();

    std::array<std::uint32_t, kLayerColourCount> layerColours{};
    std::array<std::uint32_t, kSwatchCount> colours{};
    std::array<bool, kSwitchCount> switches{};
    std::int32_t labelHeight = 0;
    int cursorStyle = 0;
    // The palette's window when the controls were made (only compared, never used).
    QWidget* controlsShown = nullptr;
    std::unique_ptr<APaletteCtrl> palette;
    std::array<std::unique_ptr<APaletteCtrl>, kSwatchCount> swatches;
};
