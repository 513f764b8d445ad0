/*
 * Walks the InfoPoint messages of the active design by number and shows one at a time in a
 * modeless window. CollectErrors builds a map from number to message, and GetError, FindNext and
 * FindPrevious search it through the filters in IsVisible. ShowError turns the outcome into either
 * the message text or a status text. Handlers work in a fixed order: ReadControls copies the
 * window into the fields, the fields change, then UpdateControls and WriteControls put the result
 * back. The map holds plain pointers to objects of the design, so Refresh rebuilds it when the
 * window is made and whenever it is activated.
 */
#include "cmn/templates/FindErrorsDlg.h"

#include "cmn/core/AString.h"
#include "cmn/core/IniFile.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/docs/InfoPoint.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/VaskoLayerIterator.h"
#include "cmn/rules/RuleRegistry.h"
#include "cmn/tools/LocIter.h"
#include "cmn/tools/SelTool.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <memory>

namespace {

constexpr int kAllCategoriesText = 25051;
constexpr int kFilteredOutText = 55504;
constexpr int kListAWord = 55727;
constexpr int kListBWord = 55728;
constexpr int kNoErrorsFormat = 55729;
constexpr int kOutsideFormat = 55730;
constexpr int kNoSuchErrorFormat = 55731;
constexpr int kOutsideWorkspaceMessage = 5027;
// StatusText cuts the word of the mode to at most this many characters before formatting it into a
// message.
constexpr std::size_t kWordLength = 3;
constexpr std::size_t kStatusTextMax = 79;
constexpr int kPlacementTextSize = 68;
constexpr int kTrackMargin = 50;
constexpr int kInfoPointKinds[] = {40, 0};

// The ids of the navigation controls, enabled together.
constexpr int kNavigation[] = {FindErrorsDlg::kNumberEdit, FindErrorsDlg::kSpin, FindErrorsDlg::kShowButton};
constexpr int kOnCurrent[] = {FindErrorsDlg::kGoToButton, FindErrorsDlg::kMarkedCheck};

// Line feeds not already preceded by a carriage return become CR LF.
std::string WithCrLf(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is. Testing p == text first keeps
        // p[-1] from reading before the string when the text begins with a line feed.
        if (*p == '\n' && (p == text || p[-1] != '\r'))
            out += '\r';
        out += *p;
    }
    return out;
}

// A null design and a select tool of another type both give null, so callers have one result to
// test.
SelectTool* SelectToolOf(DesignContext* design)
{
    return design ? dynamic_cast<SelectTool*>(design->GetSelectTool()) : nullptr;
}

}  // namespace

FindErrorsDlg::FindErrorsDlg(bool mode_, platform::WindowHandle parent, Host* host_)
    : ADialog(kTemplateId, parent), mode(mode_), host(host_)
{
    // Minus one in the fields stands for "no placement known". ApplyPlacement recognises it by the
    // four edges of normalPosition and then leaves the window where it was made.
    placement.flags = static_cast<unsigned>(-1);
    placement.showCmd = static_cast<unsigned>(-1);
    placement.minPosition = {-1, -1};
    placement.maxPosition = {-1, -1};
    placement.normalPosition = {-1, -1, -1, -1};
    IniFile* ini = GetIniFile();
    if (ini && ini->IsOpen())
        LoadPlacement(&placement);
}

FindErrorsDlg::~FindErrorsDlg() = default;

bool FindErrorsDlg::LoadPlacement(framework::WindowPlacement* out)
{
    IniFile* ini = GetIniFile();
    char text[kPlacementTextSize] = {};
    if (!ini || !ini->HasValue(kPlacementKey, text, sizeof text))
        return false;
    unsigned flags = 0;
    unsigned show = 0;
    // Parsed into a local first, so text that breaks off halfway never reaches the kept placement.
    framework::WindowPlacement read;
    char rest = 0;
    // The final %c catches whatever follows the tenth number. Ten numbers alone give a count of
    // 10, nine give 9, and ten followed by a stray character give 11, so the test for exactly 10
    // refuses both short and overlong text.
    const int count = std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &flags, &show, &read.minPosition.x,
                                  &read.minPosition.y, &read.maxPosition.x, &read.maxPosition.y,
                                  &read.normalPosition.left, &read.normalPosition.top, &read.normalPosition.right,
                                  &read.normalPosition.bottom, &rest);
    if (count != 10)
        return false;
    read.flags = flags;
    read.showCmd = show;
    placement = read;
    if (out)
        *out = placement;
    return true;
}

