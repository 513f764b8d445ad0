/*
 * Runs a dialog whose tabs each show one page in a shared area, and routes the dialog's events to
 * those pages. CreateTabs must come first, then AddPage for each page, and only then OnInit, which
 * selects a tab. The tab index, the slot in pages and the slot in childKeys are the same number,
 * and the strip itself is asked which tab is current. The last page shown is kept per template id
 * in a map shared by all sheets, so a new sheet of the same kind reopens there.
 */
#include "cmn/framework/VaskoPropertySheet.h"

#include "cmn/framework/DialogControls.h"
#include "gen/GenAssert.h"

#include <unordered_map>

namespace {

// The map is a local static, so it is built at first use and outlives every single sheet.
std::unordered_map<unsigned, int>& RememberedPages()
{
    static std::unordered_map<unsigned, int> pages;
    return pages;
}

}  // namespace

VaskoPropertySheet::VaskoPropertySheet(unsigned templateId, platform::WindowHandle parent)
    : VaskoDynamicDlg(templateId, parent), sheetTemplateId(templateId)
{
}

VaskoPropertySheet::~VaskoPropertySheet()
{
    // After CreateTabs the vector has kMaxPages slots, and the unused ones hold null, which delete
    // accepts.
    for (VaskoPropertyPage* page : pages)
        delete page;
}

int VaskoPropertySheet::RememberedPage(unsigned templateId)
{
    // Looked up with find because operator[] would insert page 0 for a template that was never
    // shown, and -1 could no longer be told apart.
    const auto found = RememberedPages().find(templateId);
    return found == RememberedPages().end() ? -1 : found->second;
}

void VaskoPropertySheet::ForgetRememberedPages()
{
    RememberedPages().clear();
}

win::LRESULT VaskoPropertySheet::SendToTabs(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    auto* strip = dynamic_cast<framework::TabStrip*>(GetControl(tabControlId));
    if (!GEN_CHECK(strip != nullptr))
        return 0;
    return strip->SendMessage(message, wParam, lParam);
}

// Starts the sheet over: pages from an earlier call are deleted and the count returns to 0. Ids
// must be positive because 0 in tabControlId and pageAreaId means that no tabs exist yet.
bool VaskoPropertySheet::CreateTabs(int tabControlId_, int pageAreaId_)
{
    if (!GEN_CHECK(tabControlId_ > 0) || !GEN_CHECK(pageAreaId_ > 0))
        return false;
    for (VaskoPropertyPage* page : pages)
        delete page;
    pages.assign(kMaxPages, nullptr);
    childKeys.assign(kMaxPages, 0);
    pageCount = 0;
    tabControlId = tabControlId_;
    pageAreaId = pageAreaId_;
    return AddArea(pageAreaId, pageAreaId);
}

bool VaskoPropertySheet::AddPage(unsigned pageTemplateId, VaskoPropertyPage* page)
{
    if (!GEN_CHECK(pageTemplateId != 0) || !GEN_CHECK(page != nullptr) || !GEN_CHECK(pageAreaId != 0) ||
        !GEN_CHECK(pageCount < kMaxPages))
        return false;
    // The child dialog is made before the page is stored. If that fails the slot stays null and
    // the count is unchanged, so the caller still owns the page.
    const int key = AddChildDialog(pageAreaId, pageTemplateId);
    if (!GEN_CHECK(key > 0))
        return false;
    childKeys[static_cast<std::size_t>(pageCount)] = key;
    pages[static_cast<std::size_t>(pageCount)] = page;
    ++pageCount;
    return true;
}

int VaskoPropertySheet::GetCurTab()
{
    if (!GEN_CHECK(tabControlId != 0))
        return -1;
    return static_cast<int>(SendToTabs(framework::TabStrip::kGetCurrent, 0, 0));
}

bool VaskoPropertySheet::SetCurTab(int index)
{
    if (!GEN_CHECK(index >= 0 && index < pageCount) || !GEN_CHECK(tabControlId != 0))
        return false;
    return SendToTabs(framework::TabStrip::kSelect, static_cast<win::WPARAM>(index), 0) != 0;
}

void VaskoPropertySheet::ShowCurrentPage()
{
    const int index = GetCurTab();
    if (!GEN_CHECK(pageAreaId != 0) || !GEN_CHECK(index >= 0 && index < pageCount))
        return;
    // Remembered at every showing, not at closing, so a cancelled sheet also reopens on the page
    // it left.
    RememberedPages()[sheetTemplateId] = index;
    ShowChildDialog(pageAreaId, childKeys[static_cast<std::size_t>(index)]);
}

VaskoPropertyPage* VaskoPropertySheet::CurrentPage()
{
    const int index = tabControlId != 0 ? GetCurTab() : -1;
    if (!GEN_CHECK(index >= 0 && index < pageCount))
        return nullptr;
    return pages[static_cast<std::size_t>(index)];
}

void VaskoPropertySheet::DisableTab(int index)
{
    if (!GEN_CHECK(index >= 0 && index < pageCount) || !GEN_CHECK(tabControlId != 0))
        return;
    SendToTabs(framework::TabStrip::kEnable, static_cast<win::WPARAM>(index), 0);
    // A remembered page that is now disabled would be opened by the next OnInit, so the memory
    // falls back to the first page.
    if (RememberedPage(sheetTemplateId) == index)
        RememberedPages()[sheetTemplateId] = 0;
}

