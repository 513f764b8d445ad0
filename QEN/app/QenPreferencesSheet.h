#pragma once

#include "cmn/framework/VaskoPropertySheet.h"

class KeybdMgr;

// The preferences: the keyboard-mapping page over the program's key bindings and the
// mouse page, in that order.
class QenPreferencesSheet : public VaskoPropertySheet {
public:
    static constexpr unsigned kTemplateId = 605;

    QenPreferencesSheet(KeybdMgr& keys, platform::WindowHandle parent);

    bool OnInit() override;

private:
    bool AddNamedPage(unsigned pageTemplateId, VaskoPropertyPage* page);

    KeybdMgr& keys;
};
