/*
 * Carries a record store's blocks to and from the system clipboard. A read opens the clipboard and
 * keeps it open until Close, copying out of the clipboard's own memory one block at a time. A
 * write gathers blocks in a memory block of the store's own and opens the clipboard only in Close,
 * through Publish. The handle, its locked address, its size and the offset form one state: opening
 * sets it, Grow may move it, Reset clears it. RegisterFormat has to run before Open, since it
 * makes the block buffer and the format number.
 */
#include "cmn/document/Clipboard.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "gen/GenAssert.h"
#include "platform/LittleEndian.h"
#include "platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

platform::WindowHandle MainFrame()
{
    return platform::GetMainWindow();
}

// Answers whether `format` is on the clipboard, opening it for `owner` around the query.
bool FormatOnClipboard(platform::WindowHandle owner, platform::ClipboardFormat format)
{
    if (!platform::OpenClipboard(owner))
        return false;
    // The answer is kept in a local because the clipboard has to be closed again before returning;
    // left open, it would be blocked for other programs.
    const bool available = platform::IsClipboardFormatAvailable(format);
    platform::CloseClipboard();
    return available;
}

}  // namespace

Clipboard::~Clipboard()
{
    // A store opened in mode 3 has a mode but no handle, so both are tested. A store still open
    // for writing publishes its data here.
    if (dataHandle || openMode != kClosed)
        Close();
    GEN_CHECK(!dataHandle);
    // Non-zero only for a picture that was never published: Publish clears the member once the
    // clipboard has taken the handle over.
    platform::GlobalFree(metafilePicture);
    if (tools::TransferClipboard::Get() == this)
        tools::TransferClipboard::Set(nullptr);
}

bool Clipboard::RegisterFormat(int formatNameStringId)
{
    char name[kNameCapacity] = {};
    if (GEN_CHECK(LoadResourceString(formatNameStringId, name, sizeof name))) {
        // Windows gives the same number to every program that registers the same name, so two
        // running copies understand each other's data.
        format = platform::RegisterClipboardFormat(name);
        GEN_CHECK(format != 0);
    }
    if (!AllocateBuffers(kBlockBytes, kBlockBytes))
        return false;
    // The store of the program's format is the one the select tool asks for design data.
    tools::TransferClipboard::Set(this);
    return true;
}

bool Clipboard::HasData()
{
    const platform::WindowHandle owner = MainFrame();
    GEN_CHECK(owner);
    GEN_CHECK(format != 0);
    return FormatOnClipboard(owner, format);
}

bool Clipboard::IsFormatAvailable(platform::ClipboardFormat wanted)
{
    const platform::WindowHandle owner = MainFrame();
    GEN_CHECK(owner);
    return FormatOnClipboard(owner, wanted);
}

bool Clipboard::Open(const char* reserved, int mode)
{
    // Opening again over a live handle would lose the only reference to it, so this case is
    // refused and not merely reported.
    if (!GEN_CHECK(!dataHandle))
        return false;
    GEN_CHECK(!reserved);
    GEN_CHECK(blockBuffer);
    GEN_CHECK(openMode == kClosed);
    bool opened = false;
    switch (mode) {
    case kRead:
        opened = OpenForReading();
        break;
    case kWrite:
        opened = OpenForWriting();
        break;
    case kReadWrite:
        // Accepted, but no data comes with it: every block read or write fails.
        GEN_FAIL();
        opened = true;
        break;
    default:
        GEN_FAIL();
        break;
    }
    if (!opened)
        return false;
    // Minus one means that the buffer holds no block yet; WriteBlock takes zero or less as nothing
    // to write.
    blockPosition = -1;
    openMode = mode;
    return true;
}

bool Clipboard::OpenForReading()
{
    const platform::WindowHandle owner = MainFrame();
    GEN_CHECK(owner);
    if (!platform::OpenClipboard(owner))
        return false;
    // The handle stays the clipboard's property and is good only while the clipboard is open.
    // Success therefore leaves the clipboard open for Close to release, while a failed lock must
    // close it here.
    const platform::GlobalHandle handle = platform::GetClipboardData(format);
    std::uint8_t* bytes = platform::GlobalLock(handle);
    if (!bytes) {
        platform::CloseClipboard();
        return false;
    }
    dataHandle = handle;
    data = bytes;
    dataSize = static_cast<std::int32_t>(platform::GlobalSize(handle));
    offset = 0;
    return true;
}

bool Clipboard::OpenForWriting()
{
    const platform::GlobalHandle handle = platform::GlobalAlloc(kGrowth);
    std::uint8_t* bytes = platform::GlobalLock(handle);
    if (!bytes) {
        platform::GlobalFree(handle);
        return false;
    }
    dataHandle = handle;
    data = bytes;
    dataSize = static_cast<std::int32_t>(platform::GlobalSize(handle));
    offset = 0;
    return true;
}

bool Clipboard::ReadBlock()
{
    if (!GEN_CHECK(blockBuffer) || !GEN_CHECK(data))
        return false;
    if (offset >= dataSize)
        return false;
    // With 4096-byte blocks, 10000 bytes of data come out as 4096, 4096 and 1808. The last copy
    // leaves the end byte at index 1808 and 2287 zeros after it.
    const int n = std::min<int>(blockSize, dataSize - offset);
    std::memcpy(blockBuffer, data + offset, static_cast<std::size_t>(n));
    // Data that ends inside a block ends that block: nothing of the block read before
    // may show through after it.
    if (n < blockSize) {
        blockBuffer[n] = kEndOfBlock;
        std::memset(blockBuffer + n + 1, 0, static_cast<std::size_t>(blockSize - n - 1));
    }
    offset += n;
    blockPosition = 0;
    return true;
}

