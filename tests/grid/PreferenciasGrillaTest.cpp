// The user's stored column choice in TA_CONFIG_FORM, on a real SQLite file
// and a real PostgreSQL database.

#include "BaseDePrueba.h"
#include "ImpresionQt.h"
#include "LineaComandos.h"
#include "PreferenciasGrilla.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// FORMULARIO is the executable name followed by the command line, so kEjecutable is the prefix of
// every stored row.
const QString kEjecutable = QStringLiteral("corvan");
const QString kLinea = QStringLiteral(" /UN:0001 /P:2024");

// FORMULARIO is cut to 100 characters in total: the 6-character name plus 94 of the 120 x's.
// Usuario is cut from 60 to 50 characters. The value drops blanks and turns ", " into "|". The
// other fields are fixed texts.
TEST(FilaPreferencia, ValoresFijosYRecortes) {
    const QString largo(120, QLatin1Char('x'));
    const FilaPreferencia f = ArmarFilaPreferencia(kEjecutable, largo, QString(60, QLatin1Char('u')), "[A], [B]");
    EXPECT_EQ(f.Formulario, kEjecutable + largo.left(100 - kEjecutable.size()));
    EXPECT_EQ(f.Usuario.size(), 50);
    EXPECT_EQ(f.TipoObjeto, "@TqDbGrid");
    EXPECT_EQ(f.Nombre, "@TQDBGRID");
    EXPECT_EQ(f.Propiedad, "CamposSel");
    EXPECT_EQ(f.DataField, "@TqDbGrid");
    EXPECT_EQ(f.ValorCampo, "[A]|[B]");
}

// Only FORMULARIO and Usuario are cut. Forty columns make a value over 400 characters with 39
// bars, and the blanks inside "[Columna n]" are removed too.
TEST(FilaPreferencia, ElValorNoSeRecorta) {
    QStringList campos;
    for (int i = 0; i < 40; ++i) campos << QStringLiteral("[Columna %1]").arg(i);
    const FilaPreferencia f = ArmarFilaPreferencia(kEjecutable, kLinea, "ana", campos.join(", "));
    EXPECT_GT(f.ValorCampo.size(), 400);
    EXPECT_FALSE(f.ValorCampo.contains(' '));
    EXPECT_EQ(f.ValorCampo.count('|'), 39);
}

// The stored FORMULARIO never holds the password; the key and its ";" stay.
struct CasoSinClave {
    const char* nombre;
    const char* linea;
    const char* formulario;
};

// The @Password value is blanked up to the next ";" and the key is kept. A lower-case key with
// blanks around "=" comes back as "@password=" with the blanks gone. A value without a closing ";"
// is blanked to the end, and extra "=" signs inside the value go with it.
const CasoSinClave kCasosSinClave[] = {
    {"clave_en_medio", "@Usuario=SA;@Password=Secreto99;@Caja=1;", "corvan@Usuario=SA;@Password=;@Caja=1;"},
    {"clave_vacia_queda_igual", "@Usuario=SA;@Password=;@Caja=1;", "corvan@Usuario=SA;@Password=;@Caja=1;"},
    {"sin_clave_queda_igual", "@Usuario=SA;@Caja=1;", "corvan@Usuario=SA;@Caja=1;"},
    {"clave_en_minusculas_con_blancos", "@password = Otra Clave ;@Caja=2;", "corvan@password=;@Caja=2;"},
    {"clave_sin_punto_y_coma_al_final", "@Usuario=SA;@Password=Secreto99", "corvan@Usuario=SA;@Password="},
    {"valor_con_iguales", "@Password==a=b=;@Caja=1;", "corvan@Password=;@Caja=1;"},
};

class FormularioSinClave : public ::testing::TestWithParam<CasoSinClave> {};

TEST_P(FormularioSinClave, ElValorDeLaClaveNoSeGuarda) {
    const CasoSinClave& c = GetParam();
    // Only the Formulario field of the built row is compared here.
    EXPECT_EQ(ArmarFilaPreferencia(kEjecutable, QString::fromUtf8(c.linea), "SA", "").Formulario,
              QString::fromUtf8(c.formulario));
}

