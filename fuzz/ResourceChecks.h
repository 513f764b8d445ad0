#pragma once

#include "cmn/framework/ResourceLibrary.h"

#include <cstdlib>
#include <string>

namespace fuzz {

// Aborts unless the pictures and toolbars a reader accepted hold together: every picture
// has rows of one width within the largest side, at most 64 colours and only named
// colours in its pixels; every toolbar has buttons of 1 to 256 pixels a side and command
// ids of 16 bits.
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
