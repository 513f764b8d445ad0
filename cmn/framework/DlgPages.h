#pragma once

#include "cmn/framework/DlgTemplate.h"

#include <vector>

class ADialog;

// Page sets: pages whose controls come from dialog templates and live in one dialog
// window, placed at the top-left corner of a frame control. A page's controls are made
// when it is added (flag bit 1) or first shown; the dialog hears
// WM_COMMAND(command id, 1, key) when they were made and each time the page is shown,
// and WM_COMMAND(command id, 2, key) before the cache trimming destroys them.
//
// Every function takes a null set as failure.
struct DlgPageEntry {
    // The caller's name of the page; the lParam of the notifications.
    int key = 0;
    // kDlgPageDiscardable, kDlgPageCreateNow.
    int flags = 0;
    // The page's template: module, id, the caller's extra value, the loaded resource and
    // the controls made from it.
    DlgTemplate pageTemplate;
};

struct DlgPageSet {
    int commandId = 0;
    ADialog* dialog = nullptr;
    int frameId = 0;
    // Pages whose controls exist now.
    int created = 0;
    int trigger = 0;
    // Pages whose controls the trimming keeps; 0 never trims.
    int keep = 0;
    // The key of the selected page; -1 when none.
    int current = -1;
    // Kept for the caller, not read here.
    int flags = 0;
    std::vector<DlgPageEntry> entries;
};

// Page flags: 1 the page's controls may be destroyed by the trimming while it is not
// current; 2 its controls are made (hidden) when it is added.
constexpr int kDlgPageDiscardable = 1;
constexpr int kDlgPageCreateNow = 2;

// 1, or 0 when the set or the dialog is null, or the dialog's window lacks the frame
// control. A dialog may set up its page sets before its window exists: the frame is
// looked up when a page's controls are made.
int DlgPagesInit(DlgPageSet* set, int commandId, ADialog* dialog, int frameId, int flags);
// Appends a page of the template `templateId` of `module`, `extra` kept in its template
// record. The new page count; 0 when the set, module or template id is missing, the
// template cannot be loaded, or (with kDlgPageCreateNow) its controls cannot be made,
// which they are, with notification 1, before the page is appended.
int DlgPagesAdd(DlgPageSet* set, const void* module, int templateId, int key, int flags, int extra);
// Hides the current page and shows the page `key`, its controls' texts set again from
// the template. 1 on success, and without doing anything when `key` is current
// already; 0 when no page has the key (the key is current from then on, no page shown)
// or its controls cannot be made.
int DlgPagesSelect(DlgPageSet* set, int key);
// Once more than `trigger` pages have controls, the discardable pages other than the
// current one lose theirs until `keep` have them (keep 0: never). Trims at once; 1.
int DlgPagesSetCacheLimit(DlgPageSet* set, int keep, int trigger);
// Removes the page `key` with its controls; the new count, -1 for an unknown key.
// Removing the current page leaves none current.
int DlgPagesRemove(DlgPageSet* set, int key);
// Releases every page's template and controls and forgets the pages; 1.
int DlgPagesFree(DlgPageSet* set);
// The current key (-1 when none or for a null set), the page count (-1 for a null set)
// and the page table (null for a null set or no pages).
int DlgPagesGetCurrent(const DlgPageSet* set);
int DlgPagesGetCount(const DlgPageSet* set);
DlgPageEntry* DlgPagesGetEntries(DlgPageSet* set);
