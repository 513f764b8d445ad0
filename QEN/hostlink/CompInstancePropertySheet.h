#pragma once

#include "cmn/framework/VaskoPropertySheet.h"

class AttrMgr;
class CompInstance;
class QenComponent;
class SetMgr;

// The tabbed dialog in which component instances are viewed and edited, modally, on one
// object: in defaults mode the environment's pattern object of component instances (the
// general page edits it, the instance pages are disabled); in selection mode a merged
// copy of the selected instances (the general page only shows it, the attribute page
// edits its attributes). What becomes of the edited object is the caller's business.
//
// Pages: general, pads, component, pins and attributes. The caller's slot holds the
// object while the sheet runs; the general page empties the slot when it goes, so the
// caller takes the object out before the sheet is destroyed.
class CompInstancePropertySheet : public VaskoPropertySheet {
public:
    static constexpr unsigned kTemplateId = 610;
    // Tabs.
    enum Tab { kGeneralTab, kPadTab, kComponentTab, kPinTab, kAttributeTab };

    CompInstancePropertySheet(CompInstance** objectSlot, int selectionMode, platform::WindowHandle parent);

    bool OnInit() override;

    // The definition of the object's component id in its design's component set; null
    // when it has none.
    QenComponent* GetComponent() const;
    AttrMgr* GetAttrMgr() const;
    CompInstance* GetObject() const;
    bool IsSelectionMode() const { return selectionMode != 0; }

private:
    bool AddSheetPage(unsigned templateId, VaskoPropertyPage* page);
    void DisableUnusableTabs();

    CompInstance** objectSlot;
    int selectionMode;
};

namespace hostlink {

class PlacementDesign;

// The design whose sets the sheet looks the object's component, pattern and names up in:
// the object's own, active or not; for a pattern object of no design (the environment's
// defaults) the design of the user's active window. Null when there is neither.
PlacementDesign* DesignShown(const CompInstance& object);

// Whether the pad, component and pin tabs have nothing to show: defaults mode, no current
// graphics (or none at all), or no component.
bool InstancePagesUnusable(const CompInstance& object, bool selectionMode);
// Whether the pad tab has nothing to show: the current graphics of the object's pattern
// has no pads.
bool PadPageUnusable(const CompInstance& object, SetMgr& patterns);

// Runs the sheet on `pattern` in the given mode; true when the user confirmed. The
// program installs it as the instances' property-sheet runner.
bool RunCompInstancePropertySheet(CompInstance* pattern, bool selectionMode);

}  // namespace hostlink
