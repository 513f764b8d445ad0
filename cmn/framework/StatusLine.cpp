/*
 * Keeps the bar's fields in step with the program and turns what the user types or picks into
 * messages to the main frame. IdleUpdate asks the site for the current state and writes only what
 * changed in most fields, using cached texts and painted states. The user's actions read the
 * controls, send or post a request and usually give the focus back to the active view. A field's
 * modified flag marks its text as the user's: it holds the idle pass off the grid combos while the
 * focus is in the bar, and tells OnEnter what to send.
 */
#include "cmn/framework/StatusLine.h"

#include "cmn/core/ResourceString.h"
#include "cmn/core/Units.h"
#include "cmn/framework/GridMngr.h"
#include "cmn/framework/Macro.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <cstdio>

namespace {

// Red is the lowest byte and blue the highest of the three: kYellow 0x00FFFF is green plus red,
// kCyan 0xFFFF00 is blue plus green.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kCyan = 0xFFFF00;
// Indexed by recorderState. The range check in PaintRecorderIndicator names the last index, 5, so
// it must change together with this table.
constexpr std::uint32_t kRecorderColours[] = {kWhite, kRed, kGreen, kYellow, kYellow, kYellow};
constexpr int kEnvironmentGridText = 30;

std::string Cut(const std::string& text, std::size_t size)
{
    return text.size() > size ? text.substr(0, size) : text;
}

}  // namespace

// Both pointers are borrowed and must stay valid for as long as the bar is used.
StatusLine::StatusLine(framework::StatusLineControls* controls_, framework::StatusLineSite* site_)
    : controls(controls_), site(site_)
{
}

// The text is kept even while the bar is hidden; IdleUpdate writes it to the message field later.
void StatusLine::ShowText(const std::string& text)
{
    messageText = text;
    if (controls->IsVisible())
        controls->SetText(kMessage, messageText);
}

void StatusLine::ShowTextId(int stringId)
{
    ShowText(LoadedText(stringId));
}

void StatusLine::FocusCommandField()
{
    if (GEN_CHECK(controls->Exists(kCursorX)))
        controls->FocusAndSelectAll(kCursorX);
}

// Both fields must parse before out is written, so a failure leaves the caller's point as it was.
bool StatusLine::GetTypedPosition(GenPoint* out)
{
    if (!controls->IsVisible() || !GEN_CHECK(out != nullptr))
        return false;
    int x = 0;
    int y = 0;
    const int unit = GetDisplayUnit();
    if (!ParseLength(Cut(controls->GetText(kCursorX), kMaxTypedText).c_str(), &x, unit)
        || !ParseLength(Cut(controls->GetText(kCursorY), kMaxTypedText).c_str(), &y, unit))
        return false;
    *out = GenPoint(x, y);
    return true;
}

bool StatusLine::EnableField(int id, bool enable)
{
    if (!controls->Exists(id))
        return false;
    controls->Enable(id, enable);
    return true;
}

bool StatusLine::PlayMacroCommand(const char* keyword)
{
    // A string_view must not be built from a null pointer, so null is compared as an empty word.
    const std::string_view word = keyword ? keyword : "";
    if (platform::AsciiEqualNoCase(word, LoadedText(kSpinDownKeyword))) {
        OnSpinDown();
        return true;
    }
    if (platform::AsciiEqualNoCase(word, LoadedText(kSpinUpKeyword))) {
        OnSpinUp();
        return true;
    }
    if (platform::AsciiEqualNoCase(word, LoadedText(kToggleKeyword))) {
        OnGridToggle();
        return true;
    }
    GEN_FAIL();
    return false;
}

void StatusLine::PaintGridIndicator()
{
    controls->PaintIndicator(kGridIndicator, gridState == 1 ? kWhite : kCyan);
    paintedGridState = gridState;
}

void StatusLine::PaintRecorderIndicator()
{
    std::uint32_t colour = kWhite;
    // The check guards the table index: a state outside 0 to 5 is reported and painted white.
    if (GEN_CHECK(recorderState >= 0 && recorderState <= 5))
        colour = kRecorderColours[recorderState];
    controls->PaintIndicator(kRecorderIndicator, colour);
    paintedRecorderState = recorderState;
}