void FindErrorsDlg::SavePlacement()
{
    IniFile* ini = GetIniFile();
    if (!ini)
        return;
    char text[160];
    // The order and separators must match the sscanf format in LoadPlacement, or a saved placement
    // is refused or lands in the wrong fields.
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", placement.flags, placement.showCmd,
                  placement.minPosition.x, placement.minPosition.y, placement.maxPosition.x, placement.maxPosition.y,
                  placement.normalPosition.left, placement.normalPosition.top, placement.normalPosition.right,
                  placement.normalPosition.bottom);
    ini->WriteValue(kPlacementKey, text);
}

bool FindErrorsDlg::ActivateWindow()
{
    if (GetMode() != kModeless || !GetHandle())
        return false;
    // Running the activation handler directly rebuilds the list and rewrites the controls. Without
    // a modeless window the method has already answered false.
    HandleNcActivate(true);
    return true;
}

bool FindErrorsDlg::CreateModeless()
{
    if (!GEN_CHECK(ADialog::CreateModeless(false)))
        return false;
    // Has to follow the creation, because the frame can be moved only once the window exists.
    ApplyPlacement();
    return true;
}

void FindErrorsDlg::ApplyPlacement()
{
    const win::RECT& normal = placement.normalPosition;
    // Only all four edges at -1 mean "none". A window whose left edge alone is -1 has a real
    // position and is moved there.
    if (normal.left == -1 && normal.top == -1 && normal.right == -1 && normal.bottom == -1)
        return;
    MoveDialogFrame(normal);
}

// --- the walk ---

bool FindErrorsDlg::IsVisible(const InfoPoint* error) const
{
    // A message has to pass three filters. Category index 0 lets every category through. The
    // marked filter is exclusive: with showType3 set only marked messages pass, without it only
    // unmarked ones, never both together. The last one drops unselected messages while
    // selectedOnly is set.
    return (categoryIndex == 0 || error->GetRuleCategory() == categoryCode) &&
           ((error->GetType() == InfoPoint::kMarkedType) == (showType3 != 0)) &&
           (error->IsSelected() || selectedOnly == 0);
}

// The order of the tests decides the status. With messages 0, 2 and 5, slotCount is 6: number 6 is
// kOutside, 3 is kNoMessage, and 2 is kHidden when a filter rejects it. *out stays null for every
// status but kFound.
int FindErrorsDlg::GetError(std::int64_t number, InfoPoint** out) const
{
    if (out)
        *out = nullptr;
    if (errors.empty())
        return kEmpty;
    if (number < 0 || number >= slotCount)
        return kOutside;
    // The range test above makes this cast lossless, since slotCount is at most one more than the
    // largest int.
    const auto found = errors.find(static_cast<int>(number));
    if (found == errors.end())
        return kNoMessage;
    if (!IsVisible(found->second))
        return kHidden;
    if (out)
        *out = found->second;
    return kFound;
}

// Zero is both a valid message number and the value left in *number on failure, so only the
// returned status tells the two apart.
int FindErrorsDlg::FindNext(std::int64_t k, int* number) const
{
    if (number)
        *number = 0;
    if (errors.empty())
        return kEmpty;
    // With messages 0, 2 and 5, k = 2 starts at 3 and finds 5, while k = 5 starts at 6, which is
    // past the end, and wraps to 0. A negative k starts at slot 0. The 64-bit type keeps k + 1
    // from overflowing for the largest int.
    std::int64_t start = k < 0 ? 0 : k + 1;
    if (start >= slotCount)
        start = 0;
    // From the start to the last slot, then from slot 0 up to the start.
    const auto split = errors.lower_bound(static_cast<int>(start));
    for (auto it = split; it != errors.end(); ++it)
        if (IsVisible(it->second)) {
            if (number)
                *number = it->first;
            return kFound;
        }
    // This part ends with k itself, so when the message at k is the sole visible one, the search
    // finds it again.
    for (auto it = errors.begin(); it != split; ++it)
        if (IsVisible(it->second)) {
            if (number)
                *number = it->first;
            return kFound;
        }
    return kHidden;
}

