// The database password is stored nowhere. The program starts on each engine
// with a password of its own, given each way it can be (command line,
// environment, login prompt), stores a column choice, records a settlement,
// meets a failing statement, leaves; then every text column of every table and every byte of
// every file the program wrote are searched for the password.

#include "BaseDePrueba.h"
#include "ImpresionQt.h"
#include "ModGlobal.h"
#include "OperacionesLiquidacion.h"
#include "OperadorGuionado.h"
#include "PreferenciasGrilla.h"
#include "ServidorPrueba.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

enum class Via { Linea, Entorno, Pedido };

struct CasoSecreto {
    Backend backend;
    Via via;
};

std::string Nombre(const CasoSecreto& c) {
    const char* via = c.via == Via::Linea ? "linea" : (c.via == Via::Entorno ? "entorno" : "pedido");
    return NombreBackend(c.backend) + "_" + via;
}

// Runs one statement as the test server's administrator on `base`; the
// first column of the first row, "" when there is none.
QString Admin(const QString& base, const QString& sql, const QList<QByteArray>& parametros = {}) {
    const auto s = ServidorDePrueba();
    if (!s) return {};
    PGconn* c = PQconnectdb(s->conninfo(base).toUtf8().constData());
    EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    std::vector<const char*> valores;
    for (const QByteArray& p : parametros) valores.push_back(p.constData());
    PGresult* r = PQexecParams(c, sql.toUtf8().constData(), static_cast<int>(valores.size()), nullptr,
                               valores.data(), nullptr, nullptr, 0);
    const auto estado = PQresultStatus(r);
    EXPECT_TRUE(estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) << sql.toStdString() << ": "
                                                                         << PQresultErrorMessage(r);
    const QString valor =
        estado == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    PQfinish(c);
    return valor;
}

class BarridoDeSecretos : public ::testing::TestWithParam<CasoSecreto> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam().backend);
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        ASSERT_TRUE(programa_.isValid() && temporal_.isValid());
        password_ = QStringLiteral("Sw%1eep-Qz%2").arg(::getpid()).arg(static_cast<int>(GetParam().via) + 7);
        if (GetParam().backend == Backend::Postgres) {
            // A login of its own, so that its password is not the one every
            // other test uses.
            usuario_ = NombreBaseUnico(QStringLiteral("corvan_secreto"));
            Admin(QStringLiteral("postgres"),
                  QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2'").arg(usuario_, password_));
            servidor_ = ServidorDePrueba()->host;
        }
    }

    void TearDown() override {
        if (!usuario_.startsWith(QLatin1String("corvan_secreto"))) return;
        base_.reset();  // the database goes first: the role may not own anything then
        Admin(QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS %1").arg(usuario_));
    }

    // Files the program wrote: its folder, its temporary folder, the
    // SQLite data folder (the database and its journal).
    QStringList ArchivosConLaClave() const {
        QStringList carpetas{programa_.path(), temporal_.path()};
        if (GetParam().backend == Backend::SQLite) carpetas << base_->Ajustes().carpetaDatos;
        QStringList encontrados;
        for (const QString& carpeta : carpetas) {
            QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains(password_.toUtf8())) encontrados << f.fileName();
            }
        }
        return encontrados;
    }

    // Every text column of every table of the PostgreSQL database.
    QStringList ColumnasConLaClave() const {
        QStringList encontradas;
        if (GetParam().backend != Backend::Postgres) return encontradas;
        const QString columnas = Admin(
            base_->NombreBase(),
            QStringLiteral("SELECT string_agg(format('%I.%I', c.table_name, c.column_name), ' ') FROM "
                           "information_schema.columns c JOIN information_schema.tables t USING "
                           "(table_schema, table_name) WHERE c.table_schema = 'public' AND t.table_type = "
                           "'BASE TABLE' AND c.data_type IN ('character varying', 'text', 'character')"));
        EXPECT_FALSE(columnas.isEmpty());
        for (const QString& tc : columnas.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString tabla = tc.section(QLatin1Char('.'), 0, 0);
            const QString columna = tc.section(QLatin1Char('.'), 1);
            const QString n = Admin(base_->NombreBase(),
                                    QStringLiteral("SELECT count(*) FROM %1 WHERE strpos((%2)::text COLLATE \"C\", "
                                                   "$1) > 0")
                                        .arg(tabla, columna),
                                    {password_.toUtf8()});
            if (n != QLatin1String("0")) encontradas << tc;
        }
        return encontradas;
    }

    std::unique_ptr<BaseDePrueba> base_;
    QTemporaryDir programa_;
    QTemporaryDir temporal_;
    QString password_;
    QString usuario_ = QStringLiteral("SA");
    QString servidor_ = QStringLiteral("(local)");
    OperadorGuionado operador_;
};

