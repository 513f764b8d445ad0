/*
 * Lets the user edit QEN's display settings on copies, so that the display manager changes only
 * when Apply runs. The constructor takes the copies, OnInitPage builds the palettes and sets the
 * controls from them, and OnCommand handles the buttons. OnValidate reads the controls back into
 * the copies and drops the palettes; Apply then works from the copies alone. The arrays are tied
 * together by position: the swatch table, ColoursOf and Apply must agree on the order of colours,
 * and the switch table, SwitchesOf and Apply on that of switches.
 */
#include "QEN/app/QenDisplayPage.h"

#include "QEN/app/QenDisplayMgr.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/AColorPalette.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ColorChooser.h"
#include "gen/GenAssert.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

constexpr int kBadLabelHeight = 5508;
// The styles of the arrow, cross and full-cross radio buttons, in that order.
constexpr int kCursorStyles[3] = {0, 6, 7};
// The style the origin pick leaves the cursor in; it passes validation unchanged.
constexpr int kPickCursorStyle = 9;
// The layer values in the order of the palette's columns.
constexpr int kLayerValues[4] = {1, 2, 4, 3};
// Layer 3's value that the layer-3 colour is written to as well.
constexpr int kLayer3Value = 2;

// The palette control that shows a colour, and the button that opens its chooser.
struct SwatchRow {
    int control;
    int button;
};

// The swatches in the order of the page's colours (see ColoursOf).
constexpr SwatchRow kSwatches[QenDisplayPage::kSwatchCount] = {
    {1312, 1304}, {1313, 1305}, {1314, 1306}, {1315, 1307}, {1316, 1308}, {1317, 1309},
    {1318, 1310}, {1319, 1311}, {1323, 1322}, {1331, 1324}, {1333, 1332},
};

// Same order as SwitchesOf. OnCommand also relies on index 3 being the tool tips.
constexpr int kSwitchControls[QenDisplayPage::kSwitchCount] = {
    QenDisplayPage::kDragOutlineOnlyCheck, QenDisplayPage::kDisplayFlagCheck,  QenDisplayPage::kScrollBarsCheck,
    QenDisplayPage::kToolTipsCheck,        QenDisplayPage::kRefDesLabelsCheck, QenDisplayPage::kMarkType10PadsCheck,
};

// Null when the current manager is not a QenDisplayMgr, so callers test the result before using
// it.
QenDisplayMgr* Display()
{
    auto* display = dynamic_cast<QenDisplayMgr*>(DisplayMgr::Get());
    GEN_CHECK(display != nullptr);
    return display;
}

std::array<std::uint32_t, QenDisplayPage::kLayerColourCount> LayerColoursOf(const QenDisplayMgr& display)
{
    std::array<std::uint32_t, QenDisplayPage::kLayerColourCount> out{};
    for (int layer = 1; layer <= 2; ++layer)
        for (int column = 0; column < 4; ++column)
            out[static_cast<std::size_t>((layer - 1) * 4 + column)] = display.GetLayerColor(layer, kLayerValues[column]);
    return out;
}

std::array<std::uint32_t, QenDisplayPage::kSwatchCount> ColoursOf(const QenDisplayMgr& d)
{
    return {d.backgroundColor(), d.connectionColor, d.gridColor,        d.coarseGridColor,
            d.roomSide3Color,    d.highlightColor(), d.selectionColor(), d.fixedColor(),
            d.layer3Color,       d.type10PadColor,  d.placementAreaColor};
}

std::array<bool, QenDisplayPage::kSwitchCount> SwitchesOf(const QenDisplayMgr& d)
{
    return {d.dragOutlineOnly, d.GetDisplayFlagValue(), d.showScrollBars,
            d.showToolTips,    d.showRefDesLabels,      d.markType10Pads};
}

