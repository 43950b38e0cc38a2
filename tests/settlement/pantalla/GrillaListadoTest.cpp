// The grid's tools on a listed settlement (a procedure call): filter and mark
// search, the ordering images, ACTUALIZAR, the page size and the column
// chooser each show the rows the test expects (worked out in SQL) with the
// settlement's totals block under them, unchanged; amounts read as money;
// the report written after a reload has the block, with its colours.

#include "../../grid_columnas/ManejoElegidor.h"
#include "BarraEstado.h"
#include "BloqueEsperado.h"
#include "ConductorModal.h"
#include "EscenaPantalla.h"
#include "ImpresionQt.h"
#include "LibroLeido.h"

#include "FrmCampos.h"
#include "ModExportarExcel.h"
#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace corvan;
using namespace corvan::prueba;

namespace {

const QString kUnidad = QStringLiteral("0002");
const QString kDesde = QStringLiteral("2026-03-01");
const QString kHasta = QStringLiteral("2026-03-31");

// A workbook's number (plain text with a point) against an amount, to the cent.
void AlCentavoTexto(const QString& numero, Importe esperado) {
    const std::optional<Importe> v = Importe::DesdeTexto(numero);
    ASSERT_TRUE(v.has_value()) << numero.toStdString();
    const Importe d = *v > esperado ? *v - esperado : esperado - *v;
    EXPECT_LE(d, Importe::DesdeDiezmilesimos(50)) << numero.toStdString() << " / " << esperado.Texto().toStdString();
}

class GrillaListado : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        e_ = std::make_unique<EscenaPantalla>(GetParam(), Datos::Chicos);
        e_->Abrir();
        e_->EmpezarLiquidacion();
        e_->Escribir(campo::Unidad, kUnidad);
        e_->Escribir(campo::Desde, QStringLiteral("01/03/2026"));
        e_->Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
        QTest::mouseClick(e_->frm().CmdGenerar(), Qt::LeftButton);
        ASSERT_TRUE(e_->Mensajes().isEmpty()) << e_->Mensajes().join(QStringLiteral(" | ")).toStdString();
        bloque_ = Esperado(e_->da(), kUnidad, kDesde, kHasta);
        ASSERT_EQ(bloque_.comprobantes, 4);
        MismoBloque(e_->frm(), bloque_);
    }

    TqDbGrid& grilla() { return e_->frm().TqDbGrid1(); }
    TablaFlex& tabla() { return grilla().MsFlexGrid(); }

    int Columna(const QString& encabezado) {
        for (int c = 0; c < tabla().Cols(); ++c)
            if (tabla().TextMatrix(0, c).trimmed().compare(encabezado, Qt::CaseInsensitive) == 0) return c;
        return -1;
    }
    // The voucher numbers of the data rows, top to bottom.
    QStringList Comprobantes() {
        QStringList r;
        const int c = Columna(QStringLiteral("IDCOMPROBANTE"));
        for (int f = 1; f <= grilla().FilasDatos(); ++f) r << tabla().TextMatrix(f, c).trimmed();
        return r;
    }
    // The same, as plain SQL over the vouchers the settlement covers.
    QStringList EsperadosSql(const QString& condicion = QString(), const QString& orden = QStringLiteral("c.FECHA, c.TC, c.IDCOMPROBANTE")) {
        Recordset rs;
        EXPECT_TRUE(e_->da().AbrirConsulta(QStringLiteral("SELECT c.IDCOMPROBANTE FROM V_MV_CPTE c WHERE ") +
                                               CondicionListado(kUnidad, kDesde, kHasta) + condicion +
                                               QStringLiteral(" ORDER BY ") + orden,
                                           rs));
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) r << rs[0].ComoTexto().trimmed();
        e_->da().CerrarRecordset(rs);
        return r;
    }
    void Comando(const QString& clave) {
        for (QAction* a : grilla().Toolbar1()->actions()) {
            if (a->data().toString() != clave) continue;
            QWidget* boton = grilla().Toolbar1()->widgetForAction(a);
            ASSERT_NE(boton, nullptr);
            QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
            return;
        }
        ADD_FAILURE() << "no hay botón " << clave.toStdString();
    }
    void Buscar(const QString& campo, const QString& texto) {
        QComboBox* cbo = grilla().CboFiltroCampo();
        const int i = cbo->findText(campo, Qt::MatchFixedString);
        ASSERT_GE(i, 0) << campo.toStdString();
        cbo->setCurrentIndex(i);
        QTest::keyClicks(grilla().txtBuscar(), texto);
        QTest::keyClick(grilla().txtBuscar(), Qt::Key_Return);
    }
    void ClicEnCelda(int fila, int columna) {
        QTableView* v = tabla().Vista();
        const QModelIndex i = v->model()->index(fila - 1, columna - 1);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    }

    std::unique_ptr<EscenaPantalla> e_;
    Bloque bloque_;
};

