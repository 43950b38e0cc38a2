/*
 * Works out what a listed settlement must show using plain SQL over the vouchers, reads the
 * screen's totals block back as label-to-amount pairs, and compares the two to within half a cent.
 * CondicionListado and Esperado use the same voucher condition: the unit's own vouchers not yet
 * settled, plus vouchers from other units delivered to it as ZDST and not yet settled at
 * destination, all within the period and excluding TC OPG and PG. Resumen parses the rows under
 * the totals row, and MismoBloque checks its six entries against a Bloque from Esperado.
 */
#include "BloqueEsperado.h"

#include "ImpresionQt.h"
#include "TablaFlex.h"
#include "TqDbGrid.h"

#include <gtest/gtest.h>

namespace corvan::prueba {

// The first branch takes the unit's own unsettled vouchers; the second takes other units' ZDST
// vouchers whose destination is this unit and whose destination mark is still 0.
QString CondicionListado(const QString& unidad, const QString& desde, const QString& hasta) {
    const QString periodo = QStringLiteral(" AND c.FECHA >= '%1' AND c.FECHA <= '%2' AND c.TC NOT IN ('OPG', 'PG')")
                                .arg(desde, hasta);
    return QStringLiteral("((c.UNEGOCIO = '%1' AND c.RETGAN_NRO = 0%2) OR (c.UNEGOCIO <> '%1' AND "
                          "c.UNEGOCIO_DESTINO = '%1' AND c.CVTA = 'ZDST' AND c.RETGAN_NRO_DEST = 0%2))")
        .arg(unidad, periodo);
}

// A task line's commission by the formula, as SQL: the percentage part needs
// both the percentage and the base above zero; the fixed part counts once or
// per unit.
static QString Formula(const char* porc, const char* importe) {
    // Example: VALORHORA_S_IVA 200 and percentage 10 give 20. Amount 5 with PORUD = 1 and CANTIDAD
    // 3 adds 15, for 35 in all; with PORUD other than 1 it adds 5, for 25. A zero or negative
    // percentage, base or amount contributes 0.
    return QStringLiteral("(CASE WHEN t.%1 > 0 AND l.VALORHORA_S_IVA > 0 THEN l.VALORHORA_S_IVA * t.%1 / 100 ELSE 0 END"
                          " + CASE WHEN t.%2 > 0 THEN CASE WHEN t.PORUD = 1 THEN t.%2 * l.CANTIDAD ELSE t.%2 END"
                          " ELSE 0 END)")
        .arg(QLatin1String(porc), QLatin1String(importe));
}

Bloque Esperado(DataAccess& da, const QString& unidad, const QString& desde, const QString& hasta) {
    const QString periodo = QStringLiteral(" AND c.FECHA >= '%1' AND c.FECHA <= '%2' AND c.TC NOT IN ('OPG', 'PG')")
                                .arg(desde, hasta);
    // The two halves are also kept apart because commissions differ: own lines use the origin
    // columns, and delivered lines use the DEST columns.
    const QString propios = QStringLiteral("c.UNEGOCIO = '%1' AND c.RETGAN_NRO = 0").arg(unidad) + periodo;
    const QString entregados = QStringLiteral("c.UNEGOCIO <> '%1' AND c.UNEGOCIO_DESTINO = '%1' AND c.CVTA = 'ZDST' "
                                              "AND c.RETGAN_NRO_DEST = 0")
                                   .arg(unidad) +
                               periodo;
    const QString ambos = CondicionListado(unidad, desde, hasta);
    const QString de = QStringLiteral(" FROM V_MV_CPTE c WHERE ") + ambos;
    const QString lineas = QStringLiteral(" FROM V_MV_CPTETAREAS l JOIN V_MV_CPTE c ON c.TC = l.TC AND "
                                          "c.IDCOMPROBANTE = l.IDCOMPROBANTE JOIN V_TA_TAREAS t ON t.IDTAREA = l.IDTAREA "
                                          "WHERE ");
    Bloque b;
    // The count and the total cover both halves, so delivered vouchers add to TOTAL A RENDIR.
    b.comprobantes = Leer(da, QStringLiteral("SELECT COUNT(*)") + de).ComoEntero();
    b.total = Leer(da, QStringLiteral("SELECT SUM(c.TOTAL)") + de).ComoImporte();
    b.cuentaCorriente = Leer(da, QStringLiteral("SELECT SUM(c.TOTAL)") + de + QStringLiteral(" AND c.CVTA = 'ZCTA'")).ComoImporte();
    // Only the unit's own ZDST vouchers count as paid at destination; ZDST vouchers delivered from
    // other units stay in the total only.
    b.pagoDestino = Leer(da, QStringLiteral("SELECT SUM(c.TOTAL)") + de +
                                 QStringLiteral(" AND c.CVTA = 'ZDST' AND c.UNEGOCIO = '%1'").arg(unidad))
                        .ComoImporte();
    // The commission is the origin formula over own lines plus the destination formula over
    // delivered lines.
    b.comision =
        Leer(da, QStringLiteral("SELECT SUM(") + Formula("COMISIONPORC", "COMISIONIMPORTE") + QLatin1Char(')') + lineas + propios)
            .ComoImporte() +
        Leer(da, QStringLiteral("SELECT SUM(") + Formula("COMISIONPORCDEST", "COMISIONIMPORTEDEST") + QLatin1Char(')') +
                     lineas + entregados)
            .ComoImporte();
    return b;
}

// An amount as the grid shows it ("1.234,5", "1234,50" or "-3"), read by
// hand: the group dots go, the decimal comma becomes a point.
Importe Monto(const QString& texto) {
    QString t = texto.trimmed();
    // Example: "1.234,50" becomes "1234,50" and then "1234.50".
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Importe> v = Importe::DesdeTexto(t);
    EXPECT_TRUE(v.has_value()) << "no es un importe: " << texto.toStdString();
    // On unreadable text the expectation fails and a zero amount is returned, so the caller's
    // checks still run.
    return v.value_or(Importe());
}

// The summary block under the totals row: label -> amount, the final
// "TOTAL A RENDIR" under the key "A RENDIR FINAL".
std::map<QString, Importe> Resumen(FrmCorvan& frm) {
    const TablaFlex& t = frm.TqDbGrid1().MsFlexGrid();
    std::map<QString, Importe> r;
    const int f0 = frm.FilaTotales();
    // With no totals row the map is empty, and MismoBloque then fails its size check.
    if (f0 < 0) return r;
    // Each summary row holds a label in the block's label column and its
    // amount in the block's amount column (wherever a column choice put them).
    for (int f = f0 + 1; f < t.Rows(); ++f) {
        QString etiqueta = t.TextMatrix(f, frm.ColumnaEtiquetasBloque()).trimmed();
        const QString monto = t.TextMatrix(f, frm.ColumnaImportesBloque()).trimmed();
        if (etiqueta.isEmpty()) continue;
        // "TOTAL A RENDIR" appears twice in the block; the second occurrence is stored under "A
        // RENDIR FINAL" so it does not overwrite the first.
        if (etiqueta == QStringLiteral("TOTAL A RENDIR") && r.count(etiqueta)) etiqueta = QStringLiteral("A RENDIR FINAL");
        r[etiqueta] = Monto(monto);
    }
    return r;
}

static void AlCentavo(Importe mostrado, Importe esperado, const char* que) {
    // The absolute difference is built by subtracting the smaller amount from the larger.
    const Importe diferencia = mostrado > esperado ? mostrado - esperado : esperado - mostrado;
    // The tolerance is 50 ten-thousandths (0.005), which is half a cent.
    EXPECT_LE(diferencia, Importe::DesdeDiezmilesimos(50))
        << que << ": se ve " << mostrado.Texto().toStdString() << ", se esperaba " << esperado.Texto().toStdString();
}

void MismoBloque(FrmCorvan& frm, const Bloque& b) {
    const std::map<QString, Importe> r = Resumen(frm);
    // Six labels are expected: the five totals plus the final amount to render.
    ASSERT_EQ(r.size(), 6u) << "sin bloque de totales";
    AlCentavo(r.at(QStringLiteral("TOTAL A RENDIR")), b.total, "TOTAL A RENDIR");
    AlCentavo(r.at(QStringLiteral("TOTAL CTA.CTE")), b.cuentaCorriente, "TOTAL CTA.CTE");
    AlCentavo(r.at(QStringLiteral("TOTAL PAGO DEST.")), b.pagoDestino, "TOTAL PAGO DEST.");
    // Cobrado floors at zero. For example, a total of 100 with 30 on account and 80 paid at
    // destination gives -10, which is shown as 0.
    AlCentavo(r.at(QStringLiteral("TOTAL COBRADO")), b.Cobrado(), "TOTAL COBRADO");
    AlCentavo(r.at(QStringLiteral("TOTAL COMISIONES")), b.comision, "TOTAL COMISIONES");
    // The final amount is what was collected minus the commissions.
    AlCentavo(r.at(QStringLiteral("A RENDIR FINAL")), b.Cobrado() - b.comision, "TOTAL A RENDIR final");
}


}  // namespace corvan::prueba
