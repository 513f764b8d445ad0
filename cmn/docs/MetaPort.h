#pragma once

#include "cmn/framework/APort.h"
#include "gen/GenRect.h"
#include "platform/EnhMetafile.h"
#include "platform/WinMetafile.h"

#include <cstdint>
#include <memory>

// Where a recorded picture goes on the clipboard: the program's clipboard store keeps
// an enhanced metafile handed over as its owner data, or builds the picture header
// (mapping mode 8, width, height, handle) of a Windows metafile.
class MetafileClipboard {
public:
    virtual ~MetafileClipboard() = default;
    virtual bool SetEnhMetafile(std::uint32_t enhMetafile) = 0;
    virtual bool SetMetafilePicture(std::uint32_t metafile, int xExt, int yExt) = 0;
};

// A drawing port whose drawing is recorded into a picture instead of a window: an
// enhanced metafile, or in its second mode a Windows metafile. The enhanced picture
// carries the description "Tirvo Technologies, Inc." with "<height> <width>" of the
// recorded area in application units, so a picture made here returns to the design at
// the size of the area it was made from.
//
// The caller's protocol: construct, set `extent`, copy the current port's mapping into
// this one and make it current, BeginDraw, SetPictureRect, let the objects draw,
// EndDraw, take the recording, make the previous port current again.
class MetaPort : public APort {
public:
    static constexpr int kResolutionFactor = 30;
    static constexpr int kLargestExtent = 32767;
    static constexpr int kUnitsPerInch = 1000;
    static constexpr std::size_t kWritePiece = 64000;
    static constexpr std::size_t kDescriptionSize = 78;

    explicit MetaPort(bool enhancedMode);
    ~MetaPort() override;

    bool BeginDraw() override;
    void EndDraw() override;
    // The screen's resolution; 0 and false without one.
    bool GetDpiX(int* out) override;
    bool GetDpiY(int* out) override;
    bool IsMetafile() const override { return true; }
    bool IsMetaPort() const { return true; }

    // Maps the area onto the recording, at up to thirty times the device resolution of
    // the mapping copied in and at most 32767 units each way. False for an area that
    // has no width or no height on the device: no picture can be made of it.
    bool SetPictureRect(const GenRect& area);
    // Hands the recording to the clipboard store and forgets it.
    bool CopyToClipboard(MetafileClipboard* store);
    // The enhanced recording as a file, or the Windows recording as a placeable file
    // (box: the picture rectangle, 1000 units per inch).
    bool SaveToFile(const char* path);

    std::shared_ptr<const platform::WinMetafile> windowsMetafile;
    std::shared_ptr<const platform::EnhMetafile> enhancedMetafile;
    int deviceWidth = 0;
    int deviceHeight = 0;
    platform::DcRect pictureRect;
    bool enhanced;
    GenRect extent;

private:
    class RecordingWindow : public PortWindow {
    public:
        explicit RecordingWindow(MetaPort& port) : m_port(port) {}
        platform::Dc* GetDc() override;
        bool ReleaseDc(platform::Dc*) override { return true; }

    private:
        MetaPort& m_port;
    };

    // The description of the recorded area: two NUL-ended strings and a further NUL.
    static std::string Description(const GenRect& area);

    RecordingWindow recordingWindow;
    std::unique_ptr<platform::EmfRecordingDc> enhancedRecorder;
    std::unique_ptr<platform::WmfRecordingDc> windowsRecorder;
};
