#pragma once
// A program connected to a fresh test database (SQLite file or PostgreSQL
// database), with small helpers that write hand-made task kinds, vouchers and
// task lines, and triggers that make one statement fail.

#include "ImpresionQt.h"
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvan::prueba {

class BaseLiquidacion : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(GetParam());
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        p_ = std::make_unique<ProgramaDePrueba>(base_.get());
        p_->Conectar();
        g().UsuarioLogeado = QStringLiteral("operador1");
    }

    ModGlobal& g() { return p_->g(); }
    DataAccess& da() { return p_->g().Datos(); }
    OperadorGuionado& operador() { return p_->operador(); }
    bool Postgres() const { return GetParam() == Backend::Postgres; }

    // Values are SQL literals as written ("NULL" allowed).
    void Tarea(const QString& id, const QString& porc, const QString& importe, const QString& porcDest,
               const QString& importeDest, const QString& porUd, const QString& concepto = QStringLiteral("FLETE")) {
        Ejecutar(da(), QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, CONCEPTO, COMISIONPORC, "
                                      "COMISIONIMPORTE, COMISIONPORCDEST, COMISIONIMPORTEDEST, PORUD) "
                                      "VALUES ('%1', 'tarea %1', '%2', %3, %4, %5, %6, %7)")
                           .arg(id, concepto, porc, importe, porcDest, importeDest, porUd));
    }

    // fecha in the short form dd/mm/yyyy.
    void Comprobante(const QString& tc, const QString& id, const QString& fecha, const QString& unegocio,
                     const QString& destino, const QString& cvta = QStringLiteral("ZCON"),
                     const QString& total = QStringLiteral("100"), int retgan = 0) {
        Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, UNEGOCIO, UNEGOCIO_DESTINO, "
                                      "CVTA, NETO, IVA, TOTAL, RETGAN_NRO) VALUES ('%1', '%2', '%3', '%4', '%5', "
                                      "'%6', %7, 0, %7, %8)")
                           .arg(tc, id, fecha, unegocio, destino, cvta, total)
                           .arg(retgan));
    }

    // A task line with its own ID; both commissions start at 99, so that a
    // line the recalculation did not touch is told apart from one it zeroed.
    void Linea(int id, const QString& tc, const QString& comprobante, const QString& tarea, const QString& cantidad,
               const QString& base) {
        Ejecutar(da(), QStringLiteral("INSERT INTO V_MV_CPTETAREAS (ID, TC, IDCOMPROBANTE, IDTAREA, CANTIDAD, COSTO, "
                                      "VALORHORA_S_IVA, COMORIG, COMDEST) VALUES (%1, '%2', '%3', '%4', %5, 0, %6, 99, 99)")
                           .arg(id)
                           .arg(tc, comprobante, tarea, cantidad, base));
    }

    Valor Columna(const QString& columna, int idLinea) {
        return Leer(da(), QStringLiteral("SELECT %1 FROM V_MV_CPTETAREAS WHERE ID = %2").arg(columna).arg(idLinea));
    }
    Importe ComOrig(int id) { return Columna(QStringLiteral("COMORIG"), id).ComoImporte(); }
    Importe ComDest(int id) { return Columna(QStringLiteral("COMDEST"), id).ComoImporte(); }
    qint64 Contar(const QString& sql) { return Leer(da(), QStringLiteral("SELECT COUNT(*) FROM ") + sql).ComoEntero(); }

    // A trigger that refuses the statement `evento` ("INSERT", "UPDATE") on
    // `tabla` for the rows matching `condicion` (written on NEW, lower case
    // columns), with the message `mensaje`.
    void Rechazar(const QString& evento, const QString& tabla, const QString& condicion, const QString& mensaje) {
        QString error;
        QString sql;
        if (Postgres()) {
            sql = QStringLiteral(
                      "CREATE FUNCTION rechazo_prueba() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                      "RAISE EXCEPTION '%1'; END $$; "
                      "CREATE TRIGGER rechazo_prueba BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) "
                      "EXECUTE FUNCTION rechazo_prueba();")
                      .arg(mensaje, evento, tabla, condicion);
        } else {
            sql = QStringLiteral("CREATE TRIGGER rechazo_prueba BEFORE %1 ON %2 FOR EACH ROW WHEN (%3) "
                                 "BEGIN SELECT RAISE(ABORT, '%4'); END;")
                      .arg(evento, tabla, condicion, mensaje);
        }
        ASSERT_TRUE(base_->EjecutarNativo(sql, &error)) << error.toStdString();
    }

    QStringList Textos() const {
        QStringList t;
        for (const auto& d : p_->operador().Dialogos()) t << d.texto;
        return t;
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<ProgramaDePrueba> p_;
};

}  // namespace corvan::prueba
