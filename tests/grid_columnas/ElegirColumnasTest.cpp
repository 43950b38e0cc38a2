// The grid's button "Columnas" end to end, on a real SQLite file and a real
// PostgreSQL database: the chooser opened from the grid and driven with
// clicks and keys, the SELECT list the grid builds from the choice, the page
// it shows, the choice stored in TA_CONFIG_FORM and read back by a later
// load, and the hosts that get no chooser or no probe.

#include "BaseDePrueba.h"
#include "ImpresionQt.h"
#include "ManejoElegidor.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"
#include "PreferenciasGrilla.h"
#include "ProgramaDePrueba.h"
#include "TqDbGrid.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace corvan;
using namespace corvan::prueba;

namespace {

const QString kLinea = QStringLiteral("/UN:0001 /P:2024");
const QString kSql = QStringLiteral("SELECT Fecha, Importe, Nombre, ID FROM COLUMNAS_PRUEBA");

// One run of the program on the test database: a ModGlobal with its own
// command line, the main connection open, and a grid shown in a window.
class Puesto {
public:
    Puesto(const BaseDePrueba& base, const QString& linea) {
        EntornoPrograma e;
        e.carpetaPrograma = carpeta_.path();
        e.nombrePrograma = QStringLiteral("corvan");
        e.lineaComandos = linea;
        e.ajustesDatos = base.Ajustes();
        g_ = std::make_unique<ModGlobal>(e, &operador_);
        const auto plantilla = base.Nuevo();
        DataAccess& da = g_->Datos();
        da.FijarServidor(plantilla->Servidor());
        da.FijarBaseDeDatos(plantilla->BaseDeDatos());
        da.FijarUsuario(plantilla->Usuario().isEmpty() ? QStringLiteral("operador1") : plantilla->Usuario());
        da.FijarPassword(plantilla->Password());
        da.Conectar(false);
        ventana_.resize(760, 360);
        auto* capa = new QVBoxLayout(&ventana_);
        capa->setContentsMargins(0, 0, 0, 0);
        grilla_ = new TqDbGrid(*g_, &ventana_);
        capa->addWidget(grilla_);
        ventana_.show();
    }

    ~Puesto() {
        // The inner table filters its view's events and still reads the view
        // while the view is being destroyed; take the filters off first.
        QTableView* vista = grilla_->MsFlexGrid().Vista();
        vista->viewport()->removeEventFilter(&grilla_->MsFlexGrid());
        vista->removeEventFilter(&grilla_->MsFlexGrid());
    }

    bool Conectado() const { return g_->Datos().Conectado(); }
    ModGlobal& g() { return *g_; }
    DataAccess& da() { return g_->Datos(); }
    TqDbGrid& grilla() { return *grilla_; }
    OperadorGuionado& operador() { return operador_; }

    void Cargar(const QString& sql, const QString& clave = QStringLiteral("ID")) {
        grilla_->FijarColumnas(true);
        grilla_->FijarPrimaryKey(clave);
        grilla_->FijarPageSize(50);
        grilla_->FijarSQL(sql);
        grilla_->LoadTqDBGrid();
    }

    QStringList Encabezados() const {
        QStringList r;
        const TablaFlex& t = grilla_->MsFlexGrid();
        for (int c = 1; c < t.Cols(); ++c) r << t.TextMatrix(0, c);
        return r;
    }
    QStringList Columna(const QString& encabezado) const {
        QStringList r;
        const TablaFlex& t = grilla_->MsFlexGrid();
        int c = 0;  // the first header with this name, in any letter case
        const QStringList e = Encabezados();
        for (int i = 0; i < e.size() && c == 0; ++i)
            if (e[i].compare(encabezado, Qt::CaseInsensitive) == 0) c = i + 1;
        for (int f = 1; c > 0 && f < t.Rows(); ++f) r << t.TextMatrix(f, c);
        return r;
    }
    int Filas() const { return grilla_->MsFlexGrid().Rows() - 1; }

    // The VALOR stored for this program line and user; null when no row.
    Valor Guardado() {
        const QString formulario = QStringLiteral("corvan") + g_->Entorno().lineaComandos;
        return Leer(da(), QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = %1 AND USUARIO = %2")
                              .arg(DataAccess::ValorSQL(Valor(formulario), "'"),
                                   DataAccess::ValorSQL(Valor(da().Usuario()), "'")));
    }

