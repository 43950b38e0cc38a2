/*
 * Renders a query's rows as comparable strings through the data layer: each row's cells are read
 * in column order, NULL becomes "NULL", decimals and reals use four decimals, and the rest uses
 * the data layer's text.
 */
#include "FilasTexto.h"

#include "Recordset.h"

#include <gtest/gtest.h>

namespace corvan::prueba {

QStringList FilasComoTexto(DataAccess& da, const QString& sql) {
    Recordset rs;
    EXPECT_TRUE(da.AbrirConsulta(sql, rs)) << sql.toStdString() << ": " << da.UltimoError().Description.toStdString();
    QStringList filas;
    for (; rs.Abierto() && !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (int i = 0; i < rs.CantidadCampos(); ++i)
            f << (rs[i].EsNulo() ? QStringLiteral("NULL")
                                 : rs[i].tipo() == Valor::Tipo::Decimal || rs[i].tipo() == Valor::Tipo::Real
                                       ? QString::number(rs[i].ComoImporte().ComoDouble(), 'f', 4)
                                       : rs[i].ComoTexto());
        filas << f.join(QLatin1Char('|'));
    }
    da.CerrarRecordset(rs);
    return filas;
}

}  // namespace corvan::prueba
