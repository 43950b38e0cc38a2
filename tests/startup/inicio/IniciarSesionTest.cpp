// Start-up: the command line down to the main connection's Conectar call,
// then the whole start-up against fresh SQLite and PostgreSQL databases.
#include "EscenaInicio.h"

#include "ModGlobal.h"
#include "OperadorGuionado.h"
#include "TiposAdo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Counts the recorded dialogs of one class, for example the login prompts among all the dialogs
// seen.
int Contar(const OperadorGuionado& o, OperadorGuionado::Clase clase) {
    int n = 0;
    for (const auto& d : o.Dialogos()) n += d.clase == clase ? 1 : 0;
    return n;
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    // If the open failed, the failure is reported and the bytes returned are empty.
    return f.readAll();
}

void Escribir(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failed write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    ASSERT_EQ(f.write(contenido), contenido.size());
}

// ---- The command line down to Conectar -------------------------------------------

struct CasoArranque {
    const char* nombre;
    // The raw command line given to the program.
    const char* linea;
    // The servidor, base, usuario and password that the parsed line should leave on the data
    // layer.
    const char* servidor;  // what the data layer is given
    const char* base;
    const char* usuario;
    const char* password;
    // Expected Caja: "1" when the line names none.
    const char* caja;
    const char* parametroAdicional;
    // True when the line's server began with "#".
    bool oracle;           // the Oracle connection string was passed
    // True when, on the PostgreSQL provider, a login prompt should appear.
    bool loginEnPostgres;  // a PostgreSQL connection asks for the login
};

// The expected values are what parsing yields. "@Usuario=sa" with no closing semicolon gives no
// user. "@UsuarioLogeado=pepe" before "@Usuario" makes the user "Logeadopepe". A final "@Caja=5"
// with no semicolon gives "" and not the default "1". A 25-letter ParametroAdicional with no
// semicolon keeps its first 18 letters, "ABCDEFGHIJKLMNOPQR". "tcp/localhost:1433" becomes
// "localhost", and "tcp/" becomes "".
const CasoArranque kCasosArranque[] = {
    {"linea_vacia", "", "", "", "", "", "1", "", false, true},
    {"linea_completa",
     "@ParametroAdicional=ABC;@Menu=M1;@Server=localhost;@DbName=VENTAS;@Usuario=sa;@Password=pw1;@Caja=4;",
     "localhost", "VENTAS", "sa", "pw1", "4", "ABC", false, false},
    {"claves_en_otro_orden_y_en_minusculas", "@caja=2;@PASSWORD=pw1;@dbname=VENTAS;@server=127.0.0.1;@USUARIO=sa;",
     "127.0.0.1", "VENTAS", "sa", "pw1", "2", "", false, false},
    {"igual_y_blancos_alrededor", "@Server = localhost ; @DbName= VENTAS;@Usuario = sa ;", "localhost", "VENTAS",
     "sa", "", "1", "", false, false},
    {"sin_usuario_pide_login", "@Server=localhost;@DbName=VENTAS;", "localhost", "VENTAS", "", "", "1", "", false,
     true},
    {"usuario_sin_punto_y_coma_pide_login", "@Server=localhost;@DbName=VENTAS;@Usuario=sa", "localhost", "VENTAS", "",
     "", "1", "", false, true},
    {"usuario_logeado_antes_que_usuario", "@UsuarioLogeado=pepe;@Usuario=sa;@Server=localhost;", "localhost", "",
     "Logeadopepe", "", "1", "", false, false},
    {"caja_al_final_sin_punto_y_coma", "@Server=localhost;@Usuario=sa;@Caja=5", "localhost", "", "sa", "", "", "",
     false, false},
    {"parametro_adicional_de_25_caracteres_sin_punto_y_coma",
     "@Server=localhost;@Usuario=sa;@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXY", "localhost", "", "sa", "", "1",
     "ABCDEFGHIJKLMNOPQR", false, false},
    {"prefijo_y_puerto_se_quitan", "@Server=tcp/localhost:1433;@Usuario=sa;", "localhost", "", "sa", "", "1", "",
     false, false},
    {"servidor_vacio_tras_normalizar_no_pide_login", "@Server=tcp/;@Usuario=sa;", "", "", "sa", "", "1", "", false,
     false},
    {"numeral_da_la_cadena_oracle", "@Server=#ORCL;@DbName=VENTAS;@Usuario=sa;@Password=pw1;", "ORCL", "VENTAS", "sa",
     "pw1", "1", "", true, false},
    {"numeral_con_prefijo_y_puerto", "@Server=#pre/orahost:1521;@DbName=VENTAS;@Usuario=sa;@Password=pw1;",
     "orahost", "VENTAS", "sa", "pw1", "1", "", true, false},
    // The prompt flag is set, but the Oracle provider fails before any prompt.
    {"numeral_solo", "@Server=#;@DbName=VENTAS;@Usuario=sa;", "", "VENTAS", "sa", "", "1", "", true, false},
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const CasoArranque& c, std::ostream* os) { *os << c.nombre; }

