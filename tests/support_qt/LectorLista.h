#pragma once
// Reads the next pick list that opens (its column captions first, then every
// row's texts, trimmed) and closes it, from inside its event loop.

#include "ConductorModal.h"

#include <QList>
#include <QStringList>

namespace corvan::prueba {

class LectorLista : public ConductorModal {
public:
    explicit LectorLista(QList<QStringList>* filas);
};

}  // namespace corvan::prueba