    qint64 Sentencias() const { return g_->Datos().Conexion()->SentenciasEjecutadas(); }

private:
    QTemporaryDir carpeta_;
    OperadorGuionado operador_;
    std::unique_ptr<ModGlobal> g_;
    QWidget ventana_;
    TqDbGrid* grilla_ = nullptr;
};

// Presses "Columnas" and runs `accion` on the chooser once it is open (the
// grid waits on it modally). A window the action leaves open is closed with
// its close image, so a failing test never hangs.
void ConElegidor(TqDbGrid& grilla, std::function<void(FrmCampos&)> accion) {
    struct Estado {
        std::function<void(FrmCampos&)> accion;
        bool corrida = false;
        bool terminado = false;
        int intentos = 0;
    };
    auto estado = std::make_shared<Estado>();
    estado->accion = std::move(accion);
    std::shared_ptr<std::function<void()>> buscar = std::make_shared<std::function<void()>>();
    *buscar = [estado, w = std::weak_ptr<std::function<void()>>(buscar)] {
        if (estado->terminado) return;
        QPointer<FrmCampos> frm = qobject_cast<FrmCampos*>(QApplication::activeModalWidget());
        if (!frm) {
            if (++estado->intentos < 200)
                if (auto b = w.lock()) QTimer::singleShot(5, *b);
            return;
        }
        estado->corrida = true;
        estado->accion(*frm);
        if (frm && frm->isVisible()) {
            ADD_FAILURE() << "the chooser was left open";
            Pulsar(frm->ImgCancelar());
        }
    };
    QTimer::singleShot(0, *buscar);
    Pulsar(grilla.cmdColumnas());
    estado->terminado = true;
    EXPECT_TRUE(estado->corrida) << "no chooser opened";
}

QStringList Mayusculas(const QStringList& l) {
    QStringList r;
    for (const QString& s : l) r << s.toUpper();
    return r;
}

QString ConComas(QString t) { return t.replace(QLatin1Char('|'), QLatin1Char(',')); }

// COLUMNAS_PRUEBA: Fecha (date), Importe (amount), Nombre and the key ID,
// last, with three rows.
void CrearTabla(const BaseDePrueba& base, Puesto& p) {
    QString error;
    ASSERT_TRUE(base.EjecutarNativo("CREATE TABLE COLUMNAS_PRUEBA (Fecha DATE, Importe DECIMAL(18,4), Nombre "
                                    "VARCHAR(60), ID INTEGER PRIMARY KEY)",
                                    &error))
        << error.toStdString();
    for (const QString& fila : {QStringLiteral("'05/01/2024', 10.5, 'Abel', 1"),
                                QStringLiteral("'06/02/2024', 200, 'Beatriz', 2"),
                                QStringLiteral("'07/03/2024', 3.25, 'Carla', 3")})
        Ejecutar(p.da(), "INSERT INTO COLUMNAS_PRUEBA (Fecha, Importe, Nombre, ID) VALUES (" + fila + ")");
}

class Columnas : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        puesto_ = std::make_unique<Puesto>(*base_, kLinea);
        ASSERT_TRUE(puesto_->Conectado()) << puesto_->da().UltimoError().Description.toStdString();
        ASSERT_NO_FATAL_FAILURE(CrearTabla(*base_, *puesto_));
    }

    Puesto& p() { return *puesto_; }
    TqDbGrid& grilla() { return puesto_->grilla(); }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<Puesto> puesto_;
};

