#pragma once
// The pick list of settlement numbers (CONSULTAR on the number field): one
// row per number, newest (highest) first, each saying which settlement it is:
// the number, the unit with its name, the period, how many vouchers, the
// amount the agency handed over, when and by whom it was recorded, and
// "ANULADA" for a number whose current settlement is an annulled one. A
// number annulled and recorded again shows the live settlement. Number 0
// (vouchers not settled) is not a settlement and is not listed.

#include "ModGlobal.h"
#include "VentanaConsulta.h"

#include <QString>
#include <optional>

namespace corvan {

// The key column's caption.
inline const QString kColumnaNumeroLista = QStringLiteral("Liquidación");

// The rows as the pick list shows them; nullopt when a read failed (the
// operator was told, and gave up retrying).
std::optional<FilasConsulta> FilasListaLiquidaciones(ModGlobal& g);

}  // namespace corvan
