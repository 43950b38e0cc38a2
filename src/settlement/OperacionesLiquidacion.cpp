#include "OperacionesLiquidacion.h"

#include "ResultadoRetenido.h"
#include "TiposAdo.h"

namespace corvan {

namespace {

const QString kAvisoUsuario = QStringLiteral("Aviso al Usuario");
const QString kAvisoValidacion = QStringLiteral("Aviso al operador...");
const QString kSinUnidad = QStringLiteral("Debe Informar el código de Unidad de Negocio");

// SQL Server's number for a deadlock victim; the engines map serialization
// failures and deadlocks to it.
constexpr int kSerializacion = 1205;
constexpr int kClaveDuplicada = 2627;

QString Literal(const QString& texto) { return DataAccess::ValorSQL(Valor(texto), QStringLiteral("'")); }

// A number is in use while a voucher other than a payment voucher carries it,
// as the issuing unit's settlement or as the delivering unit's.
QString SentenciaUso(const QString& numero) {
    return QStringLiteral("SELECT TOP 1 RETGAN_NRO FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG') AND (RETGAN_NRO = ") +
           numero + QStringLiteral(" OR RETGAN_NRO_DEST = ") + numero + QLatin1Char(')');
}

// The first error the connection holds, or the instance's last one.
ErrorAdo PrimerError(DataAccess& da) {
    const Errores& errores = da.Conexion()->Errors();
    if (errores.Count() > 0) return errores.Item(0);
    ErrorAdo e = da.UltimoError();
    if (e.Description.isEmpty()) e.Description = QStringLiteral("La operación no se pudo completar.");
    return e;
}

// Gives up whatever the transaction holds; its own failure changes nothing
// (the engine has then already dropped the transaction).
void Deshacer(DataAccess& da) {
    Conexion* c = da.Conexion();
    if (c->NivelTransaccion() > 0 || (c->Abierta() && c->motor().EnTransaccion())) c->RollbackTrans();
}

// How a transactional step ended when it did not end well.
struct Fallo {
    enum class Clase { Ninguno, Informado, Lanzado } clase = Clase::Ninguno;
    ErrorAdo error;
    static Fallo Informado(const ErrorAdo& e) { return {Clase::Informado, e}; }
    static Fallo Lanzado(const ErrorAdo& e) { return {Clase::Lanzado, e}; }
};

// A statement the engine refused: the first error's description in an OK box.
void InformarRechazo(ModGlobal& g, const ErrorAdo& e) {
    g.operador().Mensaje(QString(), e.Description, IconoMensaje::Ninguno, BotonesMensaje::Aceptar);
}

// A failed read or transaction step: the error dialog. True when the operator
// asked to retry.
bool PreguntarReintento(ModGlobal& g, const ErrorAdo& e, const QString& rutina) {
    ErrorPrograma error = ErrorPrograma::DeAdo(e);
    error.origen = rutina;
    return g.Formularios().MostrarError(error) == Respuesta::Reintentar;
}

// Tells the operator about a settlement number that is not one; false when it is.
bool RechazarNumero(ModGlobal& g, const QString& numero) {
    const ProblemaNumero problema = RevisarNumero(numero);
    if (problema == ProblemaNumero::Ninguno) return false;
    g.operador().Mensaje(kAvisoValidacion, MensajeNumero(problema), IconoMensaje::Informacion,
                         BotonesMensaje::Aceptar);
    return true;
}

// Opens a read-only statement. A failure goes to the error dialog until the
// statement opens (true) or the operator gives up with Ignore or Abort
// (false).
bool AbrirConReintento(ModGlobal& g, const QString& sql, Recordset& rs, const QString& rutina) {
    DataAccess& da = g.Datos();
    for (;;) {
        if (da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) return true;
        if (!PreguntarReintento(g, da.UltimoError(), rutina)) return false;
    }
}

struct Grabacion {
    ResultadoGrabacion::Estado estado = ResultadoGrabacion::Estado::Error;
    qint64 comprobantes = 0;
    CifrasLiquidacion cifras;
    Fallo fallo;
    // The settlement row's INSERT broke a unique key (NumeroOcupado): which
    // one is checked afterwards, since only the number's means the number
    // is taken.
    std::optional<ErrorAdo> claveDuplicada;
};

// Whether a settlement row holds the number (read after a unique-key
// refusal of the settlement row, outside its transaction).
std::optional<bool> FilaConNumero(DataAccess& da, const QString& numero) {
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT LIQUIDACION FROM V_MV_CORVAN WHERE LIQUIDACION = ") + numero, rs,
                          nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly))
        return std::nullopt;
    const bool hay = !rs.Eof();
    da.CerrarRecordset(rs);
    return hay;
}

