#include "ServicioLiquidacion.h"

#include "RecalculoComisiones.h"
#include "TiposAdo.h"

namespace corvan {

namespace {

// Runs the procedure for the settlement's header and holds every row it
// returns; the totals are worked out from them.
EstadoListado LeerProcedimiento(ModGlobal& g, Liquidacion& l) {
    DataAccess& da = g.Datos();
    Recordset rs;
    const QString liquidacion = l.Grabada() ? l.cabecera.numero : QStringLiteral("0");
    const QString sql = SentenciaProcedimiento(l.cabecera.desde, l.cabecera.hasta, l.cabecera.unidad, liquidacion);
    while (!da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        ErrorPrograma error = ErrorPrograma::DeAdo(da.UltimoError());
        error.origen = QStringLiteral("Cargar Clientes");
        g.Formularios().CursorEspera(0);
        if (g.Formularios().MostrarError(error) != Respuesta::Reintentar) return EstadoListado::SinLectura;
    }
    l.filas.Vaciar();
    if (rs.Abierto()) l.filas.Cargar(rs);
    const bool fallida = rs.LecturaFallida();
    da.CerrarRecordset(rs);
    if (fallida) return EstadoListado::SinLectura;
    l.Totalizar(g.RegionalUsuario(), g.Formularios());
    return EstadoListado::Listado;
}

}  // namespace

QString DescripcionUnidad(ModGlobal& g, const QString& unidad4) {
    if (unidad4.isEmpty()) return {};
    return g.Datos()
        .TraerDescripcion(QStringLiteral("V_TA_UNIDADNEGOCIO"), unidad4, QStringLiteral("DESCRIPCION"),
                          QStringLiteral("CODIGO"), 8, QString(), true, false)
        .trimmed();
}

EstadoListado ListarPendiente(ModGlobal& g, const QString& fechaDesde, const QString& fechaHasta, const QString& unidad,
                              const std::function<void(const QString&)>& estado, Liquidacion& liquidacion,
                              ResultadoRecalculo* recalculo) {
    liquidacion = Liquidacion{};
    // The commissions first, over exactly the period listed, so that the
    // listed ones are current; a recalculation cut short lists nothing.
    EntradaRecalculo e;
    e.liquidacionExistente = false;
    e.fechaDesde = fechaDesde.trimmed();
    e.fechaHasta = fechaHasta.trimmed();
    e.unidad = unidad.trimmed();
    const ResultadoRecalculo r = RecalcularComisiones(g, e, estado);
    if (recalculo) *recalculo = r;
    if (r.estado != ResultadoRecalculo::Estado::Completo) return EstadoListado::SinRecalculo;

    CabeceraLiquidacion& c = liquidacion.cabecera;
    c.desde = FechaDesdeOPorDefecto(fechaDesde.trimmed());
    c.hasta = FechaHastaOPorDefecto(g, fechaHasta.trimmed());
    c.unidad = FormKit::RellenarCeros(unidad.trimmed(), 4);
    c.descripcionUnidad = DescripcionUnidad(g, c.unidad);
    return LeerProcedimiento(g, liquidacion);
}

EstadoListado LeerGrabada(ModGlobal& g, const QString& numero, Liquidacion& liquidacion) {
    liquidacion = Liquidacion{};
    CabeceraLiquidacion& c = liquidacion.cabecera;
    c.numero = NumeroNormalizado(numero);
    // Its row and its kept figures; a step that cannot be read is passed
    // over (the vouchers carrying the number are listed all the same).
    liquidacion.grabadas = LeerCifras(g, c.numero);
    if (const std::optional<DatosLiquidacion> d = LeerLiquidacion(g, c.numero)) {
        c.conFila = true;
        c.grabadaEl = d->fecha;
        c.grabadaPor = d->usuario;
        c.unidad = d->unegocio.trimmed();
        c.desde = d->desde;
        c.hasta = d->hasta;
    }
    if (liquidacion.grabadas) {
        // The period it was recorded for, not its vouchers' first and last days.
        if (!liquidacion.grabadas->desde.isEmpty()) c.desde = liquidacion.grabadas->desde;
        if (!liquidacion.grabadas->hasta.isEmpty()) c.hasta = liquidacion.grabadas->hasta;
        if (c.unidad.isEmpty()) c.unidad = liquidacion.grabadas->unegocio.trimmed();
    }
    c.descripcionUnidad = DescripcionUnidad(g, c.unidad);
    // The procedure lists a settlement by its number whatever the period; the
    // dates it is given must still be dates.
    if (c.desde.isEmpty()) c.desde = FechaDesdeOPorDefecto(QString());
    if (c.hasta.isEmpty()) c.hasta = FechaHastaOPorDefecto(g, QString());
    return LeerProcedimiento(g, liquidacion);
}

EstadoListado ReleerComprobantes(ModGlobal& g, Liquidacion& liquidacion) { return LeerProcedimiento(g, liquidacion); }

}  // namespace corvan
