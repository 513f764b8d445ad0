#pragma once

#include "cmn/framework/APort.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/EditHandles.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "platform/RecordingDc.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The stand-ins of the placed-picture tests: a design with a workspace, one layer and
// the handle list, the display's colours, a view that notes its repaints, and a port on
// a recording context (world 0..100000 onto device 0..1000, y up).
namespace metafiletest {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first whatever the host's byte order, so 88 becomes the bytes 0x58, 0, 0, 0.
inline Bytes Words32(std::initializer_list<std::uint32_t> words)
{
    Bytes out;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return out;
}

inline Bytes Words16(std::initializer_list<std::uint16_t> words)
{
    Bytes out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An enhanced metafile typed field by field: an 88-byte header (frame in 0.01 mm, a
// reference of 4 pixels per millimetre, no description) followed by `body` and the
// end-of-file record.
inline Bytes Emf(const Bytes& body, std::int32_t frameRight, std::int32_t frameBottom, std::int32_t frameLeft = 0,
                 std::int32_t frameTop = 0, std::uint32_t records = 0)
{
    // The 22 words of the header make 88 bytes and the 5 of the end record 20, so an empty body
    // gives a total of 108. The body is expected to hold whole records, as its length goes into
    // the total unchecked. The record count is written just as passed and is not derived from the
    // body.
    const std::uint32_t total = static_cast<std::uint32_t>(88 + body.size() + 20);
    return Join({Words32({1, 88, 0, 0, 10, 10, static_cast<std::uint32_t>(frameLeft),
                          static_cast<std::uint32_t>(frameTop), static_cast<std::uint32_t>(frameRight),
                          static_cast<std::uint32_t>(frameBottom), 0x464D4520, 0x10000, total, records, 4, 0, 0, 0,
                          1000, 1000, 250, 250}),
                 body, Words32({14, 20, 0, 16, 20})});
}

// The same with a description of UTF-16 characters after a 88-byte header.
inline Bytes EmfWithDescription(const std::string& description, const Bytes& body)
{
    Bytes text;
    for (char c : description) {
        // Each character is widened with a zero high byte, which gives valid UTF-16 for plain
        // ASCII text.
        text.push_back(static_cast<std::uint8_t>(c));
        text.push_back(0);
    }
    // Records have to end on a four-byte boundary. A description of 39 characters takes 78 bytes
    // and is padded to 80, so the header record is 168 bytes long, while its character count stays
    // 39 without the padding.
    while (text.size() % 4)
        text.push_back(0);
    const std::uint32_t header = static_cast<std::uint32_t>(88 + text.size());
    const std::uint32_t total = static_cast<std::uint32_t>(header + body.size() + 20);
    return Join({Words32({1, header, 0, 0, 10, 10, 0, 0, 100, 100, 0x464D4520, 0x10000, total, 0, 4,
                          static_cast<std::uint32_t>(description.size()), 88, 0, 1000, 1000, 250, 250}),
                 text, body, Words32({14, 20, 0, 16, 20})});
}

class Layer1 : public Layer {
public:
    explicit Layer1(int id) : Layer(id, 0) {}
    // Writes an empty name, and touches the buffer only when it has room for the terminator.
    int GetName(char* buffer, int length, int) override
    {
        if (length > 0)
            *buffer = '\0';
        return 0;
    }
    bool Read(FileObj*) override { return false; }
    bool Write(FileObj*) override { return false; }
};

// Owns the one layer it creates and deletes it in the destructor; the list itself holds raw
// pointers.
class Layers : public LayerMgr {
public:
    Layers() : LayerMgr(GenRect(0, 0, 1000000, 1000000))
    {
        layers.push_back(new Layer1(1));
        initialised = true;
    }
    ~Layers() override
    {
        for (Layer* layer : layers)
            delete layer;
    }
    bool IsOctilinearLayer(short) override { return false; }
    int ReservedIdentity(int value) override { return value; }
};

// Gives each role a distinct colour, so a test can tell from the recorded output which lookup was
// used. Layer 1 has its own colour at entry 2 only; other pairs fall back to 0x123456. Palette
// entry 3 gives 0x300.
class Display : public model::DisplayLinks {
public:
    static constexpr std::uint32_t kLayerColour = 0x00AA11;
    static constexpr std::uint32_t kSelectionColour = 0x0000EE;
    std::uint32_t GetBackgroundColor() override { return 0; }
    std::uint32_t GetSelectionColor() override { return kSelectionColour; }
    std::uint32_t GetFixedColor() override { return 0x777777; }
    std::uint32_t PaletteColor(int index) const override { return 0x100 * static_cast<std::uint32_t>(index); }
    std::uint32_t GetLayerColor(int layer, int entry) const override
    {
        return layer == 1 && entry == 2 ? kLayerColour : 0x123456;
    }
    bool UseFixedColor() override { return true; }
    bool ThinLines() override { return false; }
    bool WideStrokes() override { return false; }
};

class View : public model::ViewLinks {
public:
    // Nothing is painted; the call adds one entry to each list.
    void Invalidate(const GenRect& device, bool erase) override
    {
        repaints.push_back(device);
        erased.push_back(erase);
    }
    std::vector<GenRect> repaints;
    std::vector<bool> erased;
};

// Hands out the same context for each request and does not own it, so whoever passes one in keeps
// it alive.
class Window : public PortWindow {
public:
    explicit Window(platform::Dc* context) : dc(context) {}
    platform::Dc* GetDc() override { return dc; }
    bool ReleaseDc(platform::Dc*) override { return true; }
    platform::Dc* dc;
};

// Installs itself as the active design, display, view and current port.
struct Scene {
    explicit Scene(platform::Dc* context = nullptr) : window(context ? context : &recording), port(&window, 0)
    {
        // The design gets pointers to members, so a test can change the workspace or the layers
        // after construction and the design sees it.
        design.layers = &layers;
        design.workspace = &workspace;
        design.editHandles = &handles;
        testsupport::SetActiveDesign(&design);
        model::Active().display = &display;
        model::Active().view = &view;
        const platform::DcRect device{0, 0, 1000, 1000};
        const GenRect world(0, 0, 100000, 100000);
        // World 0 to 100000 on 1000 pixels makes 100 world units per pixel. The mapping is
        // complete before BeginDraw, and the port is made current before the handles are tied to
        // it.
        port.SetMappingValid(true);
        port.SetDeviceRect(&device);
        port.SetWorldWindow(&world, false);
        testsupport::SetActivePort(&port);
        handles.port.Reset(&port);
        port.BeginDraw();
    }
    ~Scene()
    {
        // Drawing ends while the port is still current; then the global pointers are cleared,
        // since they would outlast the members they point to.
        port.EndDraw();
        testsupport::SetActivePort(nullptr);
        model::Active().display = nullptr;
        model::Active().view = nullptr;
        testsupport::SetActiveDesign(nullptr);
    }
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : recording.Log())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    // Members are built in the order declared: window takes the address of recording, and port
    // that of window, so each must stand after the one it uses.
    platform::RecordingDc recording{1000, 1000};
    Layers layers;
    GenRect workspace{0, 0, 1000000, 1000000};
    EditHandles handles;
    testsupport::FakeDesign design;
    Display display;
    View view;
    Window window;
    APort port;
};

}  // namespace metafiletest
