// Start-up: the command line, the main and the statistics connections, the
// lookup definition file, then the configuration and the access row.
//
// Nothing here raises; the failure rules of start-up are written where they
// apply:
// - a key with no ";" after it is an invalid-argument error of that key's
//   read and skips only that read: LeerLineaComandos lists it in
//   sinPuntoYComa and the variable keeps what it held;
// - any other failing step ends IniciarSesion at that point, silently, with
//   what was set so far (Continuar: the screen still loads); the later steps
//   (configuration, access row) do not run;
// - ConectarEstadisticas never fails: each of its steps that fails is
//   skipped and the next runs.
// The numbered comments in IniciarSesion are its steps, in order.

#include "ModGlobal.h"

#include "TiposAdo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <array>
#include <cmath>
#include <optional>

namespace corvan {

namespace {

constexpr qsizetype kLargoRegistro = 1202;
constexpr qsizetype kLargoTitulo = 100;
constexpr qsizetype kLargoTabla = 100;
constexpr qsizetype kLargoColumnas = 500;
constexpr qsizetype kLargoRelleno = 500;
constexpr int kTiempoPorDefecto = 360;

struct ConsultaPorDefecto {
    const char* titulo;
    const char* tabla;
    const char* columnas;
};

// The lookups every installation starts with, in file order.
constexpr std::array<ConsultaPorDefecto, 11> kConsultasPorDefecto{{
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
}};

// A fixed-length text field: cut or padded with blanks to `largo` bytes of
// the single-byte character set.
QByteArray Campo(const QString& texto, qsizetype largo) {
    QByteArray b = texto.toLatin1().left(largo);
    b.append(largo - b.size(), ' ');
    return b;
}

QByteArray Registro(const ConsultaPorDefecto& c) {
    QByteArray r;
    r.reserve(kLargoRegistro);
    // Title and columns are trimmed before padding; the table name is not.
    r += Campo(QString::fromLatin1(c.titulo).trimmed(), kLargoTitulo);
    r += Campo(QString::fromLatin1(c.tabla), kLargoTabla);
    r += Campo(QString::fromLatin1(c.columnas).trimmed(), kLargoColumnas);
    r += QByteArray(kLargoRelleno, ' ');
    r += "\r\n";
    return r;
}

// The number a setting's text starts with, read as the suite's programs read
// numbers from text: blanks are ignored, then an optional sign, digits and
// decimals up to the first other character (0 when there are none), rounded
// half to even. nullopt when it does not fit the 16-bit time-out: that
// assignment overflows, and the step is skipped.
std::optional<int> EnteroCorto(const QString& texto) {
    QString t;
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            t += c;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    bool punto = false;
    while (i < t.size() && ((t[i].isDigit() && t[i].unicode() < 128) || (!punto && t[i] == QLatin1Char('.')))) {
        if (t[i] == QLatin1Char('.')) punto = true;
        ++i;
    }
    bool ok = false;
    const double numero = t.left(i).toDouble(&ok);
    if (!ok) return 0;
    const double redondeado = std::nearbyint(numero);
    if (redondeado < -32768.0 || redondeado > 32767.0) return std::nullopt;
    return static_cast<int>(redondeado);
}

}  // namespace

ModGlobal::ResultadoInicio ModGlobal::IniciarSesion() {
    const QString carpeta = FormKit::AgregarBarra(entorno_.carpetaPrograma);
    // 1. The help file the program names.
    ArchivoAyuda = carpeta + QStringLiteral("htmlhelp") + QDir::separator() + QStringLiteral("velmora.chm");
    // 2. The command text.
    const QString linea = entorno_.lineaComandos;

    // 3. An open main connection keeps its parameters: steps 4 to 10 are
    // skipped.
    if (!datos_.Conectado()) {
        // 4. The eight keys. A key without ";" was not taken (sinPuntoYComa):
        // its variable keeps what it held.
        const ParametrosLinea p = LeerLineaComandos(linea);
        ParametroAdicional = p.parametroAdicional;
        if (!p.sinPuntoYComa.contains(QStringLiteral("@Caja"))) Caja = p.caja;

        // 5. and 6. The "#" rule, then the properties in their order.
        const PeticionConexion c = PrepararConexion(p);
        // The password may also come from the environment, which other
        // users of the machine cannot read in the process list.
        datos_.FijarUsuario(c.usuario);
        datos_.FijarBaseDeDatos(c.baseDeDatos);
        datos_.FijarPassword(c.password.isEmpty() ? entorno_.passwordEntorno : c.password);
        datos_.FijarServidor(c.servidor);

        // 7. The data layer may ask for the login; it reports nothing itself.
        datos_.Conectar(c.pedirLogin, 3, c.cadena, true, true);
        // 8. Without the main connection the program ends before showing
        // anything; main says why (FalloConexion).
        if (!datos_.Conectado()) return ResultadoInicio::Terminar;

        // 9. and 10.
        ConectarEstadisticas();
        UsuarioLogeado = datos_.Usuario();
        datos_.Conexion()->SetCommandTimeout(TimeOut);
        datos_.Conexion()->SetIsolationLevel(ado::adXactReadUncommitted);
    }

    // 11. A connection without a database name goes straight to the access
    // row.
    if (!datos_.BaseDeDatos().isEmpty()) {
        // 12. to 14.
        carpeta_.EstablecerRuta(carpeta);
        if (!datos_.Conexion()->SetDefaultDatabase(datos_.BaseDeDatos())) return ResultadoInicio::Continuar;
        consultas_.FijarConexionConsultas(OcultarClaves(datos_.CadenaConexion(), datos_.Password()));
        consultas_.FijarHabilitado(true);

        // 15. An existing lookup file, even an empty one, is left as it is.
        // An installed program's folder is usually read-only: the file is then
        // kept in the user's configuration folder. Only when neither can be
        // written does start-up end here.
        if (!PrepararArchivoConsultas(carpeta)) return ResultadoInicio::Continuar;

        // 16.
        if (!datos_.Conexion()->SetDefaultDatabase(datos_.BaseDeDatos())) return ResultadoInicio::Continuar;
        CargarConfiguracion();
    }

    // 17.
    RegistrarIngreso();
    return ResultadoInicio::Continuar;
}

QString ModGlobal::FalloConexion() const {
    // The engines describe a refused connection in a Spanish sentence, with
    // their own text after it.
    QString motivo = datos_.UltimoError().Description.trimmed();
    if (motivo.isEmpty()) motivo = QStringLiteral("la conexión fue rechazada.");
    QString nombre = datos_.BaseDeDatos().trimmed();
    if (nombre.isEmpty()) nombre = datos_.Ajustes().baseDefecto;
    return OcultarClaves(QStringLiteral("No se pudo conectar con la base de datos %1: %2").arg(nombre, motivo),
                         datos_.Password());
}

void ModGlobal::ConectarEstadisticas() {
    // Every step runs whatever the one before it did; none reports.
    TimeOut = kTiempoPorDefecto;
    if (estadisticas_.Conectado()) estadisticas_.Conexion()->Close();

    estadisticas_.FijarProveedor(datos_.ProveedorConexion());
    estadisticas_.FijarServidor(datos_.Servidor());
    estadisticas_.FijarBaseDeDatos(loginEstadisticas_.base);
    estadisticas_.FijarUsuario(loginEstadisticas_.usuario);
    estadisticas_.FijarPassword(loginEstadisticas_.password);
    estadisticas_.Conectar(false, 3, QString(), true, false);
    if (estadisticas_.Conectado()) estadisticas_.Conexion()->SetDefaultDatabase(loginEstadisticas_.base);

    // An absent key reads as " ", that is 0. CfgTQ does not test the
    // connection: an unreachable statistics database shows its error dialog,
    // and whatever the answer the time-out ends at the default.
    if (const std::optional<int> leido = EnteroCorto(CfgTQ(QStringLiteral("TimeOut")))) TimeOut = *leido;
    if (TimeOut == 0)
        GrabaCfgTQ(QStringLiteral("TimeOut"), Valor(0), QString(), false, QStringLiteral("BaseDeDatos"), true);
    if (TimeOut == 0) TimeOut = kTiempoPorDefecto;
}

bool ModGlobal::PrepararArchivoConsultas(const QString& carpetaPrograma) {
    const QString nombre = QStringLiteral("consultas.tqr");
    QString configuracion = entorno_.carpetaConfiguracion;
    if (configuracion.isEmpty())
        configuracion = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString enPrograma = carpetaPrograma + nombre;
    const QString enConfiguracion =
        configuracion.isEmpty() ? QString() : FormKit::AgregarBarra(configuracion) + nombre;

    for (const QString& ruta : {enPrograma, enConfiguracion}) {
        if (!ruta.isEmpty() && ExisteArchivo(ruta)) {
            consultas_.FijarArchivoConsultas(ruta);
            return true;
        }
    }
    // An installed program's folder belongs to the system: the file is made
    // in the user's configuration folder instead.
    if (!entorno_.instalado) {
        consultas_.FijarArchivoConsultas(enPrograma);
        if (CrearArchivoConsultas()) return true;
    }
    if (enConfiguracion.isEmpty() || !QDir().mkpath(configuracion)) return false;
    consultas_.FijarArchivoConsultas(enConfiguracion);
    return CrearArchivoConsultas();
}

bool ModGlobal::CrearArchivoConsultas() {
    const QString ruta = consultas_.ArchivoConsultas();
    if (ruta.isEmpty()) return false;

    // The records are appended to what the file holds (a trailing partial
    // record is overwritten), and the result replaces the file in one
    // rename, so a failed write leaves no half-written definitions.
    QByteArray contenido;
    if (QFileInfo::exists(ruta)) {
        QFile existente(ruta);
        if (!existente.open(QIODevice::ReadOnly)) return false;
        contenido = existente.readAll();
    }
    for (const ConsultaPorDefecto& c : kConsultasPorDefecto) {
        const qsizetype numero = contenido.size() / kLargoRegistro + 1;
        contenido.truncate((numero - 1) * kLargoRegistro);
        contenido += Registro(c);
    }

    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    if (archivo.write(contenido) != contenido.size()) {
        archivo.cancelWriting();
        return false;
    }
    return archivo.commit();
}

}  // namespace corvan
