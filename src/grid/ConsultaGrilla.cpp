/*
 * Maps a provider text to Oracle when it holds ORACLE in any case, and to SQL Server otherwise.
 */
#include "ConsultaGrilla.h"

namespace corvan {

TipoBase TipoBaseDeProveedor(const QString& proveedor) {
    return Contiene(proveedor, QStringLiteral("ORACLE")) ? TipoBase::Oracle : TipoBase::SqlServer;
}

bool Contiene(const QString& texto, const QString& buscado) {
    return texto.contains(buscado, Qt::CaseInsensitive);
}

}  // namespace corvan
