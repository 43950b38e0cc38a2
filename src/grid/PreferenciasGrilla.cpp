#include "PreferenciasGrilla.h"

#include "DataAccess.h"
#include "FormKit.h"
#include "Recordset.h"

namespace corvan {

namespace {

QString Literal(const QString& texto) {
    return DataAccess::ValorSQL(Valor(texto), QStringLiteral("'"));
}

// The WHERE clause that finds the row; the literals bring their own quotes.
QString CondicionFila(const FilaPreferencia& f) {
    return QStringLiteral(" WHERE FORMULARIO = ") + Literal(f.Formulario) + QStringLiteral(" AND USUARIO= ") +
           Literal(f.Usuario) + QStringLiteral(" and Nombre = ") + Literal(f.Nombre);
}

}  // namespace

FilaPreferencia ArmarFilaPreferencia(const QString& ejecutable, const QString& lineaComandos,
                                     const QString& usuario, const QString& camposSel) {
    FilaPreferencia f;
    f.Formulario = FormKit::Truncar(ejecutable + lineaComandos, 100);
    f.Usuario = FormKit::Truncar(usuario, 50);
    f.TipoObjeto = FormKit::Truncar(QStringLiteral("@TqDbGrid"), 50);
    f.Nombre = FormKit::Truncar(QStringLiteral("@TQDBGRID"), 50);
    f.Propiedad = FormKit::Truncar(QStringLiteral("CamposSel"), 50);
    f.DataField = FormKit::Truncar(QStringLiteral("@TqDbGrid"), 50);
    QString valor = camposSel;
    valor.replace(QLatin1Char(','), QLatin1Char('|'));
    valor.remove(QLatin1Char(' '));
    f.ValorCampo = valor;
    return f;
}

QString CamposDeValor(const QString& valor) {
    QString campos = valor;
    campos.replace(QLatin1Char('|'), QLatin1Char(','));
    return campos;
}

ResultadoPreferencia LeerCampos(DataAccess& da, const QString& ejecutable, const QString& lineaComandos,
                                const QString& usuario, QString& camposSel) {
    ResultadoPreferencia r;
    const FilaPreferencia f = ArmarFilaPreferencia(ejecutable, lineaComandos, usuario, QString());
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT * FROM TA_CONFIG_FORM") + CondicionFila(f), rs, nullptr, 0, 1)) {
        // The step that reads the row then runs on nothing and gives an
        // empty choice: all columns.
        r.errores.append(da.UltimoError());
        camposSel.clear();
    } else if (!rs.Eof()) {
        camposSel = CamposDeValor(FormKit::NoNulo(rs[QStringLiteral("Valor")]));
    }
    da.CerrarRecordset(rs);
    return r;
}

ResultadoPreferencia GrabaCampos(DataAccess& da, const QString& ejecutable, const QString& lineaComandos,
                                 const QString& usuario, const QString& camposSel) {
    ResultadoPreferencia r;
    const FilaPreferencia f = ArmarFilaPreferencia(ejecutable, lineaComandos, usuario, camposSel);
    if (!da.Ejecutar(QStringLiteral("DELETE TA_CONFIG_FORM") + CondicionFila(f))) r.errores.append(da.UltimoError());
    const QString insertar =
        QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                       "VALUES (") +
        QStringList{Literal(f.Formulario), Literal(f.Usuario), Literal(f.TipoObjeto), Literal(f.Nombre),
                    Literal(f.Propiedad), Literal(f.DataField), Literal(f.ValorCampo)}
            .join(QLatin1Char(',')) +
        QLatin1Char(')');
    if (!da.Ejecutar(insertar)) r.errores.append(da.UltimoError());
    return r;
}

}  // namespace corvan
