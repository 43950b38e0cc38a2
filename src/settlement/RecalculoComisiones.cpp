#include "RecalculoComisiones.h"

#include "ComisionAgencia.h"
#include "OperacionesLiquidacion.h"
#include "TiposAdo.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <optional>

namespace corvan {

namespace {

const QString kRutina = QStringLiteral("RecalcularComisiones");
const QString kNoSePuede =
    QStringLiteral("NO SE PUEDE COMPLETAR EL PROCESO, SOLUCIONE EL PROBLEMA Y VUELVA A INTENTARLO");

QString Literal(const QString& texto) { return DataAccess::ValorSQL(Valor(texto), QStringLiteral("'")); }

const QString kDesdeLineas =
    QStringLiteral(" FROM dbo.V_MV_Cpte a INNER JOIN ") +
    QStringLiteral(" dbo.V_MV_CpteTareas b ON a.TC = b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN ") +
    QStringLiteral(" dbo.V_TA_Tareas ON b.IDTAREA = dbo.V_TA_Tareas.IdTarea ");

// The period is whole days, as the listing and the recording take it: up to
// the start of the day after `hasta`, so a voucher of the last day that
// carries a time of day is recalculated too. The last day a date holds has
// no day after it: no upper bound then.
QString PeriodoLineas(const QString& desde, const QString& hasta, const Regional& regional) {
    const QString inicio = QStringLiteral(" WHERE FECHA >= ") + Literal(desde);
    const std::optional<QDateTime> fin = regional.LeerFecha(hasta);
    if (!fin) return inicio + QStringLiteral(" and FECHA <= ") + Literal(hasta);
    const QDate siguiente = fin->date().addDays(1);
    if (siguiente.year() > 9999) return inicio;
    return inicio + QStringLiteral(" and FECHA < ") + Literal(siguiente.toString(QStringLiteral("dd/MM/yyyy")));
}

// How many task lines of the phase belong to vouchers already settled in the
// phase's column (they are left as they were settled).
QString SentenciaLiquidadas(const QString& periodo, const QString& filtroUnidad, const QString& columnaLiquidacion) {
    return QStringLiteral("SELECT COUNT(*) AS LINEAS") + kDesdeLineas + periodo + filtroUnidad +
           QStringLiteral(" AND a.") + columnaLiquidacion + QStringLiteral(" <> 0");
}

QString SentenciaLineas(const QString& periodo, const QString& filtroUnidad) {
    return QStringLiteral(
               "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "
               "dbo.V_TA_Tareas.ComisionPorc, dbo.V_TA_Tareas.ComisionImporte,") +
           QStringLiteral(" b.Cantidad,") +
           QStringLiteral(" dbo.V_TA_Tareas.ComisionPorcDest , dbo.V_TA_Tareas.ComisionImporteDest, dbo.V_TA_Tareas.PorUd ") +
           kDesdeLineas + periodo + filtroUnidad;
}

struct Fase {
    QString sentencia;
    QString liquidadas;  // counts the lines left alone
    QString porcentaje, importe;  // the task kind's columns of this phase
    QString columna;              // the task line's column written
    QString liquidacion;          // the voucher's settlement column of this phase
};

enum class FinFase { Siguiente, Detenida, Abortada };

class Recalculo {
public:
    Recalculo(ModGlobal& g, const std::function<void(const QString&)>& estado) : g_(g), estado_(estado) {}

    FinFase Ejecutar(const Fase& f, qint64* lineas);
    // Adds the phase's lines left alone to *liquidadas.
    FinFase Contar(const Fase& f, qint64* liquidadas);
    // Opens the statement under the error dialog (Retry opens it again);
    // how the phase ends when it was not opened (Ignore: the next phase,
    // Abort: the recalculation), nullopt when it is open.
    std::optional<FinFase> Abrir(const QString& sql, Recordset& rs);

private:
    void Estado(const QString& texto) {
        if (estado_) estado_(texto);
    }
    // The refused update's message; the run ends.
    FinFase Detener(const ErrorAdo& e);
    // Writes the lines read since the last transaction in one transaction:
    // one statement prepared once with the values bound on SQLite, many lines
    // per statement on PostgreSQL. When a line is refused, the lines before
    // it are committed and *error gets the refusal, as if every line had been
    // written on its own. Announces the written lines that asked for it.
    bool Escribir(const Fase& f, qint64* lineas, ErrorAdo* error);
    // Inside the write transaction: leaves out of lote_ the lines whose
    // voucher another workstation settled since they were read. The batch's
    // vouchers are read again under a lock (PostgreSQL: FOR SHARE, which
    // waits for a stamping in progress and sees one committed; SQLite: the
    // transaction already holds the write lock), so none can be settled
    // between this check and the commit. False when the read failed.
    bool QuitarLiquidadas(const Fase& f);

