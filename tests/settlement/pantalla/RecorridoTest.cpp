// The whole road of a settlement on the demo data, as an operator walks it:
// confirm the proposed number, type unit and period, list, check the listed
// vouchers and the totals block against sums the test computes from the
// database itself, record with F2, show it again by its number, refuse the
// recalculation while it is shown, annul it with F10 (No first, then Yes).
// With CORVAN_CAPTURAS naming a folder, the screen with the listed settlement
// is saved there as pantalla-liquidacion.png.

#include "EscenaPantalla.h"
#include "LibroComoCsv.h"
#include "ImpresionQt.h"

#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "ModExportarExcel.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <map>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Builds a QString from a UTF-8 literal so that the accented messages and titles compare correctly
// with what the screen shows.
QString T(const char* s) { return QString::fromUtf8(s); }

// The unit, period start and period end that the operator types. The SQL helpers below repeat the
// same values as literals, so any change here must also be made there.
const QString kUnidad = QStringLiteral("0002");
const QString kDesde = QStringLiteral("01/01/2026");
const QString kHasta = QStringLiteral("31/12/2026");

// The vouchers a settlement of 0002 for 2026 being prepared covers, written
// independently of the procedure: its own unsettled vouchers of the year and
// the unsettled ones of other units it delivered and that are paid at
// destination. Payment vouchers never count.
QString Propios() {
    // Assumes the voucher view is aliased as c. Both helpers are pasted into queries that use that
    // alias, either alone or joined by OR.
    return QStringLiteral("c.UNEGOCIO = '0002' AND c.RETGAN_NRO = 0 AND c.TC NOT IN ('OPG', 'PG') "
                          "AND c.FECHA >= '01/01/2026' AND c.FECHA <= '31/12/2026'");
}
// These vouchers belong to other units. The test picks them by their destination unit and by the
// destination settlement column, so they stay separate from the unit's own ones.
QString Entregados() {
    return QStringLiteral("c.UNEGOCIO <> '0002' AND c.UNEGOCIO_DESTINO = '0002' AND c.CVTA = 'ZDST' "
                          "AND c.RETGAN_NRO_DEST = 0 AND c.TC NOT IN ('OPG', 'PG') "
                          "AND c.FECHA >= '01/01/2026' AND c.FECHA <= '31/12/2026'");
}

// Reads the single value of an aggregate query as an Importe. Every expected amount in Calcular
// goes through this call.
Importe Suma(DataAccess& da, const QString& sql) { return Leer(da, sql).ComoImporte(); }

// Holds the figures the screen must show, all taken straight from the database. The voucher keys
// use the same "TC/IDCOMPROBANTE" shape as the grid and the exported report, so the sets can be
// compared directly.
struct Esperado {
    QSet<QString> comprobantes;  // "TC/IDCOMPROBANTE"
    Importe neto, iva, total, comision, cuentaCorriente, pagoDestino;
    std::map<QString, Importe> porConcepto;  // FLETE, SEGURO, OTROS
};