// Puts the settlement tables' row-id sequences past their rows on
// PostgreSQL (a database restored from a copy, or a server stopped at once,
// can leave one behind, and every INSERT then collides on the id). False
// where there is nothing to align, or it could not be done.
bool AlinearIdentidades(DataAccess& da) {
    if (da.Conexion()->motor().Dialecto() != dialecto::Motor::Postgres) return false;
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT tq_alinear_identidades() AS HECHO"), rs, nullptr,
                          ado::adOpenForwardOnly, ado::adLockReadOnly))
        return false;
    da.CerrarRecordset(rs);
    return true;
}

QString TextoDe(const Valor& v) { return v.EsNulo() ? QString() : v.ComoTexto(); }

// A date the operator typed, as the short form a date column takes; NULL when
// it is no date.
QString FechaSQL(ModGlobal& g, const QString& texto) {
    const std::optional<QDateTime> f = g.RegionalUsuario().LeerFecha(texto);
    return f ? Literal(g.RegionalUsuario().FechaCorta(f->date())) : QStringLiteral("NULL");
}

QString ImporteSQL(Importe v) { return v.Texto(); }

// One attempt at recording, all of it inside one transaction. The settlement
// row goes in before any voucher is stamped: LIQUIDACION is unique, so on
// PostgreSQL a second workstation recording the same number waits on that row
// and then fails with a duplicate key instead of stamping vouchers; on SQLite
// BEGIN IMMEDIATE already makes it wait, and the check below then sees the
// number in use. Without vouchers to stamp nothing is written at all. The
// vouchers are stamped by one statement with the listing's own selection, so
// each only while it is still unsettled: a workstation recording another
// number over the same vouchers at the same moment cannot take them over once
// the first one committed; with a fingerprint to check, a voucher lost that
// way (or one listed since) refuses the whole recording.
Grabacion IntentarGrabar(ModGlobal& g, const EntradaGrabacion& e, const QString& numero, const QString& unidad,
                         const QString& desde, const QString& hasta) {
    DataAccess& da = g.Datos();
    Conexion* c = da.Conexion();
    Grabacion r;
    const auto fallar = [&](Fallo::Clase clase) {
        r.fallo = {clase, PrimerError(da)};
        Deshacer(da);
        return r;
    };
    const auto terminar = [&](ResultadoGrabacion::Estado estado) {
        Deshacer(da);
        r.estado = estado;
        return r;
    };

    c->Errors().Clear();
    if (!c->BeginTrans(true)) return fallar(Fallo::Clase::Lanzado);

    Recordset rs;
    if (!da.AbrirConsulta(SentenciaUso(numero), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly))
        return fallar(Fallo::Clase::Lanzado);
    if (!rs.Eof()) return terminar(ResultadoGrabacion::Estado::NumeroOcupado);
    da.CerrarRecordset(rs);

    // A unit code is four characters at most (the vouchers' column): a
    // longer one has no vouchers, and its settlement row would not fit.
    if (FormKit::RellenarCeros(unidad, 4).size() > 4) return terminar(ResultadoGrabacion::Estado::SinComprobantes);

    const QString insercion = QStringLiteral("INSERT INTO V_MV_CORVAN (LIQUIDACION,FECHA,USUARIO,ANULADO,unegocio) VALUES (") +
                              numero + QLatin1Char(',') + Literal(g.RegionalUsuario().FechaCorta(g.Ahora().date())) +
                              QLatin1Char(',') + Literal(g.UsuarioLogeado) + QStringLiteral(",0,") +
                              Literal(FormKit::RellenarCeros(unidad, 4)) + QLatin1Char(')');
    if (!c->Ejecutar(insercion)) {
        if (c->Errors().Item(0).NativeError == kClaveDuplicada) {
            r.claveDuplicada = c->Errors().Item(0);
            return terminar(ResultadoGrabacion::Estado::NumeroOcupado);
        }
        return fallar(Fallo::Clase::Informado);
    }

    // Every voucher the listing shows now is stamped by one statement, with
    // the listing's own selection; it returns one row per voucher stamped.
    const qint64 listados = e.huella ? qint64(e.huella->claves.size()) : -1;
    if (e.avance) e.avance(0, std::max<qint64>(listados, 0));
    if (!da.AbrirConsulta(SentenciaSello(desde, hasta, unidad, numero), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly))
        return fallar(Fallo::Clase::Informado);
    const qint64 sellados = rs.RecordCount();
    da.CerrarRecordset(rs);
    if (e.avance) e.avance(sellados, sellados);
    if (sellados == 0)
        return terminar(listados > 0 ? ResultadoGrabacion::Estado::Cambiada
                                     : ResultadoGrabacion::Estado::SinComprobantes);
    if (listados >= 0 && sellados != listados) return terminar(ResultadoGrabacion::Estado::Cambiada);

    // The settlement as viewing it will list it, read again now that its
    // vouchers are stamped (and so locked by this transaction on
    // PostgreSQL, where an edit committed after the first read would
    // otherwise go unseen). These are the figures kept.
    ResultadoRetenido grabadas;
    if (!da.AbrirConsulta(SentenciaProcedimiento(desde, hasta, unidad, numero), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly))
        return fallar(Fallo::Clase::Lanzado);
    grabadas.Cargar(rs);
    da.CerrarRecordset(rs);
    const HuellaListado registrada = HuellaDe(grabadas, unidad, g.RegionalUsuario(), g.Formularios());
    if (e.huella && *e.huella != registrada) return terminar(ResultadoGrabacion::Estado::Cambiada);

    // Figures left under this number without a settlement row (the row was
    // deleted outside the program) belong to no settlement: the new ones
    // replace them.
    if (!c->Ejecutar(QStringLiteral("DELETE V_MV_CORVAN_CIFRAS WHERE LIQUIDACION =") + numero))
        return fallar(Fallo::Clase::Informado);
    const CifrasLiquidacion& k = registrada.cifras;
    const QString cifras =
        QStringLiteral("INSERT INTO V_MV_CORVAN_CIFRAS (LIQUIDACION,UNEGOCIO,FECHA_DESDE,FECHA_HASTA,COMPROBANTES,NETO,IVA,"
                       "TOTAL,CTA_CTE,PAGO_DEST,COBRADO,COMISION,A_RENDIR) VALUES (") +
        numero + QLatin1Char(',') + Literal(unidad) + QLatin1Char(',') + FechaSQL(g, desde) + QLatin1Char(',') +
        FechaSQL(g, hasta) + QLatin1Char(',') + QString::number(k.comprobantes) + QLatin1Char(',') +
        QStringList{ImporteSQL(k.neto), ImporteSQL(k.iva), ImporteSQL(k.total), ImporteSQL(k.cuentaCorriente),
                    ImporteSQL(k.pagoDestino), ImporteSQL(k.cobrado), ImporteSQL(k.comision), ImporteSQL(k.aRendir)}
            .join(QLatin1Char(',')) +
        QLatin1Char(')');
    if (!c->Ejecutar(cifras)) return fallar(Fallo::Clase::Informado);

    if (!c->CommitTrans()) {
        if (c->Errors().Item(0).NativeError == kClaveDuplicada)
            return terminar(ResultadoGrabacion::Estado::NumeroOcupado);
        return fallar(Fallo::Clase::Lanzado);
    }
    r.estado = ResultadoGrabacion::Estado::Grabada;
    r.comprobantes = sellados;
    r.cifras = k;
    return r;
}

