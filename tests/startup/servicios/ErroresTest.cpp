// Error reporting: where TQERR.LOG goes, the dialog and the line each answer
// leaves in it, and the AUX_ERR row of a failed script on both engines.
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// A missing or unreadable file reads as an empty array, so contents can be compared without an
// existence check.
QByteArray LeerArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EscribirArchivo(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    // Truncate drops any earlier content, so the log then starts with exactly the given bytes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
}

// ---- The log folder ---------------------------------------------------------

struct CasoCarpeta {
    const char* nombre;
    // nullptr: the variable is not set. "{otra}" stands for a scratch folder.
    const char* temp;
    const char* tmp;
    const char* tempMayusculas;
    const char* tmpMayusculas;
    // true gives the component's temporary folder a trailing separator, to check that the result
    // does not double it.
    bool sistemaConBarra;
    // "{otra}" or "{sistema}" (the component's temporary folder), with its separator.
    const char* esperado;
};

class CarpetaDelLog : public ::testing::TestWithParam<CasoCarpeta> {};

TEST_P(CarpetaDelLog, SigueLasVariablesTempYTmp) {
    const CasoCarpeta& c = GetParam();
    ProgramaDePrueba p;
    // otra is made inside the program folder so that it is a real, existing folder distinct from
    // the system one.
    const QString otra = QDir(p.CarpetaPrograma()).filePath(QStringLiteral("otra"));
    ASSERT_TRUE(QDir().mkpath(otra));
    // Turns the placeholders of a case string into this run's real paths.
    const auto expandir = [&](const char* texto) {
        return QString::fromUtf8(texto).replace(QStringLiteral("{otra}"), otra).replace(QStringLiteral("{sistema}"),
                                                                                          p.CarpetaTemporal());
    };
    VariablesDeEntorno entorno;
    const std::pair<const char*, const char*> variables[] = {
        {"temp", c.temp}, {"tmp", c.tmp}, {"TEMP", c.tempMayusculas}, {"TMP", c.tmpMayusculas}};
    // Each of the four names is set or removed explicitly, so the outcome does not depend on the
    // machine's own environment.
    for (const auto& [nombre, valor] : variables) {
        if (valor) entorno.Fijar(nombre, expandir(valor));
        else entorno.Quitar(nombre);
    }
    if (c.sistemaConBarra) p.g().Sistema().FijarCarpetaTemporal(p.CarpetaTemporal() + QLatin1Char('/'));

    // The cases give these rules. tmp is consulted only when temp is set and not empty. tmp is
    // trimmed and, when blank, falls back to the system folder. The result ends in exactly one
    // separator. For example, temp "x" with tmp "  {otra}  " gives "{otra}/". Upper-case TEMP and
    // TMP are never read.
    const QString esperado = expandir(c.esperado);
    EXPECT_EQ(p.g().CarpetaLog(), esperado);

    // The error dialog's line lands there.
    p.operador().Responder(Respuesta::Ignorar);
    // The answer is queued before the call so the scripted operator has one ready. Error 53 then
    // writes one line, which creates TQERR.LOG in the chosen folder.
    p.g().MensajeError(ErrorPrograma{53, QStringLiteral("Archivo no encontrado"), {}}, QStringLiteral("Cfg"));
    // The expected folder already ends in its separator, so the file name is appended directly.
    EXPECT_TRUE(QFile::exists(esperado + QStringLiteral("TQERR.LOG")));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CarpetaDelLog,
    ::testing::Values(
        CasoCarpeta{"temp_fija_lleva_a_tmp", "x", "{otra}", nullptr, nullptr, false, "{otra}/"},
        CasoCarpeta{"temp_sin_tmp_usa_la_del_sistema", "x", nullptr, nullptr, nullptr, false, "{sistema}/"},
        CasoCarpeta{"tmp_sin_temp_no_se_consulta", nullptr, "{otra}", nullptr, nullptr, false, "{sistema}/"},
        CasoCarpeta{"temp_vacia_no_cuenta", "", "{otra}", nullptr, nullptr, false, "{sistema}/"},
        CasoCarpeta{"tmp_con_blancos_se_recorta", "x", "  {otra}  ", nullptr, nullptr, false, "{otra}/"},
        CasoCarpeta{"tmp_en_blanco_usa_la_del_sistema", "x", "   ", nullptr, nullptr, false, "{sistema}/"},
        CasoCarpeta{"tmp_con_separador_final_no_lo_duplica", "x", "{otra}/", nullptr, nullptr, false, "{otra}/"},
        CasoCarpeta{"carpeta_del_sistema_con_separador_no_lo_duplica", nullptr, nullptr, nullptr, nullptr, true,
                    "{sistema}/"},
        CasoCarpeta{"nombres_en_mayusculas_son_otras_variables", nullptr, nullptr, "x", "{otra}", false,
                    "{sistema}/"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- The error dialog and its line -----------------------------------------

class DialogoDeError : public ::testing::Test {
protected:
    void SetUp() override {
        // With all four variables removed, CarpetaLog falls back to the component's temporary
        // folder, which is the folder Log() assumes.
        for (const char* v : {"temp", "tmp", "TEMP", "TMP"}) entorno_.Quitar(v);
    }
    QString Log() const { return p_.CarpetaTemporal() + QStringLiteral("/TQERR.LOG"); }

    VariablesDeEntorno entorno_;
    ProgramaDePrueba p_;
};

struct CasoRespuesta {
    const char* nombre;
    int guion;     // what the operator presses
    int devuelta;  // what the caller gets
    const char* linea;
};

class RespuestaDelOperador : public DialogoDeError, public ::testing::WithParamInterface<CasoRespuesta> {};

TEST_P(RespuestaDelOperador, DevuelveLaRespuestaYLaAnotaEnElLog) {
    const CasoRespuesta& c = GetParam();
    p_.operador().Responder(c.guion);
    const int r =
        p_.g().MensajeError(ErrorPrograma{53, QStringLiteral("  Archivo no encontrado  "), {}}, QStringLiteral("Cfg"));
    EXPECT_EQ(r, c.devuelta);

    ASSERT_EQ(p_.operador().Dialogos().size(), 1);
    const auto& d = p_.operador().Dialogos().front();
    // With no source in the error, the title starts with "Corvan", followed by the routine name.
    EXPECT_EQ(d.titulo, QStringLiteral("Corvan - Cfg Aviso al operador!!! - 2 "));
    EXPECT_EQ(d.texto, QStringLiteral("Ha ocurrido el Siguiente Error (53) Archivo no encontrado"));
    EXPECT_EQ(d.icono, IconoMensaje::Critico);
    EXPECT_EQ(d.botones, BotonesMensaje::AbortarReintentarIgnorar);

    // The log line holds the time, the routine, the message and the answer's name, and ends in CR
    // LF.
    EXPECT_EQ(LeerArchivo(Log()), QByteArray(c.linea));
}

// A dialog closed without a choice (Cancelar) is returned and logged as Abortar. Every other
// answer passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, RespuestaDelOperador,
    ::testing::Values(
        CasoRespuesta{"reintentar", Respuesta::Reintentar, Respuesta::Reintentar,
                      "03-07-2024 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (53) Archivo no "
                      "encontrado Respondi\xf3 : Reintentar\r\n"},
        CasoRespuesta{"ignorar", Respuesta::Ignorar, Respuesta::Ignorar,
                      "03-07-2024 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (53) Archivo no "
                      "encontrado Respondi\xf3 : Ignorar\r\n"},
        CasoRespuesta{"abortar", Respuesta::Abortar, Respuesta::Abortar,
                      "03-07-2024 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (53) Archivo no "
                      "encontrado Respondi\xf3 : Abortar\r\n"},
        CasoRespuesta{"cerrado_sin_elegir_cuenta_como_abortar", Respuesta::Cancelar, Respuesta::Abortar,
                      "03-07-2024 14:05:09 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (53) Archivo no "
                      "encontrado Respondi\xf3 : Abortar\r\n"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(DialogoDeError, CadaErrorAgregaSuLineaAlFinal) {
    // The existing content is kept, and each error appends its own line after it.
    EscribirArchivo(Log(), "previo\r\n");
    p_.operador().Responder(Respuesta::Ignorar);
    // Two answers are queued and consumed in order, one per dialog.
    p_.operador().Responder(Respuesta::Reintentar);
    // The blanks around the routine name are trimmed in the log line but kept in the title, as the
    // expectations below show.
    p_.g().MensajeError(ErrorPrograma{-2147217900, QStringLiteral("Nombre de objeto no válido 'T'."),
                                      QStringLiteral("SQLite")},
                        QStringLiteral(" GActualizarDatoScript "));
    // Changing the clock between the calls shows that each line takes the time of its own error.
    // It also shows that the date is written month first, then day, then year, with seconds kept.
    p_.FijarAhora(FechaHoraNaive(QDate(2024, 12, 31), QTime(23, 59, 58)));
    p_.g().MensajeError(ErrorPrograma{5, QStringLiteral("Argumento no válido"), QStringLiteral("ModGlobal")},
                        QStringLiteral("CfgTQ"));
    EXPECT_EQ(LeerArchivo(Log()),
              QByteArray("previo\r\n"
                         "03-07-2024 14:05:09 Rutina: - GActualizarDatoScript Mensaje Ha ocurrido el Siguiente Error "
                         "(-2147217900) Nombre de objeto no v\xe1lido 'T'. Respondi\xf3 : Ignorar\r\n"
                         "12-31-2024 23:59:58 Rutina: - CfgTQ Mensaje Ha ocurrido el Siguiente Error (5) Argumento no "
                         "v\xe1lido Respondi\xf3 : Reintentar\r\n"));
    ASSERT_EQ(p_.operador().Dialogos().size(), 2);
    // The title names the source and the routine as the caller wrote it.
    EXPECT_EQ(p_.operador().Dialogos()[0].titulo,
              QStringLiteral("SQLite -  GActualizarDatoScript  Aviso al operador!!! - 2 "));
    // A source given in the error takes the place of the program name at the head of the title.
    EXPECT_EQ(p_.operador().Dialogos()[1].titulo, QStringLiteral("ModGlobal - CfgTQ Aviso al operador!!! - 2 "));
}

TEST_F(DialogoDeError, ErrorCeroNoMuestraNiAnotaPeroCreaElArchivo) {
    ASSERT_FALSE(QFile::exists(Log()));
    // Error 0 returns 0 with no dialog and no log line. The log file is still opened, so it exists
    // afterwards, empty.
    EXPECT_EQ(p_.g().MensajeError(ErrorPrograma{0, QStringLiteral("nada"), {}}, QStringLiteral("Cfg")), 0);
    EXPECT_TRUE(p_.operador().Dialogos().isEmpty());
    EXPECT_TRUE(QFile::exists(Log()));
    EXPECT_TRUE(LeerArchivo(Log()).isEmpty());

    // The second half proves that error 0 leaves existing content untouched rather than truncating
    // it.
    EscribirArchivo(Log(), "previo\r\n");
    EXPECT_EQ(p_.g().MensajeError(ErrorPrograma{0, QStringLiteral("nada"), {}}, QStringLiteral("Cfg")), 0);
    EXPECT_EQ(LeerArchivo(Log()), QByteArray("previo\r\n"));
}

TEST_F(DialogoDeError, LaClaveNoLlegaAlDialogoNiAlLog) {
    // Setting the connection password lets MensajeError mask it wherever it appears, including the
    // error's source field.
    p_.g().Datos().FijarPassword(QStringLiteral("s3creto"));
    p_.operador().Responder(Respuesta::Abortar);
    // The message also embeds a different password after Password= inside a connection string, and
    // that one must be hidden too.
    p_.g().MensajeError(ErrorPrograma{18456,
                                      QStringLiteral("No se pudo abrir Provider=PostgreSQL;Server=h;Password=otra1;"
                                                     " (clave s3creto)"),
                                      QStringLiteral("s3creto")},
                        QStringLiteral("Cfg"));
    ASSERT_EQ(p_.operador().Dialogos().size(), 1);
    const auto& d = p_.operador().Dialogos().front();
    // The log is decoded with fromLatin1 so its bytes can be searched as text.
    for (const QString& texto : {d.titulo, d.texto, QString::fromLatin1(LeerArchivo(Log()))}) {
        EXPECT_FALSE(texto.contains(QLatin1String("s3creto"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1String("otra1"))) << texto.toStdString();
    }
    // The embedded value is replaced by four asterisks, and the key name is kept.
    EXPECT_TRUE(d.texto.contains(QLatin1String("Password=****")));
}

TEST_F(DialogoDeError, UnLogQueNoSePuedeAbrirNoImpideElDialogo) {
    // A folder where the file should be: the open fails, the line is lost.
    ASSERT_TRUE(QDir().mkpath(Log()));
    p_.operador().Responder(Respuesta::Reintentar);
    // The dialog is still shown and its answer is still returned, even though the line is not
    // written.
    EXPECT_EQ(p_.g().MensajeError(ErrorPrograma{53, QStringLiteral("x"), {}}, QStringLiteral("Cfg")),
              Respuesta::Reintentar);
    EXPECT_EQ(p_.operador().Dialogos().size(), 1);
}

// ---- The AUX_ERR row -----------------------------------------------------------

class TablaDeErrores : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        // A database that is not ready fails the setup and reports its own error.
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        p_ = std::make_unique<ProgramaDePrueba>(base_.get());
        p_->Conectar();
    }
    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> p_;
};

TEST_P(TablaDeErrores, UnaFilaConLasSieteColumnasYLaDescripcionCortada) {
    ModGlobal& g = p_->g();
    // Masking needs a non-empty password, so an empty one is replaced before the call.
    const QString clave = g.Datos().Password().isEmpty() ? QStringLiteral("s3creto") : g.Datos().Password();
    g.Datos().FijarPassword(clave);
    QString descripcion;
    // Builds a 300-character description of repeating digits, so the cut to 250 can be checked.
    for (int i = 0; descripcion.size() < 300; ++i) descripcion += QString::number(i % 10);
    // The SQL carries carriage returns, a 400-character value and the password. This checks that
    // it is stored whole apart from the masking.
    const QString sql = QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO T (A) VALUES ('") + QString(400, 'x') +
                        QStringLiteral("')\r-- conectado con ") + clave + QStringLiteral("\r");

    g.GrabaAuxErr(sql, 2627, descripcion);

    DataAccess& da = g.Datos();
    // Exactly one row, because the call inserts once.
    EXPECT_EQ(Leer(da, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).ComoEntero(), 1);
    Recordset rs;
    ASSERT_TRUE(da.AbrirConsulta(QStringLiteral("SELECT * FROM AUX_ERR"), rs));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs["Proceso"].ComoTexto(), QStringLiteral("corvan"));
    EXPECT_EQ(rs["fecha"].ComoFechaHora(), FechaHoraNaive(QDate(2024, 3, 7), QTime(14, 5)));
    EXPECT_EQ(rs["Error"].ComoEntero(), 2627);
    // Only the first 250 characters of the description are stored.
    EXPECT_EQ(rs["Descripcion"].ComoTexto(), descripcion.left(250));
    QString sinClave = sql;
    sinClave.replace(clave, QStringLiteral("****"));
    EXPECT_EQ(rs["SQL"].ComoTexto(), sinClave);
    // pc keeps the machine name's blanks and lower case, unlike MAQUINA in CONTROL_ACCESO, which
    // is trimmed and upper-cased.
    EXPECT_EQ(rs["pc"].ComoTexto(), QStringLiteral("  pc-07 "));
    EXPECT_EQ(rs["Usuario"].ComoTexto(), da.Usuario());
    // A successful write shows no dialog.
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
}

TEST_P(TablaDeErrores, UnaFilaQueNoSePuedeGrabarSePierdeSinAviso) {
    // Dropping AUX_ERR makes the insert fail.
    Ejecutar(p_->g().Datos(), QStringLiteral("DROP TABLE AUX_ERR"));
    // The failure is swallowed: no dialog is shown, and the check below shows the connection still
    // answers.
    p_->g().GrabaAuxErr(QStringLiteral("SELECT 1"), 208, QStringLiteral("x"));
    EXPECT_TRUE(p_->operador().Dialogos().isEmpty());
    // The connection is still usable.
    EXPECT_EQ(Leer(p_->g().Datos(), QStringLiteral("SELECT COUNT(*) FROM TA_MENU")).ComoEntero(), 0);
}

// Both engines run the same tests, and NombreBackend names each instance.
INSTANTIATE_TEST_SUITE_P(Motores, TablaDeErrores, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
