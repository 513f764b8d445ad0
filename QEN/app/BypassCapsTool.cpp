/*
 * Runs the mouse tool that places the chosen capacitors around a clicked component. A click in the
 * idle state opens the settings dialog; after OK the tool is ready, a press captures the mouse and
 * the release places. PlacementClick finds the component, collects capacitors off the board and
 * lets PlaceAround try one side after another on clones; only when all fit does ApplyPlacement
 * move the real instances. Records in targets keep the strategy and next position for each
 * component, so a later click goes on from there. The dialog object is kept between clicks and
 * holds the live counts.
 */
#include "QEN/app/BypassCapsTool.h"

#include "QEN/app/QenDesign.h"
#include "QEN/app/QenMainFrame.h"
#include "QEN/app/QenPlacementCommands.h"
#include "QEN/hostlink/CompInstance.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/Locator.h"
#include "cmn/model/objects/NetMgr.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <string>

namespace {

// Angles are in tenths of a degree.
constexpr int kFullTurn = 3600;
constexpr int kQuarterTurn = 900;

// Null when no design is active or the active one is of another type, so the result has to be
// tested.
QenDesign* ActiveQenDesign()
{
    return dynamic_cast<QenDesign*>(DesignContext::GetActive());
}

// Null also when the name belongs to some other kind of object; the kind is tested before the
// static cast.
CompInstance* FindInstance(const AString& refDes)
{
    QenDesign* design = ActiveQenDesign();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    DrawObj* obj = nets ? nets->FindPlacedObject(refDes.GetString()) : nullptr;
    return obj && obj->kind == VaskoObj::kCompInstance ? static_cast<CompInstance*>(obj) : nullptr;
}

// Turns an instance about its location by `angle` as it appears: a flipped instance
// counts its angle the other way.
void TurnBy(CompInstance& instance, int angle)
{
    // Brings the angle into 0 to 3599, so -900 becomes 2700. A full turn is added because % keeps
    // the sign of a negative number, and the second % takes it off again where it wasn't needed.
    angle = ((angle % kFullTurn) + kFullTurn) % kFullTurn;
    if (angle == 0)
        return;
    const GenPoint pivot = instance.location;
    // For a flipped instance a turn of 900 is passed on as 2700. The pivot is a copy, so it stays
    // put while the instance changes.
    instance.Rotate(instance.IsFlipped() ? (kFullTurn - angle) % kFullTurn : angle, &pivot, nullptr);
}

// Replaces %1 .. %5 by the arguments.
std::string FormatPlaceholders(const std::string& format, const std::vector<std::string>& args)
{
    // The format is scanned once, so a percent sign inside an inserted argument isn't expanded.
    // "%2" gives args[1], a digit beyond the arguments gives nothing, and "%0" or a % at the end
    // is copied as it stands.
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(format[i + 1] - '1');
            if (index < args.size())
                out += args[index];
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

int Width(const GenRect& r)
{
    return r.x2 - r.x1;
}

int Height(const GenRect& r)
{
    return r.y2 - r.y1;
}

}  // namespace

// Reduces the mirror bits to the three values kept in CapacitorMove: 0 for none, -1 for 2 and 1
// for anything else.
std::int8_t BypassCapsTool::FlipStateOf(const CompInstance& instance)
{
    const int bits = instance.GetMirrored();
    if (bits == 0)
        return 0;
    return bits == 2 ? -1 : 1;
}

BypassCapsTool::BypassCapsTool() : Tool(kKind) {}

BypassCapsTool::~BypassCapsTool()
{
    // If the settings were never opened there is nothing to store, and the design's saved choice
    // stays as it is.
    if (settingsDialog)
        SaveSettings();
}

bool BypassCapsTool::Activate()
{
    SetPromptId(kPromptStart);
    return true;
}

bool BypassCapsTool::RunSettings()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr))
        return false;
    GEN_CHECK(design->GetSelectTool() != nullptr);
    // The dialog object is made once, from the design's saved settings, and run again later, so a
    // further run starts from the last choice and count.
    if (!settingsDialog)
        settingsDialog = std::make_unique<BypassCapsDlg>(design->GetBypassCaps());
    if (settingsDialog->RunModal() == 1) {
        state = kReady;
        UpdatePrompt();
        return true;
    }
    state = kIdle;
    return false;
}