// The statement that copies the settlement row and its figures into the
// annulment table, from what the transaction read; empty when the number has
// no settlement row.
std::optional<QString> CopiaAnulacion(ModGlobal& g, const QString& numero, bool* fallo) {
    DataAccess& da = g.Datos();
    Recordset rs;
    *fallo = false;
    if (!da.AbrirConsulta(QStringLiteral("SELECT c.FECHA, c.USUARIO, c.UNEGOCIO, f.FECHA_DESDE, f.FECHA_HASTA, "
                                         "f.COMPROBANTES, f.NETO, f.IVA, f.TOTAL, f.CTA_CTE, f.PAGO_DEST, f.COBRADO, "
                                         "f.COMISION, f.A_RENDIR FROM V_MV_CORVAN c LEFT JOIN V_MV_CORVAN_CIFRAS f ON "
                                         "f.LIQUIDACION = c.LIQUIDACION WHERE c.LIQUIDACION = ") +
                              numero,
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        *fallo = true;
        return std::nullopt;
    }
    if (rs.Eof()) {
        da.CerrarRecordset(rs);
        return std::nullopt;
    }
    const Regional& regional = g.RegionalUsuario();
    const auto fecha = [&](const char* columna) {
        const Valor& v = rs[QLatin1String(columna)];
        const QDateTime f = v.EsNulo() ? QDateTime() : v.ComoFechaHora();
        return f.isValid() ? Literal(regional.FechaCorta(f.date())) : QStringLiteral("NULL");
    };
    const auto numeroSQL = [&](const char* columna) {
        const Valor& v = rs[QLatin1String(columna)];
        return v.EsNulo() ? QStringLiteral("NULL") : ImporteSQL(v.ComoImporte());
    };
    const auto texto = [&](const char* columna) {
        const Valor& v = rs[QLatin1String(columna)];
        return v.EsNulo() ? QStringLiteral("NULL") : Literal(v.ComoTexto());
    };
    const QString sql =
        QStringLiteral("INSERT INTO V_MV_CORVAN_ANULADAS (LIQUIDACION,FECHA,USUARIO,UNEGOCIO,FECHA_DESDE,FECHA_HASTA,"
                       "COMPROBANTES,NETO,IVA,TOTAL,CTA_CTE,PAGO_DEST,COBRADO,COMISION,A_RENDIR,ANULADA_POR,ANULADA_EL) "
                       "VALUES (") +
        numero + QLatin1Char(',') +
        QStringList{fecha("FECHA"), texto("USUARIO"), texto("UNEGOCIO"), fecha("FECHA_DESDE"), fecha("FECHA_HASTA"),
                    numeroSQL("COMPROBANTES"), numeroSQL("NETO"), numeroSQL("IVA"), numeroSQL("TOTAL"),
                    numeroSQL("CTA_CTE"), numeroSQL("PAGO_DEST"), numeroSQL("COBRADO"), numeroSQL("COMISION"),
                    numeroSQL("A_RENDIR"), Literal(g.UsuarioLogeado),
                    Literal(regional.FormatearFecha(g.Ahora(), QStringLiteral("dd/mm/yyyy hh:mm:ss")))}
            .join(QLatin1Char(',')) +
        QLatin1Char(')');
    da.CerrarRecordset(rs);
    return sql;
}

}  // namespace