// Must run after the listing. Commissions only become positive once the listing recalculates them,
// so calling this earlier would expect zero commissions.
Esperado Calcular(DataAccess& da) {
    Esperado e;
    // Each condition is wrapped in its own parentheses before the OR. Without them, the AND
    // clauses of one side would bind across to the other.
    const QString ambos = QStringLiteral("((") + Propios() + QStringLiteral(") OR (") + Entregados() + QStringLiteral("))");
    Recordset rs;
    // Uses EXPECT rather than ASSERT because the function returns a value. A failed query leaves
    // the set empty, and that surfaces later as "expected, not listed" mismatches.
    EXPECT_TRUE(da.AbrirConsulta(QStringLiteral("SELECT c.TC, c.IDCOMPROBANTE FROM V_MV_CPTE c WHERE ") + ambos, rs));
    for (; !rs.Eof(); rs.MoveNext())
        e.comprobantes.insert(rs[0].ComoTexto().trimmed() + QLatin1Char('/') + rs[1].ComoTexto().trimmed());
    // The recordset is closed here because the same object is reopened below for the per-concept
    // query.
    da.CerrarRecordset(rs);
    const QString de = QStringLiteral(" FROM V_MV_CPTE c WHERE ") + ambos;
    e.neto = Suma(da, QStringLiteral("SELECT SUM(c.NETO)") + de);
    e.iva = Suma(da, QStringLiteral("SELECT SUM(c.IVA)") + de);
    e.total = Suma(da, QStringLiteral("SELECT SUM(c.TOTAL)") + de);
    // Both of these totals are subsets of the total, filtered by sale condition. Only the unit's
    // own vouchers count towards the destination-payment figure, even though the delivered
    // vouchers carry the same code.
    e.cuentaCorriente = Suma(da, QStringLiteral("SELECT SUM(c.TOTAL)") + de + QStringLiteral(" AND c.CVTA = 'ZCTA'"));
    e.pagoDestino = Suma(da, QStringLiteral("SELECT SUM(c.TOTAL)") + de +
                                 QStringLiteral(" AND c.CVTA = 'ZDST' AND c.UNEGOCIO = '0002'"));
    // Joins each task line to its voucher by TC and id. Both the commission sums and the concept
    // sums use this join.
    const QString union_ = QStringLiteral(" FROM V_MV_CPTETAREAS l INNER JOIN V_MV_CPTE c ON c.TC = l.TC AND "
                                          "c.IDCOMPROBANTE = l.IDCOMPROBANTE");
    const QString lineas = union_ + QStringLiteral(" WHERE ");
    // Own vouchers contribute their origin commission and delivered ones their destination
    // commission. That is why the two sums run as separate queries rather than over the combined
    // condition.
    e.comision = Suma(da, QStringLiteral("SELECT SUM(l.COMORIG)") + lineas + Propios()) +
                 Suma(da, QStringLiteral("SELECT SUM(l.COMDEST)") + lineas + Entregados());
    // Groups the lines' value without VAT by the task's concept. A concept with no lines gets no
    // entry, and the comparison below treats it as zero.
    EXPECT_TRUE(da.AbrirConsulta(QStringLiteral("SELECT t.CONCEPTO, SUM(l.VALORHORA_S_IVA)") + union_ +
                                     QStringLiteral(" INNER JOIN V_TA_TAREAS t ON t.IDTAREA = l.IDTAREA WHERE ") +
                                     ambos + QStringLiteral(" GROUP BY t.CONCEPTO"),
                                 rs));
    // Keys are trimmed and upper-cased so that the lookups with "FLETE", "SEGURO" and "OTROS"
    // match whatever case the task table stores.
    for (; !rs.Eof(); rs.MoveNext()) e.porConcepto[rs[0].ComoTexto().trimmed().toUpper()] = rs[1].ComoImporte();
    da.CerrarRecordset(rs);
    return e;
}

// Amounts as money, in the totals row and the summary alike: two decimals
// (rounded half to even), decimal comma, "." between thousands.
QString Moneda(Importe v) { return v.Formato(2, QLatin1Char(','), QLatin1Char('.')); }
// Summary amounts are formatted exactly like the totals row. A change of format belongs in Moneda.
QString Simple(Importe v) { return Moneda(v); }

