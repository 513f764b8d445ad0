/*
 * Feeds the component and pin pages of the instance sheet. Both pages reach the sheet through
 * their host dialog and take the component from it in LoadComponent, which must run before the
 * display name or OpenLink has a definition to work with. The link is looked up in the sheet's
 * attributes at each call, so it follows their current state.
 */
#include "QEN/hostlink/QenComponentPage.h"

#include "QEN/hostlink/CompInstancePropertySheet.h"
#include "QEN/hostlink/QenComponent.h"
#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"

#include <cstring>

namespace {

// The attribute naming a document of the component (a datasheet).
constexpr int kLinkNameId = 14537;
constexpr int kMixedValuesText = 2037;
constexpr int kOpenFailedMessage = 6104;

std::string ValueOf(const Attr* attr)
{
    AString value;
    attr->GetValueString(&value);
    // A std::string cannot be built from a null pointer, so a null text becomes an empty one.
    return value.GetString() ? value.GetString() : "";
}

CompInstancePropertySheet* SheetOf(ADialog* host)
{
    auto* sheet = dynamic_cast<CompInstancePropertySheet*>(host);
    GEN_CHECK(sheet != nullptr);
    return sheet;
}

const Attr* LinkAttribute(CompInstancePropertySheet* sheet)
{
    AttrMgr* attributes = sheet ? sheet->GetAttrMgr() : nullptr;
    return attributes ? attributes->FindByNameId(kLinkNameId) : nullptr;
}

}  // namespace

QenComponentPage::QenComponentPage(ADialog* sheet, int partToSelect, int) : ComponentPage(sheet, partToSelect)
{
    GEN_CHECK(sheet != nullptr);
}

CompInstancePropertySheet* QenComponentPage::Sheet() const
{
    return SheetOf(GetHost());
}

void QenComponentPage::LoadComponent()
{
    // Without a sheet the component keeps its earlier value.
    if (CompInstancePropertySheet* sheet = Sheet())
        component = sheet->GetComponent();
}

int QenComponentPage::GetDisplayName(char* buffer, int length)
{
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    buffer[0] = '\0';
    // The cast gives null both for no component and for one of another type; the caller then gets
    // 0 and an empty buffer.
    auto* definition = dynamic_cast<QenComponent*>(component);
    if (!definition)
        return 0;
    const AString& hostName = definition->GetHostName();
    // A definition without a host name falls back to its set name, which option 0 selects.
    if (hostName.IsEmpty())
        return definition->GetName(buffer, length, 0);
    GenStrCopy(buffer, hostName.GetString(), length);
    return static_cast<int>(std::strlen(buffer));
}

std::string QenComponentPage::GetLinkText()
{
    const Attr* link = LinkAttribute(Sheet());
    if (!link)
        return {};
    const std::string value = ValueOf(link);
    const AString mixed(kMixedValuesText);
    // The attribute holds this resource text when the selected instances differ, so it must not be
    // shown as a link.
    if (value == mixed.GetString())
        return {};
    return value;
}

bool QenComponentPage::OpenLink()
{
    CompInstancePropertySheet* sheet = Sheet();
    const Attr* link = LinkAttribute(sheet);
    if (!component || !link)
        return true;
    const std::string value = ValueOf(link);
    if (value.empty())
        return true;
    // An empty value has already returned true, so the error box appears just for a real open that
    // failed.
    if (framework::OpenWithDesktop(value))
        return true;
    ErrorBox(kButtonsOk, kOpenFailedMessage, sheet ? sheet->GetHandle() : nullptr);
    return false;
}

QenComponentPinPage::QenComponentPinPage(ADialog* sheet) : ComponentPinPage(sheet)
{
    GEN_CHECK(sheet != nullptr);
}

void QenComponentPinPage::LoadComponent()
{
    if (auto* sheet = SheetOf(GetHost()))
        component = sheet->GetComponent();
}
