// The result-set export on both engines, checked on the workbook as
// openpyxl reads it back.
#include "EscenaExportacion.h"

#include "CuadroDibujo.h"
#include "Dll_Display.h"
#include "Lbf_CtrlDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <utility>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Fill expected on odd sheet rows, in the ARGB form openpyxl reports.
const QString kGris = QStringLiteral("FFC0C0C0");

// A field named ID sits between Codigo and Cantidad: everything after it must
// stay under its own header.
const char* const kTablaSqlite =
    "CREATE TABLE EXPORTE (Orden INTEGER, Codigo VARCHAR(10), ID INTEGER, Cantidad INTEGER, "
    "Importe DECIMAL(12,2), Costo MONEY, Fecha DATETIME, FhUltimoCosto DATETIME, Hora DATETIME, Nota VARCHAR(900))";
// The same columns in PostgreSQL types, so both engines export one table shape.
const char* const kTablaPostgres =
    "CREATE TABLE EXPORTE (Orden integer, Codigo varchar(10), ID integer, Cantidad integer, "
    "Importe numeric(12,2), Costo money, Fecha timestamp, FhUltimoCosto timestamp, Hora timestamp, Nota varchar(900))";
// Three rows built for edge cases: zero Cantidad, the leading-zero code '00123', NULL dates, the
// texts '0' and '1234.5' in Nota, and ' X ' with blanks around it.
const char* const kFilas =
    "INSERT INTO EXPORTE VALUES "
    "(1, '00123', 1, 0, 1234.5, 10, '2021-03-25', '2021-03-25 14:05:09', '2021-03-25 08:30:00', '0'), "
    "(2, 'ABC', 2, 7, -12.5, 0, NULL, '2021-04-01 00:00:00', '2021-03-26 17:45:10', '1234.5'), "
    "(3, ' X ', 3, 5, 0, 2.25, '2021-05-02', NULL, NULL, NULL)";
// ORDER BY Orden fixes which record lands on which sheet row.
const char* const kConsulta =
    "SELECT Orden, Codigo, ID, Cantidad, Importe, Costo, Fecha, FhUltimoCosto, Hora, Nota FROM EXPORTE ORDER BY Orden";

// Runs once per engine; each test builds a fresh database, table and export scene.
class ExportarConsulta : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam(), false);
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        QString error;
        ASSERT_TRUE(base_->EjecutarNativo(QString::fromUtf8(GetParam() == Backend::SQLite ? kTablaSqlite : kTablaPostgres),
                                          &error))
            << error.toStdString();
        ASSERT_TRUE(base_->EjecutarNativo(QString::fromUtf8(kFilas), &error)) << error.toStdString();
        // The scene is built after the rows exist and connects to this database as the main
        // connection.
        e_ = std::make_unique<EscenaExportacion>(base_.get());
        e_->exportar().FijarIntervaloAvance(0);
    }

    // Exports with preview on, no file name and no drawing surface; the tests read an empty
    // returned path as no export.
    QString Exportar(QString sql, const QString& totales = {}, const QString& titulo = {},
                     const QString& subtitulo = {}) {
        return e_->exportar().ExportarConsulta(sql, true, titulo, subtitulo, {}, nullptr, 0, totales);
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<EscenaExportacion> e_;
};

// Row 1 as read back: each value prefixed by its kind, and ID missing, so Cantidad moves to column
// C.
const QStringList kEncabezados = {
    QStringLiteral("texto:Orden"),  QStringLiteral("texto:Codigo"), QStringLiteral("texto:Cantidad"),
    QStringLiteral("texto:Importe"), QStringLiteral("texto:Costo"), QStringLiteral("texto:Fecha"),
    QStringLiteral("texto:FhUltimoCosto"), QStringLiteral("texto:Hora"), QStringLiteral("texto:Nota")};

// One expected cell: sheet row, 1-based column, value as "kind:text" ('' for none) and number
// format.
struct CeldaEsperada {
    const char* nombre;
    int fila, col;
    const char* valor;
    const char* formato;
};

