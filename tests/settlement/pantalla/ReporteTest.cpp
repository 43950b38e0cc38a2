// The settlement is one document: F4 writes every voucher of it, whatever page
// or column choice the grid shows, with the exact stored amounts; a column
// choice keeps every figure under its own header and never loses a column;
// a rate change after recording leaves the recorded money as it was. The
// expected figures come from plain SQL over the small hand-made set (see
// EscenaPantalla.cpp), with amounts given four decimals here so that any
// rounding shows.

#include "../../grid_columnas/ManejoElegidor.h"
#include "BloqueEsperado.h"
#include "ConductorModal.h"
#include "EscenaPantalla.h"
#include "LibroLeido.h"

#include "BarraEstado.h"
#include "FrmCampos.h"
#include "ModExportarExcel.h"
#include "PreferenciasGrilla.h"
#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QString Estado(EscenaPantalla& e) { return e.frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text(); }

const QStringList kColumnasProcedimiento{
    "FECHA", "UNEGOCIO", "TC",       "IDCOMPROBANTE", "CVTA",    "UNEGOCIO_DESTINO", "REMITENTE", "DESTINATARIO",
    "NETO",  "IVA",      "TOTAL",    "COMISION",      "T_FLETE", "T_SEGURO",         "T_OTROS"};
constexpr int kFilaEncabezado = 7;

// Amounts no two-decimal display keeps: a task base of 200,8243 (10 % =
// 20,08243, half-to-even 20,0824), a total of 121,8249.
void ConCuatroDecimales(EscenaPantalla& e) {
    Ejecutar(e.da(), QStringLiteral("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = 200.8243 WHERE IDCOMPROBANTE = 'A-2' "
                                    "AND IDTAREA = 'FLE'"));
    Ejecutar(e.da(), QStringLiteral("UPDATE V_MV_CPTE SET TOTAL = 121.8249, NETO = 100.6749 WHERE IDCOMPROBANTE = 'A-1'"));
}

void Listar(EscenaPantalla& e) {
    e.EmpezarLiquidacion();
    e.Escribir(campo::Unidad, QStringLiteral("0002"));
    e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
    e.Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
}

// March of 0002 with its four-decimal amounts, listed and recorded under the
// proposed number; the number ("" after a failure).
QString MarzoGrabado(EscenaPantalla& e) {
    ConCuatroDecimales(e);
    e.Abrir();
    const QString numero = e.Campo(campo::Numero)->text();
    Listar(e);
    e.Tecla(Qt::Key_F2);
    const bool grabada = e.Contar(QStringLiteral("V_MV_CORVAN WHERE LIQUIDACION = ") + numero) == 1;
    EXPECT_TRUE(grabada) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    return grabada ? numero : QString();
}

void Registros(EscenaPantalla& e, int n) {
    QLineEdit* registros = e.frm().TqDbGrid1().CboRegistros()->lineEdit();
    registros->setFocus();
    registros->selectAll();
    QTest::keyClicks(registros, QString::number(n));
    QTest::keyClick(registros, Qt::Key_Return);
}

void Ver(EscenaPantalla& e, const QString& numero) {
    e.Escribir(campo::Numero, numero);
    e.Confirmar(campo::Numero);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
}

// F4; the path of the workbook written ("" when none).
QString Reportar(EscenaPantalla& e) {
    VariablesDeEntorno entorno;
    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", e.programa().CarpetaTemporal());
    QString abierto;
    e.frm().Exportador().FijarAbridor([&](const QString& ruta) {
        abierto = ruta;
        return true;
    });
    e.Tecla(Qt::Key_F4);
    return abierto;
}

Importe Exacto(const QString& valorLeido) {
    EXPECT_TRUE(valorLeido.startsWith(QStringLiteral("numero:"))) << valorLeido.toStdString();
    return Importe::DesdeTexto(valorLeido.mid(7)).value_or(Importe::DesdeEntero(-999999));
}

// One voucher of settlement `numero` by plain SQL, in the procedure's order.
struct ComprobanteSql {
    QString id;
    Importe neto, total, comision;
};

