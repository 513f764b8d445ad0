/*
 * Lets the user choose a capacitor by type or by value and keeps both combo boxes, the counts and
 * the chosen entry in step. OnInit walks the design's instances to fill the combos and two tables
 * keyed by upper-case text, one leading from type to value, the other from value to type.
 * Selecting or typing looks the text up there, replaces chosen and recounts. Validate copies the
 * choice into settings, which outlives the tables; these and chosen are freed when the dialog ends
 * and built anew by the next OnInit.
 */
#include "QEN/app/BypassCapsDlg.h"

#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "QEN/hostlink/CompInstance.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kComboKillFocus = 4;
constexpr int kEditUpdate = 0x0400;

// Every component instance of the active design, in the order of the net manager's
// table of placed objects.
void ForEachInstance(const std::function<void(CompInstance&)>& visit)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    // Without an active design or net manager nothing is visited, so callers see an empty design
    // and need no null test of their own.
    if (!GEN_CHECK(nets != nullptr))
        return;
    const auto walk = nets->CreateObjectIterator();
    while (DrawObj* obj = walk->Next()) {
        if (obj->kind == VaskoObj::kCompInstance)
            visit(*static_cast<CompInstance*>(obj));
    }
}

// Sets the process-wide case switch for its lifetime and restores the previous value.
class CaseSwitch {
public:
    explicit CaseSwitch(bool sensitive) : previous(AString::CaseSensitive) { AString::CaseSensitive = sensitive; }
    ~CaseSwitch() { AString::CaseSensitive = previous; }
    // A copy would restore the old value a second time, perhaps while another switch is in force,
    // so copying is barred.
    CaseSwitch(const CaseSwitch&) = delete;
    CaseSwitch& operator=(const CaseSwitch&) = delete;

private:
    bool previous;
};

}  // namespace

// The key is upper case so that lookups ignore ASCII case. For the value table the arguments come
// swapped: the entry's display then holds the value.
BypassCapsEntry BypassCapsDlg::MakeEntry(const std::string& display, const std::string& value)
{
    return BypassCapsEntry{platform::AsciiUpper(display), value, display};
}

// Builds the text shown in the type combo: the name CAP with the value 10uF gives "CAP {10uF}",
// without a value just "CAP". The outputs are written only when the result is true.
bool BypassCapsDlg::DescribeInstance(const CompInstance& instance, std::string* display, std::string* value)
{
    const AString name = instance.GetComponentName();
    if (name.IsEmpty())
        return false;
    std::string ownValue = instance.compValue.GetString();
    if (!ownValue.empty() && ownValue == AString(kNoValueId).GetString())
        ownValue.clear();
    *value = ownValue;
    *display = ownValue.empty() ? std::string(name.GetString()) : std::string(name.GetString()) + " {" + ownValue + "}";
    return true;
}

std::string BypassCapsDlg::StripValueSuffix(const std::string& display, const std::string& value)
{
    // The three extra characters are the space and the two braces DescribeInstance adds. "CAP
    // {10uF}" has 10 characters and its value 4, so 7 are cut and "CAP" stays. A text of 7 or
    // fewer would come back whole.
    const std::size_t cut = value.size() + 3;
    if (!GEN_CHECK(display.size() > cut))
        return display;
    return display.substr(0, display.size() - cut);
}

bool BypassCapsDlg::IsOfType(const CompInstance& instance, const std::string& name, const std::string& value)
{
    bool sameName = false;
    {
        // The inner scope puts the process-wide switch back right after this comparison, before
        // other code can compare strings under it.
        const CaseSwitch ignoreCase(false);
        sameName = instance.GetComponentName() == AString(name.c_str());
    }
    if (!sameName)
        return false;
    // A type without a value matches on the name alone, so instances of that name that carry a
    // value match too.
    if (value.empty())
        return true;
    std::string display;
    std::string ownValue;
    // Going through DescribeInstance makes the text that stands for no value count as empty here,
    // just as it does in the combos.
    if (!DescribeInstance(instance, &display, &ownValue))
        return false;
    return GenStrNaturalCompareNoCase(ownValue.c_str(), value.c_str()) == 0;
}

// Only copies the saved choice; combos, tables and counts wait for OnInit, when the controls
// exist.
BypassCapsDlg::BypassCapsDlg(const BypassCapsSettings& saved)
    : ADialog(kTemplateId, nullptr), requestedCount(saved.count), sameSide(saved.sameSide), settings(saved.chosen)
{
}