ProblemaNumero RevisarNumero(const QString& numero) {
    const QString t = numero.trimmed();
    if (t.isEmpty()) return ProblemaNumero::Vacio;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return ProblemaNumero::NoNumerico;
    int primero = 0;
    while (primero < t.size() - 1 && t.at(primero) == QLatin1Char('0')) ++primero;
    const QStringView cifras = QStringView(t).mid(primero);
    if (cifras.size() > 10 || cifras.toLongLong() > kLiquidacionMaxima) return ProblemaNumero::FueraDeRango;
    return ProblemaNumero::Ninguno;
}

QString MensajeNumero(ProblemaNumero problema) {
    switch (problema) {
        case ProblemaNumero::Vacio: return QStringLiteral("Debe ingresar un número de Liquidación.");
        case ProblemaNumero::NoNumerico: return QStringLiteral("Debe ingresar un valor numérico.");
        case ProblemaNumero::FueraDeRango:
            return QStringLiteral("El número de liquidación no puede ser mayor que %1.").arg(kLiquidacionMaxima);
        case ProblemaNumero::Ninguno: break;
    }
    return {};
}

bool NumeroLiquidacionValido(const QString& numero) { return RevisarNumero(numero) == ProblemaNumero::Ninguno; }

QString NumeroNormalizado(const QString& numero) { return QString::number(numero.trimmed().toLongLong()); }

