/*
 * Measures text with Qt's metrics of one font, built once in the constructor; Width converts the
 * bytes to a QString before asking for the advance.
 */
#include "platform/TextMeasure.h"

#include "platform/CodePage.h"

#include <QFont>
#include <QFontMetrics>

namespace platform {

FontTextMeasure::FontTextMeasure(const char* faceName, int pointSize)
    : m_metrics(std::make_unique<QFontMetrics>(QFont(QString::fromLatin1(faceName ? faceName : ""), pointSize)))
{
}

FontTextMeasure::~FontTextMeasure() = default;

int FontTextMeasure::Width(std::string_view text) const
{
    return m_metrics->horizontalAdvance(ToQString(text));
}

}  // namespace platform