TEST_P(GrillaListado, FiltrarMuestraLasFilasQueCoincidenYElBloqueSigue) {
    Buscar(QStringLiteral("REMITENTE"), QStringLiteral("ana"));
    EXPECT_TRUE(e_->Mensajes().isEmpty()) << e_->Mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Comprobantes(), EsperadosSql(QStringLiteral(" AND c.REMITENTE = 'ANA'")));
    MismoBloque(e_->frm(), bloque_);
    // Every column: "beto" is only in A-3's sender.
    Comando(QStringLiteral("ACTUALIZAR"));
    Buscar(QStringLiteral("Todos"), QStringLiteral("beto"));
    EXPECT_EQ(Comprobantes(), QStringList{QStringLiteral("A-3")});
    MismoBloque(e_->frm(), bloque_);
}

// While a filter is on, the totals row adds up the rows it leaves and says
// so, the summary stays the settlement's, and a mark says the list is
// filtered; "Actualizar" takes all of that away. F2 records every voucher.
TEST_P(GrillaListado, ConFiltroLosTotalesSumanLoMostradoYElResumenSigueEntero) {
    const auto suma = [&](const char* columna, const QString& condicion) {
        Recordset rs;
        EXPECT_TRUE(e_->da().AbrirConsulta(QStringLiteral("SELECT SUM(c.%1) FROM V_MV_CPTE c WHERE ").arg(QLatin1String(columna)) +
                                               CondicionListado(kUnidad, kDesde, kHasta) + condicion,
                                           rs));
        const Importe v = rs.Eof() || rs[0].EsNulo() ? Importe() : rs[0].ComoImporte();
        e_->da().CerrarRecordset(rs);
        return v;
    };
    const auto filaTotales = [&](const char* columna) {
        return Monto(tabla().TextMatrix(e_->frm().FilaTotales(), Columna(QLatin1String(columna))));
    };
    const QString filtro = QStringLiteral(" AND c.CVTA = 'ZCTA'");
    Buscar(QStringLiteral("CVTA"), QStringLiteral("ZCTA"));
    const QStringList filtrados = EsperadosSql(filtro);
    ASSERT_EQ(Comprobantes(), filtrados);
    ASSERT_LT(filtrados.size(), bloque_.comprobantes);
    EXPECT_EQ(tabla().TextMatrix(e_->frm().FilaTotales(), e_->frm().ColumnaEtiquetasBloque()),
              QStringLiteral("TOTALES DEL FILTRO"));
    for (const char* columna : {"NETO", "IVA", "TOTAL"}) EXPECT_EQ(filaTotales(columna), suma(columna, filtro)) << columna;
    MismoBloque(e_->frm(), bloque_);
    QLabel* marca = grilla().PanelFiltro();
    EXPECT_TRUE(marca->isVisible());
    EXPECT_EQ(marca->text(), QString::fromUtf8("Filtro: ZCTA — %1 de %2 comprobantes").arg(filtrados.size()).arg(bloque_.comprobantes));

    Comando(QStringLiteral("ACTUALIZAR"));
    EXPECT_FALSE(marca->isVisible());
    EXPECT_EQ(tabla().TextMatrix(e_->frm().FilaTotales(), e_->frm().ColumnaEtiquetasBloque()), QStringLiteral("TOTALES "));
    EXPECT_EQ(filaTotales("TOTAL"), suma("TOTAL", QString()));

    // Filtered again, F2 records the whole settlement and says so.
    Buscar(QStringLiteral("CVTA"), QStringLiteral("ZCTA"));
    const QString numero = e_->Campo(campo::Numero)->text();
    e_->Tecla(Qt::Key_F2);
    const qint64 sellados =
        e_->Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1").arg(numero));
    EXPECT_EQ(sellados, bloque_.comprobantes);
    EXPECT_EQ(e_->frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text(),
              QString::fromUtf8("Liquidación %1 grabada: %2 comprobantes (todos, no sólo los del filtro).")
                  .arg(numero)
                  .arg(sellados));
}