BypassCapsDlg::~BypassCapsDlg()
{
    FreeTables();
}

// This drops chosen as well, so whatever must outlive the dialog has to be in settings by now.
void BypassCapsDlg::FreeTables()
{
    typeTable.reset();
    valueTable.reset();
    chosen.reset();
}

bool BypassCapsDlg::OnInit()
{
    chosen.reset();
    GEN_CHECK(requestedCount >= 1);
    // From here on OnControl answers messages. The tables its handlers use are made next, before a
    // combo is touched.
    active = true;
    typeTable = std::make_unique<Table>();
    valueTable = std::make_unique<Table>();

    ComboResetContent(kTypeCombo);
    ComboResetContent(kValueCombo);
    ComboLimitText(kTypeCombo, kTypeLimit);
    ComboLimitText(kValueCombo, kValueLimit);
    MakeComboSorted(kTypeCombo);
    MakeComboSorted(kValueCombo);
    // A spin control is attached only when none is found, so a repeated run adds no second one.
    if (!FindSpin(kCountSpin))
        AttachSpin(kCountEdit, kCountSpin, 0);

    ForEachInstance([this](CompInstance& instance) {
        std::string display;
        std::string value;
        if (!DescribeInstance(instance, &display, &value))
            return;
        int found = -1;
        // Later instances of a type already listed are passed over, which keeps one row and one
        // table entry for each type.
        if (ComboFindStringExact(kTypeCombo, -1, display.c_str(), &found))
            return;
        ComboAddString(kTypeCombo, display.c_str());
        typeTable->emplace(platform::AsciiUpper(display), MakeEntry(display, value));
        if (!value.empty()) {
            // The first type filed under a value is the one the value leads to.
            valueTable->emplace(platform::AsciiUpper(value), MakeEntry(value, display));
            // Types can share a value: "CAP {10uF}" and "CAPX {10uF}" get two type rows, but 10uF
            // gets a single value row.
            if (!ComboFindStringExact(kValueCombo, -1, value.c_str(), &found))
                ComboAddString(kValueCombo, value.c_str());
        }
    });

    // A combo box that has been filled shows its first item; without a saved choice both
    // show none, as the dialog holds none.
    ComboSetCurSel(kTypeCombo, -1);
    ComboSetCurSel(kValueCombo, -1);
    if (!settings.display.empty()) {
        // A saved type that has left the design fails this check but is still counted and chosen.
        // UpdateCounts then finds none off the board, which Validate turns down.
        GEN_CHECK(ComboSelectString(kTypeCombo, -1, settings.display.c_str()));
        UpdateCounts(settings.display, settings.value);
        chosen = std::make_unique<BypassCapsEntry>(MakeEntry(settings.display, settings.value));
    } else {
        SetItemText(kCountEdit, "1");
        EnableItem(kCountEdit, false);
        if (GetControl(kCountSpin))
            EnableItem(kCountSpin, false);
    }
    if (!settings.value.empty())
        GEN_CHECK(ComboSelectString(kValueCombo, -1, settings.value.c_str()));
    CheckRadio(sameSide ? kSameSideRadio : kOtherSideRadio, kSameSideRadio, kOtherSideRadio);
    return true;
}

void BypassCapsDlg::UpdateCounts(const std::string& display, const std::string& value)
{
    // IsOfType wants the bare definition name, so the value suffix comes off first.
    const std::string name = value.empty() ? display : StripValueSuffix(display, value);
    // The counts are taken from the design anew on every call, so instances placed since the last
    // call are seen.
    countOnBoard = 0;
    countOffBoard = 0;
    ForEachInstance([&](CompInstance& instance) {
        if (!IsOfType(instance, name, value))
            return;
        if (instance.onBoard)
            ++countOnBoard;
        else
            ++countOffBoard;
    });
    char text[32];
    std::snprintf(text, sizeof text, " %d", countOnBoard);
    SetItemText(kOnBoardText, text);
    std::snprintf(text, sizeof text, " %d", countOffBoard);
    SetItemText(kOffBoardText, text);
    const bool any = countOffBoard > 0;
    EnableItem(kCountEdit, any);
    if (GetControl(kCountSpin))
        EnableItem(kCountSpin, any);
    // Lowers the wanted count to what is available, though never to 0: 5 wanted with 3 off the
    // board becomes 3, with none it becomes 1. That 1 is then above countOffBoard, which is how
    // Validate sees that nothing can be placed.
    if (countOffBoard < requestedCount)
        requestedCount = countOffBoard > 0 ? countOffBoard : 1;
    SetItemInt(kCountEdit, static_cast<unsigned>(requestedCount), true);
}

