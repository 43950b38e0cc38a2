#pragma once
// The settlement operations that need no widget: the next number, whether a
// number is in use, the voucher procedure's call, the defaults of the period,
// reading, recording and annulling a settlement. Messages go through
// g.operador() and g.Formularios().MostrarError; nothing here opens a window.
//
// The settlement number reaches SQL only after NumeroLiquidacionValido said
// yes (and in its NumeroNormalizado form); every other value the operator typed goes in as a quoted literal with
// its quotes doubled (DataAccess::ValorSQL).

#include "HuellaListado.h"
#include "ModGlobal.h"

#include <QString>
#include <functional>
#include <optional>

namespace corvan {

// The highest settlement number: the largest value the number columns hold.
inline constexpr qint64 kLiquidacionMaxima = 2147483647;

// What is wrong with a settlement number typed by the operator.
enum class ProblemaNumero { Ninguno, Vacio, NoNumerico, FueraDeRango };
// Vacio for an empty (trimmed) text, NoNumerico for anything but ASCII digits,
// FueraDeRango above kLiquidacionMaxima; Ninguno otherwise (0 included: every
// voucher not yet settled carries it).
ProblemaNumero RevisarNumero(const QString& numero);
// The operator's message for a problem ("" for Ninguno).
QString MensajeNumero(ProblemaNumero problema);

// True when the trimmed text is a settlement number (RevisarNumero says
// Ninguno).
bool NumeroLiquidacionValido(const QString& numero);

// The number as written into statements: its digits without leading zeros
// ("0" for zero). Only for a text NumeroLiquidacionValido accepts.
QString NumeroNormalizado(const QString& numero);

// The highest settlement number in use or recorded: the largest number any
// voucher other than a payment voucher ("OPG", "PG") carries in either
// settlement column, or a V_MV_CORVAN row holds; "0" when none. A read that
// fails goes to the error dialog (Retry reads again); when the operator gives
// up the result is "" (the number is unknown, never taken as 0).
QString UltimaLiquidacion(ModGlobal& g);

// The number to propose: UltimaLiquidacion + 1, as a whole number. "" when
// the highest number could not be read, or when it is already
// kLiquidacionMaxima (no number is left to propose).
QString ProximaLiquidacion(ModGlobal& g);

// Whether a voucher other than a payment voucher carries the number in either
// settlement column. nullopt for a text that is not a settlement number, and
// when the read failed and the operator gave up in the error dialog (Retry
// reads again).
std::optional<bool> NumeroEnUso(ModGlobal& g, const QString& numero);

// Whether the business unit (four characters) is in V_TA_UNIDADNEGOCIO.
// nullopt when the read failed and the operator gave up in the error dialog.
std::optional<bool> UnidadExiste(ModGlobal& g, const QString& unidad4);

// "exec TQ_SELLAR_LIQUIDACION '…','…','…','…'": stamps `numero` on the
// vouchers the listing of the same unit and period (settlement '0') shows;
// returns one row per voucher stamped.
QString SentenciaSello(const QString& desde, const QString& hasta, const QString& unidad4, const QString& numero);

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
    // The first and the last date of the settlement's vouchers in the
    // operator's short form; empty when no voucher carries the number.
    QString desde, hasta;
};
// The settlement's row of V_MV_CORVAN; nullopt when there is none, when the
// number is not valid or when the read fails.
std::optional<DatosLiquidacion> LeerLiquidacion(ModGlobal& g, const QString& numero);

// The figures a settlement was recorded with (V_MV_CORVAN_CIFRAS).
struct CifrasGrabadas {
    CifrasLiquidacion cifras;
    QString unegocio;
    QString desde, hasta;  // the period, in the operator's short form ("" when unknown)
};
// The recorded figures of the settlement; nullopt when there are none (a
// settlement recorded before figures were kept), when the number is not
// valid or when the read fails.
std::optional<CifrasGrabadas> LeerCifras(ModGlobal& g, const QString& numero);

