/*
 * Lists one unit's unsettled vouchers with the screen's own steps, in a fixed order: the
 * commissions recalculated over the period, then the voucher procedure run with settlement "0",
 * its rows held, and the totals and "T_" sums worked out from those held rows.
 */
#include "ListadoUnidad.h"

#include "BloqueTotales.h"
#include "CeldasRetenidas.h"
#include "OperacionesLiquidacion.h"
#include "RecalculoComisiones.h"
#include "TiposAdo.h"

namespace corvan {

// A space always joins code and description, so an unknown description leaves the code followed by
// a trailing space.
QString TituloReporte(ModGlobal& g, const QString& unidad4) {
    const QString descripcion =
        g.Datos().TraerDescripcion(QStringLiteral("V_TA_UNIDADNEGOCIO"), unidad4, QStringLiteral("DESCRIPCION"),
                                   QStringLiteral("CODIGO"), 8, QString(), true, false);
    return unidad4 + QStringLiteral(" ") + descripcion;
}

QString SubtituloReporte() { return QStringLiteral("Liquidación de Comisiones"); }

EstadoListado ListarUnidad(ModGlobal& g, const QString& fechaDesde, const QString& fechaHasta, const QString& unidad,
                           const std::function<void(const QString&)>& estado, ListadoUnidad& listado) {
    // Reset first, so that any early return leaves an empty listing.
    listado = ListadoUnidad{};
    // The commissions first, over exactly the period listed, so that the
    // listed ones are current; a recalculation cut short lists nothing.
    EntradaRecalculo e;
    e.liquidacionExistente = false;
    e.fechaDesde = fechaDesde.trimmed();
    e.fechaHasta = fechaHasta.trimmed();
    e.unidad = unidad.trimmed();
    const ResultadoRecalculo r = RecalcularComisiones(g, e, estado);
    if (r.estado != ResultadoRecalculo::Estado::Completo) return EstadoListado::SinRecalculo;

    // The defaults are applied only after the recalculation, which got the trimmed text; an empty
    // start date reaches the procedure as "01/01/2000".
    listado.desde = FechaDesdeOPorDefecto(fechaDesde);
    listado.hasta = FechaHastaOPorDefecto(g, fechaHasta);
    listado.unidad = FormKit::RellenarCeros(unidad.trimmed(), 4);

    DataAccess& da = g.Datos();
    Recordset rs;
    const QString sql = SentenciaProcedimiento(listado.desde, listado.hasta, listado.unidad, QStringLiteral("0"));
    // A failed read goes to the error dialog under "ListarUnidad"; only Retry runs the procedure
    // again.
    while (!da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        ErrorPrograma error = ErrorPrograma::DeAdo(da.UltimoError());
        error.origen = QStringLiteral("ListarUnidad");
        if (g.Formularios().MostrarError(error) != Respuesta::Reintentar) return EstadoListado::SinLectura;
    }
    // Rows are loaded only when the recordset is open; otherwise `filas` stays empty and the
    // totals below are worked out over no vouchers.
    if (rs.Abierto()) listado.filas.Cargar(rs);
    da.CerrarRecordset(rs);

    // The sums read the held rows' exact values, as the screen's do.
    const CeldasRetenidas celdas(listado.filas, g.RegionalUsuario());
    listado.totales = CalcularTotales(celdas, listado.unidad, g.Formularios());
    listado.sumasT = SumasPorEncabezado(celdas, listado.totales);
    return EstadoListado::Listado;
}

}  // namespace corvan