TEST_P(GrillaListado, MarcarColoreaSinQuitarFilasNiElBloque) {
    grilla().MenuBuscar()->actions().at(0)->trigger();
    Buscar(QStringLiteral("Todos"), QStringLiteral("luis"));
    EXPECT_EQ(Comprobantes(), EsperadosSql());
    const int c = Columna(QStringLiteral("DESTINATARIO"));
    int marcadas = 0;
    for (int f = 1; f <= grilla().FilasDatos(); ++f)
        if (tabla().BackColorDe(f, c).isValid() && tabla().TextMatrix(f, c) == QStringLiteral("LUIS")) ++marcadas;
    EXPECT_EQ(marcadas, int(EsperadosSql(QStringLiteral(" AND c.DESTINATARIO = 'LUIS'")).size()));
    MismoBloque(e_->frm(), bloque_);
}

TEST_P(GrillaListado, LasImagenesDeOrdenReordenanYElBloqueSigue) {
    const int total = Columna(QStringLiteral("TOTAL"));
    ClicEnCelda(1, total);
    QTest::mouseClick(grilla().ImgOrdenDesc(), Qt::LeftButton);
    EXPECT_EQ(Comprobantes(), EsperadosSql(QString(), QStringLiteral("c.TOTAL DESC")));
    EXPECT_EQ(grilla().PanelEstado1()->text(), QStringLiteral("Ordenado por TOTAL, descendente"));
    MismoBloque(e_->frm(), bloque_);

    ClicEnCelda(1, total);
    QTest::mouseClick(grilla().ImgOrdenAsc(), Qt::LeftButton);
    EXPECT_EQ(Comprobantes(), EsperadosSql(QString(), QStringLiteral("c.TOTAL")));
    MismoBloque(e_->frm(), bloque_);

    QTest::mouseClick(grilla().ImgOrdenN(), Qt::LeftButton);
    EXPECT_EQ(Comprobantes(), EsperadosSql());
    EXPECT_EQ(grilla().PanelEstado1()->text(), QString());
    MismoBloque(e_->frm(), bloque_);

    // Read again in the procedure's order, the panel says no order.
    ClicEnCelda(1, total);
    QTest::mouseClick(grilla().ImgOrdenDesc(), Qt::LeftButton);
    Comando(QStringLiteral("ACTUALIZAR"));
    EXPECT_EQ(Comprobantes(), EsperadosSql());
    EXPECT_EQ(grilla().PanelEstado1()->text(), QString());
}

TEST_P(GrillaListado, ActualizarVuelveALeerYElBloqueSigue) {
    Comando(QStringLiteral("ACTUALIZAR"));
    EXPECT_EQ(Comprobantes(), EsperadosSql());
    MismoBloque(e_->frm(), bloque_);
}

