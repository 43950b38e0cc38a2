// PostgreSQL's own column types read through the data layer as the values
// they hold, whether the rows are held or handed over row by row: dates with
// and without a time, fractions of a second, a time-zone offset (the
// session's wall clock is kept), money in the session's format, the integer
// widths and exact decimals.
#include "BaseDePrueba.h"
#include "DataAccess.h"
#include "TiposAdo.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

class ValoresPostgres : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        QString error;
        ASSERT_TRUE(base_->EjecutarNativo(
            QStringLiteral("CREATE TABLE tipos (id integer PRIMARY KEY, con_zona timestamptz, dia date, "
                           "momento timestamp(6), dinero money, grande bigint, chico smallint, real4 real, "
                           "si boolean, exacto numeric(18,4))"),
            &error))
            << error.toStdString();
        ASSERT_TRUE(base_->EjecutarNativo(
            QStringLiteral("INSERT INTO tipos VALUES "
                           "(1, '2026-03-05 10:20:30.5-03:30', '2026-03-05', '2026-03-05 10:20:30.123456', "
                           "-1234.5, 9007199254740993, -7, 0.25, true, -0.0001), "
                           "(2, '2026-12-31 23:59:59-03:30', '1999-01-01', '2026-01-01 00:00:00', 0, "
                           "-9223372036854775808, 32767, -2.5, false, 99999999999999.9999), "
                           "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
            &error))
            << error.toStdString();
        da_ = base_->Conectar();
        ASSERT_TRUE(da_->Conectado());
        // The session shows times with zone at a fixed offset of its own.
        ASSERT_TRUE(da_->Ejecutar(QStringLiteral("SET TIME ZONE INTERVAL '-03:30' HOUR TO MINUTE")))
            << da_->UltimoError().Description.toStdString();
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_;
};

TEST_P(ValoresPostgres, CadaTipoSeLeeComoElValorQueGuarda) {
    // Expected values written by hand from the rows above, as ComoTexto
    // gives them (dd/MM/yyyy, hh:mm:ss; milliseconds apart).
    struct Caso {
        const char* columna;
        Valor::Tipo tipo;
        const char* fila1;
        int milis1;
        const char* fila2;
    };
    const Caso casos[] = {
        {"CON_ZONA", Valor::Tipo::FechaHora, "05/03/2026 10:20:30", 500, "31/12/2026 23:59:59"},
        {"DIA", Valor::Tipo::FechaHora, "05/03/2026", 0, "01/01/1999"},
        {"MOMENTO", Valor::Tipo::FechaHora, "05/03/2026 10:20:30", 123, "01/01/2026"},
        {"DINERO", Valor::Tipo::Decimal, "-1234.5", 0, "0"},
        {"GRANDE", Valor::Tipo::Entero, "9007199254740993", 0, "-9223372036854775808"},
        {"CHICO", Valor::Tipo::Entero, "-7", 0, "32767"},
        {"REAL4", Valor::Tipo::Real, "0.25", 0, "-2.5"},
        {"SI", Valor::Tipo::Booleano, "Verdadero", 0, "Falso"},
        {"EXACTO", Valor::Tipo::Decimal, "-0.0001", 0, "99999999999999.9999"},
    };
    for (const int ubicacion : {ado::adUseClient, ado::adUseServer}) {
        for (const auto& caso : casos) {
            SCOPED_TRACE(::testing::Message() << caso.columna << (ubicacion == ado::adUseServer ? " row by row" : " held"));
            Recordset rs;
            rs.SetCursorLocation(ubicacion);
            const QString sql = QStringLiteral("SELECT %1 FROM TIPOS ORDER BY ID").arg(QLatin1String(caso.columna));
            ASSERT_TRUE(da_->AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly))
                << da_->UltimoError().Description.toStdString();
            EXPECT_EQ(rs.EnFlujo(), ubicacion == ado::adUseServer);
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs[0].tipo(), caso.tipo);
            EXPECT_EQ(rs[0].ComoTexto().replace(QLatin1Char(','), QLatin1Char('.')), QString::fromUtf8(caso.fila1));
            if (caso.tipo == Valor::Tipo::FechaHora) EXPECT_EQ(rs[0].ComoFechaHora().time().msec(), caso.milis1);
            rs.MoveNext();
            EXPECT_EQ(rs[0].ComoTexto().replace(QLatin1Char(','), QLatin1Char('.')), QString::fromUtf8(caso.fila2));
            rs.MoveNext();
            EXPECT_TRUE(rs[0].EsNulo());
            rs.MoveNext();
            EXPECT_TRUE(rs.Eof());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motor, ValoresPostgres, ::testing::Values(Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
