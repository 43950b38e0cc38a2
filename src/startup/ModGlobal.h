#pragma once
// ModGlobal: the program-wide state and services. One object, created by
// main (or by a test) and handed to the screen and its controls: it owns the
// main and the statistics connections, the outside components and the shared
// variables, and offers start-up, configuration, error reporting, the SQL
// builders and the access log.
//
// Its routines are split over files by subject: ModGlobal.cpp (construction),
// ModGlobalInicio.cpp (start-up), ModGlobalConfiguracion.cpp (configuration
// store), ModGlobalErrores.cpp (error dialog, error log, error table),
// ModGlobalSql.cpp (SQL builders, script runner, money format, server date),
// ModGlobalAcceso.cpp (access log).

#include "AppFolder.h"
#include "DataAccess.h"
#include "ErrorPrograma.h"
#include "FormKit.h"
#include "IniFile.h"
#include "LineaComandos.h"
#include "LookupDialog.h"
#include "Operador.h"
#include "Regional.h"
#include "SystemInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace corvan {

class BarraEstado;
class CuadroDibujo;

// What the process gives the program; tests make their own.
struct EntornoPrograma {
    QString carpetaPrograma;  // folder of the program's files: the executable's, or <prefix>/share/corvan installed
    // Installed (the program's files apart from the executable, in the
    // system's folders): the program never writes into its folder then.
    bool instalado = false;
    QString nombrePrograma;   // executable name without extension ("corvan")
    QString lineaComandos;    // the arguments after the program's name, as one string
    // The password when the command line gives none (CORVAN_PASSWORD), so
    // that it need not show in the process list.
    QString passwordEntorno;
    int versionMayor = 1, versionMenor = 0, versionRevision = 0;
    AjustesDatos ajustesDatos;  // the data layer's settings
    // Clock of the workstation; the system clock when empty.
    std::function<QDateTime()> reloj;
    // Lets pending user-interface events run; nothing when empty.
    std::function<void()> procesarEventos;
    // INI file of the screen hooks (FormKit); default when empty.
    QString ajustesPantallas;
    // Folder the user can write ("consultas.tqr" goes there when the program
    // folder is read-only); the user's configuration folder when empty.
    QString carpetaConfiguracion;

    // The real process: folder and name of the executable, its command line
    // (arguments joined by blanks), settings from the environment.
    static EntornoPrograma DelProceso();
};

// The statistics database and its login: a setting (CORVAN_ESTADISTICAS_BASE,
// CORVAN_ESTADISTICAS_USUARIO, CORVAN_ESTADISTICAS_PASSWORD, or the
// [Estadisticas] section of "corvan-datos.ini" in the program folder: Base,
// Usuario, Password), by default the suite's own.
struct CredencialesEstadisticas {
    QString base = QStringLiteral("TQ_ESTADISTICAS");
    QString usuario = QStringLiteral("TQ_ESTADISTICAS");
    QString password = QStringLiteral("QB_INDICADORESX");
    static CredencialesEstadisticas Leer(const QString& carpetaPrograma);
};

class ModGlobal {
public:
    ModGlobal(EntornoPrograma entorno, Operador* operador);
    ~ModGlobal();
    ModGlobal(const ModGlobal&) = delete;
    ModGlobal& operator=(const ModGlobal&) = delete;

    // ---- Components --------------------------------------------------------
    DataAccess& Datos() { return datos_; }                // the main connection
    DataAccess& Estadisticas() { return estadisticas_; }  // the statistics connection
    FormKit& Formularios() { return formKit_; }
    SystemInfo& Sistema() { return sistema_; }
    IniFile& Ini() { return ini_; }
    AppFolder& Carpeta() { return carpeta_; }
    LookupDialog& Consultas() { return consultas_; }
    Regional& RegionalUsuario() { return regional_; }
    Operador& operador() { return *operador_; }
    const EntornoPrograma& Entorno() const { return entorno_; }
    CredencialesEstadisticas& LoginEstadisticas() { return loginEstadisticas_; }

    QDateTime Ahora() const;   // the workstation's clock
    void ProcesarEventos();    // lets pending user-interface events run

    // ---- Shared variables --------------------------------------------------
    QString Caja;                 // cash-desk number
    QString ParametroAdicional;
    QString UsuarioLogeado;       // the database login of the main connection
    int TimeOut = 360;            // command time-out, seconds
    QString CantidadDecimales;    // as read from the configuration (" " when missing)
    QString UNegocioUsuario;      // the logged user's business unit
    bool UtilizarFechaDia = false;
    QString TablaConfiguracion;
    long IdAcceso = 0;            // the access-log row of this run
    QString ArchivoAyuda;         // the help file the program names
    QStringList ListaSentencias;  // the script being built (AgregarCampo/ArmarSentencia)

