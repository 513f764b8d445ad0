/*
 * Lists the pads of a component instance by pin name and shows the location, side, angle, net and
 * style of the pad at the list's caret. PadEntries pairs pin names with pads and DescribePad turns
 * one pad into display texts; neither touches a control, so the page just moves their results into
 * its items. OnInitPage fills the list and entryPads side by side, and ShowDetails uses the caret
 * index to find the pad in entryPads, so the two must keep the same order. Outside selection mode
 * the list is not filled and its controls are disabled.
 */
#include "QEN/hostlink/CompInstancePadPage.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenPad.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/document/Design.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "gen/GenAssert.h"

#include <climits>
#include <cstring>

namespace {

constexpr int kPadList = 1361;
constexpr int kSelectAll = 1362;
constexpr int kSelectNone = 1363;
constexpr int kLocationLabel = 1364;
constexpr int kXLabel = 1365;
constexpr int kXText = 1366;
constexpr int kYLabel = 1367;
constexpr int kYText = 1368;
constexpr int kFlippedCheck = 1369;
constexpr int kAngleLabel = 1370;
constexpr int kAngleText = 1371;
constexpr int kNetLabel = 1372;
constexpr int kNetText = 1373;
constexpr int kStyleText = 1374;
constexpr int kGraphicsName = 3102;

constexpr std::size_t kPinNameLength = 128;
constexpr int kCoordinateLength = 31;

// The id is tested before the cast to short, because a larger one would be cut down to another
// member's id: 65536 would become 0. An id out of range, such as -1, gives null.
SetObj* MemberById(SetMgr& set, std::int32_t id)
{
    return id >= 0 && id <= SHRT_MAX ? set.GetById(static_cast<short>(id)) : nullptr;
}

std::string MemberName(SetObj* member)
{
    char buffer[256] = {};
    if (member)
        member->GetName(buffer, sizeof buffer, 0);
    return buffer;
}

// A failed formatting gives an empty text, which ShowDetails takes as nothing to show.
std::string Coordinate(std::int32_t value)
{
    char buffer[kCoordinateLength + 1] = {};
    if (!FormatLength(value, buffer, sizeof buffer, GetDisplayUnit(), false))
        return {};
    return buffer;
}

}  // namespace

namespace hostlink {

std::vector<PadEntry> PadEntries(const CompInstance& object)
{
    std::vector<PadEntry> entries;
    const QenComponent* component = object.GetComponent();
    if (!GEN_CHECK(component != nullptr))
        return entries;
    for (QenPad* pad : object.GetPads()) {
        // Pad numbers count from 1 and the component's pad index from 0, so pad 1 asks for index
        // 0. A pad number below 1, or a pad without a pin, is left out of the list.
        const int pinIndex = pad->padNumber >= 1 ? component->PinIndexForPad(pad->padNumber - 1) : -1;
        const ComponentPin* pin = pinIndex >= 0 ? component->GetPin(pinIndex) : nullptr;
        if (!pin)
            continue;
        // A pin without a name is listed by its number.
        const char* name = pin->GetPinName() && pin->GetPinName()[0] ? pin->GetPinName() : pin->GetPinNumber();
        entries.push_back({name ? std::string(name, strnlen(name, kPinNameLength)) : std::string(), pad});
    }
    return entries;
}

PadDetails DescribePad(const QenPad& pad)
{
    PadDetails details;
    details.x = Coordinate(pad.location.x);
    details.y = Coordinate(pad.location.y);
    char angle[40] = {};
    if (FormatAngle(angle, pad.angle, sizeof angle, true))
        details.angle = angle;
    // The pad's net and style are its own design's, active or not.
    PlacementDesign* design = pad.GetDesign();
    // A net id of 0 or less is not looked up: the name stays empty and the page leaves the net
    // label disabled.
    if (pad.netId > 0) {
        NetMgr* nets = design ? design->GetDocument().GetNetMgr() : nullptr;
        if (GEN_CHECK(nets != nullptr))
            details.netName = MemberName(MemberById(*nets, pad.netId));
    }
    if (design) {
        SetObj* style = MemberById(design->GetPadStyleSet(), pad.padStyleId);
        GEN_CHECK(style != nullptr);
        details.styleName = MemberName(style);
    }
    details.flipped = pad.GetMirrored() != 0;
    return details;
}

}  // namespace hostlink