void VaskoPropertySheet::EnableTab(int index)
{
    if (!GEN_CHECK(index >= 0 && index < pageCount) || !GEN_CHECK(tabControlId != 0))
        return;
    SendToTabs(framework::TabStrip::kEnable, static_cast<win::WPARAM>(index), 1);
}

bool VaskoPropertySheet::IsTabEnabled(int index)
{
    if (!GEN_CHECK(index >= 0 && index < pageCount) || !GEN_CHECK(tabControlId != 0))
        return false;
    return SendToTabs(framework::TabStrip::kIsEnabled, static_cast<win::WPARAM>(index), 0) == 1;
}

// AddPage puts no tab on the strip. Texts have to be appended once per page and in the same order,
// or tab and page indexes drift apart.
void VaskoPropertySheet::AddTabText(const std::string& text)
{
    if (!GEN_CHECK(tabControlId != 0))
        return;
    SendToTabs(framework::TabStrip::kAppend, static_cast<win::WPARAM>(-1), reinterpret_cast<win::LPARAM>(text.c_str()));
}

void VaskoPropertySheet::HandleKey(int virtualKey, int repeatCount, int flags)
{
    if (VaskoPropertyPage* page = CurrentPage())
        page->HandleKeyDown(KeyEvent(virtualKey, repeatCount, flags));
}

bool VaskoPropertySheet::OnInit()
{
    int index = RememberedPage(sheetTemplateId);
    // The remembered index can come from a sheet with more pages: 4 remembered with 3 pages now
    // opens page 0. Without any page SetCurTab refuses and the dialog's start fails.
    if (index < 0 || index >= pageCount)
        index = 0;
    if (!GEN_CHECK(SetCurTab(index)))
        return false;
    ShowCurrentPage();
    return true;
}

// Stops at the first refusal, but the pages before it have already handled the command. For OK
// that means applied values, which is why OnControl asks AllPagesCanApply first.
bool VaskoPropertySheet::AllPagesAgree(int controlId, int code, LPARAM extra)
{
    for (int i = 0; i < pageCount; ++i) {
        VaskoPropertyPage* page = pages[static_cast<std::size_t>(i)];
        if (!GEN_CHECK(page != nullptr))
            continue;
        if (!page->OnCommand(controlId, code, extra))
            return false;
    }
    return true;
}

bool VaskoPropertySheet::AllPagesCanApply()
{
    for (int i = 0; i < pageCount; ++i) {
        VaskoPropertyPage* page = pages[static_cast<std::size_t>(i)];
        if (!page || page->CanApply())
            continue;
        // Switches only when the refusing page is not already in front, which spares that page a
        // needless new showing.
        if (GetCurTab() != i && SetCurTab(i))
            ShowCurrentPage();
        return false;
    }
    return true;
}

bool VaskoPropertySheet::OnControl(int controlId, int code, LPARAM extra)
{
    if (controlId == win::IDOK) {
        VaskoPropertyPage* page = CurrentPage();
        if (!page)
            return true;
        // The order matters: OnValidate brings the shown page's controls into its fields, then
        // CanApply judges the kept values of all pages, and only then do pages apply. Any refusal
        // leaves the dialog open.
        if (page->OnValidate() && AllPagesCanApply() && AllPagesAgree(win::IDOK, code, extra))
            EndDialog(1);
        return true;
    }
    if (controlId == win::IDCANCEL) {
        VaskoPropertyPage* page = CurrentPage();
        if (!page)
            return true;
        // The shown page alone first gets id 0 with code 1, and its answer is ignored. Only a
        // refusal of IDCANCEL itself keeps the sheet open.
        page->OnCommand(0, 1, 0);
        if (AllPagesAgree(win::IDCANCEL, code, extra))
            EndDialog(0);
        return true;
    }
    if (controlId == kTabControlId) {
        // At kChanging the page being left must still be the strip's current tab, since
        // CurrentPage asks the strip; at kChanged the new one is.
        if (code == framework::TabStrip::kChanged) {
            ShowCurrentPage();
        } else if (code == framework::TabStrip::kChanging) {
            // Leaving a page cannot be refused: the page only keeps its values.
            if (VaskoPropertyPage* page = CurrentPage())
                page->OnValidate();
        }
        return true;
    }
    if (controlId == kPageAreaId) {
        if (code == 1) {
            if (VaskoPropertyPage* page = CurrentPage())
                page->OnInitPage();
        }
        return true;
    }
    VaskoPropertyPage* page = CurrentPage();
    if (!page)
        return true;
    return page->OnCommand(controlId, code, extra);
}

bool VaskoPropertySheet::HandlePaint()
{
    // Tested here because CurrentPage treats a sheet without tabs as a failed check, while a paint
    // may simply find nothing to draw.
    VaskoPropertyPage* page = tabControlId != 0 && GetWindow() ? CurrentPage() : nullptr;
    return page ? page->HandlePaint() : false;
}

bool VaskoPropertySheet::HandleVScroll(int code, int position, QWidget* scrollBar)
{
    VaskoPropertyPage* page = CurrentPage();
    return page ? page->HandleVScroll(code, position, scrollBar) : false;
}

bool VaskoPropertySheet::HandleHScroll(int code, int position, QWidget* scrollBar)
{
    VaskoPropertyPage* page = CurrentPage();
    return page ? page->HandleHScroll(code, position, scrollBar) : false;
}
