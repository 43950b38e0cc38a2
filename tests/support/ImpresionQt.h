#pragma once
// Lets GoogleTest print QString (and so QStringList) as text in failures.

#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
QT_END_NAMESPACE