class ArranqueHastaConectar : public ::testing::TestWithParam<CasoArranque> {
protected:
    // A program whose data layer finds no database it could open.
    std::unique_ptr<ModGlobal> Crear(const QString& proveedor) {
        // The provider is chosen by each test. The data folder is an empty temporary one, so no
        // database named by the line can be opened there.
        EntornoPrograma e;
        e.carpetaPrograma = programa_.path();
        e.nombrePrograma = QStringLiteral("corvan");
        e.lineaComandos = T(GetParam().linea);
        e.ajustesDatos.proveedor = proveedor;
        e.ajustesDatos.carpetaDatos = datos_.path();
        e.ajustesDatos.esperaBloqueoMs = 1000;
        e.reloj = RelojDePrueba;
        auto g = std::make_unique<ModGlobal>(std::move(e), &operador_);
        g->Sistema().FijarCarpetaTemporal(programa_.path());
        return g;
    }

    QTemporaryDir programa_;
    QTemporaryDir datos_;
    OperadorGuionado operador_;
};

// SQLite finds nothing to open, so Conectar fails and start-up returns Terminar. The test then
// checks what the parsed line set on the data layer and on ModGlobal. CadenaConexion stays empty.
TEST_P(ArranqueHastaConectar, DaAlDatoLasPropiedadesDeLaLineaYTermina) {
    const CasoArranque& c = GetParam();
    auto g = Crear(QStringLiteral("SQLite"));
    EXPECT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Terminar);

    DataAccess& d = g->Datos();
    EXPECT_FALSE(d.Conectado());
    EXPECT_EQ(d.Servidor(), T(c.servidor));
    EXPECT_EQ(d.BaseDeDatos(), T(c.base));
    EXPECT_EQ(d.Usuario(), T(c.usuario));
    EXPECT_EQ(d.Password(), T(c.password));
    EXPECT_EQ(d.CadenaConexion(), QString());
    EXPECT_EQ(g->Caja, T(c.caja));
    EXPECT_EQ(g->ParametroAdicional, T(c.parametroAdicional));
    if (c.oracle) {
        // The Oracle string named its provider; this installation has none.
        EXPECT_EQ(d.Proveedor(), T("OraOLEDB.Oracle.1"));
        EXPECT_TRUE(d.UltimoError().Description.contains(T("OraOLEDB.Oracle.1")))
            << d.UltimoError().Description.toStdString();
    } else {
        EXPECT_EQ(d.Proveedor(), T("SQLite"));
    }
    // A failed connection's error must not quote the password the line gave.
    if (!T(c.password).isEmpty()) {
        EXPECT_FALSE(d.UltimoError().Description.contains(T(c.password)));
    }

    // Nothing after step 8 ran.
    EXPECT_FALSE(g->Estadisticas().Conectado());
    EXPECT_FALSE(g->Consultas().Habilitado());
    EXPECT_EQ(g->IdAcceso, 0);
    // No lookup definition file was written in the program folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(programa_.path()).filePath(T("consultas.tqr"))));
    EXPECT_TRUE(operador_.Dialogos().isEmpty());
}

