#pragma once

#include "cmn/framework/VaskoPropertyPage.h"

#include <memory>
#include <string>
#include <vector>

class CompInstance;
class SetMgr;
class TitleTipComboBox;

namespace hostlink {

// What the general page edits of a component instance, as its controls hold it. Check
// states: 0 unchecked, 1 checked, 2 indeterminate.
struct GeneralPageValues {
    std::string componentName;
    std::string refDes;
    std::string compValue;
    int fixedCheck = 2;
    int orientationCheck = 2;
};

GeneralPageValues ReadGeneralValues(const CompInstance& object, SetMgr& components);
// The names the component box offers in defaults mode: every definition's name in id
// order, at most 31 characters, without empty names and names beginning with '['.
std::vector<std::string> OfferedComponentNames(SetMgr& components);
// Whether the values may be applied: a reference designator must be empty or a valid
// object name.
bool GeneralValuesValid(const GeneralPageValues& values);
// Writes the values into the object: in defaults mode the component (by name; none for
// an empty name; a name the set lacks is reported and changes nothing), the reference
// designator and the value; in both modes the fixed state and the orientation switch.
void ApplyGeneralValues(CompInstance& object, const GeneralPageValues& values, SetMgr& components,
                        bool defaultsMode);

}  // namespace hostlink

// The general page of the instance sheet: component, reference designator, value,
// location, side, fixed state, rotation and orientation graphics. Edits its values in
// defaults mode only; in selection mode it shows them.
class CompInstancePropertyPage : public VaskoPropertyPage {
public:
    static constexpr unsigned kTemplateId = 611;

    CompInstancePropertyPage(ADialog* sheet, CompInstance** objectSlot, bool selectionMode);
    // Empties the caller's slot.
    ~CompInstancePropertyPage() override;

    bool OnInitPage() override;
    // Keeps the control values; false (with the message) for an invalid reference
    // designator.
    bool OnValidate() override;
    bool CanApply() override;
    // OK writes the kept values into the object; every id but OK and Cancel is not
    // handled.
    bool OnCommand(int controlId, int code, LPARAM extra) override;

private:
    void FillSelectionMode(const CompInstance& object);
    void FillDefaultsMode(SetMgr& components);
    void ShowRefDesError();

    CompInstance** objectSlot;
    bool selectionMode;
    hostlink::GeneralPageValues values;
    std::unique_ptr<TitleTipComboBox> componentBox;
};
