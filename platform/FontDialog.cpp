/*
 * Starts Qt's own dialog from the logical font and, once confirmed, converts the chosen QFont back
 * into its fields.
 */
#include "platform/FontDialog.h"

#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QFontDialog>
#include <QFontInfo>

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

bool ChooseFontDialog(WindowHandle owner, LogFont* font)
{
    bool accepted = false;
    const QFont chosen =
        QFontDialog::getFont(&accepted, ToQFont(*font), WidgetOf(owner), QString(),
                             QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (!accepted)
        return false;
    const std::string face = FromQString(chosen.family(), CodePage::Windows1252);
    std::memset(font->faceName, 0, sizeof font->faceName);
    // At most 31 bytes are copied, so the zero fill before it leaves a terminator.
    std::memcpy(font->faceName, face.data(), std::min(face.size(), sizeof font->faceName - 1));
    const QFontInfo info(chosen);
    // QFontInfo gives pixels even for a font chosen in points.
    font->height = -std::max(1, info.pixelSize());
    font->weight = chosen.weight();
    font->italic = chosen.italic() ? 1 : 0;
    return true;
}

}  // namespace platform
