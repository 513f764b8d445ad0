/*
 * Builds and runs a modal sheet of five tabs around one component instance, which the sheet
 * reaches through a pointer slot held by its caller. RunCompInstancePropertySheet sets up the slot
 * and starts the sheet; OnInit then creates the tabs, adds the pages and disables the tabs that
 * have nothing to show. The free functions in hostlink decide which design the lookups use and
 * which tabs are unusable, so those decisions need no window. Any page that cannot be added makes
 * OnInit fail.
 */
#include "QEN/hostlink/CompInstancePropertySheet.h"

#include "QEN/hostlink/CompInstance.h"
#include "QEN/hostlink/CompInstancePadPage.h"
#include "QEN/hostlink/CompInstancePropertyPage.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/QenAttrPropertyPage.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenComponentPage.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/ResourceLibrary.h"
#include "cmn/model/objects/SetMgr.h"
#include "gen/GenAssert.h"

#include <climits>

namespace {

constexpr int kPageFailedMessage = 5139;
constexpr unsigned kAttributePageTemplate = 203;

}  // namespace

namespace hostlink {

PlacementDesign* DesignShown(const CompInstance& object)
{
    return object.GetDesign() != nullptr ? object.GetDesign() : PlacementDesign::Current();
}

bool InstancePagesUnusable(const CompInstance& object, bool selectionMode)
{
    return !selectionMode || object.currentGraphicsName.IsEmpty() || object.GetGraphicsList().empty() ||
           object.componentId == CompInstance::kNone;
}

bool PadPageUnusable(const CompInstance& object, SetMgr& patterns)
{
    // The set is searched by a 16-bit id, so a wider one must be stopped before the cast: 65537
    // would turn into 1 and find another pattern. An id out of range leaves the pad tab enabled.
    if (object.patternId < 0 || object.patternId > SHRT_MAX)
        return false;
    auto* pattern = dynamic_cast<QenPattern*>(patterns.GetById(static_cast<short>(object.patternId)));
    if (!GEN_CHECK(pattern != nullptr))
        return false;
    const QenPatternGraphics* graphics = pattern->GetCurrentGraphics();
    return !graphics || graphics->GetPadCount() == 0;
}

bool RunCompInstancePropertySheet(CompInstance* pattern, bool selectionMode)
{
    if (!GEN_CHECK(pattern != nullptr))
        return false;
    // The general page empties the slot it is given, so it gets this local one and the caller's
    // pointer stays intact. The slot is declared before the sheet and therefore outlives it.
    CompInstance* slot = pattern;
    CompInstancePropertySheet sheet(&slot, selectionMode ? 1 : 0, nullptr);
    return sheet.RunModal() == 1;
}

}  // namespace hostlink

CompInstancePropertySheet::CompInstancePropertySheet(CompInstance** objectSlot_, int selectionMode_,
                                                     platform::WindowHandle parent)
    : VaskoPropertySheet(kTemplateId, parent), objectSlot(objectSlot_), selectionMode(selectionMode_)
{
    GEN_CHECK(objectSlot != nullptr && *objectSlot != nullptr);
}

CompInstance* CompInstancePropertySheet::GetObject() const
{
    return objectSlot ? *objectSlot : nullptr;
}

QenComponent* CompInstancePropertySheet::GetComponent() const
{
    CompInstance* object = GetObject();
    if (!GEN_CHECK(object != nullptr) || !GEN_CHECK(hostlink::DesignShown(*object) != nullptr))
        return nullptr;
    return object->GetComponent();
}

AttrMgr* CompInstancePropertySheet::GetAttrMgr() const
{
    CompInstance* object = GetObject();
    return GEN_CHECK(object != nullptr) ? &object->GetAttributes() : nullptr;
}

bool CompInstancePropertySheet::AddSheetPage(unsigned templateId, VaskoPropertyPage* page)
{
    // The sheet has the page only once AddPage succeeds; until then it must be deleted here.
    if (!AddPage(templateId, page)) {
        delete page;
        ErrorBox(kButtonsOk, kPageFailedMessage, GetHandle());
        return false;
    }
    // A template that is not found still gets a tab text, an empty one, so that texts and pages
    // stay equal in number.
    const resources::DialogTemplate* pageTemplate = resources::FindDialogTemplate(static_cast<int>(templateId));
    AddTabText(pageTemplate ? pageTemplate->title : std::string());
    return true;
}

void CompInstancePropertySheet::DisableUnusableTabs()
{
    // Needs an object in the slot; OnInit checks that before it calls this.
    const CompInstance& object = *GetObject();
    if (hostlink::InstancePagesUnusable(object, IsSelectionMode())) {
        for (const int tab : {kPadTab, kComponentTab, kPinTab})
            DisableTab(tab);
        return;
    }
    hostlink::PlacementDesign* design = hostlink::DesignShown(object);
    if (GEN_CHECK(design != nullptr) && hostlink::PadPageUnusable(object, design->GetPatternSet()))
        DisableTab(kPadTab);
}

bool CompInstancePropertySheet::OnInit()
{
    CompInstance* object = GetObject();
    if (!GEN_CHECK(GetWindow() != nullptr) || !GEN_CHECK(object != nullptr))
        return false;
    if (!GEN_CHECK(CreateTabs(kTabControlId, kPageAreaId)))
        return false;
    const bool selection = IsSelectionMode();
    // The pages must be added in the order of the Tab values, because DisableUnusableTabs
    // addresses them by those numbers. The chain stops at the first failure, and the pages after
    // it are not even created.
    if (!AddSheetPage(CompInstancePropertyPage::kTemplateId, new CompInstancePropertyPage(this, objectSlot, selection)) ||
        !AddSheetPage(CompInstancePadPage::kTemplateId, new CompInstancePadPage(this, object, selection)) ||
        !AddSheetPage(ComponentPage::kTemplateId, new QenComponentPage(this, -1, 0)) ||
        !AddSheetPage(ComponentPinPage::kTemplateId, new QenComponentPinPage(this)))
        return false;
    auto* attributes = new QenAttrPropertyPage(this, &object->GetAttributes(), selection);
    attributes->SetCaptionText(object->currentGraphicsName.GetString());
    if (!AddSheetPage(kAttributePageTemplate, attributes))
        return false;
    // Comes after the last page, when every tab that may be disabled exists.
    DisableUnusableTabs();
    return VaskoPropertySheet::OnInit();
}
