#include "PreferenciasGrilla.h"

#include "DataAccess.h"
#include "FormKit.h"
#include "LineaComandos.h"
#include "Recordset.h"

namespace corvan {

namespace {

QString Literal(const QString& texto) {
    return DataAccess::ValorSQL(Valor(texto), QStringLiteral("'"));
}

constexpr int kLargoFormulario = 100;

// The user's grid rows; the invocation is told apart in code, since rows
// written before may hold a password in FORMULARIO.
QString CondicionUsuario(const FilaPreferencia& f) {
    return QStringLiteral(" WHERE USUARIO= ") + Literal(f.Usuario) + QStringLiteral(" and Nombre = ") +
           Literal(f.Nombre);
}

struct FilaGuardada {
    QString formulario;
    QString valor;
};

// The rows of this invocation and user, the exact one first. false when the
// read failed (the error is left in da).
bool LeerFilas(DataAccess& da, const FilaPreferencia& f, const QString& completo, QList<FilaGuardada>* filas) {
    Recordset rs;
    if (!da.AbrirConsulta(QStringLiteral("SELECT FORMULARIO, Valor FROM TA_CONFIG_FORM") + CondicionUsuario(f), rs,
                          nullptr, 0, 1)) {
        da.CerrarRecordset(rs);
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString guardado = FormKit::NoNulo(rs[QStringLiteral("FORMULARIO")]);
        if (!EsFormularioDeLaLinea(guardado, f.Formulario, completo)) continue;
        const FilaGuardada fila{guardado, FormKit::NoNulo(rs[QStringLiteral("Valor")])};
        if (guardado.compare(f.Formulario, Qt::CaseInsensitive) == 0) filas->prepend(fila);
        else filas->append(fila);
    }
    da.CerrarRecordset(rs);
    return true;
}

QString Completo(const QString& ejecutable, const QString& lineaComandos) {
    return ejecutable + LineaSinPassword(lineaComandos);
}

}  // namespace

FilaPreferencia ArmarFilaPreferencia(const QString& ejecutable, const QString& lineaComandos,
                                     const QString& usuario, const QString& camposSel, const QString& nombre,
                                     const QString& propiedad) {
    FilaPreferencia f;
    f.Formulario = FormKit::Truncar(Completo(ejecutable, lineaComandos), kLargoFormulario);
    f.Usuario = FormKit::Truncar(usuario, 50);
    f.TipoObjeto = FormKit::Truncar(QStringLiteral("@TqDbGrid"), 50);
    f.Nombre = FormKit::Truncar(nombre, 50);
    f.Propiedad = FormKit::Truncar(propiedad, 50);
    f.DataField = FormKit::Truncar(QStringLiteral("@TqDbGrid"), 50);
    QString valor = camposSel;
    valor.replace(QLatin1Char(','), QLatin1Char('|'));
    valor.remove(QLatin1Char(' '));
    f.ValorCampo = valor;
    return f;
}

bool EsFormularioDeLaLinea(const QString& guardado, const QString& formulario, const QString& completo) {
    const QString sinClave = LineaSinPassword(guardado);
    if (sinClave.compare(formulario, Qt::CaseInsensitive) == 0) return true;
    // Cut at the column's length while it still held a password: what is
    // left must be where the masked line starts.
    return sinClave != guardado && guardado.size() >= kLargoFormulario &&
           completo.startsWith(sinClave, Qt::CaseInsensitive);
}

QString CamposDeValor(const QString& valor) {
    QString campos = valor;
    campos.replace(QLatin1Char('|'), QLatin1Char(','));
    return campos;
}

ResultadoPreferencia LeerCampos(DataAccess& da, const QString& ejecutable, const QString& lineaComandos,
                                const QString& usuario, QString& camposSel, const QString& nombre) {
    ResultadoPreferencia r;
    const FilaPreferencia f = ArmarFilaPreferencia(ejecutable, lineaComandos, usuario, QString(), nombre);
    QList<FilaGuardada> filas;
    if (!LeerFilas(da, f, Completo(ejecutable, lineaComandos), &filas)) {
        // The step that reads the row then runs on nothing and gives an
        // empty choice: all columns.
        r.errores.append(da.UltimoError());
        camposSel.clear();
    } else if (!filas.isEmpty()) {
        camposSel = CamposDeValor(filas.first().valor);
    }
    return r;
}

ResultadoPreferencia GrabaCampos(DataAccess& da, const QString& ejecutable, const QString& lineaComandos,
                                 const QString& usuario, const QString& camposSel, const QString& nombre,
                                 const QString& propiedad) {
    ResultadoPreferencia r;
    const FilaPreferencia f = ArmarFilaPreferencia(ejecutable, lineaComandos, usuario, camposSel, nombre, propiedad);
    // The rows to replace: this one and the ones written with the password.
    // When they cannot be read the delete still runs for this one and
    // reports the failure itself.
    QList<FilaGuardada> filas;
    LeerFilas(da, f, Completo(ejecutable, lineaComandos), &filas);
    QStringList formularios{Literal(f.Formulario)};
    for (const FilaGuardada& fila : filas) {
        const QString literal = Literal(fila.formulario);
        if (!formularios.contains(literal)) formularios << literal;
    }
    if (!da.Ejecutar(QStringLiteral("DELETE TA_CONFIG_FORM") + CondicionUsuario(f) +
                     QStringLiteral(" AND FORMULARIO IN (") + formularios.join(QLatin1Char(',')) +
                     QLatin1Char(')')))
        r.errores.append(da.UltimoError());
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