QString UltimaLiquidacion(ModGlobal& g) {
    const QString sql = QStringLiteral(
        "SELECT max(ultimo) as ultimo FROM ("
        "SELECT max( RETGAN_NRO) as ultimo FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG') "
        "UNION ALL SELECT max(RETGAN_NRO_DEST) FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG') "
        "UNION ALL SELECT max(LIQUIDACION) FROM V_MV_CORVAN) u");
    Recordset rs;
    if (!AbrirConReintento(g, sql, rs, QStringLiteral("UltimaLiquidacion"))) return {};
    QString ultimo = QStringLiteral("0");
    if (!rs.Eof()) {
        const Importe valor = g.Formularios().ValorNumerico(FormKit::NoNulo(rs[QStringLiteral("Ultimo")]));
        ultimo = g.RegionalUsuario().NumeroSimple(valor);
    }
    g.Datos().CerrarRecordset(rs);
    return ultimo;
}

QString ProximaLiquidacion(ModGlobal& g) {
    const QString ultima = UltimaLiquidacion(g);
    if (ultima.isEmpty()) return {};
    const qint64 siguiente = g.Formularios().ValorNumerico(ultima).ParteEntera() + 1;
    if (siguiente > kLiquidacionMaxima) return {};
    return QString::number(siguiente);
}

std::optional<bool> NumeroEnUso(ModGlobal& g, const QString& numero) {
    if (!NumeroLiquidacionValido(numero)) return std::nullopt;
    Recordset rs;
    if (!AbrirConReintento(g, SentenciaUso(NumeroNormalizado(numero)), rs, QStringLiteral("NumeroEnUso")))
        return std::nullopt;
    const bool enUso = !rs.Eof();
    g.Datos().CerrarRecordset(rs);
    return enUso;
}

std::optional<bool> UnidadExiste(ModGlobal& g, const QString& unidad4) {
    Recordset rs;
    if (!AbrirConReintento(g, QStringLiteral("SELECT TOP 1 CODIGO FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ") +
                                  Literal(unidad4),
                              rs, QStringLiteral("UnidadExiste")))
        return std::nullopt;
    const bool existe = !rs.Eof();
    g.Datos().CerrarRecordset(rs);
    return existe;
}

QString SentenciaSello(const QString& desde, const QString& hasta, const QString& unidad4, const QString& numero) {
    return QStringLiteral("exec TQ_SELLAR_LIQUIDACION ") + Literal(desde) + QLatin1Char(',') + Literal(hasta) +
           QLatin1Char(',') + Literal(unidad4) + QLatin1Char(',') + Literal(numero);
}

QString SentenciaProcedimiento(const QString& desde, const QString& hasta, const QString& unidad4,
                               const QString& liquidacion) {
    return QStringLiteral("exec TQ_TAREAS_ENCOMIENDAS ") + Literal(desde) + QLatin1Char(',') + Literal(hasta) +
           QLatin1Char(',') + Literal(unidad4) + QLatin1Char(',') + Literal(liquidacion);
}