// Zero in an integer, numeric or money field goes out as the text "0" in General, while non-zero
// values are numbers; numeric-looking text ('00123', '1234.5') gets the text format '@', while
// 'ABC' and ' X ' stay General. FhUltimoCosto keeps only the day and Hora only the time.
TEST_P(ExportarConsulta, CadaValorSegunElTipoDeSuCampo) {
    const QString ruta = Exportar(QString::fromUtf8(kConsulta));
    ASSERT_FALSE(ruta.isEmpty());
    const LibroLeido libro = LibroLeido::Leer(ruta);
    ASSERT_TRUE(libro.Leido());
    EXPECT_EQ(libro.Fila(1), kEncabezados) << "the field ID is left out of the header";

    const std::vector<CeldaEsperada> casos = {
        {"entero", 2, 1, "numero:1", "General"},
        {"texto_con_ceros_a_la_izquierda", 2, 2, "texto:00123", "@"},
        {"entero_cero_va_como_texto", 2, 3, "texto:0", "General"},
        {"numerico_con_miles", 2, 4, "numero:1234.5", "#,##0.00"},
        {"moneda_con_miles", 2, 5, "numero:10", "#,##0.00"},
        {"fecha", 2, 6, "fecha:2021-03-25 00:00:00", "dd/mm/yyyy"},
        {"FhUltimoCosto_con_hora_es_fecha", 2, 7, "fecha:2021-03-25 00:00:00", "dd/mm/yyyy"},
        {"fecha_con_hora_es_hora", 2, 8, "hora:08:30:00", "hh:mm:ss"},
        {"texto_cero_sin_formato", 2, 9, "texto:0", "General"},
        {"texto_que_no_es_numero", 3, 2, "texto:ABC", "General"},
        {"entero_no_cero", 3, 3, "numero:7", "General"},
        {"numerico_negativo", 3, 4, "numero:-12.5", "#,##0.00"},
        {"moneda_cero_va_como_texto", 3, 5, "texto:0", "General"},
        {"nulo_queda_vacio", 3, 6, "", "dd/mm/yyyy"},
        {"FhUltimoCosto_a_medianoche", 3, 7, "fecha:2021-04-01 00:00:00", "dd/mm/yyyy"},
        {"otra_hora", 3, 8, "hora:17:45:10", "hh:mm:ss"},
        {"numero_en_campo_de_texto", 3, 9, "texto:1234.5", "@"},
        {"texto_recortado", 4, 2, "texto:X", "General"},
        {"numerico_cero_va_como_texto", 4, 4, "texto:0", "General"},
        {"moneda_con_decimales", 4, 5, "numero:2.25", "#,##0.00"},
    };
    for (const CeldaEsperada& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto celda = libro.Celda(c.fila, c.col);
        ASSERT_TRUE(celda);
        EXPECT_EQ(celda->valor, QString::fromUtf8(c.valor));
        EXPECT_EQ(celda->formato, QString::fromUtf8(c.formato));
        EXPECT_EQ(celda->tamano, 11);
    }
    // Header plus three records end at row 4; without a totals list no formula row follows.
    EXPECT_EQ(libro.UltimaFila(), 4);
    EXPECT_TRUE(libro.Formulas().isEmpty());
}

// Striping follows the sheet row, not the record: the first record sits on even row 2 with no
// fill, the second on row 3 in gray.
TEST_P(ExportarConsulta, GrisSoloEnLasFilasImparesDeLaHoja) {
    const LibroLeido libro = LibroLeido::Leer(Exportar(QString::fromUtf8(kConsulta)));
    for (int fila = 2; fila <= 4; ++fila)
        for (int col = 1; col <= 9; ++col) {
            const auto celda = libro.Celda(fila, col);
            // A missing cell is read as no fill.
            const QString relleno = celda ? celda->relleno : QString();
            EXPECT_EQ(relleno, fila % 2 == 1 ? kGris : QString()) << "row " << fila << " column " << col;
        }
}