    // ---- Start-up ----------------------------------------------------------
    enum class ResultadoInicio { Continuar, Terminar };
    // Reads the command line, connects, loads the configuration, writes the
    // access row. Terminar: the main connection did not open; the program
    // must end before showing anything, saying FalloConexion().
    //
    // The password is the command line's "@Password" value; when that is
    // empty, passwordEntorno. A line without server or login has the data
    // layer ask the operator for login and password (PedirLogin).
    ResultadoInicio IniciarSesion();
    // Why the main connection did not open, for the operator: "No se pudo
    // conectar con la base de datos <name>: <reason>", the reason a Spanish
    // sentence followed by the engine's own text; the password masked.
    QString FalloConexion() const;
    void ConectarEstadisticas();
    // Writes the default lookup definition file at Consultas().ArchivoConsultas();
    // false when it could not be written.
    bool CrearArchivoConsultas();
    // Points the lookup file at the program folder or, when that cannot be
    // written, at the configuration folder; false when neither holds it.
    bool PrepararArchivoConsultas(const QString& carpetaPrograma);

    // ---- Configuration store -----------------------------------------------
    QString Cfg(const QString& clave, QString* valorAux = nullptr);
    QString CfgTQ(const QString& clave, QString* valorAux = nullptr);
    void GrabaCfgTQ(const QString& clave, const Valor& valor, const QString& valorAux, bool politica,
                    const QString& grupo, bool recortar);
    void CargarConfiguracion();

    // ---- Error reporting ---------------------------------------------------
    // Shows the error, appends its line to TQERR.LOG and returns the answer
    // (3 abort, 4 retry, 5 ignore); 0 without dialog or line for error 0.
    int MensajeError(const ErrorPrograma& error, const QString& rutina);
    void GrabaAuxErr(const QString& sql, long numero, const QString& descripcion);
    // The folder of TQERR.LOG, ending in the separator.
    QString CarpetaLog() const;

    // ---- SQL builders and dialect ------------------------------------------
    QString AdaptarDialecto(const QString& texto);
    void AgregarCampo(const QString& columna, const QString& valor, const QString& tipo, bool primero);
    void ArmarSentencia(const QString& tabla, bool esUpdate, const QString& condicion, bool conservar);
    // Runs the script in one transaction. antesDeConfirmar, when given, runs
    // after the script succeeded and before the commit, on the same
    // connection (the access log reads its row's identity there).
    void GActualizarDatoScript(const QStringList& script, const std::function<void()>& antesDeConfirmar = {});
    QString FmtMoneda(const QString& valor, int decimales, bool conMiles);
    QDateTime FechaServidor();
    static bool ExisteArchivo(const QString& ruta);
    void Esperar(int milisegundos);
    static inline const QString FormatoFechaHora = QStringLiteral("dd/mm/yy hh:mm");
    static inline const QString FormatoFecha = QStringLiteral("dd/mm/yy");
    static inline const QString FormatoHora = QStringLiteral("hh:mm");

    // ---- Status bar and window dressing (ModGlobalPantalla.cpp) ------------
    // Writes the message into the bar's "MENSAJE" panel; the first time, also
    // the connection, cash-desk and version panels (registering the cash desk
    // when it is missing).
    void MostrarEstado(BarraEstado& barra, const QString& mensaje);
    // Gives the screen the program's window icon.
    void VestirFormulario(QWidget* pantalla);
    // Draws a percentage bar (0..100) with a centred caption on the surface.
    static void DibujarAvance(CuadroDibujo& superficie, int porcentaje, const QString& leyenda);

    // ---- Access log --------------------------------------------------------
    void RegistrarIngreso();
    void RegistrarEgreso();
    void CerrarSesion();

private:
    struct Campo {
        QString columna;
        QString literal;
    };
    QString LeerConfiguracion(DataAccess& da, const QString& clave, QString* valorAux, const QString& rutina);

    EntornoPrograma entorno_;
    Operador* operador_;
    Regional regional_;
    SystemInfo sistema_;
    IniFile ini_;
    AppFolder carpeta_;
    LookupDialog consultas_;
    FormKit formKit_;
    CredencialesEstadisticas loginEstadisticas_;
    DataAccess datos_;
    DataAccess estadisticas_;
    QList<Campo> listaCampos_;  // the pairs AgregarCampo collects
};

}  // namespace corvan
