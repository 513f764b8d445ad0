/*
 * Supplies the defaults of a page that overrides nothing: scrolls stay unhandled, keys are
 * ignored, and OK and Cancel are agreed to.
 */
#include "cmn/framework/VaskoPropertyPage.h"

VaskoPropertyPage::VaskoPropertyPage(ADialog* host_) : host(host_)
{
    GEN_CHECK(host != nullptr);
}

bool VaskoPropertyPage::HandleVScroll(int, int, QWidget*) { return false; }
bool VaskoPropertyPage::HandleHScroll(int, int, QWidget*) { return false; }
void VaskoPropertyPage::HandleKeyDown(KeyEvent) {}

bool VaskoPropertyPage::OnCommand(int controlId, int, LPARAM)
{
    return controlId == win::IDOK || controlId == win::IDCANCEL;
}
