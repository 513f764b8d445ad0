// The Qt edge of the code-page conversions, in a file of its own so that programs
// without a GUI library can use the conversions above without linking Qt.
#include "platform/CodePage.h"

#include <QString>

namespace platform {

QString ToQString(std::string_view text, CodePage codePage)
{
    const std::string utf8 = ToUtf8(text, codePage);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString ToQString(std::string_view text)
{
    return ToQString(text, ActiveCodePage());
}

std::string FromQString(const QString& text, CodePage codePage, bool* exact)
{
    const QByteArray utf8 = text.toUtf8();
    return FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), codePage, exact);
}

std::string FromQString(const QString& text)
{
    return FromQString(text, ActiveCodePage());
}

}  // namespace platform
