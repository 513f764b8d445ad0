#pragma once

#include "platform/Dc.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// What the recorders of both metafile formats share: text is measured as the screen
// would show it, laid out in boxes line by line through TextOut, and pixels cannot be
// recorded. A recorder writes its own records for everything it draws.
class MetafileRecordingDc : public Dc {
public:
    explicit MetafileRecordingDc(int dpi);

    int Technology() const override { return kTechnologyMetafile; }

    // Also selects the font into the measuring context; a recorder writes its font
    // record and then calls this.
    LogFont SelectFont(const LogFont& font) override;
    // Pixels cannot be recorded: nothing happens.
    void BitBlt(int x, int y, int width, int height, Dc& source, int sourceX, int sourceY) override;
    // Recorded unmirrored.
    void TextOutMirrored(int x, int y, std::string_view text, int axisX) override;
    void DrawTextEx(std::string_view text, const DcRect& box, unsigned flags) override;
    bool GetTextMetrics(TextMetrics* metrics) override;
    bool GetCharWidths(int first, int last, int* widths) override;
    bool GetCharAbcWidths(int first, int last, AbcWidth* widths) override;
    std::unique_ptr<Dc> CreateCompatible(int width, int height) override;

protected:
    // The screen's information context, with the recorded font selected.
    Dc& Measure() { return *m_measure; }

private:
    std::unique_ptr<Dc> m_measure;
};

// Pictures by 32-bit handle for the code that hands them around as values: a kept
// picture takes the lowest free handle (from 1); 0 is no picture. One table a picture
// type.
template <typename Picture>
class PictureHandles {
public:
    static std::uint32_t Keep(std::shared_ptr<const Picture> picture)
    {
        if (!picture)
            return 0;
        auto& pictures = Table();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (!pictures[i]) {
                pictures[i] = std::move(picture);
                return static_cast<std::uint32_t>(i + 1);
            }
        }
        pictures.push_back(std::move(picture));
        return static_cast<std::uint32_t>(pictures.size());
    }

    static std::shared_ptr<const Picture> Of(std::uint32_t handle)
    {
        const auto& pictures = Table();
        return handle != 0 && handle <= pictures.size() ? pictures[handle - 1] : nullptr;
    }

    static void Delete(std::uint32_t handle)
    {
        auto& pictures = Table();
        if (handle != 0 && handle <= pictures.size())
            pictures[handle - 1].reset();
    }

private:
    static std::vector<std::shared_ptr<const Picture>>& Table()
    {
        static std::vector<std::shared_ptr<const Picture>> pictures;
        return pictures;
    }
};

}  // namespace platform