INSTANTIATE_TEST_SUITE_P(Grilla, FormularioSinClave, ::testing::ValuesIn(kCasosSinClave),
                         [](const auto& info) { return std::string(info.param.nombre); });

// EsFormularioDeLaLinea(stored, formulario, completo) must accept stored rows of the same line
// whatever password they hold, and ignore case. It rejects a different @Caja, and a stored line
// shorter than completo that was never cut at 100.
TEST(FormularioSinClave, FilasViejasConClaveSonDeLaMismaLinea) {
    const QString linea = "@Usuario=SA;@Password=Nueva;@Caja=1;";
    const QString formulario = ArmarFilaPreferencia(kEjecutable, linea, "SA", "").Formulario;
    const QString completo = kEjecutable + "@Usuario=SA;@Password=;@Caja=1;";
    EXPECT_TRUE(EsFormularioDeLaLinea("corvan@Usuario=SA;@Password=Nueva;@Caja=1;", formulario, completo));
    EXPECT_TRUE(EsFormularioDeLaLinea("corvan@Usuario=SA;@Password=Vieja;@Caja=1;", formulario, completo));
    EXPECT_TRUE(EsFormularioDeLaLinea("CORVAN@usuario=sa;@Password=;@Caja=1;", formulario, completo));
    EXPECT_FALSE(EsFormularioDeLaLinea("corvan@Usuario=SA;@Password=Vieja;@Caja=2;", formulario, completo));
    EXPECT_FALSE(EsFormularioDeLaLinea("corvan@Usuario=SA;@Password=Vieja;", formulario, completo))
        << "a shorter line that was not cut is another invocation";

    // A line longer than the column, stored before with its password and
    // cut inside the value.
    const QString larga = "@Usuario=SA;@Caja=1;" + QString(60, QLatin1Char('z')) + "@Password=Secreto99;@Menu=M;";
    // The old row was cut at 100 characters, in the middle of the password value, so it ends in
    // "@Password=Secr".
    const QString viejo = (kEjecutable + larga).left(100);
    ASSERT_TRUE(viejo.endsWith("@Password=Secr"));
    const QString completoLargo = kEjecutable + LineaSinPassword(larga);
    const QString formularioLargo = ArmarFilaPreferencia(kEjecutable, larga, "SA", "").Formulario;
    // completoLargo is the full line without the password and formularioLargo its 100-character
    // cut; the old cut row must still be recognised against them.
    EXPECT_TRUE(EsFormularioDeLaLinea(viejo, formularioLargo, completoLargo));
}

class PreferenciaEnBase : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Builds the database for the current backend, stops the test if it is not ready, then
        // connects.
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        da_ = base_->Conectar();
        ASSERT_TRUE(da_);
    }

    // Stores a choice and checks that every step succeeded.
    void Grabar(const QString& linea, const QString& usuario, const QString& campos) {
        const ResultadoPreferencia r = GrabaCampos(*da_, kEjecutable, linea, usuario, campos);
        // The message is built only when the assertion fails, so errores.first() is read only when
        // there is an error to read.
        ASSERT_TRUE(r.ok()) << r.errores.first().Description.toStdString();
    }

    // Reads the choice for a grid whose CamposSel is `previo`.
    QString Leer(const QString& linea, const QString& usuario, const QString& previo = QStringLiteral("sin-leer")) {
        // LeerCampos writes campos only when a matching row is found, so a returned previo shows
        // that nothing was read.
        QString campos = previo;
        const ResultadoPreferencia r = LeerCampos(*da_, kEjecutable, linea, usuario, campos);
        EXPECT_TRUE(r.ok()) << r.errores.first().Description.toStdString();
        return campos;
    }

    // Counts TA_CONFIG_FORM rows, optionally under a raw SQL condition, and closes the recordset
    // afterwards.
    long Filas(const QString& condicion = QString()) {
        Recordset rs;
        const QString sql = "SELECT ID FROM TA_CONFIG_FORM" + (condicion.isEmpty() ? QString() : " WHERE " + condicion);
        EXPECT_TRUE(da_->AbrirConsulta(sql, rs)) << da_->UltimoError().Description.toStdString();
        const long n = rs.RecordCount();
        da_->CerrarRecordset(rs);
        return n;
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_;
};

