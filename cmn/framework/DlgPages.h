#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class ADialog;

// Page sets: pages whose controls come from dialog templates and live in one dialog
// window, inside the rectangle of a placeholder control. A page's controls are made when
// it is first shown; the dialog hears WM_COMMAND(command id, 1, key) when they were made
// and when the page is shown, and WM_COMMAND(command id, 2, key) before they are destroyed.
struct DlgPageEntry {
    int key = 0;
    unsigned templateId = 0;
    int flags = 0;
    bool hasControls = false;
    // Guarded: the controls die with the dialog's window, which may go before the set.
    std::vector<QPointer<QWidget>> controls;
};

struct DlgPageSet {
    int commandId = 0;
    ADialog* dialog = nullptr;
    int frameControlId = 0;
    int flags = 0;
    std::vector<DlgPageEntry> pages;
    // Index of the page shown; -1 for none.
    int current = -1;
    int keepCount = 0;
    int keepThreshold = 0;
};

// Page flags: 1 the page's controls may be destroyed while it is hidden; 2 its controls
// are made at once (hidden).
constexpr int kDlgPageDiscardable = 1;
constexpr int kDlgPageCreateNow = 2;

// False when the set or the dialog is null, or the dialog's window lacks the frame
// control. A dialog may set up its page sets before its window exists.
bool DlgPagesInit(DlgPageSet* set, int commandId, ADialog* dialog, int frameControlId, int flags);
// The new page count; 0 when the set or the template id is missing, the template cannot
// be found, or (with kDlgPageCreateNow) its controls cannot be made, which they are, with
// notification 1, before the page is added.
int DlgPagesAdd(DlgPageSet* set, unsigned templateId, int key, int flags);
// Shows the page `key`; false when no page has that key.
bool DlgPagesSelect(DlgPageSet* set, int key);
// At most `keepCount` pages keep their controls once more than `threshold` have them;
// trims at once. 1, or 0 for a null set.
int DlgPagesSetCacheLimit(DlgPageSet* set, int keepCount, int threshold);
// Removes the page `key` with its controls; the new count, -1 for a null set or an
// unknown key. Removing the current page leaves none current.
int DlgPagesRemove(DlgPageSet* set, int key);
// Destroys every page's controls and forgets the pages.
void DlgPagesFree(DlgPageSet* set);
// The key of the page shown (-1 when none or for a null set), the page count (-1 for a
// null set) and the page table (null for a null set or no pages).
int DlgPagesGetCurrent(const DlgPageSet* set);
int DlgPagesGetCount(const DlgPageSet* set);
DlgPageEntry* DlgPagesGetEntries(DlgPageSet* set);
