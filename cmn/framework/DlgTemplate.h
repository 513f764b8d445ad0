#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ADialog;

// Dialog templates in the platform's binary form (a DLGTEMPLATE header, then one
// DLGITEMTEMPLATE a control, each on a 4-byte boundary), whose controls are made as
// children of a host dialog at a placeholder control and shown or hidden as a page.
//
// The resource library gives each of its dialogs in this form (DialogTemplateBytes). Its
// coordinates are the library's pixels: the host's dialog-unit mapping is one pixel a
// unit. The extended form (DLGTEMPLATEEX) is not read.

namespace resources {
struct DialogTemplate;
}

// One loaded template; the caller's page entry owns it.
struct DlgTemplate {
    // The library the resource is looked up in (the program's); must be set.
    const void* module = nullptr;
    int templateId = 0;
    // The page entry's own value, not used here.
    int extra = 0;
    // The loaded resource: its bytes (empty while not loaded).
    std::vector<std::uint8_t> resource;
    int itemCount = 0;
    // Offset of the first item in the resource.
    std::size_t firstItem = 0;
    // One control per item once they are made; empty before. Guarded: the controls die
    // with the host's window, which may go before the template.
    std::vector<QPointer<QWidget>> controls;
    bool hasControls = false;
    // The dialog the controls were made in.
    ADialog* host = nullptr;
};

// What walking one item gives: its fields, its class and title converted to the ANSI
// code page and cut to the buffers' sizes, and its creation data.
struct DlgItemInfo {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    int id = 0;
    char* className = nullptr;
    int classSize = 0;
    char* text = nullptr;
    int textSize = 0;
    // Null when the item has none.
    const std::uint8_t* creationData = nullptr;
    int creationSize = 0;
};

// Style bits the controls are made from.
inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kWsExClientEdge = 0x200;

// The template's bytes from the module's resources; false when it has no such dialog or
// the bytes are not a plain template.
bool DlgTemplateLoad(DlgTemplate* dlg);
// The same from the template's bytes; false when they are not a plain template (the
// extended form included) or end inside the header.
bool DlgTemplateLoadBytes(DlgTemplate* dlg, std::vector<std::uint8_t> bytes);
// Makes the controls, hidden, at the placeholder's top-left corner plus each item's
// position, as children of the dialog with their ids; false when the dialog has no
// window or no such placeholder, or the template is not loaded (controls made so far
// stay).
bool DlgTemplateCreateControls(DlgTemplate* dlg, ADialog* dialog, int placeholderId);
// Shows the controls (each with its template text again) or hides them; false without
// controls.
bool DlgTemplateShowControls(DlgTemplate* dlg, bool show);
bool DlgTemplateDestroyControls(DlgTemplate* dlg);
// Destroys the controls and forgets the resource; true when there was one.
bool DlgTemplateRelease(DlgTemplate* dlg);
// Walks the item at `item` of the loaded template into `info`; the offset of the next
// item, or 0 when the item runs past the resource's end.
std::size_t DlgTemplateNextItem(const DlgTemplate* dlg, std::size_t item, DlgItemInfo* info);
// Rounds up to a multiple of 4.
std::size_t DlgTemplateAlign(std::size_t offset);
// The extended style a control is made with: the client edge for the exact class names
// "Edit" and "Listbox".
std::uint32_t DlgTemplateCreationExStyle(const char* className, std::uint32_t exStyle);
// Converts a NUL-terminated UTF-16 text into the ANSI code page, cut to size - 1
// characters; null when an argument is null or size is not positive.
char* WideToAnsi(char* out, const char16_t* in, int size);

namespace resources {
// A library dialog in the binary form: DS_SETFONT clear, class and menu none, each
// control's class by atom (0x80 "Button" ... 0x85 "Combobox") or by name, its text as a
// string, no creation data.
std::vector<std::uint8_t> DialogTemplateBytes(const DialogTemplate& dialog);
}  // namespace resources