// Out of Fecha, Importe, Nombre and ID: Nombre to the top, Nombre and Fecha
// ticked, applied.
TEST_P(Columnas, NombreYFechaElegidasEnEseOrden) {
    p().Cargar(kSql);
    ASSERT_EQ(Mayusculas(p().Encabezados()), (QStringList{"FECHA", "IMPORTE", "NOMBRE", "ID"}));
    ASSERT_FALSE(grilla().cmdColumnas()->isHidden());

    ConElegidor(grilla(), [](FrmCampos& f) {
        ASSERT_EQ(TextosDe(f), (QStringList{"Fecha", "Importe", "Nombre"}));
        EXPECT_EQ(MarcasDe(f), (QList<bool>{false, false, false}));
        EXPECT_EQ(f.ColumnaClave(), "ID");
        ElegirEntrada(f, 2);
        Pulsar(f.ImgSube());
        Pulsar(f.ImgSube());
        MarcarEntrada(f, "Nombre");
        MarcarEntrada(f, "Fecha");
        Pulsar(f.CmdAplica());
        EXPECT_EQ(f.gCamposSel, "[Nombre], [Fecha], [ID]");
        EXPECT_EQ(f.gOrdinalSel, "1|2|");
    });

    // The plain entry, the date turned into text, the key.
    EXPECT_EQ(ConComas(grilla().CamposSel()), "[Nombre], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID");
    EXPECT_EQ(grilla().CamposElegidos(), "[Nombre],[Fecha], ID");
    EXPECT_EQ(grilla().OrdinalSel(), "1|2|");
    EXPECT_EQ(p().Encabezados(), (QStringList{"Nombre", "Fecha", "ID"}));
    EXPECT_EQ(p().Columna("Nombre"), (QStringList{"Abel", "Beatriz", "Carla"}));
    EXPECT_EQ(p().Columna("Fecha"), (QStringList{"05/01/2024", "06/02/2024", "07/03/2024"}));
    EXPECT_EQ(p().Guardado().ComoTexto(), "[Nombre]|CONVERT(NVARCHAR|[Fecha]|103)AS[Fecha]|ID");
    EXPECT_TRUE(p().operador().Dialogos().isEmpty());

    const QString carpeta = qEnvironmentVariable("CORVAN_CAPTURAS");
    if (!carpeta.isEmpty() && GetParam() == Backend::SQLite) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(grilla().grab().save(QDir(carpeta).filePath("grilla_columnas_elegidas.png")));
    }

    // The next opening shows the choice ticked and in its order; leaving by
    // the close image runs nothing and changes nothing.
    const QString camposSel = grilla().CamposSel();
    const qint64 sentencias = p().Sentencias();
    // (The grid's column list now ends with the key twice, "[ID], ID": the
    // window takes the last one as the key and offers the bracketed one.)
    ConElegidor(grilla(), [](FrmCampos& f) {
        EXPECT_EQ(TextosDe(f), (QStringList{"Nombre", "Fecha", "Importe", "ID"}));
        EXPECT_EQ(MarcasDe(f), (QList<bool>{true, true, false, false}));
        MarcarEntrada(f, "Importe");
        Pulsar(f.ImgCancelar());
    });
    EXPECT_EQ(p().Sentencias(), sentencias);
    EXPECT_EQ(grilla().CamposSel(), camposSel);
    EXPECT_EQ(grilla().OrdinalSel(), "1|2|");
    EXPECT_EQ(p().Encabezados(), (QStringList{"Nombre", "Fecha", "ID"}));
}

struct CasoLectura {
    const char* nombre;
    QString linea;
    QStringList encabezados;
};
void PrintTo(const CasoLectura& c, std::ostream* os) { *os << c.nombre; }

// A choice stored by one run is read back by a later load of the same
// program line and user, and by no other program line.
class LecturaDeLaEleccion : public ::testing::TestWithParam<std::tuple<Backend, CasoLectura>> {};