std::vector<ComprobanteSql> ComprobantesSql(DataAccess& da, const QString& numero) {
    Recordset rs;
    const QString sql =
        QStringLiteral("SELECT c.IDCOMPROBANTE, c.NETO, c.TOTAL, SUM(CASE WHEN c.RETGAN_NRO = %1 THEN l.COMORIG ELSE "
                       "l.COMDEST END) AS COMISION FROM V_MV_CPTE c LEFT JOIN V_MV_CPTETAREAS l ON l.TC = c.TC AND "
                       "l.IDCOMPROBANTE = c.IDCOMPROBANTE WHERE c.RETGAN_NRO = %1 OR c.RETGAN_NRO_DEST = %1 "
                       "GROUP BY c.FECHA, c.TC, c.IDCOMPROBANTE, c.NETO, c.TOTAL ORDER BY c.FECHA, c.TC, c.IDCOMPROBANTE")
            .arg(numero);
    EXPECT_TRUE(da.AbrirConsulta(sql, rs)) << da.UltimoError().Description.toStdString();
    std::vector<ComprobanteSql> r;
    for (; rs.Abierto() && !rs.Eof(); rs.MoveNext())
        r.push_back({rs[0].ComoTexto().trimmed(), rs[1].ComoImporte(), rs[2].ComoImporte(), rs[3].ComoImporte()});
    da.CerrarRecordset(rs);
    return r;
}

// The figures of settlement `numero` of unit 0002 by plain SQL.
struct CifrasSql {
    Importe total, cuentaCorriente, pagoDestino, comision;
    Importe Cobrado() const {
        const Importe c = total - cuentaCorriente - pagoDestino;
        return c < Importe() ? Importe() : c;
    }
};

CifrasSql CifrasDeSql(DataAccess& da, const QString& numero) {
    const QString de = QStringLiteral(" FROM V_MV_CPTE WHERE (RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1)").arg(numero);
    CifrasSql c;
    c.total = Leer(da, QStringLiteral("SELECT SUM(TOTAL)") + de).ComoImporte();
    c.cuentaCorriente = Leer(da, QStringLiteral("SELECT SUM(TOTAL)") + de + QStringLiteral(" AND CVTA = 'ZCTA'")).ComoImporte();
    c.pagoDestino =
        Leer(da, QStringLiteral("SELECT SUM(TOTAL)") + de + QStringLiteral(" AND CVTA = 'ZDST' AND UNEGOCIO = '0002'"))
            .ComoImporte();
    for (const ComprobanteSql& v : ComprobantesSql(da, numero)) c.comision += v.comision;
    return c;
}

// Sheet column (1-based) of a procedure column.
int ColumnaHoja(const char* nombre) { return int(kColumnasProcedimiento.indexOf(QLatin1String(nombre))) + 1; }