// filaTotales 0 means no totals row; formulas lists each column's expected content up to the last
// sum.
struct CasoTotales {
    const char* nombre;
    const char* titulo;
    const char* subtitulo;
    const char* totales;
    int filaTotales;
    QStringList formulas;  // by column, "" none
};

// In sin_titulos only Cantidad (C) and Importe (D) get a SUM over record rows 2 to 4, placed on
// row 5; Nota, Inexistente and ID get nothing. With title and subtitle the header drops to row 3,
// the records to 4–6 and the Costo total (E) to row 7.
TEST_P(ExportarConsulta, TotalesConSumaBajoElUltimoRegistro) {
    const std::vector<CasoTotales> casos = {
        {"sin_titulos", "", "", "Importe,Cantidad, Nota,Inexistente,ID", 5,
         {{}, {}, QStringLiteral("formula:=SUM(C2:C4)"), QStringLiteral("formula:=SUM(D2:D4)")}},
        {"con_titulo_y_subtitulo", "0001 CASA CENTRAL", "Liquidación de Comisiones", "Costo", 7,
         {{}, {}, {}, {}, QStringLiteral("formula:=SUM(E4:E6)")}},
        {"sin_totales", "", "", "", 0, {}},
    };
    for (const CasoTotales& c : casos) {
        SCOPED_TRACE(c.nombre);
        const LibroLeido libro = LibroLeido::Leer(Exportar(QString::fromUtf8(kConsulta), QString::fromUtf8(c.totales),
                                                           QString::fromUtf8(c.titulo), QString::fromUtf8(c.subtitulo)));
        ASSERT_TRUE(libro.Leido());
        // The header is four rows above the totals (header plus three records): 5 − 4 = 1 and 7 −
        // 4 = 3; with no totals and no titles it is row 1.
        const int encabezado = c.filaTotales ? c.filaTotales - 4 : 1;
        EXPECT_EQ(libro.Fila(encabezado), kEncabezados);
        if (c.filaTotales == 0) {
            EXPECT_TRUE(libro.Formulas().isEmpty());
            continue;
        }
        EXPECT_EQ(libro.UltimaFila(), c.filaTotales);
        EXPECT_EQ(libro.Fila(c.filaTotales), c.formulas);
        for (int col = 1; col <= c.formulas.size(); ++col)
            if (!c.formulas.at(col - 1).isEmpty()) {
                // Only the sum cells are checked for bold.
                EXPECT_TRUE(libro.Celda(c.filaTotales, col)->negrita);
            }
    }
}

