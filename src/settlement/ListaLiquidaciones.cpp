/*
 * Builds the settlement pick list's rows from four reads: recorded settlements with their kept
 * figures, the numbers vouchers carry, the annulments, and the unit names. Rows gather in a map
 * keyed by number, and `vivas` marks each number that has a settlement row or vouchers, so that an
 * annulment fills only a number with neither. Kept figures win, and the vouchers' count and dates
 * fill only what the settlement table left empty. The map is then walked from the highest number
 * down into FilasConsulta, with each value typed and the amount and recording date also given as
 * formatted text.
 */
#include "ListaLiquidaciones.h"

#include "DataAccess.h"
#include "FormKit.h"
#include "Recordset.h"
#include "TiposAdo.h"

#include <QDateTime>
#include <functional>
#include <map>

namespace corvan {

namespace {

// Recorded settlements with the figures they were recorded with.
const QString kSentenciaGrabadas = QStringLiteral(
    "SELECT c.LIQUIDACION, c.FECHA, c.USUARIO, c.UNEGOCIO, f.FECHA_DESDE, f.FECHA_HASTA, f.COMPROBANTES, "
    "f.A_RENDIR FROM V_MV_CORVAN c LEFT JOIN V_MV_CORVAN_CIFRAS f ON f.LIQUIDACION = c.LIQUIDACION");
// Every number vouchers carry (as the issuing or the delivering unit's), with
// how many vouchers and the dates they span: what tells a settlement
// recorded before figures were kept, or without its row.
const QString kSentenciaComprobantes = QStringLiteral(
    "SELECT LIQUIDACION, COUNT(*) AS N, MIN(FECHA) AS DESDE, MAX(FECHA) AS HASTA, MIN(UNIDAD) AS UNIDAD FROM ("
    "SELECT RETGAN_NRO AS LIQUIDACION, FECHA, UNEGOCIO AS UNIDAD FROM V_MV_CPTE WHERE RETGAN_NRO <> 0 "
    "UNION ALL SELECT RETGAN_NRO_DEST, FECHA, UNEGOCIO_DESTINO FROM V_MV_CPTE WHERE RETGAN_NRO_DEST <> 0 "
    "AND RETGAN_NRO_DEST <> RETGAN_NRO) u GROUP BY LIQUIDACION");
// Annulments, oldest first (the last one of a number is its latest).
const QString kSentenciaAnuladas = QStringLiteral(
    "SELECT LIQUIDACION, FECHA, USUARIO, UNEGOCIO, FECHA_DESDE, FECHA_HASTA, COMPROBANTES, A_RENDIR "
    "FROM V_MV_CORVAN_ANULADAS ORDER BY ID");
const QString kSentenciaUnidades = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM V_TA_UNIDADNEGOCIO");

// One number's row while the reads are merged; an empty optional shows as an empty cell.
struct Fila {
    QString unidad;
    std::optional<QDate> desde, hasta;
    std::optional<qint64> comprobantes;
    std::optional<Importe> aRendir;
    std::optional<QDate> grabadaEl;
    QString grabadaPor;
    bool anulada = false;
};

// A NULL and an invalid date-time both give no date, so a bad value leaves the cell empty instead
// of failing the list.
std::optional<QDate> Fecha(const Valor& v) {
    if (v.EsNulo()) return std::nullopt;
    const QDateTime f = v.ComoFechaHora();
    return f.isValid() ? std::optional<QDate>(f.date()) : std::nullopt;
}

// Trimmed, so a unit code read here matches the key it has in `nombres`, which is read through
// here too.
QString Texto(const Recordset& rs, const char* columna) { return FormKit::NoNulo(rs[QLatin1String(columna)]).trimmed(); }

// A row of the settlement table or of the annulments, with its kept figures:
// unit, when and by whom, period, vouchers and amount to hand over.
void LeerCifras(const Recordset& rs, Fila& f) {
    f.unidad = Texto(rs, "UNEGOCIO");
    f.grabadaEl = Fecha(rs[QStringLiteral("FECHA")]);
    f.grabadaPor = Texto(rs, "USUARIO");
    f.desde = Fecha(rs[QStringLiteral("FECHA_DESDE")]);
    f.hasta = Fecha(rs[QStringLiteral("FECHA_HASTA")]);
    // COMPROBANTES and A_RENDIR stay unset when NULL (the LEFT JOIN gives NULL for a settlement
    // without a figures row), so the vouchers' count can fill them in later.
    if (!rs[QStringLiteral("COMPROBANTES")].EsNulo()) f.comprobantes = rs[QStringLiteral("COMPROBANTES")].ComoEntero();
    if (!rs[QStringLiteral("A_RENDIR")].EsNulo()) f.aRendir = rs[QStringLiteral("A_RENDIR")].ComoImporte();
}

// Runs `sql` and hands every row to `fila`; false when the read failed and
// the operator gave up.
bool Leer(ModGlobal& g, const QString& sql, const std::function<void(const Recordset&)>& fila) {
    DataAccess& da = g.Datos();
    // Only Retry in the error dialog reopens the same statement; any other answer ends with false.
    // On success every row goes to `fila` in a forward-only pass and the recordset is closed
    // before true.
    for (;;) {
        Recordset rs;
        if (da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
            for (; !rs.Eof(); rs.MoveNext()) fila(rs);
            da.CerrarRecordset(rs);
            return true;
        }
        const ErrorPrograma error = ErrorPrograma::DeAdo(da.UltimoError());
        if (g.Formularios().MostrarError(error) != Respuesta::Reintentar) return false;
    }
}

}  // namespace

std::optional<FilasConsulta> FilasListaLiquidaciones(ModGlobal& g) {
    std::map<qint64, Fila> filas;
    std::map<qint64, bool> vivas;

    // The three reads run in this order and && stops at the first one given up; annulments come
    // last so that `vivas` already holds every number with a settlement row or vouchers.
    const bool ok =
        Leer(g, kSentenciaGrabadas,
             [&](const Recordset& rs) {
                 const qint64 n = rs[QStringLiteral("LIQUIDACION")].ComoEntero();
                 vivas[n] = true;
                 LeerCifras(rs, filas[n]);
             }) &&
        Leer(g, kSentenciaComprobantes,
             [&](const Recordset& rs) {
                 const qint64 n = rs[QStringLiteral("LIQUIDACION")].ComoEntero();
                 // Number 0 is skipped here as well, so it never gets a row.
                 if (n == 0) return;
                 Fila& f = filas[n];
                 vivas[n] = true;
                 // The settlement table's values take precedence: a number whose figures row says
                 // 12 vouchers keeps 12 even if 13 vouchers carry it now, while one without a
                 // figures row gets the count N from its vouchers.
                 if (f.unidad.isEmpty()) f.unidad = Texto(rs, "UNIDAD");
                 if (!f.desde) f.desde = Fecha(rs[QStringLiteral("DESDE")]);
                 if (!f.hasta) f.hasta = Fecha(rs[QStringLiteral("HASTA")]);
                 if (!f.comprobantes) f.comprobantes = rs[QStringLiteral("N")].ComoEntero();
             }) &&
        Leer(g, kSentenciaAnuladas, [&](const Recordset& rs) {
            const qint64 n = rs[QStringLiteral("LIQUIDACION")].ComoEntero();
            // A number annulled and recorded again is in `vivas` and keeps its live row. For a
            // number annulled several times, each annulment replaces the previous one, so the last
            // one read (the latest) stays.
            if (vivas.count(n)) return;
            Fila f;
            f.anulada = true;
            LeerCifras(rs, f);
            filas[n] = f;
        });
    if (!ok) return std::nullopt;
    // The names read's result is ignored: a failure leaves `nombres` empty and every unit shows as
    // its code alone.
    std::map<QString, QString> nombres;
    // Without the names the list still tells the settlements apart.
    Leer(g, kSentenciaUnidades, [&](const Recordset& rs) { nombres[Texto(rs, "CODIGO")] = Texto(rs, "DESCRIPCION"); });

    const Regional& regional = g.RegionalUsuario();
    const auto fecha = [&](const std::optional<QDate>& d) { return d ? regional.FechaCorta(*d) : QString(); };
    FilasConsulta r;
    r.columnas = QStringList{kColumnaNumeroLista, QStringLiteral("Unidad"), QStringLiteral("Período"),
                             QStringLiteral("Comprobantes"), QStringLiteral("A rendir"), QStringLiteral("Grabada el"),
                             QStringLiteral("Por"), QStringLiteral("Estado")};
    r.descendente = true;
    // Reverse iteration over the ordered map gives the highest number first.
    for (auto it = filas.rbegin(); it != filas.rend(); ++it) {
        const Fila& f = it->second;
        const auto nombre = nombres.find(f.unidad);
        // The code alone when the name is unknown or empty, otherwise "0001 — CASA CENTRAL" joined
        // by an em dash.
        const QString unidad = nombre == nombres.end() || nombre->second.isEmpty()
                                   ? f.unidad
                                   : f.unidad + QStringLiteral(" \u2014 ") + nombre->second;
        QString periodo;
        // The period shows when either end is known; a missing end leaves its side empty, as in
        // "<desde> al ".
        if (f.desde || f.hasta) periodo = fecha(f.desde) + QStringLiteral(" al ") + fecha(f.hasta);
        r.filas.push_back({Valor(it->first), Valor(unidad), Valor(periodo),
                           f.comprobantes ? Valor(*f.comprobantes) : Valor(),
                           f.aRendir ? Valor(*f.aRendir) : Valor(),
                           f.grabadaEl ? Valor(*f.grabadaEl) : Valor(), Valor(f.grabadaPor),
                           Valor(f.anulada ? QStringLiteral("ANULADA") : QString())});
        // Display texts in step with `r.filas`, filled only for the amount to hand over (currency
        // decimals) and the recording date; the other entries are empty strings.
        r.textos.push_back({QString(), QString(), QString(), QString(),
                            f.aRendir ? regional.FormatearNumero(*f.aRendir, regional.DecimalesMoneda(), true) : QString(),
                            fecha(f.grabadaEl), QString(), QString()});
    }
    return r;
}

}  // namespace corvan
