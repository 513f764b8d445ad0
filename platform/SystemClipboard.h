#pragma once

#include "platform/GlobalMemory.h"
#include "platform/Window.h"

#include <cstdint>


// The desktop clipboard in the shape the program trades with it: numbered formats,
// opened by one window at a time around each exchange, data handed over as memory
// blocks. Formats registered by name travel through Qt's clipboard under the MIME type
// "application/x-tirvo-" followed by the name's letters and digits (other characters
// become '-'); the picture formats have no desktop counterpart here and stay inside the
// program until the clipboard is emptied. Needs a Qt GUI application.
namespace platform {

using ClipboardFormat = std::uint32_t;

// A METAFILEPICT block: mapping mode, x extent, y extent, metafile handle (int32 each).
inline constexpr ClipboardFormat kMetafilePictFormat = 3;
// An enhanced metafile, named by its handle.
inline constexpr ClipboardFormat kEnhMetafileFormat = 14;

// The same number for the same name for the program's run; registered numbers start at
// 0xC000. 0 for an empty or missing name.
ClipboardFormat RegisterClipboardFormat(const char* name);

// False when `owner` is null or another window has the clipboard open.
bool OpenClipboard(WindowHandle owner);
bool CloseClipboard();
// Clears the clipboard and takes `owner`'s ownership; the clipboard must be open.
bool EmptyClipboard();
bool IsClipboardFormatAvailable(ClipboardFormat format);
// A block with the format's data, valid until the clipboard is closed; 0 when absent.
// For kEnhMetafileFormat the metafile handle itself (platform/EnhMetafile.h), which the
// clipboard keeps; one made from another program's "image/x-emf" bytes lasts until the
// clipboard is closed.
GlobalHandle GetClipboardData(ClipboardFormat format);
// Hands `data` over to the clipboard, which owns it from then on (also on failure);
// for kEnhMetafileFormat `data` is a metafile handle, whose bytes also go to the desktop
// as "image/x-emf". The clipboard must be open.
bool SetClipboardData(ClipboardFormat format, GlobalHandle data);

}  // namespace platform