// With title and subtitle: title in B1, the server's date in I1 over the last exported column,
// subtitle in A2, header in row 3 and records from row 4.
TEST_P(ExportarConsulta, TituloYFechaDelServidorSobreLosRegistros) {
    // The expected day comes from the program's server date, not the machine clock.
    const QDate hoy = e_->g().FechaServidor().date();
    const LibroLeido libro =
        LibroLeido::Leer(Exportar(QString::fromUtf8(kConsulta), {}, QStringLiteral("T"), QStringLiteral("S")));
    EXPECT_EQ(libro.Valor(1, 2), QStringLiteral("texto:T"));
    EXPECT_EQ(libro.Valor(1, 9), QStringLiteral("fecha:") + hoy.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
    EXPECT_EQ(libro.Valor(2, 1), QStringLiteral("texto:S"));
    EXPECT_EQ(libro.Fila(3), kEncabezados);
    EXPECT_EQ(libro.Valor(4, 2), QStringLiteral("texto:00123"));
    EXPECT_EQ(libro.Celda(4, 1)->relleno, QString()) << "sheet row 4 is even";
    EXPECT_EQ(libro.Celda(5, 1)->relleno, kGris);
}

// An empty result and a query on a missing table both end quietly: empty path, no file, nothing
// opened, no dialog and no banner window.
TEST_P(ExportarConsulta, SinRegistrosOConsultaFallidaNoHaceNada) {
    for (const char* sql : {"SELECT Orden, Codigo FROM EXPORTE WHERE Orden > 99", "SELECT * FROM NO_EXISTE"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Exportar(QString::fromUtf8(sql)), QString());
        EXPECT_TRUE(e_->Archivos().isEmpty());
        EXPECT_TRUE(e_->abiertos.isEmpty());
        EXPECT_TRUE(e_->operador().Dialogos().isEmpty());
        EXPECT_EQ(e_->exportar().Cartel().Ventana(), nullptr);
    }
}

// The cancel button is clicked while the first field of the first record is
// being shown: the banner reports it at the next update.
TEST_P(ExportarConsulta, CancelarEnElPrimerRegistroDejaElEncabezadoYSinTotales) {
    // The callback needs the banner's own address, so it reads it through propio, set once cartel
    // exists; it clicks cancel only while a window is up.
    Dll_Display* propio = nullptr;
    Dll_Display cartel([&propio] {
        if (propio && propio->Ventana()) propio->Ventana()->CmdDisplayCancelar()->click();
    });
    propio = &cartel;
    e_->exportar().FijarCartel(&cartel);
    // Totals are asked for, yet the cancelled export must write none.
    const QString ruta = Exportar(QString::fromUtf8(kConsulta), QStringLiteral("Importe,Cantidad"));
    ASSERT_FALSE(ruta.isEmpty());
    EXPECT_EQ(e_->abiertos, QStringList{ruta}) << "the finish runs as usual";
    EXPECT_EQ(cartel.Ventana(), nullptr) << "the banner is closed";
    const LibroLeido libro = LibroLeido::Leer(ruta);
    EXPECT_EQ(libro.Fila(1), kEncabezados);
    EXPECT_LE(libro.Fila(2).size(), 1) << "at most the first field of the first record";
    EXPECT_LE(libro.UltimaFila(), 2);
    EXPECT_TRUE(libro.Formulas().isEmpty());
}

// vistaPrevia is passed to the export; seAbre says whether the opener should receive the file.
struct CasoArchivo {
    const char* nombre;
    bool vistaPrevia;
    bool seAbre;
};

TEST_P(ExportarConsulta, ConNombreDeArchivoReemplazaElArchivo) {
    const std::vector<CasoArchivo> casos = {{"guardar_sin_mostrar", false, false}, {"vista_previa", true, true}};
    for (const CasoArchivo& c : casos) {
        SCOPED_TRACE(c.nombre);
        e_->abiertos.clear();
        const QString archivo = QDir(e_->Carpeta()).filePath(QStringLiteral("pedido/salida.xlsx"));
        // The subfolder pedido is created first, so only the replacement is under test.
        QDir().mkpath(QFileInfo(archivo).path());
        QFile viejo(archivo);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("no es un libro");
        viejo.close();
        QString sql = QString::fromUtf8(kConsulta);
        const QString ruta = e_->exportar().ExportarConsulta(sql, c.vistaPrevia, {}, {}, archivo);
        EXPECT_EQ(ruta, archivo);
        EXPECT_EQ(e_->abiertos, c.seAbre ? QStringList{archivo} : QStringList{});
        EXPECT_EQ(LibroLeido::Leer(archivo).Fila(1), kEncabezados);
        // Only salida.xlsx remains in pedido, hidden files included: the old content is replaced
        // and no scratch file is left.
        EXPECT_EQ(QDir(QFileInfo(archivo).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("salida.xlsx")});
    }
}

// Without dates nothing is auto-fitted: each column is its field's size
// (at least 500) ÷ 90 characters wide.
TEST_P(ExportarConsulta, AnchosPorElTamanoDelCampo) {
    // Codigo is varchar(10) and Nota varchar(900): Codigo is raised to the 500 floor, about 5.6
    // characters, and Nota gives 10.
    const LibroLeido libro = LibroLeido::Leer(Exportar(QStringLiteral("SELECT Codigo, Nota FROM EXPORTE")));
    ASSERT_TRUE(libro.Ancho(QStringLiteral("A")));
    ASSERT_TRUE(libro.Ancho(QStringLiteral("B")));
    EXPECT_NEAR(*libro.Ancho(QStringLiteral("A")), 500 / 90.0, 1.0);
    EXPECT_NEAR(*libro.Ancho(QStringLiteral("B")), 900 / 90.0, 1.0);
}

TEST_P(ExportarConsulta, AvanceEnUnCuadroSinCartel) {
    CuadroDibujo cuadro;
    cuadro.resize(300, 24);
    cuadro.FijarColorFondo(Qt::white);
    cuadro.Limpiar();
    // A deep copy, so later drawing on the surface cannot change the baseline.
    const QImage antes = cuadro.Imagen().copy();
    QString sql = QString::fromUtf8(kConsulta);
    // The surface passed as the sixth argument takes the progress instead of a banner window.
    const QString ruta = e_->exportar().ExportarConsulta(sql, true, QStringLiteral("Exportando"), {}, {}, &cuadro);
    EXPECT_FALSE(ruta.isEmpty());
    EXPECT_NE(cuadro.Imagen(), antes) << "the progress was drawn on the surface";
    EXPECT_EQ(e_->exportar().Cartel().Ventana(), nullptr);
}

// Each test runs on SQLite and on PostgreSQL, named by NombreBackend.
INSTANTIATE_TEST_SUITE_P(Motores, ExportarConsulta, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// SQLite hands the rows over as they are written, so a read cut short
// half-way (here the operator's cancel reaching the engine while the banner
// shows) must not leave a workbook with part of the rows: nothing is saved
// or opened and the operator is told why.
class ExportarConsultaCortada : public ExportarConsulta {};

TEST_P(ExportarConsultaCortada, UnaLecturaCortadaNoDejaLibroYLoDice) {
    // 3^8 rows: more than an engine hands over at once (SQLite stops at the
    // next row, PostgreSQL at the next block).
    const QString consulta = QStringLiteral(
        "SELECT a.Orden, a.Codigo, a.Importe FROM EXPORTE a, EXPORTE b, EXPORTE c, EXPORTE d, EXPORTE e, "
        "EXPORTE f, EXPORTE g, EXPORTE h");
    // The first event processing cancels the running query once; std::exchange sets cancelado and
    // returns its old value, so later calls do nothing.
    bool cancelado = false;
    e_->programa().AlProcesarEventos([&] {
        if (!std::exchange(cancelado, true)) e_->g().Datos().Conexion()->Cancel();
    });
    // The one error dialog expected is answered ahead of time.
    e_->operador().Responder(Respuesta::Aceptar);
    EXPECT_TRUE(Exportar(consulta).isEmpty());
    EXPECT_TRUE(e_->Archivos().isEmpty()) << e_->Archivos().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(e_->abiertos.isEmpty());
    ASSERT_EQ(e_->operador().Dialogos().size(), 1);
    const QString texto = e_->operador().Dialogos().front().texto;
    static const QRegularExpression inicio(QStringLiteral(
        "^No se pudo leer la consulta completa: la lectura se interrumpió después de (\\d+) filas y no se guardó el "
        "libro de Excel\\."));
    const auto m = inicio.match(texto);
    ASSERT_TRUE(m.hasMatch()) << texto.toStdString();
    // A count above 0 and below 6561 (3^8) shows the read stopped part-way.
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_LT(m.captured(1).toInt(), 6561);
    EXPECT_TRUE(texto.contains(QStringLiteral("La consulta fue cancelada"))) << texto.toStdString();
    EXPECT_EQ(e_->exportar().Cartel().Ventana(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Motores, ExportarConsultaCortada, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// ---- Column letters -------------------------------------------------------------

TEST(LetraColumna, ListaFijaDeAHastaAZ) {
    // Indexes are 0-based: 0 → A, 25 → Z, 26 → AA, 51 → AZ; 52 and negative indexes give an empty
    // string.
    const std::vector<std::pair<int, QString>> casos = {
        {0, QStringLiteral("A")},   {25, QStringLiteral("Z")}, {26, QStringLiteral("AA")},
        {51, QStringLiteral("AZ")}, {52, QString()},           {-1, QString()}};
    for (const auto& [indice, letra] : casos) EXPECT_EQ(ModExportarExcel::LetraColumna(indice), letra) << indice;
}

}  // namespace