// Does nothing in the pressed state, so the prompt and cursor set for the ready state last through
// the click.
void BypassCapsTool::UpdatePrompt()
{
    if (state == kIdle) {
        SetPromptId(kPromptIdle);
        SetStatusText(CString(""));
        ACursor::SetCursorEngaged(false);
    } else if (state == kReady && settingsDialog) {
        SetPromptId(kPromptReady);
        ACursor::SetCursorEngaged(true);
        const BypassCapsDlg& dialog = *settingsDialog;
        // The count shown is the smaller of wanted and available: 5 wanted with 2 left shows 2,
        // while requestedCount itself stays 5.
        const std::string text = FormatPlaceholders(
            AString(kStatusFormat).GetString(),
            {dialog.settings.key, dialog.settings.value,
             std::to_string(std::min(dialog.requestedCount, dialog.countOffBoard)),
             std::to_string(dialog.countOffBoard),
             AString(dialog.sameSide ? kSameSideText : kOtherSideText).GetString()});
        SetStatusText(CString(text.c_str()));
    }
}

void BypassCapsTool::SaveSettings()
{
    QenDesign* design = ActiveQenDesign();
    if (!GEN_CHECK(design != nullptr) || !settingsDialog)
        return;
    // Writes through a reference into the design's own settings, from which the dialog of a later
    // tool starts.
    BypassCapsSettings& saved = design->GetBypassCaps();
    saved.chosen = settingsDialog->settings;
    saved.count = settingsDialog->requestedCount;
    saved.sameSide = settingsDialog->sameSide;
}

bool BypassCapsTool::OnLButtonDown(const GenPoint& point, bool inside)
{
    (void)point;
    (void)inside;
    if (state == kIdle) {
        SetPromptId(kPromptStart);
        SetStatusText(CString(""));
    } else if (state == kReady) {
        // UpdatePrompt has to run before the state changes, as it shows nothing for kPressed.
        UpdatePrompt();
        state = kPressed;
        if (AView* view = AView::GetActive()) {
            // With the mouse captured, the release reaches this view even if the pointer has left
            // it; otherwise the tool could miss it and stay pressed.
            view->CaptureMouse();
            view->ClipCursorToView();
        }
    }
    return true;
}

namespace {

void ReleaseMouse()
{
    if (AView* view = AView::GetActive()) {
        view->ReleaseMouse();
        view->ReleaseCursorClip();
    }
}

}  // namespace

bool BypassCapsTool::OnLButtonUp(const GenPoint& point, bool inside)
{
    (void)inside;
    // The mouse is let go first, because the branches below can open a modal dialog that needs the
    // pointer free.
    ReleaseMouse();
    if (state == kIdle) {
        if (!RunSettings()) {
            // The select tool takes over; this tool is gone once SetTool returns.
            QenDesign* design = ActiveQenDesign();
            AMainFrame* frame = AMainFrame::Get();
            if (design && frame) {
                if (ViewTool* selectTool = design->GetViewSite().GetSelectTool()) {
                    frame->SetTool(selectTool, qencmd::kSelectTool);
                    return true;
                }
            }
        }
    } else if (state == kPressed) {
        PlacementClick(point);
    }
    UpdatePrompt();
    return true;
}

bool BypassCapsTool::OnRButtonUp(const GenPoint& point, bool inside)
{
    (void)point;
    (void)inside;
    // Ends the current round only: the dialog and the target records are kept, and the next left
    // click opens the settings again.
    ReleaseMouse();
    ACursor::SetCursorEngaged(false);
    state = kIdle;
    UpdatePrompt();
    return true;
}

bool BypassCapsTool::OnKeyDown(const KeyEvent& event)
{
    if ((state != kPressed && state != kReady) || !settingsDialog) {
        UpdatePrompt();
        return false;
    }
    // The keys change the dialog's members directly while it is closed; UpdatePrompt shows them
    // and the next placement uses them. A raises the count up to countOffBoard and Shift+A lowers
    // it down to 1: with 3 wanted of 3, another A only beeps.
    BypassCapsDlg& dialog = *settingsDialog;
    bool handled = true;
    if (event.virtualKey == 'A') {
        if (!event.HasModifier(KeyEvent::kShift)) {
            if (dialog.requestedCount < dialog.countOffBoard)
                ++dialog.requestedCount;
            else
                SoundBeep();
        } else if (dialog.requestedCount > 1) {
            --dialog.requestedCount;
        } else {
            SoundBeep();
        }
    } else if (event.virtualKey == 'F') {
        dialog.sameSide = !dialog.sameSide;
    } else {
        handled = false;
    }
    UpdatePrompt();
    return handled;
}