QString FechaDesdeOPorDefecto(const QString& fechaDesde) {
    const QString t = fechaDesde.trimmed();
    return t.isEmpty() ? QStringLiteral("01/01/2000") : t;
}

QString FechaHastaOPorDefecto(ModGlobal& g, const QString& fechaHasta) {
    const QString t = fechaHasta.trimmed();
    return t.isEmpty() ? g.RegionalUsuario().FormatearFecha(g.FechaServidor(), ModGlobal::FormatoFecha) : t;
}

std::optional<DatosLiquidacion> LeerLiquidacion(ModGlobal& g, const QString& numero) {
    if (!NumeroLiquidacionValido(numero)) return std::nullopt;
    DataAccess& da = g.Datos();
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT * FROM v_mv_corvan WHERE liquidacion = ") + NumeroNormalizado(numero), rs,
                          nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly))
        return std::nullopt;
    std::optional<DatosLiquidacion> r;
    if (!rs.Eof())
        r = DatosLiquidacion{FormKit::NoNulo(rs[QStringLiteral("fecha")]), FormKit::NoNulo(rs[QStringLiteral("Usuario")]),
                             FormKit::NoNulo(rs[QStringLiteral("UNegocio")]), QString(), QString()};
    da.CerrarRecordset(rs);
    if (!r) return r;
    // The period the settlement covers, as its vouchers show it (the
    // settlement's row keeps no period of its own).
    const QString n = NumeroNormalizado(numero);
    if (da.AbrirConsulta(QStringLiteral("SELECT MIN(FECHA) AS DESDE, MAX(FECHA) AS HASTA FROM V_MV_CPTE WHERE "
                                        "(TC <> 'OPG' AND TC <> 'PG') AND (RETGAN_NRO = ") +
                             n + QStringLiteral(" OR RETGAN_NRO_DEST = ") + n + QLatin1Char(')'),
                         rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        if (!rs.Eof()) {
            const QDateTime desde = rs[QStringLiteral("DESDE")].ComoFechaHora();
            const QDateTime hasta = rs[QStringLiteral("HASTA")].ComoFechaHora();
            if (desde.isValid()) r->desde = g.RegionalUsuario().FechaCorta(desde.date());
            if (hasta.isValid()) r->hasta = g.RegionalUsuario().FechaCorta(hasta.date());
        }
        da.CerrarRecordset(rs);
    }
    return r;
}