// Takes a whole decimal number with spaces or tabs around it: " 72 " gives 72. "72pt" fails
// because parsing stops before the end, "+72" because from_chars takes no plus sign, and a number
// too large for 32 bits fails by its error code. On failure the target is left alone.
bool ParseSigned(const std::string& text, std::int32_t* value)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t") + 1;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + last, *value);
    return error == std::errc() && end == text.data() + last;
}

}  // namespace

QenDisplayPage::QenDisplayPage(ADialog* host) : VaskoPropertyPage(host)
{
    // Without a manager the copies keep their zero initial values.
    QenDisplayMgr* display = Display();
    if (display) {
        layerColours = LayerColoursOf(*display);
        colours = ColoursOf(*display);
        switches = SwitchesOf(*display);
        labelHeight = display->maxRefDesLabelHeight;
    }
    cursorStyle = ACursor::GetCursorStyle();
}

// Defined here because the header only declares APaletteCtrl, and destroying the unique_ptrs needs
// the complete type.
QenDisplayPage::~QenDisplayPage()
{
    DeleteControls();
}

void QenDisplayPage::DeleteControls()
{
    // Forgetting the window as well makes the next OnInitPage start from a clean state.
    controlsShown = nullptr;
    palette.reset();
    for (auto& swatch : swatches)
        swatch.reset();
}

bool QenDisplayPage::OnInitPage()
{
    // A page shown again on new controls gets new palettes: the old ones lost their windows.
    ADialog* host = GetHost();
    QWidget* paletteWindow = host ? host->GetControl(kPalette) : nullptr;
    // The window pointer shows whether the controls are new. If it is the same, the existing
    // palettes are kept and only missing ones are made below.
    if (paletteWindow != controlsShown)
        DeleteControls();
    controlsShown = paletteWindow;
    if (!palette) {
        // Four columns for the layer values, two rows for layers 1 and 2.
        palette = std::make_unique<APaletteCtrl>(4, 2, 0);
        GEN_CHECK(palette->Attach(layerColours.data(), kPalette, host));
    }
    for (int i = 0; i < kSwatchCount; ++i) {
        auto& swatch = swatches[static_cast<std::size_t>(i)];
        if (swatch)
            continue;
        swatch = std::make_unique<APaletteCtrl>(false);
        GEN_CHECK(swatch->Attach(&colours[static_cast<std::size_t>(i)], kSwatches[i].control, host));
    }
    switch (cursorStyle) {
    case 0:
        CheckRadio(kCursorArrow, kCursorArrow, kCursorFullCross);
        break;
    case 6:
        CheckRadio(kCursorCross, kCursorArrow, kCursorFullCross);
        break;
    case 7:
        CheckRadio(kCursorFullCross, kCursorArrow, kCursorFullCross);
        // Tool tips cannot be switched while the full cross is chosen; OnCommand applies the same
        // rule when the radio button is clicked.
        EnableItem(kToolTipsCheck, false);
        break;
    default:
        // Any other style, such as the pick style 9, has no radio button. They are all disabled
        // and the style is carried through as it is.
        for (int id = kCursorArrow; id <= kCursorFullCross; ++id)
            EnableItem(id, false);
        break;
    }
    if (ACursor::IsViewCursorEnabled())
        EnableItem(kToolTipsCheck, false);
    for (int i = 0; i < kSwitchCount; ++i)
        CheckButton(kSwitchControls[i], switches[static_cast<std::size_t>(i)]);
    SetItemInt(kLabelHeightEdit, static_cast<unsigned>(labelHeight), true);
    return true;
}

// Picking the colour already set counts as no change, so callers then leave the row or column as
// it is.
bool QenDisplayPage::ChooseColour(std::uint32_t* colour)
{
    SolidColorDlg chooser(*colour, 0, 0, GetHost() ? GetHost()->GetHandle() : nullptr);
    const int result = chooser.RunModal();
    // -1: the chooser could not be shown; no colour has that value.
    if (result == -1 || static_cast<std::uint32_t>(result) == *colour)
        return false;
    *colour = static_cast<std::uint32_t>(result);
    return true;
}