// The whole settlement is in the workbook, exactly: titles, header row, every
// voucher, the totals row and the summary (a single amount column), and the
// page set-up.
void LibroDeLaLiquidacion(const QString& ruta, DataAccess& da, const QString& numero) {
    const LibroLeido libro = LibroLeido::Leer(ruta);
    ASSERT_TRUE(libro.Leido());
    EXPECT_EQ(libro.Valor(1, 1), T("texto:0002 AGENCIA RAFAELA"));
    EXPECT_EQ(libro.Valor(2, 1), T("texto:Liquidación ") + numero);
    EXPECT_EQ(libro.Valor(3, 1), T("texto:Período: 01/03/2026 al 31/03/2026"));
    EXPECT_TRUE(libro.Valor(4, 1).startsWith(T("texto:Grabada el "))) << libro.Valor(4, 1).toStdString();
    QStringList encabezado;
    for (const QString& n : kColumnasProcedimiento) encabezado << QStringLiteral("texto:") + n;
    EXPECT_EQ(libro.Fila(kFilaEncabezado), encabezado);

    const std::vector<ComprobanteSql> comprobantes = ComprobantesSql(da, numero);
    ASSERT_EQ(comprobantes.size(), 4u);
    Importe neto, total, comision;
    int fila = kFilaEncabezado;
    for (const ComprobanteSql& c : comprobantes) {
        ++fila;
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(libro.Valor(fila, ColumnaHoja("IDCOMPROBANTE")), QStringLiteral("texto:") + c.id);
        EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("NETO"))), c.neto);
        EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("TOTAL"))), c.total);
        EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("COMISION"))), c.comision);
        EXPECT_EQ(libro.Celda(fila, ColumnaHoja("TOTAL"))->formato, QStringLiteral("#,##0.00"));
        EXPECT_EQ(libro.Celda(fila, ColumnaHoja("FECHA"))->tipo, QStringLiteral("fecha"));
        neto += c.neto;
        total += c.total;
        comision += c.comision;
    }
    // The totals row, each sum under its own header.
    ++fila;
    EXPECT_EQ(libro.Valor(fila, ColumnaHoja("DESTINATARIO")), QStringLiteral("texto:TOTALES"));
    EXPECT_EQ(libro.Valor(fila, ColumnaHoja("UNEGOCIO")), QStringLiteral("texto:0002"));
    EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("NETO"))), neto);
    EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("TOTAL"))), total);
    EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("COMISION"))), comision);
    EXPECT_EQ(libro.Celda(fila, ColumnaHoja("TOTAL"))->relleno, QStringLiteral("FF00FFFF"));

    // The summary: labels under DESTINATARIO, amounts under TOTAL, nothing
    // beside them.
    const CifrasSql s = CifrasDeSql(da, numero);
    const std::vector<std::pair<QString, Importe>> resumen{
        {T("TOTAL A RENDIR"), s.total},         {T("TOTAL CTA.CTE"), s.cuentaCorriente},
        {T("TOTAL PAGO DEST."), s.pagoDestino}, {T("TOTAL COBRADO"), s.Cobrado()},
        {T("TOTAL COMISIONES"), s.comision},    {T("TOTAL A RENDIR"), s.Cobrado() - s.comision}};
    fila += 1;  // the empty row
    for (const auto& [etiqueta, importe] : resumen) {
        ++fila;
        SCOPED_TRACE(etiqueta.toStdString());
        EXPECT_EQ(libro.Valor(fila, ColumnaHoja("DESTINATARIO")), QStringLiteral("texto:") + etiqueta);
        EXPECT_EQ(Exacto(libro.Valor(fila, ColumnaHoja("TOTAL"))), importe);
        EXPECT_EQ(libro.Valor(fila, ColumnaHoja("TOTAL") + 1), QString());
    }
    EXPECT_EQ(libro.Celda(fila, ColumnaHoja("TOTAL"))->relleno, QStringLiteral("FFFF0000"));
    EXPECT_EQ(libro.UltimaFila(), fila);

    EXPECT_EQ(libro.Impresion(QStringLiteral("orientacion")), QStringLiteral("landscape"));
    EXPECT_EQ(libro.Impresion(QStringLiteral("papel")), QStringLiteral("9"));
    EXPECT_EQ(libro.Impresion(QStringLiteral("ajustarPagina")), QStringLiteral("true"));
    EXPECT_EQ(libro.Impresion(QStringLiteral("paginasAncho")), QStringLiteral("1"));
    EXPECT_EQ(libro.Impresion(QStringLiteral("paginasAlto")), QStringLiteral("0"));
    EXPECT_EQ(libro.Impresion(QStringLiteral("filasRepetidas")), QStringLiteral("$7:$7"));
    EXPECT_EQ(libro.Impresion(QStringLiteral("inmovilizada")), QStringLiteral("A8"));
}

class Reporte : public ::testing::TestWithParam<Backend> {};

// More vouchers than the page holds: the report has them all, exactly.
TEST_P(Reporte, TieneCadaComprobanteConSuImporteExacto) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    const QString numero = MarzoGrabado(e);
    ASSERT_FALSE(numero.isEmpty());

    Ver(e, numero);
    Registros(e, 3);
    ASSERT_EQ(e.frm().TqDbGrid1().FilasDatos(), 3);
    // The screen shows two decimals of the exact commission.
    const QString ruta = Reportar(e);
    ASSERT_FALSE(ruta.isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    LibroDeLaLiquidacion(ruta, e.da(), numero);
    // The fixture does hold a commission the screen rounds.
    EXPECT_EQ(Leer(e.da(), QStringLiteral("SELECT COMORIG FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = 'A-2'")).ComoImporte(),
              Importe::DesdeTexto(QStringLiteral("20.0824")).value());
    EXPECT_EQ(Estado(e), T("Reporte guardado en ") + QDir::toNativeSeparators(ruta));
}

// ---- Column choices --------------------------------------------------------------

