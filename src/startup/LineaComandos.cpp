#include "LineaComandos.h"

namespace corvan {

namespace {

const QString kParametroAdicional = QStringLiteral("@ParametroAdicional");
const QString kMenu = QStringLiteral("@Menu");
const QString kServer = QStringLiteral("@Server");
const QString kDbName = QStringLiteral("@DbName");
const QString kUsuario = QStringLiteral("@Usuario");
const QString kPassword = QStringLiteral("@Password");
const QString kUsuarioLogeado = QStringLiteral("@UsuarioLogeado");
const QString kCaja = QStringLiteral("@Caja");

// Blanks are spaces only, as the menu writes them; a tab inside a value is
// part of it.
QString SinBlancos(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio) == QLatin1Char(' ')) ++inicio;
    while (fin > inicio && texto.at(fin - 1) == QLatin1Char(' ')) --fin;
    return texto.mid(inicio, fin - inicio);
}

QString Limpiar(QString valor) { return SinBlancos(valor.remove(QLatin1Char('='))); }

// Reads one key into *destino. An absent key leaves *destino alone. A key
// with no ";" after it is the invalid-argument case: it is listed in
// *sinPuntoYComa and, but for "@ParametroAdicional", *destino is left alone
// too.
void LeerClave(const QString& linea, const QString& clave, QString* destino, QStringList* sinPuntoYComa) {
    const qsizetype posicion = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (posicion < 0) return;
    const qsizetype inicio = posicion + clave.size();
    const qsizetype puntoYComa = linea.indexOf(QLatin1Char(';'), inicio);
    if (puntoYComa < 0) {
        sinPuntoYComa->append(clave);
        // The one key whose reader takes a fixed length instead: as many
        // characters as the key text itself has, "=" included.
        if (clave == kParametroAdicional) *destino = Limpiar(linea.mid(inicio, clave.size()));
        return;
    }
    *destino = Limpiar(linea.mid(inicio, puntoYComa - inicio));
}

}  // namespace

const QStringList& ClavesLineaComandos() {
    static const QStringList claves{kParametroAdicional, kMenu,     kServer,         kDbName,
                                    kUsuario,            kPassword, kUsuarioLogeado, kCaja};
    return claves;
}

QString LineaSinPassword(const QString& linea) {
    const qsizetype posicion = linea.indexOf(kPassword, 0, Qt::CaseInsensitive);
    if (posicion < 0) return linea;
    const qsizetype inicio = posicion + kPassword.size();
    // The value goes up to the next key (its ";" stays): a password holding
    // ";" is read only in part, but all of it is the operator's secret.
    qsizetype fin = linea.size();
    for (const QString& clave : ClavesLineaComandos()) {
        if (clave == kPassword) continue;
        const qsizetype otra = linea.indexOf(clave, inicio, Qt::CaseInsensitive);
        if (otra >= 0 && otra < fin) fin = otra;
    }
    if (fin > inicio && linea.at(fin - 1) == QLatin1Char(';')) --fin;
    if (fin == inicio) return linea;
    return linea.left(inicio) + QLatin1Char('=') + linea.mid(fin);
}

ParametrosLinea LeerLineaComandos(const QString& linea) {
    ParametrosLinea p;
    QStringList* errores = &p.sinPuntoYComa;
    LeerClave(linea, kParametroAdicional, &p.parametroAdicional, errores);
    LeerClave(linea, kMenu, &p.menu, errores);
    LeerClave(linea, kServer, &p.servidor, errores);
    LeerClave(linea, kDbName, &p.baseDeDatos, errores);
    LeerClave(linea, kUsuario, &p.usuario, errores);
    LeerClave(linea, kPassword, &p.password, errores);
    LeerClave(linea, kUsuarioLogeado, &p.usuarioLogeado, errores);
    // "1" only when the key is absent: a "@Caja" without ";" leaves it empty.
    if (linea.contains(kCaja, Qt::CaseInsensitive)) LeerClave(linea, kCaja, &p.caja, errores);
    else p.caja = QStringLiteral("1");
    return p;
}

QString NormalizarServidor(const QString& servidor) {
    QString r = servidor;
    const qsizetype barra = r.indexOf(QLatin1Char('/'));
    if (barra >= 0) r = r.mid(barra + 1);
    const qsizetype dosPuntos = r.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) r = r.left(dosPuntos);
    return r;
}

QString CadenaOracle(const QString& baseDeDatos, const QString& usuario, const QString& password) {
    return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + baseDeDatos + QStringLiteral(";User Id=") +
           usuario + QStringLiteral(";Password=") + password + QLatin1Char(';');
}

PeticionConexion PrepararConexion(const ParametrosLinea& p) {
    PeticionConexion c;
    QString servidor = p.servidor;
    if (servidor.startsWith(QLatin1Char('#'))) {
        servidor = servidor.mid(1);
        c.cadena = CadenaOracle(p.baseDeDatos, p.usuario, p.password);
    }
    c.usuario = p.usuario;
    c.baseDeDatos = p.baseDeDatos;
    c.password = p.password;
    c.servidor = NormalizarServidor(servidor);
    c.pedirLogin = SinBlancos(servidor).isEmpty() || SinBlancos(p.usuario).isEmpty();
    return c;
}

}  // namespace corvan