bool Clipboard::WriteBlock()
{
    if (!GEN_CHECK(blockBuffer) || !GEN_CHECK(data))
        return false;
    if (blockPosition <= 0)
        return true;
    EndBlock();
    // An exact fit also grows, so some space stays free behind the last block. With 16384 bytes
    // and 4096-byte blocks, the fourth block finds 4096 left and triggers the growth before it is
    // copied.
    if (dataSize - offset <= blockSize && !Grow())
        return false;
    std::memcpy(data + offset, blockBuffer, static_cast<std::size_t>(blockSize));
    offset += blockSize;
    StartFreshBlock();
    return true;
}

// Enlarges the memory in place if it can, and otherwise copies it to a new block. Both the handle
// and the address may change, so no pointer into the old data may be kept across a call.
bool Clipboard::Grow()
{
    const std::size_t larger = static_cast<std::size_t>(dataSize) + kGrowth;
    platform::GlobalUnlock(dataHandle);
    if (!platform::GlobalReAlloc(dataHandle, larger)) {
        const platform::GlobalHandle moved = platform::GlobalAlloc(larger);
        std::uint8_t* bytes = platform::GlobalLock(moved);
        if (!bytes) {
            platform::GlobalFree(moved);
            // The old block is locked again, so the blocks written so far stay usable after the
            // failure.
            data = platform::GlobalLock(dataHandle);
            ErrorBox(kButtonsOk, kMessageOutOfMemory, MainFrame());
            return false;
        }
        std::memcpy(bytes, platform::GlobalLock(dataHandle), static_cast<std::size_t>(dataSize));
        platform::GlobalFree(dataHandle);
        dataHandle = moved;
    }
    data = platform::GlobalLock(dataHandle);
    dataSize = static_cast<std::int32_t>(platform::GlobalSize(dataHandle));
    return true;
}

// The result tells whether there was data to close, not whether Publish got it onto the clipboard.
bool Clipboard::Close()
{
    if (!dataHandle || !data) {
        GEN_FAIL();
        GEN_CHECK(openMode == kClosed);
        // A store opened without data (mode 3) ends here too; it must not stay open.
        openMode = kClosed;
        return false;
    }
    switch (openMode) {
    case kRead:
        platform::GlobalUnlock(dataHandle);
        platform::CloseClipboard();
        break;
    case kWrite:
        // Flushes the last, partly filled block. This has to come before the unlock because it
        // copies through the locked address.
        WriteBlock();
        platform::GlobalUnlock(dataHandle);
        Publish();
        break;
    default:
        GEN_FAIL();
        break;
    }
    Reset();
    GEN_CHECK(blockBuffer);
    return true;
}

void Clipboard::Publish()
{
    const platform::WindowHandle owner = MainFrame();
    bool opened = false;
    if (GEN_CHECK(owner)) {
        // 120 attempts with 500 ms after each failure make 60 seconds, during which the calling
        // thread is held up.
        for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
            opened = platform::OpenClipboard(owner);
            if (!opened)
                sleep ? sleep(kRetryMilliseconds) : std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMilliseconds));
        }
        GEN_CHECK(opened);
    }
    if (!opened) {
        // The handle still belongs to the store here, so it is freed. Pictures stay behind for the
        // next Publish.
        platform::GlobalFree(dataHandle);
        return;
    }
    // Emptying makes the main window the clipboard's owner and has to precede the new data. Each
    // handle set afterwards belongs to the system and must not be freed here.
    platform::EmptyClipboard();
    GEN_CHECK(format != 0);
    platform::SetClipboardData(format, dataHandle);
    if (metafilePicture) {
        platform::SetClipboardData(platform::kMetafilePictFormat, metafilePicture);
        metafilePicture = 0;
    }
    if (enhMetafile) {
        platform::SetClipboardData(platform::kEnhMetafileFormat, enhMetafile);
        enhMetafile = 0;
    }
    platform::CloseClipboard();
}

// Forgets the handle without freeing it; by now it has been published, freed or left to the
// clipboard.
void Clipboard::Reset()
{
    dataHandle = 0;
    data = nullptr;
    offset = -1;
    dataSize = 0;
    blockPosition = 0;
    openMode = kClosed;
}

bool Clipboard::SetMetafilePicture(std::uint32_t metafile, int xExt, int yExt)
{
    GEN_CHECK(metafile);
    GEN_CHECK(dataHandle);
    GEN_CHECK(!metafilePicture);
    const platform::GlobalHandle picture = platform::GlobalAlloc(kMetafilePictSize);
    std::uint8_t* bytes = platform::GlobalLock(picture);
    if (!GEN_CHECK(picture) || !GEN_CHECK(bytes)) {
        // Without memory, a picture set earlier stays in place and the result is still true.
        platform::GlobalFree(picture);
        return true;
    }
    platform::WriteLE32(bytes, kAnisotropicMapping);
    platform::WriteLE32(bytes + 4, static_cast<std::uint32_t>(xExt));
    platform::WriteLE32(bytes + 8, static_cast<std::uint32_t>(yExt));
    platform::WriteLE32(bytes + 12, metafile);
    platform::GlobalUnlock(picture);
    // The earlier picture goes only after its successor is complete.
    platform::GlobalFree(metafilePicture);
    metafilePicture = picture;
    return true;
}

bool Clipboard::SetEnhMetafile(std::uint32_t metafile)
{
    // Zero stands for no enhanced picture, and Publish then leaves that format out.
    enhMetafile = metafile;
    return true;
}