struct CasoColumnas {
    const char* nombre;
    // Drives the chooser; nullptr: a stored choice is written instead.
    std::function<void(FrmCampos&)> elegir;
    const char* guardada;  // the stored choice's value (TA_CONFIG_FORM.VALOR) when elegir is null
    const char* conocidas;  // the columns there were when it was stored (nullptr: not kept)
    QStringList esperadas;  // the grid's columns after re-listing, in order (empty: every column)
};

const CasoColumnas kColumnas[] = {
    // Every column ticked, in the chooser's order: the key goes last.
    {"todas", [](FrmCampos& f) { Pulsar(f.CmdAll()); }, nullptr, nullptr,
     {"FECHA", "UNEGOCIO", "TC", "CVTA", "UNEGOCIO_DESTINO", "REMITENTE", "DESTINATARIO", "NETO", "IVA", "TOTAL",
      "COMISION", "T_FLETE", "T_SEGURO", "T_OTROS", "IDCOMPROBANTE"}},
    {"ninguna_del_bloque",
     [](FrmCampos& f) {
         for (const char* n : {"FECHA", "TC", "REMITENTE"}) MarcarEntrada(f, QString::fromLatin1(n));
         Pulsar(f.CmdAplica());
     },
     nullptr, nullptr,
     {"FECHA", "TC", "REMITENTE", "IDCOMPROBANTE"}},
    {"reordenada",
     [](FrmCampos& f) {
         // COMISION to the top, then ticked with TOTAL, UNEGOCIO and DESTINATARIO.
         ElegirEntrada(f, int(TextosDe(f).indexOf(QStringLiteral("COMISION"))));
         while (f.LstLista()->currentRow() > 0) Pulsar(f.ImgSube());
         for (const char* n : {"COMISION", "UNEGOCIO", "DESTINATARIO", "TOTAL"}) MarcarEntrada(f, QString::fromLatin1(n));
         Pulsar(f.CmdAplica());
     },
     nullptr, nullptr,
     {"COMISION", "UNEGOCIO", "DESTINATARIO", "TOTAL", "IDCOMPROBANTE"}},
    {"guardada_con_una_columna_que_ya_no_esta", nullptr,
     "CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]|[COLUMNA_VIEJA]|[TOTAL]|[NETO]|IDCOMPROBANTE", nullptr,
     {"FECHA", "TOTAL", "NETO", "IDCOMPROBANTE"}},
    // Stored when the statement did not return T_OTROS yet: the new column
    // is shown, before the key.
    {"guardada_antes_de_una_columna_nueva", nullptr, "[FECHA]|[TOTAL]|IDCOMPROBANTE",
     "[FECHA]|[UNEGOCIO]|[TC]|[IDCOMPROBANTE]|[CVTA]|[UNEGOCIO_DESTINO]|[REMITENTE]|[DESTINATARIO]|[NETO]|[IVA]|[TOTAL]|"
     "[COMISION]|[T_FLETE]|[T_SEGURO]",
     {"FECHA", "TOTAL", "T_OTROS", "IDCOMPROBANTE"}},
    {"restablecer", [](FrmCampos& f) { Pulsar(f.CmdRestablecer()); }, nullptr, nullptr, {}},
};

class ColumnasDelListado : public ::testing::TestWithParam<std::tuple<Backend, CasoColumnas>> {};

