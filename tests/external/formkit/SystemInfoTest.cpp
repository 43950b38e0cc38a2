// What the workstation tells the program: user, temporary folder, name.
#include "SystemInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>

#include <map>
#include <string>

using corvan::SystemInfo;

namespace {

// Sets environment variables for one test and puts the old values back.
class EntornoTemporal : public ::testing::Test {
protected:
    // Records the variable's prior state before changing it, so TearDown puts back what was there
    // before the test and not a value set by an earlier Fijar in the same test.
    void Fijar(const char* nombre, const QByteArray& valor) {
        Recordar(nombre);
        qputenv(nombre, valor);
    }
    // Removal also goes through Recordar, so the variable is restored afterwards if it existed, or
    // stays unset if it did not.
    void Quitar(const char* nombre) {
        Recordar(nombre);
        qunsetenv(nombre);
    }
    // Restores each remembered variable: a stored value is written back, and an empty optional
    // means the variable was absent, so it is unset again.
    void TearDown() override {
        for (const auto& [nombre, valor] : anteriores_) {
            if (valor) qputenv(nombre.c_str(), *valor);
            else qunsetenv(nombre.c_str());
        }
    }

private:
    void Recordar(const char* nombre) {
        // Only the first call per name records. After Fijar("USER", "ana") and then
        // Quitar("USER"), the map still holds USER's value from before the test.
        if (anteriores_.count(nombre)) return;
        // qEnvironmentVariableIsSet tells an unset variable apart from one set to an empty value,
        // which qgetenv alone would not.
        anteriores_[nombre] = qEnvironmentVariableIsSet(nombre) ? std::optional(qgetenv(nombre)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> anteriores_;
};

// USER wins over LOGNAME, which wins over USERNAME; each step removes the variable that was
// winning and checks the next one.
TEST_F(EntornoTemporal, ElUsuarioVieneDelEntornoEnOrden) {
    Fijar("USER", "ana");
    Fijar("LOGNAME", "beto");
    EXPECT_EQ(SystemInfo().UsuarioWindows(), QStringLiteral("ana"));
    Quitar("USER");
    EXPECT_EQ(SystemInfo().UsuarioWindows(), QStringLiteral("beto"));
    Quitar("LOGNAME");
    Fijar("USERNAME", "carla");
    EXPECT_EQ(SystemInfo().UsuarioWindows(), QStringLiteral("carla"));
}

// With all three variables gone the name must come from elsewhere; only non-emptiness is checked,
// since the account name varies per machine.
TEST_F(EntornoTemporal, SinEntornoElUsuarioEsElDeLaCuenta) {
    Quitar("USER");
    Quitar("LOGNAME");
    Quitar("USERNAME");
    EXPECT_FALSE(SystemInfo().UsuarioWindows().isEmpty());
}

// A trailing "//" is stripped and the result uses native separators, but "/" alone is kept whole
// instead of being trimmed to empty.
TEST_F(EntornoTemporal, LaCarpetaTemporalNoTerminaEnSeparador) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    Fijar("TMPDIR", (carpeta.path() + QStringLiteral("//")).toLocal8Bit());
    EXPECT_EQ(SystemInfo().CarpetaTemporal(), QDir::toNativeSeparators(carpeta.path()));
    Fijar("TMPDIR", "/");
    EXPECT_EQ(SystemInfo().CarpetaTemporal(), QStringLiteral("/"));
}

// Without setters the machine name equals Qt's host name; each setter then overrides its getter
// regardless of the environment.
TEST(SystemInfo, NombreDeLaMaquinaYValoresFijados) {
    SystemInfo s;
    EXPECT_EQ(s.NombreMaquina(), QSysInfo::machineHostName());
    s.FijarNombreMaquina(QStringLiteral("CAJA01"));
    s.FijarUsuarioWindows(QStringLiteral("ana"));
    s.FijarCarpetaTemporal(QStringLiteral("/tmp/prueba"));
    EXPECT_EQ(s.NombreMaquina(), QStringLiteral("CAJA01"));
    EXPECT_EQ(s.UsuarioWindows(), QStringLiteral("ana"));
    EXPECT_EQ(s.CarpetaTemporal(), QStringLiteral("/tmp/prueba"));
}

}  // namespace
