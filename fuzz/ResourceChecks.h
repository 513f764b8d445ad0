#pragma once

#include "cmn/framework/ResourceLibrary.h"

#include <cstdlib>
#include <string>

// What the resource readers' fuzz programs demand of the pictures and toolbars they read:
// picture rows of one width, within the largest side, every pixel a named colour or
// "."; toolbar buttons of a sane size and command ids that fit a control id.
namespace fuzz {

inline void CheckPicturesAndToolbars(const resources::Library& library)
{
    for (const resources::PictureTemplate& picture : library.pictures) {
        if (picture.rows.empty() || picture.Width() > resources::kMaxPictureSide ||
            picture.Height() > resources::kMaxPictureSide || picture.colours.size() > 64)
            std::abort();
        for (const std::string& row : picture.rows) {
            if (row.size() != picture.rows.front().size())
                std::abort();
            unsigned rgb = 0;
            for (const char c : row)
                if (c != '.' && !picture.ColourOf(c, rgb))
                    std::abort();
        }
    }
    for (const resources::ToolbarTemplate& toolbar : library.toolbars) {
        if (toolbar.buttonWidth < 1 || toolbar.buttonWidth > 256 || toolbar.buttonHeight < 1 || toolbar.buttonHeight > 256)
            std::abort();
        for (const int item : toolbar.items)
            if (item < 0 || item > 65535)
                std::abort();
    }
}

}  // namespace fuzz