TEST_P(BarridoDeSecretos, LaClaveNoQuedaEnNingunaTablaNiArchivo) {
    const Via via = GetParam().via;
    EntornoPrograma entorno;
    entorno.carpetaPrograma = programa_.path();
    entorno.nombrePrograma = QStringLiteral("corvan");
    // The prompt comes up when the line names no login.
    entorno.lineaComandos = QStringLiteral("@Server=%1;@DbName=%2;%3%4@Caja=1;")
                                .arg(servidor_, base_->NombreBase(),
                                     via == Via::Pedido ? QString() : QStringLiteral("@Usuario=%1;").arg(usuario_),
                                     via == Via::Linea ? QStringLiteral("@Password=%1;").arg(password_) : QString());
    if (via == Via::Entorno) entorno.passwordEntorno = password_;
    entorno.ajustesDatos = base_->Ajustes();
    entorno.ajustesPantallas = QDir(programa_.path()).filePath(QStringLiteral("pantallas.ini"));
    if (via == Via::Pedido) operador_.Responder(Credenciales{usuario_, password_});
    operador_.ResponderSiempre(Respuesta::Ignorar);

    {
        ModGlobal g(entorno, &operador_);
        g.Sistema().FijarCarpetaTemporal(temporal_.path());
        ASSERT_EQ(g.IniciarSesion(), ModGlobal::ResultadoInicio::Continuar)
            << g.Datos().UltimoError().Description.toStdString();
        ASSERT_TRUE(g.Datos().Conectado());
        EXPECT_EQ(g.Datos().Password(), password_) << "the password reached the connection";
        if (via == Via::Pedido) {
            ASSERT_FALSE(operador_.Dialogos().isEmpty());
            EXPECT_EQ(operador_.Dialogos().first().clase, OperadorGuionado::Clase::Login);
        }

        // The column chooser stores the user's choice for this command line.
        const ResultadoPreferencia r =
            GrabaCampos(g.Datos(), entorno.nombrePrograma, entorno.lineaComandos, g.Datos().Usuario(), "[ID],[FECHA]");
        ASSERT_TRUE(r.ok()) << r.errores.first().Description.toStdString();

        // A settlement of one voucher is recorded.
        ASSERT_TRUE(g.Datos().Ejecutar(
            QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','Agencia')")));
        ASSERT_TRUE(g.Datos().Ejecutar(QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, CVTA, NETO, IVA, TOTAL, "
            "RETGAN_NRO) VALUES ('RM', 'P1', '15/03/2024', '0001', '0001', 'ZCON', 100, 0, 100, 0)")))
            << g.Datos().UltimoError().Description.toStdString();
        const ResultadoGrabacion grabada = GrabarLiquidacion(
            g, EntradaGrabacion{QStringLiteral("1"), QStringLiteral("0001"), QStringLiteral("01/03/2024"),
                                QStringLiteral("31/03/2024")});
        EXPECT_EQ(grabada.estado, ResultadoGrabacion::Estado::Grabada);

        // A statement that fails, holding the password, reported as the
        // program reports every failure: dialog, TQERR.LOG, AUX_ERR.
        const QString sql = QStringLiteral("SELECT NO_EXISTE FROM TA_CONFIG_FORM WHERE VALOR = '%1'").arg(password_);
        ASSERT_FALSE(g.Datos().Ejecutar(sql));
        const ErrorPrograma error = ErrorPrograma::DeAdo(g.Datos().UltimoError());
        g.MensajeError(error, QStringLiteral("Barrido"));
        g.GrabaAuxErr(sql, error.numero, error.descripcion + QLatin1Char(' ') + password_);
        g.CerrarSesion();
    }

    for (const auto& d : operador_.Dialogos()) {
        EXPECT_FALSE(d.titulo.contains(password_)) << d.titulo.toStdString();
        EXPECT_FALSE(d.texto.contains(password_)) << d.texto.toStdString();
    }
    EXPECT_EQ(ArchivosConLaClave(), QStringList());
    EXPECT_EQ(ColumnasConLaClave(), QStringList());

    // The sweep does find the password where it is written.
    ASSERT_TRUE(base_->EjecutarNativo(QStringLiteral("INSERT INTO AUX_ERR (Proceso) VALUES ('%1')").arg(password_)));
    if (GetParam().backend == Backend::SQLite) EXPECT_FALSE(ArchivosConLaClave().isEmpty());
    else EXPECT_FALSE(ColumnasConLaClave().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Secretos, BarridoDeSecretos,
                         ::testing::Values(CasoSecreto{Backend::SQLite, Via::Linea},
                                           CasoSecreto{Backend::SQLite, Via::Entorno},
                                           CasoSecreto{Backend::Postgres, Via::Linea},
                                           CasoSecreto{Backend::Postgres, Via::Entorno},
                                           CasoSecreto{Backend::Postgres, Via::Pedido}),
                         [](const auto& info) { return Nombre(info.param); });

}  // namespace