// Blanks the shown texts only; countOnBoard and countOffBoard keep their last numbers until the
// next UpdateCounts.
void BypassCapsDlg::ClearCounts()
{
    SetItemText(kOnBoardText, "");
    SetItemText(kOffBoardText, "");
    EnableItem(kCountEdit, false);
    if (GetControl(kCountSpin))
        EnableItem(kCountSpin, false);
}

void BypassCapsDlg::Choose(const std::string& display, const std::string& value)
{
    chosen = std::make_unique<BypassCapsEntry>(MakeEntry(display, value));
}

// Touches the value combo only when it shows something other than the entry's value, so a text
// that already fits isn't selected anew.
void BypassCapsDlg::SyncValueCombo(const BypassCapsEntry& entry)
{
    if (!entry.value.empty()) {
        if (GetItemTextString(kValueCombo) != entry.value)
            ComboSelectString(kValueCombo, -1, entry.value.c_str());
    } else if (ComboGetCurSel(kValueCombo, nullptr)) {
        ComboSetCurSel(kValueCombo, -1);
    }
}

// The pointer leads into typeTable and is good only until FreeTables, so callers copy the entry
// before going on. itemText receives the whole text of the row found: typing "CA" can give "CAP
// {10uF}".
const BypassCapsEntry* BypassCapsDlg::FindTypeByPrefix(std::string* itemText)
{
    const std::string typed = GetItemTextString(kTypeCombo);
    int index = -1;
    if (typed.empty() || !ComboFindString(kTypeCombo, -1, typed.c_str(), &index))
        return nullptr;
    char text[kTypeLimit + 8] = {};
    if (!ComboGetLBText(kTypeCombo, index, text, sizeof text))
        return nullptr;
    *itemText = text;
    // Each row of the type combo was added together with its table entry, so a miss means the two
    // have come out of step.
    const auto found = typeTable->find(platform::AsciiUpper(*itemText));
    return GEN_CHECK(found != typeTable->end()) ? &found->second : nullptr;
}

void BypassCapsDlg::OnTypeSelected()
{
    // Reads the selected row, because the edit part isn't updated yet when CBN_SELCHANGE arrives.
    const std::string display = ComboSelectedText(kTypeCombo);
    if (display.empty())
        return;
    const auto found = typeTable->find(platform::AsciiUpper(display));
    if (!GEN_CHECK(found != typeTable->end()))
        return;
    const BypassCapsEntry entry = found->second;
    if (!entry.value.empty())
        ComboSelectString(kValueCombo, -1, entry.value.c_str());
    else
        ComboSetCurSel(kValueCombo, -1);
    Choose(display, entry.value);
    UpdateCounts(display, entry.value);
}

// Runs as the text changes and takes the first row that begins with it as the choice. The type
// combo's own text stays as typed, since completing it here would disturb the typing; OnTypeLeft
// completes it.
void BypassCapsDlg::OnTypeTyped()
{
    std::string itemText;
    const BypassCapsEntry* entry = FindTypeByPrefix(&itemText);
    // A text that begins no row leaves nothing chosen, so OK is refused until a match is found.
    if (!entry) {
        chosen.reset();
        ComboSetCurSel(kValueCombo, -1);
        ClearCounts();
        return;
    }
    const BypassCapsEntry copy = *entry;
    SyncValueCombo(copy);
    Choose(itemText, copy.value);
    UpdateCounts(itemText, copy.value);
}

// Completes a partly typed text to the full row once the focus leaves the combo. It doesn't
// recount, because the typing or selecting before it has already done so.
void BypassCapsDlg::OnTypeLeft()
{
    std::string itemText;
    const BypassCapsEntry* entry = FindTypeByPrefix(&itemText);
    if (!entry) {
        chosen.reset();
        return;
    }
    const BypassCapsEntry copy = *entry;
    SyncValueCombo(copy);
    ComboSelectString(kTypeCombo, -1, itemText.c_str());
    Choose(itemText, copy.value);
}

void BypassCapsDlg::OnValueSelected()
{
    const std::string value = ComboSelectedText(kValueCombo);
    if (value.empty())
        return;
    const auto found = valueTable->find(platform::AsciiUpper(value));
    if (!GEN_CHECK(found != valueTable->end()))
        return;
    // A value entry holds the display text as its second string.
    const std::string display = found->second.value;
    if (!GEN_CHECK(!display.empty()))
        return;
    // The value decides the type here: a different type of the same value chosen earlier gives way
    // to the one filed in the table.
    Choose(display, value);
    ComboSelectString(kTypeCombo, -1, display.c_str());
    UpdateCounts(display, value);
}

