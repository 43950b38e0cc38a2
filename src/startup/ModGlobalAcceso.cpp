// The access log: one row of Control_Acceso per run of the program, written
// at the end of start-up and given its exit time when the program closes.

#include "ModGlobal.h"
#include "TiposAdo.h"

namespace corvan {

namespace {

const QString kSupervisor = QStringLiteral("SUPERVISOR TARQUEL MC");
const QString kMenuPrincipal = QStringLiteral("ZL914VK");

}  // namespace

void ModGlobal::RegistrarIngreso() {
    // Nothing here reports to the operator: a step that fails is skipped. Only
    // the script runner shows a failed INSERT.
    const QString programa = entorno_.nombrePrograma;
    UsuarioLogeado = datos_.Usuario();

    // The login goes with one trailing blank, as the suite has always looked
    // it up (the user column ignores trailing blanks).
    const QString texto = QStringLiteral("'");
    const QString sql =
        QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
        QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
        QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") +
        DataAccess::ValorSQL(UsuarioLogeado + QLatin1Char(' '), texto) +
        QStringLiteral(") AND (TA_MENU.Proceso LIKE ") +
        DataAccess::ValorSQL(QLatin1Char('%') + programa + QLatin1Char('%'), texto) + QLatin1Char(')');
    QString tarea;
    bool encontrada = false;
    Recordset rs;
    if (datos_.AbrirConsulta(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly) && !rs.Eof()) {
        tarea = FormKit::NoNulo(rs[QStringLiteral("Nombre")]);
        encontrada = true;
    }
    datos_.CerrarRecordset(rs);
    // A read that failed counts as one that found no row.
    if (!encontrada) {
        if (programa.compare(kMenuPrincipal, Qt::CaseInsensitive) == 0)
            tarea = QStringLiteral("Menu Principal");
        else if (UsuarioLogeado.compare(datos_.BaseDeDatos(), Qt::CaseInsensitive) == 0 ||
                 UsuarioLogeado == kSupervisor)
            tarea = programa;
    }

    ListaSentencias.clear();
    AgregarCampo(QStringLiteral("Maquina"), sistema_.NombreMaquina().trimmed().toUpper(), texto, true);
    AgregarCampo(QStringLiteral("Usuario"), UsuarioLogeado.trimmed().toUpper(), texto, false);
    AgregarCampo(QStringLiteral("Formulario"), programa.trimmed().toUpper(), texto, false);
    AgregarCampo(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), texto, false);
    AgregarCampo(QStringLiteral("Ingreso"),
                 regional_.FormatearFecha(Ahora(), FormatoFecha + QLatin1Char(' ') + FormatoHora), texto, false);
    AgregarCampo(QStringLiteral("NombreUsuario"), UsuarioLogeado, texto, false);
    ArmarSentencia(QStringLiteral("Control_Acceso"), false, QString(), false);

    // The row's identity is read inside the transaction that inserted it, so
    // it is this run's row whatever other workstations insert meanwhile.
    GActualizarDatoScript(ListaSentencias, [this] {
        Recordset id;
        if (datos_.AbrirConsulta(QStringLiteral("SELECT SCOPE_IDENTITY() AS ID"), id, nullptr,
                                 ado::adOpenForwardOnly, ado::adLockReadOnly) &&
            !id.Eof() && !id[QStringLiteral("ID")].EsNulo()) {
            IdAcceso = static_cast<long>(id[QStringLiteral("ID")].ComoEntero());
        }
        datos_.CerrarRecordset(id);
    });
}

void ModGlobal::RegistrarEgreso() {
    const QString ahora = regional_.FormatearFecha(Ahora(), FormatoFecha + QLatin1Char(' ') + FormatoHora);
    const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ") +
                        DataAccess::ValorSQL(ahora, QStringLiteral("'")) +
                        QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
                        QString::number(IdAcceso);
    if (!datos_.Ejecutar(sql))
        operador().Mensaje(QString(), OcultarClaves(datos_.UltimoError().Description, datos_.Password()),
                           IconoMensaje::Ninguno, BotonesMensaje::Aceptar);
}

void ModGlobal::CerrarSesion() {
    RegistrarEgreso();
    // The components themselves live as long as this object; closing the
    // connections is what releases the databases.
    datos_.Desconectar();
    estadisticas_.Desconectar();
}

}  // namespace corvan