CompInstance* BypassCapsTool::FindComponentAt(const GenPoint& point)
{
    QenDesign* design = ActiveQenDesign();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    if (!GEN_CHECK(layers != nullptr))
        return nullptr;
    Layer* layer = layers->GetCurrentLayer();
    if (!GEN_CHECK(layer != nullptr) || !GEN_CHECK(layer->locator != nullptr))
        return nullptr;
    // The click is a box of no size. The comparisons below are strict, so a click exactly on an
    // edge still hits.
    const GenRect pick(point.x, point.y, point.x, point.y);
    CompInstance* found = nullptr;
    layer->locator->AnyObject([&](const DrawObj& obj) {
        if (obj.kind != VaskoObj::kCompInstance)
            return false;
        const GenRect& box = obj.box;
        if (box.x1 > pick.x2 || box.x2 < pick.x1 || box.y1 > pick.y2 || box.y2 < pick.y1)
            return false;
        found = const_cast<CompInstance*>(static_cast<const CompInstance*>(&obj));
        // Returning true ends the search, so where boxes overlap the first component visited is
        // taken.
        return true;
    });
    return found;
}

void BypassCapsTool::CollectCandidates(std::vector<CapacitorMove>* list)
{
    QenDesign* design = ActiveQenDesign();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    if (!GEN_CHECK(nets != nullptr) || !settingsDialog)
        return;
    const BypassCapsDlg& dialog = *settingsDialog;
    const std::string& value = dialog.settings.value;
    // The key is the display text in upper case. It has the same length as the original, so the
    // suffix is cut at the right place, and IsOfType ignores case in the name.
    const std::string name = value.empty() ? dialog.settings.key
                                           : BypassCapsDlg::StripValueSuffix(dialog.settings.key, value);
    // The dialog's own matching rule, so the tool finds the instances the dialog counted.
    const auto walk = nets->CreateObjectIterator();
    while (DrawObj* obj = walk->Next()) {
        // Stops at the wanted count. The design may hold fewer, so later steps go by the size of
        // the list.
        if (static_cast<int>(list->size()) >= dialog.requestedCount)
            break;
        if (obj->kind != VaskoObj::kCompInstance)
            continue;
        auto* instance = static_cast<CompInstance*>(obj);
        if (instance->onBoard || !BypassCapsDlg::IsOfType(*instance, name, value))
            continue;
        // The present placement is only a starting value; RunStrategy overwrites location, flip
        // and rotation.
        list->push_back({instance->GetRefDes(), instance->location, FlipStateOf(*instance), instance->rotation});
    }
}

