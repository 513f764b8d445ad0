/*
 * Edits a private copy of the environment's selection mask, so that closing without OK leaves the
 * mask untouched. The constructor takes the copy, OnInit shows it in the controls, and OnControl
 * keeps the instance state in step with its box at once. The two switches and the picking mode are
 * instead read from their buttons by Store, which then writes the whole copy back. The attribute
 * button does not go through the copy: it edits an object obtained through a probe instance, while
 * the environment's default objects stand in as the active ones.
 */
#include "QEN/app/SelectionMaskDlg.h"

#include "QEN/hostlink/CompInstance.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "platform/AsciiCase.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNoSwitchMessage = 21037;
// The value that asks for an attribute's removal.
constexpr int kDeleteText = 2027;

// The mask's numbering differs from that of a three-state button: partly is 1 here but 2 on the
// button, and on is 2 here but 1 there. OnInit and OnControl translate between the two.
enum : int { kStateOff = 0, kStatePartly = 1, kStateOn = 2 };

// The environment's default objects, as the objects' property editing asks for them.
class EnvironmentDefaults : public model::DefaultObjects {
public:
    explicit EnvironmentDefaults(Environment& environment) : environment(environment) {}
    DrawObj* GetDefaultObject(int kind) override { return dynamic_cast<DrawObj*>(environment.GetDefaultObject(kind)); }
    void SetDefaultObject(DrawObj* obj) override { environment.SetDefaultObject(obj); }

private:
    Environment& environment;
};

// Makes the environment's default objects the active ones while it lives, unless the
// program has set others.
class ScopedDefaults {
public:
    explicit ScopedDefaults(Environment* environment)
    {
        // When nothing is installed here, adapter stays null and the destructor leaves the active
        // defaults alone.
        if (model::Active().defaults || !environment)
            return;
        adapter = std::make_unique<EnvironmentDefaults>(*environment);
        model::Active().defaults = adapter.get();
    }
    ~ScopedDefaults()
    {
        // The pointer must go before adapter is destroyed, or it would dangle. Defaults that
        // someone else has set in the meantime are kept.
        if (adapter && model::Active().defaults == adapter.get())
            model::Active().defaults = nullptr;
    }
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;

private:
    std::unique_ptr<EnvironmentDefaults> adapter;
};

}  // namespace

SelectionMaskDlg::SelectionMaskDlg(platform::WindowHandle parent) : ADialog(kTemplateId, parent)
{
    // Without an environment the copy keeps its initial value, and Store later writes nothing.
    if (const Environment* environment = GetEnvironment(); GEN_CHECK(environment != nullptr))
        mask = environment->selectionMask;
}

bool SelectionMaskDlg::OnInit()
{
    CheckButton(kSwitchA, mask.layerSelectable[kSwitchAIndex] != 0);
    CheckButton(kSwitchB, mask.layerSelectable[kSwitchBIndex] != 0);
    switch (mask.modes[kInstanceKind]) {
    case kStateOff:
    case kStatePartly:
    case kStateOn:
        // Three-state boxes: 0 unchecked, 1 checked, 2 indeterminate.
        SetButtonCheck(kInstanceState, mask.modes[kInstanceKind] == kStateOff     ? 0
                                       : mask.modes[kInstanceKind] == kStateOn    ? 1
                                                                                   : 2);
        // Attributes matter only in the partly state, so the button is disabled in the other two;
        // OnControl keeps to the same rule.
        EnableItem(kInstanceAttributes, mask.modes[kInstanceKind] == kStatePartly);
        break;
    default:
        GEN_FAIL();
        break;
    }
    // The mode is an offset from the first radio button: mode 1 checks 1351. An out-of-range mode
    // is shown as 0, and OK then stores 0, because Store reads the buttons.
    int mode = mask.blockMode;
    if (!GEN_CHECK(mode >= 0 && mode <= 2))
        mode = 0;
    CheckRadio(kFirstMode + mode, kFirstMode, kLastMode);
    return true;
}

