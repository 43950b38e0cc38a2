// The program's command line on any text: read without failing, the line
// without its password is the same when asked twice and keeps no value for
// the password key.
#include "LineaComandos.h"
#include "Propiedad.h"

using namespace corvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString linea = Texto(datos, largo);
    const ParametrosLinea p = LeerLineaComandos(linea);
    const PeticionConexion c = PrepararConexion(p);
    (void)c;
    const QString sinClave = LineaSinPassword(linea);
    PROPIEDAD(LineaSinPassword(sinClave) == sinClave, "line: [%s]\nonce:  [%s]\ntwice: [%s]", qUtf8Printable(linea),
              qUtf8Printable(sinClave), qUtf8Printable(LineaSinPassword(sinClave)));
    // The first "@Password" key keeps no value: after "=" comes the end, its
    // ";" or the next key.
    const qsizetype clave = sinClave.indexOf(QStringLiteral("@Password"), 0, Qt::CaseInsensitive);
    if (clave >= 0 && !p.password.isEmpty()) {
        const QString resto = sinClave.mid(clave + 9);
        bool siguiente = resto.size() == 1 || resto.at(1) == QLatin1Char(';');
        for (const QString& k : ClavesLineaComandos())
            siguiente = siguiente || resto.mid(1).startsWith(k, Qt::CaseInsensitive);
        bool otraClave = false;  // "@Password" with no value at all, right before a key
        for (const QString& k : ClavesLineaComandos()) otraClave = otraClave || resto.startsWith(k, Qt::CaseInsensitive);
        PROPIEDAD(otraClave || (resto.startsWith(QLatin1Char('=')) && siguiente), "line: [%s]\nstored: [%s]", qUtf8Printable(linea),
                  qUtf8Printable(sinClave));
    }
    return 0;
}