TEST_P(ArranqueHastaConectar, EnPostgresPideElLoginSoloCuandoFaltaServidorOUsuario) {
    const CasoArranque& c = GetParam();
    const auto servidor = ServidorDePrueba();
    ASSERT_TRUE(servidor);
    // Connection attempts reach the test server (and fail its login) fast.
    qputenv("PGPORT", QByteArray::number(servidor->puerto));
    // Queued only when a prompt is expected; an unplanned prompt would then have no answer and
    // show up in Inesperados.
    if (c.loginEnPostgres) operador_.Responder(std::monostate{});  // the operator cancels

    auto g = Crear(QStringLiteral("PostgreSQL"));
    EXPECT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Terminar);
    EXPECT_FALSE(g->Datos().Conectado());
    // Exactly one login prompt when loginEnPostgres is true, none otherwise, and no other dialog
    // at all.
    ASSERT_EQ(Contar(operador_, OperadorGuionado::Clase::Login), c.loginEnPostgres ? 1 : 0);
    EXPECT_EQ(operador_.Dialogos().size(), c.loginEnPostgres ? 1 : 0);
    EXPECT_EQ(operador_.Inesperados(), 0);
    if (c.loginEnPostgres) {
        // The prompt shows what the command line gave.
        EXPECT_EQ(operador_.Dialogos()[0].titulo, T(c.servidor) + T("/") + T(c.base));
        EXPECT_EQ(operador_.Dialogos()[0].texto, T(c.usuario));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ArranqueHastaConectar, ::testing::ValuesIn(kCasosArranque),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The line names server and base but no user, so a login prompt appears. The scripted Credenciales
// answer with the server's login opens the connection, and that user becomes UsuarioLogeado. The
// lookup connection string must not contain the password.
TEST(ArranquePostgres, ElLoginTecleadoAbreLaConexionYEsElUsuarioLogeado) {
    EscenaInicio escena(Backend::Postgres);
    ASSERT_TRUE(escena.Lista()) << escena.Error().toStdString();
    const auto servidor = ServidorDePrueba();
    ASSERT_TRUE(servidor);
    escena.operador.Responder(Credenciales{escena.Usuario(), escena.Password()});

    auto g = escena.Crear(QStringLiteral("@Server=%1;@DbName=%2;").arg(servidor->host, escena.Principal().NombreBase()));
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(Contar(escena.operador, OperadorGuionado::Clase::Login), 1);
    EXPECT_EQ(escena.operador.Inesperados(), 0);
    EXPECT_TRUE(g->Datos().Conectado());
    EXPECT_EQ(g->UsuarioLogeado, escena.Usuario());
    EXPECT_NE(g->IdAcceso, 0);
    EXPECT_FALSE(g->Consultas().ConexionConsultas().contains(escena.Password()));
}

// ---- Whole start-up on both engines ----------------------------------------------

// The lookup file as the lookup component expects it: eleven records of
// 1202 single-byte characters.
struct RegistroEsperado {
    const char* titulo;
    const char* tabla;
    const char* columnas;
};
// The expected title, table and column list of each record, in file order.
const RegistroEsperado kRegistros[] = {
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
};

// Pads on the right with blanks up to largo: Relleno("CUENTAS", 100) is 7 letters and 93 blanks.
QByteArray Relleno(const char* texto, int largo) {
    QByteArray b(texto);
    return b + QByteArray(largo - b.size(), ' ');
}

// Checks the eleven default records starting at byte `desde`.
void VerificarRegistros(const QByteArray& archivo, qsizetype desde) {
    // Checks the size first so the reads below stay inside the data. The file must end right after
    // eleven records: with desde 1202 it needs 1202 + 13222 = 14424 bytes.
    ASSERT_EQ(archivo.size(), desde + 11 * 1202);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(kRegistros[i].titulo);
        // Each record is 100 bytes of title, 100 of table, 500 of columns, 500 blanks and CR LF:
        // 1202 bytes starting at desde + i * 1202.
        const QByteArray r = archivo.mid(desde + i * 1202, 1202);
        EXPECT_EQ(r.mid(0, 100), Relleno(kRegistros[i].titulo, 100));
        EXPECT_EQ(r.mid(100, 100), Relleno(kRegistros[i].tabla, 100));
        EXPECT_EQ(r.mid(200, 500), Relleno(kRegistros[i].columnas, 500));
        EXPECT_EQ(r.mid(700, 500), QByteArray(500, ' '));
        EXPECT_EQ(r.mid(1200, 2), QByteArray("\r\n"));
    }
}

