// Reads the input as a stroke-font file: the first byte picks a single-byte face or the
// double-byte face "KANJI", the rest is the file. A font that loads is measured and drawn
// with every single-byte code and a few double-byte characters, and each double-byte
// glyph with strokes is read.
#include "cmn/docs/FontData.h"
#include "cmn/docs/FontFndr.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/V3FntMgr.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/model/objects/DrawPort.h"
#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <string>

namespace {

// A port with a plain scale, which takes the polylines and drops them.
class CountingPort : public model::DrawPort {
public:
    CountingPort() { BeginDraw(); }
    using model::DrawPort::WorldToDevice;
    void Message(int) override {}
    bool WorldToDevice(GenPoint* point) override
    {
        point->Set(point->x / 10, 1000 - point->y / 10);
        return true;
    }
    bool DeviceToWorld(GenPoint* point) override
    {
        point->Set(point->x * 10, (1000 - point->y) * 10);
        return true;
    }
    bool ScaleLengthToDevice(int* length) override
    {
        *length /= 10;
        return true;
    }
    bool ScaleHeightToDevice(int* length) override
    {
        *length /= 10;
        return true;
    }
    void DrawPolylineRaw(const GenPoint*, int count) override { points += count; }

    long long points = 0;
};

std::string AllCodes()
{
    std::string text;
    for (int code = 1; code < 256; ++code)
        text += static_cast<char>(code == '\n' || code == '\r' ? ' ' : code);
    // Double-byte characters, and a lead byte that ends the text.
    return text + "\n\x88\x9f\x93\xfa\x82\xa0\n\x81";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    const char* face = input.selector & 1 ? "KANJI" : "FUZZ";
    const std::string folder = fuzz::ScratchFolder() + "/fonts";
    std::filesystem::create_directories(folder);
    fuzz::ScratchFile(std::string("fonts/") + face + ".chr", input.data, input.size);

    FontFndr finder(nullptr);
    finder.CheckRequiredFonts(folder.c_str());
    V3FntMgr manager;
    docs::FontServices& services = docs::GetFontServices();
    services.finder = &finder;
    services.manager = &manager;
    services.wideOutlines = input.selector & 2;

    if (manager.Load(face)) {
        if (const FontData* font = manager.GetFontData(face); font && font->doubleByte) {
            FontData::Stroke strokes[FontData::kMaxStrokes];
            for (int index = 0; index < font->GlyphCount(); ++index)
                font->ReadKanjiStrokes(index, strokes, FontData::kMaxStrokes);
        }
        Vasko3Font stroke;
        if (stroke.Define(face, 3, 2540, 10, 400, 0)) {
            const std::string text = AllCodes();
            GenPoint extent;
            if (stroke.MeasureText(text.c_str(), &extent) && extent.x >= 0 && extent.y >= 0) {
                CountingPort port;
                const GenRect box(0, 0, extent.x, extent.y);
                stroke.DrawText(&port, text.c_str(), &box, 0, (input.selector >> 2) * 450 % 3600, input.selector & 0x80,
                                false);
            }
        }
    }
    services.finder = nullptr;
    services.manager = nullptr;
    services.wideOutlines = false;
    return 0;
}
