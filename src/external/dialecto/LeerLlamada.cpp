// EXEC[UTE] [@ret =] [dbo.]name arg, arg, ... calls a stored procedure. Neither
// engine has SQL Server's procedures: PostgreSQL has a set-returning function
// and SQLite a body the backend runs with the arguments bound as parameters.
// So the call is not rewritten as text; the name and the argument values are
// handed to the backend, which never splices them into SQL.
//
// Values: string literals without their quotes ('' undone, N prefix dropped),
// numbers as written (with their sign), NULL as a null string, other words as
// written. "@param = value" gives the value. On SQLite a date in the short
// form becomes ISO, as the procedure bodies compare ISO date text.

#include "Nombres.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

using L = QLatin1StringView;

QString SinPrefijoAdmin(const QString& nombre) {
    const L prefijo("@Admin_");
    if (nombre.size() > prefijo.size() && nombre.startsWith(prefijo, Qt::CaseInsensitive))
        return nombre.mid(prefijo.size());
    return nombre;
}

}  // namespace

bool LeerLlamada(const Tokens& t, Motor motor, SentenciaTraducida* r) {
    const int n = static_cast<int>(t.size());
    int i = Siguiente(t, -1);
    if (i >= n || !EsUnaDe(t[i], {L("EXEC"), L("EXECUTE")})) return false;
    i = Siguiente(t, i);
    // EXEC @ret = name ...
    if (i < n && t[i].tipo == TipoToken::Variable && Siguiente(t, i) < n && EsSimbolo(t[Siguiente(t, i)], '='))
        i = Siguiente(t, Siguiente(t, i));
    if (i >= n || !(EsNombre(t[i]) || t[i].tipo == TipoToken::Variable)) return false;
    // The last part of a dotted name is the procedure; the owner is dropped.
    QString nombre = t[i].tipo == TipoToken::Variable ? t[i].texto : NombreDe(t[i]);
    for (;;) {
        const int punto = Siguiente(t, i);
        if (punto >= n || !EsSimbolo(t[punto], '.')) break;
        const int parte = Siguiente(t, punto);
        if (parte >= n || !EsNombre(t[parte])) return false;
        nombre = NombreDe(t[parte]);
        i = parte;
    }
    nombre = SinPrefijoAdmin(nombre);
    if (nombre.isEmpty()) return false;

    QStringList argumentos;
    i = Siguiente(t, i);
    bool esperaArgumento = true;
    while (i < n && !EsSimbolo(t[i], ';')) {
        if (!esperaArgumento) {
            if (EsSimbolo(t[i], ',')) esperaArgumento = true;
            else if (!EsPalabra(t[i], L("OUTPUT")) && !EsPalabra(t[i], L("OUT"))) return false;
            i = Siguiente(t, i);
            continue;
        }
        // @param = value
        if (t[i].tipo == TipoToken::Variable && Siguiente(t, i) < n && EsSimbolo(t[Siguiente(t, i)], '='))
            i = Siguiente(t, Siguiente(t, i));
        if (i >= n) return false;
        const Token& valor = t[i];
        if (valor.tipo == TipoToken::Cadena) {
            QString texto = ContenidoCadena(valor);
            if (motor == Motor::SQLite) {
                const QString iso = FechaCortaAIso(texto);
                if (!iso.isNull()) texto = iso;
            }
            argumentos << texto;
        } else if (EsPalabra(valor, L("NULL"))) {
            argumentos << QString();
        } else if (valor.tipo == TipoToken::Numero) {
            argumentos << valor.texto;
        } else if ((EsSimbolo(valor, '-') || EsSimbolo(valor, '+')) && Siguiente(t, i) < n &&
                   t[Siguiente(t, i)].tipo == TipoToken::Numero) {
            i = Siguiente(t, i);
            argumentos << valor.texto + t[i].texto;
        } else if (valor.tipo == TipoToken::Palabra || valor.tipo == TipoToken::Variable) {
            argumentos << valor.texto;
        } else {
            return false;
        }
        esperaArgumento = false;
        i = Siguiente(t, i);
    }
    if (esperaArgumento && !argumentos.isEmpty()) return false;  // a trailing comma
    // Only blanks, comments and ';' may follow.
    for (; i < n; ++i) {
        if (EsSignificativo(t[i]) && !EsSimbolo(t[i], ';')) return false;
    }
    *r = SentenciaTraducida{};
    r->tipo = TipoSentencia::Procedimiento;
    r->procedimiento = nombre;
    r->argumentos = argumentos;
    return true;
}

}  // namespace corvan::dialecto::pasos