class Arranque : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        escena_ = std::make_unique<EscenaInicio>(GetParam(), ConEstadisticas());
        ASSERT_TRUE(escena_->Lista()) << escena_->Error().toStdString();
    }
    void TearDown() override {
        if (escena_) {
            EXPECT_EQ(escena_->operador.Inesperados(), 0);
        }
    }
    // SetUp calls this hook after the object is fully built, so ArranqueSinEstadisticas's override
    // decides whether the scene makes the statistics database.
    virtual bool ConEstadisticas() const { return true; }

    QString ArchivoConsultas() const { return QDir(escena_->CarpetaPrograma()).filePath(T("consultas.tqr")); }

    // The access row of this run: user, entry set, exit.
    QStringList FilaAcceso(long id) {
        // A new test connection for each call, separate from the program's.
        auto da = escena_->ConectarPrincipal();
        return Filas(*da, QStringLiteral("SELECT USUARIO, NOMBREUSUARIO, EGRESO FROM Control_Acceso WHERE ID = %1")
                              .arg(id));
    }

    std::unique_ptr<EscenaInicio> escena_;
};

// A full start-up with both databases fresh and a line that also gives Caja and
// ParametroAdicional. It must raise no dialog at all.
TEST_P(Arranque, ConBasesNuevasConectaConfiguraYRegistraElAcceso) {
    auto g = escena_->Crear(escena_->Linea(T("@Caja=3;@ParametroAdicional=extra;")));
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());

    // Shared variables and the main connection.
    EXPECT_EQ(g->Caja, T("3"));
    EXPECT_EQ(g->ParametroAdicional, T("extra"));
    EXPECT_EQ(g->UsuarioLogeado, escena_->Usuario());
    EXPECT_EQ(g->ArchivoAyuda, FormKit::AgregarBarra(escena_->CarpetaPrograma()) + T("htmlhelp") +
                                   QDir::separator() + T("velmora.chm"));
    // Start-up sets the main connection to read-uncommitted isolation.
    EXPECT_EQ(g->Datos().Conexion()->IsolationLevel(), ado::adXactReadUncommitted);
    EXPECT_EQ(g->Carpeta().Ruta(), FormKit::AgregarBarra(escena_->CarpetaPrograma()));

    // The statistics connection; its missing time-out is stored as 0 and
    // read as 360.
    EXPECT_TRUE(g->Estadisticas().Conectado());
    EXPECT_EQ(g->Estadisticas().BaseDeDatos(), escena_->BaseEstadisticas());
    EXPECT_EQ(g->TimeOut, 360);
    EXPECT_EQ(g->Datos().Conexion()->CommandTimeout(), 360);
    auto estadisticas = escena_->ConectarEstadisticas();
    EXPECT_EQ(Filas(*estadisticas, T("SELECT CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO FROM TA_CONFIGURACION")),
              QStringList{T("TIMEOUT|0|<null>|BaseDeDatos|Falso")});

    // Configuration of an empty database.
    EXPECT_EQ(g->TablaConfiguracion, T("ta_configuracion"));
    EXPECT_EQ(g->CantidadDecimales, T(" "));
    EXPECT_EQ(g->UNegocioUsuario, T("   1"));
    EXPECT_FALSE(g->UtilizarFechaDia);

    // The lookup component and its new definition file.
    EXPECT_TRUE(g->Consultas().Habilitado());
    EXPECT_EQ(g->Consultas().ArchivoConsultas(), FormKit::AgregarBarra(escena_->CarpetaPrograma()) + T("consultas.tqr"));
    EXPECT_EQ(g->Consultas().ConexionConsultas(), g->Datos().CadenaConexion());
    EXPECT_FALSE(g->Consultas().ConexionConsultas().contains(escena_->Password()));
    VerificarRegistros(Leer(ArchivoConsultas()), 0);

    // The access row of this run, closed by CerrarSesion.
    ASSERT_NE(g->IdAcceso, 0);
    const QString usuario = escena_->Usuario();
    // USUARIO holds the user upper-cased and NOMBREUSUARIO as given; EGRESO stays null until
    // CerrarSesion.
    EXPECT_EQ(FilaAcceso(g->IdAcceso), QStringList{usuario.toUpper() + T("|") + usuario + T("|<null>")});
    const long id = g->IdAcceso;
    g->CerrarSesion();
    const QStringList despues = FilaAcceso(id);
    ASSERT_EQ(despues.size(), 1);
    // After CerrarSesion the same row's EGRESO is no longer null.
    EXPECT_FALSE(despues[0].endsWith(T("|<null>"))) << despues[0].toStdString();
}