// Repaints whatever the painted states say. The positions come from the texts last formatted, so
// no active design is needed.
void StatusLine::PaintIndicators()
{
    PaintGridIndicator();
    PaintRecorderIndicator();
    controls->Invalidate(kGridToggle);
    controls->Invalidate(kFrameButton);
    controls->SetText(kCursorX, lastX);
    controls->SetText(kCursorY, lastY);
}

// Writes out only on success; an unknown display unit is reported and leaves it alone.
bool StatusLine::FormatCoordinate(int value, std::string* out)
{
    char text[64];
    // The metric decimals the site asks for, 3 where they are out of 2 to 5.
    const auto metricDecimals = [this] {
        const int decimals = site->GetMetricDecimals();
        return decimals < 2 || decimals > 5 ? 3 : decimals;
    };
    switch (GetDisplayUnit()) {
    case kUnitMil:
        std::snprintf(text, sizeof text, "%6.1f", AppUnitsToMils(value));
        break;
    case kUnitInch:
        std::snprintf(text, sizeof text, "%6.3f", AppUnitsToInches(value));
        break;
    case kUnitMm: {
        const int decimals = metricDecimals();
        // The width leaves room for the point and three more characters: with 3 decimals, 12.5 mm
        // is printed in 7 columns as " 12.500".
        std::snprintf(text, sizeof text, "%*.*f", decimals + 4, decimals, AppUnitsToMm(value));
        break;
    }
    // A design in centimetres or application units shows its positions in them, as every
    // other length: centimetres with one metric decimal more than millimetres.
    case kUnitCm: {
        const int decimals = metricDecimals();
        // The extra decimal keeps the resolution of millimetres: with 3 decimals set, 12.5 mm
        // becomes 1.25 cm and is printed in 8 columns as "  1.2500".
        std::snprintf(text, sizeof text, "%*.*f", decimals + 5, decimals + 1, AppUnitsToCm(value));
        break;
    }
    case kUnitApp:
        std::snprintf(text, sizeof text, "%9d", value);
        break;
    default:
        GEN_FAIL();
        return false;
    }
    *out = text;
    return true;
}

void StatusLine::UpdateCursorFields()
{
    if (!site->HasActiveDesign())
        return;
    GenPoint location = site->GetCursorLocation();
    const GenRect* workspace = site->GetWorkspaceExtent();
    // Outside the workspace the fields keep the last position. The test needs the absolute
    // location, so it comes before the origin is subtracted.
    if (!GEN_CHECK(workspace != nullptr) || !workspace->Contains(location))
        return;
    GridMngr* grids = site->GetGridMngr();
    if (grids && !grids->IsPrimaryInUse()) {
        const GenPoint origin = grids->GetOrigin();
        // While the primary grid is not in use, positions count from the grid's origin: with the
        // origin at (100, 50), location (130, 40) is shown as (30, -10).
        location = GenPoint(location.x - origin.x, location.y - origin.y);
    }
    std::string x;
    std::string y;
    if (!FormatCoordinate(location.x, &x) || !FormatCoordinate(location.y, &y))
        return;
    // The comparison is with the text last written, not with the field's content. A position being
    // typed therefore survives these updates until the cursor's own text changes.
    if (x != lastX) {
        lastX = x;
        controls->SetText(kCursorX, x);
    }
    if (y != lastY) {
        lastY = y;
        controls->SetText(kCursorY, y);
    }
}

void StatusLine::UpdateGridButton()
{
    GridMngr* grids = site->HasActiveDesign() ? site->GetGridMngr() : nullptr;
    const bool primary = !grids || grids->IsPrimaryInUse();
    const std::string caption = Cut(LoadedText(primary ? kAbsoluteCaption : kRelativeCaption), 9);
    // The caption is cut before it is compared, so the field is compared with exactly the text
    // that would be written to it.
    if (controls->GetText(kGridToggle) != caption)
        controls->SetText(kGridToggle, caption);
}

