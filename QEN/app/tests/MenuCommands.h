#pragma once

#include "cmn/framework/APopupMenu.h"

#include <functional>
#include <vector>

namespace qenapptest {

// Calls `visit` for every command a menu offers, its submenus' commands included, in menu
// order; separators and the entries that open a submenu are passed over.
inline void ForEachMenuCommand(const std::vector<APopupMenu::Entry>& entries,
                               const std::function<void(const APopupMenu::Entry&)>& visit)
{
    for (const APopupMenu::Entry& entry : entries) {
        if (entry.popup)
            ForEachMenuCommand(entry.subEntries, visit);
        else if (!entry.separator)
            visit(entry);
    }
}

}  // namespace qenapptest
