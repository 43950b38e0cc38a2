#include "DestinoFilas.h"

#include <functional>

namespace corvan::demo {

namespace {

Celda Opcional(const std::optional<int64_t>& v, int decimales) {
    return v ? Celda::Decimal(*v, decimales) : Celda::Nulo();
}

Celda Fecha(const QDate& f) { return Celda::Texto(f.toString(Qt::ISODate)); }

// One table: starts it, adds the rows the generator gives, ends it.
bool Tabla(DestinoFilas& destino, const QString& tabla, const QStringList& columnas,
           const std::function<bool(const std::function<bool(const Fila&)>&)>& filas, QString* error) {
    if (!destino.Comenzar(tabla, columnas, error)) return false;
    const bool ok = filas([&](const Fila& f) { return destino.Agregar(f, error); });
    if (!ok) return false;
    return destino.Terminar(error);
}

}  // namespace

bool EscribirDatos(const DatosDemo& d, DestinoFilas& destino, QString* error) {
    using Agregar = std::function<bool(const Fila&)>;
    const auto texto = [](const QString& t) { return Celda::Texto(t); };

    if (!Tabla(destino, QStringLiteral("V_TA_UNIDADNEGOCIO"), {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
               [&](const Agregar& agregar) {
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
                       if (!agregar({texto(t.idTarea), texto(t.descripcion), texto(t.concepto), Opcional(t.porc, 4),
                                     Opcional(t.importe, 4), Opcional(t.porcDest, 4), Opcional(t.importeDest, 4),
                                     t.porUd ? Celda::Entero(*t.porUd) : Celda::Nulo()}))
                           return false;
                   }
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("V_MV_CPTE"),
               {QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"), QStringLiteral("FECHA"), QStringLiteral("UNEGOCIO"),
                QStringLiteral("UNEGOCIO_DESTINO"), QStringLiteral("CVTA"), QStringLiteral("REMITENTE"),
                QStringLiteral("DESTINATARIO"), QStringLiteral("NETO"), QStringLiteral("IVA"), QStringLiteral("TOTAL"),
                QStringLiteral("RETGAN_NRO"), QStringLiteral("RETGAN_NRO_DEST")},
               [&](const Agregar& agregar) {
                   for (const auto& c : d.comprobantes) {
                       if (!agregar({Celda::Texto(QString::fromLatin1(kTiposComprobante[c.tipo])), texto(c.id),
                                     Fecha(c.fecha), texto(d.unidades[c.unidad].codigo),
                                     c.destino < 0 ? Celda::Nulo() : texto(d.unidades[c.destino].codigo),
                                     Celda::Texto(QString::fromLatin1(kCondicionesVenta[c.cvta])), texto(c.remitente),
                                     texto(c.destinatario), Celda::Decimal(c.neto, 2), Celda::Decimal(c.iva, 2),
                                     Celda::Decimal(c.Total(), 2), Celda::Entero(c.retgan),
                                     Celda::Entero(c.retganDest)}))
                           return false;
                   }
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("V_MV_CPTETAREAS"),
               {QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDTAREA"), QStringLiteral("CANTIDAD"),
                QStringLiteral("COSTO"), QStringLiteral("VALORHORA_S_IVA"), QStringLiteral("COMORIG"),
                QStringLiteral("COMDEST")},
               [&](const Agregar& agregar) {
                   for (const auto& c : d.comprobantes) {
                       const Celda tc = Celda::Texto(QString::fromLatin1(kTiposComprobante[c.tipo]));
                       const Celda id = texto(c.id);
                       for (int k = 0; k < c.cantidadLineas; ++k) {
                           const LineaDemo& l = d.lineas[c.primeraLinea + k];
                           if (!agregar({tc, id, texto(d.tareas[l.tarea].idTarea), Celda::Entero(l.cantidad),
                                         Celda::Decimal(l.precio, 2), Celda::Decimal(l.importe, 2),
                                         Celda::Decimal(l.comOrig, 4), Celda::Decimal(l.comDest, 4)}))
                               return false;
                       }
                   }
                   return true;
               },
               error))
        return false;

    if (!Tabla(destino, QStringLiteral("V_MV_CORVAN"),
               {QStringLiteral("LIQUIDACION"), QStringLiteral("FECHA"), QStringLiteral("USUARIO"), QStringLiteral("ANULADO"),
                QStringLiteral("UNEGOCIO")},
               [&](const Agregar& agregar) {
                   for (const auto& l : d.liquidaciones)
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
