#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

// Control ids of OLK's windows: every control carries its id in its object name
// ("id171"), so tests and the windows find controls as the dialogs' code names them.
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

// Runs a dialog modally; true when it ended with OK. Tests replace it to act as the user.
using ModalRunner = std::function<bool(QDialog&)>;
inline bool RunModal(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace olk