TEST_P(Arranque, UnTimeOutGuardadoDistintoDeCeroSeUsa) {
    auto estadisticas = escena_->ConectarEstadisticas();
    // The stored value has blanks around it and still reads as 45. Because it is not zero, the row
    // is left exactly as inserted.
    Ejecutar(*estadisticas, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('TIMEOUT', ' 45 ', 'BaseDeDatos')"));

    auto g = escena_->Crear(escena_->Linea());
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(g->TimeOut, 45);
    EXPECT_EQ(g->Datos().Conexion()->CommandTimeout(), 45);
    EXPECT_EQ(Filas(*estadisticas, T("SELECT CLAVE, VALOR FROM TA_CONFIGURACION")), QStringList{T("TIMEOUT| 45 ")});
}

TEST_P(Arranque, UnTimeOutGuardadoEnCeroSeGrabaOtraVezYQuedaEn360) {
    auto estadisticas = escena_->ConectarEstadisticas();
    // The key is in mixed case and still found; a stored 0 is treated like a missing value.
    Ejecutar(*estadisticas, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO) "
                              "VALUES ('TimeOut', '0', 'nota', 'Otro', '1')"));

    auto g = escena_->Crear(escena_->Linea());
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(g->TimeOut, 360);
    // Rewritten: key in upper case, group and flag replaced, ValorAux kept.
    EXPECT_EQ(Filas(*estadisticas, T("SELECT CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO FROM TA_CONFIGURACION")),
              QStringList{T("TIMEOUT|0|nota|BaseDeDatos|Falso")});
}

// The settings live in the main database, and the user row matches the login of the command line.
TEST_P(Arranque, LaConfiguracionSeLeeDeLaBasePrincipal) {
    auto principal = escena_->ConectarPrincipal();
    Ejecutar(*principal, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CANTIDADDECIMALES', '3')"));
    Ejecutar(*principal, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UTILIZARFECHADIA', 'si')"));
    Ejecutar(*principal, QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO) VALUES ('%1', '  12')")
                             .arg(escena_->Usuario()));

    auto g = escena_->Crear(escena_->Linea());
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(g->CantidadDecimales, T("3"));
    EXPECT_EQ(g->UNegocioUsuario, T("  12"));
    EXPECT_TRUE(g->UtilizarFechaDia);
}

TEST_P(Arranque, SinBaseNombradaUsaLaBasePorDefectoYLeeLaConfiguracion) {
    // The run command names no database: the data layer's default one counts
    // as named, so the user's unit and the lookup file are there.
    auto principal = escena_->ConectarPrincipal();
    Ejecutar(*principal, QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO) VALUES ('%1', '0002')")
                             .arg(escena_->Usuario()));
    EntornoPrograma e = escena_->Entorno(QStringLiteral("@Server=%1;@Usuario=%2;@Password=%3;@Caja=2;")
                                             .arg(GetParam() == Backend::SQLite ? T("(local)") : ServidorDePrueba()->host,
                                                  escena_->Usuario(), escena_->Password()));
    // The line names no database, so the data layer falls back to this default, the main base.
    e.ajustesDatos.baseDefecto = escena_->Principal().NombreBase();
    auto g = escena_->Crear(std::move(e));
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_TRUE(g->Datos().Conectado());
    EXPECT_EQ(g->Datos().BaseDeDatos(), escena_->Principal().NombreBase());
    EXPECT_TRUE(g->Consultas().Habilitado());
    EXPECT_TRUE(QFileInfo::exists(ArchivoConsultas()));
    EXPECT_EQ(g->UNegocioUsuario, T("0002"));
    EXPECT_NE(g->IdAcceso, 0);
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

TEST_P(Arranque, UnaBasePrincipalQueNoAbreTermina) {
    // The named base does not exist on either engine, so start-up ends before the statistics
    // connection, the lookup file and the access row.
    auto g = escena_->Crear(QStringLiteral("@Server=%1;@DbName=no_existe_base;@Usuario=%2;@Password=%3;")
                                .arg(GetParam() == Backend::SQLite ? T("(local)") : ServidorDePrueba()->host,
                                     escena_->Usuario(), escena_->Password()));
    EXPECT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Terminar);
    EXPECT_FALSE(g->Datos().Conectado());
    EXPECT_FALSE(g->Estadisticas().Conectado());
    EXPECT_EQ(g->IdAcceso, 0);
    EXPECT_FALSE(QFileInfo::exists(ArchivoConsultas()));
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
    EXPECT_FALSE(g->Datos().UltimoError().Description.contains(escena_->Password()));
    const QString fallo = g->FalloConexion();
    // FalloConexion names the base, leaves out the password and fits on one line.
    EXPECT_TRUE(fallo.startsWith(T("No se pudo conectar con la base de datos no_existe_base: "))) << fallo.toStdString();
    EXPECT_FALSE(fallo.contains(escena_->Password())) << fallo.toStdString();
    EXPECT_FALSE(fallo.contains(QLatin1Char('\n'))) << "one line on standard error";
}