void StatusLine::UpdateGridIndicator()
{
    GridMngr* grids = site->HasActiveDesign() ? site->GetGridMngr() : nullptr;
    // No design or no grids counts as the primary grid in use, as it does for the button's
    // caption.
    gridState = !grids || grids->IsPrimaryInUse() ? 1 : 0;
    // paintedGridState starts at 2, which gridState never takes, so the first update always
    // paints.
    if (gridState == paintedGridState)
        return;
    PaintGridIndicator();
    controls->Invalidate(kGridToggle);
}

void StatusLine::UpdateRecorderIndicator()
{
    // SetRecorderIndicator only stores the state; the change is painted here. Without an active
    // design it stays pending, because paintedRecorderState is not touched.
    if (!site->HasActiveDesign() || recorderState == paintedRecorderState)
        return;
    PaintRecorderIndicator();
    controls->Invalidate(kFrameButton);
}

std::string StatusLine::ActiveGridText()
{
    GridMngr* grids = site->GetGridMngr();
    char text[GridMngr::kGridTextBufferSize] = "";
    if (grids) {
        if (grids->IsPrimaryInUse())
            grids->FormatCurrentGrid(text, sizeof text);
        else
            grids->FormatAlternateGrid(text, sizeof text);
    }
    return text;
}

// Once the focus leaves the bar, typed text that was not taken over is replaced by the program's
// value at the next update.
void StatusLine::UpdateComboText(int id, const std::string& text)
{
    // The user is typing into the combo.
    if (controls->IsModified(id) && controls->FocusInBar())
        return;
    if (controls->GetText(id) != text)
        controls->SetText(id, text);
}

void StatusLine::UpdateGridCombo()
{
    if (!controls->Exists(kGridCombo) || !site->HasActiveDesign())
        return;
    UpdateComboText(kGridCombo, ActiveGridText());
}

std::string StatusLine::FormatEnvironmentGrid(int length)
{
    char text[kEnvironmentGridText] = "";
    FormatLength(length, text, sizeof text, GetDisplayUnit(), true);
    return text;
}

void StatusLine::UpdateEnvironmentGridCombo()
{
    if (!controls->Exists(kEnvironmentGridCombo) || !site->HasActiveDesign())
        return;
    UpdateComboText(kEnvironmentGridCombo, FormatEnvironmentGrid(site->GetEnvironmentGrid()));
}

// Enabling comes first, then the texts, then the indicators. Unusable position fields skip their
// updates, but the environment grid, hook controls, message and indicators still get theirs.
void StatusLine::IdleUpdate()
{
    const bool frame = site->HasMainFrame();
    const bool positions = PositionFieldsUsable();
    for (const int id : {kCursorX, kCursorY, kGridToggle, kGridCombo})
        if (controls->Exists(id))
            controls->Enable(id, frame && positions);
    for (const int id : {kFrameButton, kHookCombo, kEnvironmentGridCombo, kGridIndicator})
        if (controls->Exists(id))
            controls->Enable(id, frame);
    if (positions) {
        UpdateCursorFields();
        if (controls->Exists(kGridToggle))
            UpdateGridButton();
        UpdateGridCombo();
    }
    // A focused hook combo is left alone, so the user's choice in progress is not overwritten.
    if (controls->Exists(kHookCombo) && !controls->HasFocus(kHookCombo))
        UpdateHookCombo(kHookCombo);
    UpdateEnvironmentGridCombo();
    if (controls->Exists(kMessage))
        controls->SetText(kMessage, messageText);
    if (controls->Exists(kHookControl))
        UpdateHookControl(kHookControl);
    if (controls->Exists(kRecorderIndicator) && PaintsIndicators())
        UpdateRecorderIndicator();
    if (controls->Exists(kGridIndicator) && PaintsIndicators())
        UpdateGridIndicator();
}

