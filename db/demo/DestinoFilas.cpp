/*
 * Turns the demo data into rows and hands them to a DestinoFilas one table at a time. For each
 * table it calls Comenzar, then Agregar once per row, then Terminar, and it stops at the first
 * call that returns false. The fixed tables come whole from ConstruirTablasFijas through Tabla,
 * whose generator pushes each row into a callback. The vouchers come month by month from
 * ComprobantesDemo through EscribirMes, which writes a month's vouchers and then their task lines,
 * using one CeldasRepetidas shared by every month. EscribirEstadisticas is separate and writes a
 * single settings row.
 */
#include "DestinoFilas.h"

#include "ComprobantesDemo.h"

#include <functional>

namespace corvan::demo {

namespace {

// An optional value becomes a Decimal cell at the given scale, or a NULL cell when it is empty.
// For example, 1250 with 4 decimales stands for 0.1250.
Celda Opcional(const std::optional<int64_t>& v, int decimales) {
    return v ? Celda::Decimal(*v, decimales) : Celda::Nulo();
}

// A QDate goes out as Qt::ISODate text (yyyy-MM-dd), so a destination receives the date as a
// string, not a number.
Celda Fecha(const QDate& f) { return Celda::Texto(f.toString(Qt::ISODate)); }

// One table: starts it, adds the rows the generator gives, ends it.
bool Tabla(DestinoFilas& destino, const QString& tabla, const QStringList& columnas,
           const std::function<bool(const std::function<bool(const Fila&)>&)>& filas, QString* error) {
    // If the table cannot be started, no row is generated.
    if (!destino.Comenzar(tabla, columnas, error)) return false;
    // The generator returns false as soon as one Agregar fails. *error already holds the
    // destination's message by then, and Terminar is not called for this table.
    const bool ok = filas([&](const Fila& f) { return destino.Agregar(f, error); });
    if (!ok) return false;
    return destino.Terminar(error);
}

// The cells that repeat from row to row (types, units, sale conditions, task
// kinds, the day), made once and shared by the rows.
class CeldasRepetidas {
public:
    // The cells are indexed in the same order as their source lists: Tipo(i) is entry i of
    // kTiposComprobante and Unidad(i) is unit i of d.unidades. Every index a voucher or line
    // carries must therefore be in range of these lists, because operator[] does not check it.
    explicit CeldasRepetidas(const DatosDemo& d) {
        for (const char* tc : kTiposComprobante) tipos_.push_back(Celda::Texto(QString::fromLatin1(tc)));
        for (const char* cvta : kCondicionesVenta) condiciones_.push_back(Celda::Texto(QString::fromLatin1(cvta)));
        for (const auto& u : d.unidades) unidades_.push_back(Celda::Texto(u.codigo));
        for (const auto& t : d.tareas) tareas_.push_back(Celda::Texto(t.idTarea));
    }
    // These return references into the vectors, which stay valid because the vectors never change
    // after construction.
    const Celda& Tipo(int i) const { return tipos_[i]; }
    const Celda& Condicion(int i) const { return condiciones_[i]; }
    const Celda& Unidad(int i) const { return unidades_[i]; }
    const Celda& Tarea(int i) const { return tareas_[i]; }
    // Vouchers come in date order: the day's text is made once per day.
    const Celda& Dia(const QDate& fecha) {
        // Only a change of date replaces the cached cell, so a run of vouchers on the same day
        // shares one. A date that comes back after another date is simply built again.
        if (fecha != dia_) {
            dia_ = fecha;
            celdaDia_ = Fecha(fecha);
        }
        return celdaDia_;
    }

private:
    std::vector<Celda> tipos_, condiciones_, unidades_, tareas_;
    // dia_ starts as a null QDate, so the first valid voucher date always differs from it and
    // fills celdaDia_.
    QDate dia_;
    Celda celdaDia_;
};

// One month's vouchers, then their task lines (which refer to them).
bool EscribirMes(const MesDemo& mes, CeldasRepetidas& celdas, DestinoFilas& destino, QString* error) {
    // The position of each name is the index of its cell in fila below: TC is fila[0] and
    // RETGAN_NRO_DEST is fila[12]. A new column needs its cell set at the matching index.
    static const QStringList kColumnasComprobante = {
        QStringLiteral("TC"),         QStringLiteral("IDCOMPROBANTE"), QStringLiteral("FECHA"),
        QStringLiteral("UNEGOCIO"),   QStringLiteral("UNEGOCIO_DESTINO"), QStringLiteral("CVTA"),
        QStringLiteral("REMITENTE"),  QStringLiteral("DESTINATARIO"), QStringLiteral("NETO"),
        QStringLiteral("IVA"),        QStringLiteral("TOTAL"),         QStringLiteral("RETGAN_NRO"),
        QStringLiteral("RETGAN_NRO_DEST")};
    // Same rule for the lines: TC is fila[0] and COMDEST is fila[7].
    static const QStringList kColumnasLinea = {
        QStringLiteral("TC"),       QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDTAREA"),
        QStringLiteral("CANTIDAD"), QStringLiteral("COSTO"),         QStringLiteral("VALORHORA_S_IVA"),
        QStringLiteral("COMORIG"),  QStringLiteral("COMDEST")};

    // The vouchers table is ended before the lines table starts, because Agregar always writes to
    // the table of the last Comenzar. The lines also refer to vouchers that must already be
    // written.
    if (!destino.Comenzar(QStringLiteral("V_MV_CPTE"), kColumnasComprobante, error)) return false;
    // One vector of 13 cells is reused for every voucher. All 13 cells are overwritten for each
    // row, so nothing carries over from the previous voucher.
    Fila fila(kColumnasComprobante.size());
    for (const ComprobanteDemo& c : mes.comprobantes) {
        fila[0] = celdas.Tipo(c.tipo);
        fila[1] = Celda::Texto(c.id);
        fila[2] = celdas.Dia(c.fecha);
        fila[3] = celdas.Unidad(c.unidad);
        // A negative destino means the voucher has no destination unit, and it is written as NULL.
        fila[4] = c.destino < 0 ? Celda::Nulo() : celdas.Unidad(c.destino);
        fila[5] = celdas.Condicion(c.cvta);
        fila[6] = Celda::Texto(c.remitente);
        fila[7] = Celda::Texto(c.destinatario);
        fila[8] = Celda::Decimal(c.neto, 2);
        fila[9] = Celda::Decimal(c.iva, 2);
        fila[10] = Celda::Decimal(c.Total(), 2);
        fila[11] = Celda::Entero(c.retgan);
        fila[12] = Celda::Entero(c.retganDest);
        if (!destino.Agregar(fila, error)) return false;
    }
    if (!destino.Terminar(error)) return false;

    if (!destino.Comenzar(QStringLiteral("V_MV_CPTETAREAS"), kColumnasLinea, error)) return false;
    // assign shrinks the row to the 8 line columns and clears it. Cells 0 and 1 are set once per
    // voucher and shared by all of its lines; cells 2 to 7 are set per line.
    fila.assign(kColumnasLinea.size(), Celda::Nulo());
    for (const ComprobanteDemo& c : mes.comprobantes) {
        fila[0] = celdas.Tipo(c.tipo);
        fila[1] = Celda::Texto(c.id);
        for (int k = 0; k < c.cantidadLineas; ++k) {
            const LineaDemo& l = mes.lineas[c.primeraLinea + k];
            fila[2] = celdas.Tarea(l.tarea);
            fila[3] = Celda::Entero(l.cantidad);
            fila[4] = Celda::Decimal(l.precio, 2);
            fila[5] = Celda::Decimal(l.importe, 2);
            // Commissions are scaled to 4 decimals, while quantities and amounts above use an
            // integer and 2 decimals.
            fila[6] = Celda::Decimal(l.comOrig, 4);
            fila[7] = Celda::Decimal(l.comDest, 4);
            if (!destino.Agregar(fila, error)) return false;
        }
    }
    return destino.Terminar(error);
}

}  // namespace

// Tables go out in this order: units, tasks, vouchers with their lines, settlements, settings,
// users, menu, permissions, cash box, vendors and accounts. Each step returns false at once when
// the destination refuses.
bool EscribirDatos(int escala, DestinoFilas& destino, QString* error) {
    using Agregar = std::function<bool(const Fila&)>;
    const auto texto = [](const QString& t) { return Celda::Texto(t); };
    // d is built once and feeds every fixed table, the voucher generator and the shared cells.
    const DatosDemo d = ConstruirTablasFijas();

    if (!Tabla(destino, QStringLiteral("V_TA_UNIDADNEGOCIO"), {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
               [&](const Agregar& agregar) {
                   // Each unit becomes one two-cell row: its code and its description.
                   for (const auto& u : d.unidades)
                       if (!agregar({texto(u.codigo), texto(u.descripcion)})) return false;
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("V_TA_TAREAS"),
               {QStringLiteral("IDTAREA"), QStringLiteral("DESCRIPCION"), QStringLiteral("CONCEPTO"),
                QStringLiteral("COMISIONPORC"), QStringLiteral("COMISIONIMPORTE"), QStringLiteral("COMISIONPORCDEST"),
                QStringLiteral("COMISIONIMPORTEDEST"), QStringLiteral("PORUD")},
               [&](const Agregar& agregar) {
                   for (const auto& t : d.tareas) {
                       // Absent optional fields become NULL cells, and porUd is written as an
                       // integer rather than a decimal.
                       if (!agregar({texto(t.idTarea), texto(t.descripcion), texto(t.concepto), Opcional(t.porc, 4),
                                     Opcional(t.importe, 4), Opcional(t.porcDest, 4), Opcional(t.importeDest, 4),
                                     t.porUd ? Celda::Entero(*t.porUd) : Celda::Nulo()}))
                           return false;
                   }
                   return true;
               },
               error))
        return false;

    // The vouchers a month at a time: only one month is ever in memory.
    ComprobantesDemo comprobantes(d, escala);
    // The shared cells are built from the same d the vouchers are generated from, so the indexes
    // inside vouchers and lines refer to these lists.
    CeldasRepetidas celdas(d);
    MesDemo mes;
    // Siguiente fills mes with the next month and returns false when there is none left. Each
    // month is written before the next is asked for.
    while (comprobantes.Siguiente(&mes))
        if (!EscribirMes(mes, celdas, destino, error)) return false;
    // The settlements are read only after Siguiente has returned false, which is after every month
    // has been written. Their table therefore follows the vouchers.
    const std::vector<LiquidacionDemo> liquidaciones = comprobantes.Liquidaciones();

    if (!Tabla(destino, QStringLiteral("V_MV_CORVAN"),
               {QStringLiteral("LIQUIDACION"), QStringLiteral("FECHA"), QStringLiteral("USUARIO"), QStringLiteral("ANULADO"),
                QStringLiteral("UNEGOCIO")},
               [&](const Agregar& agregar) {
                   for (const auto& l : liquidaciones)
                       if (!agregar({Celda::Entero(l.numero), Fecha(l.fecha), texto(l.usuario), Celda::Entero(0),
                                     texto(d.unidades[l.unidad].codigo)}))
                           return false;
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("TA_CONFIGURACION"),
               {QStringLiteral("CLAVE"), QStringLiteral("VALOR"), QStringLiteral("VALORAUX"), QStringLiteral("GRUPO"),
                QStringLiteral("POLITICANEGOCIO")},
               [&](const Agregar& agregar) {
                   for (const auto& c : d.configuracion)
                       if (!agregar({texto(c.clave), texto(c.valor), Celda::Nulo(), texto(c.grupo), Celda::Entero(0)}))
                           return false;
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("TA_USUARIOS"),
               {QStringLiteral("NOMBRE"), QStringLiteral("UNEGOCIO"), QStringLiteral("NOMBRE_COMPLETO")},
               [&](const Agregar& agregar) {
                   for (const auto& u : d.usuarios)
                       if (!agregar({texto(u.nombre), texto(u.unegocio), texto(u.nombreCompleto)})) return false;
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("TA_MENU"),
               {QStringLiteral("CLAVE"), QStringLiteral("PROCESO"), QStringLiteral("NOMBRE")},
               [&](const Agregar& agregar) {
                   for (const auto& m : d.menu)
                       if (!agregar({texto(m.clave), texto(m.proceso), texto(m.nombre)})) return false;
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("TA_TAREAS"), {QStringLiteral("USUARIO"), QStringLiteral("TAREA")},
               [&](const Agregar& agregar) {
                   for (const auto& p : d.permisos)
                       if (!agregar({texto(p.usuario), texto(p.tarea)})) return false;
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("V_TA_CAJAS"), {QStringLiteral("IDCAJAS"), QStringLiteral("DESCRIPCION")},
               [&](const Agregar& agregar) { return agregar({texto(d.cajaCodigo), texto(d.cajaDescripcion)}); },
               error))
        return false;

    // Vendors and the customer accounts' additional data, which the
    // datasheet's actions assign: a fixed small set, the same at any scale.
    static const char* const kVendedores[] = {"ANA LOPEZ", "BRUNO DIAZ", "CARLA SOSA", "DIEGO RUIZ"};
    if (!Tabla(destino, QStringLiteral("V_TA_VENDEDORES"), {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
               [&](const Agregar& agregar) {
                   // Each code is the 1-based index padded to four digits: i = 0 gives "0001" and
                   // i = 3 gives "0004".
                   for (int i = 0; i < 4; ++i)
                       if (!agregar({texto(QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                                     texto(QString::fromLatin1(kVendedores[i]))}))
                           return false;
                   return true;
               },
               error))
        return false;
    static const char* const kZonas[] = {"NORTE", "SUR", "ESTE", "OESTE", "CENTRO"};
    return Tabla(destino, QStringLiteral("MA_CUENTASADIC"),
                 {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("IDVENDEDOR"),
                  QStringLiteral("ZONA")},
                 [&](const Agregar& agregar) {
                     // Accounts C0001 to C0024 are spread round-robin: vendor (i - 1) % 4 + 1 and
                     // zone (i - 1) % 5. So account 5 gets vendor 0001 and CENTRO, and account 6
                     // gets vendor 0002 and NORTE. Those codes match the vendor rows just written.
                     for (int i = 1; i <= 24; ++i)
                         if (!agregar({texto(QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))),
                                       texto(QStringLiteral("CUENTA %1").arg(i)),
                                       texto(QStringLiteral("%1").arg((i - 1) % 4 + 1, 4, 10, QLatin1Char('0'))),
                                       texto(QString::fromLatin1(kZonas[(i - 1) % 5]))}))
                             return false;
                     return true;
                 },
                 error);
}

bool EscribirEstadisticas(DestinoFilas& destino, QString* error) {
    // The destination is driven directly rather than through Tabla, since there is one fixed row
    // to write.
    if (!destino.Comenzar(QStringLiteral("TA_CONFIGURACION"),
                          {QStringLiteral("CLAVE"), QStringLiteral("VALOR"), QStringLiteral("VALORAUX"),
                           QStringLiteral("GRUPO"), QStringLiteral("POLITICANEGOCIO")},
                          error))
        return false;
    // Stored the way the program itself stores it: key trimmed, upper case.
    if (!destino.Agregar({Celda::Texto(QStringLiteral("TIMEOUT")), Celda::Texto(QStringLiteral("360")), Celda::Nulo(),
                          Celda::Texto(QStringLiteral("BaseDeDatos")), Celda::Entero(0)},
                         error))
        return false;
    return destino.Terminar(error);
}

}  // namespace corvan::demo
