/*
 * Builds the shared grid fixture and its helpers. The constructor opens the test database,
 * connects a program to it and puts a TqDbGrid in a shown window, stopping at the first failure
 * with the reason in error_. The data helpers change tables through the native runner and insert
 * rows through the program's connection. Cargar configures and loads the grid, the readers turn
 * its TablaFlex into text lists (row 0 holds headers, column 0 row numbers), and the drivers send
 * mouse and key events through QTest. Lista() must be true before any other member is used.
 */
#include "GrillaDePrueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

namespace corvan::prueba {

std::vector<Cliente> ClientesDePrueba() {
    return {
        {1, "Abel", "05/01/2024", "10.5"},       {2, "Beatriz", "06/01/2024", "200"},
        {3, "Cabello", "07/01/2024", "3.25"},    {4, "Dario", "05/01/2024", "40"},
        {5, "Fabiana", "09/02/2024", "5000.75"}, {6, "Gabriel", "10/02/2024", "60"},
        {7, "Hugo", "11/03/2024", "7"},          {8, "In\u00e9s", "12/03/2024", "80.1"},
        {9, "O'Brien", "13/04/2024", "90"},      {10, "Zoe", "14/04/2024", "100"},
    };
}

int OperadorQueArregla::Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono, BotonesMensaje botones,
                                int botonPorDefecto) {
    // The callback is moved out and cleared before it runs, so it fires for the first critical
    // message only; later critical messages, such as a retried count failing again, go straight to
    // the script.
    if (icono == IconoMensaje::Critico && antes_) {
        auto antes = std::move(antes_);
        antes_ = nullptr;
        antes();
    }
    // Whether or not the callback ran, the answer comes from the scripted operator, whose
    // Dialogos() the tests read.
    return guion_.Mensaje(titulo, texto, icono, botones, botonPorDefecto);
}

GrillaDePrueba::GrillaDePrueba(Backend backend) {
    base_ = std::make_unique<BaseDePrueba>(backend);
    // Later members stay unset on this path, so g(), grilla() and tabla() may only be used once
    // Lista() is true.
    if (!base_->Lista()) {
        error_ = base_->Error();
        return;
    }
    programa_ = std::make_unique<ProgramaDePrueba>(base_.get());
    programa_->Conectar();
    // A program that cannot connect leaves the fixture unready with this reason, before any widget
    // is made.
    if (!g().Datos().Conectado()) {
        error_ = QStringLiteral("no connection");
        return;
    }
    ventana_ = std::make_unique<QWidget>();
    ventana_->resize(900, 460);
    auto* capa = new QVBoxLayout(ventana_.get());
    capa->setContentsMargins(0, 0, 0, 0);
    // Parented to the window, so the window's unique_ptr deletes the grid; grilla_ only points at
    // it.
    grilla_ = new TqDbGrid(g(), ventana_.get());
    capa->addWidget(grilla_);
    // Shown so the simulated clicks land on widgets with real geometry, which ClicEnCelda's
    // visualRect needs.
    ventana_->show();
}

GrillaDePrueba::~GrillaDePrueba() = default;