// After the choice and a re-listing (the recorded settlement viewed): every
// column the choice names is there, every figure under its own header, and
// F4 writes the whole settlement as before.
TEST_P(ColumnasDelListado, CadaCifraBajoSuEncabezado) {
    const auto& [backend, caso] = GetParam();
    EscenaPantalla e(backend, Datos::Chicos);
    const QString numero = MarzoGrabado(e);
    ASSERT_FALSE(numero.isEmpty());
    Ver(e, numero);

    if (caso.elegir) {
        ConductorModal conductor([&](QWidget* w) {
            auto* frm = qobject_cast<FrmCampos*>(w);
            ASSERT_NE(frm, nullptr);
            // Every column the procedure returns is offered, the key aside.
            QStringList ofrecidas = TextosDe(*frm);
            ofrecidas.sort();
            QStringList todas = kColumnasProcedimiento;
            todas.removeAll(QStringLiteral("IDCOMPROBANTE"));
            todas.sort();
            EXPECT_EQ(ofrecidas, todas);
            caso.elegir(*frm);
        });
        QTest::mouseClick(e.frm().TqDbGrid1().cmdColumnas(), Qt::LeftButton);
        ASSERT_TRUE(conductor.Actuo());
    } else {
        const QString formulario = ArmarFilaPreferencia(e.g().Entorno().nombrePrograma, e.g().Entorno().lineaComandos,
                                                        e.da().Usuario(), QString())
                                       .Formulario;
        const auto guardar = [&](const char* nombre, const char* propiedad, const char* valor) {
            Ejecutar(e.da(), QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, "
                                            "PROPIEDAD, DATAFIELD, VALOR) VALUES ('%1', '%2', '@TqDbGrid', '%3', '%4', "
                                            "'@TqDbGrid', '%5')")
                                 .arg(formulario, e.da().Usuario(), QLatin1String(nombre), QLatin1String(propiedad),
                                      QLatin1String(valor)));
        };
        guardar("@TQDBGRID", "CamposSel", caso.guardada);
        if (caso.conocidas) guardar("@TQDBGRID.CONOCIDAS", "CamposConocidos", caso.conocidas);
    }
    // Listed again: the stored choice is read back.
    e.Tecla(Qt::Key_Escape);
    Ver(e, numero);

    const TablaFlex& t = e.frm().TqDbGrid1().MsFlexGrid();
    const int filaTotales = e.frm().FilaTotales();
    ASSERT_GT(filaTotales, 0);
    QStringList columnas;
    for (int c = 1; c < t.Cols(); ++c)
        if (!t.TextMatrix(0, c).trimmed().isEmpty()) columnas << t.TextMatrix(0, c).trimmed();
    EXPECT_EQ(columnas, caso.esperadas.isEmpty() ? kColumnasProcedimiento : caso.esperadas);

    // Every figure of the totals row under its header; the labels and
    // amounts of the summary under DESTINATARIO and TOTAL when shown, else
    // in columns of their own with no header.
    const CifrasSql s = CifrasDeSql(e.da(), numero);
    const auto moneda = [](Importe v) { return v.Redondeado(2).Formato(2, QLatin1Char(','), QLatin1Char('.')); };
    const std::map<QString, Importe> sumas{{QStringLiteral("TOTAL"), s.total}, {QStringLiteral("COMISION"), s.comision}};
    for (int c = 1; c < t.Cols(); ++c) {
        const QString h = t.TextMatrix(0, c).trimmed();
        if (sumas.count(h)) EXPECT_EQ(t.TextMatrix(filaTotales, c), moneda(sumas.at(h))) << h.toStdString();
        if (h == QStringLiteral("UNEGOCIO")) EXPECT_EQ(t.TextMatrix(filaTotales, c), QStringLiteral("0002"));
    }
    const int etiquetas = e.frm().ColumnaEtiquetasBloque();
    const int importes = e.frm().ColumnaImportesBloque();
    EXPECT_NE(etiquetas, importes);
    for (const auto& [col, nombre] : {std::pair{etiquetas, QStringLiteral("DESTINATARIO")}, std::pair{importes, QStringLiteral("TOTAL")}}) {
        const QString h = t.TextMatrix(0, col).trimmed();
        EXPECT_TRUE(h == nombre || (h.isEmpty() && !columnas.contains(nombre))) << h.toStdString();
    }
    EXPECT_EQ(t.TextMatrix(filaTotales, etiquetas).trimmed(), QStringLiteral("TOTALES"));
    const std::map<QString, Importe> r = Resumen(e.frm());
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r.at(QStringLiteral("TOTAL A RENDIR")), s.total.Redondeado(2));
    EXPECT_EQ(r.at(QStringLiteral("TOTAL COMISIONES")), s.comision.Redondeado(2));
    EXPECT_EQ(r.at(QStringLiteral("A RENDIR FINAL")), (s.Cobrado() - s.comision).Redondeado(2));

    const QString ruta = Reportar(e);
    ASSERT_FALSE(ruta.isEmpty());
    LibroDeLaLiquidacion(ruta, e.da(), numero);
}

INSTANTIATE_TEST_SUITE_P(Casos, ColumnasDelListado,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kColumnas)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

// ---- Recorded money --------------------------------------------------------------