ResultadoGrabacion GrabarLiquidacion(ModGlobal& g, const EntradaGrabacion& e) {
    ResultadoGrabacion r;
    const QString desde = FechaDesdeOPorDefecto(e.fechaDesde);
    const QString hasta = FechaHastaOPorDefecto(g, e.fechaHasta);
    const QString unidad = FormKit::RellenarCeros(e.unidad.trimmed(), 4);
    if (unidad.isEmpty()) {
        g.operador().Mensaje(kAvisoUsuario, kSinUnidad, IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        r.estado = ResultadoGrabacion::Estado::SinUnidad;
        return r;
    }
    if (RechazarNumero(g, e.numero)) return r;
    const QString numero = NumeroNormalizado(e.numero);

    bool reintentoSerializacion = true;
    bool identidadesAlineadas = false;
    for (;;) {
        Grabacion intento = IntentarGrabar(g, e, numero, unidad, desde, hasta);
        if (intento.claveDuplicada) {
            // Only the number's key means the number is taken. Another key
            // (the row id, its sequence left behind the rows) is aligned and
            // the recording tried once more; after that it is an error.
            const std::optional<bool> conNumero = FilaConNumero(g.Datos(), numero);
            if (conNumero && !*conNumero) {
                if (!identidadesAlineadas && AlinearIdentidades(g.Datos())) {
                    identidadesAlineadas = true;
                    continue;
                }
                intento.fallo = Fallo::Informado(*intento.claveDuplicada);
            }
        }
        const Fallo& f = intento.fallo;
        if (f.clase == Fallo::Clase::Ninguno) {
            r.estado = intento.estado;
            r.comprobantes = intento.comprobantes;
            r.cifras = intento.cifras;
            break;
        }
        if (f.error.NativeError == kSerializacion && reintentoSerializacion) {
            reintentoSerializacion = false;
            continue;
        }
        if (f.clase == Fallo::Clase::Lanzado && PreguntarReintento(g, f.error, QStringLiteral("GrabarLiquidacion")))
            continue;
        if (f.clase == Fallo::Clase::Informado) InformarRechazo(g, f.error);
        r.estado = ResultadoGrabacion::Estado::Error;
        return r;
    }

    if (r.estado == ResultadoGrabacion::Estado::Cambiada)
        g.operador().Mensaje(kAvisoUsuario, kMensajeComprobantesCambiaron, IconoMensaje::Informacion,
                             BotonesMensaje::Aceptar);
    if (r.estado == ResultadoGrabacion::Estado::NumeroOcupado) {
        r.numeroPropuesto = ProximaLiquidacion(g);
        g.operador().Mensaje(kAvisoUsuario,
                             QStringLiteral("El número de liquidación %1 ya fue utilizado por otra estación. "
                                            "Se propone el número %2.")
                                 .arg(numero, r.numeroPropuesto),
                             IconoMensaje::Informacion, BotonesMensaje::Aceptar);
    }
    return r;
}

// The vouchers an annulment frees (the types it sets back to 0).
const QString kSentenciaCuentaAnulables = QStringLiteral(
    "SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE (RETGAN_NRO = %1 OR RETGAN_NRO_DEST = %1) "
    "AND (TC = 'RM' OR TC = 'FC' OR TC ='TK' OR TC = 'TKFC' OR TC = 'GF' OR TC = 'FP')");

bool AnularLiquidacion(ModGlobal& g, const QString& numeroCampo, qint64* liberados) {
    if (RechazarNumero(g, numeroCampo)) return false;
    const QString numero = NumeroNormalizado(numeroCampo);
    DataAccess& da = g.Datos();
    Conexion* c = da.Conexion();
    const QStringList sentencias{
        QStringLiteral("DELETE V_MV_CORVAN_CIFRAS WHERE LIQUIDACION =") + numero,
        QStringLiteral("DELETE V_MV_CORVAN WHERE LIQUIDACION =") + numero,
        QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO = 0 WHERE RETGAN_NRO =") + numero +
            QStringLiteral(" AND (TC = 'RM' OR TC = 'FC' OR TC ='TK' OR TC = 'TKFC' OR TC = 'GF' OR TC = 'FP') "),
        QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO_DEST = 0 WHERE RETGAN_NRO_DEST =") + numero +
            QStringLiteral(" AND (TC = 'RM' OR TC = 'FC' OR TC ='TK' OR TC = 'TKFC' OR TC = 'GF' OR TC = 'FP') ")};

    bool reintentoSerializacion = true;
    for (;;) {
        Fallo f;
        c->Errors().Clear();
        if (!c->BeginTrans(true)) {
            f = Fallo::Lanzado(PrimerError(da));
        } else if (!c->Ejecutar(QStringLiteral("UPDATE V_MV_CORVAN SET ANULADO = ANULADO WHERE LIQUIDACION =") +
                                numero)) {
            // The settlement row is locked first: a second workstation
            // annulling the same number waits here and then finds it gone,
            // instead of copying it into the annulments a second time.
            f = Fallo::Informado(PrimerError(da));
        } else {
            // The copy is made from what this transaction reads, so that it
            // is the row that is deleted next.
            bool lecturaFallida = false;
            const std::optional<QString> copia = CopiaAnulacion(g, numero, &lecturaFallida);
            if (lecturaFallida) f = Fallo::Lanzado(PrimerError(da));
            QStringList todas = sentencias;
            if (copia) todas.prepend(*copia);
            // The vouchers that carry the number in either column, counted
            // once each before they are freed.
            qint64 contados = 0;
            if (f.clase == Fallo::Clase::Ninguno) {
                Recordset rs;
                if (!da.AbrirConsulta(kSentenciaCuentaAnulables.arg(numero), rs, nullptr, ado::adOpenForwardOnly,
                                      ado::adLockReadOnly)) {
                    f = Fallo::Lanzado(PrimerError(da));
                } else {
                    if (!rs.Eof()) contados = rs[0].ComoEntero();
                    da.CerrarRecordset(rs);
                }
            }
            for (const QString& s : todas) {
                if (f.clase != Fallo::Clase::Ninguno) break;
                if (!c->Ejecutar(s)) f = Fallo::Informado(PrimerError(da));
            }
            if (liberados) *liberados = contados;
            if (f.clase == Fallo::Clase::Ninguno && !c->CommitTrans()) f = Fallo::Lanzado(PrimerError(da));
        }
        if (f.clase == Fallo::Clase::Ninguno) return true;
        Deshacer(da);
        if (f.error.NativeError == kSerializacion && reintentoSerializacion) {
            reintentoSerializacion = false;
            continue;
        }
        if (f.clase == Fallo::Clase::Lanzado && PreguntarReintento(g, f.error, QStringLiteral("AnularLiquidacion")))
            continue;
        if (f.clase == Fallo::Clase::Informado) InformarRechazo(g, f.error);
        return false;
    }
}

std::optional<CifrasGrabadas> LeerCifras(ModGlobal& g, const QString& numero) {
    if (!NumeroLiquidacionValido(numero)) return std::nullopt;
    DataAccess& da = g.Datos();
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT * FROM V_MV_CORVAN_CIFRAS WHERE LIQUIDACION = ") + NumeroNormalizado(numero),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly))
        return std::nullopt;
    std::optional<CifrasGrabadas> r;
    if (!rs.Eof()) {
        const auto importe = [&](const char* columna) { return rs[QLatin1String(columna)].ComoImporte(); };
        const auto fecha = [&](const char* columna) {
            const Valor& v = rs[QLatin1String(columna)];
            const QDateTime f = v.EsNulo() ? QDateTime() : v.ComoFechaHora();
            return f.isValid() ? g.RegionalUsuario().FechaCorta(f.date()) : QString();
        };
        CifrasGrabadas c;
        c.cifras.comprobantes = rs[QStringLiteral("COMPROBANTES")].ComoEntero();
        c.cifras.neto = importe("NETO");
        c.cifras.iva = importe("IVA");
        c.cifras.total = importe("TOTAL");
        c.cifras.cuentaCorriente = importe("CTA_CTE");
        c.cifras.pagoDestino = importe("PAGO_DEST");
        c.cifras.cobrado = importe("COBRADO");
        c.cifras.comision = importe("COMISION");
        c.cifras.aRendir = importe("A_RENDIR");
        c.unegocio = FormKit::NoNulo(rs[QStringLiteral("UNEGOCIO")]);
        c.desde = fecha("FECHA_DESDE");
        c.hasta = fecha("FECHA_HASTA");
        r = c;
    }
    da.CerrarRecordset(rs);
    return r;
}

std::optional<DatosAnulacion> LeerAnulacion(ModGlobal& g, const QString& numero) {
    if (!NumeroLiquidacionValido(numero)) return std::nullopt;
    DataAccess& da = g.Datos();
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT TOP 1 ANULADA_EL, ANULADA_POR FROM V_MV_CORVAN_ANULADAS WHERE "
                                         "LIQUIDACION = ") +
                              NumeroNormalizado(numero) + QStringLiteral(" ORDER BY ID DESC"),
                          rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly))
        return std::nullopt;
    std::optional<DatosAnulacion> r;
    if (!rs.Eof()) {
        const QDateTime el = rs[QStringLiteral("ANULADA_EL")].ComoFechaHora();
        r = DatosAnulacion{g.RegionalUsuario().FormatearFecha(el, QStringLiteral("dd/mm/yyyy hh:mm")),
                           FormKit::NoNulo(rs[QStringLiteral("ANULADA_POR")])};
    }
    da.CerrarRecordset(rs);
    return r;
}

}  // namespace corvan