bool GrillaDePrueba::CrearClientes(const std::vector<Cliente>& clientes) {
    const bool pg = base_->backend() == Backend::Postgres;
    QString error;
    // The drop result is ignored because the table may not exist yet; only a failed create is
    // reported.
    base_->EjecutarNativo(QStringLiteral("DROP TABLE IF EXISTS CLIENTES"), &error);
    // Each engine gets its own column types; on SQLite, comparisons on NOMBRE ignore case.
    const QString ddl = pg ? QStringLiteral(
                                 "CREATE TABLE CLIENTES (ID integer PRIMARY KEY, NOMBRE varchar(60), "
                                 "FECHA timestamp, IMPORTE numeric(18,4), NOTA text)")
                           : QStringLiteral(
                                 "CREATE TABLE CLIENTES (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(60) COLLATE "
                                 "NOCASE, FECHA DATETIME, IMPORTE DECIMAL(18,4), NOTA TEXT)");
    if (!base_->EjecutarNativo(ddl, &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    for (const Cliente& c : clientes) {
        // The name goes through DataAccess::ValorSQL with a quote delimiter, the date is wrapped
        // in quotes and the amount is pasted as a number; the last arg fills %5, so ID 3 gets the
        // note 'nota larga de 3'.
        const QString sql = QStringLiteral(
                                "INSERT INTO CLIENTES (ID, NOMBRE, FECHA, IMPORTE, NOTA) VALUES (%1, %2, '%3', %4, "
                                "'nota larga de %5')")
                                .arg(c.id)
                                .arg(DataAccess::ValorSQL(Valor(c.nombre), QStringLiteral("'")), c.fecha, c.importe)
                                .arg(c.id);
        // The first failed insert stops the loop and is reported with the connection's last error.
        if (!g().Datos().Ejecutar(sql)) {
            ADD_FAILURE() << sql.toStdString() << " -> " << g().Datos().UltimoError().Description.toStdString();
            return false;
        }
    }
    return true;
}

bool GrillaDePrueba::CrearClientes(int n) {
    std::vector<Cliente> clientes;
    // Row i gets ID i, a shared date and amount i; n of 0 leaves CLIENTES empty.
    for (int i = 1; i <= n; ++i)
        clientes.push_back({i, QStringLiteral("Cliente %1").arg(i), QStringLiteral("01/02/2024"), QString::number(i)});
    return CrearClientes(clientes);
}

bool GrillaDePrueba::BorrarClientes() {
    QString error;
    // There is no IF EXISTS, so dropping a missing table fails and records a nonfatal test
    // failure.
    const bool ok = base_->EjecutarNativo(QStringLiteral("DROP TABLE CLIENTES"), &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

bool GrillaDePrueba::CrearComprobantes(int n) {
    QStringList sentencias{
        QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('0001', 'CASA CENTRAL')")};
    // Padding gives four-digit voucher numbers and two-digit days: i = 7 yields '0001-0007' dated
    // '07/01/2024'.
    for (int i = 1; i <= n; ++i)
        sentencias << QStringLiteral(
                          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, "
                          "REMITENTE, DESTINATARIO, NETO, IVA, TOTAL, RETGAN_NRO) VALUES ('RM', '0001-%1', "
                          "'%2/01/2024', '0001', '0002', 'ZCON', 'R', 'D', 100, 21, 121, 0)")
                          .arg(i, 4, 10, QLatin1Char('0'))
                          .arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& s : sentencias) {
        if (!g().Datos().Ejecutar(s)) {
            ADD_FAILURE() << s.toStdString() << " -> " << g().Datos().UltimoError().Description.toStdString();
            return false;
        }
    }
    return true;
}

void GrillaDePrueba::Cargar(const QString& sql, int pageSize) {
    // All three settings are in place before LoadTqDBGrid runs.
    grilla_->FijarPrimaryKey(QStringLiteral("ID"));
    grilla_->FijarPageSize(pageSize);
    grilla_->FijarSQL(sql);
    grilla_->LoadTqDBGrid();
}

QStringList GrillaDePrueba::Encabezados() const {
    QStringList r;
    const TablaFlex& t = grilla_->MsFlexGrid();
    // Column 0 is skipped, so the list holds only the headers of the data columns.
    for (int c = 1; c < t.Cols(); ++c) r << t.TextMatrix(0, c);
    return r;
}

int GrillaDePrueba::ColumnaDe(const QString& encabezado) const {
    const TablaFlex& t = grilla_->MsFlexGrid();
    for (int c = 1; c < t.Cols(); ++c)
        if (t.TextMatrix(0, c).compare(encabezado, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QStringList GrillaDePrueba::Columna(const QString& encabezado) const {
    QStringList r;
    const int c = ColumnaDe(encabezado);
    const TablaFlex& t = grilla_->MsFlexGrid();
    // The c >= 0 test in the loop condition turns an absent header into an empty list; row 0 is
    // skipped as the header row.
    for (int f = 1; c >= 0 && f < t.Rows(); ++f) r << t.TextMatrix(f, c);
    return r;
}

QStringList GrillaDePrueba::Numeros() const {
    QStringList r;
    const TablaFlex& t = grilla_->MsFlexGrid();
    for (int f = 1; f < t.Rows(); ++f) r << t.TextMatrix(f, 0);
    return r;
}

QStringList GrillaDePrueba::EntradasPaginas() const {
    QStringList r;
    for (int i = 0; i < grilla_->cboPagSelect()->count(); ++i) r << grilla_->cboPagSelect()->itemText(i);
    return r;
}

QStringList GrillaDePrueba::EntradasFiltro() const {
    QStringList r;
    for (int i = 0; i < grilla_->CboFiltroCampo()->count(); ++i) r << grilla_->CboFiltroCampo()->itemText(i);
    return r;
}

void GrillaDePrueba::Pulsar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Keys go to the table's view, whatever widget has the focus.
void GrillaDePrueba::Tecla(int teclaQt) { QTest::keyClick(tabla().Vista(), Qt::Key(teclaQt)); }

void GrillaDePrueba::ClicEnCelda(int fila, int columna) {
    QTableView* v = tabla().Vista();
    // fila and columna include the header row and the number column, so both drop by one for the
    // model: ClicEnCelda(Rows() - 1, 1) clicks the first data column of the last row.
    const QModelIndex i = v->model()->index(fila - 1, columna - 1);
    // Scrolled first so that the cell's visualRect lies inside the viewport when it is clicked.
    v->scrollTo(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
}

void GrillaDePrueba::Comando(const QString& clave) {
    for (QAction* a : grilla_->Toolbar1()->actions()) {
        // Buttons are found by the key stored in their action's data, not by their text.
        if (a->data().toString() != clave) continue;
        QWidget* boton = grilla_->Toolbar1()->widgetForAction(a);
        // A failed ASSERT returns from this function only, so nothing is clicked.
        ASSERT_NE(boton, nullptr);
        // The main part of a button with a menu, away from its arrow.
        QTest::mouseClick(boton, Qt::LeftButton, {}, QPoint(6, boton->height() / 2));
        return;
    }
    // Reached only when no action carries the key.
    ADD_FAILURE() << "no Toolbar1 button " << clave.toStdString();
}

void GrillaDePrueba::Buscar(const QString& campo, const QString& texto) {
    QComboBox* cbo = grilla_->CboFiltroCampo();
    const int i = cbo->findText(campo, Qt::MatchFixedString);
    ASSERT_GE(i, 0) << campo.toStdString();
    cbo->setCurrentIndex(i);
    // The old text is cleared so the typed keys replace it; Return then starts the search.
    grilla_->txtBuscar()->clear();
    QTest::keyClicks(grilla_->txtBuscar(), texto);
    QTest::keyClick(grilla_->txtBuscar(), Qt::Key_Return);
}

void GrillaDePrueba::Capturar(const QString& nombre) {
    const QString carpeta = qEnvironmentVariable("CORVAN_CAPTURAS");
    // Nothing is saved unless CORVAN_CAPTURAS is set; the folder is created when needed.
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    EXPECT_TRUE(grilla_->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png"))));
}

}  // namespace corvan::prueba