int FindErrorsDlg::FindPrevious(std::int64_t k, int* number) const
{
    if (number)
        *number = 0;
    if (errors.empty())
        return kEmpty;
    // Zero and below give kOutside here instead of wrapping to the last slot.
    if (k <= 0)
        return kOutside;
    // A k at or past the end starts at the last slot, which lets StatusText pass slotCount to get
    // the highest visible number.
    const std::int64_t start = k >= slotCount ? slotCount - 1 : k - 1;
    // From the start down to slot 0, then from the last slot down to the start.
    const auto split = errors.upper_bound(static_cast<int>(start));
    // A reverse iterator points at the element before its base, so the walk begins at the largest
    // number not above start. With messages 0, 2 and 5 and k = 5, start is 4, split stands at 5
    // and the first one tested is 2.
    for (auto it = std::make_reverse_iterator(split); it != errors.rend(); ++it)
        if (IsVisible(it->second)) {
            if (number)
                *number = it->first;
            return kFound;
        }
    for (auto it = errors.rbegin(); it != std::make_reverse_iterator(split); ++it)
        if (IsVisible(it->second)) {
            if (number)
                *number = it->first;
            return kFound;
        }
    return kHidden;
}

void FindErrorsDlg::CollectErrors()
{
    // Cleared before the layer manager is checked, so without an active design the list ends up
    // empty rather than holding pointers from an earlier one. The map doesn't own the messages.
    errors.clear();
    slotCount = 0;
    DesignContext* active = DesignContext::GetActive();
    LayerMgr* layers = active ? active->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers))
        return;
    std::unique_ptr<VaskoLayerIterator> walk = layers->CreateLayerIterator();
    void* item = nullptr;
    // When no iterator could be made the loop doesn't run, and walk isn't used again.
    for (bool more = walk && walk->First(&item); more; more = walk->Next(&item)) {
        auto* layer = static_cast<Layer*>(item);
        if (!layer || !layer->locator)
            continue;
        LocIter objects(layer->locator.get());
        for (DrawObj* obj = objects.FirstOfAll(kInfoPointKinds); obj; obj = objects.Next()) {
            auto* error = dynamic_cast<InfoPoint*>(obj);
            // A number below 0 has no slot; numbers come from design files.
            if (!error || error->GetNumber() < 0)
                continue;
            // If two messages share a number, the one met later takes the slot.
            errors[error->GetNumber()] = error;
            // Widened before adding 1, so a message with the largest int as its number doesn't
            // overflow. The result is the highest number plus one, not the number of messages.
            slotCount = std::max<std::int64_t>(slotCount, std::int64_t{error->GetNumber()} + 1);
        }
    }
}

void FindErrorsDlg::Refresh(bool keepCurrent)
{
    CollectErrors();
    int first = 0;
    // The search starts at slot 1 and comes to slot 0 last, so a visible message with a number
    // above 0 is preferred.
    const int firstStatus = FindNext(0, &first);
    DesignContext* active = DesignContext::GetActive();
    // On a change of design, a nonzero current is kept, so a number given through SetCurrent
    // before the window exists survives the first Refresh. In the same design with keepCurrent
    // false, a nonzero current is kept too, even if its message has gone, and ShowError then shows
    // a status text.
    if (active != design) {
        if (current == 0)
            current = first;
    } else if (!keepCurrent && current != 0) {
    } else if (errors.empty()) {
        current = 0;
    } else if (current >= 0 && current < slotCount) {
        // A current whose message has gone moves to the next visible one: with messages 0, 2 and
        // 5, current 3 becomes 5. It becomes 0 when the filters let nothing through.
        if (!errors.count(current)) {
            int next = 0;
            FindNext(current, &next);
            current = next;
        }
    } else if (current >= slotCount && firstStatus == kFound) {
        current = first;
    }
    ShowError(current);
    design = active;
}

void FindErrorsDlg::ShowError(int number)
{
    // Set before the lookup, even for a number without a message, because StatusText puts current
    // into its text.
    current = number;
    InfoPoint* error = nullptr;
    const int status = GetError(number, &error);
    if (status != kFound) {
        ShowStatus(status);
        return;
    }
    description = WithCrLf(error->GetDisplayText().GetString());
    currentIsType3 = error->GetType() == InfoPoint::kMarkedType ? 1 : 0;
}