// The position, the grid and the environment grid are handled independently, so one Enter can send
// all three.
void StatusLine::OnEnter()
{
    const int unit = GetDisplayUnit();
    // One changed field is enough, but both are read: typing only X goes to the new X and the Y
    // now shown.
    if (controls->IsModified(kCursorX) || controls->IsModified(kCursorY)) {
        int xy[2] = {0, 0};
        // A typo must not move the cursor (and click the tool) at the origin: nothing is
        // sent and the texts stay for correction.
        if (ParseLength(Cut(controls->GetText(kCursorX), kMaxTypedText).c_str(), &xy[0], unit)
            && ParseLength(Cut(controls->GetText(kCursorY), kMaxTypedText).c_str(), &xy[1], unit))
            site->SendToFrame(kGotoPosition, xy);
        else
            site->Beep();
    }
    if (controls->Exists(kGridCombo) && controls->HasEditField(kGridCombo) && controls->IsModified(kGridCombo)) {
        const std::string text = controls->GetText(kGridCombo);
        // Sent, not posted, because the message carries a pointer to a local string that must live
        // until the frame has handled it. The environment grid below is a plain value and can be
        // posted.
        site->SendToFrame(kSetGridText, &text);
    }
    if (controls->Exists(kEnvironmentGridCombo) && controls->HasEditField(kEnvironmentGridCombo)
        && controls->IsModified(kEnvironmentGridCombo)) {
        int length = 0;
        if (ParseLength(Cut(controls->GetText(kEnvironmentGridCombo), kMaxTypedText).c_str(), &length, unit))
            site->PostToFrame(kSetEnvironmentGrid, length);
    }
    site->FocusActiveView();
}

// Writing the last texts back also clears the modified flags, so a later Enter does not send the
// abandoned position. The grid combos are left to the idle pass, which may overwrite them once the
// focus is in the view.
void StatusLine::OnEscape()
{
    if (GEN_CHECK(controls->Exists(kCursorX)))
        controls->SetText(kCursorX, lastX);
    if (GEN_CHECK(controls->Exists(kCursorY)))
        controls->SetText(kCursorY, lastY);
    site->FocusActiveView();
}

void StatusLine::OnGridToggle()
{
    site->PostToFrame(kToggleGrid, 0);
    site->FocusActiveView();
    const std::string keyword = Cut(LoadedText(kToggleKeyword), 79);
    // The recorded word is the one PlayMacroCommand maps back to this method. The command is ended
    // only if it was begun.
    if (MacroBeginCommand(keyword.c_str()))
        MacroEndCommand();
}

void StatusLine::OnFrameButton()
{
    site->PostToFrame(kFrameButtonMessage, 0);
    site->FocusActiveView();
}

// Rebuilds the list in sorted order each time it opens, while keeping text the user has typed.
void StatusLine::OnGridComboDropDown()
{
    if (!GEN_CHECK(controls->Exists(kGridCombo)))
        return;
    // Read before the reset so that it can be put back after the list is filled.
    const std::string typed = controls->GetText(kGridCombo);
    const bool differs = typed != ActiveGridText();
    controls->ComboReset(kGridCombo);
    GridMngr* grids = site->GetGridMngr();
    char text[GridMngr::kGridTextBufferSize];
    // Without grids the loop never starts, so text is not read and NextGridText is not called on
    // null.
    for (bool more = grids && grids->FirstGridText(text, sizeof text); more; more = grids->NextGridText(text, sizeof text)) {
        GEN_CHECK(text[0] != '\0');
        const int count = controls->ComboCount(kGridCombo);
        int at = count;
        // Finds the first item that sorts after the new text and inserts before it: with A and C
        // listed, B goes in at 1. Equal texts keep the order they arrive in.
        for (int i = 0; i < count; ++i)
            if (GenStrNaturalCompareNoCase(controls->ComboItem(kGridCombo, i).c_str(), text) > 0) {
                at = i;
                break;
            }
        controls->ComboInsert(kGridCombo, at, text);
    }
    if (differs) {
        controls->SetText(kGridCombo, typed);
        // SetText has just cleared the flag. Without setting it again, the idle pass would replace
        // the typed text and Enter would ignore it.
        controls->SetModified(kGridCombo, true);
    }
    // Selects the entry equal to the shown text; when none matches, nothing is selected here.
    const std::string shown = controls->GetText(kGridCombo);
    for (int i = 0; i < controls->ComboCount(kGridCombo); ++i)
        if (controls->ComboItem(kGridCombo, i) == shown) {
            controls->ComboSelect(kGridCombo, i);
            break;
        }
}

