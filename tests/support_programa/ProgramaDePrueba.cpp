/*
 * Builds a ModGlobal whose program folder is a fresh temporary directory with a temporal
 * subfolder. Its clock and event hook read shared state that the test changes later. Helpers open
 * connections on the test database, restore environment variables after a test and run one-off
 * queries that must succeed.
 */
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>

namespace corvan::prueba {

ProgramaDePrueba::ProgramaDePrueba(const BaseDePrueba* base, const QString& nombrePrograma)
    : base_(base), ahora_(std::make_shared<QDateTime>(FechaHoraNaive(QDate(2024, 3, 7), QTime(14, 5, 9, 789)))) {
    EXPECT_TRUE(carpeta_.isValid());
    QDir(carpeta_.path()).mkpath(QStringLiteral("temporal"));
    EntornoPrograma e;
    e.carpetaPrograma = carpeta_.path();
    e.nombrePrograma = nombrePrograma;
    if (base_) e.ajustesDatos = base_->Ajustes();
    // Both lambdas capture the shared pointers, so FijarAhora and AlProcesarEventos take effect in
    // the already built ModGlobal; an empty hook does nothing.
    e.reloj = [ahora = ahora_] { return *ahora; };
    e.procesarEventos = [alProcesar = alProcesarEventos_] {
        if (*alProcesar) (*alProcesar)();
    };
    g_ = std::make_unique<ModGlobal>(e, &operador_);
    g_->Sistema().FijarCarpetaTemporal(CarpetaTemporal());
    g_->Sistema().FijarNombreMaquina(QStringLiteral("  pc-07 "));
}

QString ProgramaDePrueba::CarpetaTemporal() const {
    return QDir(carpeta_.path()).filePath(QStringLiteral("temporal"));
}

void ProgramaDePrueba::Conectar() {
    ASSERT_NE(base_, nullptr);
    const auto plantilla = base_->Nuevo();
    DataAccess& da = g_->Datos();
    da.FijarServidor(plantilla->Servidor());
    da.FijarBaseDeDatos(plantilla->BaseDeDatos());
    // A template with no user gets operador1.
    da.FijarUsuario(plantilla->Usuario().isEmpty() ? QStringLiteral("operador1") : plantilla->Usuario());
    da.FijarPassword(plantilla->Password());
    da.Conectar(false);
    // ASSERT returns from Conectar only; the message carries the data layer's last error.
    ASSERT_TRUE(da.Conectado()) << da.UltimoError().Description.toStdString();
}

// Requires a base given to the constructor.
std::unique_ptr<DataAccess> ProgramaDePrueba::OtraConexion() const { return base_->Conectar(); }

VariablesDeEntorno::~VariablesDeEntorno() {
    for (auto it = previas_.cbegin(); it != previas_.cend(); ++it) {
        // A remembered value is put back; a name that was unset before is removed again.
        if (it.value()) qputenv(it.key().constData(), *it.value());
        else qunsetenv(it.key().constData());
    }
}

void VariablesDeEntorno::Recordar(const char* nombre) {
    const QByteArray clave(nombre);
    // Only the first remembered state is kept, so setting a name twice still restores what was
    // there before the first change.
    if (previas_.contains(clave)) return;
    previas_.insert(clave, qEnvironmentVariableIsSet(nombre) ? std::optional<QByteArray>(qgetenv(nombre))
                                                              : std::optional<QByteArray>());
}

void VariablesDeEntorno::Fijar(const char* nombre, const QString& valor) {
    Recordar(nombre);
    qputenv(nombre, valor.toLocal8Bit());
}

void VariablesDeEntorno::Quitar(const char* nombre) {
    Recordar(nombre);
    qunsetenv(nombre);
}

Valor Leer(DataAccess& da, const QString& sql) {
    Recordset rs;
    EXPECT_TRUE(da.AbrirConsulta(sql, rs)) << sql.toStdString() << " -> " << da.UltimoError().Description.toStdString();
    const Valor v = rs.Eof() ? Valor() : rs[0];
    da.CerrarRecordset(rs);
    return v;
}

void Ejecutar(DataAccess& da, const QString& sql) {
    EXPECT_TRUE(da.Ejecutar(sql)) << sql.toStdString() << " -> " << da.UltimoError().Description.toStdString();
}

}  // namespace corvan::prueba