std::string FindErrorsDlg::StatusText(int status)
{
    std::string word = AString(mode ? kListBWord : kListAWord).GetString();
    word.resize(std::min(word.size(), kWordLength));
    std::optional<std::string> text;
    switch (status) {
    case kEmpty:
        text = FormatResourceString(kNoErrorsFormat, word.c_str());
        break;
    case kOutside: {
        int last = 0;
        // Searching back from slotCount gives the highest number the filters let through, or 0
        // when there is none.
        FindPrevious(slotCount, &last);
        text = FormatResourceString(kOutsideFormat, word.c_str(), current, last);
        break;
    }
    case kNoMessage:
        text = FormatResourceString(kNoSuchErrorFormat, word.c_str(), current);
        break;
    case kHidden:
        text = AString(kFilteredOutText).GetString();
        break;
    default:
        GEN_FAIL();
        break;
    }
    if (!GEN_CHECK(text.has_value()))
        return std::string();
    text->resize(std::min(text->size(), kStatusTextMax));
    return *text;
}

void FindErrorsDlg::ShowStatus(int status)
{
    if (status == kFound)
        return;
    description = StatusText(status);
    if (status == kEmpty)
        current = 0;
}

void FindErrorsDlg::Step(int direction)
{
    // Both searches clear the number before they look, so a failed search leads to slot 0. Only a
    // direction of 0 keeps the current number.
    int number = current;
    if (direction < 0)
        FindPrevious(current, &number);
    else if (direction > 0)
        FindNext(current, &number);
    ShowError(number);
}

void FindErrorsDlg::UpdateControls()
{
    const int status = GetError(current, nullptr);
    const bool hasNext = FindNext(current, nullptr) == kFound;
    bool navigation = false;
    bool onCurrent = false;
    switch (status) {
    case kFound:
        navigation = true;
        onCurrent = true;
        break;
    case kEmpty:
        // Changes description, so this method has to run before WriteControls for the text to
        // reach the window.
        description = StatusText(kEmpty);
        break;
    case kOutside:
    case kNoMessage:
    case kHidden:
        // The current number shows no message, but stepping stays enabled as long as some other
        // message is visible, so the user can get away from it.
        navigation = hasNext;
        break;
    default:
        GEN_FAIL();
        return;
    }
    if (!GetHandle())
        return;
    for (int id : kNavigation)
        EnableItem(id, navigation);
    for (int id : kOnCurrent)
        EnableItem(id, onCurrent);
}

void FindErrorsDlg::ApplyFilter()
{
    ReadControls();
    int number = 0;
    // Searching from one below current tests current itself first, so a message that still passes
    // the filters stays shown. The widening keeps the subtraction from overflowing. If the list is
    // empty, UpdateControls replaces the status set below with the one for no errors.
    if (FindNext(static_cast<std::int64_t>(current) - 1, &number) == kFound)
        ShowError(number);
    else
        ShowStatus(kHidden);
    UpdateControls();
    WriteControls();
}

// --- the window ---

void FindErrorsDlg::ReadControls()
{
    if (!GetHandle())
        return;
    // With nothing selected the index would be negative, and it is raised to 0, the entry for all
    // categories.
    categoryIndex = std::max(0, ComboCurSel(kCategoryBox));
    categoryCode = categoryIndex < static_cast<int>(categoryCodes.size())
                       ? categoryCodes[static_cast<std::size_t>(categoryIndex)]
                       : 0;
    bool ok = false;
    // If the edit holds no valid number, current keeps its value.
    const int typed = static_cast<int>(GetItemInt(kNumberEdit, &ok, true));
    if (ok)
        current = typed;
    currentIsType3 = IsButtonChecked(kMarkedCheck);
    showType3 = IsButtonChecked(kShowMarkedCheck);
    selectedOnly = IsButtonChecked(kSelectedOnlyCheck);
}

void FindErrorsDlg::WriteControls()
{
    if (!GetHandle())
        return;
    ComboSetCurSel(kCategoryBox, categoryIndex);
    SetItemInt(kNumberEdit, static_cast<unsigned>(current), true);
    SetItemText(kTextEdit, description.c_str());
    SetButtonCheck(kMarkedCheck, currentIsType3);
    SetButtonCheck(kShowMarkedCheck, showType3);
    SetButtonCheck(kSelectedOnlyCheck, selectedOnly);
}

