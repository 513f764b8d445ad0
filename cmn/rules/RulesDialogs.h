#pragma once

#include "platform/Window.h"

#include <string>
#include <vector>

class AttrMgr;

namespace rules {

// The editing dialogs the rules pages and the net layer attributes dialog open, which
// live with the editing tools above the rules: selecting rows by attribute and the net
// class and class-to-class dialogs. The application installs the tools' runner; while
// none is installed the pages report it and do nothing.
class RulesDialogs {
public:
    // One row of the caller's list: its name and its attributes (the caller's).
    struct AttrSource {
        std::string name;
        AttrMgr* attributes = nullptr;
    };

    virtual ~RulesDialogs() = default;

    // The select-by-attribute dialog over the rows. On OK (answer true) `result` holds
    // the names of the matching rows and `replace` whether they replace the current
    // selection. A row the dialog refuses ends the command before the dialog is shown
    // (answer false).
    virtual bool SelectByAttribute(const std::vector<AttrSource>& sources, platform::WindowHandle parent,
                                   std::vector<std::string>* result, bool* replace) = 0;
    // The net class dialog (template 249, with its select button) and the
    // class-to-class dialog (template 208), modal, without a parent; their answers.
    virtual int RunNetClassDialog() = 0;
    virtual int RunClassToClassDialog() = 0;

    static RulesDialogs* Get() { return s_installed; }
    // Installs `dialogs` (null: none); answers the one it replaces.
    static RulesDialogs* Install(RulesDialogs* dialogs)
    {
        RulesDialogs* previous = s_installed;
        s_installed = dialogs;
        return previous;
    }

protected:
    RulesDialogs() = default;
    RulesDialogs(const RulesDialogs&) = default;
    RulesDialogs& operator=(const RulesDialogs&) = default;

private:
    static inline RulesDialogs* s_installed = nullptr;
};

}  // namespace rules
