#pragma once

#include "platform/StringTable.h"

#include <QString>
#include <QWidget>

#include <string>

// The main form and the progress box are plain widgets: each control carries its id in its
// object name ("id171"), so tests and the form find controls as the form's code names them.
// The dialogs run on the framework's dialog layer (ADialog) and address controls by id there.
namespace olk {

inline void SetControlId(QWidget* widget, int id) { widget->setObjectName(QStringLiteral("id%1").arg(id)); }

template <typename T>
T* Control(const QWidget* parent, int id)
{
    return parent->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// Texts cross into Qt as the suite's 8-bit text (Windows-1252).
inline QString ToQt(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<int>(text.size())); }
inline std::string FromQt(const QString& text) { return text.toLatin1().toStdString(); }

// A text of OLK's string table; empty when the table has none.
inline std::string OlkString(int id)
{
    const std::string* text = platform::FindString(id);
    return text != nullptr ? *text : std::string();
}

// String ids of OLK's own texts.
inline constexpr int kIdsOlkCaption = 17101;
inline constexpr int kIdsErrorCaption = 17102;
inline constexpr int kIdsReportFileFilter = 17103;
inline constexpr int kIdsReportFileExtension = 17104;

}  // namespace olk