void QenDisplayPage::SetRow(int row, std::uint32_t colour)
{
    // Overwrites the four values of one layer: row 1 covers elements 4 to 7.
    for (int column = 0; column < 4; ++column)
        layerColours[static_cast<std::size_t>(row * 4 + column)] = colour;
    if (palette)
        palette->SetColors(layerColours.data());
}

void QenDisplayPage::SetColumn(int column, std::uint32_t colour)
{
    // Overwrites the same value in both layers: column 2 covers elements 2 and 6.
    for (int row = 0; row < 2; ++row)
        layerColours[static_cast<std::size_t>(row * 4 + column)] = colour;
    if (palette)
        palette->SetColors(layerColours.data());
}

// Finds the swatch by its button and lets it run its own chooser; ReadControls later takes the
// result into colours. An id that matches no button is ignored, which matters because OnCommand
// passes on whatever it did not handle.
void QenDisplayPage::ChooseSwatchColour(int buttonId)
{
    for (int i = 0; i < kSwatchCount; ++i) {
        if (kSwatches[i].button != buttonId)
            continue;
        APaletteCtrl* swatch = swatches[static_cast<std::size_t>(i)].get();
        if (GEN_CHECK(swatch != nullptr))
            swatch->ChooseColor();
        return;
    }
}

// Gives the check box back after a change from the full cross, unless the view cursor is enabled,
// which keeps it disabled as in OnInitPage.
void QenDisplayPage::EnableToolTipsForCursor()
{
    EnableItem(kToolTipsCheck, !ACursor::IsViewCursorEnabled());
}

void QenDisplayPage::LoadDefaults()
{
    // A freshly built manager supplies the defaults, so they are defined only in its constructor.
    // The live manager is not touched until Apply, and the cursor style is not reset.
    const QenDisplayMgr defaults;
    layerColours = LayerColoursOf(defaults);
    if (palette)
        palette->SetColors(layerColours.data());
    colours = ColoursOf(defaults);
    for (int i = 0; i < kSwatchCount; ++i)
        if (APaletteCtrl* swatch = swatches[static_cast<std::size_t>(i)].get())
            swatch->SetSelectedColor(colours[static_cast<std::size_t>(i)]);
    switches = SwitchesOf(defaults);
    labelHeight = defaults.maxRefDesLabelHeight;
    for (int i = 0; i < kSwitchCount; ++i)
        CheckButton(kSwitchControls[i], switches[static_cast<std::size_t>(i)]);
    SetItemInt(kLabelHeightEdit, static_cast<unsigned>(labelHeight), true);
}

bool QenDisplayPage::OnCommand(int controlId, int, LPARAM)
{
    std::uint32_t colour = 0;
    switch (controlId) {
    case 1:
        // Apply reads no controls, so OnValidate must already have brought their state into the
        // copies.
        Apply();
        return true;
    case kTopRowButton:
    case kBottomRowButton: {
        const int row = controlId == kTopRowButton ? 0 : 1;
        // Fetches the palette's present colours first; otherwise SetRow would send older copies
        // back and undo changes made in the palette itself.
        if (palette)
            palette->GetColors(layerColours.data());
        // The chooser opens on the row's first colour: element 0 for the top row, 4 for the bottom
        // one.
        colour = layerColours[static_cast<std::size_t>(row * 4)];
        if (ChooseColour(&colour))
            SetRow(row, colour);
        return true;
    }
    case kDefaultsButton:
        LoadDefaults();
        return true;
    case kCursorArrow:
    case kCursorCross:
        CheckRadio(controlId, kCursorArrow, kCursorFullCross);
        EnableToolTipsForCursor();
        return true;
    case kCursorFullCross:
        // Puts the box back to the last kept value before disabling it, so a tick not yet read by
        // ReadControls is dropped.
        CheckButton(kToolTipsCheck, switches[3]);
        EnableItem(kToolTipsCheck, false);
        CheckRadio(kCursorFullCross, kCursorArrow, kCursorFullCross);
        return true;
    default:
        break;
    }
    for (int column = 0; column < 4; ++column) {
        if (controlId != kColumnButtons[column])
            continue;
        if (palette)
            palette->GetColors(layerColours.data());
        // The top row's colour in this column is the chooser's starting point.
        colour = layerColours[static_cast<std::size_t>(column)];
        if (ChooseColour(&colour))
            SetColumn(column, colour);
        return true;
    }
    ChooseSwatchColour(controlId);
    return true;
}