void StatusLine::OnGridComboSelect(int index)
{
    // A selection the Enter path causes is its own echo.
    if (gridSelectionGuard)
        return;
    // Closing the list without a choice is treated as Enter, so typed text is still taken over.
    if (index < 0) {
        gridSelectionGuard = true;
        OnEnter();
        gridSelectionGuard = false;
        return;
    }
    GridMngr* grids = site->GetGridMngr();
    // Looked up by text because the list is sorted, so an index in it says nothing about the order
    // in the grid manager.
    const int grid = grids ? grids->FindGridByText(controls->ComboItem(kGridCombo, index).c_str()) : -1;
    if (GEN_CHECK(grid >= 0))
        site->PostToFrame(kSelectGrid, grid);
    site->FocusActiveView();
}

// The entries keep the site's order, unlike the grid combo's. OnEnvironmentGridSelected depends on
// this, since it uses the combo's index to pick from the site's list.
void StatusLine::FillEnvironmentGridCombo()
{
    if (!GEN_CHECK(controls->Exists(kEnvironmentGridCombo)))
        return;
    const std::string current = FormatEnvironmentGrid(site->GetEnvironmentGrid());
    const std::string typed = controls->GetText(kEnvironmentGridCombo);
    controls->ComboReset(kEnvironmentGridCombo);
    int found = -1;
    int index = 0;
    for (const std::int32_t length : site->GetEnvironmentGrids()) {
        const std::string text = FormatEnvironmentGrid(length);
        controls->ComboInsert(kEnvironmentGridCombo, index, text);
        if (text == current) {
            // Two lengths that format to the same text are reported, and the first one stays the
            // match.
            GEN_CHECK(found < 0);
            if (found < 0)
                found = index;
        }
        ++index;
    }
    // Text that differs from the current grid is the user's: it is restored and marked modified
    // again. Otherwise the current grid's entry is selected, and its absence from the list is
    // reported.
    if (typed != current) {
        controls->SetText(kEnvironmentGridCombo, typed);
        controls->SetModified(kEnvironmentGridCombo, true);
    } else if (GEN_CHECK(found >= 0)) {
        controls->ComboSelect(kEnvironmentGridCombo, found);
    }
}

void StatusLine::OnEnvironmentGridSelected(int index)
{
    // A selection the Enter path causes is its own echo.
    if (environmentGridSelectionGuard)
        return;
    if (index < 0) {
        environmentGridSelectionGuard = true;
        OnEnter();
        environmentGridSelectionGuard = false;
        return;
    }
    // The list is fetched anew and may differ from the one shown, so the index is checked before
    // use and the texts are compared.
    const std::vector<std::int32_t> grids = site->GetEnvironmentGrids();
    if (!GEN_CHECK(index < static_cast<int>(grids.size())))
        return;
    GEN_CHECK(FormatEnvironmentGrid(grids[index]) == controls->ComboItem(kEnvironmentGridCombo, index));
    site->PostToFrame(kSelectEnvironmentGrid, grids[index]);
    site->FocusActiveView();
}

bool StatusLine::OnSpin(int delta)
{
    if (!site->HasMainFrame())
        return true;
    // A delta of zero counts as down.
    if (delta > 0)
        OnSpinUp();
    else
        OnSpinDown();
    return true;
}

void StatusLine::OnHookComboFocusGained()
{
    if (GEN_CHECK(controls->Exists(kHookCombo)))
        OnHookComboFocus(kHookCombo);
}

void StatusLine::OnHookComboSelected(int index)
{
    // A negative index means no choice; the hook then gets an empty text and the combo is not
    // asked for an item.
    OnHookComboSelect(index, index >= 0 ? controls->ComboItem(kHookCombo, index) : std::string());
}

void StatusLine::OnHookControlClicked()
{
    if (site->HasMainFrame())
        OnHookClick();
}