TEST_P(Arranque, LaClaveDelEntornoSirveCuandoLaLineaNoTraeValor) {
    const QString sinClave = QStringLiteral("@Server=%1;@DbName=%2;@Usuario=%3;@Password=;")
                                 .arg(GetParam() == Backend::SQLite ? T("(local)") : ServidorDePrueba()->host,
                                      escena_->Principal().NombreBase(), escena_->Usuario());
    EntornoPrograma entorno = escena_->Entorno(sinClave);
    entorno.passwordEntorno = escena_->Password();
    auto g = escena_->Crear(entorno);
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar)
        << g->Datos().UltimoError().Description.toStdString();
    EXPECT_EQ(g->Datos().Password(), escena_->Password());

    // The command line's value, when there is one, wins.
    EntornoPrograma otro = escena_->Entorno(escena_->Linea());
    otro.passwordEntorno = T("no-es-esta");
    auto h = escena_->Crear(otro);
    ASSERT_EQ(h->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(h->Datos().Password(), escena_->Password());
}

// Same tests, with the scene built without a statistics database.
class ArranqueSinEstadisticas : public Arranque {
protected:
    bool ConEstadisticas() const override { return false; }
};

TEST_P(ArranqueSinEstadisticas, TerminaConTimeOut360YElAvisoDeCfgTQ) {
    // CfgTQ reads a closed connection: its dialog comes up, and whatever the
    // answer the time-out is the default.
    for (const int respuesta : {Respuesta::Ignorar, Respuesta::Abortar, Respuesta::Reintentar}) {
        SCOPED_TRACE(respuesta);
        escena_->operador.Limpiar();
        escena_->operador.Responder(respuesta);
        auto g = escena_->Crear(escena_->Linea());
        ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
        EXPECT_FALSE(g->Estadisticas().Conectado());
        EXPECT_EQ(g->TimeOut, 360);
        EXPECT_EQ(g->Datos().Conexion()->CommandTimeout(), 360);
        ASSERT_EQ(escena_->operador.Dialogos().size(), 1);
        EXPECT_TRUE(escena_->operador.Dialogos()[0].titulo.contains(T("CfgTQ")))
            << escena_->operador.Dialogos()[0].titulo.toStdString();
        EXPECT_EQ(escena_->operador.Dialogos()[0].botones, BotonesMensaje::AbortarReintentarIgnorar);
        EXPECT_EQ(escena_->operador.Inesperados(), 0);
        // Start-up went on to the end.
        EXPECT_EQ(g->UNegocioUsuario, T("   1"));
        EXPECT_NE(g->IdAcceso, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Arranque, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });
INSTANTIATE_TEST_SUITE_P(Motores, ArranqueSinEstadisticas, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// ---- Start-up paths that do not depend on the engine -----------------------------

class ArranqueSqlite : public ::testing::Test {
protected:
    // The scene is a member built with the fixture; SetUp only checks that it is ready.
    void SetUp() override { ASSERT_TRUE(escena_.Lista()) << escena_.Error().toStdString(); }
    void TearDown() override { EXPECT_EQ(escena_.operador.Inesperados(), 0); }
    QString ArchivoConsultas() const { return QDir(escena_.CarpetaPrograma()).filePath(T("consultas.tqr")); }
    // Counts every access row in the main base, one for each start-up that reached that step.
    qint64 FilasAcceso() {
        auto da = escena_.ConectarPrincipal();
        return Filas(*da, T("SELECT ID FROM Control_Acceso")).size();
    }

    EscenaInicio escena_{Backend::SQLite};
};

TEST_F(ArranqueSqlite, UnArchivoDeConsultasExistenteNoSeToca) {
    // An empty file, one record of 'x' and plain text; the trace shows their sizes 0, 1202 and 11.
    const QByteArray ajenos[] = {QByteArray(), QByteArray(1202, 'x'), QByteArray("sin formato")};
    for (const QByteArray& contenido : ajenos) {
        SCOPED_TRACE(contenido.size());
        Escribir(ArchivoConsultas(), contenido);
        auto g = escena_.Crear(escena_.Linea());
        ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
        EXPECT_EQ(Leer(ArchivoConsultas()), contenido);
        EXPECT_EQ(g->CantidadDecimales, T(" "));  // start-up went on
    }
}

TEST_F(ArranqueSqlite, UnaCarpetaDeProgramaDeSoloLecturaGuardaLasConsultasEnLaConfiguracion) {
    // An installed program's folder cannot be written: the lookup file goes
    // to the user's configuration folder and start-up goes on to the
    // configuration and the access row.
    EntornoPrograma e = escena_.Entorno(escena_.Linea());
    e.carpetaPrograma = QDir(escena_.CarpetaPrograma()).filePath(T("no-existe"));
    auto g = escena_.Crear(std::move(e));
    EXPECT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    const QString enConfiguracion = QDir(escena_.CarpetaConfiguracion()).filePath(T("consultas.tqr"));
    // Compared after cleanPath, so the same folder written with different separators still
    // matches.
    EXPECT_EQ(QDir::cleanPath(g->Consultas().ArchivoConsultas()), enConfiguracion);
    VerificarRegistros(Leer(enConfiguracion), 0);
    EXPECT_EQ(g->CantidadDecimales, T(" "));
    EXPECT_EQ(g->UNegocioUsuario, T("   1"));
    EXPECT_NE(g->IdAcceso, 0);
    // The first start wrote one access row; the second start below adds another.
    EXPECT_EQ(FilasAcceso(), 1);
    EXPECT_TRUE(escena_.operador.Dialogos().isEmpty());

    // The next start finds it there and leaves it as it is.
    Escribir(enConfiguracion, QByteArray("propio"));
    EntornoPrograma otra = escena_.Entorno(escena_.Linea());
    otra.carpetaPrograma = QDir(escena_.CarpetaPrograma()).filePath(T("no-existe"));
    auto g2 = escena_.Crear(std::move(otra));
    EXPECT_EQ(g2->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(Leer(enConfiguracion), QByteArray("propio"));
    EXPECT_EQ(FilasAcceso(), 2);
}

TEST_F(ArranqueSqlite, SinCarpetaDondeEscribirLasConsultasTerminaElArranqueEnSilencio) {
    Escribir(QDir(escena_.CarpetaPrograma()).filePath(T("archivo")), QByteArray("x"));
    EntornoPrograma e = escena_.Entorno(escena_.Linea());
    e.carpetaPrograma = QDir(escena_.CarpetaPrograma()).filePath(T("no-existe"));
    // A folder below a plain file can never be made.
    e.carpetaConfiguracion = QDir(escena_.CarpetaPrograma()).filePath(T("archivo/config"));
    auto g = escena_.Crear(std::move(e));
    EXPECT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_TRUE(g->Datos().Conectado());
    EXPECT_TRUE(g->Consultas().Habilitado());
    // Neither the configuration nor the access row.
    EXPECT_EQ(g->CantidadDecimales, QString());
    EXPECT_EQ(g->UNegocioUsuario, QString());
    EXPECT_EQ(g->IdAcceso, 0);
    EXPECT_EQ(FilasAcceso(), 0);
    EXPECT_TRUE(escena_.operador.Dialogos().isEmpty());
}

// The connection is already open before IniciarSesion, so the line's OTRA, Caja and
// ParametroAdicional are never applied, the statistics connection is not opened and the isolation
// level is left as Conectar set it.
TEST_F(ArranqueSqlite, UnaConexionYaAbiertaNoVuelveALeerLaLinea) {
    auto g = escena_.Crear(T("@DbName=OTRA;@Caja=7;@ParametroAdicional=x;"));
    g->Datos().FijarBaseDeDatos(escena_.Principal().NombreBase());
    g->Datos().FijarUsuario(T("previo"));
    ASSERT_TRUE(g->Datos().Conectar(false));
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    EXPECT_EQ(g->Datos().BaseDeDatos(), escena_.Principal().NombreBase());
    EXPECT_EQ(g->Caja, QString());
    EXPECT_EQ(g->ParametroAdicional, QString());
    EXPECT_FALSE(g->Estadisticas().Conectado());
    EXPECT_NE(g->Datos().Conexion()->IsolationLevel(), ado::adXactReadUncommitted);
    // Steps 12 to 17 ran.
    EXPECT_TRUE(g->Consultas().Habilitado());
    EXPECT_TRUE(QFileInfo::exists(ArchivoConsultas()));
    EXPECT_EQ(g->UNegocioUsuario, T("   1"));
    EXPECT_NE(g->IdAcceso, 0);
}

// ---- The lookup definition file ------------------------------------------------------

class ArchivoDeConsultas : public ::testing::Test {
protected:
    // The definition file's path is set directly, so CrearArchivoConsultas is tried alone with no
    // command line, connection or IniciarSesion.
    std::unique_ptr<ModGlobal> Crear() {
        EntornoPrograma e;
        e.carpetaPrograma = carpeta_.path();
        e.nombrePrograma = QStringLiteral("corvan");
        e.ajustesDatos.carpetaDatos = carpeta_.path();
        auto g = std::make_unique<ModGlobal>(std::move(e), &operador_);
        g->Consultas().FijarArchivoConsultas(Ruta());
        return g;
    }
    QString Ruta() const { return carpeta_.filePath(T("consultas.tqr")); }

    QTemporaryDir carpeta_;
    OperadorGuionado operador_;
};

TEST_F(ArchivoDeConsultas, UnArchivoNuevoTieneLosOnceRegistrosPorDefecto) {
    ASSERT_TRUE(Crear()->CrearArchivoConsultas());
    VerificarRegistros(Leer(Ruta()), 0);
}

TEST_F(ArchivoDeConsultas, LosRegistrosSeAgreganTrasLosRegistrosEnteros) {
    // One whole record and 5 bytes of a second one: the records go at
    // record number (length / 1202) + 1, over the partial one.
    const QByteArray previo = QByteArray(1202, 'a') + QByteArray(5, 'b');
    Escribir(Ruta(), previo);
    ASSERT_TRUE(Crear()->CrearArchivoConsultas());
    const QByteArray archivo = Leer(Ruta());
    // The whole first record is kept. With 1207 bytes, 1207 / 1202 = 1, so writing starts at byte
    // 1202 and covers the 5 stray bytes.
    EXPECT_EQ(archivo.left(1202), previo.left(1202));
    VerificarRegistros(archivo, 1202);
}

TEST_F(ArchivoDeConsultas, UnaRutaQueNoSePuedeEscribirDaFalso) {
    auto g = Crear();
    g->Consultas().FijarArchivoConsultas(carpeta_.filePath(T("no-existe/consultas.tqr")));
    // A path in a missing folder and an empty path both give false, and neither leaves a file in
    // the folder.
    EXPECT_FALSE(g->CrearArchivoConsultas());
    g->Consultas().FijarArchivoConsultas(QString());
    EXPECT_FALSE(g->CrearArchivoConsultas());
    EXPECT_TRUE(QDir(carpeta_.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