bool SelectionMaskDlg::OnControl(int controlId, int, LPARAM)
{
    switch (controlId) {
    case 1:
        // At least one switch must be on. Otherwise the dialog stays open and neither the copy nor
        // the environment has changed.
        if (IsButtonChecked(kSwitchA) != 1 && IsButtonChecked(kSwitchB) != 1) {
            ErrorBox(kButtonsOk, kNoSwitchMessage, GetHandle());
            SetItemFocus(kSwitchA);
            return true;
        }
        Store();
        EndDialog(0);
        return true;
    case 2:
        // OK ends with 0 as well, so the dialog's result does not tell the two apart.
        EndDialog(0);
        return true;
    case kInstanceState: {
        const int state = IsButtonChecked(kInstanceState);
        mask.modes[kInstanceKind] = state == 1 ? kStateOn : state == 2 ? kStatePartly : kStateOff;
        EnableItem(kInstanceAttributes, state == 2);
        return true;
    }
    case kInstanceAttributes:
        return EditInstanceAttributes();
    case kFirstMode:
    case kFirstMode + 1:
    case kLastMode:
        CheckRadio(controlId, kFirstMode, kLastMode);
        return true;
    default:
        return true;
    }
}

void SelectionMaskDlg::Store()
{
    // The layer bytes after the two switches are left as they are: they make objects on
    // the inner layers pickable, which nothing in this dialog shows or offers back.
    mask.layerSelectable[kSwitchAIndex] = IsButtonChecked(kSwitchA) == 1 ? 1 : 0;
    mask.layerSelectable[kSwitchBIndex] = IsButtonChecked(kSwitchB) == 1 ? 1 : 0;
    // Buttons 1350, 1351 and 1352 give modes 0, 1 and 2. The checks report a second button that is
    // on, or none at all.
    if (IsButtonChecked(kFirstMode + 1) == 1) {
        mask.blockMode = 1;
        GEN_CHECK(IsButtonChecked(kFirstMode) != 1 && IsButtonChecked(kLastMode) != 1);
    } else if (IsButtonChecked(kFirstMode) == 1) {
        mask.blockMode = 0;
        GEN_CHECK(IsButtonChecked(kLastMode) != 1);
    } else {
        mask.blockMode = 2;
        GEN_CHECK(IsButtonChecked(kLastMode) == 1);
    }
    Environment* environment = GetEnvironment();
    if (!GEN_CHECK(environment != nullptr))
        return;
    environment->selectionMask = mask;
    environment->selectionMaskChanged = true;
}

bool SelectionMaskDlg::EditInstanceAttributes()
{
    // Declared before the probe and so destroyed after it: the defaults stay active for the
    // probe's whole life.
    const ScopedDefaults defaults(GetEnvironment());
    CompInstance probe;
    DrawObj* edited = probe.EditProperties(false, nullptr, 0);
    if (!edited)
        return false;
    // The cast below is valid for this kind alone.
    if (!GEN_CHECK(edited->kind == VaskoObj::kCompInstance))
        return false;
    AttrMgr& attributes = static_cast<CompInstance*>(edited)->GetAttributes();
    const AString deleteText(kDeleteText);
    // The marked attributes themselves: a name is no key once it is read cut.
    std::vector<Attr*> marked;
    // Attributes are first marked and then removed, so the list does not change while it is
    // walked.
    for (Attr* attr : attributes.Items()) {
        AString value;
        attr->GetValueString(&value);
        if (platform::AsciiEqualNoCase(value.GetString() ? value.GetString() : "",
                                       deleteText.GetString() ? deleteText.GetString() : ""))
            marked.push_back(attr);
    }
    // Remove takes the attribute out of the manager, and the delete frees it.
    for (Attr* attr : marked)
        delete attributes.Remove(attr);
    return true;
}