// Looks only at row 0, the header row, trimmed and case-insensitive. It returns -1 when the header
// is absent, which the callers' "> 0" checks turn into a failure.
int Columna(const TablaFlex& t, const QString& encabezado) {
    for (int c = 0; c < t.Cols(); ++c)
        if (t.TextMatrix(0, c).trimmed().compare(encabezado, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// Does nothing unless the variable names a folder. mkpath creates any missing parent folders, and
// a failed save is reported as a test failure.
void GuardarCaptura(QWidget& w) {
    const QString carpeta = qEnvironmentVariable("CORVAN_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    EXPECT_TRUE(w.grab().save(QDir(carpeta).filePath(QStringLiteral("pantalla-liquidacion.png"))));
}

// A sheet's amount text ("1,234.56", "1234.56" or "1234,56") as a number.
double NumeroDeHoja(QString texto) {
    // Worked examples: "1,234.56" contains a point, so the commas are dropped and it becomes
    // 1234.56. "1234,56" has no point, so its comma becomes one, giving 1234.56 as well.
    if (texto.contains(QLatin1Char('.'))) texto.remove(QLatin1Char(','));
    else texto.replace(QLatin1Char(','), QLatin1Char('.'));
    return texto.toDouble();
}

// Each test runs once per database backend.
class Recorrido : public ::testing::TestWithParam<Backend> {};

// The report as another spreadsheet program shows it (LibreOffice, as CSV):
// the vouchers ("TC/IDCOMPROBANTE") listed under the header row, and the
// summary's labels with the amount under TOTAL, in order.
struct ReporteLeido {
    // Keys in "TC/IDCOMPROBANTE" form, built from the cells under the TC and IDCOMPROBANTE
    // headers.
    QSet<QString> comprobantes;
    // Counts the voucher rows. A set would hide a duplicated voucher, but this count would not.
    int filas = 0;
    // Pairs of label and amount text, kept in sheet order so that the two "TOTAL A RENDIR" lines
    // stay distinct.
    std::vector<std::pair<QString, QString>> resumen;
    // The non-empty first cells found above the header row.
    QStringList titulos;
};

ReporteLeido LeerReporte(const QString& libro) {
    QString error;
    // The converter path comes from the CORVAN_SOFFICE build macro. Any error text it returns
    // fails the test.
    const QList<QStringList> hoja = LibroComoCsv(QStringLiteral(CORVAN_SOFFICE), libro, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ReporteLeido r;
    int encabezado = -1;
    // Stops at the first row that has an IDCOMPROBANTE cell. Every earlier row with text in its
    // first cell is taken as a title.
    for (int i = 0; i < hoja.size() && encabezado < 0; ++i) {
        if (hoja[i].contains(QStringLiteral("IDCOMPROBANTE"))) encabezado = i;
        else if (!hoja[i].value(0).trimmed().isEmpty()) r.titulos << hoja[i].value(0).trimmed();
    }
    if (encabezado < 0) {
        ADD_FAILURE() << "no header row";
        return r;
    }
    const QStringList& h = hoja[encabezado];
    // A header that is missing yields -1. QStringList::value then returns an empty string for that
    // index instead of reading out of range.
    const int tc = int(h.indexOf(QStringLiteral("TC"))), id = int(h.indexOf(QStringLiteral("IDCOMPROBANTE")));
    const int etiqueta = int(h.indexOf(QStringLiteral("DESTINATARIO"))), total = int(h.indexOf(QStringLiteral("TOTAL")));
    bool enResumen = false;
    for (int i = encabezado + 1; i < hoja.size(); ++i) {
        const QStringList& l = hoja[i];
        const QString e = l.value(etiqueta).trimmed();
        // The row labelled TOTALES under DESTINATARIO ends the voucher rows and is not counted
        // itself. Empty labels after it, the blank spacer lines, are skipped.
        if (e == QStringLiteral("TOTALES")) {
            enResumen = true;
            continue;
        }
        if (!enResumen) {
            r.comprobantes.insert(l.value(tc).trimmed() + QLatin1Char('/') + l.value(id).trimmed());
            ++r.filas;
        } else if (!e.isEmpty()) {
            r.resumen.emplace_back(e, l.value(total).trimmed());
        }
    }
    return r;
}

TEST_P(Recorrido, ProponeListaGrabaMuestraYAnulaUnaLiquidacion) {
    // The scene runs on the demo data for the chosen backend.
    EscenaPantalla e(GetParam(), Datos::Demo);
    e.Abrir();
    // Moneda always formats with two decimals, so the program's decimal setting must agree with
    // it.
    ASSERT_EQ(e.g().CantidadDecimales.trimmed(), QStringLiteral("2"));
    // Without unsettled vouchers of the unit, the listing would be empty and the checks would
    // prove nothing.
    ASSERT_GT(e.Contar(QStringLiteral("V_MV_CPTE c WHERE ") + Propios()), 0);

    // Proposal: one more than the highest number on a non-payment voucher
    // (either settlement column) or in the settlement table.
    const qint64 ultima =
        Leer(e.da(), QStringLiteral("SELECT MAX(n) FROM (SELECT MAX(RETGAN_NRO) AS n FROM V_MV_CPTE WHERE TC NOT IN "
                                    "('OPG', 'PG') UNION ALL SELECT MAX(RETGAN_NRO_DEST) FROM V_MV_CPTE WHERE TC NOT IN "
                                    "('OPG', 'PG') UNION ALL SELECT MAX(LIQUIDACION) FROM V_MV_CORVAN) x"))
            .ComoEntero();
    // If the highest number in use is 41, for example, the screen must propose "42".
    const QString numero = QString::number(ultima + 1);
    EXPECT_EQ(e.Campo(campo::Numero)->text(), numero);
    // Until the number is confirmed, the header is locked and only closing is allowed.
    EXPECT_FALSE(e.Campo(campo::Unidad)->isEnabled());
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    EXPECT_TRUE(e.frm().UtilTq1().CerrarEnabled());

    // Enter confirms it: a free number unlocks the header; the focus goes on
    // to the date-from field.
    e.Tecla(Qt::Key_Return);
    EXPECT_TRUE(e.Campo(campo::Unidad)->isEnabled());
    // Nothing is recorded before it is listed.
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    EXPECT_EQ(e.Foco(), e.Campo(campo::Desde));
    // The focused field gets the same highlight colour as the totals row.
    EXPECT_EQ(e.Campo(campo::Desde)->palette().color(QPalette::Base), QColor(0, 255, 255));

    QTest::keyClicks(e.Foco(), kDesde);
    e.Tecla(Qt::Key_Return);
    EXPECT_EQ(e.Foco(), e.Campo(campo::Hasta));
    QTest::keyClicks(e.Foco(), kHasta);
    e.Tecla(Qt::Key_Return);
    // The unit field is filled through Escribir, while the dates are typed key by key.
    e.Escribir(campo::Unidad, QStringLiteral("0002"));
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), kUnidad);
    // Any dialog at this point means the listing complained. The messages are joined into the
    // failure text.
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    EXPECT_TRUE(e.operador().Dialogos().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();

    // The listed vouchers are exactly those of the settlement.
    const Esperado esperado = Calcular(e.da());
    // The demo leaves unsettled task lines without commissions: positive
    // ones here mean the listing recalculated them first.
    EXPECT_GT(esperado.comision, Importe());
    // A reference to the grid, reused after recording and when the recorded settlement is shown
    // again.
    const TablaFlex& t = e.frm().TqDbGrid1().MsFlexGrid();
    const int cTc = Columna(t, QStringLiteral("TC"));
    const int cId = Columna(t, QStringLiteral("IDCOMPROBANTE"));
    ASSERT_GT(cTc, 0);
    ASSERT_GT(cId, 0);
    // The eight summary lines follow the totals row, and it is the last row before them. For
    // example, with 20 rows, rows 1 to 10 are vouchers, the totals row is 11 and the summary fills
    // 12 to 19.
    const int filaTotales = t.Rows() - 9;
    QSet<QString> listados;
    for (int f = 1; f < filaTotales; ++f) listados.insert(t.TextMatrix(f, cTc).trimmed() + QLatin1Char('/') + t.TextMatrix(f, cId).trimmed());
    EXPECT_EQ(QSet<QString>(listados).subtract(esperado.comprobantes), QSet<QString>()) << "listed, not expected";
    EXPECT_EQ(QSet<QString>(esperado.comprobantes).subtract(listados), QSet<QString>()) << "expected, not listed";
    // Equal sets alone would miss a voucher listed twice, so the row count is checked as well.
    ASSERT_EQ(filaTotales - 1, esperado.comprobantes.size());

    // The totals row, cell by cell.
    EXPECT_EQ(e.frm().FilaTotales(), filaTotales);
    // Columns 8 and 2 are checked by fixed index, and the label keeps its trailing space.
    EXPECT_EQ(t.TextMatrix(filaTotales, 8), QStringLiteral("TOTALES "));
    EXPECT_EQ(t.TextMatrix(filaTotales, 2), kUnidad);
    EXPECT_EQ(t.TextMatrix(filaTotales, Columna(t, QStringLiteral("NETO"))), Moneda(esperado.neto));
    EXPECT_EQ(t.TextMatrix(filaTotales, Columna(t, QStringLiteral("IVA"))), Moneda(esperado.iva));
    EXPECT_EQ(t.TextMatrix(filaTotales, Columna(t, QStringLiteral("TOTAL"))), Moneda(esperado.total));
    EXPECT_EQ(t.TextMatrix(filaTotales, Columna(t, QStringLiteral("COMISION"))), Moneda(esperado.comision));
    for (const char* concepto : {"FLETE", "SEGURO", "OTROS"}) {
        const int c = Columna(t, QStringLiteral("T_") + T(concepto));
        ASSERT_GT(c, 0) << concepto;
        const auto it = esperado.porConcepto.find(T(concepto));
        EXPECT_EQ(t.TextMatrix(filaTotales, c), Moneda(it == esperado.porConcepto.end() ? Importe() : it->second)) << concepto;
    }
    // Every cell of the totals row must carry the colour, not just the filled ones.
    for (int c = 0; c < t.Cols(); ++c) EXPECT_EQ(t.BackColorDe(filaTotales, c), QColor(0, 255, 255)) << c;

    // The summary block: labels in column 8, amounts in column 11.
    const Importe cobrado = std::max(Importe(), esperado.total - esperado.cuentaCorriente - esperado.pagoDestino);
    // One expected summary line: its label, amount text and background colour.
    struct Linea {
        QString etiqueta;
        QString importe;
        QColor color;
    };
    const QColor blanco(255, 255, 255), amarillo(255, 255, 0), rojo(255, 0, 0);
    // There is a blank line before and after the block. The red line is the amount collected minus
    // commissions, not the first "TOTAL A RENDIR".
    const std::vector<Linea> resumen = {
        {QString(), QString(), blanco},
        {QStringLiteral("TOTAL A RENDIR"), Simple(esperado.total), amarillo},
        {QStringLiteral("TOTAL CTA.CTE"), Simple(esperado.cuentaCorriente), amarillo},
        {QStringLiteral("TOTAL PAGO DEST."), Simple(esperado.pagoDestino), amarillo},
        {QStringLiteral("TOTAL COBRADO"), Simple(cobrado), amarillo},
        {QStringLiteral("TOTAL COMISIONES"), Simple(esperado.comision), amarillo},
        {QStringLiteral("TOTAL A RENDIR"), Simple(cobrado - esperado.comision), rojo},
        {QString(), QString(), blanco},
    };
    for (size_t i = 0; i < resumen.size(); ++i) {
        // Summary line i sits i+1 rows below the totals row.
        const int f = filaTotales + 1 + static_cast<int>(i);
        EXPECT_EQ(t.TextMatrix(f, FrmCorvan::ColumnaEtiquetas), resumen[i].etiqueta) << i;
        EXPECT_EQ(t.TextMatrix(f, FrmCorvan::ColumnaImportes), resumen[i].importe) << i;
        // Only the first and last columns are sampled to check the row's colour.
        EXPECT_EQ(t.BackColorDe(f, 1), resumen[i].color) << i;
        EXPECT_EQ(t.BackColorDe(f, t.Cols() - 1), resumen[i].color) << i;
    }

    // F2 records it: exactly the listed vouchers get the number, one row
    // goes into the settlement table with the block's figures beside it, the
    // screen proposes the next number.
    ASSERT_TRUE(e.frm().UtilTq1().GrabarEnabled());
    e.Tecla(Qt::Key_F2);
    {
        Recordset k;
        // The figures row must exist, and each stored figure must equal the value recomputed by
        // SQL.
        ASSERT_TRUE(e.da().AbrirConsulta(QStringLiteral("SELECT * FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = ") + numero, k));
        ASSERT_FALSE(k.Eof());
        EXPECT_EQ(k[QStringLiteral("COMPROBANTES")].ComoEntero(), esperado.comprobantes.size());
        EXPECT_EQ(k[QStringLiteral("NETO")].ComoImporte(), esperado.neto);
        EXPECT_EQ(k[QStringLiteral("IVA")].ComoImporte(), esperado.iva);
        EXPECT_EQ(k[QStringLiteral("TOTAL")].ComoImporte(), esperado.total);
        EXPECT_EQ(k[QStringLiteral("CTA_CTE")].ComoImporte(), esperado.cuentaCorriente);
        EXPECT_EQ(k[QStringLiteral("PAGO_DEST")].ComoImporte(), esperado.pagoDestino);
        EXPECT_EQ(k[QStringLiteral("COBRADO")].ComoImporte(), cobrado);
        EXPECT_EQ(k[QStringLiteral("COMISION")].ComoImporte(), esperado.comision);
        EXPECT_EQ(k[QStringLiteral("A_RENDIR")].ComoImporte(), cobrado - esperado.comision);
        EXPECT_EQ(k[QStringLiteral("UNEGOCIO")].ComoTexto(), kUnidad);
        EXPECT_EQ(k[QStringLiteral("FECHA_DESDE")].ComoFechaHora().date(), QDate(2026, 1, 1));
        EXPECT_EQ(k[QStringLiteral("FECHA_HASTA")].ComoFechaHora().date(), QDate(2026, 12, 31));
        e.da().CerrarRecordset(k);
    }
    EXPECT_FALSE(e.frm().HuboError());
    // Exactly one settlement row exists, so recording did not insert a duplicate.
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);
    QSet<QString> marcados;
    Recordset rs;
    // A voucher counts as marked if either settlement column holds the new number.
    ASSERT_TRUE(e.da().AbrirConsulta(QStringLiteral("SELECT TC, IDCOMPROBANTE FROM V_MV_CPTE WHERE RETGAN_NRO = ") + numero +
                                         QStringLiteral(" OR RETGAN_NRO_DEST = ") + numero, rs));
    for (; !rs.Eof(); rs.MoveNext()) marcados.insert(rs[0].ComoTexto().trimmed() + QLatin1Char('/') + rs[1].ComoTexto().trimmed());
    e.da().CerrarRecordset(rs);
    // Set equality checks both directions: nothing outside the listing was marked, and nothing
    // listed was missed.
    EXPECT_EQ(marcados, esperado.comprobantes);
    // After recording, the screen proposes the following number and returns to its starting state.
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QString::number(ultima + 2));
    EXPECT_FALSE(e.Campo(campo::Unidad)->isEnabled());
    EXPECT_EQ(e.Foco(), e.Campo(campo::Numero));

    // Typing the number and Enter shows the recorded settlement.
    e.operador().Responder(Respuesta::Aceptar);
    e.Escribir(campo::Numero, numero);
    e.Tecla(Qt::Key_Return);
    ASSERT_EQ(e.Titulos(), QStringList{FrmCorvan::TituloUsuario});
    EXPECT_EQ(e.Mensajes().value(0),
              T("La liquidación ingresada ya contiene registros.\nNo es posible su modificación.\n"
                "Si desea modificarla deberá anular la liquidación y volver a liquidarla."));
    EXPECT_TRUE(e.frm().LiquidacionExistente());
    // The expected date is the program's clock formatted with the user's regional short date
    // format.
    const QString fecha = e.g().RegionalUsuario().FechaCorta(e.programa().Ahora().date());
    EXPECT_EQ(e.frm().LblDatosLiquidacion()->text(),
              T("Fecha de Liquidación ") + fecha + T("\n Usuario: ") + e.g().UsuarioLogeado);
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), kUnidad);
    EXPECT_FALSE(e.Campo(campo::Unidad)->isEnabled());
    EXPECT_FALSE(e.frm().CmdGenerar()->isEnabled());
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    EXPECT_TRUE(e.frm().UtilTq1().BorrarEnabled());
    EXPECT_TRUE(e.frm().UtilTq1().ReporteEnabled());
    // The grid has the header row, the vouchers, the totals row and eight summary lines, which
    // makes the vouchers plus 10 rows.
    EXPECT_EQ(t.Rows() - 10, esperado.comprobantes.size());
    EXPECT_EQ(t.TextMatrix(t.Rows() - 2, FrmCorvan::ColumnaImportes), resumen[6].importe);
    // The screenshot is taken only on one backend, so the same file is not written twice.
    if (GetParam() == Backend::SQLite) GuardarCaptura(e.frm());

    // F4 writes the whole settlement under the unit's name.
    VariablesDeEntorno entorno;
    // The export folder is pointed at the program's temporary folder, so the workbook's location
    // can be checked after F4.
    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", e.programa().CarpetaTemporal());
    QString abierto;
    // The opener is replaced by one that only records the path and reports success.
    e.frm().Exportador().FijarAbridor([&](const QString& ruta) {
        abierto = ruta;
        return true;
    });
    e.Tecla(Qt::Key_F4);
    // Exporting must raise no dialog beyond the one already answered.
    EXPECT_EQ(e.Titulos(), QStringList{FrmCorvan::TituloUsuario});
    ASSERT_FALSE(abierto.isEmpty());
    EXPECT_TRUE(QFileInfo(abierto).fileName().startsWith(kUnidad + T(" AGENCIA RAFAELA - Liquidación de Comisiones")))
        << abierto.toStdString();
    EXPECT_EQ(QFileInfo(abierto).absolutePath(), QDir(e.programa().CarpetaTemporal()).absolutePath());
    // Another spreadsheet program shows every voucher and the block.
    if (GetParam() == Backend::SQLite) {
        const ReporteLeido r = LeerReporte(abierto);
        EXPECT_EQ(r.titulos.value(0), kUnidad + T(" AGENCIA RAFAELA"));
        EXPECT_EQ(r.titulos.value(1), T("Liquidación ") + numero);
        EXPECT_EQ(r.filas, esperado.comprobantes.size());
        EXPECT_EQ(r.comprobantes, esperado.comprobantes);
        const std::vector<std::pair<QString, Importe>> lineas = {
            {T("TOTAL A RENDIR"), esperado.total},      {T("TOTAL CTA.CTE"), esperado.cuentaCorriente},
            {T("TOTAL PAGO DEST."), esperado.pagoDestino}, {T("TOTAL COBRADO"), cobrado},
            {T("TOTAL COMISIONES"), esperado.comision},  {T("TOTAL A RENDIR"), cobrado - esperado.comision}};
        ASSERT_EQ(r.resumen.size(), lineas.size());
        for (size_t i = 0; i < lineas.size(); ++i) {
            EXPECT_EQ(r.resumen[i].first, lineas[i].first) << i;
            // The sheet text carries displayed amounts, so the expected value is rounded to two
            // decimals before it is compared.
            EXPECT_NEAR(NumeroDeHoja(r.resumen[i].second), lineas[i].second.Redondeado(2).ComoDouble(), 0.00001) << i;
        }
    }

    // The recalculation is refused while a recorded settlement is shown.
    const Importe comisionesAntes = Suma(e.da(), QStringLiteral("SELECT SUM(COMORIG) + SUM(COMDEST) FROM V_MV_CPTETAREAS"));
    // Clears the recorded dialogs and answers, so that only the next action's dialogs are counted.
    e.operador().Limpiar();
    e.operador().Responder(Respuesta::Aceptar);
    QTest::mouseClick(e.frm().CmdComision(), Qt::LeftButton);
    EXPECT_EQ(e.Mensajes(), QStringList{T("No se puede recalcular las comisiones ya liquidadas")});
    EXPECT_EQ(Suma(e.da(), QStringLiteral("SELECT SUM(COMORIG) + SUM(COMDEST) FROM V_MV_CPTETAREAS")), comisionesAntes);

    // F10 answered No changes nothing.
    e.operador().Limpiar();
    // No is also the default button, checked below. Pressing Enter on this dialog must therefore
    // not annul.
    e.operador().Responder(Respuesta::No);
    e.Tecla(Qt::Key_F10);
    ASSERT_EQ(e.operador().Dialogos().size(), 1);
    const auto& pregunta = e.operador().Dialogos().first();
    EXPECT_EQ(pregunta.titulo, T("Atención!"));
    EXPECT_EQ(pregunta.texto, T("Confirma la anulación de la liquidación número ") + numero + T(" ?"));
    EXPECT_EQ(pregunta.botones, BotonesMensaje::SiNo);
    EXPECT_EQ(pregunta.icono, IconoMensaje::Advertencia);
    EXPECT_EQ(pregunta.botonPorDefecto, Respuesta::No);
    // Nothing changed: the settlement row and every voucher mark are still in place.
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 1);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = ") + numero + QStringLiteral(" OR RETGAN_NRO_DEST = ") + numero),
              esperado.comprobantes.size());
    EXPECT_TRUE(e.frm().LiquidacionExistente());

    // F10 answered Yes annuls it; the number is proposed again.
    e.operador().Limpiar();
    e.operador().Responder(Respuesta::Si);
    e.Tecla(Qt::Key_F10);
    EXPECT_EQ(e.operador().Dialogos().size(), 1);
    EXPECT_FALSE(e.frm().HuboError());
    // Annulling removes the settlement row, clears both settlement columns on its vouchers and
    // deletes its figures row.
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero), 0);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = ") + numero + QStringLiteral(" OR RETGAN_NRO_DEST = ") + numero), 0);
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = ") + numero), 0);
    // The annulment is on record: the settlement row and its figures, who
    // annulled it and when.
    {
        Recordset a;
        ASSERT_TRUE(e.da().AbrirConsulta(QStringLiteral("SELECT * FROM V_MV_CORVAN_ANULADAS WHERE LIQUIDACION = ") + numero, a));
        ASSERT_FALSE(a.Eof());
        EXPECT_EQ(a[QStringLiteral("ANULADA_POR")].ComoTexto(), e.g().UsuarioLogeado);
        // The timestamps are compared to the second.
        const QString formato = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(a[QStringLiteral("ANULADA_EL")].ComoFechaHora().toString(formato), e.programa().Ahora().toString(formato));
        EXPECT_EQ(a[QStringLiteral("USUARIO")].ComoTexto(), e.g().UsuarioLogeado);
        EXPECT_EQ(a[QStringLiteral("UNEGOCIO")].ComoTexto(), kUnidad);
        EXPECT_EQ(a[QStringLiteral("COMISION")].ComoImporte(), esperado.comision);
        EXPECT_EQ(a[QStringLiteral("COMPROBANTES")].ComoEntero(), esperado.comprobantes.size());
        // Exactly one annulled record is expected for the number.
        a.MoveNext();
        EXPECT_TRUE(a.Eof());
        e.da().CerrarRecordset(a);
    }
    EXPECT_FALSE(e.frm().LiquidacionExistente());
    // The freed number is proposed again, already selected, so typing replaces it.
    EXPECT_EQ(e.Campo(campo::Numero)->text(), numero);
    EXPECT_EQ(e.Campo(campo::Numero)->selectedText(), numero);
    EXPECT_TRUE(e.frm().LblDatosLiquidacion()->text().isEmpty());
    // The operator stub saw no dialog that it had no answer for.
    EXPECT_EQ(e.operador().Inesperados(), 0);
}

// Instantiated once per backend, and each test is named after its backend.
INSTANTIATE_TEST_SUITE_P(Motores, Recorrido, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