TEST_P(PreferenciaEnBase, LoGrabadoSeLeeParaElMismoUsuarioYLinea) {
    Grabar(kLinea, "ana", "[ID],[LIQUIDACION]");
    EXPECT_EQ(Leer(kLinea, "ana"), "[ID],[LIQUIDACION]");

    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta("SELECT * FROM TA_CONFIG_FORM", rs));
    ASSERT_EQ(rs.RecordCount(), 1);
    // The stored row holds the executable plus the line and the bar-separated value. Leer gives
    // the value back with commas.
    EXPECT_EQ(rs["FORMULARIO"].ComoTexto(), kEjecutable + kLinea);
    EXPECT_EQ(rs["USUARIO"].ComoTexto(), "ana");
    EXPECT_EQ(rs["TIPOOBJETO"].ComoTexto(), "@TqDbGrid");
    EXPECT_EQ(rs["NOMBRE"].ComoTexto(), "@TQDBGRID");
    EXPECT_EQ(rs["PROPIEDAD"].ComoTexto(), "CamposSel");
    EXPECT_EQ(rs["DATAFIELD"].ComoTexto(), "@TqDbGrid");
    EXPECT_EQ(rs["VALOR"].ComoTexto(), "[ID]|[LIQUIDACION]");
    da_->CerrarRecordset(rs);
}

TEST_P(PreferenciaEnBase, OtroUsuarioUOtraLineaNoLeenNadaYDejanLaEleccion) {
    Grabar(kLinea, "ana", "[ID]");
    // A different user, a different line or an empty line finds no row, so the caller's previous
    // choice stays.
    EXPECT_EQ(Leer(kLinea, "beto", "[X]"), "[X]");
    EXPECT_EQ(Leer(" /UN:0002 /P:2024", "ana", "[X]"), "[X]");
    EXPECT_EQ(Leer("", "ana", "[X]"), "[X]");
}

TEST_P(PreferenciaEnBase, ElUsuarioSeComparaSinDistinguirMayusculasEnAmbosMotores) {
    // The login the server reports may differ in case from the one stored
    // by another workstation; the row is the same user's, as on SQL Server.
    Grabar(kLinea, "ana", "[ID]");
    // "ANA" reads the row stored for "ana", and storing as "Ana" replaces that row instead of
    // adding one.
    EXPECT_EQ(Leer(kLinea, "ANA", "[X]"), "[ID]");
    Grabar(kLinea, "Ana", "[ID],[FECHA]");
    EXPECT_EQ(Leer(kLinea, "ana", "[X]"), "[ID],[FECHA]");
}

TEST_P(PreferenciaEnBase, UnaSegundaGrabacionReemplazaLaPrimera) {
    Grabar(kLinea, "ana", "[ID],[FECHA]");
    Grabar(kLinea, "beto", "[ID]");
    // Storing again removes the row for the same user and line before inserting, so "ana" keeps
    // exactly one row and "beto"'s row survives.
    Grabar(kLinea, "ana", "[ID],[IMPORTE]");
    EXPECT_EQ(Filas("USUARIO = 'ana'"), 1);
    EXPECT_EQ(Filas(), 2) << "the other user's row stays";
    EXPECT_EQ(Leer(kLinea, "ana"), "[ID],[IMPORTE]");
    EXPECT_EQ(Leer(kLinea, "beto"), "[ID]");
}

