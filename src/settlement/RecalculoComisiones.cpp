#include "RecalculoComisiones.h"

#include "ComisionAgencia.h"
#include "OperacionesLiquidacion.h"
#include "TiposAdo.h"

#include <QElapsedTimer>

namespace corvan {

namespace {

const QString kRutina = QStringLiteral("RecalcularComisiones");
const QString kNoSePuede =
    QStringLiteral("NO SE PUEDE COMPLETAR EL PROCESO, SOLUCIONE EL PROBLEMA Y VUELVA A INTENTARLO");

QString Literal(const QString& texto) { return DataAccess::ValorSQL(Valor(texto), QStringLiteral("'")); }

QString SentenciaLineas(const QString& desde, const QString& hasta, const QString& filtroUnidad) {
    return QStringLiteral(
               "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "
               "dbo.V_TA_Tareas.ComisionPorc, dbo.V_TA_Tareas.ComisionImporte,") +
           QStringLiteral(" b.Cantidad,") +
           QStringLiteral(" dbo.V_TA_Tareas.ComisionPorcDest , dbo.V_TA_Tareas.ComisionImporteDest, dbo.V_TA_Tareas.PorUd ") +
           QStringLiteral(" FROM dbo.V_MV_Cpte a INNER JOIN ") +
           QStringLiteral(" dbo.V_MV_CpteTareas b ON a.TC = b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN ") +
           QStringLiteral(" dbo.V_TA_Tareas ON b.IDTAREA = dbo.V_TA_Tareas.IdTarea ") + QStringLiteral(" WHERE FECHA >= ") +
           Literal(desde) + QStringLiteral(" and FECHA <= ") + Literal(hasta) + filtroUnidad;
}

struct Fase {
    QString sentencia;
    QString porcentaje, importe;  // the task kind's columns of this phase
    QString columna;              // the task line's column written
};

enum class FinFase { Siguiente, Detenida, Abortada };

class Recalculo {
public:
    Recalculo(ModGlobal& g, const std::function<void(const QString&)>& estado) : g_(g), estado_(estado) {}

    FinFase Ejecutar(const Fase& f, qint64* lineas);

private:
    void Estado(const QString& texto) {
        if (estado_) estado_(texto);
    }
    // The refused update's message; the run ends.
    FinFase Detener(const ErrorAdo& e);
    bool Confirmar();
    // After a refused statement the engine may have dropped the whole
    // transaction (PostgreSQL does): roll it back and write again the lines
    // that were accepted before, so that they keep their values.
    void ConservarAceptadas();