void FindErrorsDlg::FillCategoryBox()
{
    // The box and categoryCodes are filled in step, so the selected index is also the index of the
    // code that ReadControls looks up. Entry 0 stands for all categories and has code 0.
    ComboResetContent(kCategoryBox);
    categoryCodes.clear();
    int index = -1;
    GEN_CHECK(ComboAddString(kCategoryBox, AString(kAllCategoriesText).GetString(), &index) && index == 0);
    categoryCodes.push_back(0);
    const int count = mode ? RuleRegistry::kListBCount : RuleRegistry::kListACount;
    for (int i = 0; i < count; ++i) {
        int code = 0;
        const bool known = mode ? RuleRegistry::GetListBCategoryCode(i, &code) : RuleRegistry::GetListACategoryCode(i, &code);
        GEN_CHECK(known);
        const AString text = mode ? RuleRegistry::GetListBCategoryText(i) : RuleRegistry::GetListACategoryText(i);
        GEN_CHECK(ComboAddString(kCategoryBox, text.GetString()));
        categoryCodes.push_back(code);
    }
}

bool FindErrorsDlg::OnInit()
{
    AttachSpin(kNumberEdit, kSpin, 0);
    FillCategoryBox();
    Refresh(true);
    UpdateControls();
    win::RECT closeBox;
    if (const resources::DialogTemplate* layout = resources::FindDialogTemplate(static_cast<int>(kTemplateId))) {
        lastClientWidth = layout->width;
        lastClientHeight = layout->height;
    }
    // The window can't be made smaller than the lower right corner of the close button plus a
    // margin, so that button stays reachable.
    if (GetItemClientRect(kCloseButton, &closeBox))
        minTrackSize = {closeBox.right + kTrackMargin, closeBox.bottom + kTrackMargin};
    WriteControls();
    return true;
}

bool FindErrorsDlg::OnControl(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case kCategoryBox:
        if (code == win::CBN_SELCHANGE)
            ApplyFilter();
        return true;
    case kShowMarkedCheck:
    case kSelectedOnlyCheck:
        ApplyFilter();
        return true;
    case kShowButton:
        ShowTyped();
        return true;
    case kSpin:
        // The control keeps its own position; a change up steps back.
        ReadControls();
        // Code 0 goes to the next message and other codes to the previous one. Reading the
        // controls first makes the step start from a number the user has just typed.
        Step(code == 0 ? 1 : -1);
        UpdateControls();
        WriteControls();
        return true;
    case kGoToButton:
        GoToCurrent();
        return true;
    case kMarkedCheck:
        FlipCurrent();
        return true;
    case 1:
    case 2:
    case kCloseButton:
        CloseWindow();
        return true;
    default:
        return false;
    }
}

// Shows exactly the typed number without searching for a neighbour, so a gap or a filtered message
// gives a status text.
void FindErrorsDlg::ShowTyped()
{
    ReadControls();
    ShowError(current);
    UpdateControls();
    WriteControls();
}

void FindErrorsDlg::GoToCurrent()
{
    ShowTyped();
    InfoPoint* error = nullptr;
    if (GetError(current, &error) != kFound)
        return;
    DesignContext* active = DesignContext::GetActive();
    if (!GEN_CHECK(active))
        return;
    LayerMgr* layers = active->GetLayerMgr();
    // A message with layer id 0 leaves the current layer as it is.
    if (error->layerId != 0 && GEN_CHECK(layers))
        layers->SetCurrentLayer(error->layerId, 1);
    const GenRect* workspace = active->GetWorkspaceExtent();
    const GenPoint& at = error->position;
    // Points on the border count as inside. Without a workspace extent the view is centred
    // unchecked.
    if (workspace && (at.x < workspace->x1 || at.x > workspace->x2 || at.y < workspace->y1 || at.y > workspace->y2)) {
        ErrorBox(0, kOutsideWorkspaceMessage, GetHandle());
        return;
    }
    if (GEN_CHECK(host))
        host->CentreViewOn(at);
    SelectTool* tool = SelectToolOf(active);
    // The view has already moved by now; only the selection is skipped when the message is
    // selected already or the host doesn't allow it.
    if (error->IsSelected() || !tool || !host || !host->CanSelectFromFinder())
        return;
    tool->ClearSelection();
    tool->SetObjectSelected(error, true, false);
    tool->UpdateSelectionState();
    tool->EndRedraw();
}