TEST_P(LecturaDeLaEleccion, UnaCargaNuevaLeeLaEleccionGuardada) {
    const auto& [backend, caso] = GetParam();
    BaseDePrueba base(backend);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    {
        Puesto antes(base, kLinea);
        ASSERT_TRUE(antes.Conectado());
        ASSERT_NO_FATAL_FAILURE(CrearTabla(base, antes));
        antes.Cargar(kSql);
        ConElegidor(antes.grilla(), [](FrmCampos& f) {
            MarcarEntrada(f, "Nombre");
            MarcarEntrada(f, "Fecha");
            Pulsar(f.CmdAplica());
        });
        ASSERT_EQ(antes.Encabezados(), (QStringList{"Fecha", "Nombre", "ID"}));
    }

    Puesto despues(base, caso.linea);
    ASSERT_TRUE(despues.Conectado());
    despues.Cargar(kSql);
    EXPECT_EQ(Mayusculas(despues.Encabezados()), caso.encabezados);
    EXPECT_EQ(despues.Columna("Fecha").value(0), "05/01/2024");
    // The chosen names are not read back: the first opening offers every
    // column unticked.
    ConElegidor(despues.grilla(), [](FrmCampos& f) {
        EXPECT_EQ(MarcasDe(f), (QList<bool>{false, false, false}));
        Pulsar(f.ImgCancelar());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaDeLaEleccion,
    ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                       ::testing::Values(CasoLectura{"same_program_line", kLinea, {"FECHA", "NOMBRE", "ID"}},
                                         CasoLectura{"another_program_line", "/UN:0002 /P:2024",
                                                     {"FECHA", "IMPORTE", "NOMBRE", "ID"}})),
    [](const auto& i) { return NombreBackend(std::get<0>(i.param)) + "_" + std::get<1>(i.param).nombre; });

struct CasoAplicarGrilla {
    const char* nombre;
    std::function<void(FrmCampos&)> accion;
    QStringList encabezados;  // upper case: PostgreSQL names "*" columns so
    QString ordinalSel;
    bool guardada;
};
void PrintTo(const CasoAplicarGrilla& c, std::ostream* os) { *os << c.nombre; }

class AplicarEnLaGrilla : public ::testing::TestWithParam<std::tuple<Backend, CasoAplicarGrilla>> {};

TEST_P(AplicarEnLaGrilla, LaPaginaMuestraLoElegido) {
    const auto& [backend, caso] = GetParam();
    BaseDePrueba base(backend);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    Puesto p(base, kLinea);
    ASSERT_TRUE(p.Conectado());
    ASSERT_NO_FATAL_FAILURE(CrearTabla(base, p));
    p.Cargar(kSql);
    ConElegidor(p.grilla(), caso.accion);
    EXPECT_EQ(Mayusculas(p.Encabezados()), caso.encabezados);
    EXPECT_EQ(p.grilla().OrdinalSel(), caso.ordinalSel);
    EXPECT_EQ(!p.Guardado().EsNulo(), caso.guardada);
    // Wherever the date is shown, it is shown as text in the date style.
    if (caso.encabezados.contains("FECHA")) {
        EXPECT_EQ(p.Columna("Fecha").value(0), "05/01/2024");
    }
    EXPECT_TRUE(p.operador().Dialogos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AplicarEnLaGrilla,
    ::testing::Combine(
        ::testing::Values(Backend::SQLite, Backend::Postgres),
            ::testing::Values(
            CasoAplicarGrilla{"all_ticks_every_column", [](FrmCampos& f) { Pulsar(f.CmdAll()); },
                        {"FECHA", "IMPORTE", "NOMBRE", "ID"}, "1|2|3|", true},
            CasoAplicarGrilla{"nothing_ticked_shows_every_column", [](FrmCampos& f) { Pulsar(f.CmdAplica()); },
                        {"FECHA", "IMPORTE", "NOMBRE", "ID"}, "", true},
            CasoAplicarGrilla{"one_ticked_in_the_middle",
                        [](FrmCampos& f) {
                            MarcarEntrada(f, "Importe");
                            Pulsar(f.CmdAplica());
                        },
                        {"IMPORTE", "ID"}, "2|", true},
            CasoAplicarGrilla{"close_image_changes_nothing",
                        [](FrmCampos& f) {
                            MarcarEntrada(f, "Importe");
                            Pulsar(f.ImgCancelar());
                        },
                        {"FECHA", "IMPORTE", "NOMBRE", "ID"}, "", false})),
    [](const auto& i) { return NombreBackend(std::get<0>(i.param)) + "_" + std::get<1>(i.param).nombre; });

// The probe names an aliased column by its source expression: the choice
// keeps the alias and the key.
TEST_P(Columnas, UnAliasSeSondeaConSuExpresion) {
    p().Cargar("SELECT Nombre as Cliente, Fecha, ID FROM COLUMNAS_PRUEBA");
    ConElegidor(grilla(), [](FrmCampos& f) {
        ASSERT_EQ(TextosDe(f), (QStringList{"Cliente", "Fecha"}));
        MarcarEntrada(f, "Cliente");
        Pulsar(f.CmdAplica());
    });
    EXPECT_EQ(ConComas(grilla().CamposSel()), "[Cliente], ID");
    EXPECT_EQ(grilla().CamposElegidos(), "[Cliente], ID");
    EXPECT_EQ(p().Encabezados(), (QStringList{"Cliente", "ID"}));
    EXPECT_EQ(p().Columna("Cliente"), (QStringList{"Abel", "Beatriz", "Carla"}));
}

// A procedure call's rows are held by the grid: the choice applies to its
// columns as to a table's (the key stays last), is stored whole, and the
// search-field selector offers the chosen columns.
TEST_P(Columnas, UnaLlamadaAProcedimientoEligeSobreSusColumnas) {
    Ejecutar(p().da(), "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('0001', 'CASA CENTRAL')");
    for (int i = 1; i <= 3; ++i)
        Ejecutar(p().da(), QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, "
                                          "UNEGOCIO_DESTINO, CVTA, REMITENTE, DESTINATARIO, NETO, IVA, TOTAL, "
                                          "RETGAN_NRO) VALUES ('RM', '0001-%1', '0%1/01/2024', '0001', '0002', "
                                          "'ZCON', 'R', 'D', 100, 21, 121, 0)")
                               .arg(i));
    p().Cargar("exec TQ_TAREAS_ENCOMIENDAS '01/01/2024','31/01/2024','0001','0'", "IDCOMPROBANTE");
    ASSERT_FALSE(grilla().cmdColumnas()->isHidden());
    const QStringList encabezados = p().Encabezados();
    ASSERT_GE(encabezados.size(), 3);
    ASSERT_EQ(p().Filas(), 3);

    ConElegidor(grilla(), [](FrmCampos& f) {
        ASSERT_GE(f.LstLista()->count(), 2);
        MarcarEntrada(f, 0);
        MarcarEntrada(f, 1);
        Pulsar(f.CmdAplica());
    });
    EXPECT_EQ(ConComas(grilla().CamposSel()), " CONVERT(NVARCHAR,[FECHA],103) AS [FECHA], [UNEGOCIO], IDCOMPROBANTE");
    EXPECT_EQ(grilla().CamposElegidos(), "[FECHA], [UNEGOCIO], IDCOMPROBANTE");
    EXPECT_EQ(grilla().OrdinalSel(), "1|2|");
    EXPECT_EQ(p().Guardado().ComoTexto(), "CONVERT(NVARCHAR|[FECHA]|103)AS[FECHA]|[UNEGOCIO]|IDCOMPROBANTE");
    QStringList filtro;
    for (int i = 0; i < grilla().CboFiltroCampo()->count(); ++i) filtro << grilla().CboFiltroCampo()->itemText(i);
    EXPECT_EQ(filtro, (QStringList{"Todos", "FECHA", "UNEGOCIO"}));
    EXPECT_EQ(p().Encabezados(), (QStringList{"FECHA", "UNEGOCIO", "IDCOMPROBANTE"}));
    EXPECT_EQ(encabezados.mid(0, 2), (QStringList{"FECHA", "UNEGOCIO"}));
    EXPECT_EQ(p().Filas(), 3);
}

INSTANTIATE_TEST_SUITE_P(Motores, Columnas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

struct CasoAnfitrion {
    const char* nombre;
    QString sql;
    bool conBoton;         // "Columnas" shown
    QString camposLeidos;  // CamposSel after the load ("|" read as ",")
};
void PrintTo(const CasoAnfitrion& c, std::ostream* os) { *os << c.nombre; }

class Anfitrion : public ::testing::TestWithParam<std::tuple<Backend, CasoAnfitrion>> {};

// A stored choice exists for the program line; a host statement with a join
// or a grouping gets no chooser and does not read it.
TEST_P(Anfitrion, BotonYEleccionGuardada) {
    const auto& [backend, caso] = GetParam();
    BaseDePrueba base(backend);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    Puesto p(base, kLinea);
    ASSERT_TRUE(p.Conectado());
    ASSERT_NO_FATAL_FAILURE(CrearTabla(base, p));
    ASSERT_TRUE(corvan::GrabaCampos(p.da(), "corvan", kLinea, p.da().Usuario(), "[Nombre], ID").ok());

    p.Cargar(caso.sql);
    EXPECT_EQ(!p.grilla().cmdColumnas()->isHidden(), caso.conBoton);
    EXPECT_EQ(ConComas(p.grilla().CamposSel()), caso.camposLeidos);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Anfitrion,
    ::testing::Combine(
        ::testing::Values(Backend::SQLite, Backend::Postgres),
        ::testing::Values(
            CasoAnfitrion{"plain_select", kSql, true, "[Nombre],ID"},
            CasoAnfitrion{"join",
                          "SELECT a.Nombre, a.ID FROM COLUMNAS_PRUEBA a inner join COLUMNAS_PRUEBA b on b.ID = a.ID",
                          false, ""},
            CasoAnfitrion{"group_by", "SELECT Nombre, ID FROM COLUMNAS_PRUEBA GROUP BY Nombre, ID", false, ""})),
    [](const auto& i) { return NombreBackend(std::get<0>(i.param)) + "_" + std::get<1>(i.param).nombre; });

}  // namespace