TEST_P(GrillaListado, ElTamanioDePaginaPaginaLasFilasRetenidas) {
    QLineEdit* registros = grilla().CboRegistros()->lineEdit();
    registros->setFocus();
    registros->selectAll();
    QTest::keyClicks(grilla().CboRegistros(), QStringLiteral("3"));
    QTest::keyClick(grilla().CboRegistros(), Qt::Key_Return);
    EXPECT_TRUE(e_->Mensajes().isEmpty()) << e_->Mensajes().join(QStringLiteral(" | ")).toStdString();
    const QStringList todos = EsperadosSql();
    EXPECT_TRUE(grilla().lblPaginas()->text().endsWith(QStringLiteral(" 1 de 2"))) << grilla().lblPaginas()->text().toStdString();
    EXPECT_EQ(Comprobantes(), todos.mid(0, 3));
    MismoBloque(e_->frm(), bloque_);
    QTest::mouseClick(grilla().cmdSiguiente(), Qt::LeftButton);
    EXPECT_EQ(Comprobantes(), todos.mid(3));
    EXPECT_EQ(tabla().TextMatrix(1, 0), QStringLiteral("4"));
    MismoBloque(e_->frm(), bloque_);

    // Out of limits: the message, then the limit.
    registros->setFocus();
    registros->selectAll();
    QTest::keyClicks(grilla().CboRegistros(), QStringLiteral("2500"));
    QTest::keyClick(grilla().CboRegistros(), Qt::Key_Return);
    ASSERT_EQ(e_->Mensajes().size(), 1);
    EXPECT_EQ(e_->Mensajes().last(),
              QString::fromUtf8("El tamaño de la página en registros no puede superar los 2000 por página.\n"
                                "Se muestran 2000 registros por página."));
    EXPECT_EQ(registros->text(), QStringLiteral("2000"));
    EXPECT_EQ(grilla().PageSize(), 2000);
    EXPECT_EQ(Comprobantes(), todos);
    MismoBloque(e_->frm(), bloque_);
}