TEST_P(PreferenciaEnBase, LineaDeMasDeCienCaracteresSeRecortaIgualAlGrabarYAlLeer) {
    const QString larga = " /UN:0001 /P:2024 " + QString(150, QLatin1Char('z'));
    Grabar(larga, "ana", "[ID],[UNEGOCIO]");
    EXPECT_EQ(Leer(larga, "ana"), "[ID],[UNEGOCIO]");
    // Only the first 100 characters of executable + line tell invocations apart.
    EXPECT_EQ(Leer(larga + "otra cola", "ana"), "[ID],[UNEGOCIO]");
    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta("SELECT FORMULARIO FROM TA_CONFIG_FORM", rs));
    ASSERT_FALSE(rs.Eof());
    // Both storing and reading key on the first 100 characters of executable plus line, so a
    // longer tail still finds the row.
    EXPECT_EQ(rs["FORMULARIO"].ComoTexto(), (kEjecutable + larga).left(100));
    da_->CerrarRecordset(rs);
}

TEST_P(PreferenciaEnBase, UsuarioConComillaSeGrabaYSeLee) {
    Grabar(kLinea, "O'Brien", "[ID],[NOMBRE]");
    EXPECT_EQ(Leer(kLinea, "O'Brien"), "[ID],[NOMBRE]");
    // The apostrophe is stored as written, which the doubled-quote literal in the condition
    // matches. Storing a second time finds and deletes that row.
    EXPECT_EQ(Filas("USUARIO = 'O''Brien'"), 1);
    // Storing again still finds the quoted row to delete.
    Grabar(kLinea, "O'Brien", "[ID]");
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Leer(kLinea, "O'Brien"), "[ID]");
}

TEST_P(PreferenciaEnBase, ComillasEnLineaYEnCamposNoRompenLaSentencia) {
    // The line carries quotes, ";" and a second statement, and the list carries a quoted literal.
    // Both are stored as text, both rows remain, and the value comes back with its blanks removed.
    const QString linea = " /NOTA:'a' ; DELETE TA_CONFIG_FORM --";
    Grabar(linea, "ana", "[ID],'x' as [Marca]");
    Grabar(kLinea, "ana", "[ID]");
    EXPECT_EQ(Filas(), 2);
    EXPECT_EQ(Leer(linea, "ana"), "[ID],'x'as[Marca]");
}

TEST_P(PreferenciaEnBase, EleccionConFechaConvertidaVuelveSinBlancosYConComas) {
    const QString elegidos = "[ID], CONVERT(nvarchar(10), [FECHA], 103) as [Fecha], [Nro Cpte]";
    Grabar(kLinea, "ana", elegidos);
    const QString leido = Leer(kLinea, "ana");
    // Blanks are removed everywhere, including inside "[Nro Cpte]", while the commas inside
    // CONVERT come back as commas.
    EXPECT_EQ(leido, "[ID],CONVERT(nvarchar(10),[FECHA],103)as[Fecha],[NroCpte]");
    EXPECT_FALSE(leido.contains(' '));
    EXPECT_FALSE(leido.contains('|'));
}

TEST_P(PreferenciaEnBase, EleccionGuardadaConBarrasVuelveConUnaComaPorBarra) {
    // A row written by another workstation: every "|" becomes ",", even
    // doubled ones.
    ASSERT_TRUE(da_->Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,"
                              "VALOR) VALUES ('" + kEjecutable + kLinea +
                              "','ana','@TqDbGrid','@TQDBGRID','CamposSel','@TqDbGrid','[A]||[B]|')"))
        << da_->UltimoError().Description.toStdString();
    // On reading, each "|" becomes "," one for one, so doubled and trailing bars leave empty
    // items.
    EXPECT_EQ(Leer(kLinea, "ana"), "[A],,[B],");
}

TEST_P(PreferenciaEnBase, EleccionVaciaSeGrabaYSeLeeVacia) {
    Grabar(kLinea, "ana", "");
    // An empty choice is stored, and reading it replaces "[X]" with an empty list.
    EXPECT_EQ(Leer(kLinea, "ana", "[X]"), "");
}