// Lays the list out beside or over the box t without touching the real instances: each capacitor
// is cloned, turned, moved and tested, and the result goes into the list. position is the upper
// corner for the next capacitor, the right one for kLeft and the left one otherwise; y grows
// upward. False is returned as soon as one can't be placed; entries changed by then are
// overwritten by the next attempt.
bool BypassCapsTool::RunStrategy(Strategy strategy, const GenRect& t, std::int8_t targetFlip, TargetRecord& record,
                                 std::vector<CapacitorMove>* list)
{
    QenDesign* design = ActiveQenDesign();
    const int s = design ? design->GetDesignRule14709() : 0;
    const bool sameSide = settingsDialog ? settingsDialog->sameSide : true;
    // A target last served by this strategy goes on from its recorded position; otherwise the
    // start is worked out from its box. This is settled before the loop, because the loop writes
    // record.strategy.
    const bool resume = record.strategy == strategy;
    const int tWidth = Width(t);
    GenPoint position = record.position;
    if (!resume) {
        switch (strategy) {
        case kAbove: break;  // set from the first capacitor
        case kBelow: position = GenPoint(t.x1, t.y1 - s); break;
        case kRight: position = GenPoint(t.x2 + s, t.y2); break;
        case kLeft: position = GenPoint(t.x1 - s, t.y2); break;
        case kOver: position = GenPoint(t.x1, t.y2); break;
        }
    }
    int row = 0;
    bool first = true;
    for (CapacitorMove& move : *list) {
        CompInstance* instance = FindInstance(move.refDes);
        if (!GEN_CHECK(instance != nullptr))
            return false;
        std::unique_ptr<DrawObj> copyObj(instance->Clone());
        auto* copy = dynamic_cast<CompInstance*>(copyObj.get());
        if (!GEN_CHECK(copy != nullptr))
            return false;
        const bool differs = FlipStateOf(*copy) != targetFlip;
        // Flips when the sides differ but should match, and when they match but should differ;
        // comparing the two flags covers both cases.
        if (differs == sameSide) {
            const GenPoint pivot = copy->location;
            copy->Flip(&pivot, 0);
        }
        // Turns the clone by minus its own rotation before measuring, so the rotation it came with
        // doesn't decide how it lies.
        TurnBy(*copy, -copy->rotation);
        copy->ComputeBoundingBox();
        const int smaller = std::min(Width(copy->box), Height(copy->box));
        const bool lying = strategy == kAbove || strategy == kBelow || strategy == kOver;
        // Above, below and over the target the longer side runs along x, at the right and left
        // along y. A box 20 wide and 30 high above the target gets a quarter turn to 30 by 20; a
        // square one gets none.
        if (lying ? Height(copy->box) > Width(copy->box) : Width(copy->box) > Height(copy->box)) {
            TurnBy(*copy, kQuarterTurn);
            copy->ComputeBoundingBox();
        }
        const int w0 = Width(copy->box);
        const int h0 = Height(copy->box);
        if (strategy == kAbove) {
            if (!resume && first) {
                // With t from (0, 0) to (100, 40), s of 10 and a box 30 by 20, the upper corner
                // goes to (0, 70). The box then spans 50 to 70 and leaves the gap of 10 above the
                // target.
                position = GenPoint(t.x1, t.y2 + smaller + s);
            } else if (resume) {
                // If a target 100 wide has its row filled up to 80, a box 30 wide would need 110,
                // so it opens a new row further up. row is taken from the position because the
                // widths of an earlier click aren't recorded.
                if (w0 + position.x - t.x1 > tWidth)
                    position = GenPoint(t.x1, position.y + h0 + s);
                row = position.x - t.x1;
            }
        } else if ((strategy == kBelow && resume && first) || (strategy == kOver && resume)) {
            if (w0 + position.x - t.x1 > tWidth)
                position = GenPoint(t.x1, position.y - h0 - s);
        }
        // The anchor is the corner that must land on position. kLeft takes the right edge, so that
        // boxes of different widths keep the same gap to the target.
        const GenPoint anchor(strategy == kLeft ? copy->box.x2 : copy->box.x1, copy->box.y2);
        const GenPoint offset(position.x - anchor.x, position.y - anchor.y);
        copy->MoveBy(&offset, nullptr);
        copy->ComputeBoundingBox();
        // One capacitor outside the board outline fails the whole strategy, so those of one click
        // are never split between sides.
        if (!copy->IsInsideBoardOutline())
            return false;
        move.location = copy->location;
        move.flip = FlipStateOf(*copy);
        move.rotation = copy->rotation;

        const GenRect& b = copy->box;
        const int w = Width(b);
        const int h = Height(b);
        switch (strategy) {
        case kAbove:
            // row adds up widths without the gaps, and the next capacitor is taken to be as wide
            // as this one. In a width of 100, boxes of 30 bring row to 30, 60 and 90; 90 + 30 is
            // too much, so the fourth starts a new row.
            row += w;
            if (tWidth < row + w) {
                position = GenPoint(t.x1, b.y2 + h + s);
                row = 0;
            } else {
                position.x = b.x2 + s;
            }
            break;
        case kBelow:
        case kOver:
            row += w;
            // These rows grow downward: the next upper edge lies s under the lower edge of the box
            // just placed, so no height is needed.
            if (tWidth < row + w) {
                position = GenPoint(t.x1, b.y1 - s);
                row = 0;
            } else {
                position.x = b.x2 + s;
            }
            break;
        case kRight:
            // Stacks downward until a box reaches the target's lower edge. With t from 0 to 100, s
            // of 10 and boxes 30 high, the upper edges are 100, 60 and 20; the third ends at -10,
            // so the next one starts a new column at the top.
            if (b.y1 > t.y1)
                position.y = b.y1 - s;
            else
                position = GenPoint(b.x2 + s, t.y2);
            break;
        case kLeft:
            if (b.y1 > t.y1)
                position.y = b.y1 - s;
            else
                position = GenPoint(b.x1 - s, t.y2);
            break;
        }
        // Written after each capacitor, when position already points to the next place, which is
        // where a later click resumes.
        record.position = position;
        record.strategy = strategy;
        first = false;
    }
    return true;
}

