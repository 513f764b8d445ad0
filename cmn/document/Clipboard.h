#pragma once

#include "cmn/core/FileObj.h"
#include "cmn/docs/MetaPort.h"
#include "cmn/tools/TransferDesign.h"
#include "platform/SystemClipboard.h"

#include <cstdint>
#include <functional>

// The record store on the clipboard: design records travel in the program's own
// clipboard format as whole record-file blocks (blockSize bytes each, end byte and zero
// tail included), held in one memory block that grows by kGrowth bytes, so the data is
// a multiple of the block size plus free space at its end. A writer opens with mode 2,
// writes records and closes, which publishes the data together with any picture handed
// over meanwhile; a reader opens with mode 1, reads records and closes. The main window
// (platform::GetMainWindow) opens the clipboard for the program.
class Clipboard : public FileObj, public MetafileClipboard, public tools::TransferClipboard {
public:
    static constexpr int kBlockBytes = 4096;
    static constexpr int kGrowth = 0x4000;
    static constexpr int kNameCapacity = 80;
    static constexpr int kRetryMilliseconds = 500;
    static constexpr int kOpenAttempts = 120;
    // METAFILEPICT: int32 mapping mode, x extent, y extent, metafile handle.
    static constexpr int kMetafilePictSize = 16;
    static constexpr int kAnisotropicMapping = 8;
    static constexpr int kStringClipboardFormatName = 2173;
    static constexpr int kMessageOutOfMemory = 5139;

    Clipboard() = default;
    ~Clipboard() override;

    // Registers the format named by the string-table text and makes the buffers.
    bool RegisterFormat(int formatNameStringId);
    // Whether the program's format is on the clipboard; false while someone else holds
    // the clipboard open.
    bool HasData() override;
    bool IsFormatAvailable(platform::ClipboardFormat format);

    bool ReadBlock() override;
    bool WriteBlock() override;
    // `reserved` must be null. Mode 1 reads the clipboard's data, mode 2 starts new data;
    // mode 3 is accepted but holds no data.
    bool Open(const char* reserved, int mode) override;
    // After writing, publishes the data, waiting up to a minute for a busy clipboard;
    // data that cannot be published is dropped. Always leaves the store closed.
    bool Close() override;

    // The picture to publish with the next data, as a METAFILEPICT of `metafile`.
    bool SetMetafilePicture(std::uint32_t metafile, int xExt, int yExt) override;
    bool SetEnhMetafile(std::uint32_t enhMetafile) override;

    platform::ClipboardFormat Format() const { return format; }
    // How the store waits between attempts to open a busy clipboard.
    void SetSleep(std::function<void(unsigned milliseconds)> wait) { sleep = std::move(wait); }

private:
    bool Grow();
    bool OpenForReading();
    bool OpenForWriting();
    void Publish();
    void Reset();

    platform::GlobalHandle dataHandle = 0;
    std::uint8_t* data = nullptr;
    std::int32_t offset = -1;
    std::int32_t dataSize = 0;
    platform::ClipboardFormat format = 0;
    platform::GlobalHandle metafilePicture = 0;
    std::uint32_t enhMetafile = 0;
    std::function<void(unsigned milliseconds)> sleep;
};