    ModGlobal& g_;
    const std::function<void(const QString&)>& estado_;
    QStringList pendientes_;  // the updates of the open transaction
};

FinFase Recalculo::Detener(const ErrorAdo& e) {
    g_.operador().Mensaje(QStringLiteral("ATENCION"), e.Description + QLatin1Char('\n') + kNoSePuede,
                          IconoMensaje::Critico, BotonesMensaje::Aceptar);
    Estado(QStringLiteral(" "));
    g_.Formularios().CursorEspera(0);
    return FinFase::Detenida;
}

bool Recalculo::Confirmar() {
    Conexion* c = g_.Datos().Conexion();
    if (c->CommitTrans()) {
        pendientes_.clear();
        return true;
    }
    return false;
}

void Recalculo::ConservarAceptadas() {
    Conexion* c = g_.Datos().Conexion();
    const Errores guardados = c->Errors();
    c->RollbackTrans();
    if (!pendientes_.isEmpty() && c->BeginTrans(true)) {
        bool ok = true;
        for (const QString& s : pendientes_)
            if (!(ok = c->Ejecutar(s))) break;
        if (!ok || !c->CommitTrans()) c->RollbackTrans();
    }
    pendientes_.clear();
    c->Errors() = guardados;
}

FinFase Recalculo::Ejecutar(const Fase& f, qint64* lineas) {
    DataAccess& da = g_.Datos();
    Conexion* c = da.Conexion();
    Recordset rs;
    while (!da.AbrirConsulta(f.sentencia, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        Estado(QStringLiteral(" "));
        g_.Formularios().CursorEspera(0);
        ErrorPrograma error = ErrorPrograma::DeAdo(da.UltimoError());
        error.origen = kRutina;
        const int respuesta = g_.Formularios().MostrarError(error);
        if (respuesta == Respuesta::Abortar) return FinFase::Abortada;
        g_.Formularios().CursorEspera(1);
        if (respuesta == Respuesta::Ignorar) return FinFase::Siguiente;
    }

    const QString prefijo = QStringLiteral("update v_mv_cptetareas set ") + f.columna + QStringLiteral(" = ");
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimoAviso = 0;
    bool enTransaccion = false;
    for (qint64 i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
        const Importe comision = ComisionLinea(rs[f.porcentaje], rs[f.importe], rs[QStringLiteral("valorhora_s_iva")],
                                               rs[QStringLiteral("PorUd")], rs[QStringLiteral("Cantidad")]);
        const qint64 id = rs[QStringLiteral("ID")].ComoEntero();
        const bool aviso = i % kLineasPorAviso == 0 || reloj.elapsed() - ultimoAviso >= kMilisegundosPorAviso;
        if (aviso) g_.ProcesarEventos();

        if (!enTransaccion) {
            c->Errors().Clear();
            if (!c->BeginTrans(true)) return Detener(c->Errors().Item(0));
            enTransaccion = true;
        }
        const QString sentencia = prefijo + DataAccess::ValorSQL(Valor(comision), QStringLiteral("@")) +
                                  QStringLiteral(" where id = ") + QString::number(id);
        if (!c->Ejecutar(sentencia)) {
            const ErrorAdo error = c->Errors().Item(0);
            ConservarAceptadas();
            return Detener(error);
        }
        pendientes_ << sentencia;
        ++*lineas;
        if (aviso) {
            Estado(QString::number(id) + QStringLiteral(" ACTUALIZANDO COMISIONES... ESPERE POR FAVOR... "));
            ultimoAviso = reloj.elapsed();
        }
        if (pendientes_.size() >= kLineasPorTransaccion) {
            const qint64 lote = pendientes_.size();
            if (!Confirmar()) {
                const ErrorAdo error = c->Errors().Item(0);
                c->RollbackTrans();
                pendientes_.clear();
                *lineas -= lote;
                return Detener(error);
            }
            enTransaccion = false;
        }
    }
    if (enTransaccion && !Confirmar()) {
        const ErrorAdo error = c->Errors().Item(0);
        *lineas -= pendientes_.size();
        c->RollbackTrans();
        pendientes_.clear();
        return Detener(error);
    }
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

    const QString unidad = Literal(r.unidadNegocio);
    const QString orden = QStringLiteral(" order by a.Fecha, a.tc, a.idcomprobante ");
    const Fase origen{
        SentenciaLineas(r.fechaDesde, r.fechaHasta, QStringLiteral(" AND UNEGOCIO = ") + unidad + orden),
        QStringLiteral("ComisionPorc"), QStringLiteral("ComisionImporte"), QStringLiteral("ComOrig")};
    const Fase destino{SentenciaLineas(r.fechaDesde, r.fechaHasta,
                                       QStringLiteral(" AND (UNEGOCIO <> ") + unidad +
                                           QStringLiteral(" and UNEGOCIO_DESTINO = ") + unidad + QStringLiteral(")") +
                                           orden),
                       QStringLiteral("Comisionporcdest"), QStringLiteral("ComisionImportedest"),
                       QStringLiteral("ComDest")};

    Recalculo recalculo(g, estado);
    for (const auto& [fase, lineas] : {std::pair{&origen, &r.lineasOrigen}, std::pair{&destino, &r.lineasDestino}}) {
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
