/*
 * Builds the databases and folders one start-up test needs, and connects the test's own DataAccess
 * objects to them. The constructor stops at the first failure and keeps its message in error_, and
 * Lista and Error report it instead of throwing. On SQLite the statistics database is a file in
 * the main base's data folder. On PostgreSQL it is a uniquely named database on the shared test
 * server, which the destructor drops only if it was created. Crear and ConectarEstadisticas take
 * the statistics name and server login from the same members, so the program and the test reach
 * one database.
 */
#include "EscenaInicio.h"

#include "GeneradorDemo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace corvan::prueba {

EscenaInicio::EscenaInicio(Backend backend, bool conEstadisticas) : principal_(backend) {
    // With the main base failed, error_ stays empty, so Error() passes on principal_'s own
    // message.
    if (!principal_.Lista()) return;
    if (!programa_.isValid()) {
        error_ = QStringLiteral("no program folder");
        return;
    }
    if (backend == Backend::SQLite) {
        baseEstadisticas_ = QStringLiteral("TQ_ESTADISTICAS");
        if (conEstadisticas) {
            const QString archivo =
                QDir(principal_.Ajustes().carpetaDatos).filePath(baseEstadisticas_ + QStringLiteral(".db"));
            // CrearBaseSqlite may have filled error_ itself; the generic text is used only when it
            // left it empty.
            if (!demo::CrearBaseSqlite(archivo, demo::Esquema::Estadisticas, &error_) && error_.isEmpty())
                error_ = QStringLiteral("CrearBaseSqlite (statistics) failed");
        }
        return;
    }
    servidor_ = ServidorDePrueba();
    if (!servidor_) {
        error_ = QStringLiteral("no PostgreSQL test server");
        return;
    }
    // Database names are server-wide and tests run in parallel.
    baseEstadisticas_ = NombreBaseUnico(QStringLiteral("corvan_estadisticas"));
    // Without statistics the unique name is still kept, so the program's statistics login names a
    // database that was never made.
    if (!conEstadisticas) return;
    if (!CrearBaseVacia(*servidor_, baseEstadisticas_, &error_)) return;
    // Set as soon as the empty database exists, so the destructor drops it even when building its
    // schema fails below.
    estadisticasCreadas_ = true;
    // Cleared so the isEmpty check below looks only at what CrearBasePostgres left.
    error_.clear();
    if (!demo::CrearBasePostgres(servidor_->conninfo(baseEstadisticas_), demo::Esquema::Estadisticas, &error_) &&
        error_.isEmpty())
        error_ = QStringLiteral("CrearBasePostgres (statistics) failed");
}

EscenaInicio::~EscenaInicio() {
    // Drops the statistics database only on PostgreSQL and only if this scene created it; SQLite
    // files go away with their data folder.
    if (servidor_ && estadisticasCreadas_) BorrarBase(*servidor_, baseEstadisticas_);
}

QString EscenaInicio::Usuario() const {
    // On PostgreSQL the server's own login; on SQLite a fixed text that no server checks.
    return servidor_ ? servidor_->usuario : QStringLiteral("operador");
}

QString EscenaInicio::Password() const {
    return servidor_ ? servidor_->password : QStringLiteral("Secreto123");
}

QString EscenaInicio::Linea(const QString& extra) const {
    // On SQLite this gives "@Server=(local);@DbName=<main
    // base>;@Usuario=operador;@Password=<password>;", with extra appended after the last
    // semicolon.
    const QString servidor = servidor_ ? servidor_->host : QStringLiteral("(local)");
    return QStringLiteral("@Server=%1;@DbName=%2;@Usuario=%3;@Password=%4;")
               .arg(servidor, principal_.NombreBase(), Usuario(), Password()) +
           extra;
}

// Every scene sees the same fixed moment, so dates the program writes do not depend on when the
// test runs.
QDateTime RelojDePrueba() { return FechaHoraNaive(QDate(2024, 3, 15), QTime(10, 30)); }

EntornoPrograma EscenaInicio::Entorno(const QString& linea) const {
    EntornoPrograma e;
    e.carpetaPrograma = programa_.path();
    e.nombrePrograma = QStringLiteral("corvan");
    e.lineaComandos = linea;
    // Copies the main base's data settings, so the program's data layer opens the same engine and
    // folder as the test's connections.
    e.ajustesDatos = principal_.Ajustes();
    e.reloj = RelojDePrueba;
    e.ajustesPantallas = QDir(programa_.path()).filePath(QStringLiteral("pantallas.ini"));
    e.carpetaConfiguracion = CarpetaConfiguracion();
    return e;
}

std::unique_ptr<ModGlobal> EscenaInicio::Crear(EntornoPrograma entorno) {
    auto g = std::make_unique<ModGlobal>(std::move(entorno), &operador);
    // Fixed workstation name, system user and temporary folder, so what start-up records about the
    // machine is the same on every run.
    g->Sistema().FijarNombreMaquina(QStringLiteral("PC-PRUEBA"));
    g->Sistema().FijarUsuarioWindows(QStringLiteral("tester"));
    g->Sistema().FijarCarpetaTemporal(programa_.path());
    g->LoginEstadisticas().base = baseEstadisticas_;
    // On PostgreSQL the statistics login also needs the server's user and password; on SQLite the
    // base name is enough.
    if (servidor_) {
        g->LoginEstadisticas().usuario = servidor_->usuario;
        g->LoginEstadisticas().password = servidor_->password;
    }
    return g;
}

std::unique_ptr<DataAccess> EscenaInicio::ConectarPrincipal() { return principal_.Conectar(); }

std::unique_ptr<DataAccess> EscenaInicio::ConectarEstadisticas() {
    auto da = std::make_unique<DataAccess>(nullptr, principal_.Ajustes());
    da->FijarBaseDeDatos(baseEstadisticas_);
    if (servidor_) {
        da->FijarServidor(servidor_->host);
        da->FijarUsuario(servidor_->usuario);
        da->FijarPassword(servidor_->password);
    }
    da->Conectar(false);
    // Non-fatal: the object is returned even when it did not connect, so later statements report
    // their own failures.
    EXPECT_TRUE(da->Conectado()) << da->UltimoError().Description.toStdString();
    return da;
}

void Ejecutar(DataAccess& da, const QString& sql) {
    // A failed statement fails the test with the SQL and the engine's description, but the test
    // goes on.
    EXPECT_TRUE(da.Ejecutar(sql)) << sql.toStdString() << " -> " << da.UltimoError().Description.toStdString();
}

QStringList Filas(DataAccess& da, const QString& sql) {
    Recordset rs;
    QStringList filas;
    EXPECT_TRUE(da.AbrirConsulta(sql, rs)) << sql.toStdString() << " -> "
                                           << da.UltimoError().Description.toStdString();
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList columnas;
        for (int i = 0; i < rs.CantidadCampos(); ++i)
            columnas << (rs[i].EsNulo() ? QStringLiteral("<null>") : rs[i].ComoTexto());
        filas << columnas.join(QLatin1Char('|'));
    }
    // Closes the recordset before the rows are returned.
    da.CerrarRecordset(rs);
    return filas;
}

}  // namespace corvan::prueba