    ModGlobal& g_;
    const std::function<void(const QString&)>& estado_;
    std::vector<ValorPorClave> lote_;                  // lines read, not yet written
    std::vector<std::pair<size_t, qint64>> avisos_;    // (position in lote_, id) to announce once written
};

FinFase Recalculo::Detener(const ErrorAdo& e) {
    g_.operador().Mensaje(QStringLiteral("ATENCION"), e.Description + QLatin1Char('\n') + kNoSePuede,
                          IconoMensaje::Critico, BotonesMensaje::Aceptar);
    Estado(QStringLiteral(" "));
    g_.Formularios().CursorEspera(0);
    return FinFase::Detenida;
}

bool Recalculo::Escribir(const Fase& f, qint64* lineas, ErrorAdo* error) {
    Conexion* c = g_.Datos().Conexion();
    const auto vaciar = [this] {
        lote_.clear();
        avisos_.clear();
    };
    if (lote_.empty()) return true;
    c->Errors().Clear();
    if (!c->BeginTrans(true)) {
        *error = c->Errors().Item(0);
        vaciar();
        return false;
    }
    if (!QuitarLiquidadas(f)) {
        *error = c->Errors().Item(0);
        c->RollbackTrans();
        vaciar();
        return false;
    }
    qint64 escritas = 0;
    const bool ok = c->ActualizarPorClave(QStringLiteral("v_mv_cptetareas"), f.columna, QStringLiteral("id"), lote_,
                                          &escritas);
    if (!ok) {
        *error = c->Errors().Item(0);
        // The lines before the refused one are kept. An engine that dropped
        // the whole transaction with the refusal gets them written again.
        const Errores guardados = c->Errors();
        bool conservadas = escritas == 0;
        if (!conservadas && c->motor().EnTransaccion()) {
            conservadas = c->CommitTrans();
        } else if (!conservadas) {
            c->RollbackTrans();
            std::vector<ValorPorClave> aceptadas(lote_.begin(), lote_.begin() + escritas);
            qint64 otra = 0;
            conservadas = c->BeginTrans(true) &&
                          c->ActualizarPorClave(QStringLiteral("v_mv_cptetareas"), f.columna, QStringLiteral("id"),
                                                aceptadas, &otra) &&
                          c->CommitTrans();
        }
        if (!conservadas || escritas == 0) c->RollbackTrans();
        c->Errors() = guardados;
        if (!conservadas) escritas = 0;
    } else if (!c->CommitTrans()) {
        *error = c->Errors().Item(0);
        c->RollbackTrans();
        vaciar();
        return false;
    }
    *lineas += escritas;
    for (const auto& [posicion, id] : avisos_) {
        if (static_cast<qint64>(posicion) >= escritas) break;
        Estado(QString::number(id) + QStringLiteral(" ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... "));
    }
    vaciar();
    return ok;
}

bool Recalculo::QuitarLiquidadas(const Fase& f) {
    if (lote_.empty()) return true;
    QStringList ids;
    ids.reserve(static_cast<qsizetype>(lote_.size()));
    for (const ValorPorClave& v : lote_) ids << QString::number(v.clave);
    Conexion* c = g_.Datos().Conexion();
    const bool postgres = c->motor().Dialecto() == dialecto::Motor::Postgres;
    const QString sql = QStringLiteral("SELECT l.ID, a.%1 AS LIQUIDACION FROM V_MV_CPTETAREAS l INNER JOIN V_MV_CPTE a ON "
                                       "a.TC = l.TC AND a.IDCOMPROBANTE = l.IDCOMPROBANTE WHERE l.ID IN (%2)")
                            .arg(f.liquidacion, ids.join(QLatin1Char(','))) +
                        (postgres ? QStringLiteral(" FOR SHARE OF a") : QString());
    Recordset rs;
    if (!g_.Datos().AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) return false;
    QSet<qint64> liquidadas;
    for (; !rs.Eof(); rs.MoveNext())
        if (!rs[1].EsNulo() && rs[1].ComoEntero() != 0) liquidadas.insert(rs[0].ComoEntero());
    g_.Datos().CerrarRecordset(rs);
    if (liquidadas.isEmpty()) return true;
    std::vector<ValorPorClave> quedan;
    quedan.reserve(lote_.size());
    QHash<qint64, size_t> posicion;
    for (const ValorPorClave& v : lote_) {
        if (liquidadas.contains(v.clave)) continue;
        posicion.insert(v.clave, quedan.size());
        quedan.push_back(v);
    }
    std::vector<std::pair<size_t, qint64>> avisos;
    for (const auto& [p, id] : avisos_)
        if (const auto it = posicion.constFind(id); it != posicion.constEnd()) avisos.emplace_back(*it, id);
    lote_ = std::move(quedan);
    avisos_ = std::move(avisos);
    return true;
}

std::optional<FinFase> Recalculo::Abrir(const QString& sql, Recordset& rs) {
    DataAccess& da = g_.Datos();
    while (!da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        Estado(QStringLiteral(" "));
        g_.Formularios().CursorEspera(0);
        ErrorPrograma error = ErrorPrograma::DeAdo(da.UltimoError());
        error.origen = kRutina;
        const int respuesta = g_.Formularios().MostrarError(error);
        if (respuesta == Respuesta::Abortar) return FinFase::Abortada;
        g_.Formularios().CursorEspera(1);
        if (respuesta == Respuesta::Ignorar) return FinFase::Siguiente;
    }
    return std::nullopt;
}

FinFase Recalculo::Contar(const Fase& f, qint64* liquidadas) {
    DataAccess& da = g_.Datos();
    Recordset rs;
    if (const std::optional<FinFase> fin = Abrir(f.liquidadas, rs)) return *fin;
    if (!rs.Eof()) *liquidadas += rs[0].ComoEntero();
    da.CerrarRecordset(rs);
    return FinFase::Siguiente;
}

FinFase Recalculo::Ejecutar(const Fase& f, qint64* lineas) {
    DataAccess& da = g_.Datos();
    Recordset rs;
    // Read once, forward: the lines may come from the engine as they are
    // read (the first write holds the rest; see Recordset).
    rs.SetCursorLocation(ado::adUseServer);
    if (const std::optional<FinFase> fin = Abrir(f.sentencia, rs)) return *fin;

    // The columns are found once, not once per line.
    const auto indice = [&rs](const QString& nombre) { return rs.Fields(nombre) ? rs.Fields(nombre)->Indice() : -1; };
    const int porcentaje = indice(f.porcentaje);
    const int importe = indice(f.importe);
    const int valorHora = indice(QStringLiteral("valorhora_s_iva"));
    const int porUd = indice(QStringLiteral("PorUd"));
    const int cantidad = indice(QStringLiteral("Cantidad"));
    const int columnaId = indice(QStringLiteral("ID"));
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimoAviso = 0;
    lote_.clear();
    avisos_.clear();
    lote_.reserve(kLineasPorTransaccion);
    ErrorAdo error;
    for (qint64 i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
        const Importe comision = ComisionLinea(rs[porcentaje], rs[importe], rs[valorHora], rs[porUd], rs[cantidad]);
        const qint64 id = rs[columnaId].ComoEntero();
        const bool aviso = i % kLineasPorAviso == 0 || reloj.elapsed() - ultimoAviso >= kMilisegundosPorAviso;
        if (aviso) {
            g_.ProcesarEventos();
            avisos_.emplace_back(lote_.size(), id);
            ultimoAviso = reloj.elapsed();
        }
        lote_.push_back(ValorPorClave{Valor(comision), id});
        if (static_cast<int>(lote_.size()) >= kLineasPorTransaccion && !Escribir(f, lineas, &error))
            return Detener(error);
    }
    if (rs.LecturaFallida()) {
        // The engine stopped giving lines: the ones read are written, as
        // when a write is refused, and the run stops with the reason.
        const ErrorAdo leido = da.Conexion()->Errors().Item(0);
        if (!Escribir(f, lineas, &error)) return Detener(error);
        return Detener(leido);
    }
    if (!Escribir(f, lineas, &error)) return Detener(error);
    return FinFase::Siguiente;
}

}  // namespace

ResultadoRecalculo RecalcularComisiones(ModGlobal& g, const EntradaRecalculo& e,
                                        const std::function<void(const QString&)>& estado) {
    ResultadoRecalculo r;
    if (e.liquidacionExistente) {
        g.operador().Mensaje(QStringLiteral("Aviso al operador"),
                             QStringLiteral("No se puede recalcular las comisiones ya liquidadas"),
                             IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        r.estado = ResultadoRecalculo::Estado::Rechazado;
        return r;
    }
    g.Formularios().CursorEspera(1);
    // The period the listing covers: an empty date means the same here as
    // there, from 01/01/2000 up to the server's date.
    r.fechaDesde = FechaDesdeOPorDefecto(e.fechaDesde);
    r.fechaHasta = FechaHastaOPorDefecto(g, e.fechaHasta);
    r.unidadNegocio = FormKit::RellenarCeros(e.unidad.trimmed(), 4);
    if (r.unidadNegocio.isEmpty()) {
        g.operador().Mensaje(QStringLiteral("Aviso al Usuario"),
                             QStringLiteral("Debe Informar el código de Unidad de Negocio"), IconoMensaje::Informacion,
                             BotonesMensaje::Aceptar);
        g.Formularios().CursorEspera(0);
        r.estado = ResultadoRecalculo::Estado::SinUnidad;
        return r;
    }

    // A settled voucher keeps the commissions it was settled with: each
    // phase leaves alone the lines of vouchers that carry a settlement in
    // its own column (annulling one sets it back to 0 and frees them).
    const QString unidad = Literal(r.unidadNegocio);
    const QString orden = QStringLiteral(" order by a.Fecha, a.tc, a.idcomprobante ");
    const QString filtroOrigen = QStringLiteral(" AND UNEGOCIO = ") + unidad;
    const QString filtroDestino = QStringLiteral(" AND (UNEGOCIO <> ") + unidad +
                                  QStringLiteral(" and UNEGOCIO_DESTINO = ") + unidad + QStringLiteral(")");
    const QString libreOrigen = QStringLiteral(" AND (a.RETGAN_NRO = 0 OR a.RETGAN_NRO IS NULL)");
    const QString libreDestino = QStringLiteral(" AND (a.RETGAN_NRO_DEST = 0 OR a.RETGAN_NRO_DEST IS NULL)");
    const QString periodo = PeriodoLineas(r.fechaDesde, r.fechaHasta, g.RegionalUsuario());
    const Fase origen{SentenciaLineas(periodo, filtroOrigen + libreOrigen + orden),
                      SentenciaLiquidadas(periodo, filtroOrigen, QStringLiteral("RETGAN_NRO")),
                      QStringLiteral("ComisionPorc"), QStringLiteral("ComisionImporte"), QStringLiteral("ComOrig"),
                      QStringLiteral("RETGAN_NRO")};
    const Fase destino{SentenciaLineas(periodo, filtroDestino + libreDestino + orden),
                       SentenciaLiquidadas(periodo, filtroDestino, QStringLiteral("RETGAN_NRO_DEST")),
                       QStringLiteral("Comisionporcdest"), QStringLiteral("ComisionImportedest"),
                       QStringLiteral("ComDest"), QStringLiteral("RETGAN_NRO_DEST")};

    Recalculo recalculo(g, estado);
    for (const auto& [fase, lineas] : {std::pair{&origen, &r.lineasOrigen}, std::pair{&destino, &r.lineasDestino}}) {
        switch (recalculo.Contar(*fase, &r.lineasLiquidadas)) {
            case FinFase::Siguiente: break;
            case FinFase::Detenida: r.estado = ResultadoRecalculo::Estado::ErrorBase; return r;
            case FinFase::Abortada: r.estado = ResultadoRecalculo::Estado::Abortado; return r;
        }
        switch (recalculo.Ejecutar(*fase, lineas)) {
            case FinFase::Siguiente: break;
            case FinFase::Detenida: r.estado = ResultadoRecalculo::Estado::ErrorBase; return r;
            case FinFase::Abortada: r.estado = ResultadoRecalculo::Estado::Abortado; return r;
        }
    }
    if (estado) estado(QStringLiteral(" "));
    g.Formularios().CursorEspera(0);
    r.estado = ResultadoRecalculo::Estado::Completo;
    return r;
}

}  // namespace corvan
