#pragma once
// The settlement operations that need no widget: the next number, whether a
// number is in use, the voucher procedure's call, the defaults of the period,
// reading, recording and annulling a settlement. Messages go through
// g.operador() and g.Formularios().MostrarError; nothing here opens a window.
//
// The settlement number reaches SQL only after NumeroLiquidacionValido said
// yes; every other value the operator typed goes in as a quoted literal with
// its quotes doubled (DataAccess::ValorSQL).

#include "ModGlobal.h"

#include <QString>
#include <optional>

namespace corvan {

// True when the trimmed text is a settlement number: 1 to 9 ASCII digits.
bool NumeroLiquidacionValido(const QString& numero);

// The highest settlement number any voucher other than a payment voucher
// ("OPG", "PG") carries, as a whole number; "0" when none (or when the read
// fails).
QString UltimaLiquidacion(ModGlobal& g);

// True when a voucher other than a payment voucher carries the number. False
// for a text that is not a settlement number, and when the read fails (then
// g.Datos().UltimoError() says why).
bool NumeroEnUso(ModGlobal& g, const QString& numero);

// "exec TQ_TAREAS_ENCOMIENDAS '…','…','…','…'": the four values as quoted
// literals with their quotes doubled.
QString SentenciaProcedimiento(const QString& desde, const QString& hasta, const QString& unidad4,
                               const QString& liquidacion);

// The trimmed text, "01/01/2000" when empty.
QString FechaDesdeOPorDefecto(const QString& fechaDesde);
// The trimmed text; when empty, the server's date (g.FechaServidor()) as "dd/mm/yy".
QString FechaHastaOPorDefecto(ModGlobal& g, const QString& fechaHasta);

struct DatosLiquidacion {
    QString fecha, usuario, unegocio;  // FormKit::NoNulo of the row's columns
};
// The settlement's row of V_MV_CORVAN; nullopt when there is none, when the
// number is not valid or when the read fails.
std::optional<DatosLiquidacion> LeerLiquidacion(ModGlobal& g, const QString& numero);

struct EntradaGrabacion {
    QString numero, unidad, fechaDesde, fechaHasta;  // the screen's field texts (trimmed)
};
struct ResultadoGrabacion {
    enum class Estado { Grabada, SinComprobantes, SinUnidad, NumeroOcupado, Error };
    Estado estado = Estado::Error;
    qint64 comprobantes = 0;   // vouchers stamped (Grabada)
    QString numeroPropuesto;   // UltimaLiquidacion + 1 (NumeroOcupado)
};

// Records the settlement in one transaction (BEGIN IMMEDIATE on SQLite):
// checks that no voucher carries the number yet, inserts the V_MV_CORVAN row
// (FECHA the workstation's date in the short form, USUARIO g.UsuarioLogeado,
// ANULADO 0, UNEGOCIO the unit padded to four), stamps with the number every
// voucher the procedure returns with settlement '0' (one UPDATE each), commits.
//  - SinUnidad: "Debe Informar el código de Unidad de Negocio" was shown.
//  - SinComprobantes: no voucher to stamp; nothing written, nothing shown.
//  - NumeroOcupado: another workstation holds the number (a voucher or the
//    settlement row carries it); nothing written; the operator was told, with
//    numeroPropuesto.
//  - Error: nothing written; the operator was told (the first error's
//    description in an OK box for a refused statement, MostrarError for a
//    failed transaction step or read, whose Retry runs the recording again).
// A serialization failure or deadlock (1205) is retried once.
ResultadoGrabacion GrabarLiquidacion(ModGlobal& g, const EntradaGrabacion& e);

// Annuls the settlement in one transaction: deletes its V_MV_CORVAN row and
// sets RETGAN_NRO back to 0 on its vouchers of types RM, FC, TK, TKFC, GF and
// FP. Returns false, after telling the operator, when anything failed (then
// nothing changed).
bool AnularLiquidacion(ModGlobal& g, const QString& numero);

}  // namespace corvan