// Mirrors OnTypeTyped from the other combo: the matched value sets the type and the counts, while
// the value text stays as typed.
void BypassCapsDlg::OnValueTyped()
{
    const std::string typed = GetItemTextString(kValueCombo);
    int index = -1;
    char text[kValueLimit + 8] = {};
    if (typed.empty() || !ComboFindString(kValueCombo, -1, typed.c_str(), &index) ||
        !ComboGetLBText(kValueCombo, index, text, sizeof text)) {
        ComboSetCurSel(kTypeCombo, -1);
        ClearCounts();
        chosen.reset();
        return;
    }
    const std::string value = text;
    const auto found = valueTable->find(platform::AsciiUpper(value));
    if (!GEN_CHECK(found != valueTable->end()))
        return;
    const std::string display = found->second.value;
    Choose(display, value);
    ComboSelectString(kTypeCombo, -1, display.c_str());
    UpdateCounts(display, value);
}

// An empty field is left alone so that the user can delete the number and type a new one. "12x"
// counts as 12, while "x12" has no leading digits, gives 0 and is replaced by 1.
void BypassCapsDlg::OnCountChanged()
{
    const std::string text = GetItemTextString(kCountEdit);
    if (text.empty())
        return;
    // The leading digits; anything after them is ignored.
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > 1000000000)
            break;
    }
    if (n == 0) {
        requestedCount = 1;
        SetItemText(kCountEdit, "1");
    } else if (n != requestedCount) {
        if (n > countOffBoard) {
            // requestedCount is set before the field is rewritten, so a change message raised by
            // the rewrite finds equal numbers and stops there. With 7 available, typing 50 gives
            // 7.
            requestedCount = countOffBoard;
            SetItemInt(kCountEdit, static_cast<unsigned>(requestedCount), true);
        } else {
            requestedCount = static_cast<std::int32_t>(n);
        }
    }
}

bool BypassCapsDlg::OnControl(int controlId, int code, LPARAM extra)
{
    (void)extra;
    if (!active)
        return false;
    switch (controlId) {
    case 1:
        // Validate has to come first: it copies the choice into settings, and FreeTables drops
        // chosen.
        if (code == win::BN_CLICKED && Validate()) {
            EndDialog(1);
            FreeTables();
        }
        return true;
    case 2:
        if (code == win::BN_CLICKED) {
            EndDialog(0);
            FreeTables();
        }
        return true;
    case kSameSideRadio:
    case kOtherSideRadio:
        // A click only moves the mark; sameSide is read from the buttons in Validate.
        if (code == win::BN_CLICKED)
            CheckRadio(controlId, kSameSideRadio, kOtherSideRadio);
        return true;
    case kCountEdit:
        if (code == win::EN_CHANGE || code == kEditUpdate)
            OnCountChanged();
        return true;
    case kTypeCombo:
        if (code == win::CBN_SELCHANGE)
            OnTypeSelected();
        else if (code == win::CBN_EDITCHANGE)
            OnTypeTyped();
        else if (code == kComboKillFocus)
            OnTypeLeft();
        return true;
    case kValueCombo:
        if (code == win::CBN_SELCHANGE)
            OnValueSelected();
        else if (code == win::CBN_EDITCHANGE)
            OnValueTyped();
        return true;
    default:
        return false;
    }
}

bool BypassCapsDlg::Validate()
{
    sameSide = IsButtonChecked(kSameSideRadio) != 0;
    if (!chosen) {
        ErrorBox(kButtonsOk, kNoTypeMessage, GetHandle());
        SetItemFocus(kTypeCombo);
        return false;
    }
    settings = *chosen;
    // Recounts before judging, which may lower requestedCount: 5 wanted with 3 available passes as
    // 3. A type with none off the board fails below.
    UpdateCounts(settings.display, settings.value);
    if (requestedCount > 0 && requestedCount <= countOffBoard) {
        // From here on OnControl ignores messages that still arrive while the dialog closes and
        // the tables are freed.
        active = false;
        return true;
    }
    if (countOffBoard == 0) {
        ErrorBox(kButtonsOk, kNoneOffBoardMessage, GetHandle());
        SetItemFocus(kCountEdit);
    }
    return false;
}
