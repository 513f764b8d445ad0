/*
 * Fills two read-only property pages from a component definition. On either page OnInitPage first
 * calls LoadComponent, through which a derived page sets `component`, and returns false if it is
 * still null. On the header page the combo box itself holds the chosen part: ShowPartSymbols reads
 * it back from there, both during the first fill and on later combo messages. Turning values into
 * text, and labels back into part numbers, is left to the hostlink functions.
 */
#include "QEN/hostlink/ComponentPage.h"

#include "QEN/hostlink/Component.h"
#include "QEN/hostlink/ComponentPageText.h"
#include "gen/GenAssert.h"

#include <array>
#include <vector>

namespace {

// Controls of the component page.
constexpr int kPartCombo = 1005;
constexpr int kDeMorganSymbol = 1291;
constexpr int kIeeeSymbol = 1293;
constexpr int kSourceLibrary = 1295;
constexpr int kNormalSymbol = 1297;
constexpr int kPartCount = 1299;
constexpr int kPatternName = 1301;
constexpr int kDisplayName = 1304;
// CheckRadio gets this pair and the next one as ranges, so each pair must keep consecutive ids:
// 1217 to 1218 and 1219 to 1220.
constexpr int kAlphaNumbering = 1217;
constexpr int kNumericNumbering = 1218;
constexpr int kHeterogeneous = 1219;
constexpr int kHomogeneous = 1220;
constexpr int kOpenLinkButton = 1946;
constexpr int kLinkText = 1949;
// Indexed by view number (normal 0, IEEE 1, DeMorgan 2), so the order must match the array
// PartSymbolNames returns.
constexpr std::array<int, 3> kSymbolControls = {kNormalSymbol, kIeeeSymbol, kDeMorganSymbol};

// Controls of the pin page.
constexpr int kPinList = 1106;
constexpr int kPinTabStops[] = {25, 89, 115, 136, 198, 230, 258};

// Holds the longest source library, 257 characters, with its terminator.
constexpr int kTextBufferSize = 260;

}  // namespace

ComponentPage::ComponentPage(ADialog* host, int partToSelect_) : VaskoPropertyPage(host), partToSelect(partToSelect_)
{
}

int ComponentPage::GetDisplayName(char* buffer, int length)
{
    if (buffer && length > 0)
        buffer[0] = '\0';
    return 0;
}

bool ComponentPage::OpenLink()
{
    GEN_FAIL();
    return false;
}

std::string ComponentPage::GetLinkText()
{
    // OnInitPage calls this unconditionally, so a derived page without a link has to override it
    // with an empty text to avoid the report.
    GEN_FAIL();
    return {};
}

bool ComponentPage::OnInitPage()
{
    ADialog* host = GetHost();
    if (!GEN_CHECK(host != nullptr))
        return false;
    for (const int id : {kDisplayName, kPatternName, kNormalSymbol}) {
        host->AddItemToolTip(id);
        host->SubclassEllipsisStatic(id);
    }
    LoadComponent();
    if (!GEN_CHECK(component != nullptr))
        return false;

    char text[kTextBufferSize] = {};
    if (component->GetSourceLibrary(text, sizeof text) > 0)
        SetItemText(kSourceLibrary, text);
    GetDisplayName(text, sizeof text);
    SetItemText(kDisplayName, text);
    // The buffer still holds the display name, which must not pass for a pattern name.
    text[0] = '\0';
    if (component->GetCurrentMapName(text, sizeof text) >= 1 && text[0] != '\0')
        SetItemText(kPatternName, text);

    const int partCount = component->GetPartCount();
    const bool letters = component->alphaPartNumbering != 0;
    if (partCount != -1) {
        SetItemText(kPartCount, hostlink::FormatPageNumber(partCount).c_str());
        if (partCount == 1)
            EnableItem(kPartCombo, false);
    }
    ComboResetContent(kPartCombo);
    if (partCount == -1) {
        EnableItem(kPartCombo, false);
    } else {
        for (const std::string& label : hostlink::PartLabels(partCount, letters))
            ComboAddString(kPartCombo, label.c_str());
        // A single part ignores partToSelect. With four parts, partToSelect 3 selects part 3 and
        // -1 selects part 1.
        const int part = partCount == 1 || partToSelect == -1 ? 1 : partToSelect;
        ComboSelectStringExact(kPartCombo, -1, hostlink::PartLabel(part, letters).c_str());
    }
    // Must follow the filling and selecting above, because the part is read from the combo box.
    ShowPartSymbols();

    const std::string link = GetLinkText();
    EnableItem(kOpenLinkButton, !link.empty());
    EnableItem(kLinkText, !link.empty());
    SetItemText(kLinkText, link.c_str());

    CheckRadio(letters ? kAlphaNumbering : kNumericNumbering, kAlphaNumbering, kNumericNumbering);
    CheckRadio(component->homogeneous ? kHomogeneous : kHeterogeneous, kHeterogeneous, kHomogeneous);
    for (const int id : {kAlphaNumbering, kNumericNumbering, kHeterogeneous, kHomogeneous})
        EnableItem(id, false);
    return true;
}

void ComponentPage::ShowPartSymbols()
{
    if (!component)
        return;
    int index = -1;
    if (!ComboGetCurSel(kPartCombo, &index))
        return;
    char label[32] = {};
    if (!ComboGetLBText(kPartCombo, index, label, sizeof label))
        return;
    // The label was built with the same numbering flag, which lets it be turned back into its part
    // number.
    const int part = hostlink::PartFromLabel(label, component->alphaPartNumbering != 0);
    if (part < 0)
        return;
    const std::array<std::string, 3> names = hostlink::PartSymbolNames(*component, part);
    for (std::size_t view = 0; view < names.size(); ++view)
        if (!names[view].empty())
            SetItemText(kSymbolControls[view], names[view].c_str());
}

bool ComponentPage::OnCommand(int controlId, int code, LPARAM extra)
{
    switch (controlId) {
    case kPartCombo:
        ShowPartSymbols();
        return true;
    case kOpenLinkButton:
        OpenLink();
        return true;
    default:
        return VaskoPropertyPage::OnCommand(controlId, code, extra);
    }
}

ComponentPinPage::ComponentPinPage(ADialog* host) : VaskoPropertyPage(host) {}

bool ComponentPinPage::OnInitPage()
{
    if (!GEN_CHECK(GetHost() != nullptr))
        return false;
    ListResetContent(kPinList);
    ListSetTabStops(kPinList, static_cast<int>(std::size(kPinTabStops)), kPinTabStops);
    LoadComponent();
    if (!GEN_CHECK(component != nullptr))
        return false;
    std::vector<std::string> rows;
    // Rows built before a failure are still listed, and the page then returns false.
    const bool complete = hostlink::BuildPinRows(*component, &rows);
    for (const std::string& row : rows)
        ListAddString(kPinList, row.c_str());
    return complete;
}
