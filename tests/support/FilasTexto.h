#pragma once
// A statement's rows as text through the data layer, one entry per row, the
// cells joined by '|': NULL as "NULL", numbers with four decimals, the rest
// as the data layer gives them. For comparing a table's state in tests.

#include "DataAccess.h"

#include <QStringList>

namespace corvan::prueba {

QStringList FilasComoTexto(DataAccess& da, const QString& sql);

}  // namespace corvan::prueba
