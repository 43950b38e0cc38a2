// A connection put read-only for a datasheet refuses every write the
// engine can see, a data-modifying query included; the program's own writes
// go through under EscrituraPermitida; a PostgreSQL session re-established
// meanwhile is read-only again; and all of it ends with the guard.
#include "BaseDePrueba.h"
#include "DataAccess.h"
#include "SoloLectura.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Each test gets a fresh database with two connections: da_ is the one put read-only, and otra_
// counts rows from outside the guard. The row '0001' is written before any guard exists, so every
// count starts at 1.
class SoloLectura : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        da_ = base_->Conectar();
        otra_ = base_->Conectar();
        ASSERT_TRUE(da_ && otra_);
        ASSERT_TRUE(da_->Ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','una')")));
    }

    // Counts through otra_, never through da_, so the number shows what reached the table whatever
    // state da_ is in; -1 means no row came back, which keeps a failed count apart from a real 0.
    long Unidades() {
        Recordset rs;
        EXPECT_TRUE(otra_->AbrirConsulta(QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO"), rs));
        return rs.Eof() ? -1 : static_cast<long>(rs[0].ComoEntero());
    }

    // Each call in a test uses a code not yet in the table, so a refused insert can only be the
    // read-only refusal and not a repeated key.
    bool Insertar(const char* codigo) {
        return da_->Ejecutar(
            QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('%1','x')").arg(QLatin1String(codigo)));
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> da_, otra_;
};

// The count traces the rules: 1 at start; 0002, the DELETE and the CTE are refused (still 1); 0003
// under the permission makes 2; 0004 is refused (still 2); 0005 after the guard makes 3.
TEST_P(SoloLectura, RechazaLasEscriturasYLasPermiteSoloAlPrograma) {
    {
        // The read-only state lasts only as long as this object; the closing brace of this block
        // must end it, which the insert of 0005 checks.
        const ConexionSoloLectura soloLectura(*da_);
        ASSERT_TRUE(soloLectura.Activa()) << soloLectura.Error().toStdString();
        Recordset rs;
        EXPECT_TRUE(da_->AbrirConsulta(QStringLiteral("SELECT CODIGO FROM V_TA_UNIDADNEGOCIO"), rs));
        rs.Close();
        EXPECT_FALSE(Insertar("0002"));
        EXPECT_FALSE(da_->Ejecutar(QStringLiteral("DELETE FROM V_TA_UNIDADNEGOCIO")));
        // A query whose outer statement is a SELECT but which deletes rows; it is opened as a
        // query rather than executed and must still be refused.
        if (GetParam() == Backend::Postgres) {
            EXPECT_FALSE(da_->AbrirConsulta(
                QStringLiteral("WITH d AS (DELETE FROM V_TA_UNIDADNEGOCIO RETURNING CODIGO) SELECT * FROM d"), rs));
        }
        EXPECT_EQ(Unidades(), 1);
        {
            // The permission covers only its own block; the refused 0004 right after it shows the
            // guard's state comes back.
            const EscrituraPermitida permiso(*da_);
            EXPECT_TRUE(Insertar("0003")) << da_->UltimoError().Description.toStdString();
        }
        EXPECT_FALSE(Insertar("0004")) << "read-only again after the program's write";
        EXPECT_EQ(Unidades(), 2);
    }
    EXPECT_TRUE(Insertar("0005")) << da_->UltimoError().Description.toStdString();
    EXPECT_EQ(Unidades(), 3);
}

// A SQLite file has no session to lose: PostgreSQL only.
class SoloLecturaEnServidor : public SoloLectura {};

// The backend of da_ is ended from otra_ while the guard is active; the second insert runs on a
// session re-established after the loss and must find it read-only again, and the count stays at
// 1.
TEST_P(SoloLecturaEnServidor, UnaSesionRestablecidaSigueDeSoloLectura) {
    const ConexionSoloLectura soloLectura(*da_);
    ASSERT_TRUE(soloLectura.Activa());
    Recordset rs;
    ASSERT_TRUE(da_->AbrirConsulta(QStringLiteral("SELECT pg_backend_pid()"), rs));
    const QString pid = rs[0].ComoTexto();
    rs.Close();
    ASSERT_TRUE(otra_->AbrirConsulta(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid), rs));
    rs.Close();
    EXPECT_FALSE(Insertar("0002"));  // the session was lost: said once
    EXPECT_FALSE(Insertar("0002")) << "the new session is read-only too";
    EXPECT_EQ(Unidades(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, SoloLectura, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });
// The session-loss test runs on PostgreSQL only, even though it inherits the fixture of both
// engines.
INSTANTIATE_TEST_SUITE_P(Motores, SoloLecturaEnServidor, ::testing::Values(Backend::Postgres),
                         [](const auto& i) { return NombreBackend(i.param); });

}  // namespace