// The column chooser over the held rows: the chosen columns in their order,
// the choice stored for the user, the search offers them, the block stays.
TEST_P(GrillaListado, ElegirColumnasAplicaLaEleccionYLaGuarda) {
    ConductorModal conductor([](QWidget* w) {
        auto* frm = qobject_cast<FrmCampos*>(w);
        ASSERT_NE(frm, nullptr);
        for (const char* n : {"FECHA", "TC", "CVTA", "UNEGOCIO", "NETO", "IVA", "TOTAL", "COMISION"})
            MarcarEntrada(*frm, QString::fromLatin1(n));
        Pulsar(frm->CmdAplica());
    });
    QTest::mouseClick(grilla().cmdColumnas(), Qt::LeftButton);
    ASSERT_TRUE(conductor.Actuo());
    ASSERT_FALSE(conductor.Forzado());

    EXPECT_EQ(Columna(QStringLiteral("REMITENTE")), -1);
    // With fewer columns than the summary needs, it gets two of its own
    // after the data: no total is written over.
    EXPECT_EQ(tabla().TextMatrix(e_->frm().FilaTotales(), Columna(QStringLiteral("COMISION"))), QStringLiteral("48,00"));
    EXPECT_GT(Columna(QStringLiteral("TOTAL")), 0);
    EXPECT_GT(Columna(QStringLiteral("IDCOMPROBANTE")), 0);
    EXPECT_EQ(Comprobantes(), EsperadosSql());
    MismoBloque(e_->frm(), bloque_);
    QStringList ofrecidos;
    for (int i = 0; i < grilla().CboFiltroCampo()->count(); ++i) ofrecidos << grilla().CboFiltroCampo()->itemText(i);
    EXPECT_TRUE(ofrecidos.contains(QStringLiteral("TOTAL"))) << ofrecidos.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(ofrecidos.contains(QStringLiteral("REMITENTE")));
    const QString guardado = Leer(e_->da(), QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM")).ComoTexto();
    EXPECT_TRUE(guardado.contains(QStringLiteral("TOTAL"))) << guardado.toStdString();
}

TEST_P(GrillaListado, LosImportesSeLeenComoDinero) {
    const int neto = Columna(QStringLiteral("NETO"));
    const int id = Columna(QStringLiteral("IDCOMPROBANTE"));
    // A-3's net amount is 50: two decimals; the totals row too.
    for (int f = 1; f <= grilla().FilasDatos(); ++f) {
        if (tabla().TextMatrix(f, id) == QStringLiteral("A-3")) EXPECT_EQ(tabla().TextMatrix(f, neto), QStringLiteral("50,00"));
    }
    const int totales = e_->frm().FilaTotales();
    EXPECT_EQ(tabla().TextMatrix(totales, neto), QStringLiteral("430,00"));
    // Numbers to the right, texts to the left.
    const QModelIndex importe = tabla().Vista()->model()->index(0, neto - 1);
    const QModelIndex texto = tabla().Vista()->model()->index(0, Columna(QStringLiteral("REMITENTE")) - 1);
    EXPECT_TRUE(importe.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(texto.data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    // The view starts at the first column.
    EXPECT_EQ(tabla().Vista()->horizontalScrollBar()->value(), 0);
}

// A recorded settlement shown again, reloaded, then F4: the workbook has the
// totals block with the screen's colours, amounts as numbers in the money
// format and the unit codes as texts.
TEST_P(GrillaListado, ElReporteDespuesDeRecargarTieneElBloqueConSusColores) {
    const QString numero = e_->Campo(campo::Numero)->text();
    e_->Tecla(Qt::Key_F2);
    e_->Escribir(campo::Numero, numero);
    e_->Confirmar(campo::Numero);
    ASSERT_TRUE(e_->frm().LiquidacionExistente());
    Comando(QStringLiteral("ACTUALIZAR"));
    const int filaFinal = tabla().Rows() - 2;
    ASSERT_EQ(tabla().TextMatrix(filaFinal, FrmCorvan::ColumnaEtiquetas), QStringLiteral("TOTAL A RENDIR"));

    VariablesDeEntorno entorno;
    entorno.Fijar("CORVAN_CARPETA_EXPORTACION", e_->programa().CarpetaTemporal());
    QString abierto;
    e_->frm().Exportador().FijarAbridor([&](const QString& ruta) {
        abierto = ruta;
        return true;
    });
    e_->Tecla(Qt::Key_F4);
    ASSERT_FALSE(abierto.isEmpty());
    const LibroLeido libro = LibroLeido::Leer(abierto);
    ASSERT_TRUE(libro.Leido());

    // The settlement's report: its header row on sheet row 7, the four
    // vouchers under it in the procedure's columns (UNEGOCIO second, TOTAL
    // eleventh, DESTINATARIO eighth), then the block.
    constexpr int kEncabezado = 7, kUnidad = 2, kDestinatario = 8, kTotal = 11;
    EXPECT_EQ(libro.Valor(kEncabezado, kUnidad), QStringLiteral("texto:UNEGOCIO"));
    EXPECT_EQ(libro.Valor(kEncabezado + 1, kUnidad), QStringLiteral("texto:0002"));
    const int filaTotales = kEncabezado + 5;
    const auto totales = libro.Celda(filaTotales, kTotal);
    ASSERT_TRUE(totales.has_value());
    EXPECT_EQ(totales->tipo, QStringLiteral("numero"));
    EXPECT_EQ(totales->formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(totales->relleno, QStringLiteral("FF00FFFF"));

    const auto final = libro.Celda(filaTotales + 7, kTotal);
    ASSERT_TRUE(final.has_value());
    EXPECT_EQ(final->tipo, QStringLiteral("numero"));
    EXPECT_EQ(final->relleno, QStringLiteral("FFFF0000"));
    AlCentavoTexto(final->valor.mid(7), bloque_.Cobrado() - bloque_.comision);
    const auto rendir = libro.Celda(filaTotales + 2, kDestinatario);
    ASSERT_TRUE(rendir.has_value());
    EXPECT_EQ(rendir->valor, QStringLiteral("texto:TOTAL A RENDIR"));
    EXPECT_EQ(rendir->relleno, QStringLiteral("FFFFFF00"));
}

INSTANTIATE_TEST_SUITE_P(Motores, GrillaListado, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