CompInstancePadPage::CompInstancePadPage(ADialog* sheet, CompInstance* object_, bool selectionMode_)
    : VaskoPropertyPage(sheet), object(object_), selectionMode(selectionMode_)
{
}

bool CompInstancePadPage::OnInitPage()
{
    ADialog* host = GetHost();
    if (!GEN_CHECK(host != nullptr))
        return false;
    host->AddItemToolTip(kNetText);
    host->SubclassEllipsisStatic(kNetText);
    MakeListSorted(kPadList);
    SetItemText(kGraphicsName, object ? object->currentGraphicsName.GetString() : "");
    if (!selectionMode) {
        for (const int id : {kPadList, kStyleText, kNetText, kSelectAll, kSelectNone, kFlippedCheck, kAngleText,
                             kXText, kYText})
            EnableItem(id, false);
        return true;
    }
    EnableItem(kFlippedCheck, false);
    ListResetContent(kPadList);
    // Emptied together with the list, or a repeated call would keep earlier pads and shift the
    // indexes.
    entryPads.clear();
    if (object) {
        for (const hostlink::PadEntry& entry : hostlink::PadEntries(*object)) {
            // The sorted list answers where it put the name, and the pad goes in at that same
            // index. Adding B and then A gives positions 0 and 0, so entryPads ends with A's pad
            // before B's, like the list.
            int at = -1;
            if (ListAddString(kPadList, entry.pinName.c_str(), &at) && at >= 0 &&
                at <= static_cast<int>(entryPads.size()))
                entryPads.insert(entryPads.begin() + at, entry.pad);
        }
    }
    SetItemFocus(kPadList);
    if (ListGetCount(kPadList) > 0) {
        ListSetCurSel(kPadList, 0);
        ListSetSel(kPadList, true, 0);
    }
    ShowDetails();
    return true;
}

void CompInstancePadPage::ShowDetails()
{
    CheckButton(kFlippedCheck, false);
    for (const int id : {kAngleText, kXText, kYText, kNetText})
        SetItemText(id, "");
    for (const int id : {kLocationLabel, kXLabel, kYLabel, kAngleLabel, kNetLabel})
        EnableItem(id, false);
    // The caret, not the selection, picks the pad, since several entries or none may be selected.
    int entry = -1;
    if (!ListGetCaretIndex(kPadList, &entry))
        return;
    if (!GEN_CHECK(object != nullptr) || !GEN_CHECK(entry >= 0 && entry < static_cast<int>(entryPads.size())))
        return;
    const QenPad* pad = entryPads[static_cast<std::size_t>(entry)];
    if (!GEN_CHECK(pad != nullptr) || !GEN_CHECK(pad->kind == 3))
        return;
    const hostlink::PadDetails details = hostlink::DescribePad(*pad);
    // An empty text leaves its label disabled; the shared location label comes on as soon as x or
    // y has a text.
    const auto show = [this](int textId, int labelId, const std::string& text) {
        if (text.empty())
            return;
        SetItemText(textId, text.c_str());
        EnableItem(labelId, true);
        if (labelId == kXLabel || labelId == kYLabel)
            EnableItem(kLocationLabel, true);
    };
    show(kXText, kXLabel, details.x);
    show(kYText, kYLabel, details.y);
    show(kAngleText, kAngleLabel, details.angle);
    show(kNetText, kNetLabel, details.netName);
    SetItemText(kStyleText, details.styleName.c_str());
    CheckButton(kFlippedCheck, details.flipped);
}

bool CompInstancePadPage::OnCommand(int controlId, int code, LPARAM extra)
{
    switch (controlId) {
    case kPadList:
        ShowDetails();
        return true;
    case kSelectAll:
    case kSelectNone:
        // Index -1 addresses all entries at once.
        ListSetSel(kPadList, controlId == kSelectAll, -1);
        ShowDetails();
        return true;
    default:
        return VaskoPropertyPage::OnCommand(controlId, code, extra);
    }
}

// Nothing is read back from the controls, so the page never refuses; it just drops the list's
// selection.
bool CompInstancePadPage::OnValidate()
{
    ListSetSel(kPadList, false, -1);
    SetItemFocus(kPadList);
    return true;
}