TEST_P(PreferenciaEnBase, SinTablaLaLecturaFallaYMuestraTodasLasColumnas) {
    ASSERT_TRUE(base_->EjecutarNativo("DROP TABLE TA_CONFIG_FORM"));
    QString campos = "[ID]";
    const ResultadoPreferencia leer = LeerCampos(*da_, kEjecutable, kLinea, "ana", campos);
    EXPECT_FALSE(leer.ok());
    // A failed read clears campos. A store reports two errors because the insert still runs after
    // the failed delete.
    EXPECT_EQ(campos, "") << "a failed read shows all columns";

    const ResultadoPreferencia grabar = GrabaCampos(*da_, kEjecutable, kLinea, "ana", "[ID]");
    EXPECT_EQ(grabar.errores.size(), 2) << "the insert runs after the failed delete and fails too";
}

TEST_P(PreferenciaEnBase, FilasGrabadasConLaClaveSeLeenYSeReemplazanSinElla) {
    // Rows a previous version wrote: one with the password in use now, one
    // with an older password, another user's, another invocation's.
    const auto insertar = [this](const QString& formulario, const QString& usuario, const QString& valor) {
        ASSERT_TRUE(da_->Ejecutar("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,"
                                  "DATAFIELD,VALOR) VALUES ('" + formulario + "','" + usuario +
                                  "','@TqDbGrid','@TQDBGRID','CamposSel','@TqDbGrid','" + valor + "')"))
            << da_->UltimoError().Description.toStdString();
    };
    const QString linea = "@Usuario=SA;@Password=Secreto99;@Caja=1;";
    insertar("corvan@Usuario=SA;@Password=Secreto99;@Caja=1;", "SA", "[ID]|[FECHA]");
    // A row written with the current password is read both for that line and for the same line
    // with a different password.
    EXPECT_EQ(Leer(linea, "SA"), "[ID],[FECHA]");
    EXPECT_EQ(Leer("@Usuario=SA;@Password=OtraClave;@Caja=1;", "SA"), "[ID],[FECHA]");
    // A line with no @Password key at all does not match, so the previous choice stays.
    EXPECT_EQ(Leer("@Usuario=SA;@Caja=1;", "SA", "[X]"), "[X]") << "a line without the key is another invocation";

    insertar("corvan@Usuario=SA;@Password=ClaveVieja;@Caja=1;", "SA", "[ID]");
    insertar("corvan@Usuario=SA;@Password=Secreto99;@Caja=1;", "beto", "[ID]");
    insertar("corvan@Usuario=SA;@Password=Secreto99;@Caja=2;", "SA", "[ID]");
    // Storing deletes every row for this user whose line differs only in the password, then
    // inserts one row with the value blanked.
    Grabar(linea, "SA", "[ID],[IMPORTE]");
    EXPECT_EQ(Leer(linea, "SA"), "[ID],[IMPORTE]");
    EXPECT_EQ(Filas("USUARIO = 'SA' AND FORMULARIO = 'corvan@Usuario=SA;@Password=;@Caja=1;'"), 1);
    EXPECT_EQ(Filas("USUARIO = 'SA'"), 2) << "only the other invocation's old row is left";
    EXPECT_EQ(Filas("FORMULARIO = 'corvan@Usuario=SA;@Password=Secreto99;@Caja=2;'"), 1);
    EXPECT_EQ(Filas("USUARIO = 'beto'"), 1) << "another user's row is not touched";
    // The row with the older password was removed, while the other @Caja row and "beto"'s row
    // remain.
    EXPECT_EQ(Filas("FORMULARIO = 'corvan@Usuario=SA;@Password=ClaveVieja;@Caja=1;'"), 0);
}

// Runs every test in this fixture once on SQLite and once on PostgreSQL, each run named by
// NombreBackend.
INSTANTIATE_TEST_SUITE_P(Grilla, PreferenciaEnBase, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