// A rate change after recording: listing the same period again leaves the
// settled lines alone (and says how many); viewing and reporting the
// recorded settlement show exactly the recorded figures, without a warning.
// A line edited by hand still shows in red, and the report then says which
// figures were recorded and which are today's.
TEST_P(Reporte, UnCambioDeTasaNoCambiaLoLiquidado) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    const QString numero = MarzoGrabado(e);
    ASSERT_FALSE(numero.isEmpty());
    const CifrasSql antes = CifrasDeSql(e.da(), numero);

    // The freight rate doubles; March of 0002 is listed again.
    Ejecutar(e.da(), QStringLiteral("UPDATE V_TA_TAREAS SET COMISIONPORC = 20, COMISIONPORCDEST = 10 WHERE IDTAREA = 'FLE'"));
    Listar(e);
    // Settled: A-1 (2 lines), A-2, A-3 in the origin phase and B-1 (2 lines)
    // in the destination phase. Unsettled: none in the period.
    const qint64 liquidadas = e.Contar(QStringLiteral(
        "V_MV_CPTETAREAS l JOIN V_MV_CPTE c ON c.TC = l.TC AND c.IDCOMPROBANTE = l.IDCOMPROBANTE WHERE c.FECHA >= "
        "'2026-03-01' AND c.FECHA <= '2026-03-31' AND ((c.UNEGOCIO = '0002' AND c.RETGAN_NRO <> 0) OR (c.UNEGOCIO <> "
        "'0002' AND c.UNEGOCIO_DESTINO = '0002' AND c.RETGAN_NRO_DEST <> 0))"));
    ASSERT_EQ(liquidadas, 6);
    // Every voucher of the period is settled: nothing is left to list.
    EXPECT_EQ(Estado(e), T("Comisiones recalculadas de la unidad 0002 — AGENCIA RAFAELA del 01/03/2026 al 31/03/2026: "
                           "1 líneas; 6 de comprobantes ya liquidados quedan como se liquidaron. No hay comprobantes "
                           "para liquidar."));
    const CifrasSql despues = CifrasDeSql(e.da(), numero);
    EXPECT_EQ(despues.comision, antes.comision);

    e.Tecla(Qt::Key_Escape);
    Ver(e, numero);
    EXPECT_TRUE(e.frm().LblCambioCifras()->isHidden());
    MismoBloque(e.frm(), Bloque{4, antes.total, antes.cuentaCorriente, antes.pagoDestino, antes.comision});
    // The recorded period, not the first and last voucher days (05 to 08).
    EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(e.Campo(campo::Hasta)->text(), QStringLiteral("31/03/2026"));
    QString ruta = Reportar(e);
    ASSERT_FALSE(ruta.isEmpty());
    LibroDeLaLiquidacion(ruta, e.da(), numero);

    // A line edited by hand: the warning, and both figures in the report.
    Ejecutar(e.da(), QStringLiteral("UPDATE V_MV_CPTETAREAS SET COMORIG = COMORIG + 1 WHERE IDCOMPROBANTE = 'A-3'"));
    e.Tecla(Qt::Key_Escape);
    Ver(e, numero);
    EXPECT_TRUE(e.frm().LblCambioCifras()->isVisible());
    ruta = Reportar(e);
    ASSERT_FALSE(ruta.isEmpty());
    const LibroLeido libro = LibroLeido::Leer(ruta);
    int cifras = 0;
    for (int f = 1; f <= libro.UltimaFila(); ++f)
        if (libro.Valor(f, ColumnaHoja("DESTINATARIO")) == QStringLiteral("texto:CIFRAS")) cifras = f;
    ASSERT_GT(cifras, 0);
    EXPECT_EQ(libro.Valor(cifras, ColumnaHoja("TOTAL")), QStringLiteral("texto:grabado"));
    EXPECT_EQ(libro.Valor(cifras, ColumnaHoja("TOTAL") + 1), QStringLiteral("texto:actual"));
    const int comisiones = cifras + 6;
    EXPECT_EQ(libro.Valor(comisiones, ColumnaHoja("DESTINATARIO")), QStringLiteral("texto:TOTAL COMISIONES"));
    EXPECT_EQ(Exacto(libro.Valor(comisiones, ColumnaHoja("TOTAL"))), antes.comision);
    EXPECT_EQ(Exacto(libro.Valor(comisiones, ColumnaHoja("TOTAL") + 1)), antes.comision + Importe::DesdeEntero(1));
}

INSTANTIATE_TEST_SUITE_P(Motores, Reporte, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