// The last annulment of the number (V_MV_CORVAN_ANULADAS).
struct DatosAnulacion {
    QString anuladaEl;   // date and time, "dd/mm/yyyy hh:mm" in the operator's form
    QString anuladaPor;  // the login that annulled it
};
// nullopt when the number was never annulled, is not valid or the read fails.
std::optional<DatosAnulacion> LeerAnulacion(ModGlobal& g, const QString& numero);

struct EntradaGrabacion {
    QString numero, unidad, fechaDesde, fechaHasta;  // the screen's field texts (trimmed)
    // What the caller listed (HuellaDe over the procedure's rows for the same
    // unit and period, settlement '0'). When given, recording stamps only if
    // the procedure returns, inside the recording's transaction, the same
    // vouchers with the same figures, and every one of them is stamped;
    // otherwise nothing is written (Cambiada). Without it the vouchers the
    // procedure returns at that moment are recorded unchecked.
    std::optional<HuellaListado> huella;
    // Told (vouchers stamped, vouchers to stamp) as the stamping goes on.
    std::function<void(qint64, qint64)> avance;
};
struct ResultadoGrabacion {
    enum class Estado { Grabada, SinComprobantes, SinUnidad, NumeroOcupado, Cambiada, Error };
    Estado estado = Estado::Error;
    qint64 comprobantes = 0;   // vouchers stamped (Grabada)
    QString numeroPropuesto;   // UltimaLiquidacion + 1 (NumeroOcupado)
    CifrasLiquidacion cifras;  // the figures kept with the settlement (Grabada)
};

// The message a recording refused as Cambiada shows.
inline const QString kMensajeComprobantesCambiaron = QStringLiteral(
    "Los comprobantes de la unidad cambiaron desde que se listaron. Vuelva a ejecutar la consulta.");

// Records the settlement in one transaction (BEGIN IMMEDIATE on SQLite):
// checks that no voucher carries the number yet, reads the procedure's rows
// with settlement '0' and works out their fingerprint (HuellaDe), inserts the
// V_MV_CORVAN row (FECHA the workstation's date in the short form, USUARIO
// g.UsuarioLogeado, ANULADO 0, UNEGOCIO the unit padded to four), stamps
// with the number every voucher the procedure returned (one UPDATE each: the
// unit's own vouchers in RETGAN_NRO, other units' vouchers it delivered in
// RETGAN_NRO_DEST), lists the settlement again by its number and writes
// those figures into V_MV_CORVAN_CIFRAS (with the period: the dates as given,
// or their defaults), commits.
//  - SinUnidad: "Debe Informar el código de Unidad de Negocio" was shown.
//  - SinComprobantes: no voucher to stamp; nothing written, nothing shown.
//  - NumeroOcupado: another workstation holds the number (a voucher or the
//    settlement row carries it); nothing written; the operator was told, with
//    numeroPropuesto.
//  - Cambiada: e.huella was given and the procedure's rows differ from it
//    (vouchers added, taken by another settlement, amounts changed), before
//    stamping or when listed again by the number after it, or a voucher
//    could not be stamped because another workstation took it meanwhile;
//    nothing written; kMensajeComprobantesCambiaron was shown ("Aviso al
//    Usuario").
//  - Error: nothing written; the operator was told (the first error's
//    description in an OK box for a refused statement, MostrarError for a
//    failed transaction step or read, whose Retry runs the recording again).
// A serialization failure or deadlock (1205) is retried once.
ResultadoGrabacion GrabarLiquidacion(ModGlobal& g, const EntradaGrabacion& e);

// Annuls the settlement in one transaction: copies its V_MV_CORVAN row and
// its recorded figures into V_MV_CORVAN_ANULADAS with who annulled it
// (g.UsuarioLogeado) and when (g.Ahora()), deletes the row and the figures,
// and sets RETGAN_NRO and RETGAN_NRO_DEST back to 0 where they carry the
// number, on its vouchers of types RM, FC, TK, TKFC, GF and FP. A number
// without a settlement row leaves no annulment row. Returns false, after
// telling the operator, when anything failed (then nothing changed).
// *liberados (when given) gets how many vouchers no longer carry the number.
bool AnularLiquidacion(ModGlobal& g, const QString& numero, qint64* liberados = nullptr);

}  // namespace corvan
