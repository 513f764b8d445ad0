// Puts the input on the clipboard in the program's design-data format, as another
// program could, and reads it back record by record as pasting does.
#include "cmn/document/Clipboard.h"
#include "fuzz/FuzzSupport.h"
#include "platform/GlobalMemory.h"
#include "platform/QtWindow.h"
#include "platform/SystemClipboard.h"

#include <QApplication>
#include <QWidget>

#include <cstring>

namespace {

QWidget* MainWindow()
{
    // QApplication keeps references to argc and argv, so these are static as well. The application
    // must be constructed before the first widget.
    static int argc = 1;
    static char name[] = "fuzz_clipboard_blocks";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static QWidget window;
    return &window;
}

bool Publish(QWidget* owner, platform::ClipboardFormat format, const std::uint8_t* data, std::size_t size)
{
    const platform::GlobalHandle handle = platform::GlobalAlloc(size);
    std::uint8_t* bytes = platform::GlobalLock(handle);
    if (!bytes) {
        // The clipboard has not been given the block yet, so it is still this function's to free.
        platform::GlobalFree(handle);
        return false;
    }
    std::memcpy(bytes, data, size);
    platform::GlobalUnlock(handle);
    if (!platform::OpenClipboard(platform::HandleOf(owner)))
        return false;
    platform::EmptyClipboard();
    const bool set = platform::SetClipboardData(format, handle);
    platform::CloseClipboard();
    return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    platform::SetMainWindow(platform::HandleOf(MainWindow()));
    static Clipboard store;
    static const bool registered = store.RegisterFormat(Clipboard::kStringClipboardFormatName);
    // The order of the tests matters: the format is registered before Format() is passed on, and
    // an empty input stops before Publish allocates or copies.
    if (!registered || size == 0 || !Publish(MainWindow(), store.Format(), data, size))
        return 0;
    if (!store.Open(nullptr, FileObj::kRead))
        return 0;
    char text[300];
    int number = 0;
    while (store.ReadRecord(FileObj::kAnyRecord)) {
        // Takes the record as pairs of a number and a string until either read fails, then the
        // outer loop moves on to the next record. A string result of 0 still counts as read; only
        // a negative one ends the pairs.
        while (store.ReadLong(&number) && store.ReadString(text, sizeof text) >= 0) {
        }
    }
    store.Close();
    return 0;
}