void QenDisplayPage::ReadControls()
{
    if (IsButtonChecked(kCursorArrow) == 1)
        cursorStyle = kCursorStyles[0];
    else if (IsButtonChecked(kCursorCross) == 1)
        cursorStyle = kCursorStyles[1];
    else if (IsButtonChecked(kCursorFullCross) == 1)
        cursorStyle = kCursorStyles[2];
    else
        GEN_CHECK(cursorStyle == kPickCursorStyle);
    for (int i = 0; i < kSwatchCount; ++i)
        if (APaletteCtrl* swatch = swatches[static_cast<std::size_t>(i)].get())
            colours[static_cast<std::size_t>(i)] = swatch->GetColor(0);
    for (int i = 0; i < kSwitchCount; ++i)
        switches[static_cast<std::size_t>(i)] = IsButtonChecked(kSwitchControls[i]) == 1;
}

bool QenDisplayPage::OnValidate()
{
    // Runs before the height is checked, so swatches, switches and cursor style are kept even when
    // the page is refused.
    ReadControls();
    std::int32_t height = 0;
    // Parsed into a local, so a refused entry leaves labelHeight alone. The smallest height
    // accepted is 6.
    if (ParseSigned(GetItemTextString(kLabelHeightEdit), &height) && height > kMinLabelHeight) {
        labelHeight = height;
        // The layer colours must be fetched before DeleteControls destroys the palette holding
        // them.
        if (palette)
            palette->GetColors(layerColours.data());
        DeleteControls();
        return true;
    }
    ErrorBox(kButtonsOk, kBadLabelHeight, GetHost() ? GetHost()->GetHandle() : nullptr);
    // The palettes are still in place on this path, so the user can correct the height and go on.
    SetItemFocus(kLabelHeightEdit);
    return false;
}

void QenDisplayPage::Apply()
{
    QenDisplayMgr* display = Display();
    if (!display)
        return;
    for (int layer = 1; layer <= 2; ++layer)
        for (int column = 0; column < 4; ++column)
            display->SetLayerColor(layer, layerColours[static_cast<std::size_t>((layer - 1) * 4 + column)],
                                   kLayerValues[column]);
    display->setBackgroundColor(colours[0]);
    display->connectionColor = colours[1];
    display->gridColor = colours[2];
    display->coarseGridColor = colours[3];
    display->roomSide3Color = colours[4];
    display->setHighlightColor(colours[5]);
    display->setSelectionColor(colours[6]);
    display->setFixedColor(colours[7]);
    display->layer3Color = colours[8];
    // Layer 3's value 2 has to follow layer3Color, so one swatch sets both.
    display->SetLayerColor(3, colours[8], kLayer3Value);
    display->type10PadColor = colours[9];
    display->placementAreaColor = colours[10];
    display->dragOutlineOnly = switches[0];
    display->SetDisplayFlag(switches[1]);
    display->showScrollBars = switches[2];
    display->showToolTips = switches[3];
    display->showRefDesLabels = switches[4];
    display->markType10Pads = switches[5];
    display->maxRefDesLabelHeight = labelHeight;
    // Set even if no value differs, so the next QenDisplayMgr::Save writes the settings.
    display->displaySettingsModified = true;
    // The cursor style goes to ACursor, not to the manager, so QenDisplayMgr::Save does not write
    // it.
    ACursor::SetCursorStyle(cursorStyle, AView::GetActive());
}
