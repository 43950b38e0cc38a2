/*
 * Builds the SQL Server text that the engine tests translate and run: a paging statement, a
 * commission read and a CR-separated transaction script. SentenciasDelPrograma gathers the single
 * statements and two instances of each builder under a short name. Each function builds a new
 * string from its arguments, and the named list is rebuilt on every call. PrintTo lets GoogleTest
 * print a statement parameter by its name alone.
 */
#pragma once
// Statements exactly as the program builds them, in SQL Server's dialect
// (blanks included): the engine tests run them and the fuzz test mutates them.

#include <QString>
#include <ostream>
#include <vector>

namespace corvan::dialecto::prueba {

// The grid's page statement over Movimientos ordered by [Nombre]: `tamanio`
// rows after skipping `salteadas`; with the host's own condition
// "WHERE Importe > 0" or without any.
inline QString SentenciaDePagina(int tamanio, int salteadas, bool conWhere) {
    // The four columns come in the order that the page test reads by index: date in style 103,
    // amount as decimal(10,2), name and ID.
    const QString lista = QStringLiteral(
        " CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], CONVERT(decimal(10,2),[Importe]) AS [Importe], [Nombre], [ID]");
    // w goes both into the innermost skip query and after the outer alias. condicion extends the
    // middle query's NOT IN condition with "and".
    const QString w = conWhere ? QStringLiteral(" WHERE Importe > 0 ") : QString();
    const QString condicion = conWhere ? QStringLiteral(" and Importe > 0") : QString();
    const QString o = QStringLiteral("ORDER BY [Nombre] ASC");
    // The innermost query picks the IDs of the first `salteadas` rows by name. The middle query
    // takes the next `tamanio` rows not among them. The outer query applies the condition again
    // and sorts. For example, (4, 4, true) gives page 2, and with salteadas 0, "TOP 0" excludes
    // nothing.
    return QStringLiteral("SELECT ") + lista + QStringLiteral("  FROM (SELECT TOP ") + QString::number(tamanio) +
           QStringLiteral(" *  FROM Movimientos WHERE ID NOT IN (SELECT TOP ") + QString::number(salteadas) +
           QStringLiteral(" ID FROM Movimientos ") + w + QStringLiteral(" ") + o + QStringLiteral(") ") + condicion +
           QStringLiteral(" ") + o + QStringLiteral(") AS Paginacion ") + w + QStringLiteral(" ") + o;
}

// The recalculation's read of task lines: origin phase (the unit's own
// vouchers) or destination phase (other units' vouchers it delivers).
inline QString SentenciaDeComisiones(const QString& desde, const QString& hasta, const QString& unidad,
                                     bool destino) {
    // Column 0 is the voucher ID and column 1 is the line ID, which the commission test reads.
    QString s = QStringLiteral(
        "SELECT a.idcomprobante, b.ID,b.costo, b.valorhora_s_iva, a.UNEGOCIO, a.UNEGOCIO_DESTINO, b.IDTAREA, "
        "dbo.V_TA_Tareas.ComisionPorc, dbo.V_TA_Tareas.ComisionImporte,b.Cantidad, "
        "dbo.V_TA_Tareas.ComisionPorcDest , dbo.V_TA_Tareas.ComisionImporteDest, dbo.V_TA_Tareas.PorUd "
        " FROM dbo.V_MV_Cpte a INNER JOIN "
        " dbo.V_MV_CpteTareas b ON a.TC = b.TC AND a.IDCOMPROBANTE = b.IDCOMPROBANTE INNER JOIN "
        " dbo.V_TA_Tareas ON b.IDTAREA = dbo.V_TA_Tareas.IdTarea "
        " WHERE FECHA >= '");
    // The dates are placed between quotes exactly as given, so short forms such as "31/03/26"
    // reach the translator unchanged.
    s += desde + QStringLiteral("' and FECHA <= '") + hasta;
    // The destination phase selects vouchers of other units delivered to `unidad`. Both branches
    // end with the same ORDER BY, which the test's sort mirrors.
    if (destino)
        s += QStringLiteral("' AND (UNEGOCIO <> '") + unidad + QStringLiteral("' and UNEGOCIO_DESTINO = '") + unidad +
             QStringLiteral("') order by a.Fecha, a.tc, a.idcomprobante ");
    else
        s += QStringLiteral("' AND UNEGOCIO = '") + unidad + QStringLiteral("' order by a.Fecha, a.tc, a.idcomprobante ");
    return s;
}

// The transaction script of the SQL builders: CR line breaks only.
inline QString ScriptDeTransaccion() {
    // Three CRs follow BEGIN TRANSACTION, and every statement ends in a single CR with no LF.
    return QStringLiteral(
        "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC-07','SA')\r"
        "UPDATE Control_Acceso SET Usuario = 'SA2' WHERE Maquina = 'PC-07'\r");
}

struct SentenciaDelPrograma {
    // Becomes the suffix of the test name, so it must be unique in the list.
    const char* nombre;
    // The statement in SQL Server's dialect, before translation.
    QString sql;
};

inline void PrintTo(const SentenciaDelPrograma& s, std::ostream* os) { *os << s.nombre; }

// Every statement of the program that the engines run as SQL text.
inline std::vector<SentenciaDelPrograma> SentenciasDelPrograma() {
    // The paging entries skip 0, 4 and 8 rows with size 4, covering first, second and third pages.
    return {
        {"ultima_liquidacion",
         QStringLiteral("SELECT max( RETGAN_NRO) as ultimo FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG')")},
        {"numero_en_uso",
         QStringLiteral("SELECT TOP 1 RETGAN_NRO FROM V_MV_CPTE WHERE (TC <> 'OPG' AND TC <> 'PG') AND RETGAN_NRO = 12")},
        {"acceso_ultimo", QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ")},
        {"error_ultimo", QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ")},
        {"configuracion",
         QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'X'")},
        {"usuario", QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = 'SA'")},
        {"fecha_servidor", QStringLiteral("select  getDate() as fecha")},
        {"borrar_liquidacion", QStringLiteral("DELETE V_MV_CORVAN WHERE LIQUIDACION =5")},
        {"borrar_config_form",
         QStringLiteral("DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'FrmCorvan' AND USUARIO= 'SA' and Nombre = 'g1'")},
        {"tareas_del_usuario",
         QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  "
                        "with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE "
                        "(TA_TAREAS.USUARIO = 'SA ') AND (TA_MENU.Proceso LIKE '%CORVAN%')")},
        {"alta_caja",
         QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('0007','CAJA 7')")},
        {"comisiones_origen",
         SentenciaDeComisiones(QStringLiteral("01/03/2026"), QStringLiteral("31/03/26"), QStringLiteral("0001"), false)},
        {"comisiones_destino",
         SentenciaDeComisiones(QStringLiteral("01/03/2026"), QStringLiteral("31/03/26"), QStringLiteral("0001"), true)},
        {"actualizar_comision",
         QStringLiteral("update v_mv_cptetareas set ComOrig = 12.5 where id = 3")},
        {"pagina_1", SentenciaDePagina(4, 0, true)},
        {"pagina_2", SentenciaDePagina(4, 4, true)},
        {"pagina_sin_where", SentenciaDePagina(4, 8, false)},
        {"filtro_de_texto",
         QStringLiteral("SELECT [Nombre], [ID] FROM Movimientos WHERE  CONVERT(NVARCHAR,[Nombre]) LIKE '%o''b%'")},
    };
}

}  // namespace corvan::dialecto::prueba
