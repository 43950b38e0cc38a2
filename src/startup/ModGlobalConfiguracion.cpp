// Configuration store: key-value rows of the configuration table, in the main
// database (Cfg) and in the statistics database (CfgTQ, GrabaCfgTQ), and the
// few settings start-up loads into shared variables.

#include "ModGlobal.h"

#include "TiposAdo.h"

namespace corvan {

namespace {

const QString kTablaPorDefecto = QStringLiteral("TA_CONFIGURACION");

QString Texto(const QString& valor) { return DataAccess::ValorSQL(Valor(valor), QStringLiteral("'")); }

}  // namespace

QString ModGlobal::Cfg(const QString& clave, QString* valorAux) {
    // A closed main connection answers "" without touching the database or
    // valorAux.
    if (!datos_.Conectado()) return QString();
    return LeerConfiguracion(datos_, clave, valorAux, QStringLiteral("Cfg"));
}

QString ModGlobal::CfgTQ(const QString& clave, QString* valorAux) {
    // No connection test here: a closed statistics connection is a failed
    // read, with its dialog.
    return LeerConfiguracion(estadisticas_, clave, valorAux, QStringLiteral("CfgTQ"));
}

QString ModGlobal::LeerConfiguracion(DataAccess& da, const QString& clave, QString* valorAux,
                                     const QString& rutina) {
    if (TablaConfiguracion.trimmed().isEmpty()) TablaConfiguracion = kTablaPorDefecto;
    const QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + TablaConfiguracion +
                        QStringLiteral(" with(nolock)  WHERE CLAVE = ") + Texto(clave.trimmed());
    Recordset rs;
    if (!da.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly)) {
        // Only "ignore" lets the read go on (and find no row); retry and
        // abort both end it with "".
        // The failing connection hides its own password; the command line's
        // is hidden here too.
        ErrorPrograma error = ErrorPrograma::DeAdo(da.UltimoError());
        error.descripcion = OcultarClaves(error.descripcion, datos_.Password());
        if (MensajeError(error, rutina) != Respuesta::Ignorar) {
            da.CerrarRecordset(rs);
            return QString();
        }
    }
    QString resultado;
    if (rs.Eof()) {
        // A missing key is one blank, not an empty text.
        resultado = QStringLiteral(" ");
        if (valorAux) valorAux->clear();
    } else {
        resultado = FormKit::NoNulo(rs[QStringLiteral("Valor")]);
        if (valorAux) *valorAux = FormKit::NoNulo(rs[QStringLiteral("ValorAux")]);
    }
    da.CerrarRecordset(rs);
    return resultado;
}

void ModGlobal::GrabaCfgTQ(const QString& clave, const Valor& valor, const QString& valorAux, bool politica,
                           const QString& grupo, bool recortar) {
    // Each step runs whatever the one before did and nothing is reported: a
    // read that failed leaves a closed recordset, on which AddNew, the field
    // assignments and Update all do nothing.
    //
    // The lookup uses the key as given (untrimmed); the row stores it trimmed
    // and in upper case.
    const QString sql = QStringLiteral("SELECT * FROM ") + TablaConfiguracion +
                        QStringLiteral(" with(nolock)  WHERE CLAVE = ") + Texto(clave);
    Recordset rs;
    estadisticas_.AbrirConsulta(sql, rs, estadisticas_.Conexion(), ado::adOpenDynamic, ado::adLockOptimistic);
    if (rs.Eof()) rs.AddNew();
    else rs.MoveFirst();

    auto fijar = [&rs](const QString& columna, const Valor& v) {
        if (corvan::Campo* campo = rs.Fields(columna)) campo->SetValue(v);
    };
    fijar(QStringLiteral("Grupo"), Valor(grupo));
    fijar(QStringLiteral("Clave"), Valor(clave.trimmed().toUpper()));
    fijar(QStringLiteral("Valor"), recortar && !valor.EsNulo() ? Valor(valor.ComoTexto().trimmed()) : valor);
    fijar(QStringLiteral("PoliticaNegocio"), Valor(politica));
    if (!valorAux.isEmpty()) fijar(QStringLiteral("ValorAux"), Valor(valorAux.trimmed()));

    rs.Update();
    estadisticas_.CerrarRecordset(rs);
}

void ModGlobal::CargarConfiguracion() {
    // Each step runs whatever the one before did; only Cfg's own failures
    // reach the operator.
    TablaConfiguracion = QStringLiteral("ta_configuracion");
    CantidadDecimales = Cfg(QStringLiteral("CantidadDecimales"));

    Recordset rs;
    if (datos_.AbrirConsulta(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                                 Texto(UsuarioLogeado),
                             rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly) &&
        !rs.Eof())
        UNegocioUsuario = FormKit::NoNulo(rs[QStringLiteral("UNegocio")]);
    datos_.CerrarRecordset(rs);
    if (UNegocioUsuario.isEmpty()) UNegocioUsuario = QStringLiteral("   1");

    // Compared untrimmed: " SI" is not "SI".
    UtilizarFechaDia = Cfg(QStringLiteral("UTILIZARFECHADIA")).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

}  // namespace corvan
