/*
 * Sets up one test run of ModGlobal inside a scratch folder, wired to the scripted operator, and
 * can then open its main connection on a test database. The free helpers run a statement or list
 * the cash-desk rows, and they turn any database failure into a test failure that carries the data
 * layer's error text.
 */
#include "ProgramaDePantalla.h"

#include <gtest/gtest.h>

namespace corvan::prueba {

ProgramaDePantalla::ProgramaDePantalla(const BaseDePrueba* base, Version version) : base_(base) {
    EXPECT_TRUE(carpeta_.isValid());
    EntornoPrograma e;
    e.carpetaPrograma = carpeta_.path();
    e.nombrePrograma = QStringLiteral("corvan");
    e.versionMayor = version.mayor;
    e.versionMenor = version.menor;
    e.versionRevision = version.revision;
    if (base_) e.ajustesDatos = base_->Ajustes();
    e.ajustesPantallas = carpeta_.filePath(QStringLiteral("pantallas.ini"));
    // operador_ is declared before g_, so it already exists when its address is taken here, and it
    // is destroyed after g_.
    g_ = std::make_unique<ModGlobal>(e, &operador_);
    g_->Sistema().FijarCarpetaTemporal(carpeta_.path());
}

void ProgramaDePantalla::Conectar() {
    ASSERT_NE(base_, nullptr);
    const auto plantilla = base_->Nuevo();
    DataAccess& da = g_->Datos();
    da.FijarServidor(plantilla->Servidor());
    da.FijarBaseDeDatos(plantilla->BaseDeDatos());
    da.FijarUsuario(plantilla->Usuario().isEmpty() ? QStringLiteral("operador1") : plantilla->Usuario());
    da.FijarPassword(plantilla->Password());
    da.Conectar(false);
    ASSERT_TRUE(da.Conectado()) << da.UltimoError().Description.toStdString();
}

void Ejecutar(DataAccess& da, const QString& sql) {
    EXPECT_TRUE(da.Ejecutar(sql)) << sql.toStdString() << " -> " << da.UltimoError().Description.toStdString();
}

QStringList CajasRegistradas(DataAccess& da) {
    QStringList filas;
    Recordset rs;
    EXPECT_TRUE(da.AbrirConsulta(QStringLiteral("SELECT IDCAJAS, DESCRIPCION FROM V_TA_CAJAS ORDER BY IDCAJAS"), rs))
        << da.UltimoError().Description.toStdString();
    // The loop ends at once when the query did not open, which gives an empty list.
    for (; rs.Abierto() && !rs.Eof(); rs.MoveNext())
        filas << rs[0].ComoTexto() + QLatin1Char('=') + rs[1].ComoTexto();
    da.CerrarRecordset(rs);
    return filas;
}

}  // namespace corvan::prueba