void FindErrorsDlg::FlipCurrent()
{
    ReadControls();
    DesignContext* active = DesignContext::GetActive();
    NetMgr* nets = active ? active->GetNetMgr() : nullptr;
    SelectTool* tool = SelectToolOf(active);
    if (!GEN_CHECK(nets) || !GEN_CHECK(tool))
        return;
    // Looks in the map directly rather than through GetError, so a message the filters hide can be
    // flipped as well.
    const auto found = errors.find(current);
    if (current < 0 || current >= slotCount || found == errors.end())
        return;
    InfoPoint* error = found->second;
    // One undo step, closed on every path.
    nets->BeginUndoStep();
    model::DrawPort* port = tool->GetPort();
    std::optional<model::DrawingBracket> drawing(std::in_place, port);
    // The type isn't changed in place: a clone with the other type replaces the message, so the
    // undo step holds a removal and an addition.
    auto* clone = dynamic_cast<InfoPoint*>(error->Clone());
    bool rollBack = false;
    if (!GEN_CHECK(clone)) {
    } else {
        // Remembered before the selection is cleared, so that the clone can take over the selected
        // state.
        const bool wasSelected = error->IsSelected();
        if (wasSelected)
            tool->DeselectObject(error);
        tool->ClearSelection();
        error->Erase(port);
        // If the removal fails, the message stays in the design and is drawn again, since it was
        // erased just above.
        if (!GEN_CHECK(nets->RemoveObject(error, 0, 1, 1, 1))) {
            delete clone;
            error->Draw(port, 0, 0);
        } else {
            clone->SetType(error->GetType() == InfoPoint::kMarkedType ? 0 : InfoPoint::kMarkedType);
            if (!GEN_CHECK(nets->AddObject(clone, 1, 1))) {
                // The step takes the removal back, so the message is not lost.
                delete clone;
                rollBack = true;
            } else {
                clone->Draw(port, 0, 0);
                // Without this the map would still lead to the object that was just removed.
                found->second = clone;
                if (wasSelected)
                    tool->SetObjectSelected(clone, true, false);
            }
        }
    }
    // Ends the drawing bracket before the undo step is closed on the same port.
    drawing.reset();
    nets->EndUndoStep(rollBack, port);
    if (rollBack)
        error->Draw(port, 0, 0);
}

void FindErrorsDlg::CloseWindow()
{
    // The filters and the number have to be read while the controls exist. They stay in the
    // fields, and OnInit writes them back into the next window.
    ReadControls();
    win::RECT rect;
    // Only the frame, flags and show state are replaced; SavePlacement is what writes them to the
    // INI file.
    if (GetDialogRect(&rect)) {
        placement.flags = 0;
        placement.showCmd = framework::SW_SHOWNORMAL;
        placement.normalPosition = rect;
    }
    ShowError(current);
    DestroyModeless();
}

bool FindErrorsDlg::HandleNcActivate(bool active)
{
    if (active) {
        // Messages may have been deleted or added while another window was in use, so the pointers
        // are collected anew before the controls use them.
        Refresh(false);
        UpdateControls();
        WriteControls();
    }
    return ADialog::HandleNcActivate(active);
}

bool FindErrorsDlg::HandleSize(int sizeType, int cx, int cy)
{
    // Until OnInit has set a starting size there is nothing to measure a change against, and the
    // text box is left alone.
    if (lastClientWidth != 0 || lastClientHeight != 0) {
        win::RECT box;
        if (GetItemClientRect(kTextEdit, &box)) {
            ShowItem(kTextEdit, false);
            // The box grows by the change in size while its top left corner stays put: from a
            // width of 300 to 340, its right edge moves by 40.
            box.right += cx - lastClientWidth;
            box.bottom += cy - lastClientHeight;
            MoveItem(kTextEdit, box);
            ShowItem(kTextEdit, true);
        }
        lastClientWidth = cx;
        lastClientHeight = cy;
    }
    return ADialog::HandleSize(sizeType, cx, cy);
}

bool FindErrorsDlg::HandleGetMinMaxInfo(win::MINMAXINFO* info)
{
    const bool handled = ADialog::HandleGetMinMaxInfo(info);
    // Runs after the base class so that this minimum wins. A zero coordinate means the close
    // button hasn't been measured, and no minimum is set.
    if (info && minTrackSize.x != 0 && minTrackSize.y != 0)
        info->ptMinTrackSize = minTrackSize;
    return handled;
}