bool BypassCapsTool::PlaceAround(CompInstance& target, std::vector<CapacitorMove>* list)
{
    const AString refDes = target.GetRefDes();
    // Upper case makes the lookup ignore ASCII case, as in FindTarget. Strategy -1 marks a target
    // without an earlier placement.
    const std::string key = platform::AsciiUpper(refDes.GetString());
    const auto existing = targets.find(key);
    const bool known = existing != targets.end();
    const TargetRecord start = known ? existing->second : TargetRecord{key, refDes, GenPoint(0, 0), -1};
    const GenRect t = target.box;
    const std::int8_t targetFlip = FlipStateOf(target);

    // Each strategy works on its own copy of the record: only the one that fits is kept.
    const auto attempt = [&](Strategy strategy) {
        // Sides are used up in one direction, above, below, over or right, left, over. Above and
        // right are open to a new target or one last served there; below and left are closed once
        // capacitors lie over the target.
        const int was = start.strategy;
        switch (strategy) {
        case kAbove:
        case kRight:
            if (was >= 0 && was != strategy)
                return false;
            break;
        case kBelow:
        case kLeft:
            if (was == kOver)
                return false;
            break;
        case kOver: break;
        }
        TargetRecord work = start;
        if (!RunStrategy(strategy, t, targetFlip, work, list))
            return false;
        targets[key] = work;
        return true;
    };

    bool placed = false;
    // The longer side of the target is used: a tall one takes right and left, a wide or square one
    // above and below. The || stops at the first side that fits.
    if (Width(t) < Height(t))
        placed = attempt(kRight) || attempt(kLeft);
    else
        placed = attempt(kAbove) || attempt(kBelow);
    if (!placed)
        placed = attempt(kOver);
    if (!placed) {
        ErrorBox(kButtonsOk, kNoFitMessage, settingsDialog ? settingsDialog->GetHandle() : nullptr);
        return false;
    }
    return true;
}

// Returns how many moves the frame accepted, which can be fewer than the list holds.
int BypassCapsTool::ApplyPlacement(const std::vector<CapacitorMove>& list)
{
    QenDesign* design = ActiveQenDesign();
    auto* frame = dynamic_cast<QenMainFrame*>(AMainFrame::Get());
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(design->GetNetMgr() != nullptr) || !GEN_CHECK(frame != nullptr))
        return 0;
    NetMgr& nets = *design->GetNetMgr();
    model::DrawingBracket drawing(GetPort());
    // One undo step encloses all the moves, so a single undo takes back the whole click. The nets
    // are updated once, after the last move and still within the step.
    nets.BeginUndoStep();
    int moved = 0;
    for (const CapacitorMove& move : list) {
        // The side is passed as an unsigned byte, so flip -1 travels as 255 while 0 and 1 stay as
        // they are.
        const std::uint8_t side = move.flip < 0 ? 255 : static_cast<std::uint8_t>(move.flip);
        if (frame->MoveComponentInstance({move.refDes, move.location, side, move.rotation}))
            ++moved;
    }
    nets.UpdateNets(1, drawing.Port());
    nets.EndUndoStep(false);
    return moved;
}

void BypassCapsTool::PlacementClick(const GenPoint& point)
{
    CompInstance* target = FindComponentAt(point);
    if (!target) {
        SoundBeep();
        // A click that misses goes back to ready, so the user can aim again with the same
        // settings.
        state = kReady;
        return;
    }
    if (!target->onBoard) {
        ErrorBox(kButtonsOk, kNotOnBoardMessage, settingsDialog ? settingsDialog->GetHandle() : nullptr);
        state = kReady;
        return;
    }
    if (!settingsDialog)
        return;
    ACursor::BeginWaitCursor();
    std::vector<CapacitorMove> list;
    CollectCandidates(&list);
    if (PlaceAround(*target, &list)) {
        // The counts follow what was moved: fewer candidates than asked, or a move the
        // workspace refused, leave the others off the board.
        const int moved = ApplyPlacement(list);
        BypassCapsDlg& dialog = *settingsDialog;
        // Keeps the dialog's counts right without another walk: 5 off the board and 3 moved leave
        // 2, and the tool stays ready. At 0 it turns idle, so the next click opens the settings
        // for another choice.
        dialog.countOffBoard = std::max(0, dialog.countOffBoard - moved);
        dialog.countOnBoard += moved;
        if (dialog.countOffBoard > 0) {
            state = kReady;
        } else {
            ACursor::SetCursorEngaged(false);
            state = kIdle;
        }
    }
    ACursor::EndWaitCursor();
}

// Null when no record is held under the name, whatever its case. The pointer leads to the tool's
// own record, so a later placement around the same component shows through it.
const BypassCapsTool::TargetRecord* BypassCapsTool::FindTarget(const char* refDes) const
{
    const auto found = targets.find(platform::AsciiUpper(refDes));
    return found == targets.end() ? nullptr : &found->second;
}
